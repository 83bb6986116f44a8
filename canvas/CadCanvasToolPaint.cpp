// The running tool's previews and the cursor marker are painted by the interaction
// sources at these stages of the scene; an idle canvas paints nothing here.
#include "canvas/CadCanvas.h"

void CadCanvas::paintToolStage(QPainter&, ToolPaintStage) {}
