// Road drawing: a traced line clicked vertex by vertex in the polyline mode, handed to
// the caller instead of added to the drawing. The mixed form tells, segment by
// segment, whether the trace follows the road's axis or its edge.
#include <QAction>
#include <QMenu>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <algorithm>

namespace {
void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

// Switches left behind by Backspace (at or past the vertex count) govern nothing.
void dropStaleSwitches(CadCanvas& c, std::size_t vertices) {
  // Marks are ordered by vertex, so looking at the end is enough. With 3 vertices a mark at 3 goes
  // and one at 2 stays. The max keeps a negative index from wrapping to a huge unsigned value.
  while (!c.roadLateralMarks.empty() &&
         std::size_t(std::max(0, c.roadLateralMarks.back().first)) >= vertices)
    c.roadLateralMarks.pop_back();
}
}  // namespace

void CadCanvas::startRoadDraw(std::function<void(const std::vector<QPointF>&)> onDone,
                              const QColor& color, const QString& prompt, double width,
                              bool emptyIfShort, bool pointsMode) {
  // Runs before the new state is set, so nothing the cancelled tool clears can hit the new road.
  cancelCommand();
  toolMode = ToolMode::Polyline;
  polylineInProgress.clear();
  typedDistance.clear();
  setFocus(Qt::OtherFocusReason);
  update();
  roadDrawing = true;
  roadMixed = false;
  roadMixedDoneCallback = nullptr;
  roadLateralMarks.clear();
  roadDoneCallback = std::move(onDone);
  roadColor = color;
  roadWidth = width;
  // Both options are read in finishRoadDraw, where they decide what a trace of fewer than 2 points
  // leads to.
  roadOptionFirst = emptyIfShort;
  roadOptionSecond = pointsMode;
  say(*this, !prompt.isEmpty()
                 ? prompt
                 : QStringLiteral(
                       "Estrada — desenhe o traçado (pelo eixo ou pela lateral): clique adiciona · "
                       "Backspace desfaz o último · Enter finaliza · Esc cancela"));
}

void CadCanvas::startRoadDrawMixed(
    std::function<void(const std::vector<QPointF>&, const std::vector<int>&)> onDone) {
  startRoadDraw(
      nullptr, QColor(QStringLiteral("#ff3b30")),
      QStringLiteral(
          "Estrada — clique pelo EIXO · botão direito: finalizar ou seguir pela lateral · "
          "Backspace desfaz o último · Esc cancela"),
      0, false, false);
  // Has to follow startRoadDraw, which resets the mixed flag and its callback.
  roadMixed = true;
  roadMixedDoneCallback = std::move(onDone);
}

void CadCanvas::setRoadReference(const std::vector<std::vector<QPointF>>& lines,
                                 const std::vector<QPointF>& trace, double distance) {
  roadReferenceLines = lines;
  roadReferenceAxis = trace;
  roadReferenceWidth = distance;
  update();
}

// Gives one value per segment, 1 for the edge and 0 for the axis; segment i runs from vertex i to
// i + 1. With 5 vertices and marks (1, true) and (3, false) the result is 0, 1, 1, 0. Fewer than 2
// vertices give an empty list.
std::vector<int> CadCanvas::roadSegmentsLateral() const {
  const std::size_t n = polylineInProgress.size();
  std::vector<int> kinds;
  if (n < 2) return kinds;
  kinds.assign(n - 1, 0);
  // The switches are ordered by vertex: one pass hands each segment its last switch.
  std::size_t k = 0;
  int lateral = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    while (k < roadLateralMarks.size() && roadLateralMarks[k].first <= int(i)) {
      lateral = roadLateralMarks[k].second ? 1 : 0;
      ++k;
    }
    kinds[i] = lateral;
  }
  return kinds;
}

