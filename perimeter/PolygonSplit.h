#pragma once
// A polygon cut into parts of requested areas by parallel straight lines running along a
// direction. Pure functions: no state, nothing drawn, safe from any thread.
//
// Coordinates are drawing units (metres in the UTM plane, y up), areas square units,
// angles degrees counter-clockwise from east. Every computation runs in a frame moved to the
// ring's first vertex, so UTM coordinates keep their sub-millimetre digits in the products.
#include <QPointF>
#include <QString>

#include <vector>

namespace PolygonSplit {

struct Result {
  bool ok = false;
  // When `ok` is false the reason; when true, empty or the warning that parts were dropped.
  QString message;
  // In cut order, each a closed ring (its first vertex repeated at the end).
  std::vector<std::vector<QPointF>> parts;
  // The area of each part, same order.
  std::vector<double> areas;
  // The requested parcel (0-based) of each part, once the parts are one piece each
  // (PolygonSplitRings::oneRingPerPart); empty before.
  std::vector<int> requested;
};

// The absolute shoelace area of the ring as passed, closing edge included; 0 below 3
// vertices.
double polygonArea(const std::vector<QPointF>& points);

// One part per target area, in cut order: part 0 has the smallest projection on the cut
// normal (for angle 0 the southernmost, for 90 the westernmost). Only the first N-1 targets
// place cuts (cumulatively, on the whole polygon); the last part takes the rest. The ring
// may be given open or closed.
Result splitByDirection(const std::vector<QPointF>& points, double angleDegrees,
                        const std::vector<double>& targets);

// `count` parts of equal area.
Result splitEqualParts(const std::vector<QPointF>& points, double angleDegrees, int count);

// ---- building blocks (the cut search and the parts are built on them) -----------------

// Without its last vertex when that lies at most 0.01 from the first (one vertex only).
std::vector<QPointF> stripClosingDuplicate(const std::vector<QPointF>& points);
// The first vertex appended at the end; an empty list stays empty.
std::vector<QPointF> closeLoop(const std::vector<QPointF>& points);
// The part of the open ring with normal·p <= offset (`keepBelow`) or >= offset, as an open
// ring in the input's orientation, starting with what vertex 0 emits; points on the line are
// inside on both sides. Pieces that the line separates come back joined by zero-width edges
// along it. Empty below 3 vertices.
std::vector<QPointF> clipHalfPlane(const std::vector<QPointF>& points, const QPointF& normal,
                                   double offset, bool keepBelow);

// normal·p - offset, written once so that every clip decides alike.
inline double signedDistance(const QPointF& normal, const QPointF& p, double offset) {
  return normal.x() * p.x() + normal.y() * p.y() - offset;
}
// Where the edge from `prev` to `cur` meets the line, from their signed distances.
inline QPointF crossing(const QPointF& prev, const QPointF& cur, double dPrev, double dCur) {
  const double t = dPrev / (dPrev - dCur);
  return QPointF(prev.x() + (cur.x() - prev.x()) * t, prev.y() + (cur.y() - prev.y()) * t);
}
// The cut normal of a direction: perpendicular to it, made to point right, or up when
// vertical within 1e-9.
QPointF cutNormal(double angleDegrees);

}  // namespace PolygonSplit
