#pragma once
// An image enters the drawing without an undo step of its own, so every stored undo and
// redo step takes it too, at the same end of its raster list: undoing an edit made before
// the image never takes the image away.
class CadCanvas;
class QString;

// Writes the drawing's first (front) or last raster into every stored step at that end;
// with `replace` it takes the place of the one written there just before (the settings a
// paste gives the raster it has just added).
void keepAddedRasterInHistory(CadCanvas& canvas, bool front, bool replace = false);

// True when `name` is the layer of an image in the drawing or in a stored step: a deleted
// image's name stays taken while a step can bring it back, so undoing the delete never
// gives two images one layer name.
bool rasterNameTaken(const CadCanvas& canvas, const QString& name);
