// Georeferenced rasters and online layers enter a drawing here; the pooled reader
// opens and reprojects them, the render cache paints them later.
#include <QFileInfo>

#include "canvas/CadCanvas.h"
#include "canvas/RasterHistory.h"
#include "raster/RasterReader.h"

// Adds a raster file as the last entry of the list, so indexes already held in the selection stay
// valid. The layer is built only after the reader reports ok; on failure the drawing is untouched
// and error receives the reader's text, or an empty string when there is no reader.
bool CadCanvas::addRaster(const QString& path, int epsg, QString* error, QString* info) {
  // The absolute path is both the reader's key and the path stored in the layer, so a later change
  // of working directory does not matter.
  const QString abs = QFileInfo(path).absoluteFilePath();
  const std::shared_ptr<RasterReader> r = RasterReader::shared(abs, epsg);
  if (!r || !r->ok) {
    if (error) *error = r ? r->error : QString();
    return false;
  }
  RasterLayer l;
  l.path = abs;
  l.bounds = r->bounds;
  l.epsg = epsg;
  l.opacity = 1.0;
  l.view = std::make_shared<RasterView>();
  const QString prefix = r->elevation ? QStringLiteral("DEM_") : QStringLiteral("GEOTIFF_");
  QString name;
  // Takes the lowest free number for the prefix: with DEM_1 and DEM_3 taken, the result is DEM_2.
  for (qint64 n = 1;; ++n) {
    name = prefix + QString::number(n);
    if (!rasterNameTaken(*this, name)) break;
  }
  layerVisible.insert(name, true);
  l.layer = name;
  rasters.append(l);
  keepAddedRasterInHistory(*this, false);

  if (info) {
    // Element 1 of a GDAL geotransform is the pixel width. Below 1 it gets three decimals, so 0.25
    // reads 0,250 and 10 reads 10,00.
    const double px = r->geoTransform[1];
    QString pixel = QString::number(px, 'f', px < 1.0 ? 3 : 2);
    pixel.replace(QLatin1Char('.'), QLatin1Char(','));
    const QString crs = r->crsName.isEmpty() ? QStringLiteral("sistema desconhecido") : r->crsName;
    *info = QStringLiteral("%1 × %2 px, %3 banda(s), pixel %4 m — %5%6")
                .arg(r->width)
                .arg(r->height)
                .arg(r->bandCount)
                .arg(pixel, crs,
                     r->warped ? QStringLiteral(" (convertida pro fuso do desenho)") : QString());
  }
  documentEdited();
  update();
  return true;
}

bool CadCanvas::addOnlineRaster(const QString& descriptor, int epsg, const QString& title,
                                double opacity, QString* error, const QString& layerPrefix) {
  const std::shared_ptr<RasterReader> r = RasterReader::shared(descriptor, epsg);
  if (!r || !r->ok) {
    if (error) *error = r ? r->error : QString();
    return false;
  }
  RasterLayer l;
  l.path = descriptor;
  l.bounds = r->bounds;
  l.epsg = epsg;
  l.title = title;
  l.opacity = opacity >= 0.05 ? std::min(opacity, 1.0) : 0.05;  // NaN becomes 0.05
  l.view = std::make_shared<RasterView>();
  QString name = layerPrefix + title;
  // The first holder keeps the bare name; the next ones get (2), (3) and so on.
  for (qint64 n = 2; rasterNameTaken(*this, name); ++n)
    name = QStringLiteral("%1%2 (%3)").arg(layerPrefix, title).arg(n);
  layerVisible.insert(name, true);
  l.layer = name;
  // Goes in at the front, which moves each existing raster up by one index.
  rasters.insert(rasters.cbegin(), l);
  keepAddedRasterInHistory(*this, true);
  // Selected indexes follow their rasters: {0, 2} becomes {1, 3}. A second set is filled because
  // the elements of a std::set cannot be changed in place.
  std::set<int> moved;
  for (int i : selectedRasters) moved.insert(i + 1);
  selectedRasters.swap(moved);
  documentEdited();
  update();
  return true;
}

QString CadCanvas::rasterPath(int index) const {
  if (index < 0 || index >= int(rasters.size())) return {};
  return rasters.at(index).path;
}

QString CadCanvas::rasterLayer(int index) const {
  if (index < 0 || index >= int(rasters.size())) return {};
  return rasters.at(index).layer;
}
