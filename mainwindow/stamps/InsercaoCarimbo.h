#pragma once
// Placing a stamp in the drawing: the sheet of a stamp key at scale 1:D centred on a point,
// the technician's texts from the settings, the scale text bound to the block's scale.
#include <QPointF>

class CadCanvas;

// Adds the stamp as three undo steps (lines, texts, fills); false, with nothing added,
// without a drawing, with a denominator below 1 or when the key's template is not valid.
bool insertCarimboA2PF(int key, CadCanvas* drawing, const QPointF& centre, int denominator);
