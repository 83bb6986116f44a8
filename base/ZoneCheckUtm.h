#pragma once
// The zone check of ZoneCheck.h for data that comes as UTM metres of a zone (points typed as
// E/N, shapefiles and DXF drawings in the drawing's zone): each position is taken back to
// longitude and latitude in that zone and must lie in its strip (central meridian ± 3°,
// widened by ZoneCheck::kMargin).
#include <QPointF>
#include <QVector>

#include "base/ZoneCheck.h"

namespace ZoneCheck {

// Eastings farther than this from the false easting lie far outside any strip and are not
// taken back through the projection (whose series do not hold there).
constexpr double kFarEasting = 1000000.0;

// Whether every position (E, N of `zone`, south) lies within the zone's strip. When one does
// not and `outside` is given, it gets that position's own place where one can be told (its
// zone 0 when the easting is too far for the projection).
bool fitsZoneUtm(const QVector<QPointF>& eastNorth, int zone, Place* outside = nullptr);
// Whether a position (E, N, south convention) lies within the widened strip of its zone and the
// country's latitudes: the same for every zone, since each measures from its own meridian.
// Whether a figure may be of a UTM plane at all; geographicOf judges a place of a given zone.
bool withinStripUtm(const QPointF& eastNorth);
// The one conversion of a drawing's position (E, N of `zone`, south convention) to longitude
// (x) and latitude (y) for everything that leaves the drawing with a place on it (tables,
// memorials, letters, KML, spreadsheets, exports): false, `lonLat` left alone and `why` saying
// where the position falls, for one the import gate would refuse (beyond the zone's widened
// strip or the country, local figures), so no output writes such a place as if surveyed.
bool geographicOf(const QPointF& eastNorth, int zone, QPointF* lonLat, QString* why = nullptr);
// "Os dados estão fora do fuso %1S: …" for a place without a zone (far eastings), else
// outsideZoneText.
QString outsideZoneUtmText(const Place& place, int zone);
// Positions (E, N of zone `from`, south) written in zone `to`, exactly, through longitude and
// latitude, when every one lies within `to`'s strip; else false with nothing changed, and
// `outside` (when given) gets the first position that does not, as fitsZoneUtm gives it.
bool carryToZone(QVector<QPointF>& eastNorth, int from, int to, Place* outside = nullptr);

}  // namespace ZoneCheck
