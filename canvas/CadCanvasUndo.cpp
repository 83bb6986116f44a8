// Snapshot undo and redo over the sixteen parts of the document, one DocumentSnapshot per
// step. The parts are implicitly shared, so a snapshot costs reference counts until
// something changes.
#include "canvas/CadCanvas.h"

#include <utility>

namespace {
constexpr std::size_t kMaxUndo = 50;

DocumentSnapshot snapshotOf(const CadCanvas& c) {
  DocumentSnapshot s;
  s.polylines = c.polylines;
  s.polylineColors = c.polylineColors;
  s.polylineLayers = c.polylineLayers;
  s.polylineStyles = c.polylineStyles;
  s.polylineElevations = c.polylineElevations;
  s.surveyPoints = c.surveyPoints;
  s.tables = c.tables;
  s.textLabels = c.textLabels;
  s.hatches = c.hatches;
  s.images = c.images;
  s.rasters = c.rasters;
  s.infoBlocks = c.infoBlocks;
  s.requerimentoCri = c.requerimentoCri;
  s.layerColors = c.layerColors;
  s.confrontantes = c.confrontantes;
  s.extraData = c.extraData;
  s.fusoUtm = c.fusoUtm;
  return s;
}

// The document takes the snapshot's parts and the snapshot the document's.
void exchange(CadCanvas& c, DocumentSnapshot& s) {
  using std::swap;
  swap(c.polylines, s.polylines);
  swap(c.polylineColors, s.polylineColors);
  swap(c.polylineLayers, s.polylineLayers);
  swap(c.polylineStyles, s.polylineStyles);
  swap(c.polylineElevations, s.polylineElevations);
  swap(c.surveyPoints, s.surveyPoints);
  swap(c.tables, s.tables);
  swap(c.textLabels, s.textLabels);
  swap(c.hatches, s.hatches);
  swap(c.images, s.images);
  swap(c.rasters, s.rasters);
  swap(c.infoBlocks, s.infoBlocks);
  swap(c.requerimentoCri, s.requerimentoCri);
  swap(c.layerColors, s.layerColors);
  swap(c.confrontantes, s.confrontantes);
  swap(c.extraData, s.extraData);
  swap(c.fusoUtm, s.fusoUtm);
}

// The layers a step removed from the layer table: back in it on undo, out again on redo.
void stepRemovedLayers(CadCanvas& c, const DocumentSnapshot& s, bool backwards) {
  for (const DocumentSnapshot::RemovedLayer& l : s.removedLayers) {
    if (!backwards) {
      c.layerVisible.remove(l.name);
      c.layerLocked.remove(l.name);
      c.layerVerticesShown.remove(l.name);
      c.layerSymbols.remove(l.name);
      continue;
    }
    c.layerVisible.insert(l.name, l.visible);
    if (l.hasLock) c.layerLocked.insert(l.name, l.locked);
    if (l.verticesShown) c.layerVerticesShown.insert(l.name);
    if (l.hasSymbol) c.layerSymbols.insert(l.name, l.symbol);
  }
}

// Moves the newest snapshot of one stack into the document and the current state onto
// the other: undo and redo are the same step in opposite directions.
void stepHistory(CadCanvas& c, bool backwards) {
  auto& from = backwards ? c.undoSnapshots : c.redoSnapshots;
  auto& to = backwards ? c.redoSnapshots : c.undoSnapshots;
  DocumentSnapshot s = std::move(from.back());
  from.pop_back();
  exchange(c, s);
  stepRemovedLayers(c, s, backwards);
  to.push_back(std::move(s));
}
}  // namespace

void CadCanvas::pushUndo() {
  modified = true;
  undoSnapshots.push_back(snapshotOf(*this));
  if (undoSnapshots.size() > kMaxUndo) undoSnapshots.erase(undoSnapshots.begin());
  redoSnapshots.clear();
}

CadCanvas::Edit::Edit(CadCanvas& canvas) : canvas_(canvas) {
  if (canvas_.openEdits++ == 0) {
    canvas_.pushUndo();
    canvas_.noteConfrontanteBindings();
  }
}

CadCanvas::Edit::~Edit() {
  if (--canvas_.openEdits != 0) return;
  canvas_.followConfrontanteStretches();
  canvas_.documentEdited();
  if (canvas_.documentEditedCallback) canvas_.documentEditedCallback();
}

