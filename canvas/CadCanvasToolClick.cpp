// The left click of the tools whose branch is their own: each group of tools answers
// for its modes, and a mode nobody answers for changes nothing.
#include "canvas/CadCanvas.h"

void CadCanvas::toolClick(int mode, const QPointF& click, const QPointF& widget,
                          Qt::KeyboardModifiers) {
  if (pickToolClick(mode, click, widget)) return;
  if (geometryEditClick(mode, click, widget)) return;
}
