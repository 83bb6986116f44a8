// The boxes of the location sketch: the first search box around the property, any box
// widened to the sketch's ground proportions, and the part of the preview on screen (as a
// geographic box and as image pixels). Pure geometry; bad input gives an empty or the
// unchanged box.
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <cmath>

#include "mainwindow/MainWindow.h"

namespace {
// Length of a degree of latitude; a degree of longitude is this times the cosine of the latitude.
constexpr double kMetresPerDegree = 111320.0;
}

// Each side gains 8% of the box or 0.00012 degrees, whichever is larger: a width of 0.01 grows to
// 0.0116, and a single point becomes 0.00024 wide. That floor also gives the aspect fit the
// positive sides it needs.
QRectF MainWindow::computeCroquiSearchBounds(const QRectF& box, double aspect) {
  // A lone point or a house-sized lot still gets some surroundings (about 13 m a side).
  const double mx = std::max(0.08 * box.width(), 0.00012);
  const double my = std::max(0.08 * box.height(), 0.00012);
  const QRectF grown(QPointF(box.x() - mx, box.y() - my),
                     QPointF(box.x() + box.width() + mx, box.y() + box.height() + my));
  return fitGeographicBoundsToAspect(grown, aspect);
}

// Only the side that is too short grows, about its own centre, so the result still contains the
// given box. At latitude 60 a box of 0.002 by 0.002 degrees is half as wide as high on the ground;
// for an aspect of 1.5 its width becomes 0.006.
QRectF MainWindow::fitGeographicBoundsToAspect(const QRectF& box, double aspect) {
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(aspect > 0) || !(box.width() > 0) || !(box.height() > 0)) return box;
  const double phi = (box.y() + box.height() / 2) * M_PI / 180.0;
  // The cosine nears zero at the poles; the floor keeps the later division by m finite.
  const double m = std::max(std::abs(std::cos(phi) * kMetresPerDegree), 1e-9);
  const double groundW = box.width() * m;
  const double groundH = box.height() * kMetresPerDegree;
  if (!(groundH > 1e-9)) return box;
  const double r = groundW / groundH;
  QRectF out = box;
  if (r < aspect - 1e-9) {
    const double extent = groundH * aspect / m;
    const double centre = box.x() + box.width() / 2;
    const double west = centre - extent / 2;
    // setX keeps the right edge and so changes the width; the width must be set after it.
    out.setX(west);
    out.setWidth(centre + extent / 2 - west);
  } else if (r > aspect + 1e-9) {
    const double extent = groundW / aspect / kMetresPerDegree;
    const double centre = box.y() + box.height() / 2;
    const double south = centre - extent / 2;
    out.setY(south);
    out.setHeight(centre + extent / 2 - south);
  }
  return out;
}

QRectF MainWindow::computeVisibleGeographicBounds(const QSizeF& image, const QSizeF& viewport,
                                                  const QPointF& offset, double scale,
                                                  const QRectF& bounds) {
  if (!(image.width() > 0) || !(image.height() > 0) || !(scale > 0) || !(bounds.width() > 0) ||
      !(bounds.height() > 0))
    return QRectF(0, 0, 0, 0);
  // A screen place is offset + scale * pixel, inverted here and clamped to the image. With scale
  // 2, offset -300 and a viewport 800 wide, a 1000-pixel image shows columns 150 to 550. An image
  // wholly off screen gives a box without area.
  const double left = std::min(std::max(0.0, (0 - offset.x()) / scale), image.width());
  const double right =
      std::min(std::max(0.0, (viewport.width() - offset.x()) / scale), image.width());
  const double top = std::min(std::max(0.0, (0 - offset.y()) / scale), image.height());
  const double bottom =
      std::min(std::max(0.0, (viewport.height() - offset.y()) / scale), image.height());
  const double west = left / image.width() * bounds.width() + bounds.x();
  const double east = right / image.width() * bounds.width() + bounds.x();
  // Image rows run down while latitude runs up: row 0 is the north edge, and the returned box has
  // its south edge as y.
  const double north = bounds.y() + bounds.height() - top / image.height() * bounds.height();
  const double south = bounds.y() + bounds.height() - bottom / image.height() * bounds.height();
  return QRectF(west, south, east - west, north - south);
}

QRect MainWindow::computeCroquiCropPixelRect(const QSizeF& image, const QSizeF& viewport,
                                             const QPointF& offset, double scale, double fitScale) {
  // A null rectangle means "no crop": flattenedImage() then takes the whole base image. A view
  // within 1% of the fitted scale counts as not zoomed in.
  if (!(image.width() > 0) || !(image.height() > 0) || !(scale > 0) || !(fitScale > 0) ||
      !(scale > 1.01 * fitScale))
    return QRect();
  const QPointF topLeft = (QPointF(0, 0) - offset) / scale;
  const QPointF bottomRight = (QPointF(viewport.width(), viewport.height()) - offset) / scale;
  const QRectF visible =
      QRectF(topLeft, QSizeF(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()))
          .normalized()
          .intersected(QRectF(0, 0, image.width(), image.height()));
  if (visible.width() < 1 || visible.height() < 1) return QRect();
  const int iw = int(image.width()), ih = int(image.height());
  const int x = std::max(0, int(std::floor(visible.left())));
  const int y = std::max(0, int(std::floor(visible.top())));
  // The size is rounded up, then cut so that x + w and y + h stay inside the image.
  const int w = std::min(int(std::ceil(visible.width())), iw - x);
  const int h = std::min(int(std::ceil(visible.height())), ih - y);
  if (w <= 0 || h <= 0) return QRect();
  return QRect(x, y, w, h);
}
