/*
 * Turns a placed picture into its four ground corners and back, both directions sharing one corner
 * order and a rotation in degrees.
 */
#include "canvas/ImageCorners.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace ImageCorners {

namespace {
double heightOf(const DrawingRecords::ImageEntity& im) {
  if (im.heightMetres > 0) return im.heightMetres;
  // Without a stored height the pixel proportions decide: 4 m wide at 200 by 100 pixels gives 2 m.
  // The max keeps an empty pixmap from dividing by zero.
  return im.widthMetres * im.pixmap.height() / double(std::max(1, im.pixmap.width()));
}
}  // namespace

std::array<QPointF, 4> of(const DrawingRecords::ImageEntity& im) {
  const double a = im.rotation * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double w = im.widthMetres / 2, h = heightOf(im) / 2;
  auto at = [&](double x, double y) {
    return QPointF(im.centerX + x * c - y * s, im.centerY + x * s + y * c);
  };
  return {at(-w, -h), at(w, -h), at(w, h), at(-w, h)};
}

void placeOn(DrawingRecords::ImageEntity& im, const std::array<QPointF, 4>& k) {
  const QPointF centre = (k[0] + k[1] + k[2] + k[3]) / 4;
  const double width = (QLineF(k[0], k[1]).length() + QLineF(k[3], k[2]).length()) / 2;
  const double height = (QLineF(k[0], k[3]).length() + QLineF(k[1], k[2]).length()) / 2;
  // Bottom and top edges summed, so the turn is their mean direction, the longer edge weighing
  // more.
  const QPointF along = (k[1] - k[0]) + (k[2] - k[3]);
  // The negated tests also catch NaN, and they precede every write, so refused corners leave the
  // image as it was.
  if (!(width > 0) || !(height > 0)) return;
  im.centerX = centre.x();
  im.centerY = centre.y();
  im.widthMetres = width;
  if (im.heightMetres > 0) im.heightMetres = height;
  im.rotation = std::atan2(along.y(), along.x()) * 180.0 / M_PI;
  im.scaledCache = QPixmap();
}

}  // namespace ImageCorners
