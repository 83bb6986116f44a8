// Selection changes are reported from the paint, once per change between two paints.
#include "canvas/CadCanvas.h"

// Compares the selection with the last one reported, so a change undone before the next paint is
// never announced. Rasters are not compared.
void CadCanvas::reportSelectionIfChanged() {
  SelectionSnapshot& s = selectionSnapshot;
  const bool same = s.objects.size() == selectedObjects.size() && s.objects == selectedObjects &&
                    s.tables == selectedTables && s.textLabels == selectedTextLabels &&
                    s.surveyPoints == selectedSurveyPoints && s.hatches == selectedHatches &&
                    s.images == selectedImages && s.infoBlocks == selectedInfoBlocks;
  if (same) return;
  // The snapshot is stored before the callback runs, so a paint started from inside it finds no
  // difference and does not report again.
  s.objects = selectedObjects;
  s.tables = selectedTables;
  s.textLabels = selectedTextLabels;
  s.surveyPoints = selectedSurveyPoints;
  s.hatches = selectedHatches;
  s.images = selectedImages;
  s.infoBlocks = selectedInfoBlocks;
  if (selectionChangedCallback) selectionChangedCallback();
}
