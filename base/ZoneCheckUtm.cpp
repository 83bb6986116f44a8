#include "base/ZoneCheckUtm.h"

#include <cmath>

#include "base/CoordConvert.h"

namespace ZoneCheck {

namespace {

// Longitude and latitude of UTM positions of `zone` (SIRGAS 2000); false when one lies too
// far from the zone's meridian or the equator to be a position of it.
bool lonLatOf(const QVector<QPointF>& eastNorth, int zone, QVector<QPointF>* lonLat,
              Place* outside) {
  lonLat->reserve(eastNorth.size());
  for (const QPointF& p : eastNorth) {
    if (!(std::abs(p.x() - 500000.0) <= kFarEasting) || !(std::abs(p.y()) <= 2e7)) {
      if (outside) *outside = Place();
      return false;
    }
    const CoordConvert::Geo g =
        CoordConvert::utmToGeo({p.x(), p.y(), zone}, CoordConvert::Sirgas2000);
    lonLat->push_back(QPointF(g.longitude, g.latitude));
  }
  return true;
}

}  // namespace

bool fitsZoneUtm(const QVector<QPointF>& eastNorth, int zone, Place* outside) {
  QVector<QPointF> lonLat;
  return lonLatOf(eastNorth, zone, &lonLat, outside) && fitsZone(lonLat, zone, outside);
}

bool withinStripUtm(const QPointF& eastNorth) {
  return fitsZoneUtm({eastNorth}, kFirstZone);
}

bool carryToZone(QVector<QPointF>& eastNorth, int from, int to, Place* outside) {
  if (from == to) return true;
  QVector<QPointF> lonLat;
  if (!lonLatOf(eastNorth, from, &lonLat, outside) || !fitsZone(lonLat, to, outside)) return false;
  for (qsizetype i = 0; i < lonLat.size(); ++i) {
    const CoordConvert::Utm u =
        CoordConvert::geoToUtm({lonLat[i].y(), lonLat[i].x()}, CoordConvert::Sirgas2000, to);
    eastNorth[i] = QPointF(u.easting, u.northing);
  }
  return true;
}

QString outsideZoneUtmText(const Place& place, int zone) {
  if (place.zone > 0) return outsideZoneText(place, zone);
  return QStringLiteral(
             "Os dados estão fora do fuso %1S do desenho (coordenadas longe demais do meridiano "
             "central): nada foi importado.")
      .arg(zone);
}

}  // namespace ZoneCheck
