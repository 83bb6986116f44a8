#pragma once
// A drawing that an opened file may take over: nothing in it, never saved, unchanged.
#include "canvas/CadCanvas.h"

inline bool isEmptyDrawing(const CadCanvas& c) {
  return c.polylines.empty() && c.surveyPoints.empty() && c.textLabels.empty() && c.tables.empty() &&
         c.hatches.empty() && c.images.empty() && c.rasters.empty() && c.infoBlocks.empty() &&
         c.filePath.isEmpty() && !c.modified;
}
