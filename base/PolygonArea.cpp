/*
 * Sums cross products over a ring's edges; area drops the sign, so either vertex order gives the
 * same result.
 */
#include "base/PolygonArea.h"

#include <cmath>

namespace PolygonArea {

double twiceSigned(const QPointF* p, std::size_t n) {
  if (n < 3) return 0;
  const double ox = p[0].x(), oy = p[0].y();
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = p[i];
    const QPointF& b = p[i + 1 == n ? 0 : i + 1];
    // Edges touching p[0] add zero. Unit square (0,0), (1,0), (1,1), (0,1): 0 + 1 + 1 + 0 = 2,
    // twice its area.
    sum += (a.x() - ox) * (b.y() - oy) - (b.x() - ox) * (a.y() - oy);
  }
  return sum;
}

double twiceSigned(const std::vector<QPointF>& ring) {
  return twiceSigned(ring.data(), ring.size());
}

double area(const QPointF* points, std::size_t count) {
  return std::fabs(twiceSigned(points, count)) / 2;
}

double area(const std::vector<QPointF>& ring) {
  return area(ring.data(), ring.size());
}

}  // namespace PolygonArea
