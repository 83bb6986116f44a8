// Boundary tracing over whatever lines a drawing file may hold: bytes become segment
// end points (small integers on a 1 cm lattice, so ends meet, cross and stand off as
// drawn lines do), a click, a tolerance and the force flag. The trace must return,
// with a ring that is closed around nothing absurd, whatever the lines.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "canvas/BoundaryTrace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  auto coord = [&](std::size_t i) {
    return double(std::int8_t(data[i])) * 0.25 + double(data[i] & 3) * 0.01;
  };
  const QPointF click(coord(0), coord(1));
  const double tolerance = double(data[2] % 64) * 0.01;
  const bool force = data[3] & 1;
  std::vector<QLineF> segs;
  for (std::size_t i = 4; i + 4 <= size && segs.size() < 400; i += 4)
    segs.emplace_back(QPointF(coord(i), coord(i + 1)), QPointF(coord(i + 2), coord(i + 3)));
  std::vector<QPointF> ring, openings;
  QString error;
  const bool ok = BoundaryTrace::trace(segs, click, tolerance, force, ring, &error, &openings);
  if (ok && ring.size() < 3) __builtin_trap();
  if (!ok && (!ring.empty() || error.isEmpty())) __builtin_trap();
  return 0;
}
