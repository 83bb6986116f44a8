/*
 * Fits a sheet into the pixel limits by the tighter scale: A4 portrait gets 1900 / 842 ≈ 2.257, so
 * 1342 pixels wide.
 */
#include <algorithm>
#include <cmath>

#include "pdf/PrintDialog.h"
#include "pdf/SheetSize.h"

QSize PrintDialog::placementPreviewSize(const QSizeF& page) {
  const QSizeF s = SheetSize::sane(page);
  const double k = std::min(1900.0 / s.height(), 2600.0 / s.width());
  const auto side = [](double v, double most) { return int(std::clamp(std::floor(v), 4.0, most)); };
  return QSize(side(s.width() * k, 2600), side(s.height() * k, 1900));
}
