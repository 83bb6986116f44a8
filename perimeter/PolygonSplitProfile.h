#pragma once
// The area of a ring below a line n·p = c, as a function of the offset c: a piecewise
// quadratic built in one sweep over the sorted vertex projections, then read in O(log n) per
// offset. It equals the shoelace area of the ring clipped to that half-plane (also for
// rings that are not simple: both integrate the winding number below the line).
#include <QPointF>

#include <vector>

class PolygonSplitProfile {
 public:
  // `points`: an open ring; `normal`: a unit vector.
  PolygonSplitProfile(const std::vector<QPointF>& points, const QPointF& normal);

  // The absolute area of the ring's part with normal·p <= offset.
  double areaBelow(double offset) const;

 private:
  // Per distinct projection u[k]: the signed area below it, and the signed width of the
  // cross-section just after it and just before the next one (linear in between).
  std::vector<double> u_, area_, widthAfter_, widthBefore_;
};
