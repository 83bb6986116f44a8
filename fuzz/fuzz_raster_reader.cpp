// GeoTIFF bytes from anywhere through the raster reader: opening, the picture of its whole
// extent (in its own grid and warped into a neighbouring zone) and the values of its first
// band; never a crash or a hang, and every answer of the size asked. Seeds: small GeoTIFFs
// of every data type, masks, palettes, tiled and stripped, and cut ones, made by GDAL's own
// tools (fuzz/seeds/fuzz_raster_reader.sh).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "raster/Gdal.h"
#include "raster/RasterReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No sidecar files: what one input left (statistics, a mask) must not reach the next.
  static const bool quiet = [] {
    qputenv("GDAL_PAM_ENABLED", "NO");
    qputenv("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
    return Gdal::available();
  }();
  if (!quiet) return 0;
  static QTemporaryDir dir;
  static const QString path = dir.filePath(QStringLiteral("entrada.tif"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  for (int epsg : {31982, 31983}) {
    RasterReader r(path, epsg);
    if (!r.ok) continue;
    if (r.bandCount < 1 || r.width < 1 || r.height < 1) abort();
    const QImage img = r.read(r.bounds, QSize(24, 16), 2000);
    if (!img.isNull() && img.size() != QSize(24, 16)) abort();
    QVector<QVector<float>> values;
    QString error;
    if (r.readBands(r.bounds, QSize(8, 6), {1}, &values, &error))
      if (values.size() != 1 || values.first().size() != 8 * 6) abort();
  }
  return 0;
}
