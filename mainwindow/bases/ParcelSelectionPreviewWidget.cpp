// The bases window's map pane: view mapping, painting, hit test and the mouse and keys.
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Draws parcel rings in longitude and latitude over an optional background and turns mouse and key
// input into changes of marking, pan and zoom. Both directions of the mapping go through view(),
// which works out the visible window in degrees from geoBounds, the widget size, the scale to
// fitScale ratio and panOffset. Painting, hit testing, dragging and zooming therefore agree as
// long as they read the same state. Handlers change that state first, then call update() and the
// optional callbacks. The mouse press, double click and wheel handlers do nothing until geoBounds
// has a positive width and height.
constexpr double kMetresPerDegree = 111320.0;
QRectF boundingBox(const std::vector<QPointF>& ring);
}  // namespace

ParcelSelectionPreviewWidget::ParcelSelectionPreviewWidget(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(640, 480);
}

// Appends one parcel for each entry of geoRings, which alone sets the count. A shorter utmRings
// leaves the drawing ring empty, and missing labels or details become empty strings.
void ParcelSelectionPreviewWidget::addPolygons(const QString& baseName, const QColor& color,
                                               const std::vector<std::vector<QPointF>>& geoRings,
                                               const std::vector<std::vector<QPointF>>& utmRings,
                                               const QStringList& labels,
                                               const QStringList& details) {
  polygons.reserve(polygons.size() + geoRings.size());
  for (std::size_t i = 0; i < geoRings.size(); ++i) {
    SelectablePolygon p;
    p.baseName = baseName;
    p.color = color;
    p.geoRing = geoRings[i];
    if (i < utmRings.size()) p.utmRing = utmRings[i];
    p.label = labels.value(int(i));
    p.details = details.value(int(i));
    // hitTest rejects points by this stored box first, so code that changes geoRing later must
    // refresh geoBox too, or clear hasGeoBox.
    p.geoBox = boundingBox(p.geoRing);
    p.hasGeoBox = true;
    polygons.push_back(std::move(p));
  }
  update();
}

// Resets zoom and pan together. view() uses only the ratio of fitScale to scale, so making them
// equal shows the whole of geoBounds whatever the background's pixel size.
void ParcelSelectionPreviewWidget::fitToWidget() {
  double s = 1.0;
  if (!background.isNull() && background.width() > 0 && background.height() > 0)
    s = std::min(double(height()) / background.height(), double(width()) / background.width());
  scale = fitScale = s;
  panOffset = QPointF(0, 0);
}

ParcelSelectionPreviewWidget::View ParcelSelectionPreviewWidget::view() const {
  const double W = width(), H = height();
  const double x0 = geoBounds.x(), y0 = geoBounds.y(), w = geoBounds.width(),
               h = geoBounds.height();
  const double cy = y0 + h / 2;
  // A degree of longitude shrinks with the cosine of the latitude, taken here at the centre of the
  // bounds. The floor keeps the later division by mx finite at a pole.
  const double mx = std::max(std::abs(std::cos(cy * M_PI / 180.0) * kMetresPerDegree), 1e-9);
  double wm = std::abs(w) * mx, hm = std::abs(h) * kMetresPerDegree;
  double a = W > 1 ? W : 1;
  if (H > 1) a /= H;
  // Grows the shorter side, in metres, until the window has the widget's shape, so nothing in
  // geoBounds is cut off. For a 1 by 1 degree box centred on the equator in an 800 by 400 widget,
  // a is 2 and the ratio is 1, so the window becomes 2 degrees wide and 1 high.
  if (wm > 0 && hm > 0) {
    if (a < wm / hm)
      hm = wm / a;
    else
      wm = a * hm;
  }
  // Zooming in shrinks the window: a scale of twice fitScale gives 0.5, half the degrees each way.
  const double g = fitScale / scale;
  View v;
  v.width = wm / mx * g;
  v.height = hm / kMetresPerDegree * g;
  v.left = x0 + w / 2 + panOffset.x() - v.width / 2;
  // Top is the northern edge, since latitude grows upwards while pixels grow downwards; the
  // mapping methods subtract from it.
  v.top = cy + panOffset.y() + v.height / 2;
  return v;
}

