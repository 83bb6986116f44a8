#pragma once
// The plane area of a ring of projected coordinates (metres). The cross products are taken
// about the first vertex: at UTM magnitudes (E near 10^5, N near 10^7) the plain shoelace
// sum multiplies numbers of 10^12 and loses the digits that a small or thin parcel needs.
#include <QPointF>

#include <cstddef>
#include <vector>

namespace PolygonArea {

// Twice the signed area of the ring closed from its last vertex back to the first (a
// closing repeat adds nothing): positive counter-clockwise. 0 below three vertices.
double twiceSigned(const QPointF* points, std::size_t count);
double twiceSigned(const std::vector<QPointF>& ring);

// The absolute area.
double area(const QPointF* points, std::size_t count);
double area(const std::vector<QPointF>& ring);

}  // namespace PolygonArea