void CadCanvas::documentEdited() {
  modified = true;
  update();
}

void CadCanvas::setExtraOutsideHistory(const QString& key, const QJsonValue& value) {
  extraData.insert(key, value);
  for (DocumentSnapshot& s : undoSnapshots) s.extraData.insert(key, value);
  for (DocumentSnapshot& s : redoSnapshots) s.extraData.insert(key, value);
  documentEdited();
}

void CadCanvas::undo() {
  if (undoSnapshots.empty()) return;  // nothing to undo is no change
  stepAndRefollow(true);
}

void CadCanvas::redo() {
  if (redoSnapshots.empty()) return;
  stepAndRefollow(false);
}

void CadCanvas::stepAndRefollow(bool backwards) {
  // The neighbour entries come back from the same snapshot as the polylines, so the
  // indices they name are those of the restored drawing.
  const auto held = holdPolylinesForHistory();
  stepHistory(*this, backwards);
  refindHeldPolylines(*held);
  // The brushes' models in the other lists: an index past the restored list names nothing.
  if (matchPointSourceIndex >= int(surveyPoints.size())) matchPointSourceIndex = -1;
  if (matchObjectTextIndex >= int(textLabels.size())) matchObjectTextIndex = -1;
  if (layerColors.contains(currentLayer)) currentColor = layerColors.value(currentLayer);
  clearAllSelections();
  modified = true;
  update();
  if (selectionChangedCallback) selectionChangedCallback();
  // The layer table and what each layer holds changed with the step: the layers panel
  // shows it.
  if (documentEditedCallback) documentEditedCallback();
}

// What a grip drag's first movement replaces: the redo stack that its undo step empties,
// and whether the drawing was modified.
struct CadCanvas::DragHistory {
  std::vector<DocumentSnapshot> redo;
  bool modified = false;
};

void CadCanvas::beginGripChange() {
  auto h = std::make_shared<DragHistory>();
  h->modified = modified;
  std::swap(h->redo, redoSnapshots);
  dragHistory = h;
  pushUndo();
  noteConfrontanteBindings();
  dragChanged = true;
}

struct CadCanvas::PlacedInfoBlock {
  std::vector<DocumentSnapshot> redo;  // the redo stack the placement's step cleared
  bool modified = false;
  std::size_t depth = 0;  // the undo depth right after the placement
  int index = -1;
  std::size_t blocks = 0;
};

void CadCanvas::beginInfoBlockPlacement() {
  auto h = std::make_shared<PlacedInfoBlock>();
  h->modified = modified;
  h->redo = redoSnapshots;
  placedInfoBlock_ = std::move(h);
}

void CadCanvas::endInfoBlockPlacement(int index) {
  if (!placedInfoBlock_) return;
  placedInfoBlock_->depth = undoSnapshots.size();
  placedInfoBlock_->index = index;
  placedInfoBlock_->blocks = infoBlocks.size();
}

std::shared_ptr<CadCanvas::PlacedInfoBlock> CadCanvas::takePlacedInfoBlock() {
  return std::move(placedInfoBlock_);
}

bool CadCanvas::withdrawPlacedInfoBlock(const std::shared_ptr<PlacedInfoBlock>& placed) {
  // Any edit since (in this editor's drawing, while the editor was open) took its own undo
  // step or changed the block list: the step back would take it too.
  if (!placed || undoSnapshots.size() != placed->depth || infoBlocks.size() != placed->blocks ||
      placed->index != int(infoBlocks.size()) - 1)
    return false;
  stepHistory(*this, true);
  redoSnapshots = placed->redo;
  modified = placed->modified;
  clearAllSelections();
  update();
  if (documentEditedCallback) documentEditedCallback();
  return true;
}

void CadCanvas::abandonGripDrag() {
  if (dragChanged && dragHistory && !undoSnapshots.empty()) {
    // Back to the snapshot of the drag's first movement, which is then dropped; the
    // redo stack and the modified flag return to their state before the drag.
    stepHistory(*this, true);
    // The history of before the drag is always kept with the drag's first movement.
    std::swap(dragHistory->redo, redoSnapshots);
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
