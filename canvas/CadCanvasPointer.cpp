// Pointer moves, releases, double clicks and the context menu: the world cursor,
// panning, grip drags and the stretching and closing of the selection window.
#include <QContextMenuEvent>
#include <QMouseEvent>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
// Reacts to the pointer between and after presses, using the mode and flags such as dragging and
// selectionWindowOpen to decide what a movement or a release means. The states are tested in a
// fixed order, and most branches return once they apply. Pixel distances from dist tell a click
// from a drag, and several tools accept both: after a short press the item follows the cursor
// until a later click. A grip drag moves its polyline in small increments, and a double click
// opens the editor of the first kind of object hit that has a callback.
double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}
}  // namespace

void CadCanvas::mouseMoveEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  // 1.
  if (panning) {
    panX += pos.x() - lastMouseScreen.x();
    panY += pos.y() - lastMouseScreen.y();
    lastMouseScreen = pos;
  }
  // 2.
  cursorWorld = toWorld(pos);
  // 3.
  if (toolMode == ToolMode::PointPick && rectangleDrawMode)
    rectangleSquare = e->modifiers().testFlag(Qt::ShiftModifier);
  // 4.
  if (toolMode == ToolMode::PrintWindow && printWindowFirstSet) {
    printWindowEnd = cursorWorld;
    if (snapEnabled || wideSnap) {
      const QPointF s = snapped(cursorWorld);
      printWindowEnd = s;
      if (s != cursorWorld) printWindowSnapped = true;
    }
    update();
    return;
  }
  // 5.
  if (!dragging) {
    if (selectionWindowOpen) {
      rubberBandEnd = pos;
      // Computed anew at each move with the button held, so going back within 10 pixels turns the
      // drag into a click again.
      if (selectionWindowButtonHeld && (e->buttons() & Qt::LeftButton))
        selectionWindowDragged = dist(rubberBandStart, pos) >= 10;
    }
    update();
    return;
  }
  // 6. grip drag
  if (!dragSticky && !(e->buttons() & Qt::LeftButton)) {
    dragging = false;
    dragObject = -1;
    dragVertex = -1;
    dragHistory.reset();
    update();
    return;
  }
  if (dragObject < 0 || std::size_t(dragObject) >= polylines.size()) return;
  const QPointF s = snapped(cursorWorld);
  if (s.x() == dragStart.x() && s.y() == dragStart.y()) return;
  // d is the step since the last accepted move, not since the press: snapped x of 10, 12 and 15
  // give steps of 2 and 3. A refused move leaves dragStart alone, so the next accepted one covers
  // the full gap.
  const QPointF d = s - dragStart;
  // A move an edit could not store is refused before anything changes.
  const Vertices& before = polylines.at(std::size_t(dragObject));
  const bool whole = dragVertex < 0 || dragVertex >= int(before.size());
  if (whole) {
    for (const QPointF& v : before)
      if (!editablePoint(v + d)) return;
  } else if (!editablePoint(before.at(dragVertex) + d)) {
    return;
  }
  if (!dragChanged) beginGripChange();
  Vertices& v = polylines[std::size_t(dragObject)];
  if (whole) {
    for (QPointF& p : v) p += d;
  } else if (v.size() >= 2) {
    const QPointF gap = v.last() - v.first();
    // Measured before the write, because moving one end opens the gap. Dragging either end of a
    // closed ring then carries the other along, which keeps it closed.
    const bool closed = std::hypot(gap.x(), gap.y()) < 1e-6;
    v[dragVertex] += d;
    if (closed && dragVertex == 0)
      v.last() = v.first();
    else if (closed && dragVertex == int(v.size()) - 1)
      v.first() = v.last();
  } else {
    v[dragVertex] += d;
  }
  modified = true;  // the drag's one step was taken by beginGripChange
  followConfrontanteStretches();
  dragStart = s;
  update();
}

