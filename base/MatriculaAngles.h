#pragma once
// Azimuth and bearing ("rumo") texts of property deeds: azimuths to bearing and
// degree-minute-second texts, and typed deed texts back to azimuths.
// Input accepts the Portuguese quadrant letters L (east) and O (west); output uses N, S, E, W.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace MatriculaAngles {

// "%1°%2'%3\"" of a non-negative angle, rounded to the whole second.
QString formatAngle(double angle);
// The angle text of the azimuth normalised to [0, 360); a hair below 360 gives "0°00'00\"".
QString formatAzimuth(double azimuth);
// Bearing angle (0..90) and quadrant ("NE", "SE", "SW", "NW"); either out may be null.
void rumoFromAzimuth(double azimuth, double* rumoAngle, QString* quadrant);
// Angle text of the bearing, a space and the quadrant, e.g. "44°30'00\" SE".
QString formatRumo(double azimuth);
// Azimuth of a bearing; the quadrant may also be the digit 1..4 (NE, SE, SW, NW).
// 0 and ok false on bad input; ok may be null.
double azimuthFromRumo(double rumoAngle, const QString& quadrant, bool* ok = nullptr);
// Degrees-minutes-seconds with marks, or a packed "DD.MMSS" (never decimal degrees).
double parseAngle(const QString& text, bool* ok = nullptr);
// A bearing ("S 45°30' O", "45°30' SW") or a plain azimuth (0..360) as an azimuth.
double parseBearing(const QString& text, bool* ok = nullptr);

// parseAngle and parseBearing to the bit, quicker for the forms this system writes (packed
// "120.3045" with up to nine digits of degrees and four after the point, and formatAngle's
// "120°30'45\""): those are read directly, anything else goes to the general readers.
double readAngle(QStringView text, bool* ok = nullptr);
double readBearing(QStringView text, bool* ok = nullptr);
// The same over 8-bit bytes (the fields of a typing file), read as Windows-1252.
double readBearing(QByteArrayView cp1252, bool* ok = nullptr);

}  // namespace MatriculaAngles
