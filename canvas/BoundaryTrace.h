#pragma once
// The closed area around a point, traced from a list of straight segments: the
// segments are split where they cross or touch, loose ends closer than the tolerance
// are joined, and the smallest face of the planar graph that holds the point is
// returned as an open ring (first vertex not repeated). No widget is involved, so the
// tests and the benchmarks call it directly; the canvas collects the segments.
#include <QLineF>
#include <QPointF>
#include <QString>

#include <vector>

namespace BoundaryTrace {

// At most this many segments are traced at once.
constexpr int kMaxSegments = 40000;

// `tolerance` is the gap-closing distance in metres (negative counts as 0); `force`
// joins every loose end whatever the distance. Loose ends that stay open and end a
// piece of line at least 3 m long are appended to `openings` when it is given. On
// failure `ring` is empty and `error` (when given) holds the sentence.
bool trace(const std::vector<QLineF>& segments, const QPointF& click, double tolerance, bool force,
           std::vector<QPointF>& ring, QString* error, std::vector<QPointF>* openings);

}  // namespace BoundaryTrace
