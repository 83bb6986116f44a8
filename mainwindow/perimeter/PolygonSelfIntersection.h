#pragma once
// Whether a ring's outline crosses itself.
#include <QPointF>
#include <vector>

// True when two non-adjacent edges of the ring cross properly: each edge's ends lie strictly
// on opposite sides of the other's line. Touching at a vertex, an end lying on another edge
// and collinear overlaps are no crossing. The ring is taken as passed: a closing repetition
// only adds an edge of zero length, which crosses nothing. Edges are binned in a grid over
// the ring's bounds, so only edges that share a cell are compared.
bool polygonHasSelfIntersection(const std::vector<QPointF>& ring);
