#pragma once
// Every piece of a ring between consecutive parallel cuts in one pass, each exactly what
// clipping the ring above the cut before it and then below the cut after it gives. A piece
// looks only at the edges that reach its strip, so the pass costs the ring plus the pieces.
#include <QPointF>

#include <vector>

namespace PolygonSplitStrips {

// `points`: an open ring; `normal`: the cut normal; `cuts`: non-decreasing offsets. Returns
// cuts.size() + 1 open pieces, in cut order (empty where a clip had fewer than 3 vertices).
std::vector<std::vector<QPointF>> pieces(const std::vector<QPointF>& points, const QPointF& normal,
                                         const std::vector<double>& cuts);

}  // namespace PolygonSplitStrips
