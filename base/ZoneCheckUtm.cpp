/*
 * Judges UTM metres by turning them into longitude and latitude and applying the geographic zone
 * check to the result. Each entry point first runs the same guarded conversion, which refuses
 * figures too far out for the projection, and only then tests strip and country. The two refusals
 * differ in what they report: the first leaves a place with zone 0, the second the place where the
 * position really falls, and the texts are chosen by that.
 */
#include "base/ZoneCheckUtm.h"

#include <cmath>

#include "base/CoordConvert.h"
#include "base/NumeroBr.h"

namespace ZoneCheck {

namespace {

// Longitude and latitude of UTM positions of `zone` (SIRGAS 2000); false when one lies too
// far from the zone's meridian or the equator to be a position of it.
bool lonLatOf(const QVector<QPointF>& eastNorth, int zone, QVector<QPointF>* lonLat,
              Place* outside) {
  lonLat->reserve(eastNorth.size());
  for (const QPointF& p : eastNorth) {
    // Accepts eastings from -500,000 to 1,500,000 m and northings up to 20,000,000 m either way;
    // the negated form also refuses NaN.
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
  // The conversion must succeed first: on failure `lonLat` holds only the positions before the bad
  // one. Whichever step fails fills `outside`.
  return lonLatOf(eastNorth, zone, &lonLat, outside) && fitsZone(lonLat, zone, outside);
}

bool withinStripUtm(const QPointF& eastNorth) {
  // Measured in one zone, the strip and the latitudes are those of any (the country's
  // longitudes differ from zone to zone and are judged by geographicOf).
  QVector<QPointF> geo;
  // Zone 18 merely serves as a yardstick, and its own meridian is used in the test below. On false
  // `geo` is empty, so geo[0] may be read only after this.
  if (!lonLatOf({eastNorth}, kFirstZone, &geo, nullptr)) return false;
  const QPointF g = geo[0];
  return std::abs(g.x() - centralMeridian(kFirstZone)) <= 3.0 + kMargin && g.y() >= kSouthLimit &&
         g.y() <= kNorthLimit;
}

bool geographicOf(const QPointF& eastNorth, int zone, QPointF* lonLat, QString* why) {
  const QString position =
      QStringLiteral("E %1 / N %2")
          .arg(NumeroBr::texto(eastNorth.x(), 3), NumeroBr::texto(eastNorth.y(), 3));
  // Comes before the conversion, which needs a real zone; a drawing without one gets its own
  // explanation.
  if (zone < kFirstZone || zone > kLastZone) {
    if (why)
      *why = QStringLiteral("%1 não tem longitude e latitude: o desenho não tem fuso UTM.")
                 .arg(position);
    return false;
  }
  QVector<QPointF> geo;
  Place outside;
  if (!lonLatOf({eastNorth}, zone, &geo, &outside)) {
    if (why)
      *why = QStringLiteral(
                 "%1 não é uma coordenada do fuso %2S (longe demais do meridiano central): "
                 "parece coordenada local.")
                 .arg(position)
                 .arg(zone);
    return false;
  }
  // Here `geo` is filled, so the refusal can say where the position falls; the one above could
  // not.
  if (!fitsZone(geo, zone, &outside)) {
    if (why) {
      const auto degrees = [](double v, QChar positive, QChar negative) {
        return NumeroBr::texto(std::abs(v), 3) + QStringLiteral("° ") +
               (v < 0 ? negative : positive);
      };
      *why = QStringLiteral(
                 "%1 do fuso %2S cai a %3 e %4, fora da faixa do fuso no Brasil: parece "
                 "coordenada local ou de outro fuso.")
                 .arg(position)
                 .arg(zone)
                 .arg(degrees(geo[0].y(), QLatin1Char('N'), QLatin1Char('S')),
                      degrees(geo[0].x(), QLatin1Char('E'), QLatin1Char('W')));
    }
    return false;
  }
  // The only write to `lonLat`, so every refusal leaves the caller's value as it was.
  if (lonLat) *lonLat = geo[0];
  return true;
}

bool carryToZone(QVector<QPointF>& eastNorth, int from, int to, Place* outside) {
  // Equal zones return at once, with no conversion and no strip check.
  if (from == to) return true;
  QVector<QPointF> lonLat;
  // All positions are converted and checked before the first is overwritten, which keeps the list
  // whole on refusal.
  if (!lonLatOf(eastNorth, from, &lonLat, outside) || !fitsZone(lonLat, to, outside)) return false;
  for (qsizetype i = 0; i < lonLat.size(); ++i) {
    // Geo takes latitude first, while the points hold longitude in x, hence y before x.
    const CoordConvert::Utm u =
        CoordConvert::geoToUtm({lonLat[i].y(), lonLat[i].x()}, CoordConvert::Sirgas2000, to);
    eastNorth[i] = QPointF(u.easting, u.northing);
  }
  return true;
}

QString outsideZoneUtmText(const Place& place, int zone) {
  // Zone 0 means no longitude could be told, so the general text would have only "?" to name.
  if (place.zone > 0) return outsideZoneText(place, zone);
  return QStringLiteral(
             "Os dados estão fora do fuso %1S do desenho (coordenadas longe demais do meridiano "
             "central): nada foi importado.")
      .arg(zone);
}

}  // namespace ZoneCheck
