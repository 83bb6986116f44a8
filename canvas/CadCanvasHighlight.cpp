// What the selection looks like (colour, layer, line style) and the transient
// overlays: the highlight polygons and the open-gap flash.
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <unordered_set>

#include "canvas/CadCanvas.h"

// In milliseconds, and shared by all canvases. It is read when a flash starts, so a change affects
// only later flashes.
int CadCanvas::openGapFlashMs = 4000;

namespace {
const QColor kDefault(0xd7, 0xdd, 0xe5);

}  // namespace

// Answers with the colour of one entity, the one with the lowest index in the first non-empty
// selection: polylines, then text labels, survey points and hatches. If only kinds without a
// colour here are selected, such as tables or images, or nothing at all, the result is an invalid
// QColor.
QColor CadCanvas::selectionColor() const {
  if (!selectedObjects.empty()) {
    const int i = *selectedObjects.begin();
    return (i >= 0 && std::size_t(i) < polylineColors.size()) ? polylineColors[std::size_t(i)]
                                                              : kDefault;
  }
  // Returns true for any non-empty selection, even when its index lies outside the list. The
  // search then stops at that kind with the default colour and does not go on to the next.
  auto pick = [&](const std::set<int>& sel, auto& list, QColor* out) {
    if (sel.empty()) return false;
    const int i = *sel.begin();
    *out = (i >= 0 && std::size_t(i) < list.size()) ? list[std::size_t(i)].color : kDefault;
    return true;
  };
  QColor c;
  if (pick(selectedTextLabels, textLabels, &c) || pick(selectedSurveyPoints, surveyPoints, &c) ||
      pick(selectedHatches, hatches, &c))
    return c;
  return QColor();
}

// Same order of search as selectionColor, extended to tables, images and info blocks. An empty
// string means either that nothing is selected or that the index has no layer entry.
QString CadCanvas::selectionLayer() const {
  auto pick = [&](const std::set<int>& sel, auto& list, QString* out) {
    if (sel.empty()) return false;
    const int i = *sel.begin();
    *out = (i >= 0 && std::size_t(i) < list.size()) ? list[std::size_t(i)].layer : QString();
    return true;
  };
  if (!selectedObjects.empty()) {
    const int i = *selectedObjects.begin();
    return (i >= 0 && std::size_t(i) < polylineLayers.size()) ? polylineLayers[std::size_t(i)]
                                                              : QString();
  }
  QString l;
  if (pick(selectedTables, tables, &l) || pick(selectedTextLabels, textLabels, &l) ||
      pick(selectedSurveyPoints, surveyPoints, &l) || pick(selectedHatches, hatches, &l) ||
      pick(selectedImages, images, &l) || pick(selectedInfoBlocks, infoBlocks, &l))
    return l;
  return QString();
}

// With no polyline selected this is the style for new lines; a selected polyline without a style
// entry counts as type 1 at 0.25 mm.
CadCanvas::LineStyle CadCanvas::selectionLineStyle() const {
  if (selectedObjects.empty()) return currentLineStyle;
  const int i = *selectedObjects.begin();
  if (i >= 0 && std::size_t(i) < polylineStyles.size()) return polylineStyles[std::size_t(i)];
  return LineStyle{1, 0.25};
}

// Counts distinct colours with alpha included, so two reds of different opacity are mixed. A
// polyline without a colour entry counts as the default colour, while the other kinds skip an
// index outside their list.
bool CadCanvas::selectionColorsMixed() const {
  std::unordered_set<QRgb> seen;
  for (int i : selectedObjects)
    seen.insert((i >= 0 && std::size_t(i) < polylineColors.size() ? polylineColors[std::size_t(i)]
                                                                  : kDefault)
                    .rgba());
  auto add = [&](const std::set<int>& sel, auto& list) {
    for (int i : sel)
      if (i >= 0 && std::size_t(i) < list.size()) seen.insert(list[std::size_t(i)].color.rgba());
  };
  add(selectedTextLabels, textLabels);
  add(selectedSurveyPoints, surveyPoints);
  add(selectedHatches, hatches);
  return seen.size() > 1;
}

void CadCanvas::setHighlight(const std::vector<std::vector<QPointF>>& polygons, const QColor& color,
                             bool zoom) {
  highlightPolylines = polygons;
  highlightColor = color;
  if (zoom && !polygons.empty()) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& poly : polygons)
      for (const QPointF& p : poly) {
        if (x1 - x0 == 0 && y1 - y0 == 0 && std::abs(x0) < 1e-12 && std::abs(y0) < 1e-12) {
          x0 = x1 = p.x();
          y0 = y1 = p.y();
        } else {
          x0 = std::min(x0, p.x());
          x1 = std::max(x1, p.x());
          y0 = std::min(y0, p.y());
          y1 = std::max(y1, p.y());
        }
      }
    const double w = x1 - x0, h = y1 - y0;
    // The margin is 30 percent plus 5 world units on each side. For w = 100 the view starts 35
    // before x0 and is 170 wide, which leaves 35 on the far side too. The fixed part keeps a
    // perfectly vertical or horizontal line from giving a rectangle of no width or height; a box
    // with neither leaves the view alone.
    if (w > 0 || h > 0)
      zoomToWorldRect(QRectF(x0 - (0.3 * w + 5), y0 - (0.3 * h + 5), 1.6 * w + 10, 1.6 * h + 10));
  }
  update();
}

void CadCanvas::clearHighlight() {
  highlightPolylines.clear();
  update();
}

// The canvas is the timer's context object, so the callback is dropped if the canvas is destroyed
// first.
void CadCanvas::flashOpenGap(const QPointF& world) {
  openGapPoint = world;
  openGapFlashing = true;
  update();
  // Each call has its own timer and none is cancelled: the earliest hides the marker.
  QTimer::singleShot(openGapFlashMs, Qt::CoarseTimer, this, [this] {
    openGapFlashing = false;
    update();
  });
}

void CadCanvas::drawHighlightOverlays(QPainter& p) const {
  if (!highlightPolylines.empty()) {
    // Saving and restoring keeps the antialiasing and the highlight's pen and brush from reaching
    // the gap marker and later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QBrush(highlightColor), 2.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QColor fill = highlightColor;
    fill.setAlpha(110);
    p.setBrush(fill);
    for (const auto& poly : highlightPolylines) {
      QPolygonF s;
      s.reserve(qsizetype(poly.size()));
      // Converted at each paint, so the overlay follows pan and zoom.
      for (const QPointF& w : poly) s << toScreen(w);
      p.drawPolygon(s, Qt::OddEvenFill);
    }
    p.restore();
  }
  if (openGapFlashing) {
    const QColor red(QStringLiteral("#ff3b30"));
    QColor fill = red;
    fill.setAlpha(90);
    p.setPen(QPen(QBrush(red), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(fill);
    const QPointF s = toScreen(openGapPoint);
    // A circle 18 pixels across, centred on the gap. The size is in screen units and so is the
    // same at any zoom.
    p.drawEllipse(QRectF(s.x() - 9, s.y() - 9, 18, 18));
  }
}
