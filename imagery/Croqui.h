#pragma once
// One picture of a longitude/latitude box for the property's location sketch: a satellite
// image or street map from the ArcGIS Online map export, or São Paulo state's 2010
// orthophoto; sized from the ground extent, cached on disk (ArcGIS only, 90 days, trimmed
// past 500 MiB), retried at smaller sizes, fitted to the box and with the perimeter drawn.
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QNetworkAccessManager;

namespace Croqui {

enum MapType : int { EsriImagery = 0, EsriStreets = 1, SPOrtofoto = 2 };

struct Result {
  QPixmap image;  // null on failure
  double metersPerPixel = 0;
  QString provider = QStringLiteral("Esri World Imagery");
  bool ok = false;
  QString error;
  bool fromCache = false;
};

struct RequestSize {
  int width = 0;
  int height = 0;
  double groundWidthM = 0;
};

// `box` in degrees (x longitude, y latitude); `perimeter` as (longitude, latitude). The
// callback runs exactly once: at once for a refused box or manager, else from the event
// loop. The ArcGIS host is the setting Imagens/arcgisBase; the orthophoto's portal
// Imagens/datageoBase.
void fetchSatelliteImage(QNetworkAccessManager* net, const QRectF& box,
                         const QList<QPointF>& perimeter, MapType type,
                         std::function<void(Result)> callback);

RequestSize computeRequestSizePx(const QRectF& box);

// The picture with exactly the box stretched over it (ArcGIS widens the box it draws to
// the picture's aspect).
QPixmap ajustarAoBboxEsri(const QPixmap& image, double minLon, double minLat, double maxLon,
                          double maxLat);

// The cache folder (per-user cache location + "/croqui"); empty when the platform gives no
// per-user location, and then nothing is cached.
QString cacheDir();

}  // namespace Croqui
