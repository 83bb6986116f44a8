#pragma once
// The size of new survey points from the extent of the points being created.
#include <QPair>
#include <cmath>

// (marker size, text height) in metres for points whose bounding box has this diagonal:
// 0.0015 x diagonal within 0.3-5 m, and 0.002 x diagonal within 0.4-6 m.
inline QPair<double, double> autoPointSize(double diagonal) {
  if (!std::isfinite(diagonal)) diagonal = 0;
  const auto within = [](double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; };
  return {within(0.0015 * diagonal, 0.3, 5.0), within(0.002 * diagonal, 0.4, 6.0)};
}
