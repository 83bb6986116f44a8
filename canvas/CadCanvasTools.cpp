// Starting and cancelling tools, typed points, and the one polyline append that every
// tool uses.
#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <climits>
#include <cmath>

namespace {
void closeWindowSelection(CadCanvas& c) {
  c.selectionWindowOpen = false;
  c.selectionWindowDragged = false;
  c.selectionWindowButtonHeld = false;
}

void focusAndRepaint(CadCanvas& c) {
  c.setFocus(Qt::OtherFocusReason);
  c.update();
}

// Moved out before the call: the callback may start the next tool or cancel again.
template <typename F, typename... A>
void callOnce(F& member, A&&... args) {
  if (!member) return;
  F f = std::move(member);
  member = nullptr;
  f(std::forward<A>(args)...);
}
}  // namespace

// The limit of 1e9 applies to each axis on its own and is inclusive.
bool CadCanvas::editablePoint(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) <= 1e9 &&
         std::fabs(p.y()) <= 1e9;
}

// Colours, layers and styles are parallel lists matched to polylines by index, so an append made
// elsewhere has to extend them together.
void CadCanvas::appendPolyline(const Vertices& vertices, const QColor& color, const QString& layer,
                               const LineStyle& style, double elevation) {
  // A shorter side list is padded to the polylines before, so the new entries are the
  // new polyline's and not an earlier one's.
  const std::size_t n = polylines.size();
  while (polylineColors.size() < n) polylineColors.push_back(currentColor);
  while (polylineLayers.size() < n) polylineLayers.push_back(currentLayer);
  while (polylineStyles.size() < n) polylineStyles.push_back(currentLineStyle);
  polylines.push_back(vertices);
  polylineColors.push_back(color);
  polylineLayers.push_back(layer);
  polylineStyles.push_back(style);
  // n was read before the append, so it is the index of the new polyline.
  LineRecords::setElevation(*this, n, elevation);
}

// Does not go through cancelCommand, so the selection stays and vertices still in progress are
// dropped, not stored.
void CadCanvas::startPolyline() {
  toolMode = ToolMode::Polyline;
  polylineInProgress.clear();
  typedDistance.clear();
  focusAndRepaint(*this);
}

// Returns false only when the user declines to move selected survey points; mode and selection are
// then as before. Without survey points in the selection nothing is asked.
bool CadCanvas::startMove() {
  const int points = int(selectedSurveyPoints.size());
  if (points > 0) {
    const QString text =
        points == 1
            ? QStringLiteral(
                  "Tem certeza que deseja mover este ponto de levantamento? Isso altera a "
                  "posição real dele no desenho.")
            : QStringLiteral(
                  "Tem certeza que deseja mover estes %1 pontos de levantamento? Isso altera a "
                  "posição real deles no desenho.")
                  .arg(points);
    // Asked before any state changes, with No as the default button.
    const auto answer = MrvdMsg::question(this, QStringLiteral("Mover ponto de levantamento"), text,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      if (focusCommandLineCallback) focusCommandLineCallback();
      return false;
    }
  }
  // With something movable selected the tool goes straight to the base point, otherwise it first
  // asks for a selection.
  toolMode = hasMovableSelection() ? ToolMode::MoveBase : ToolMode::MoveSelect;
  closeWindowSelection(*this);
  focusAndRepaint(*this);
  return true;
}

void CadCanvas::startCopy() {
  const bool any = !selectedObjects.empty() || !selectedTables.empty() ||
                   !selectedTextLabels.empty() || !selectedSurveyPoints.empty() ||
                   !selectedHatches.empty() || !selectedImages.empty();
  toolMode = any ? ToolMode::CopyBase : ToolMode::CopySelect;
  closeWindowSelection(*this);
  focusAndRepaint(*this);
}

// Selected images do not count here, unlike in startCopy: with images alone selected the tool
// starts by asking for a selection.
void CadCanvas::startRotate() {
  const bool any = !selectedObjects.empty() || !selectedTables.empty() ||
                   !selectedTextLabels.empty() || !selectedSurveyPoints.empty() ||
                   !selectedHatches.empty();
  toolMode = any ? ToolMode::RotateBase : ToolMode::RotateSelect;
  closeWindowSelection(*this);
  focusAndRepaint(*this);
}

