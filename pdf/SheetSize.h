#pragma once
// Sheet sizes read from files, made safe to compute with: a size that is zero, negative or
// not a finite number stands for an A4 portrait sheet (595 × 842 points).
#include <QSizeF>
#include <cmath>

namespace SheetSize {

inline bool usable(const QSizeF& s) {
  return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0 && s.height() > 0;
}
inline QSizeF sane(const QSizeF& s) {
  return usable(s) ? s : QSizeF(595, 842);
}

}  // namespace SheetSize
