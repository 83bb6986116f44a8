// The view transform between world metres (y up) and widget pixels, zooming, fitting
// a rectangle or the whole drawing, the drawing's extent and the off-screen render size.
#include <QWheelEvent>

#include "canvas/CadCanvas.h"
#include "canvas/SceneFrameCache.h"
#include "canvas/WorldBounds.h"
#include "raster/Gdal.h"

#include <algorithm>
#include <cmath>

namespace {
// An axis-aligned rectangle in world metres, with (x, y) its least corner. Points are stored with
// zero width and height, so they take part in the medians below like any other box.
struct Box {
  double x, y, w, h;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

// A layer without an entry in the table counts as visible; only a stored false hides it.
bool visibleIn(const QMap<QString, bool>& table, const QString& layer) {
  auto it = table.constFind(layer);
  return it == table.constEnd() || it.value();
}

// `v` must not be empty, because the first vertex seeds the limits; callers check this first.
Box boxOf(const CadCanvas::Vertices& v) {
  double x0 = v.first().x(), x1 = x0, y0 = v.first().y(), y1 = y0;
  for (const QPointF& p : v) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  return Box{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// `panX` and `panY` are the pixel offset of the world origin from the widget's centre. In an 800
// by 600 widget with no pan and scale 2, world (10,5) lands on pixel (420,290): y is subtracted
// because pixels grow downwards.
QPointF CadCanvas::toScreen(const QPointF& w) const {
  return QPointF(width() / 2.0 + panX + w.x() * viewScale,
                 height() / 2.0 + panY - w.y() * viewScale);
}

// The inverse of `toScreen`, so a change to one formula needs the same change in the other.
QPointF CadCanvas::toWorld(const QPointF& s) const {
  return QPointF((s.x() - width() / 2.0 - panX) / viewScale,
                 -(s.y() - height() / 2.0 - panY) / viewScale);
}

void CadCanvas::zoomAt(const QPointF& p, double factor) {
  const double s = viewScale;
  const double s2 = std::clamp(s * factor, 1e-5, 1e7);
  const double w = width(), h = height();
  // The world point under `p` is taken with the old scale and pan, before either changes. The new
  // pan then puts it back under `p`: 100 pixels right of the centre, going from scale 1 to 2 with
  // no pan, gives `panX` = 100 - 200 = -100.
  const double wx = (p.x() - w / 2 - panX) / s;
  const double wy = -(p.y() - h / 2 - panY) / s;
  viewScale = s2;
  panX = p.x() - w / 2 - wx * s2;
  panY = p.y() - h / 2 + wy * s2;
  update();
}

void CadCanvas::zoomIn() {
  zoomAt(QPointF(width() / 2.0, height() / 2.0), 1.15);
}
void CadCanvas::zoomOut() {
  // The factor is 1 / 1.15, so one step in and one step out give back the same scale, apart from
  // rounding and the limits.
  zoomAt(QPointF(width() / 2.0, height() / 2.0), 0.8695652173913044);
}

void CadCanvas::wheelEvent(QWheelEvent* e) {
  // Armed before `zoomAt`, which asks for the repaint.
  frameCache_->armZoomPreview();
  zoomAt(e->position(), e->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15);
  e->accept();
}

void CadCanvas::zoomToWorldRect(const QRectF& r) {
  // Written as `!(x > 0)` so that a NaN size is turned away along with zero and negative ones.
  if (!(r.width() > 0) || !(r.height() > 0) || width() <= 0 || height() <= 0) return;
  // The tighter side decides, and 5 percent stays free as a margin: a 100 by 50 m rectangle in an
  // 800 by 600 widget gives 0.95 * min(12, 8) = 7.6.
  const double s = 0.95 * std::min(height() / r.height(), width() / r.width());
  viewScale = s;
  panX = -(r.x() + r.width() / 2) * s;
  panY = (r.y() + r.height() / 2) * s;
  update();
}

QRectF CadCanvas::visibleWorldRect() const {
  // The widget's top left corner has the greatest world y, so the raw rectangle has a negative
  // height until it is normalized.
  return QRectF(toWorld(QPointF(0, 0)), toWorld(QPointF(width(), height()))).normalized();
}

QRectF CadCanvas::drawingBounds() const {
  if (polylines.empty() && surveyPoints.empty() && tables.empty() && textLabels.empty() &&
      hatches.empty() && infoBlocks.empty())
    return QRectF(0, 0, 0, 0);
  // The first pass takes visible layers only. The second takes all of them, and is reached only
  // when the first found no point, so a drawing with everything hidden still has an extent.
  for (int pass = 0; pass < 2; ++pass) {
    const bool all = pass == 1;
    WorldBounds wb;
    auto take = [&wb](double x, double y) { wb.take(x, y); };
    auto shown = [&](const QString& layer) { return all || visibleIn(layerVisible, layer); };
    for (std::size_t i = 0; i < polylines.size(); ++i) {
      // The layer list may be shorter than the polyline list; a polyline without an entry is on
      // layer "0".
      const QString layer = i < polylineLayers.size() ? polylineLayers.at(i) : QStringLiteral("0");
      if (!shown(layer)) continue;
      for (const QPointF& p : polylines.at(i)) take(p.x(), p.y());
    }
    for (const SurveyPoint& p : std::as_const(surveyPoints))
      if (shown(p.layer)) take(p.x, p.y);
    for (const TextLabel& t : std::as_const(textLabels))
      if (shown(t.layer)) take(t.x, t.y);
    for (const HatchEntity& h : std::as_const(hatches)) {
      if (!shown(h.layer)) continue;
      for (const QPointF& p : h.boundary) take(p.x(), p.y());
      for (const Vertices& loop : h.extraLoops)
        for (const QPointF& p : loop) take(p.x(), p.y());
    }
    for (const TableEntity& t : std::as_const(tables)) {
      if (!shown(t.layer)) continue;
      const QRectF r = tableWorldBounds(t);
      take(r.left(), r.top());
      take(r.right(), r.bottom());
    }
    for (const PropertyInfoBlock& b : std::as_const(infoBlocks))
      if (shown(b.layer)) take(b.x, b.y);
    if (wb.any) return QRectF(wb.x0, wb.y0, wb.x1 - wb.x0, wb.y1 - wb.y0);
  }
  return QRectF(0, 0, 0, 0);
}

void CadCanvas::zoomExtents() {
  auto reset = [this] {
    panX = panY = 0;
    viewScale = 1.0;
    update();
  };
  if (!holdsContent()) {
    reset();
    return;
  }
  std::vector<Box> boxes;
  // At most one box a record: a list grown by doubling would hold its old and new room at once,
  // on top of a large drawing.
  boxes.reserve(polylines.size() + surveyPoints.size() + textLabels.size() + infoBlocks.size() +
                hatches.size() + tables.size() + images.size() + rasters.size());
  // Same fallback as in `drawingBounds`: hidden layers count only if the visible ones gave no box.
  // Images and rasters are included here.
  for (int pass = 0; pass < 2 && boxes.empty(); ++pass) {
    const bool all = pass == 1;
    auto shown = [&](const QString& layer) { return all || visibleIn(layerVisible, layer); };
    for (std::size_t i = 0; i < polylines.size(); ++i) {
      const QString layer = i < polylineLayers.size() ? polylineLayers.at(i) : QStringLiteral("0");
      if (polylines.at(i).isEmpty() || !shown(layer)) continue;
      boxes.push_back(boxOf(polylines.at(i)));
    }
    for (const SurveyPoint& p : std::as_const(surveyPoints))
      if (shown(p.layer)) boxes.push_back(Box{p.x, p.y, 0, 0});
    // A text is as wide as it is painted: its box, not only its anchor.
    for (const TextLabel& t : std::as_const(textLabels)) {
      if (!shown(t.layer)) continue;
      // A height that is not finite, not positive or above 1e7 is not measured; such a text counts
      // as its anchor point alone.
      const QRectF r = std::isfinite(t.height) && t.height > 0 && t.height <= 1e7
                           ? textLabelWorldBounds(t)
                           : QRectF(t.x, t.y, 0, 0);
      boxes.push_back(Box{r.x(), r.y(), r.width(), r.height()});
    }
    for (const PropertyInfoBlock& b : std::as_const(infoBlocks))
      if (shown(b.layer)) boxes.push_back(Box{b.x, b.y, 0, 0});
    for (const HatchEntity& h : std::as_const(hatches)) {
      if (!shown(h.layer)) continue;
      Vertices all;
      all += h.boundary;
      for (const Vertices& loop : h.extraLoops) all += loop;
      if (!all.isEmpty()) boxes.push_back(boxOf(all));
    }
    for (const TableEntity& t : std::as_const(tables)) {
      if (!shown(t.layer)) continue;
      const QRectF r = tableWorldBounds(t).normalized();
      boxes.push_back(Box{r.x(), r.y(), r.width(), r.height()});
    }
    for (const ImageEntity& img : std::as_const(images)) {
      if (!(img.widthMetres > 0) || !shown(img.layer)) continue;
      double hm = img.heightMetres;
      // Without a usable height, the pixmap's proportions give it: 20 m wide with 400 by 300
      // pixels makes 15 m. The `max` avoids dividing by zero for an empty pixmap.
      if (!(hm > 0)) hm = img.widthMetres * img.pixmap.height() / std::max(1, img.pixmap.width());
      boxes.push_back(
          Box{img.centerX - img.widthMetres / 2, img.centerY - hm / 2, img.widthMetres, hm});
    }
    for (const RasterLayer& r : std::as_const(rasters)) {
      if (!(r.bounds.width() > 0) || !(r.bounds.height() > 0) || Gdal::isDescriptor(r.path) ||
          !shown(r.layer))
        continue;
      const QRectF b = r.bounds.normalized();
      boxes.push_back(Box{b.x(), b.y(), b.width(), b.height()});
    }
  }
  // Has to come before the medians: a NaN has no place in the ordering `nth_element` relies on,
  // and an infinite edge would spoil the fit.
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                             [](const Box& b) {
                               return !std::isfinite(b.x) || !std::isfinite(b.y) ||
                                      !std::isfinite(b.x + b.w) || !std::isfinite(b.y + b.h);
                             }),
              boxes.end());
  if (boxes.empty()) {
    reset();
    return;
  }
  const std::size_t n = boxes.size();
  // One list of n numbers serves the centres' medians and then the distances in turn.
  std::vector<double> ds(n);
  // `nth_element` reorders `ds`, so the list is refilled from the boxes before each use. Position
  // n / 2 is the upper median for an even count: the third smallest of four.
  for (std::size_t i = 0; i < n; ++i) ds[i] = boxes[i].cx();
  std::nth_element(ds.begin(), ds.begin() + std::ptrdiff_t(n / 2), ds.end());
  const double medX = ds[n / 2];
  for (std::size_t i = 0; i < n; ++i) ds[i] = boxes[i].cy();
  std::nth_element(ds.begin(), ds.begin() + std::ptrdiff_t(n / 2), ds.end());
  const double medY = ds[n / 2];
  // The distance is the larger of the two axis offsets, and its median is the starting radius `r`,
  // at least 1. Medians keep a few far-off objects from moving the centre or the radius.
  for (std::size_t i = 0; i < n; ++i)
    ds[i] = std::max(std::abs(boxes[i].cx() - medX), std::abs(boxes[i].cy() - medY));
  std::nth_element(ds.begin(), ds.begin() + std::ptrdiff_t(n / 2), ds.end());
  double r = std::max(1.0, ds[n / 2]);
  double L = 50 * r;
  // Grows `r` until it covers the sizes and offsets of the boxes within 50 * r. Points at x = 0,
  // 10, 20, 30 and 1000000 have median 20 and start with r = 10; the next pass has r = 20 and L =
  // 1000 and finds nothing larger, so the far point stays out. The sixth pass ends the growth in
  // any case.
  for (int passNo = 1; passNo <= 6; ++passNo) {
    L = 50 * r;
    double v = r;
    for (const Box& b : boxes) {
      const double dx = std::abs(b.cx() - medX), dy = std::abs(b.cy() - medY);
      if (dx <= L && dy <= L) v = std::max({v, b.w, b.h, dx, dy});
    }
    if (r >= v) break;
    if (passNo == 6) {
      L = 50 * v;
      break;
    }
    r = v;
  }
  bool any = false;
  double x0 = medX, y0 = medY, x1 = medX, y1 = medY;
  for (const Box& b : boxes) {
    if (std::abs(b.cx() - medX) > L || std::abs(b.cy() - medY) > L) continue;
    // The first box kept replaces the median seeds, which need not lie on any object. One is
    // always found, as at least half of the boxes are within the starting radius.
    if (!any) {
      x0 = b.x;
      y0 = b.y;
      x1 = b.x + b.w;
      y1 = b.y + b.h;
      any = true;
      continue;
    }
    x0 = std::min(x0, b.x);
    y0 = std::min(y0, b.y);
    x1 = std::max(x1, b.x + b.w);
    y1 = std::max(y1, b.y + b.h);
  }
  const double W = x1 - x0, H = y1 - y0;
  // Leaves 10 pixels free on each side. The minimum extent of 1 m gives a lone point a finite
  // scale, 580 in an 800 by 600 widget, and the lower clamp keeps the scale positive when the
  // widget is under 20 pixels.
  const double s = std::clamp(
      std::min((height() - 20.0) / std::max(H, 1.0), (width() - 20.0) / std::max(W, 1.0)), 1e-5,
      1e6);
  viewScale = s;
  panX = -(x0 + W / 2) * s;
  panY = (y0 + H / 2) * s;
  update();
}

QSize CadCanvas::printRenderSize(double pageWidth, double pageHeight, bool cap300Dpi, int dpi) {
  // `f` only ever shrinks the page, and one factor for both sides keeps its proportions. For 20000
  // by 10000 the area limit gives 0.707, the longer side would still be 14142, so `f` becomes 0.6
  // and the result 12000 by 6000. With the cap on and 600 dpi it drops to 0.5.
  double f = 1;
  if (pageWidth * pageHeight > 1e8) f = std::sqrt(1e8 / (pageWidth * pageHeight));
  const double longer = std::max(pageWidth, pageHeight);
  if (f * longer > 12000) f = 12000 / longer;
  if (cap300Dpi && dpi > 300) f = std::min(f, 300.0 / dpi);
  // Each side is at least 10 pixels, even for a page of zero size.
  return QSize(std::max(10, int(std::round(pageWidth * f))),
               std::max(10, int(std::round(pageHeight * f))));
}

void CadCanvas::setPrintPreviewCache(bool on) {
  printPreviewCacheEnabled = on;
  // Switching off also frees the kept canvas; switching on only sets the flag.
  if (!on) printPreviewCanvas.reset();
}
