#pragma once
// The boundary tracer of the canvas's geometry edits, called where the canvas has one:
// the picks that look for the area around a click compile and run with or without it
// (without it no area is found, and the enclosing polyline answers).
#include <QPointF>
#include <QString>

#include <type_traits>
#include <utility>
#include <vector>

namespace BoundaryTracer {
template <typename Canvas, typename = void>
struct Available : std::false_type {};
template <typename Canvas>
struct Available<Canvas, std::void_t<decltype(std::declval<const Canvas&>().traceBoundaryAt(
                             std::declval<const QPointF&>(), std::declval<std::vector<QPointF>&>(),
                             static_cast<QString*>(nullptr), 0.0,
                             static_cast<std::vector<QPointF>*>(nullptr), false))>>
    : std::true_type {};

// The open ring around a world point over the view, without openings and without
// forcing; false when none closes.
template <typename Canvas>
bool traceAt(const Canvas& c, const QPointF& world, std::vector<QPointF>* ring) {
  if constexpr (Available<Canvas>::value)
    return c.traceBoundaryAt(world, *ring, nullptr, 0.0, nullptr, false);
  else
    return false;
}
}  // namespace BoundaryTracer
