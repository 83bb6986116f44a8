// The operations of the transform, placement, pick and geometry-edit tools that the
// dispatch and the keys already call. Until those tools are built they do nothing:
// the mode stays, the drawing is unchanged.
#include "canvas/CadCanvas.h"

bool CadCanvas::insertVertexAt(const QPointF&, double, QString*, int*, int*) { return false; }
bool CadCanvas::removeVertexAt(const QPointF&, double, QString*, int*, int*) { return false; }
void CadCanvas::extendAt(const QPointF&) {}
void CadCanvas::trimAt(const QPointF&) {}
void CadCanvas::cutTipAt(const QPointF&) {}
bool CadCanvas::lengthenAt(const QPointF&) { return false; }
void CadCanvas::finishMeshBoundaryPick() {}
void CadCanvas::confirmTrueBoundary() {}
void CadCanvas::forceCloseTrueBoundary() {}