QPointF ParcelSelectionPreviewWidget::geoToScreen(const QPointF& geo) const {
  const View v = view();
  return {(geo.x() - v.left) / std::max(v.width, 1e-12) * width(),
          (v.top - geo.y()) / std::max(v.height, 1e-12) * height()};
}

QPointF ParcelSelectionPreviewWidget::screenToGeo(const QPointF& px) const {
  const View v = view();
  const double u = width() > 1 ? px.x() / width() : px.x();
  const double t = height() > 1 ? px.y() / height() : px.y();
  return {v.left + v.width * u, v.top - v.height * t};
}

QRectF ParcelSelectionPreviewWidget::visibleGeoRect() const {
  const View v = view();
  return {v.left, v.top - v.height, v.width, v.height};
}

// Shoelace sum in square degrees, good for ranking parcels but not as a land area. The modulo
// closes the ring and abs drops its winding direction. The square (0,0), (2,0), (2,2), (0,2) sums
// to 8 and gives 4.
double ParcelSelectionPreviewWidget::geoArea(const std::vector<QPointF>& ring) {
  const std::size_t n = ring.size();
  if (n == 0) return 0;
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[(i + 1) % n];
    s += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(s) / 2;
}

namespace {
bool contains(const std::vector<QPointF>& ring, const QPointF& p) {
  bool inside = false;
  const std::size_t n = ring.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[j];
    // Even-odd test: each edge crossed to the right of the point flips the result. The first
    // condition skips horizontal edges, so the division never has a zero divisor.
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      inside = !inside;
  }
  return inside;
}

QRectF boundingBox(const std::vector<QPointF>& ring) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const QPointF& q = ring[k];
    if (k == 0 || q.x() < x0) x0 = q.x();
    if (k == 0 || q.x() > x1) x1 = q.x();
    if (k == 0 || q.y() < y0) y0 = q.y();
    if (k == 0 || q.y() > y1) y1 = q.y();
  }
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}
}  // namespace

int ParcelSelectionPreviewWidget::hitTest(const QPointF& px) const {
  const QPointF g = screenToGeo(px);
  int best = -1;
  double bestArea = 0;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const auto& ring = polygons[i].geoRing;
    if (ring.size() < 3) continue;
    const QRectF b = polygons[i].hasGeoBox ? polygons[i].geoBox : boundingBox(ring);
    if (g.x() < b.left() || g.x() > b.right() || g.y() < b.top() || g.y() > b.bottom()) continue;
    if (!contains(ring, g)) continue;
    const double a = geoArea(ring);
    // Where parcels overlap the smallest wins, so one lying inside a larger one stays clickable.
    // On equal areas the lower index is kept.
    if (best < 0 || a < bestArea) {
      best = int(i);
      bestArea = a;
    }
  }
  return best;
}

void ParcelSelectionPreviewWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0));
  const View v = view();
  const double sx = width() / std::max(v.width, 1e-12), sy = height() / std::max(v.height, 1e-12);
  // Same formula as geoToScreen, but with the view worked out once for the whole paint instead of
  // once per vertex.
  const auto map = [&](const std::vector<QPointF>& ring) {
    QPolygonF poly;
    poly.reserve(int(ring.size()));
    for (const QPointF& q : ring) poly << QPointF((q.x() - v.left) * sx, (v.top - q.y()) * sy);
    return poly;
  };
  if (!background.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPointF a = geoToScreen({geoBounds.x(), geoBounds.y() + geoBounds.height()});
    const QPointF b = geoToScreen({geoBounds.x() + geoBounds.width(), geoBounds.y()});
    p.drawPixmap(QRectF(a, b).normalized(), background, QRectF(background.rect()));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  }
  std::vector<std::pair<double, const SelectablePolygon*>> order;
  order.reserve(polygons.size());
  for (const auto& poly : polygons) order.emplace_back(geoArea(poly.geoRing), &poly);
  // Largest first, so small parcels are drawn over the big ones that contain them, in line with
  // hitTest's choice. The pointers into polygons last only for this paint.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const auto& [area, poly] : order) {
    if (poly->geoRing.size() < 3) continue;
    p.setPen(
        QPen(poly->color, poly->selected ? 3 : 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (poly->selected) {
      QColor fill = poly->color;
      fill.setAlpha(90);
      p.setBrush(fill);
    } else {
      p.setBrush(Qt::NoBrush);
    }
    p.drawPolygon(map(poly->geoRing), Qt::OddEvenFill);
  }
  // The current parcel is outlined again after all the others so that no neighbour covers it. The
  // range check covers an index left over after polygons has changed.
  if (currentIndex >= 0 && currentIndex < int(polygons.size()) &&
      polygons[std::size_t(currentIndex)].geoRing.size() >= 3) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0xff, 0xd6, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(map(polygons[std::size_t(currentIndex)].geoRing), Qt::OddEvenFill);
  }
  if (perimeter.size() >= 2) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(46, 204, 113), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(46, 204, 113, 70));
    p.drawPolygon(map(perimeter));
  }
  // The pane's border from the window's style sheet goes over the map.
  if (testAttribute(Qt::WA_StyledBackground)) {
    QStyleOption opt;
    opt.initFrom(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
  }
}

