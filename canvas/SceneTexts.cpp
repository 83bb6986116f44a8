// Tables and text labels with their selection marks. Drawing texts are written as
// plain text: markup in a label is shown as it stands.
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/SceneMarks.h"
#include "canvas/ScenePasses.h"

// Paints tables and text labels in two sweeps each: first the objects on shown layers in list
// order, then the marks of the selected ones, so a mark lies over every object of its kind.
// Positions are stored in world units and go through toScreen before anything is placed.
void ScenePasses::tables(CadCanvas& c, QPainter& p) {
  for (std::size_t i = 0; i < c.tables.size(); ++i) {
    const CadCanvas::TableEntity& t = c.tables.at(i);
    if (layerShown(c, t.layer)) c.drawTable(p, t);
  }
  const QColor sel = CadCanvas::viewAppearance().selectionHighlightColor;
  for (int i : c.selectedTables) {
    // The selection holds plain indices, so one outside the list is skipped.
    if (i < 0 || std::size_t(i) >= c.tables.size()) continue;
    const QRectF w = c.tableWorldBounds(c.tables.at(std::size_t(i)));
    // Screen y grows downward while world y grows upward, so the mapped corners can come out
    // swapped; normalized() makes the height positive again.
    const QRectF r = QRectF(c.toScreen(w.topLeft()), c.toScreen(w.bottomRight())).normalized();
    SceneMarks::rectMark(p, sel, r);
  }
}

void ScenePasses::textLabels(CadCanvas& c, QPainter& p) {
  const double W = c.width(), H = c.height();
  const QRectF paintable = ScenePasses::paintableRect(c, p);
  LayerLookup shown(c);
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
    const CadCanvas::TextLabel& t = c.textLabels.at(i);
    if (!shown(t.layer)) continue;
    const QPointF s = c.toScreen(QPointF(t.x, t.y));
    const double z = t.height * c.viewScale;
    const double z1 = z > 1 ? z : 1;
    // Generous reach of the text around its anchor, estimated without font metrics: 10 characters
    // at z = 20 give 20 * (6 + 2) + 40 = 200 pixels.
    const double margin = z1 * (t.text.size() * 0.6 + 2) + 40;
    if (SceneMarks::finite(s) && std::isfinite(margin)) {
      const double out = 40 + margin;
      if (s.x() < -out || s.x() > W + out || s.y() < -out || s.y() > H + out) continue;
      if (s.x() < paintable.left() - out || s.x() > paintable.right() + out ||
          s.y() < paintable.top() - out || s.y() > paintable.bottom() + out)
        continue;
    }
    if (!(z >= 0.4)) continue;  // NaN too
    double q = 1;
    QFont f;
    // Small text is laid out at 12 pixels and shrunk by the painter: z = 6 gives q = 0.5. The
    // offsets below are measured in the same font, so they shrink with it.
    if (z < 12) {
      f = c.textLabelFontForScreen(12, t.fontFamily);
      q = z / 12;
    } else {
      f = c.textLabelFontForScreen(z, t.fontFamily);
    }
    p.setFont(f);
    p.setPen(QPen(QBrush(c.paintedColor(t.color)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    p.save();
    p.translate(s);
    // QPainter turns clockwise for positive angles; the minus makes positive rotations
    // counterclockwise.
    p.rotate(-t.rotation);
    if (q < 1) p.scale(q, q);
    const QFontMetricsF fm(f);
    const QStringList lines = t.text.split(QLatin1Char('\n'));
    // Start of a line relative to the anchor, taken per line, so lines of unequal length are each
    // centred or right-aligned.
    auto xOf = [&](const QString& line) {
      if (t.horizontalAlign == 1 || t.horizontalAlign == 4) return -fm.horizontalAdvance(line) / 2;
      if (t.horizontalAlign == 2) return -fm.horizontalAdvance(line);
      return 0.0;
    };
    // Baseline of the first line, relative to the anchor; later lines follow at line spacing.
    double y0 = 0;
    if (lines.size() >= 2) {
      if (t.verticalAlign == 1) {
        double bw = 0, bh = 0;
        CadCanvas::textBlockMetrics(fm, lines, bw, bh);
        y0 = -bh;
      } else if (t.verticalAlign == 2) {
        y0 = fm.capHeight() / 2;
      } else if (t.verticalAlign == 3) {
        y0 = fm.capHeight();
      }
      const double ls = fm.lineSpacing();
      for (qsizetype k = 0; k < lines.size(); ++k)
        p.drawText(QPointF(xOf(lines.at(k)), y0 + double(k) * ls), lines.at(k));
    } else {
      if (t.verticalAlign == 1)
        y0 = -fm.descent();
      else if (t.verticalAlign == 2)
        y0 = fm.capHeight() / 2;
      else if (t.verticalAlign == 3)
        y0 = fm.capHeight();
      p.drawText(QPointF(xOf(t.text), y0), t.text);
    }
    p.restore();
  }
  const QColor sel = CadCanvas::viewAppearance().selectionHighlightColor;
  for (int i : c.selectedTextLabels) {
    const QPolygonF q = c.textLabelScreenQuad(i);
    if (q.isEmpty()) continue;
    SceneMarks::dashedOutline(p, q);
    SceneMarks::grips(p, sel, q);
  }
}
