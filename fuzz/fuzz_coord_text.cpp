// Typed and pasted coordinate texts: the angle and pair readers must never crash or hang, and
// what they accept must be finite.
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/CoordConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  double v = 0;
  if (CoordConvert::parseAngle(text, &v) && !std::isfinite(v)) std::abort();
  double a = 0, b = 0;
  if (CoordConvert::parseCoordinatePair(text, &a, &b) && !(std::isfinite(a) && std::isfinite(b)))
    std::abort();
  if (std::isfinite(v)) (void)CoordConvert::formatDms(v, size % 2 == 0, int(size % 6));
  return 0;
}
