// The deed traverse typing-file reader over any bytes: it must return; an accepted file
// has legs with azimuths in range and a first vertex only within the coordinate limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mainwindow/stamps/TraverseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TraverseFile::Content c;
  QString error;
  if (!TraverseFile::parse(bytes, &c, &error)) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  if (c.legs.isEmpty()) std::abort();
  for (const TraverseFile::ReadLeg& l : c.legs)
    if (!std::isfinite(l.azimuth) || l.azimuth < 0 || l.azimuth > 360) std::abort();
  if (c.start && (std::abs(c.start->x()) > TraverseFile::kMaxCoordinate ||
                  std::abs(c.start->y()) > TraverseFile::kMaxCoordinate))
    std::abort();
  return 0;
}
