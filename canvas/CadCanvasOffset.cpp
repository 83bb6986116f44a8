// The offset tool: parallel copies of one polyline at a fixed distance, on the side
// of each click, with sharp mitres at the corners; a closed polyline gives a closed copy.
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/LineRecords.h"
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
  // A ring (last vertex within 1 cm of the first, as the drawing's closed polylines are)
  // runs its closing side to the first vertex itself, so its copy closes exactly.
  const QPointF gap = pts.back() - pts.front();
  const bool ring = pts.size() >= 4 && std::hypot(gap.x(), gap.y()) < 0.01;
  auto vertex = [&](std::size_t i) { return ring && i + 1 == pts.size() ? pts.front() : pts[i]; };
  std::vector<std::pair<QPointF, QPointF>> segs;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const QPointF d = vertex(i) - pts[i - 1];
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-9) continue;
    const QPointF n = sign * distance * QPointF(-d.y(), d.x()) / len;
    segs.emplace_back(pts[i - 1] + n, vertex(i) + n);
  }
  if (segs.empty()) return {};
  // 5.
  auto cross = [](const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); };
  auto corner = [&](const std::pair<QPointF, QPointF>& s0, const std::pair<QPointF, QPointF>& s1) {
    const auto& [A0, B0] = s0;
    const auto& [A1, B1] = s1;
    const double D = cross(B0 - A0, B1 - A1);
    return std::fabs(D) > 1e-9 ? A0 + cross(A1 - A0, B1 - A1) / D * (B0 - A0) : B0;
  };
  // A ring's closing corner is mitred as the others and is both ends of the copy.
  const bool closed = ring && segs.size() >= 2;
  const QPointF start = closed ? corner(segs.back(), segs.front()) : segs.front().first;
  std::vector<QPointF> out{start};
  for (std::size_t k = 1; k < segs.size(); ++k) out.push_back(corner(segs[k - 1], segs[k]));
  out.push_back(closed ? start : segs.back().second);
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
      // A parallel of a contour is not at its elevation in general: the copy gets none.
      if (!std::isnan(LineRecords::elevation(c, std::size_t(src))))
        say(c, QStringLiteral("Offset — a cópia de uma curva de nível fica sem cota: a paralela "
                              "não está na cota da curva de origem"));
    }
  }
  c.update();
  return true;
}
