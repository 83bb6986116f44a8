#pragma once
// Dimension texts of a closed perimeter: distance, azimuth or bearing along each side
// and the area at the polygon's centroid, as text labels ready to add to a drawing.
#include <QPointF>
#include <QString>
#include <vector>

#include "canvas/CadCanvas.h"

namespace Cotas {

// What one text line of a side shows; any other value shows nothing.
using Kind = int;
constexpr Kind Nada = 0;
constexpr Kind Distancia = 1;
constexpr Kind Azimute = 2;
constexpr Kind Rumo = 3;

struct Options {
  Kind above = Distancia;
  Kind below = Nada;
  bool area = false;
  double textHeight = 1.0;  // metres; below 0.01 counts as 0.01
  QString layer;
};

// The ring without a repeated closing vertex; per side its "above" then its "below"
// text, the area text last. Fewer than three vertices give nothing.
std::vector<CadCanvas::TextLabel> build(const std::vector<QPointF>& vertices,
                                        const Options& options);
QString textFor(Kind kind, const QPointF& from, const QPointF& to);
double polygonArea(const std::vector<QPointF>& vertices);
QPointF polygonCentroid(const std::vector<QPointF>& vertices);
// "12.345,68" (two decimals, Brazilian grouping).
QString formatNumber(double value);

// A text of the drawing that is one build made for a closed line: the side (0-based; -1 for
// the area) and the kind it shows, found by its words, place and turn (CotasZone.cpp).
struct Stated {
  std::size_t text = 0;
  std::size_t line = 0;
  int side = -1;
  Kind kind = Nada;
  bool below = false;
  bool reversed = false;  // the side of the ring in COTAR's clockwise order of a ccw line
};
std::vector<Stated> statedLabels(const CadCanvas& canvas);
// Each such text written again from its line as it is now: words, place and turn, as build
// would write them.
void restate(CadCanvas& canvas, const std::vector<Stated>& labels);

}  // namespace Cotas
