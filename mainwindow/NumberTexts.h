#pragma once
// Numbers, measures, angles and positions as the program writes them for Brazilian users,
// and the conversions between SIRGAS 2000 geographic coordinates and the UTM south zone of
// a drawing (south convention: false northing 10,000,000 m also north of the equator).
#include <QChar>
#include <QPointF>
#include <QString>

// Portuguese (Brazil) form with thousands points: 1234.5, 2 -> "1.234,50".
QString brGrouped(double value, int decimals);
inline QString brNumber(double value, int decimals) {
  return brGrouped(value, decimals);
}
// Decimal comma, no grouping: 1234.5, 2 -> "1234,50".
QString fmtBr(double value, int decimals);
// A typed measure rewritten grouped, keeping its decimals and unit: "1234567,891 m²" ->
// "1.234.567,891 m²". A point counts as a thousands separator only before exactly three
// digits; any other text comes back unchanged ("1.5", "12.50 ha").
QString groupBrMeasure(const QString& text);
// 23°30'00,000"S (seconds with the decimal comma); "—" for an angle that is not finite or beyond
// ±360.
QString degreesMinutesSeconds(double degrees, QChar positive, QChar negative);
// Reads 23°30'15,5"S (blanks allowed, no sign, N S E W in either case); minutes and seconds
// must be under 60. `ok` is always written.
double parseDegreesMinutesSeconds(const QString& text, bool* ok);
// x = longitude, y = latitude (degrees) <-> x = easting, y = northing (metres).
QPointF geographicToUtmSouth(const QPointF& lonLat, int zone);
QPointF utmSouthToGeographic(const QPointF& utm, int zone);
// A UTM position (south convention) that the import gate lets into a drawing: within its
// zone's widened strip, south of ZoneCheck::kNorthLimit; anything else (local coordinates)
// has no longitude or latitude.
bool withinUtmSouthRange(const QPointF& utm);
