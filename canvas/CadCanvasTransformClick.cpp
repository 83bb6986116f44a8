// The left click of the transform, placement, block and table tools, by mode.
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <cmath>

// Routes a left click by tool mode and answers whether the mode was one of its own, so false
// leaves the click to the caller. Most modes hand over to a method of their own. Scaling is spread
// over successive clicks that share scaleCenter, scaleReferenceLength and toolMode: base,
// reference, then target. Positions are taken from the world point, except for the hatch, which
// works from the widget point.
bool CadCanvas::transformToolClick(int mode, const QPointF& click, const QPointF& widget) {
  switch (mode) {
    case ToolMode::MoveTarget:
      moveTargetClick(click);
      return true;
    case ToolMode::CopyTarget:
      copyTargetClick(click);
      return true;
    case ToolMode::RotateTarget:
      rotateTargetClick(click);
      return true;
    case ToolMode::ScaleBase:
      scaleCenter = click;
      toolMode = ToolMode::ScaleReference;
      update();
      if (focusCommandLineCallback) focusCommandLineCallback();
      return true;
    case ToolMode::ScaleReference: {
      const QPointF d = click - scaleCenter;
      scaleReferenceLength = std::hypot(d.x(), d.y());
      // A second click on the base gives no usable length. The mode stays, so the next click tries
      // again, and the division in ScaleTarget never sees a near-zero reference set here.
      if (scaleReferenceLength < 1e-6) {
        scaleReferenceLength = 0;
        return true;
      }
      toolMode = ToolMode::ScaleTarget;
      update();
      if (focusCommandLineCallback) focusCommandLineCallback();
      return true;
    }
    case ToolMode::ScaleTarget: {
      const QPointF d = click - scaleCenter;
      // With a reference of 4 units, a click 6 units from the base scales by 1.5.
      applyScaleFactorAndFinish(std::hypot(d.x(), d.y()) / scaleReferenceLength);
      return true;
    }
    case ToolMode::TablePlacement: {
      const Edit step(*this);
      // Placed from a copy, so pendingTable keeps its own origin.
      TableEntity t = pendingTable;
      t.originX = click.x();
      t.originY = click.y();
      tables.push_back(t);
      toolMode = ToolMode::Idle;
      update();
      if (focusCommandLineCallback) focusCommandLineCallback();
      return true;
    }
    case ToolMode::TextPlace:
      placeTextClick(click);
      return true;
    case ToolMode::Hatch:
      hatchClick(widget);
      return true;
    case ToolMode::ImagePlacement:
      placeImageClick(click);
      return true;
    case ToolMode::InfoBlockPlace:
      placeInfoBlockClick(click);
      return true;
    case ToolMode::Paste:
      pasteClick(click);
      return true;
    case ToolMode::IndividualPoints:
      individualPointClick(click);
      return true;
    case ToolMode::BlockDefine:
      blockDefineClick(click);
      return true;
    case ToolMode::BlockInsert:
      blockInsertClick(click);
      return true;
    default:
      return false;
  }
}
