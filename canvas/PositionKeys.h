#pragma once
// Keys of records a drawing keeps beside a line and finds again by the line's own positions
// (the elevation of a contour): one spelling for the readers that store them and for the zone
// conversion, which moves each record to its line's carried key.
#include <QPointF>
#include <QString>

namespace PositionKeys {

// The drawing's extra member holding contour elevations by lineKey.
inline const char* const kContourElevations = "cotasCurvas";

// "n|x1,y1|x2,y2": the point count and the end points in millimetres (rounded, halves away
// from zero).
QString lineKey(qsizetype count, const QPointF& first, const QPointF& last);

}  // namespace PositionKeys
