#include "canvas/RasterHistory.h"

#include "canvas/CadCanvas.h"

void keepAddedRasterInHistory(CadCanvas& c, bool front, bool replace) {
  if (c.rasters.empty()) return;
  const CadCanvas::RasterLayer& added = front ? c.rasters.front() : c.rasters.back();
  for (auto* steps : {&c.undoSnapshots, &c.redoSnapshots})
    for (DocumentSnapshot& s : *steps) {
      if (replace && s.rasters.size() > 0)
        (front ? s.rasters.front() : s.rasters.back()) = added;
      else if (front)
        s.rasters.insert(s.rasters.cbegin(), added);
      else
        s.rasters.push_back(added);
    }
}
