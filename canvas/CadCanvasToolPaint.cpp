// The running tool's previews and the cursor marker are painted at these stages of the
// scene; the previews belong to their tools, the cursor to CadCanvasCursor.cpp.
#include "canvas/CadCanvas.h"

void CadCanvas::paintToolStage(QPainter& p, ToolPaintStage stage) {
  paintTransformPreviews(p, stage);
  if (stage == ToolPaintStage::RoadReferences) paintRoadOverlay(p);
  if (stage == ToolPaintStage::DrawingTools) {
    paintDrawingPreviews(p);
    paintGeometryEditPreviews(p);
    paintPickPreviews(p);
  }
  if (stage == ToolPaintStage::Cursor) paintCursor(p);
}
