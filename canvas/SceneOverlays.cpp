// Marks that commands leave on a canvas (subdivision lines, parcel preview, preview outlines,
// problem points) and the per-layer vertex display.
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/PreviewOutlines.h"
#include "canvas/SceneMarks.h"
#include "canvas/ScenePasses.h"

namespace {
QPolygonF screen(const CadCanvas& c, const std::vector<QPointF>& v) {
  QPolygonF s;
  s.reserve(qsizetype(v.size()));
  for (const QPointF& w : v) s << c.toScreen(w);
  return s;
}
}  // namespace

void ScenePasses::previewPolylines(CadCanvas& c, QPainter& p) {
  if (c.previewPolylines.empty() || c.printRendering) return;
  std::vector<std::vector<QPointF>> onScreen;
  onScreen.reserve(c.previewPolylines.size());
  // The points are converted before dashing because the dasher measures in widget pixels: with the
  // 1.5 pen, dashes stay 6 and gaps 3 pixels long at any zoom.
  for (const auto& line : c.previewPolylines) {
    std::vector<QPointF>& s = onScreen.emplace_back();
    s.reserve(line.size());
    for (const QPointF& w : line) s.push_back(c.toScreen(w));
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  PreviewOutlines::paint(
      p, onScreen, QRectF(c.rect()),
      QPen(QBrush(QColor(0xff, 0x98, 0x00)), 1.5, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
  p.restore();
}

// Draws the subdivision lines whether or not a lot preview is active, then the lots, their labels
// and the arrow, in that order, so labels and arrow lie over the fills.
void ScenePasses::subdivisionAndLots(CadCanvas& c, QPainter& p) {
  if (!c.subdivisionLines.empty()) {
    p.setPen(
        QPen(QBrush(QColor(0xff, 0x98, 0x00)), 1.5, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    for (const auto& line : c.subdivisionLines) c.drawWorldPolyline(p, line);
  }
  const CadCanvas::LotPreview& lp = c.lotPreview;
  if (!lp.active) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor red(0xff, 0x3b, 0x30), orange(0xff, 0x98, 0x00);
  // Flags may be fewer than lots; an index past their end counts as not highlighted. Labels are
  // tested with the same index, so label i takes the colour of lot i.
  auto highlighted = [&](std::size_t i) { return i < lp.lotFlags.size() && lp.lotFlags[i]; };
  for (std::size_t i = 0; i < lp.lots.size(); ++i) {
    const QPolygonF poly = screen(c, lp.lots[i]);
    if (highlighted(i)) {
      QColor fill = red;
      fill.setAlpha(60);
      p.setPen(QPen(QBrush(red), 1.5, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(fill);
    } else {
      p.setPen(QPen(QBrush(orange), 1.5, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(Qt::NoBrush);
    }
    p.drawPolygon(poly);
  }
  QFont f = p.font();
  f.setPixelSize(11);
  f.setWeight(QFont::Weight(700));
  p.setFont(f);
  // Measured from the same font the painter was just given, so the box fits the text with 4 pixels
  // on each side.
  const QFontMetricsF fm(f);
  const std::size_t nl = std::min(lp.labels.size(), lp.labelPositions.size());
  for (std::size_t i = 0; i < nl; ++i) {
    const QPointF s = c.toScreen(lp.labelPositions[i]);
    const QString& text = lp.labels[i];
    const double w = fm.horizontalAdvance(text) + 8;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(QRectF(s.x() - w / 2, s.y() - 8, w, 16), 3, 3);
    p.setPen(highlighted(i) ? QColor(0xff, 0x8a, 0x80) : QColor(0xff, 0xe0, 0xb2));
    p.drawText(QRectF(s.x() - 40, s.y() - 8, 80, 16), Qt::AlignCenter, text);
  }
  const QPointF a = c.toScreen(lp.arrowStart), b = c.toScreen(lp.arrowEnd);
  const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
  // Coinciding or nearly coinciding ends give no usable direction, so the arrow is left out; this
  // also keeps the division by len from zero.
  if (len > 1) {
    const QColor blue(0x21, 0x96, 0xf3);
    p.setPen(QPen(QBrush(blue), 4, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    p.drawLine(a, b);
    const QPointF u((b.x() - a.x()) / len, (b.y() - a.y()) / len);
    const QPointF n(-u.y(), u.x());
    // The head sits around the middle of the shaft: from (0,0) to (100,0) the tip is at (59,0) and
    // the base corners at (45,7) and (45,-7).
    const QPointF tip = (a + b) / 2 + 9 * u;
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(QPolygonF{tip, tip - 14 * u + 7 * n, tip - 14 * u - 7 * n});
  }
  p.restore();
}

void ScenePasses::markedPoints(CadCanvas& c, QPainter& p) {
  const QColor red(0xff, 0x3b, 0x30);
  p.setBrush(Qt::NoBrush);
  for (const QPointF& w : c.markedPoints) {
    const QPointF s = c.toScreen(w);
    auto cross = [&] {
      p.drawLine(s - QPointF(10, 10), s + QPointF(10, 10));
      p.drawLine(QPointF(s.x() - 10, s.y() + 10), QPointF(s.x() + 10, s.y() - 10));
    };
    // The wider dark cross goes first and shows as a rim of 1.2 pixels on each side of the red
    // one. The arms reach about 14 pixels, inside the circle of radius 15.
    p.setPen(QPen(QBrush(QColor(0, 0, 0, 160)), 5, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    cross();
    p.setPen(QPen(QBrush(red), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    cross();
    p.setPen(QPen(QBrush(red), 1.4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawEllipse(QRectF(s.x() - 15, s.y() - 15, 30, 30));
  }
}

void ScenePasses::vertexDisplay(CadCanvas& c, QPainter& p) {
  if (c.layerVerticesShown.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRectF clip = QRectF(c.rect()).adjusted(-6, -6, 6, 6);
  // Polylines and their layers are parallel lists, read up to the end of the shorter. Colours may
  // be fewer: a polyline past their end takes its layer's colour.
  const std::size_t n = std::min(c.polylines.size(), c.polylineLayers.size());
  for (std::size_t i = 0; i < n; ++i) {
    const QString& layer = c.polylineLayers.at(i);
    if (!c.layerVerticesShown.contains(layer) || !layerShown(c, layer)) continue;
    const QColor col =
        c.paintedColor(i < c.polylineColors.size() ? c.polylineColors.at(i) : c.layerColor(layer));
    const CadCanvas::Vertices& v = c.polylines.at(i);
    qsizetype count = v.size();
    // A closed line that repeats its first point at the end would get two markers on one spot, so
    // the last is dropped: a square stored as 5 points shows 4.
    if (count >= 3) {
      const QPointF d = v.front() - v.back();
      if (std::hypot(d.x(), d.y()) < 1e-9) --count;
    }
    for (qsizetype k = 0; k < count; ++k) c.drawVertexMarker(p, clip, v.at(k), col);
  }
  // Survey points pass the same two layer tests but take their colour from the layer alone.
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
    const CadCanvas::SurveyPoint& pt = c.surveyPoints.at(i);
    if (!c.layerVerticesShown.contains(pt.layer) || !layerShown(c, pt.layer)) continue;
    c.drawVertexMarker(p, clip, QPointF(pt.x, pt.y), c.paintedColor(c.layerColor(pt.layer)));
  }
  p.restore();
}
