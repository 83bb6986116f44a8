// Draw order within the entity containers: bringing the selection to the front moves it
// to the end of its container, sending it to the back moves it to the start.
#include "canvas/CadCanvas.h"
#include "canvas/CadIndexRemoval.h"

#include <utility>

namespace {
template <typename List>
void reorderIndices(List& list, std::set<int>& selection, bool toEnd) {
  if (selection.empty()) return;
  std::vector<int> idx;
  for (int i : selection)
    if (i >= 0 && std::size_t(i) < list.size()) idx.push_back(i);
  std::vector<typename List::value_type> moved;
  moved.reserve(idx.size());
  for (int i : idx) moved.push_back(std::as_const(list)[std::size_t(i)]);
  const std::set<int> gone(idx.begin(), idx.end());
  apagarIndices(list, gone);
  selection.clear();
  if (toEnd) {
    for (auto& e : moved) {
      list.push_back(std::move(e));
      selection.insert(int(list.size()) - 1);
    }
  } else {
    // Insert all at the start in one pass, keeping their order.
    List rebuilt;
    for (auto& e : moved) rebuilt.push_back(std::move(e));
    for (std::size_t i = 0; i < list.size(); ++i) rebuilt.push_back(std::as_const(list)[i]);
    list = std::move(rebuilt);
    for (std::size_t k = 0; k < moved.size(); ++k) selection.insert(int(k));
  }
}

// The new position of every old index after moving `moved` (ascending) to the end or start.
std::vector<int> newPositions(std::size_t n, const std::vector<int>& moved, bool toEnd) {
  std::vector<int> pos(n, -1);
  std::vector<char> isMoved(n, 0);
  for (int i : moved) isMoved[std::size_t(i)] = 1;
  const int m = int(moved.size());
  int k = toEnd ? 0 : m;
  for (std::size_t i = 0; i < n; ++i)
    if (!isMoved[i]) pos[i] = k++;
  int j = toEnd ? int(n) - m : 0;
  for (int i : moved) pos[std::size_t(i)] = j++;
  return pos;
}
}  // namespace

static void moveSelection(CadCanvas& c, bool toEnd) {
  if (c.selectedObjects.empty() && c.selectedTables.empty() && c.selectedTextLabels.empty() &&
      c.selectedSurveyPoints.empty() && c.selectedHatches.empty() && c.selectedImages.empty() &&
      c.selectedInfoBlocks.empty() && c.selectedRasters.empty())
    return;
  const CadCanvas::Edit step(c);
  if (!c.selectedObjects.empty()) {
    const std::size_t n = c.polylines.size();
    std::vector<int> moved;
    for (int i : c.selectedObjects)
      if (i >= 0 && std::size_t(i) < n) moved.push_back(i);
    // The four parallel vectors move alike; shorter side vectors are left as they are
    // beyond their end.
    const std::size_t full =
        std::min({n, c.polylineColors.size(), c.polylineLayers.size(), c.polylineStyles.size()});
    while (!moved.empty() && std::size_t(moved.back()) >= full) moved.pop_back();
    std::set<int> selection(moved.begin(), moved.end());
    std::set<int> s1 = selection, s2 = selection, s3 = selection;
    // Neighbour entries follow the vertex lists, which move over their whole length.
    const std::vector<int> pos = newPositions(n, moved, toEnd);
    reorderIndices(c.polylines, selection, toEnd);
    reorderIndices(c.polylineColors, s1, toEnd);
    reorderIndices(c.polylineLayers, s2, toEnd);
    reorderIndices(c.polylineStyles, s3, toEnd);
    c.selectedObjects = selection;
    LineRecords::linesReordered(c, pos);
    c.remapConfrontantesAfterReorder(pos);
  }
  reorderIndices(c.tables, c.selectedTables, toEnd);
  reorderIndices(c.textLabels, c.selectedTextLabels, toEnd);
  reorderIndices(c.surveyPoints, c.selectedSurveyPoints, toEnd);
  reorderIndices(c.hatches, c.selectedHatches, toEnd);
  reorderIndices(c.images, c.selectedImages, toEnd);
  reorderIndices(c.infoBlocks, c.selectedInfoBlocks, toEnd);
  for (int i : c.selectedRasters)
    if (i >= 0 && std::size_t(i) < c.rasters.size()) c.rasters[std::size_t(i)].frente = toEnd;
  reorderIndices(c.rasters, c.selectedRasters, toEnd);
  c.update();
  if (c.focusCommandLineCallback) c.focusCommandLineCallback();
}

void CadCanvas::bringSelectionToFront() {
  moveSelection(*this, true);
}
void CadCanvas::sendSelectionToBack() {
  moveSelection(*this, false);
}

void CadCanvas::removePolylineIndices(const std::set<int>& indices) {
  if (indices.empty()) return;
  auto within = [&](std::size_t n) {
    std::set<int> s;
    for (int i : indices)
      if (i >= 0 && std::size_t(i) < n) s.insert(i);
    return s;
  };
  const std::set<int> a = within(polylines.size());
  if (!a.empty()) apagarIndices(polylines, a);
  const std::set<int> b = within(polylineColors.size());
  if (!b.empty()) apagarIndices(polylineColors, b);
  const std::set<int> c = within(polylineLayers.size());
  if (!c.empty()) apagarIndices(polylineLayers, c);
  const std::set<int> d = within(polylineStyles.size());
  if (!d.empty()) apagarIndices(polylineStyles, d);
  LineRecords::linesRemoved(*this, a);
  remapConfrontantesAfterRemoval(a);
  renumberHeldPolylines(a);
}
