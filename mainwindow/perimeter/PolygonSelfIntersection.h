#pragma once
// Whether a ring's outline crosses itself.
#include <QPointF>
#include <vector>

// True when two non-adjacent edges of the ring (vertices without the closing repetition)
// meet, touching included. Edges are binned in a grid over the ring's bounds, so only
// edges that share a cell are compared.
bool polygonHasSelfIntersection(const std::vector<QPointF>& ring);