void CadCanvas::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  if (e->button() == Qt::MiddleButton) {
    panning = false;
    update();  // the exact frame, in place of the shifted one
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // 1. rectangle drag
  if (rectangleKeyDown) {
    rectangleKeyDown = false;
    if (toolMode == ToolMode::PointPick && rectangleDrawMode && rectangleCornerSet &&
        dist(pos, rectanglePress) > 8) {
      rectangleSquare = e->modifiers().testFlag(Qt::ShiftModifier);
      deliverPointPick(snapped(toWorld(pos)));
      return;
    }
  }
  // 2. print window (the print-window tool finishes it)
  if (toolMode == ToolMode::PrintWindow && printWindowFirstSet && printWindowDragging) {
    printWindowDragging = false;
    // A short first press switches to two clicks; with that flag set, the next release that gets
    // here finishes the window whatever its distance.
    if (!printWindowTwoClick && dist(pos, printWindowPress) < 10) {
      printWindowTwoClick = true;
      update();
    } else {
      finishPrintWindow();
    }
    return;
  }
  // 3. grip
  if (dragging) {
    // Let go within 20 pixels of the press, the grip stays attached and follows the cursor without
    // the button.
    if (!dragSticky && dist(pos, dragPressPos) < 20) {
      dragSticky = true;
      update();
    } else {
      dragging = false;
      dragObject = -1;
      dragVertex = -1;
      dragSticky = false;
      dragHistory.reset();
      if (focusCommandLineCallback) focusCommandLineCallback();
    }
    return;
  }
  // 4. selection window
  if (selectionWindowOpen) {
    selectionWindowButtonHeld = false;
    if (selectionWindowDragged)
      finishSelection(pos);
    else
      update();
  }
}

void CadCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  if (e->button() == Qt::MiddleButton) {
    panning = false;
    // A zero time keeps the next middle press from being paired with this double click in
    // mousePressEvent.
    middlePressTime = 0;
    zoomExtents();
    e->accept();
    return;
  }
  if (e->button() != Qt::LeftButton || toolMode != ToolMode::Idle) {
    // The default handler of QWidget calls mousePressEvent, so a quick second click still counts
    // as a press for the running tool.
    QWidget::mouseDoubleClickEvent(e);
    return;
  }
  // A grip drag left over from the first press must not go on under an editor.
  if (dragging) abandonGripDrag();
  auto done = [&](const std::function<void(int)>& cb, int i) {
    e->accept();
    cb(i);
  };
  int i = hitInfoBlock(pos);
  if (i >= 0 && editInfoBlockCallback) {
    clearAllSelections();
    selectedInfoBlocks.insert(i);
    update();
    return done(editInfoBlockCallback, i);
  }
  i = hitSurveyPoint(pos);
  if (i != -1 && editSurveyPointCallback) return done(editSurveyPointCallback, i);
  i = hitTextLabel(pos);
  if (i != -1 && editTextLabelCallback) return done(editTextLabelCallback, i);
  i = hitTable(pos);
  if (i != -1 && editTableCallback) {
    selectedObjects.clear();
    selectedTables.clear();
    selectedTables.insert(i);
    update();
    return done(editTableCallback, i);
  }
  i = hitObject(pos, true, true);
  if (i != -1 && perimeterInfoCallback) {
    selectedTables.clear();
    selectedObjects.clear();
    selectedObjects.insert(i);
    update();
    return done(perimeterInfoCallback, i);
  }
  i = hitHatch(pos);
  if (i != -1 && editHatchCallback) {
    selectedObjects.clear();
    selectedTables.clear();
    selectedTextLabels.clear();
    selectedSurveyPoints.clear();
    selectedHatches.clear();
    selectedHatches.insert(i);
    update();
    return done(editHatchCallback, i);
  }
  QWidget::mouseDoubleClickEvent(e);
}

void CadCanvas::contextMenuEvent(QContextMenuEvent* e) {
  if (toolMode == ToolMode::Idle && contextMenuCallback) {
    const QPointF p = e->pos();
    if (anySelected() || clipboardHasContent_ || vertexUnderScreen(p) || lineUnderScreen(p)) {
      contextMenuCallback(e->globalPos());
      e->accept();
      return;
    }
  }
  QWidget::contextMenuEvent(e);
}
