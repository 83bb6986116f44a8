#pragma once
// A layer's rename is kept out of the history (it is the layer table's), so the stored undo
// and redo steps take the new name too: an undone step never brings back objects on a
// layer the table no longer has.
#include <QString>

class CadCanvas;

void renameLayerInHistory(CadCanvas& canvas, const QString& from, const QString& to);
