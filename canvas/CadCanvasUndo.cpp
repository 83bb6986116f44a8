// Snapshot undo and redo over the thirteen parts of the document. The parts are
// implicitly shared, so a snapshot costs reference counts until something changes.
#include "canvas/CadCanvas.h"

namespace {
constexpr std::size_t kMaxUndo = 50;

template <typename T>
void restore(T& current, std::vector<T>& from, std::vector<T>& to) {
  to.push_back(current);
  current = std::move(from.back());
  from.pop_back();
}
}  // namespace

void CadCanvas::pushUndo() {
  modified = true;
  polylinesUndo.push_back(polylines);
  polylineColorsUndo.push_back(polylineColors);
  polylineLayersUndo.push_back(polylineLayers);
  polylineStylesUndo.push_back(polylineStyles);
  surveyPointsUndo.push_back(surveyPoints);
  tablesUndo.push_back(tables);
  textLabelsUndo.push_back(textLabels);
  hatchesUndo.push_back(hatches);
  imagesUndo.push_back(images);
  rastersUndo.push_back(rasters);
  infoBlocksUndo.push_back(infoBlocks);
  requerimentoCriUndo.push_back(requerimentoCri);
  layerColorsUndo.push_back(layerColors);
  confrontantesUndo.push_back(confrontantes);
  if (polylinesUndo.size() > kMaxUndo) {
    polylinesUndo.erase(polylinesUndo.begin());
    polylineColorsUndo.erase(polylineColorsUndo.begin());
    polylineLayersUndo.erase(polylineLayersUndo.begin());
    polylineStylesUndo.erase(polylineStylesUndo.begin());
    surveyPointsUndo.erase(surveyPointsUndo.begin());
    tablesUndo.erase(tablesUndo.begin());
    textLabelsUndo.erase(textLabelsUndo.begin());
    hatchesUndo.erase(hatchesUndo.begin());
    imagesUndo.erase(imagesUndo.begin());
    rastersUndo.erase(rastersUndo.begin());
    infoBlocksUndo.erase(infoBlocksUndo.begin());
    if (!requerimentoCriUndo.empty()) requerimentoCriUndo.erase(requerimentoCriUndo.begin());
    layerColorsUndo.erase(layerColorsUndo.begin());
    if (!confrontantesUndo.empty()) confrontantesUndo.erase(confrontantesUndo.begin());
  }
  polylinesRedo.clear();
  polylineColorsRedo.clear();
  polylineLayersRedo.clear();
  polylineStylesRedo.clear();
  surveyPointsRedo.clear();
  tablesRedo.clear();
  textLabelsRedo.clear();
  hatchesRedo.clear();
  imagesRedo.clear();
  rastersRedo.clear();
  infoBlocksRedo.clear();
  requerimentoCriRedo.clear();
  layerColorsRedo.clear();
  confrontantesRedo.clear();
}

namespace {
// Moves the newest snapshot of `from` into the document and the current state onto
// `to`: undo and redo are the same step in opposite directions.
void stepHistory(CadCanvas& c, bool backwards) {
  auto step = [backwards](auto& current, auto& undoStack, auto& redoStack) {
    if (backwards)
      restore(current, undoStack, redoStack);
    else
      restore(current, redoStack, undoStack);
  };
  step(c.polylines, c.polylinesUndo, c.polylinesRedo);
  step(c.polylineColors, c.polylineColorsUndo, c.polylineColorsRedo);
  step(c.polylineLayers, c.polylineLayersUndo, c.polylineLayersRedo);
  step(c.polylineStyles, c.polylineStylesUndo, c.polylineStylesRedo);
  step(c.surveyPoints, c.surveyPointsUndo, c.surveyPointsRedo);
  step(c.tables, c.tablesUndo, c.tablesRedo);
  step(c.textLabels, c.textLabelsUndo, c.textLabelsRedo);
  step(c.hatches, c.hatchesUndo, c.hatchesRedo);
  step(c.images, c.imagesUndo, c.imagesRedo);
  step(c.rasters, c.rastersUndo, c.rastersRedo);
  step(c.infoBlocks, c.infoBlocksUndo, c.infoBlocksRedo);
  step(c.requerimentoCri, c.requerimentoCriUndo, c.requerimentoCriRedo);
  step(c.layerColors, c.layerColorsUndo, c.layerColorsRedo);
  // Guarded: a history older than the neighbour snapshots leaves the list as it is.
  if (backwards ? !c.confrontantesUndo.empty() : !c.confrontantesRedo.empty())
    step(c.confrontantes, c.confrontantesUndo, c.confrontantesRedo);
}
}  // namespace

