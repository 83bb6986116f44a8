// Descriptor text from drawing files and pasted tile templates: the check must never crash or hang.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "raster/Gdal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  Gdal::safeDescriptor(text, &error);
  Gdal::normalizeXyzUrl(text, &error);
  Gdal::isDescriptor(text);
  Gdal::epsgFromText(text);
  return 0;
}
