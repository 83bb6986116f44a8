// A named image link of the user (a WMS link or a tile template) connected as an online layer.
#include <QApplication>

#include "base/CoordConvert.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/MainWindow.h"
#include "raster/Gdal.h"
#include "raster/OnlineSource.h"

// Tries the link as a WMS source first; one that fonteWmsDoLink turns down becomes a tile
// template, whose zoom is probed at the centre of the area before the layer is added. Both routes
// end in addOnlineLayerSource, which gives the result and receives the error pointer, null or not.
bool MainWindow::ligarMeuLink(const QString& name, const QString& link, int maxZoom,
                              QString* error) {
  // The layer is warped into the drawing's zone, and the zoom probed at its centre.
  const int zone = requiredUtmZone(QStringLiteral("Meu link de imagem"));
  if (zone == 0) {
    if (error) *error = QStringLiteral("cancelado (fuso não escolhido).");
    return false;
  }
  OnlineSource source;
  if (fonteWmsDoLink(link, &source)) {
    source.title = name;
    return addOnlineLayerSource(source, 1.0, error, QStringLiteral("Online - "));
  }
  // Starts afresh, so nothing the WMS attempt may have filled in reaches the tile source.
  source = OnlineSource{};
  source.kind = 2;
  source.url = link;
  source.title = name;
  source.maxZoom = maxZoom;
  source.transparent = true;
  const QRectF area = onlineLayerArea();
  // An empty area has no centre to probe: maxZoom then stands untested.
  if (area.width() > 0 && area.height() > 0) {
    const CoordConvert::Geo geo = CoordConvert::utmToGeo(
        {area.center().x(), area.center().y(), zone}, CoordConvert::Sirgas2000);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString probeError;
    int zoom = maxZoom;
    const bool usable = !Gdal::normalizeXyzUrl(link).url.isEmpty();
    // The probe's lower limit is four levels under maxZoom but at least 1: 19 gives 15, 3 gives 1.
    // Without a usable template or a network manager, zoom stays at maxZoom.
    if (usable && networkManager)
      zoom = xyzAvailableZoom(networkManager, link, geo.latitude, geo.longitude, maxZoom,
                              std::max(1, maxZoom - 4), &probeError);
    QApplication::restoreOverrideCursor();
    if (!probeError.isEmpty()) {
      if (error) *error = QStringLiteral("%1: %2.").arg(name, probeError);
      return false;
    }
    if (zoom < maxZoom) {
      source.maxZoom = zoom;
      appendCommand(
          QStringLiteral(
              "Meu link de imagem — %1: sem imagem no zoom %2 nesta área; usando o zoom %3 (o "
              "mais detalhado com imagem).")
              .arg(name)
              .arg(maxZoom)
              .arg(zoom));
    }
  }
  return addOnlineLayerSource(source, 1.0, error, QStringLiteral("Online - "));
}
