// One answer from the drawing for a caller: a point (mode 37), a polyline or the area
// traced around a click (mode 9), or the polyline nearest to a click (mode 45).
#include <QCursor>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/ToolMode.h"

#include <cmath>
#include <limits>

namespace {
using Piece = CadSpatialIndex::Piece;

// Starts and finishes the modes in which a caller asks the user for something from the drawing.
// Each start method first cancels the running command, then stores the mode, the caller's
// callbacks and its options; pickToolClick later routes a press to the handler of the mode. The
// handlers measure in screen pixels, so tolerances do not depend on the zoom, while vertices and
// areas are in world units. A polyline hit ends in deliverPolyline or deliverRing, which reset the
// shared pick state before they call the caller back; a miss leaves the mode on and reports
// through textCallback.
bool closedRing(const CadCanvas::Vertices& v) {
  // A triangle needs four entries, its first vertex being repeated at the end; the size test also
  // keeps first() and last() off an empty list.
  if (v.size() < 4) return false;
  const QPointF d = v.last() - v.first();
  return std::hypot(d.x(), d.y()) < 0.01;
}

template <typename List>
double shoelaceArea(const List& v) {
  // The wrap-around term makes this work for open and closed lists alike: an exactly repeated
  // first vertex only adds a zero term.
  const qsizetype n = qsizetype(v.size());
  if (n < 3) return 0;
  double a = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF& p = v[i];
    const QPointF& q = v[(i + 1) % n];
    a += p.x() * q.y() - q.x() * p.y();
  }
  return std::fabs(a) / 2;
}

// Screen distance from p to the nearest segment of polyline i.
double screenDistance(const CadCanvas& c, int i, const QPointF& p) {
  const CadCanvas::Vertices& v = c.polylines.at(std::size_t(i));
  double best = std::numeric_limits<double>::infinity();
  for (qsizetype j = 0; j + 1 < v.size(); ++j)
    best =
        std::min(best, CadCanvas::segmentDistance(p, c.toScreen(v.at(j)), c.toScreen(v.at(j + 1))));
  return best;
}

bool tracedRingAt(const CadCanvas& c, const QPointF& world, std::vector<QPointF>* ring) {
  return c.traceBoundaryAt(world, *ring, nullptr, 0.0, nullptr, false);
}

// The state is reset before done runs, so a callback that starts another pick does not have its
// new mode and callbacks wiped here.
void deliverPolyline(CadCanvas& c, int k, const QPointF& click) {
  const CadCanvas::Vertices& src = c.polylines.at(std::size_t(k));
  // The caller gets a copy, which stays valid even if its callback changes polylines.
  const std::vector<QPointF> copy(src.begin(), src.end());
  c.toolMode = ToolMode::Idle;
  auto done = std::move(c.polylinePickDoneCallback);
  c.polylinePickDoneCallback = nullptr;
  c.polylinePickCancelCallback = nullptr;
  c.selectedObjects = {k};
  c.update();
  if (done) done(copy, click);
}

// ring must not be empty; both callers check for at least three points. The ring is closed by
// appending its first point when the ends lie 0.01 or more apart.
void deliverRing(CadCanvas& c, std::vector<QPointF> ring, const QPointF& click) {
  const QPointF d = ring.back() - ring.front();
  if (std::hypot(d.x(), d.y()) >= 0.01) ring.push_back(ring.front());
  c.toolMode = ToolMode::Idle;
  auto done = std::move(c.polylinePickDoneCallback);
  c.polylinePickDoneCallback = nullptr;
  c.polylinePickCancelCallback = nullptr;
  c.selectedObjects.clear();
  c.update();
  if (done) done(ring, click);
}

// A click on k's own line takes k; a click inside a clearly smaller area within k
// takes that area.
void areaCheck(CadCanvas& c, int k, const QPointF& widget, const QPointF& click) {
  if (screenDistance(c, k, widget) <= 6) return deliverPolyline(c, k, click);
  std::vector<QPointF> ring;
  // The 2 percent margin keeps a trace of k's own outline from replacing k: with k at 100, a ring
  // of 97 is taken because 98 > 97, while one of 99 gives k itself.
  if (tracedRingAt(c, c.toWorld(widget), &ring) && ring.size() >= 3 &&
      0.98 * shoelaceArea(c.polylines.at(std::size_t(k))) > shoelaceArea(ring))
    return deliverRing(c, std::move(ring), click);
  deliverPolyline(c, k, click);
}

// The pieces near a widget position, each polyline's pieces together.
std::vector<Piece> near(const CadCanvas& c, const QPointF& widget, double radiusPx) {
  std::vector<Piece> cand;
  c.index().pieces(CadSpatialIndex::around(c, widget, radiusPx), cand);
  return cand;
}

double pieceDistance(const CadCanvas& c, const Piece& pc, const QPointF& p) {
  const CadCanvas::Vertices& v = c.polylines.at(std::size_t(pc.poly));
  double best = std::numeric_limits<double>::infinity();
  // A piece of segs segments reads the vertices first to first + segs, hence the j + 1.
  for (int j = pc.first; j < pc.first + pc.segs; ++j)
    best =
        std::min(best, CadCanvas::segmentDistance(p, c.toScreen(v.at(j)), c.toScreen(v.at(j + 1))));
  return best;
}

