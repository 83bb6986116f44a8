// The operations of the transform, placement, pick and geometry-edit tools that the
// dispatch and the keys already call. Until those tools are built they do nothing:
// the mode stays, the drawing is unchanged.
#include "canvas/CadCanvas.h"

void CadCanvas::matchPointClick(const QPointF&) {}
void CadCanvas::matchObjectClick(const QPointF&) {}
void CadCanvas::finishRoadDraw(bool) {}
void CadCanvas::roadRightClick(const QPoint&) {}
void CadCanvas::finishSigefWallPick(bool) {}
bool CadCanvas::finishExportSelection() { return false; }
void CadCanvas::finishConfrontanteMarkerPick() {}
void CadCanvas::toolClick(int, const QPointF&, const QPointF&, Qt::KeyboardModifiers) {}
