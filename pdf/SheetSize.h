#pragma once
// Sheet sizes read from files, made safe to compute with: a size that is zero, negative or
// not a finite number stands for an A4 portrait sheet (595 × 842 points).
#include <QSize>
#include <QSizeF>
#include <algorithm>
#include <cmath>

namespace SheetSize {

inline bool usable(const QSizeF& s) {
  return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0 && s.height() > 0;
}
inline QSizeF sane(const QSizeF& s) {
  return usable(s) ? s : QSizeF(595, 842);
}

// The picture of a sheet that stamps are placed on: fitted into 2600 × 1900 pixels,
// proportions kept, each side at least 4 (a size that is not usable counts as A4 portrait).
inline QSize placementPicture(const QSizeF& page) {
  const QSizeF s = sane(page);
  const double k = std::min(1900.0 / s.height(), 2600.0 / s.width());
  const auto side = [](double v, double most) { return int(std::clamp(std::floor(v), 4.0, most)); };
  return QSize(side(s.width() * k, 2600), side(s.height() * k, 1900));
}

}  // namespace SheetSize
