// Tools that gather several clicks for a caller: the SIGEF wall (existing vertices
// along a boundary wall), the neighbour marks on a perimeter, the print window and the
// selection of the perimeters to export.
#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
using Piece = CadSpatialIndex::Piece;

// Works in whatever unit both points share: the pick radii below compare it in screen pixels,
// while the perimeter contact test in markerClick uses drawing coordinates.
double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

// Adds the pickable vertex nearest the click to sigefWallPoints. Distances are measured on screen,
// so the reach looks the same at every zoom, but the stored point is the vertex's own drawing
// position.
void wallClick(CadCanvas& c, const QPointF& p) {
  const double radius = c.wideSnap ? 75 : 6;
  std::vector<Piece> cand;
  c.index().pieces(CadSpatialIndex::around(c, p, radius), cand);
  double best = radius;
  bool found = false;
  QPointF chosen;
  int lastPoly = -1;
  bool usable = false;
  for (const Piece& pc : cand) {
    // Pickability is looked up again only when the polyline changes, so consecutive pieces of one
    // polyline share a single answer.
    if (pc.poly != lastPoly) {
      lastPoly = pc.poly;
      usable = c.polylinePickable(std::size_t(pc.poly));
    }
    if (!usable) continue;
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(pc.poly));
    // A piece of n segments has n + 1 vertices, hence the <=: first 4 with 3 segments visits
    // vertices 4 to 7. The size test stops the walk at the polyline's last vertex.
    for (int j = pc.first; j <= pc.first + pc.segs && j < v.size(); ++j) {
      const double d = dist(c.toScreen(v.at(j)), p);
      if (d < best) {
        best = d;
        chosen = v.at(j);
        found = true;
      }
    }
  }
  if (!found) return;
  // Only an immediate repeat is dropped; an earlier vertex may be picked again, for instance to
  // return to the start of the wall.
  if (!c.sigefWallPoints.empty() && c.sigefWallPoints.back() == chosen) return;
  c.sigefWallPoints.push_back(chosen);
  c.update();
}

// The marker pick's vertex for a click: a perimeter vertex near it, else the
// perimeter vertex touched by the end of a dashed line near it.
void markerClick(CadCanvas& c, const QPointF& p) {
  const std::vector<QPointF>& per = c.markerPerimeter;
  int chosen = -1;
  double best = 6;
  for (std::size_t i = 0; i < per.size(); ++i) {
    const double d = dist(c.toScreen(per[i]), p);
    if (d < best) {
      best = d;
      chosen = int(i);
    }
  }
  // Lines are searched only when no perimeter vertex is closer than 6 pixels, so a direct hit on a
  // vertex takes precedence over a line passing nearby.
  if (chosen < 0) {
    std::vector<Piece> cand;
    c.index().pieces(CadSpatialIndex::around(c, p, 8), cand);
    int line = -1;
    double bestLine = 8;
    for (const Piece& pc : cand) {
      const std::size_t i = std::size_t(pc.poly);
      // The style list may be shorter than the polyline list; a polyline without a style entry is
      // skipped before its type is read.
      if (i >= c.polylineStyles.size() || !c.polylinePickable(i)) continue;
      const int type = c.polylineStyles.at(i).type;
      if (type != 2 && type != 6) continue;
      const CadCanvas::Vertices& v = c.polylines.at(i);
      // Here j names a segment and j + 1 is read, so the bound is exclusive, unlike the vertex
      // walk in wallClick.
      for (int j = pc.first; j < pc.first + pc.segs; ++j) {
        const double d =
            CadCanvas::segmentDistance(p, c.toScreen(v.at(j)), c.toScreen(v.at(j + 1)));
        if (d < bestLine) {
          bestLine = d;
          line = pc.poly;
        }
      }
    }
    if (line < 0) {
      say(c, QStringLiteral("Inserir Confrontantes — nenhum vértice do perímetro nem linha "
                            "tracejada aqui perto"));
      return;
    }
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(line));
    // The line's first end is tried before its last, and the lowest matching perimeter index wins.
    // With the first end on vertex 3 and the last on vertex 7, vertex 3 is taken.
    for (const QPointF& end : {v.first(), v.last()}) {
      for (std::size_t i = 0; i < per.size() && chosen < 0; ++i)
        if (dist(per[i], end) <= 0.01) chosen = int(i);
      if (chosen >= 0) break;
    }
    if (chosen < 0) {
      say(c,
          QStringLiteral(
              "Inserir Confrontantes — essa linha tracejada não encosta no perímetro selecionado"));
      return;
    }
  }
  // A click toggles: erase returns 1 when the index was marked and has now been removed, 0 when it
  // must be inserted.
  if (c.markerVertices.erase(chosen)) {
    say(c, QStringLiteral("Inserir Confrontantes — marca removida (%1 marcado(s))")
               .arg(c.markerVertices.size()));
  } else {
    c.markerVertices.insert(chosen);
    say(c, QStringLiteral(
               "Inserir Confrontantes — %1 marcado(s); Enter/Espaço termina (mín. 2), ESC cancela")
               .arg(c.markerVertices.size()));
  }
  c.update();
}

