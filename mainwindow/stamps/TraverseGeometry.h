#pragma once
// The figure of a typed deed traverse: its computed vertices and names, closure error,
// perimeter and area, the ring that is drawn, and the marker and text sizes of its points.
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

#include "mainwindow/stamps/TraverseLeg.h"

namespace TraverseGeometry {

// A traverse passing beyond this many metres from the origin is no figure a drawing holds.
inline constexpr double kMaxCoordinate = 1e9;

struct Figure {
  std::vector<QPointF> points;  // V0 .. Vn
  std::vector<QString> names;   // N0 = first leg's "De", Nk = leg k's "Para"
  double closure = 0.0;         // |Vn - V0|
  double perimeter = 0.0;       // sum of the leg distances
  double area = 0.0;            // shoelace over the ring that is drawn (see ring())
  bool closes() const { return closure <= 0.005; }
};

Figure compute(const std::vector<Leg>& legs, const QPointF& start);
// False when a vertex lies beyond kMaxCoordinate or is not finite.
bool withinLimit(const Figure& figure);

struct Ring {
  std::vector<QPointF> closed;  // ring vertices with the first repeated at the end
  std::vector<QString> names;   // one per ring vertex
  bool closedByName = false;
  int vertexCount() const { return int(closed.size()) - 1; }
};
// Closed by name when N0 is not empty and Nn equals it: Vn gives way to V0; otherwise V0
// is appended after Vn and the gap becomes a side.
Ring ring(const Figure& figure);

// The bounding box of the points (an empty rectangle for none).
QRectF bounds(const std::vector<QPointF>& points);
double diagonal(const std::vector<QPointF>& points);
double markerSize(double diagonal);
double textHeight(double diagonal);

// "4 trecho(s) · perímetro 400,00 m · ..." in Brazilian numbers; rich text (numbers only).
QString previewSummary(const Figure& figure, int legs);

}  // namespace TraverseGeometry
