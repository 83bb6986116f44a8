#include "canvas/LayerRenameHistory.h"

#include "canvas/CadCanvas.h"

namespace {

// Entries are written only where they hold the old name, so the steps' lists stay shared
// with the drawing's wherever the layer is not used.
template <typename List>
void renameIn(List& list, const QString& from, const QString& to) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list.at(i).layer == from) list[i].layer = to;
}

void renameInStep(DocumentSnapshot& s, const QString& from, const QString& to) {
  for (std::size_t i = 0; i < s.polylineLayers.size(); ++i)
    if (s.polylineLayers.at(i) == from) s.polylineLayers[i] = to;
  renameIn(s.surveyPoints, from, to);
  renameIn(s.tables, from, to);
  renameIn(s.textLabels, from, to);
  renameIn(s.hatches, from, to);
  renameIn(s.images, from, to);
  renameIn(s.rasters, from, to);
  renameIn(s.infoBlocks, from, to);
  if (s.layerColors.contains(from)) s.layerColors.insert(to, s.layerColors.take(from));
}

}  // namespace

void renameLayerInHistory(CadCanvas& c, const QString& from, const QString& to) {
  for (DocumentSnapshot& s : c.undoSnapshots) renameInStep(s, from, to);
  for (DocumentSnapshot& s : c.redoSnapshots) renameInStep(s, from, to);
}
