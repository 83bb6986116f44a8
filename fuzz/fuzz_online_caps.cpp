// Capabilities documents from servers: reading must never crash or hang.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "raster/OnlineCaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray doc(reinterpret_cast<const char*>(data), qsizetype(size));
  const OnlineCaps::Capabilities c = OnlineCaps::parse(doc);
  for (int i = 0; i < c.layers.size() && i < 4; ++i)
    OnlineCaps::sourceFor(c, i, QStringLiteral("http://h/"), 31983, i % 2);
  return 0;
}
