// Pasting the clipboard's rasters: each source is opened again in this drawing, and a
// clip rectangle follows the raster into another UTM zone.
#include <QFileInfo>

#include "canvas/CadCanvas.h"
#include "canvas/RasterHistory.h"
#include "raster/Gdal.h"

// Returns how many rasters were added. One that fails does not stop the others; its name and
// reason go to failures if the caller passed a list.
int CadCanvas::pasteClipboardRasters(int targetEpsg, QList<QString>* failures) {
  const int targetZone = Gdal::utmZoneOfEpsg(targetEpsg);
  int count = 0;
  // Works on a copy, so the loop does not depend on the shared clipboard staying unchanged while
  // sources are opened.
  const std::vector<ClipboardRaster> list = clipboardRasters_;
  for (const ClipboardRaster& r : list) {
    const std::size_t before = rasters.size();
    QString err;
    bool ok;
    const bool online = Gdal::isDescriptor(r.path);
    if (online)
      ok = addOnlineRaster(r.path, targetEpsg,
                           r.title.isEmpty() ? QStringLiteral("Imagem") : r.title, r.opacity, &err,
                           QStringLiteral("Online - "));
    else
      ok = addRaster(r.path, targetEpsg, &err, nullptr);
    // Success also requires the list to have grown; otherwise idx would point at a raster that was
    // there before.
    if (ok && rasters.size() > before) {
      // Online rasters are expected at the front of the list, files at its end.
      const std::size_t idx = online ? 0 : rasters.size() - 1;
      RasterLayer& layer = rasters[idx];
      if (!r.title.isEmpty()) layer.title = r.title;
      layer.frente = r.frente;
      layer.opacity = r.opacity;
      const int sourceZone = Gdal::utmZoneOfEpsg(r.epsg);
      const bool clipped = r.recorte.width() > 0 && r.recorte.height() > 0;
      // With the same EPSG, or when either zone is unknown (0), shift and clip are copied as
      // numbers. Between two known zones the shift is not copied, and only a real clip, with
      // positive width and height, is converted.
      if (targetEpsg == r.epsg || sourceZone == 0 || targetZone == 0) {
        layer.shiftX = r.shiftX;
        layer.shiftY = r.shiftY;
        if (clipped) layer.recorte = r.recorte;
      } else if (clipped) {
        layer.recorte = carryClipAcrossZones(r.recorte, sourceZone, targetZone);
      }
      keepAddedRasterInHistory(*this, online, true);
      selectedRasters.insert(int(idx));
      ++count;
    } else if (failures) {
      const QString name = r.title.isEmpty() ? QFileInfo(r.path).fileName() : r.title;
      // Some failures leave no message, so a general one takes its place.
      failures->append(name + QStringLiteral(": ") +
                       (err.isEmpty() ? QStringLiteral("não abriu") : err));
    }
  }
  documentEdited();
  update();
  return count;
}