void CadCanvas::startTextPlace(const QString& text, double height, double rotation, int hAlign,
                               int vAlign, const QColor& color) {
  textToolText = text;
  // NaN fails the comparison with 0.001, so it is tested separately; both cases end at the minimum
  // height.
  textToolHeight = height <= 0.001 || std::isnan(height) ? 0.001 : height;
  textToolRotation = rotation;
  textToolHAlign = hAlign;
  textToolVAlign = vAlign;
  textToolColor = color;
  toolMode = ToolMode::TextPlace;
  selectedObjects.clear();
  selectedTables.clear();
  focusAndRepaint(*this);
}

void CadCanvas::startHatch(const QString& pattern, double scale, const QColor& color) {
  // Comes before the tool's own settings because cancelCommand returns the mode to Idle. The other
  // start methods that call it keep the same order.
  cancelCommand();
  hatchToolPattern = pattern;
  hatchToolScale = scale <= 0.001 || std::isnan(scale) ? 0.001 : scale;
  hatchToolColor = color;
  toolMode = ToolMode::Hatch;
  focusAndRepaint(*this);
}

void CadCanvas::startImagePlacement(const QPixmap& pixmap, double widthMetres) {
  cancelCommand();
  pendingImage = pixmap;
  pendingImageWidth = widthMetres;
  toolMode = ToolMode::ImagePlacement;
  focusAndRepaint(*this);
}

void CadCanvas::startInfoBlockPlace() {
  cancelCommand();
  toolMode = ToolMode::InfoBlockPlace;
  focusAndRepaint(*this);
}

void CadCanvas::startPaste() {
  // Tested before cancelCommand, so pasting with nothing on the clipboard leaves a running command
  // alone.
  if (!clipboardHasContent_) return;
  cancelCommand();
  toolMode = ToolMode::Paste;
  focusAndRepaint(*this);
}

void CadCanvas::startBlockSelect() {
  cancelCommand();
  toolMode = ToolMode::BlockSelect;
  focusAndRepaint(*this);
}

// Must not call cancelCommand: that would clear the selection the block is to be made from. An
// empty selection or a blank name changes nothing.
void CadCanvas::startBlockDefine(const QString& name) {
  const bool any = !selectedObjects.empty() || !selectedTables.empty() ||
                   !selectedTextLabels.empty() || !selectedSurveyPoints.empty() ||
                   !selectedHatches.empty() || !selectedImages.empty() || !selectedRasters.empty();
  if (!any || name.trimmed().isEmpty()) return;
  blockToolName = name.trimmed();
  toolMode = ToolMode::BlockDefine;
  focusAndRepaint(*this);
}

void CadCanvas::startBlockInsert(const QString& name) {
  // An unknown name returns before the running command is cancelled.
  if (!blocks_.contains(name)) return;
  cancelCommand();
  // Set after cancelCommand, which clears blockToolName.
  blockToolName = name;
  toolMode = ToolMode::BlockInsert;
  focusAndRepaint(*this);
}

