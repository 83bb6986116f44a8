#pragma once
// Where geographic data lies against the UTM zones both programs work in (Brazil's, 18 to 26,
// on the south convention, also over the strip north of the equator that Brazil reaches): the
// one check every import of outside positions makes before converting them, so data of
// another zone is refused with that zone named instead of being clamped into ours.
//
//   const ZoneCheck::Place here = ZoneCheck::placeOf(lonLat);
//   if (!ZoneCheck::isProgramZone(here)) refuse(ZoneCheck::name(here));   // e.g. "33N"
//   ZoneCheck::Place off;
//   if (!ZoneCheck::fitsZone(lonLat, drawingZone, &off)) refuse(ZoneCheck::outsideZoneText(off,
//   drawingZone));
#include <QPointF>
#include <QString>
#include <QVector>

namespace ZoneCheck {

constexpr int kFirstZone = 18;
constexpr int kLastZone = 26;
// Latitude (degrees north) up to which the zones are used: Brazil reaches 5.3° N.
constexpr double kNorthLimit = 6.0;
// How far beyond a zone's half strip of 3° positions may lie and still be converted into it.
constexpr double kMargin = 1.0;
// The country's extent (Chuí 33.75° S, Serra do Divisor 73.99° W, Martim Vaz 28.85° W) with
// a margin of 2° (zone 26's meridian, where its surveys are computed, stays inside), and
// kNorthLimit in the north (Monte Caburaí 5.27° N): a position beyond lies in no survey of ours,
// whatever zone its file claims (a northern file read as southern lands near the South Pole).
constexpr double kSouthLimit = -35.75;
constexpr double kWestLimit = -76.0;
constexpr double kEastLimit = -26.8;

// Where positions lie: the UTM zone of their mean longitude, 1..60, never clamped, and the
// hemisphere and value of their mean latitude. Zone 0: no position on the globe was given.
struct Place {
  int zone = 0;
  bool south = true;
  double longitude = 0;  // mean, degrees
  double latitude = 0;   // mean, degrees
};

// The UTM zone of a longitude, 1..60 (180° east belongs to zone 60); 0 for a value that is no
// longitude (NaN, beyond ±180°).
int zoneOf(double longitude);
// The central meridian of a zone, degrees.
double centralMeridian(int zone);
// Positions as x = longitude, y = latitude in degrees; those off the globe are left out.
Place placeOf(const QVector<QPointF>& lonLat);
Place placeOf(double longitude, double latitude);
// "33N", "23S"; "?" for zone 0.
QString name(const Place& place);
// Zones 18 to 26, south of the equator down to kSouthLimit or north of it up to kNorthLimit.
bool isProgramZone(const Place& place);
// Whether a position lies within the country's extent above (false for NaN).
bool inCountry(double longitude, double latitude);
// Whether every position lies within `zone`'s strip (central meridian ± 3°) widened by kMargin
// and within the country's extent. When one does not and `outside` is given, it gets that
// position's own place (its zone and hemisphere). An empty list fits.
bool fitsZone(const QVector<QPointF>& lonLat, int zone, Place* outside = nullptr);
// The refusal for data outside the program's zones: "Os dados estão no fuso UTM %1, fora dos
// fusos do Brasil (18 a 26): nada foi importado." with the place's name.
QString outsideBrazilText(const Place& place);
// The refusal for data outside a drawing's zone: "Os dados estão no fuso UTM %1, fora do fuso
// %2S do desenho: nada foi importado."; for a place of the drawing's own zone beyond the
// country, outsideCountryText.
QString outsideZoneText(const Place& place, int zone);
// "Os dados estão a 89,027° S e 51,000° W, fora do Brasil (de 5,3° N a 33,8° S e de 28,8° W a
// 74° W): nada foi importado."
QString outsideCountryText(const Place& place);

}  // namespace ZoneCheck
