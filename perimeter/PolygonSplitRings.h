#pragma once
// A subdivision part is one piece of land. Where a cut crosses a concave perimeter, the part
// between two cuts can be several separate pieces that the clip joins by zero-width edges
// along the cut line; here such a part becomes one ring per piece. Pure functions.
#include <QPointF>
#include <QString>

#include <vector>

#include "perimeter/PolygonSplit.h"

namespace PolygonSplitRings {

// The separate pieces of an open part ring whose cut lines run across `normal` (unit): the
// ring itself, unchanged, when it is one piece or cannot be told apart safely.
std::vector<std::vector<QPointF>> separate(const std::vector<QPointF>& part, const QPointF& normal);

// The split with each piece its own part (closed, with its own area) and `requested` naming
// the requested parcel each part belongs to. A result that is not ok comes back as it was.
PolygonSplit::Result oneRingPerPart(const PolygonSplit::Result& split, double angleDegrees);

// "Parcela 4" or, for a requested parcel cut in several pieces, "Parcela 4a", "Parcela 4b".
QString label(const PolygonSplit::Result& result, std::size_t part);

// Empty when every requested parcel is one piece; else the sentence naming those that were
// cut apart (the first four, the rest counted), "Peças separadas pelo corte: parcela 4 em 2
// peças (4a, 4b). Cada peça é uma polilinha."
QString note(const PolygonSplit::Result& result);

// The number of requested parcels (the parts when none was cut apart).
std::size_t requestedCount(const PolygonSplit::Result& result);

}  // namespace PolygonSplitRings
