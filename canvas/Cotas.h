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

}  // namespace Cotas
