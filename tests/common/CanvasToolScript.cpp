/*
 * Writes a drawing as comparable text, runs scripts that mix event lines with direct canvas
 * operations, and paints the scene into an image. play handles its own operations itself and
 * collects all other lines for CanvasReplay. It hands over the collected lines before each
 * operation of its own, so that everything happens in script order. Both sides write to the log
 * held by the CanvasReplay object, which callLog then filters.
 */
#include "tests/common/CanvasToolScript.h"

#include <QPainter>
#include <QStringList>

namespace {
// Nine significant digits hide rounding noise: 0.1 + 0.2 comes out as 0.3. They also limit large
// coordinates, since 7654321.12345 becomes 7654321.12.
QString n(double v) {
  return QString::number(v, 'g', 9);
}
QString pt(double x, double y) {
  return n(x) + QLatin1Char(',') + n(y);
}
QString pts(const CadCanvas::Vertices& v) {
  QStringList out;
  for (const QPointF& p : v) out << pt(p.x(), p.y());
  return out.join(QLatin1Char(' '));
}
}  // namespace

// Objects are grouped by kind in a fixed order and keep their container order within it, so a
// change of order shows up as a difference even when no value changed.
QString CanvasToolScript::drawingText(const CadCanvas& c) {
  QStringList lines;
  // Layers lie in a list parallel to the polylines. That list may be shorter, and a polyline past
  // its end is written with an empty layer.
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    lines << QStringLiteral("L %1 %2").arg(
        pts(c.polylines.at(i)), i < c.polylineLayers.size() ? c.polylineLayers.at(i) : QString());
  for (const auto& t : c.tables) {
    QStringList cw;
    for (double w : t.columnWidths) cw << n(w);
    lines << QStringLiteral("B %1 th=%2 rh=%3 cw=%4 %5")
                 .arg(pt(t.originX, t.originY), n(t.textHeight), n(t.rowHeight),
                      cw.join(QLatin1Char('/')), t.layer);
  }
  // All values go through one arg call, which replaces the markers in a single pass, so a label
  // text that itself contains "%1" is written unchanged.
  for (const auto& t : c.textLabels)
    lines << QStringLiteral("T %1 h=%2 r=%3 %4 %5")
                 .arg(pt(t.x, t.y), n(t.height), n(t.rotation), t.text, t.layer);
  for (const auto& p : c.surveyPoints)
    lines << QStringLiteral("P %1 %2 m=%3 t=%4 s=%5 z=%6 %7")
                 .arg(p.name, pt(p.x, p.y), n(p.markerSize), n(p.textHeight), n(p.labelSpacing),
                      n(p.elevation), p.layer);
  for (const auto& h : c.hatches) {
    // The outer boundary comes first and each extra loop follows after a "|", so the loop order is
    // part of the comparison.
    QStringList loops{pts(h.boundary)};
    for (const auto& l : h.extraLoops) loops << pts(l);
    lines << QStringLiteral("H %1 s=%2 %3 %4")
                 .arg(loops.join(QLatin1Char('|')), n(h.scale), h.pattern, h.layer);
  }
  for (const auto& i : c.images)
    lines << QStringLiteral("I %1 w=%2 h=%3")
                 .arg(pt(i.centerX, i.centerY), n(i.widthMetres), n(i.heightMetres));
  for (const auto& b : c.infoBlocks) lines << QStringLiteral("K %1").arg(pt(b.x, b.y));
  for (const auto& r : c.rasters)
    lines << QStringLiteral("R %1,%2,%3 %4")
                 .arg(pt(r.bounds.x(), r.bounds.y()), n(r.bounds.width()), n(r.bounds.height()),
                      pt(r.shiftX, r.shiftY));
  return lines.join(QLatin1Char('\n'));
}