// Serves both the press that places the first corner and, in two-click use, the one that places
// the second.
void pressPrintWindow(CadCanvas& c, const QPointF& widget) {
  QPointF w = c.toWorld(widget);
  if (c.snapEnabled || c.wideSnap) {
    const QPointF s = c.snapped(w);
    // The flag is raised only when snapping really moved the point; finishPrintWindow reads it to
    // decide whether to widen the window.
    if (s != w) {
      w = s;
      c.printWindowSnapped = true;
    }
  }
  // Only a second click with no drag in progress keeps the first corner; any other press starts
  // the window anew, with both corners on the same point.
  if (c.printWindowFirstSet && c.printWindowTwoClick && !c.printWindowDragging) {
    c.printWindowEnd = w;
  } else {
    c.printWindowStart = w;
    c.printWindowEnd = w;
    c.printWindowFirstSet = true;
    c.printWindowTwoClick = false;
  }
  c.printWindowDragging = true;
  c.printWindowPress = widget;
  c.update();
}
}  // namespace

// True means the mode belongs to one of these tools, even if the click hit nothing; false leaves
// the click to the caller.
bool CadCanvas::wallMarksClick(int mode, const QPointF&, const QPointF& widget) {
  switch (mode) {
    case ToolMode::SigefWallPick:
      wallClick(*this, widget);
      return true;
    case ToolMode::ConfrontanteMarkerPick:
      markerClick(*this, widget);
      return true;
    case ToolMode::PrintWindow:
      pressPrintWindow(*this, widget);
      return true;
    default:
      return false;
  }
}

void CadCanvas::startSigefWallPick(std::function<void(const std::vector<QPointF>&, bool)> onDone) {
  // The running command is cancelled before the new mode and callback are set, so its cleanup
  // cannot undo them.
  cancelCommand();
  toolMode = ToolMode::SigefWallPick;
  sigefWallPoints.clear();
  sigefWallDoneCallback = std::move(onDone);
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::finishSigefWallPick(bool close) {
  std::vector<QPointF> points = sigefWallPoints;
  // Closing repeats the first point at the end, A B C becoming A B C A, unless the picks already
  // end there or there are fewer than two.
  if (close && points.size() > 1 && points.front() != points.back())
    points.push_back(points.front());
  // The callback is taken out and the tool reset before it is called, so it can start another pick
  // without this function wiping that state afterwards.
  auto done = std::move(sigefWallDoneCallback);
  sigefWallDoneCallback = nullptr;
  toolMode = ToolMode::Idle;
  sigefWallPoints.clear();
  update();
  if (done) done(points, close);
}

void CadCanvas::startConfrontanteMarkerPick(const std::vector<QPointF>& perimeter,
                                            std::function<void(const std::set<int>&)> onDone) {
  cancelCommand();
  toolMode = ToolMode::ConfrontanteMarkerPick;
  // The marks are indices into this copy, so they match the vertex order of the perimeter the
  // caller passed.
  markerPerimeter = perimeter;
  markerVertices.clear();
  markerDoneCallback = std::move(onDone);
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::finishConfrontanteMarkerPick() {
  // With fewer than two marks nothing is reset: the tool stays active and the user can go on
  // marking.
  if (markerVertices.size() < 2) return;
  const std::set<int> marks = markerVertices;
  auto done = std::move(markerDoneCallback);
  markerDoneCallback = nullptr;
  toolMode = ToolMode::Idle;
  markerPerimeter.clear();
  markerVertices.clear();
  update();
  if (done) done(marks);
}

void CadCanvas::pickPrintWindow(std::function<void(QRectF, bool)> onDone) {
  cancelCommand();
  toolMode = ToolMode::PrintWindow;
  printWindowFirstSet = false;
  printWindowTwoClick = false;
  printWindowSnapped = false;
  printWindowDoneCallback = std::move(onDone);
  setFocus(Qt::OtherFocusReason);
  update();
}

void CadCanvas::finishPrintWindow() {
  printWindowFirstSet = false;
  printWindowTwoClick = false;
  printWindowDragging = false;
  // The corners may have been given in any order; normalizing makes width and height non-negative,
  // so the margin below grows the window outwards.
  QRectF r = QRectF(printWindowStart, printWindowEnd).normalized();
  // A snapped corner lies on the drawing's line: 8 pixels more keep it on the paper.
  if (printWindowSnapped && viewScale > 0) {
    // Pixels divided by the view scale give drawing units: at a scale of 4, the margin is 2 units
    // on each side.
    const double m = 8 / viewScale;
    r.adjust(-m, -m, m, m);
  }
  printWindowSnapped = false;
  toolMode = ToolMode::Idle;
  auto done = std::move(printWindowDoneCallback);
  printWindowDoneCallback = nullptr;
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
  if (done) done(r, true);
}

void CadCanvas::startExportSelection(std::function<void()> onDone) {
  cancelCommand();
  // The export starts from an empty selection with no selection window half open, so only what is
  // picked from here on counts.
  clearAllSelections();
  selectionWindowOpen = false;
  selectionWindowDragged = false;
  selectionWindowButtonHeld = false;
  toolMode = ToolMode::ExportSelection;
  exportSelectionDoneCallback = std::move(onDone);
  setFocus(Qt::OtherFocusReason);
  update();
}

bool CadCanvas::finishExportSelection() {
  // An empty selection returns false and keeps the tool and its callback waiting.
  if (toolMode != ToolMode::ExportSelection || selectedObjects.empty()) return false;
  toolMode = ToolMode::Idle;
  auto done = std::move(exportSelectionDoneCallback);
  exportSelectionDoneCallback = nullptr;
  update();
  // The callback receives no arguments; selectedObjects is not cleared here before the call.
  if (done) done();
  return true;
}