void ParcelSelectionPreviewWidget::mousePressEvent(QMouseEvent* event) {
  if (!boundsUsable()) return;
  if (event->button() == Qt::MiddleButton) {
    panning = true;
    lastPanPos = event->position();
    setCursor(Qt::ClosedHandCursor);
  } else if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    const int hit = hitTest(event->position());
    if (hit < 0) return;
    // Mark and currentIndex are both set before the callbacks run, so a handler sees the new
    // state; onSelectionChanged comes before onParcelClicked.
    polygons[std::size_t(hit)].selected = !polygons[std::size_t(hit)].selected;
    currentIndex = hit;
    update();
    if (onSelectionChanged) onSelectionChanged();
    if (onParcelClicked) onParcelClicked(hit);
  }
}

void ParcelSelectionPreviewWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!panning) return;
  const View v = view();
  const QPointF d = event->position() - lastPanPos;
  // Converts the pixel step to degrees and moves the window against the drag, so the map follows
  // the cursor. With 2 degrees across 800 pixels, 40 pixels to the right lower the x offset by
  // 0.1. The y sign is opposite because latitude grows upwards.
  panOffset.rx() -= v.width / std::max(width(), 1) * d.x();
  panOffset.ry() += v.height / std::max(height(), 1) * d.y();
  lastPanPos = event->position();
  update();
}

void ParcelSelectionPreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    panning = false;
    setCursor(Qt::ArrowCursor);
  }
}

// Qt delivers a normal press before the double click, so the mark has already been toggled once;
// this handler does not toggle it again.
void ParcelSelectionPreviewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !boundsUsable()) return;
  const int hit = hitTest(event->position());
  if (hit < 0) return;
  currentIndex = hit;
  update();
  if (onParcelActivated) {
    // The callback gets a copy, which stays valid even if the handler changes polygons.
    const SelectablePolygon copy = polygons[std::size_t(hit)];
    onParcelActivated(copy);
  }
}

void ParcelSelectionPreviewWidget::wheelEvent(QWheelEvent* event) {
  if (!boundsUsable()) return;
  const QPointF at = event->position();
  const QPointF before = screenToGeo(at);
  const double factor = event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
  // Limits zoom to between half and twenty times the fitted scale: at 19 times, one step in would
  // give 21.85 and is held at 20.
  scale = std::min(20 * fitScale, std::max(0.5 * fitScale, scale * factor));
  const QPointF after = screenToGeo(at);
  // Shifts the window by the distance the point under the cursor moved, which keeps that place
  // still while zooming.
  panOffset += before - after;
  update();
  event->accept();
}

void ParcelSelectionPreviewWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Erasing shifts the indexes behind it, so the old one could name another parcel. It is cleared
  // even when nothing is marked.
  currentIndex = -1;
  const std::size_t before = polygons.size();
  polygons.erase(std::remove_if(polygons.begin(), polygons.end(),
                                [](const SelectablePolygon& p) { return p.selected; }),
                 polygons.end());
  const int removed = int(before - polygons.size());
  if (removed > 0) {
    update();
    if (onSelectionChanged) onSelectionChanged();
  }
  // Called with 0 too when no parcel was marked, unlike onSelectionChanged.
  if (onParcelsRemoved) onParcelsRemoved(removed);
  event->accept();
}

// The fit depends on the widget size, so a resize discards the user's zoom and pan.
void ParcelSelectionPreviewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitToWidget();
}