bool CanvasToolScript::play(CanvasReplay& r, const QString& script, QString* error) {
  CadCanvas& c = r.canvas();
  QStringList pending;
  // Plays the collected lines as one script and empties the list whether or not that worked. With
  // nothing collected it succeeds without calling the replay.
  auto flush = [&]() {
    if (pending.isEmpty()) return true;
    const bool ok = r.play(pending.join(QLatin1Char('\n')), error);
    pending.clear();
    return ok;
  };
  for (const QString& line : script.split(QLatin1Char('\n'))) {
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString op = w.value(0);
    const QString call = op == QLatin1String("call") ? w.value(1) : QString();
    // One word only, so names and texts for the tool starts cannot contain spaces: "call startText
    // Lote 5" places "Lote".
    const QString arg = w.value(2);
    // This list and the chain below have to name the same calls. The chain's last else is
    // copySelection, so a name added only here would run that.
    if (call == QLatin1String("startScale") || call == QLatin1String("startTable") ||
        call == QLatin1String("startHatch") || call == QLatin1String("startPaste") ||
        call == QLatin1String("startText") || call == QLatin1String("startBlockSelect") ||
        call == QLatin1String("startBlockDefine") || call == QLatin1String("startBlockInsert") ||
        call == QLatin1String("startImage") || call == QLatin1String("startInfoBlock") ||
        call == QLatin1String("startIndividualPoints") || call == QLatin1String("copySelection")) {
      // Events written earlier in the script have to reach the canvas before the tool starts, or
      // they would be played into the new tool.
      if (!flush()) return false;
      if (call == QLatin1String("startScale"))
        c.startScale();
      else if (call == QLatin1String("startTable"))
        c.startTablePlacement(arg, {}, {QStringLiteral("Vértice"), QStringLiteral("E")},
                              {{"V1", "1"}}, {}, 2.0);
      else if (call == QLatin1String("startHatch"))
        c.startHatch(QStringLiteral("SOLIDO"), 2, QColor("#ff0000"));
      else if (call == QLatin1String("startPaste"))
        c.startPaste();
      else if (call == QLatin1String("startText"))
        c.startTextPlace(arg, 1.5, 10, 1, 2, QColor("#00ff00"));
      else if (call == QLatin1String("startBlockSelect"))
        c.startBlockSelect();
      else if (call == QLatin1String("startBlockDefine"))
        c.startBlockDefine(arg);
      else if (call == QLatin1String("startBlockInsert"))
        c.startBlockInsert(arg);
      else if (call == QLatin1String("startImage"))
        c.startImagePlacement(QPixmap(8, 4), arg.toDouble());
      else if (call == QLatin1String("startInfoBlock"))
        c.startInfoBlockPlace();
      else if (call == QLatin1String("startIndividualPoints"))
        c.startIndividualPoints(arg, 3.5, 0.2, 0.3, 45, 2, 0, 0.05, true, false);
      else
        r.log << QStringLiteral("copySelection=%1").arg(c.copySelection());
      continue;
    }
    // These operations flush first for the same reason: a selection or scale has to find the
    // drawing as the preceding lines left it.
    if (op == QLatin1String("scale") || op == QLatin1String("scaleBy") ||
        op == QLatin1String("align") || op == QLatin1String("select") ||
        op == QLatin1String("ghostAt")) {
      if (!flush()) return false;
      if (op == QLatin1String("scale")) {
        r.log
            << QStringLiteral("typedScale=%1").arg(c.applyTypedScaleFactor(w.value(1).toDouble()));
      } else if (op == QLatin1String("scaleBy")) {
        c.scaleSelectionByFactor(w.value(1).toDouble());
      } else if (op == QLatin1String("align")) {
        c.alignSelection(w.value(1).toInt(), w.value(2).toInt());
      } else if (op == QLatin1String("ghostAt")) {
        c.cursorWorld = QPointF(w.value(1).toDouble(), w.value(2).toDouble());
      } else {
        // Replaces the selection of one kind and leaves the other kinds alone. "select texts 4 1
        // 4" selects {1, 4}, and "select texts" without numbers clears that kind.
        std::set<int> set;
        for (int k = 2; k < w.size(); ++k) set.insert(w.at(k).toInt());
        const QString kind = w.value(1);
        if (kind == QLatin1String("polylines"))
          c.selectedObjects = set;
        else if (kind == QLatin1String("tables"))
          c.selectedTables = set;
        else if (kind == QLatin1String("texts"))
          c.selectedTextLabels = set;
        else if (kind == QLatin1String("points"))
          c.selectedSurveyPoints = set;
        else if (kind == QLatin1String("hatches"))
          c.selectedHatches = set;
        else if (kind == QLatin1String("images"))
          c.selectedImages = set;
        else if (kind == QLatin1String("rasters"))
          c.selectedRasters = set;
        else if (kind == QLatin1String("infoblocks"))
          c.selectedInfoBlocks = set;
        else
          return *error = QStringLiteral("tipo desconhecido: %1").arg(kind), false;
      }
      continue;
    }
    pending << line;
  }
  // Plays the lines after the last direct operation, which nothing else would send.
  return flush();
}

QStringList CanvasToolScript::callLog(const CanvasReplay& r) {
  QStringList out;
  for (const QString& s : r.log)
    if (s != QLatin1String("selectionChanged()")) out << s;
  return out;
}

QImage CanvasToolScript::paint(CadCanvas& c) {
  QImage img(c.size(), QImage::Format_ARGB32);
  QPainter p(&img);
  c.paintScene(p);
  // The painter has to be finished before the image it draws on is returned.
  p.end();
  return img;
}
