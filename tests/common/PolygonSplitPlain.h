#pragma once
// The polygon split as first written: each cut found by 60 half-plane clips of the whole
// ring, each part by two more clips. The reference the tests and the benchmark hold the
// fast search and the one-pass pieces against (same working frame, same clip).
#include <vector>

#include "perimeter/PolygonSplit.h"

namespace PolygonSplitPlain {

PolygonSplit::Result splitByDirection(const std::vector<QPointF>& points, double angleDegrees,
                                      const std::vector<double>& targets);
PolygonSplit::Result splitEqualParts(const std::vector<QPointF>& points, double angleDegrees,
                                     int count);

}  // namespace PolygonSplitPlain
