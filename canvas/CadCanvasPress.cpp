// The press dispatch: middle button zooms and pans, a few right presses end tools, and
// the left press computes the click point and runs the branch of the current mode.
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QStyleHints>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
bool isSelectionMode(int m) {
  switch (m) {
    case ToolMode::Idle:
    case ToolMode::MoveSelect:
    case ToolMode::ExportSelection:
    case ToolMode::ScaleSelect:
    case ToolMode::CopySelect:
    case ToolMode::RotateSelect:
    case ToolMode::BlockSelect:
    case ToolMode::Join:
      return true;
    default:
      return false;
  }
}
}  // namespace

void CadCanvas::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::OtherFocusReason);
  const QPointF pos = e->position();
  if (e->button() == Qt::MiddleButton) {
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const QPointF d = pos - middlePressPos;
    if (now - middlePressTime <= QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        std::hypot(d.x(), d.y()) <= 12) {
      middlePressTime = 0;
      panning = false;
      zoomExtents();
      e->accept();
      return;
    }
    middlePressTime = now;
    panning = true;
    middlePressPos = pos;
    lastMouseScreen = pos;
    return;
  }
  if (e->button() == Qt::RightButton) {
    if (toolMode == ToolMode::Polyline && roadDrawing && roadMixed) {
      roadRightClick(e->globalPosition().toPoint());
      e->accept();
      return;
    }
    if (toolMode == ToolMode::SigefWallPick) {
      if (sigefWallPoints.size() >= 2) finishSigefWallPick(true);
      return;
    }
    if (toolMode == ToolMode::CopyBase || toolMode == ToolMode::CopyTarget) {
      toolMode = ToolMode::Idle;
      selectedObjects.clear();
      selectedTables.clear();
      selectedTextLabels.clear();
      selectedSurveyPoints.clear();
      selectedHatches.clear();
      selectedImages.clear();
      selectedRasters.clear();
      update();
      if (focusCommandLineCallback) focusCommandLineCallback();
    }
    return;
  }
  if (e->button() != Qt::LeftButton) return;

  // 1. a grip that follows the cursor is put down
  if (dragging && dragSticky) {
    dragging = false;
    dragSticky = false;
    dragChanged = false;
    dragHistory.reset();
    dragObject = -1;
    dragVertex = -1;
    if (focusCommandLineCallback) focusCommandLineCallback();
    update();
    return;
  }
  // 2. click point
  const QPointF click = typedPointPending ? typedPoint : snapped(toWorld(pos));
  // 3. the rectangle tool tells a drag from a click by the press
  if (toolMode == ToolMode::PointPick && rectangleDrawMode) {
    rectangleSquare = e->modifiers().testFlag(Qt::ShiftModifier);
    if (!rectangleCornerSet) {
      rectangleKeyDown = true;
      rectanglePress = pos;
    }
  }
  // 4.
  midpointSnapArmed = false;
  const Qt::KeyboardModifiers mods = e->modifiers();
  const int m = toolMode;
  // 5.-6. print window, vertex insert and remove, and every tool of its own
  if (m == ToolMode::PrintWindow || m == ToolMode::VertexInsert || m == ToolMode::VertexRemove) {
    toolClick(m, click, pos, mods);
    return;
  }
  if (m == ToolMode::Polyline) {
    // A vertex an edit could not store is refused.
    const bool first = polylineInProgress.empty() || (roadDrawing && roadOptionSecond);
    const QPointF v = first ? click : polylineNext(click);
    if (!editablePoint(v)) {
      if (textCallback)
        textCallback(QStringLiteral("PL — ponto fora do limite de coordenadas — ignorado"));
      return;
    }
    polylineInProgress.push_back(v);
    typedDistance.clear();
    update();
    return;
  }
  // The base points of move, copy and rotate; their second clicks are the tools' own.
  if (m == ToolMode::MoveBase || m == ToolMode::CopyBase || m == ToolMode::RotateBase) {
    basePoint = click;
    toolMode = m == ToolMode::MoveBase   ? ToolMode::MoveTarget
               : m == ToolMode::CopyBase ? ToolMode::CopyTarget
                                         : ToolMode::RotateTarget;
    update();
    return;
  }
  if (m == ToolMode::PointPick) return deliverPointPick(click);
  if (m == ToolMode::ExtendEnds) return extendAt(pos);
  if (m == ToolMode::TrimCut) return trimAt(pos);
  if (m == ToolMode::CutTip) return cutTipAt(pos);
  if (m == ToolMode::MatchPoint || m == ToolMode::MatchPointApply) return matchPointClick(pos);
  if (m == ToolMode::MatchObject || m == ToolMode::MatchObjectApply) return matchObjectClick(pos);
  if (m == ToolMode::LengthenInfo || m == ToolMode::Lengthen) {
    lengthenAt(pos);
    return;
  }
  if (isSelectionMode(m) || m < 0 || m > ToolMode::LengthenDynamic) {
    selectionClick(pos, mods, click);
    return;
  }
  if (transformToolClick(m, click, pos)) return;
  toolClick(m, click, pos, mods);
}
