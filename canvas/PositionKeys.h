#pragma once
// The drawing file's keys of contour elevations, by each line's own positions. Only the file's
// form: in the open drawing an elevation lives on its line (LineRecords.h), which alone reads
// and writes these keys, on opening and saving.
#include <QPointF>
#include <QString>

namespace PositionKeys {

// The drawing's extra member holding contour elevations by lineKey.
inline const char* const kContourElevations = "cotasCurvas";

// "n|x1,y1|x2,y2": the point count and the end points in millimetres (rounded, halves away
// from zero).
QString lineKey(qsizetype count, const QPointF& first, const QPointF& last);

}  // namespace PositionKeys
