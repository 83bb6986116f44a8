#pragma once
// Geographic <-> UTM (south convention: false northing 10,000,000 m everywhere) on SIRGAS 2000
// and SAD69, the datum change between them, and reading and writing of angles and coordinates.
#include <QString>

namespace CoordConvert {
struct Geo {
  double latitude = 0;   // decimal degrees, south negative
  double longitude = 0;  // decimal degrees, west negative
};

struct Utm {
  double easting = 0;
  double northing = 0;
  int zone = 0;
};

// Any value other than Sad69 is treated as SIRGAS 2000.
enum Datum : int { Sirgas2000 = 0, Sad69 = 1 };

// "SAD69" or "SIRGAS 2000".
QString datumName(Datum datum);
// UTM zone of a longitude, clamped to the zones of Brazil, 18..26.
int zoneForLongitude(double longitude);
// A zone below 1 is taken from the longitude; any other zone is used as given.
Utm geoToUtm(const Geo& geo, Datum datum = Sirgas2000, int zone = 0);
Geo utmToGeo(const Utm& utm, Datum datum = Sirgas2000);
// The same place written in another zone of the same datum, through its longitude and latitude.
Utm toZone(const Utm& utm, int zone, Datum datum = Sirgas2000);
// Three-parameter geocentric shift between SAD69 and SIRGAS 2000 (height taken as zero).
Geo transformDatum(const Geo& geo, Datum from, Datum to);
// Whether (x, y) is plausibly a UTM easting and northing.
bool looksLikeUtm(double x, double y);
// "15°30'00,00\" S": degrees, minutes, seconds with `decimals` decimals and a decimal comma.
QString formatDms(double degrees, bool isLatitude, int decimals);
// Reads "23°30'15,5\" S", "S 23 30 15.5", "-46,5", "46 30 W"...; `value` is written only on
// success.
bool parseAngle(const QString& text, double* value);
// Reads two numbers such as "X=1.5 Y=2.5", "1,5 2,5", "1.5, 2.5", "1;2" or "1,2"; the outputs are
// written only on success.
bool parseCoordinatePair(const QString& text, double* first, double* second);
}  // namespace CoordConvert
