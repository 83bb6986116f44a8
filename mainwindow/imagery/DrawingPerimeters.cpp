// The areas of the drawing that imagery should cover: the polylines on a perimeter layer,
// or failing that the largest closed figure.
#include <QPolygonF>
#include <QString>
#include <cmath>

#include "base/TextFold.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {

// Taken about the first vertex: at UTM northings the plain sum loses the decimals that
// tell two equal areas apart.
double shoelaceArea(const QPolygonF& p) {
  double sum = 0;
  for (int i = 0, n = int(p.size()); i < n; ++i) {
    const QPointF a = p[i] - p[0];
    const QPointF b = p[(i + 1) % n] - p[0];
    sum += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(sum) / 2;
}

}  // namespace

std::vector<QPolygonF> MainWindow::drawingPerimeters() const {
  std::vector<QPolygonF> result;
  const CadCanvas* c = canvas();
  if (!c) return result;
  QPolygonF largest;
  double largestArea = 0;
  for (int i = 0, n = int(c->polylines.size()); i < n; ++i) {
    const auto& v = c->polylines[i];
    if (v.size() < 4) continue;
    if (std::hypot(v.front().x() - v.back().x(), v.front().y() - v.back().y()) > 0.01 + 1e-9)
      continue;  // UTM coordinates carry rounding noise
    const QString layer =
        i < int(c->polylineLayers.size()) ? c->polylineLayers[i] : QStringLiteral("0");
    if (!c->isLayerVisible(layer)) continue;
    QPolygonF polygon(v.cbegin(), v.cend() - 1);
    if (TextFold::folded(layer).contains(QLatin1String("perimetro"))) {
      result.push_back(std::move(polygon));
      continue;
    }
    const double area = shoelaceArea(polygon);
    if (area > largestArea) {
      largestArea = area;
      largest = std::move(polygon);
    }
  }
  if (result.empty() && largestArea > 0) result.push_back(largest);
  return result;
}
