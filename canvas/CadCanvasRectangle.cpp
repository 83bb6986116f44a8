// Rectangles from the user: two point picks in a row, the first giving the first
// corner and arming the second. The drawing tool adds the drag gesture and Shift for
// a square; the plain pick takes two clicks only.
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
using RectDone = std::function<void(const QRectF&)>;
using Cancel = std::function<void()>;

// Mode 37 waiting for one corner, without a preview of its own.
void armCorner(CadCanvas& c, std::function<void(const QPointF&)> step, Cancel cancel) {
  c.cancelCommand();
  c.toolMode = ToolMode::PointPick;
  c.pointPickDoneCallback = std::move(step);
  c.pointPickCancelCallback = std::move(cancel);
  c.pointPickGhostSize = QSizeF(-1, -1);
  c.pointPickGhost = CadCanvas::PointPickGhostTemplate();
  c.setFocus(Qt::OtherFocusReason);
  c.update();
}

void startRectangle(CadCanvas& c, const RectDone& onRect, const Cancel& onCancel, bool armed) {
  c.rectangleCornerSet = false;
  c.rectangleKeyDown = false;
  c.rectangleSquare = false;
  // Each step keeps its own copies: the point-pick members are emptied before a step runs.
  Cancel cancelStep = [&c, onCancel] {
    c.rectangleCornerSet = false;
    c.rectangleDrawMode = false;
    c.update();
    if (onCancel) onCancel();
  };
  auto secondCorner = [&c, onRect, onCancel](QPointF p) {
    if (c.rectangleDrawMode && c.rectangleSquare) p = c.retanguloCanto(p);
    c.rectangleCornerSet = false;
    c.rectangleDrawMode = false;
    c.update();
    const QRectF r = QRectF(c.rectangleCorner, p).normalized();
    // A rectangle without area is no answer; the caller still hears that the tool ended.
    if (r.width() > 1e-6 && r.height() > 1e-6) {
      if (onRect) onRect(r);
    } else if (onCancel) {
      onCancel();
    }
  };
  auto firstCorner = [&c, secondCorner, cancelStep, armed](const QPointF& p) {
    c.rectangleCorner = p;
    c.rectangleCornerSet = true;
    c.rectangleDrawMode = armed;
    armCorner(c, secondCorner, cancelStep);
    c.rectangleDrawMode = armed;
  };
  armCorner(c, firstCorner, cancelStep);
  // After the cancel above, which may have cleared it through an earlier tool's cancel.
  c.rectangleDrawMode = armed;
}
}  // namespace

void CadCanvas::startRectangleDraw(std::function<void(const QRectF&)> onRect,
                                   std::function<void()> onCancel) {
  startRectangle(*this, onRect, onCancel, true);
}

void CadCanvas::startRectanglePick(std::function<void(const QRectF&)> onRect,
                                   std::function<void()> onCancel) {
  startRectangle(*this, onRect, onCancel, false);
}

QPointF CadCanvas::retanguloCanto(const QPointF& point) const {
  if (!rectangleDrawMode || !rectangleSquare) return point;
  const QPointF c = rectangleCorner;
  const double dx = point.x() - c.x(), dy = point.y() - c.y();
  const double s = std::fabs(dy) > std::fabs(dx) ? std::fabs(dy) : std::fabs(dx);
  return QPointF(c.x() + (dx < 0 ? -s : s), c.y() + (dy < 0 ? -s : s));
}
