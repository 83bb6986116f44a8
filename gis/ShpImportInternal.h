#pragma once
// Pieces of the shapefile reader that tests reach directly.
#include <QByteArray>
#include <QPointF>
#include <QString>

namespace ShpImport::interno {

// x = longitude, y = latitude in degrees -> easting, northing of SIRGAS 2000 / UTM `zone`
// south (false northing 10,000,000 m on both sides of the equator, as GDAL gives it).
QPointF geographicToUtmSouth(const QPointF& lonLat, int zone);

// Rank of a .dbf field name as an elevation field (0 best); -1 when it is none.
int rankOfField(const QString& upperName);

// The elevation unit of a field: 0.3048 for feet, else 1.
double unitFactor(const QString& upperName);

// A whole C-locale decimal number (sign, digits, point, exponent); NaN otherwise.
double strictDecimal(const QByteArray& text);

}  // namespace ShpImport::interno
