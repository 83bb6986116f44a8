#pragma once
// The CAR properties (rural environmental register) of one state in a longitude/latitude box,
// from the register's GeoServer WFS: each property's registry code and outer ring.
#include <QByteArray>
#include <QJsonArray>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

class QNetworkAccessManager;

namespace CarBase {

struct Property {
  QString code;               // empty when the answer carries none
  std::vector<QPointF> ring;  // longitude, latitude, as answered
};

struct Result {
  bool ok = false;
  QString error;
  std::vector<Property> properties;
};

// The WFS endpoint: the base address of the shared setting "Bases/carWfs" (environment
// MARVENDO_CAR_WFS) followed by "/geoserver/sicar/wfs".
QString kWfsEndpoint();
QString buildRequestUrl(const QString& uf, double lonMin, double latMin, double lonMax,
                        double latMax);
// The callback is called exactly once, later, on the GUI thread.
void fetchProperties(QNetworkAccessManager* net, const QString& uf, double lonMin, double latMin,
                     double lonMax, double latMax, std::function<void(Result)> callback);
Result parseGeoJson(const QByteArray& bytes);
// One linear ring: positions with two numbers or more, in order.
std::vector<QPointF> readRing(const QJsonArray& positions);

}  // namespace CarBase
