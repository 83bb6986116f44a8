// The offset tool: parallel copies of one polyline at a fixed distance, on the side
// of each click, with sharp mitres at the corners.
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

void CadCanvas::startOffset(std::function<void(int)> sourcePicked) {
  cancelCommand();
  offsetDoneCallback = std::move(sourcePicked);
  toolMode = ToolMode::OffsetSource;
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::beginOffsetPlacement(double distance) {
  if (offsetObject >= 0 && std::size_t(offsetObject) < polylines.size()) {
    toolMode = ToolMode::OffsetSide;
    offsetDistance = std::fabs(distance);
    update();
  } else {
    toolMode = ToolMode::Idle;
  }
}

std::vector<QPointF> CadCanvas::computeOffsetPolyline(const std::vector<QPointF>& pts,
                                                      double distance, const QPointF& side) const {
  if (pts.size() < 2 || !(distance > 1e-9)) return {};
  // 2.
  double best = -1;
  double sign = 1;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const QPointF a = pts[i - 1], d = pts[i] - a;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-9) continue;
    const double t = std::clamp(
        ((side.x() - a.x()) * d.x() + (side.y() - a.y()) * d.y()) / (len * len), 0.0, 1.0);
    const QPointF f = a + t * d, r = side - f;
    const double dd = std::hypot(r.x(), r.y());
    if (best < 0 || dd < best) {
      best = dd;
      sign = (d.x() * r.y() - d.y() * r.x()) / len >= 0 ? 1 : -1;
    }
  }
  // 3.
  std::vector<std::pair<QPointF, QPointF>> segs;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const QPointF d = pts[i] - pts[i - 1];
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-9) continue;
    const QPointF n = sign * distance * QPointF(-d.y(), d.x()) / len;
    segs.emplace_back(pts[i - 1] + n, pts[i] + n);
  }
  if (segs.empty()) return {};
  // 5.
  auto cross = [](const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); };
  std::vector<QPointF> out{segs.front().first};
  for (std::size_t k = 1; k < segs.size(); ++k) {
    const auto& [A0, B0] = segs[k - 1];
    const auto& [A1, B1] = segs[k];
    const double D = cross(B0 - A0, B1 - A1);
    if (std::fabs(D) > 1e-9)
      out.push_back(A0 + cross(A1 - A0, B1 - A1) / D * (B0 - A0));
    else
      out.push_back(B0);
  }
  out.push_back(segs.back().second);
  return out;
}

bool EditPick::offsetClick(CadCanvas& c, int mode, const QPointF& click, const QPointF& widget) {
  if (mode == ToolMode::OffsetSource) {
    const int i = c.hitObject(widget, false, false);
    if (i < 0) return true;
    c.offsetObject = i;
    if (c.offsetDoneCallback) c.offsetDoneCallback(i);
    return true;
  }
  if (mode != ToolMode::OffsetSide) return false;
  const int src = c.offsetObject;
  if (src < 0 || std::size_t(src) >= c.polylines.size()) {
    c.toolMode = ToolMode::Idle;
    c.update();
    if (c.focusCommandLineCallback) c.focusCommandLineCallback();
    return true;
  }
  const CadCanvas::Vertices& v = c.polylines.at(std::size_t(src));
  const std::vector<QPointF> out =
      c.computeOffsetPolyline(std::vector<QPointF>(v.begin(), v.end()), c.offsetDistance, click);
  if (out.size() >= 2) {
    const CadCanvas::Vertices copy(out.begin(), out.end());
    // A mitre of a nearly reversing corner can run past what the drawing holds.
    if (!storable(copy)) {
      say(c, QStringLiteral("Offset — a cópia teria um canto fora do limite de coordenadas do "
                            "desenho; nada foi criado"));
    } else {
      const CadCanvas::Edit step(c);
      c.appendPolyline(copy, colorOf(c, src), layerOf(c, src), styleOf(c, src));
    }
  }
  c.update();
  return true;
}
