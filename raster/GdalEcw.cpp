/*
 * Tells whether an ECW file lacks a reader; a GDAL that fails to load counts as lacking one.
 */
#include <QFileInfo>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"

namespace Gdal {
bool precisaLeitorEcw(const QString& path) {
  if (QFileInfo(path).suffix().compare(QLatin1String("ecw"), Qt::CaseInsensitive) != 0)
    return false;
  if (!loadApi(nullptr)) return true;
  return api().GDALGetDriverByName("ECW") == nullptr;
}
}  // namespace Gdal
