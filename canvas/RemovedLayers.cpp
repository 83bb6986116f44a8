/*
 * Copies one layer's table entries into the newest undo step, only while an edit is open.
 */
#include "canvas/RemovedLayers.h"

#include "canvas/CadCanvas.h"

void keepRemovedLayerWithStep(CadCanvas& c, const QString& name) {
  if (c.openEdits == 0 || c.undoSnapshots.empty() || !c.layerVisible.contains(name)) return;
  DocumentSnapshot::RemovedLayer gone;
  gone.name = name;
  gone.visible = c.layerVisible.value(name);
  // value() returns a default for an absent entry, so this flag records whether one existed.
  gone.hasLock = c.layerLocked.contains(name);
  gone.locked = c.layerLocked.value(name);
  gone.verticesShown = c.layerVerticesShown.contains(name);
  gone.hasSymbol = c.layerSymbols.contains(name);
  gone.symbol = c.layerSymbols.value(name);
  c.undoSnapshots.back().removedLayers.push_back(std::move(gone));
}
