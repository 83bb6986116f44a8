#pragma once
// A layer an edit takes out of the layer table, kept with the edit's undo step: the table
// stays out of the history, but a layer removed by an undoable edit comes back with it.
#include <QString>

class CadCanvas;

// Call inside the edit (CadCanvas::Edit), before the layer leaves the table.
void keepRemovedLayerWithStep(CadCanvas& canvas, const QString& name);