void polylinePickClick(CadCanvas& c, const QPointF& widget, const QPointF& click) {
  const int h = c.hitObject(widget, true, c.polylinePickClosedOnly);
  if (c.polylinePickClosedOnly) {
    if (h >= 0 && closedRing(c.polylines.at(std::size_t(h)))) {
      if (c.polylinePickOnLine) return areaCheck(c, h, widget, click);
      return deliverPolyline(c, h, click);
    }
    int best = -1;
    double bestD = 6;
    // hitObject gave no closed ring, so the closed ones within 6 pixels, the limit itself
    // included, are compared and the nearest wins.
    for (const Piece& pc : near(c, widget, 6)) {
      if (!c.polylinePickable(std::size_t(pc.poly)) ||
          !closedRing(c.polylines.at(std::size_t(pc.poly))))
        continue;
      const double d = pieceDistance(c, pc, widget);
      if (d <= bestD) {  // a later ring wins a tie
        bestD = d;
        best = pc.poly;
      }
    }
    if (best >= 0) return deliverPolyline(c, best, click);
  }
  if (!c.polylinePickOnLine) {
    if (h >= 0) return deliverPolyline(c, h, click);
  } else if (h >= 0) {
    return areaCheck(c, h, widget, click);
  } else {
    std::vector<QPointF> ring;
    if (tracedRingAt(c, c.toWorld(widget), &ring) && ring.size() >= 3)
      return deliverRing(c, std::move(ring), click);
  }
  if (c.textCallback)
    c.textCallback(QStringLiteral(
        "Nenhuma polilinha FECHADA nesse local — clique bem dentro da área ou em cima da "
        "borda de um perímetro fechado (1º e último vértice no mesmo ponto)"));
}

void openPolylinePickClick(CadCanvas& c, const QPointF& widget, const QPointF& click) {
  const double radius = c.wideSnap ? 75 : 8;
  const std::vector<Piece> cand = near(c, widget, radius);
  // From the highest index down: the line painted on top wins.
  for (auto it = cand.rbegin(); it != cand.rend(); ++it) {
    if (!c.polylinePickable(std::size_t(it->poly))) continue;
    // The first piece within the radius ends the search, whatever the others measure: index 7 at 5
    // pixels beats index 3 at 1 pixel.
    if (pieceDistance(c, *it, widget) < radius) {
      return deliverPolyline(c, it->poly, click);
    }
  }
  if (c.textCallback)
    c.textCallback(QStringLiteral(
        "Nenhuma polilinha perto o bastante do clique (clique bem em cima da linha)"));
}
}  // namespace

void CadCanvas::startPointPick(std::function<void(const QPointF&)> onDone,
                               std::function<void()> onCancel, const QSizeF& ghostSize,
                               PointPickGhostTemplate ghost) {
  cancelCommand();
  toolMode = ToolMode::PointPick;
  pointPickDoneCallback = std::move(onDone);
  pointPickCancelCallback = std::move(onCancel);
  pointPickGhostSize = ghostSize;
  pointPickGhost = std::move(ghost);
  const double W = width(), H = height();
  if (ghostSize.width() > 0 && ghostSize.height() > 0 && W > 0 && H > 0) {
    // The preview must fit: zoom out about the centre. Only the view changes, so the
    // drawing is not marked as changed.
    const double f = std::min(0.85 * H / ghostSize.height(), 0.85 * W / ghostSize.width());
    // For a ghost of 200 by 100 in an 800 by 600 widget, f is min(5.1, 3.4) = 3.4, so a viewScale
    // of 10 drops to 3.4 and the pan is multiplied by the same 0.34.
    if (viewScale > f && f > 0 && std::isfinite(f)) {
      panX *= f / viewScale;
      panY *= f / viewScale;
      viewScale = f;
    }
  }
  const QPoint mouse = mapFromGlobal(QCursor::pos());
  // With the mouse outside the widget the centre stands in, so cursorWorld is set before the first
  // move.
  cursorWorld = rect().contains(mouse) ? toWorld(QPointF(mouse)) : toWorld(QPointF(W / 2, H / 2));
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::startPolylinePick(
    std::function<void(const std::vector<QPointF>&, const QPointF&)> onDone,
    std::function<void()> onCancel, bool closedOnly, bool traceAreas) {
  cancelCommand();
  toolMode = ToolMode::PolylinePick;
  polylinePickOnLine = traceAreas;
  polylinePickDoneCallback = std::move(onDone);
  polylinePickCancelCallback = std::move(onCancel);
  polylinePickClosedOnly = closedOnly;
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::startOpenPolylinePick(
    std::function<void(const std::vector<QPointF>&, const QPointF&)> onDone,
    std::function<void()> onCancel) {
  cancelCommand();
  toolMode = ToolMode::OpenPolylinePick;
  polylinePickDoneCallback = std::move(onDone);
  polylinePickCancelCallback = std::move(onCancel);
  setFocus(Qt::OtherFocusReason);
  update();
}

bool CadCanvas::pickToolClick(int mode, const QPointF& click, const QPointF& widget) {
  switch (mode) {
    case ToolMode::PolylinePick:
      polylinePickClick(*this, widget, click);
      return true;
    case ToolMode::OpenPolylinePick:
      openPolylinePickClick(*this, widget, click);
      return true;
    default:
      return wallMarksClick(mode, click, widget);
  }
}
