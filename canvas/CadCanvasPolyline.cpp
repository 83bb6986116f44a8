// Polyline drawing: vertices gather in `polylineInProgress` and become one polyline,
// in one undo step, when the drawing is finished.
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
// Builds a polyline from clicks and typed distances, and closes existing ones. Vertices wait in
// polylineInProgress; finishPolyline hands them to commitDrawnPolyline, which checks them all
// before it appends one polyline, and then clears the drawing state whether or not anything was
// added. closePolyline works on polylines already in the drawing instead, appending a copy of the
// first vertex.
bool fuzzyEqual(double a, double b) {
  if (a == 0 || b == 0) return std::fabs(a - b) <= 1e-12;
  // Relative to the smaller value: at 1000000 a difference up to about 0.000001 counts as equal.
  // Zero gets an absolute limit above, as it would leave no tolerance here.
  return std::fabs(a - b) * 1000000000000. <= std::min(std::fabs(a), std::fabs(b));
}
}  // namespace

bool CadCanvas::applyTypedPolylineDistance(double distance) {
  if (toolMode != ToolMode::Polyline || polylineInProgress.empty() || !(distance > 0)) return false;
  if (!std::isfinite(distance) || distance > 1e9) {
    if (textCallback) textCallback(QStringLiteral("PL — distância fora do limite — ignorada"));
    return false;
  }
  const QPointF L = polylineInProgress.back();
  const QPointF C = cursorWorld;
  QPointF target = C;
  if (ortho)
    target = std::fabs(C.x() - L.x()) >= std::fabs(C.y() - L.y()) ? QPointF(C.x(), L.y())
                                                                  : QPointF(L.x(), C.y());
  const QPointF d = target - L;
  const double len = std::hypot(d.x(), d.y());
  // The cursor sits on the last vertex, so there is no direction; true is returned although no
  // vertex was added, and typedDistance is kept.
  if (!(len >= 1e-9)) {
    if (textCallback)
      textCallback(
          QStringLiteral("PL — mova o cursor na direção da linha antes de digitar a distância"));
    return true;
  }
  // The cursor gives only the direction: from (0,0) towards (3,4), a typed 10 gives len 5 and the
  // vertex (6,8).
  const QPointF v = L + distance * d / len;
  if (!editablePoint(v)) {
    if (textCallback) textCallback(QStringLiteral("PL — distância fora do limite — ignorada"));
    return false;
  }
  polylineInProgress.push_back(v);
  typedDistance.clear();
  update();
  return true;
}

bool CadCanvas::stepBackActiveDrawing() {
  if (toolMode == ToolMode::Polyline) {
    if (polylineInProgress.empty()) return false;
    polylineInProgress.pop_back();
  } else if (toolMode == ToolMode::SigefWallPick) {
    if (sigefWallPoints.empty()) return false;
    sigefWallPoints.pop_back();
  } else {
    return false;
  }
  update();
  return true;
}

void CadCanvas::commitDrawnPolyline(bool closed) {
  if (polylineInProgress.size() < 2) return;
  for (const QPointF& p : polylineInProgress)
    if (!editablePoint(p)) {
      if (textCallback)
        textCallback(QStringLiteral("PL — ponto fora do limite de coordenadas — linha não criada"));
      return;
    }
  const Edit step(*this);
  // a is a copy, since the push_back may move the storage a reference would point into; b is not
  // read after it.
  const QPointF a = polylineInProgress.front();
  const QPointF& b = polylineInProgress.back();
  if (closed && !(fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y())))
    polylineInProgress.push_back(a);
  ligarCamadaAtualSeDesligada();
  appendPolyline(Vertices(polylineInProgress.begin(), polylineInProgress.end()), currentColor,
                 currentLayer, currentLineStyle);
}

void CadCanvas::finishPolyline(bool closed) {
  commitDrawnPolyline(closed);
  toolMode = ToolMode::Idle;
  polylineInProgress.clear();
  typedDistance.clear();
  selectedObjects.clear();
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
}

namespace {
bool closePolyline(CadCanvas& c, int index, bool refuseAtExactGap) {
  if (index < 0 || std::size_t(index) >= c.polylines.size()) return false;
  const CadCanvas::Vertices& v = c.polylines.at(std::size_t(index));
  if (v.size() < 3) return false;
  const QPointF d = v.last() - v.first();
  const double gap = std::hypot(d.x(), d.y());
  // The two callers differ just at a gap of exactly 0.01, which true refuses and false closes. The
  // negated tests also refuse a gap that is not a number.
  if (refuseAtExactGap ? !(gap > 0.01) : !(gap >= 0.01)) return false;
  const QPointF first = v.first();  // before the write, which may copy the list
  const CadCanvas::Edit step(c);
  c.polylines[std::size_t(index)].append(first);
  c.update();
  return true;
}
}  // namespace

bool CadCanvas::closeObjectPolyline(int index) {
  return closePolyline(*this, index, true);
}

bool CadCanvas::closeOpenPolyline(int index) {
  if (!closePolyline(*this, index, false)) return false;
  clearAllSelections();
  selectedObjects.insert(index);
  return true;
}
