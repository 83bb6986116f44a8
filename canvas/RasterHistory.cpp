/*
 * Edits and searches the stored undo and redo snapshots directly: one function copies the
 * drawing's first or last raster into each step, the other looks a layer name up in the layer
 * table, then the current rasters, then the steps.
 */
#include "canvas/RasterHistory.h"

#include "canvas/CadCanvas.h"

void keepAddedRasterInHistory(CadCanvas& c, bool front, bool replace) {
  if (c.rasters.empty()) return;
  const CadCanvas::RasterLayer& added = front ? c.rasters.front() : c.rasters.back();
  for (auto* steps : {&c.undoSnapshots, &c.redoSnapshots})
    for (DocumentSnapshot& s : *steps) {
      // A step without rasters has nothing to replace, so the raster is added there instead.
      if (replace && s.rasters.size() > 0)
        (front ? s.rasters.front() : s.rasters.back()) = added;
      else if (front)
        s.rasters.insert(s.rasters.cbegin(), added);
      else
        s.rasters.push_back(added);
    }
}

bool rasterNameTaken(const CadCanvas& c, const QString& name) {
  if (c.layerVisible.contains(name)) return true;
  const auto holds = [&name](const auto& rasters) {
    for (const CadCanvas::RasterLayer& r : rasters)
      if (r.layer == name) return true;
    return false;
  };
  if (holds(c.rasters)) return true;
  for (const auto* steps : {&c.undoSnapshots, &c.redoSnapshots})
    for (const DocumentSnapshot& s : *steps)
      if (holds(s.rasters)) return true;
  return false;
}