void CadCanvas::roadRightClick(const QPoint& global) {
  const std::size_t n = polylineInProgress.size();
  // Stale marks go first, because the last remaining one tells which side is being followed now.
  dropStaleSwitches(*this, n);
  const bool lateral = !roadLateralMarks.empty() && roadLateralMarks.back().second;
  QMenu menu(this);
  QAction* finish = menu.addAction(QStringLiteral("Deseja finalizar?"));
  finish->setObjectName(QStringLiteral("estradaFinalizar"));
  QAction* flip = menu.addAction(lateral ? QStringLiteral("Seguir a estrada pelo eixo?")
                                         : QStringLiteral("Seguir a estrada pela lateral?"));
  flip->setObjectName(QStringLiteral("estradaTrocar"));
  // With no vertex yet there is nothing to attach a switch to: its index would be -1.
  flip->setEnabled(n >= 1);
  QAction* chosen = nullptr;
  if (execMenuCallback)
    chosen = execMenuCallback(&menu);
  else
    chosen = menu.exec(global);
  if (chosen == finish) {
    finishRoadDraw(true);
    return;
  }
  // A menu closed without a choice gives null and ends here, with the trace unchanged.
  if (chosen != flip || !flip->isEnabled()) return;
  const bool next = !lateral;
  // The switch sits on the last clicked vertex, so it governs the segments still to come: after 4
  // vertices it is stored at 3, and segments 0 to 2 keep their kind.
  const int from = int(n) - 1;
  // Switching again at the same vertex overwrites its mark, so a vertex holds at most one.
  if (!roadLateralMarks.empty() && roadLateralMarks.back().first == from)
    roadLateralMarks.back().second = next;
  else
    roadLateralMarks.emplace_back(from, next);
  say(*this,
      next
          ? QStringLiteral(
                "Estrada — agora pela LATERAL: clique na beira da estrada (a faixa vai pro lado de "
                "dentro do perímetro) · botão direito: finalizar ou voltar pro eixo")
          : QStringLiteral(
                "Estrada — agora pelo EIXO: clique no meio da estrada · botão direito: finalizar "
                "ou seguir pela lateral"));
  update();
}

// Points, kinds and callbacks are taken out and the tool is reset to idle before a handler runs. A
// handler can therefore start another road at once without this method wiping its state
// afterwards.
void CadCanvas::finishRoadDraw(bool accept) {
  const std::vector<QPointF> points = polylineInProgress;
  dropStaleSwitches(*this, points.size());
  // Must come before the marks and the vertices are cleared below, as it is computed from both.
  const std::vector<int> kinds = roadSegmentsLateral();
  const bool mixed = roadMixed;
  auto mixedDone = std::move(roadMixedDoneCallback);
  roadMixedDoneCallback = nullptr;
  auto done = std::move(roadDoneCallback);
  roadDoneCallback = nullptr;
  roadMixed = false;
  roadLateralMarks.clear();
  std::function<void(const std::vector<QPointF>&)> handler;
  if (mixed) {
    if (mixedDone)
      handler = [mixedDone, kinds](const std::vector<QPointF>& v) { mixedDone(v, kinds); };
  } else {
    handler = std::move(done);
  }
  roadDrawing = false;
  polylineInProgress.clear();
  typedDistance.clear();
  toolMode = ToolMode::Idle;
  update();
  if (!accept) {
    // Only a cancel drops the reference lines and axis; an accepted road leaves them set.
    roadReferenceLines.clear();
    roadReferenceAxis.clear();
    say(*this, QStringLiteral("Cancelado"));
    if (focusCommandLineCallback) focusCommandLineCallback();
    return;
  }
  // In points mode any count is handed over, even none. Otherwise a single point gives the handler
  // an empty list if roadOptionFirst is set, or just the message and no call.
  if (roadOptionSecond || points.size() >= 2) {
    if (handler) handler(points);
  } else if (roadOptionFirst) {
    if (handler) handler({});
  } else {
    say(*this, QStringLiteral("Estrada — desenhe pelo menos 2 pontos"));
    if (focusCommandLineCallback) focusCommandLineCallback();
  }
}
