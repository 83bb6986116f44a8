#pragma once
// A font some points larger or smaller than another, whether that one was given in points or,
// as the program's style sheet gives it, in pixels (its point size then reads -1).
#include <QFont>
#include <algorithm>
#include <cmath>

namespace Lumbrasi {

inline QFont fonteRelativa(QFont f, double pontos) {
  if (f.pointSizeF() > 0) {
    f.setPointSizeF(std::max(1.0, f.pointSizeF() + pontos));
  } else if (f.pixelSize() > 0) {
    // A point is 4/3 of a logical pixel (96 per inch).
    f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() + pontos * 4 / 3))));
  }
  return f;
}

}  // namespace Lumbrasi
