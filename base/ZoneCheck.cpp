// Zones of positions, and whether they are ours or a given zone's.
#include "base/ZoneCheck.h"

#include <cmath>

#include "base/NumeroBr.h"

namespace ZoneCheck {

namespace {

bool onGlobe(double longitude, double latitude) {
  return std::abs(longitude) <= 180 && std::abs(latitude) <= 90;  // false for NaN too
}

}  // namespace

int zoneOf(double longitude) {
  // Written as a negated test so that NaN also returns 0 before the conversion to int.
  if (!(std::abs(longitude) <= 180)) return 0;
  // For 51° W: (-51 + 180) / 6 = 21.5, floor 21, plus 1 gives zone 22. Exactly 180° gives 61,
  // which the next line brings back to 60.
  const int z = int(std::floor((longitude + 180.0) / 6.0)) + 1;
  return z > 60 ? 60 : z;
}

double centralMeridian(int zone) {
  return 6.0 * zone - 183.0;
}

Place placeOf(double longitude, double latitude) {
  Place p;
  // The untouched Place has zone 0, which name() shows as "?" and isProgramZone refuses.
  if (!onGlobe(longitude, latitude)) return p;
  p.zone = zoneOf(longitude);
  p.south = latitude < 0;
  p.longitude = longitude;
  p.latitude = latitude;
  return p;
}

Place placeOf(const QVector<QPointF>& lonLat) {
  double sx = 0, sy = 0;
  qsizetype n = 0;
  for (const QPointF& q : lonLat) {
    // One NaN in the sums would spoil the mean of all the others.
    if (!onGlobe(q.x(), q.y())) continue;
    sx += q.x();
    sy += q.y();
    ++n;
  }
  return n > 0 ? placeOf(sx / double(n), sy / double(n)) : Place();
}

QString name(const Place& place) {
  if (place.zone <= 0) return QStringLiteral("?");
  return QString::number(place.zone) + QLatin1Char(place.south ? 'S' : 'N');
}

bool isProgramZone(const Place& place) {
  // Longitude counts only through the zone: 77° W is in zone 18 and passes here, while inCountry
  // stops at 76° W.
  return place.zone >= kFirstZone && place.zone <= kLastZone && place.latitude <= kNorthLimit &&
         place.latitude >= kSouthLimit;
}

bool inCountry(double longitude, double latitude) {
  return latitude >= kSouthLimit && latitude <= kNorthLimit && longitude >= kWestLimit &&
         longitude <= kEastLimit;  // false for NaN too
}

// Zone 22 has its meridian at 51° W, so it takes longitudes from 55° W to 47° W. A point at 54.5°
// W therefore fits although zoneOf puts it in zone 21. The search stops at the first position that
// fails, and a failing one off the globe leaves `outside` with zone 0.
bool fitsZone(const QVector<QPointF>& lonLat, int zone, Place* outside) {
  const double cm = centralMeridian(zone);
  for (const QPointF& q : lonLat) {
    const bool fits =
        onGlobe(q.x(), q.y()) && std::abs(q.x() - cm) <= 3.0 + kMargin && inCountry(q.x(), q.y());
    if (fits) continue;
    if (outside) *outside = placeOf(q.x(), q.y());
    return false;
  }
  return true;
}

QString outsideBrazilText(const Place& place) {
  return QStringLiteral(
             "Os dados estão no fuso UTM %1, fora dos fusos do Brasil (18 a 26): nada foi "
             "importado.")
      .arg(name(place));
}

// Without the first branch, a place at 51° W and 89° S checked against zone 22 would be reported
// as lying in 22S and outside 22S at once.
QString outsideZoneText(const Place& place, int zone) {
  // Beyond the country in the drawing's own zone (or one beside it the strip reaches): the
  // zones agree, the place does not.
  if (place.zone > 0 && !inCountry(place.longitude, place.latitude) &&
      std::abs(place.longitude - centralMeridian(zone)) <= 3.0 + kMargin)
    return outsideCountryText(place);
  return QStringLiteral(
             "Os dados estão no fuso UTM %1, fora do fuso %2S do desenho: nada foi "
             "importado.")
      .arg(name(place))
      .arg(zone);
}

QString outsideCountryText(const Place& place) {
  const auto degrees = [](double v, QChar positive, QChar negative) {
    // The sign is carried by the letter alone; zero counts as N or E.
    return NumeroBr::texto(std::abs(v), 3) + QStringLiteral("° ") + (v < 0 ? negative : positive);
  };
  return QStringLiteral(
             "Os dados estão a %1 e %2, fora do Brasil (de 5,3° N a 33,8° S e de 28,8° W a "
             "74° W): nada foi importado.")
      .arg(degrees(place.latitude, QLatin1Char('N'), QLatin1Char('S')),
           degrees(place.longitude, QLatin1Char('E'), QLatin1Char('W')));
}

}  // namespace ZoneCheck
