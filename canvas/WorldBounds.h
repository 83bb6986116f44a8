#pragma once
// The bounding box of world points taken one at a time; empty until the first point.
#include <algorithm>

struct WorldBounds {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void take(double x, double y) {
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      any = true;
      return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
};