// Ends whatever runs and leaves the canvas idle with nothing selected. The start methods use it as
// their reset, so state added for a new tool should be cleared here too, or it leaks into the next
// command.
void CadCanvas::cancelCommand() {
  // 1.
  markedPoints.clear();
  // 2. a grip edit is given up and what it moved goes back
  if (dragging) abandonGripDrag();
  // 3.
  closeWindowSelection(*this);
  // Set before the cancel callbacks run, so they find no active tool.
  toolMode = ToolMode::Idle;
  // 4.-5.
  if (roadDrawing) {
    // Cleared before the commit further down, so the vertices of an abandoned road are not kept as
    // an ordinary polyline.
    polylineInProgress.clear();
    roadDrawing = false;
    roadMixed = false;
    roadDoneCallback = nullptr;
    roadMixedDoneCallback = nullptr;
    roadLateralMarks.clear();
  }
  roadReferenceLines.clear();
  roadReferenceAxis.clear();
  // 6.-7. Esc while drawing keeps what was drawn
  commitDrawnPolyline(false);
  polylineInProgress.clear();
  typedDistance.clear();
  // 8.
  clearAllSelections();
  // 9.-15.
  exportSelectionDoneCallback = nullptr;
  // Dropped before the cancel callback runs: a cancelled pick reports its cancellation and can no
  // longer deliver a result. The point pick and mesh boundary below follow the same order.
  polylinePickDoneCallback = nullptr;
  polylinePickClosedOnly = false;
  callOnce(polylinePickCancelCallback);
  pointPickDoneCallback = nullptr;
  pointPickGhost = PointPickGhostTemplate();
  pointPickGhostSize = QSizeF(-1, -1);
  callOnce(pointPickCancelCallback);
  meshBoundaryObject = -1;
  meshBoundaryIndices.clear();
  meshBoundaryDoneCallback = nullptr;
  callOnce(meshBoundaryCancelCallback);
  sigefWallPoints.clear();
  sigefWallDoneCallback = nullptr;
  markerPerimeter.clear();
  markerVertices.clear();
  markerDoneCallback = nullptr;
  keySelection.clear();
  trimEdges.clear();
  boundaryResult.clear();
  boundarySelection.clear();
  boundaryGaps.clear();
  offsetObject = -1;
  offsetDoneCallback = nullptr;
  blockToolName.clear();
  printWindowFirstSet = false;
  printWindowDragging = false;
  printWindowTwoClick = false;
  printWindowSnapped = false;
  scaleReferenceLength = 0;
  // The print window is told of a cancellation through its done callback, with an empty rectangle
  // and false. Its fields are reset first, so the callback finds none of the old window.
  callOnce(printWindowDoneCallback, QRectF(), false);
  // 16.
  update();
  // The start methods call setFocus after cancelCommand returns, and so take the focus back to the
  // canvas.
  if (focusCommandLineCallback) focusCommandLineCallback();
}

// Mode and callbacks are reset before the result is handed over, so the receiver may start another
// pick at once. Dropping the cancel callback keeps a later cancelCommand from reporting a
// delivered pick as cancelled.
void CadCanvas::deliverPointPick(const QPointF& world) {
  toolMode = ToolMode::Idle;
  auto done = std::move(pointPickDoneCallback);
  pointPickDoneCallback = nullptr;
  pointPickCancelCallback = nullptr;
  update();
  if (done) done(world);
}

bool CadCanvas::acceptsTypedPoint() const {
  return toolMode == ToolMode::MoveBase || toolMode == ToolMode::MoveTarget ||
         toolMode == ToolMode::CopyBase || toolMode == ToolMode::CopyTarget;
}

// True means the input was consumed, even when the point was refused for its range. False means
// the current mode takes no typed points.
bool CadCanvas::submitTypedPoint(const QPointF& world) {
  if (!acceptsTypedPoint()) return false;
  if (!editablePoint(world)) {
    if (textCallback)
      textCallback(QStringLiteral("Ponto digitado fora do limite de coordenadas — ignorado"));
    return true;
  }
  // typedPoint holds the exact coordinates, which the event position, rounded to whole pixels,
  // cannot carry. The flag has to stay set through both press and release.
  typedPointPending = true;
  typedPoint = world;
  // The synthetic press lies where the point is drawn, held to the range of a pixel
  // position even when the point is far outside the view.
  const QPointF s = toScreen(world);
  // Half the range of int leaves room for the window offset that mapToGlobal adds. A position of
  // 5e12 becomes 1073741823, and NaN becomes 0.
  auto clampInt = [](double v) {
    if (std::isnan(v)) return 0.0;
    return std::round(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
  };
  const QPointF local(clampInt(s.x()), clampInt(s.y()));
  const QPointF global = mapToGlobal(local.toPoint());
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier, QPointingDevice::primaryPointingDevice());
  // The handlers are called directly and not through the event queue, so the point has been
  // handled by the time the flag is cleared below.
  mousePressEvent(&press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier, QPointingDevice::primaryPointingDevice());
  mouseReleaseEvent(&release);
  typedPointPending = false;
  return true;
}

// A drawing in progress takes the step back first; the undo history is touched only when there was
// nothing to step back in.
void CadCanvas::stepBackOrUndo() {
  if (stepBackActiveDrawing()) return;
  if (undoDepth() == 0) return;  // nothing to undo: the drawing stays as it is
  undo();
}
