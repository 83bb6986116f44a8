/*
 * Tests a ring for self-crossing by dropping each edge into the grid cells its bounding box
 * covers, then comparing only edges that meet in a cell. A crossing point lies in both edges'
 * boxes, so a crossing pair shares at least one cell. Both passes must use the same cell
 * functions, or pairs would be missed.
 */
#include "mainwindow/perimeter/PolygonSelfIntersection.h"

#include "mainwindow/MainWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, zero when the three are collinear.
double cross(const QPointF& o, const QPointF& a, const QPointF& b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

int sign(double v) {
  return (v > 0) - (v < 0);
}

bool segmentsCross(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d) {
  return sign(cross(c, d, a)) * sign(cross(c, d, b)) < 0 &&
         sign(cross(a, b, c)) * sign(cross(a, b, d)) < 0;
}

}  // namespace

bool polygonHasSelfIntersection(const std::vector<QPointF>& ring) {
  const int n = int(ring.size());
  // In a triangle every two edges share a vertex, so nothing can cross.
  if (n < 4) return false;
  double minX = ring[0].x(), maxX = minX, minY = ring[0].y(), maxY = minY;
  for (const QPointF& p : ring) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  const int side = std::max(1, int(std::sqrt(double(n))));
  // The floor avoids dividing by zero when all points share an x or a y.
  const double w = std::max(maxX - minX, 1e-12), h = std::max(maxY - minY, 1e-12);
  // The far bound would fall one past the grid: with side 10, maxX gives 10 and is clamped to 9.
  const auto cellX = [&](double x) { return std::clamp(int((x - minX) / w * side), 0, side - 1); };
  const auto cellY = [&](double y) { return std::clamp(int((y - minY) / h * side), 0, side - 1); };
  std::vector<std::vector<int>> cells(std::size_t(side) * std::size_t(side));
  for (int i = 0; i < n; ++i) {
    const QPointF& a = ring[std::size_t(i)];
    const QPointF& b = ring[std::size_t((i + 1) % n)];
    for (int cx = cellX(std::min(a.x(), b.x())); cx <= cellX(std::max(a.x(), b.x())); ++cx)
      for (int cy = cellY(std::min(a.y(), b.y())); cy <= cellY(std::max(a.y(), b.y())); ++cy)
        cells[std::size_t(cy) * std::size_t(side) + std::size_t(cx)].push_back(i);
  }
  // Each pair is tested once: `seen[j] == i` marks j as already compared with i.
  std::vector<int> seen(std::size_t(n), -1);
  for (int i = 0; i < n; ++i) {
    const QPointF& a = ring[std::size_t(i)];
    const QPointF& b = ring[std::size_t((i + 1) % n)];
    for (int cx = cellX(std::min(a.x(), b.x())); cx <= cellX(std::max(a.x(), b.x())); ++cx)
      for (int cy = cellY(std::min(a.y(), b.y())); cy <= cellY(std::max(a.y(), b.y())); ++cy)
        for (int j : cells[std::size_t(cy) * std::size_t(side) + std::size_t(cx)]) {
          // Skips pairs already met from the lower index and neighbours, including the first and
          // last edges, which share ring[0].
          if (j <= i + 1 || (i == 0 && j == n - 1) || seen[std::size_t(j)] == i) continue;
          seen[std::size_t(j)] = i;
          if (segmentsCross(a, b, ring[std::size_t(j)], ring[std::size_t((j + 1) % n)]))
            return true;
        }
  }
  return false;
}

bool MainWindow::polygonHasSelfIntersectionForTesting(const std::vector<QPointF>& points) {
  return polygonHasSelfIntersection(points);
}
