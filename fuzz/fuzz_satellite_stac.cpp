// A catalogue's answer, as any server may send it: the page must come back with scenes that
// each carry an image address and a coverage between 0 and 100, or with an error.
#include <cstddef>
#include <cstdint>

#include "imagery/Satellite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
  const QPolygonF area(
      {{-47.1, -23.6}, {-47.0, -23.6}, {-47.0, -23.5}, {-47.1, -23.5}, {-47.1, -23.6}});
  const Satellite::Page page = Satellite::parse(body, Satellite::Sentinel2, {area});
  for (const Satellite::Scene& s : page.scenes) {
    if (s.asset.isEmpty() || !(s.coverage >= 0 && s.coverage <= 100)) __builtin_trap();
    (void)Satellite::tileTemplate(s);
    (void)Satellite::title(s);
  }
  if (!page.error.isEmpty() && !page.scenes.isEmpty()) __builtin_trap();
  (void)Satellite::select(page.scenes, 20);
  return 0;
}