void CadCanvas::undo() {
  if (polylinesUndo.empty()) return;  // nothing to undo is no change
  stepAndRefollow(true);
}

void CadCanvas::redo() {
  if (polylinesRedo.empty()) return;
  stepAndRefollow(false);
}

void CadCanvas::stepAndRefollow(bool backwards) {
  // The neighbour entries come back from the same snapshot as the polylines, so the
  // indices they name are those of the restored drawing.
  const auto held = holdPolylinesForHistory();
  stepHistory(*this, backwards);
  refindHeldPolylines(*held);
  if (layerColors.contains(currentLayer)) currentColor = layerColors.value(currentLayer);
  clearAllSelections();
  modified = true;
  update();
  if (selectionChangedCallback) selectionChangedCallback();
}

// What a grip drag's first movement replaces: the redo stacks that its undo step
// empties, and whether the drawing was modified.
struct CadCanvas::DragHistory {
  std::vector<CadList<Vertices>> polylines;
  std::vector<CadList<QColor>> colors;
  std::vector<CadList<QString>> layers;
  std::vector<CadList<LineStyle>> styles;
  std::vector<CadList<SurveyPoint>> points;
  std::vector<CadList<TableEntity>> tables;
  std::vector<CadList<TextLabel>> texts;
  std::vector<CadList<HatchEntity>> hatches;
  std::vector<CadList<ImageEntity>> images;
  std::vector<CadList<RasterLayer>> rasters;
  std::vector<CadList<PropertyInfoBlock>> infoBlocks;
  std::vector<QJsonObject> requerimentoCri;
  std::vector<QMap<QString, QColor>> layerColors;
  std::vector<std::vector<CadCanvas::ConfrontanteEntry>> confrontantes;
  bool modified = false;
};

namespace {
template <typename H, typename C>
void swapRedo(H& h, C& c) {
  std::swap(h.polylines, c.polylinesRedo);
  std::swap(h.colors, c.polylineColorsRedo);
  std::swap(h.layers, c.polylineLayersRedo);
  std::swap(h.styles, c.polylineStylesRedo);
  std::swap(h.points, c.surveyPointsRedo);
  std::swap(h.tables, c.tablesRedo);
  std::swap(h.texts, c.textLabelsRedo);
  std::swap(h.hatches, c.hatchesRedo);
  std::swap(h.images, c.imagesRedo);
  std::swap(h.rasters, c.rastersRedo);
  std::swap(h.infoBlocks, c.infoBlocksRedo);
  std::swap(h.requerimentoCri, c.requerimentoCriRedo);
  std::swap(h.layerColors, c.layerColorsRedo);
  std::swap(h.confrontantes, c.confrontantesRedo);
}
}  // namespace

void CadCanvas::beginGripChange() {
  auto h = std::make_shared<DragHistory>();
  h->modified = modified;
  swapRedo(*h, *this);
  dragHistory = h;
  pushUndo();
  dragChanged = true;
}

void CadCanvas::abandonGripDrag() {
  if (dragChanged && dragHistory && !polylinesUndo.empty()) {
    // Back to the snapshot of the drag's first movement, which is then dropped; the
    // redo stacks and the modified flag return to their state before the drag.
    stepHistory(*this, true);
    // The history of before the drag is always kept with the drag's first movement.
    swapRedo(*dragHistory, *this);
    modified = dragHistory->modified;
  }
  dragHistory.reset();
  dragging = false;
  dragChanged = false;
  dragSticky = false;
  dragObject = -1;
  dragVertex = -1;
  update();
}
