// The entity clipboard shared by every drawing of the process: copying the selection
// with its anchor and pasting it back at the same coordinates.
#include "canvas/CadCanvas.h"
#include "canvas/ClipboardZone.h"
#include "canvas/WorldBounds.h"
#include "raster/Gdal.h"

#include <algorithm>

namespace {
// Guards each selected index, which is stored apart from the lists and could be out of range. It
// works with any container that has size().
template <typename T>
bool within(int i, const T& list) {
  return i >= 0 && std::size_t(i) < list.size();
}
}  // namespace

// Replaces the clipboard with the current selection. An empty selection returns before anything is
// cleared, so the previous copy survives; past that point the old content is gone, even if every
// selected index turns out to be out of range.
bool CadCanvas::copySelection() {
  if (selectedObjects.empty() && selectedTables.empty() && selectedSurveyPoints.empty() &&
      selectedTextLabels.empty() && selectedHatches.empty() && selectedImages.empty() &&
      selectedRasters.empty() && selectedInfoBlocks.empty())
    return false;
  clipboardPolylines_.clear();
  clipboardTables_.clear();
  clipboardPoints_.clear();
  clipboardTextLabels_.clear();
  clipboardHatches_.clear();
  clipboardImages_.clear();
  clipboardInfoBlocks_.clear();
  clipboardRasters_.clear();
  // Collects the extent of what is copied; its centre becomes the anchor at the end.
  WorldBounds wb;
  auto take = [&wb](double x, double y) { wb.take(x, y); };
  // Reading through a const reference picks the const operator[], so copying cannot alter the
  // drawing's lists.
  const auto& c = std::as_const(*this);
  for (int i : selectedObjects) {
    if (!within(i, c.polylines)) continue;
    const std::size_t u = std::size_t(i);
    ClipboardPolyline p;
    p.points = c.polylines[u];
    // Polyline properties live in side lists that may be shorter than polylines. A missing entry
    // takes the drawing's current colour, layer or style, so the clipboard entry is complete by
    // itself.
    p.color = u < c.polylineColors.size() ? c.polylineColors[u] : currentColor;
    p.layer = u < c.polylineLayers.size() ? c.polylineLayers[u] : currentLayer;
    p.style = u < c.polylineStyles.size() ? c.polylineStyles[u] : currentLineStyle;
    p.elevation = LineRecords::elevation(c, u);
    for (const QPointF& q : p.points) take(q.x(), q.y());
    clipboardPolylines_.push_back(p);
  }
  for (int i : selectedTables) {
    if (!within(i, c.tables)) continue;
    const TableEntity& t = c.tables[std::size_t(i)];
    const QRectF r = tableWorldBounds(t);
    // Two opposite corners are enough to include the whole table in the extent.
    take(r.left(), r.top());
    take(r.right(), r.bottom());
    clipboardTables_.push_back(t);
  }
  for (int i : selectedSurveyPoints) {
    if (!within(i, c.surveyPoints)) continue;
    const SurveyPoint& p = c.surveyPoints[std::size_t(i)];
    take(p.x, p.y);
    clipboardPoints_.push_back(p);
  }
  for (int i : selectedTextLabels) {
    if (!within(i, c.textLabels)) continue;
    const TextLabel& t = c.textLabels[std::size_t(i)];
    // Only the position counts here, not the size of the written text; images likewise count by
    // their centre.
    take(t.x, t.y);
    clipboardTextLabels_.push_back(t);
  }
  for (int i : selectedHatches) {
    if (!within(i, c.hatches)) continue;
    const HatchEntity& h = c.hatches[std::size_t(i)];
    for (const QPointF& q : h.boundary) take(q.x(), q.y());
    clipboardHatches_.push_back(h);
  }
  for (int i : selectedImages) {
    if (!within(i, c.images)) continue;
    const ImageEntity& img = c.images[std::size_t(i)];
    take(img.centerX, img.centerY);
    clipboardImages_.push_back(img);
  }
  for (int i : selectedInfoBlocks) {
    if (!within(i, c.infoBlocks)) continue;
    const PropertyInfoBlock& b = c.infoBlocks[std::size_t(i)];
    take(b.x, b.y);
    clipboardInfoBlocks_.push_back(b);
  }
  for (int i : selectedRasters) {
    if (!within(i, c.rasters)) continue;
    const RasterLayer& r = c.rasters[std::size_t(i)];
    // Only the source path and display settings are kept, no pixels, and the extent is not
    // touched. pasteClipboardRasters needs the epsg to decide whether shift and clip still apply.
    ClipboardRaster cr;
    cr.path = r.path;
    cr.title = r.title;
    cr.epsg = r.epsg;
    cr.shiftX = r.shiftX;
    cr.shiftY = r.shiftY;
    cr.opacity = r.opacity;
    cr.recorte = r.recorte;
    cr.frente = r.frente;
    clipboardRasters_.push_back(cr);
  }
  // The copied coordinates mean nothing without their UTM zone, so it is recorded along with them;
  // the pasting drawing may be in another one.
  ClipboardZone::setZone(fusoUtm);
  // The anchor is the middle of the extent: points (100, 200) and (300, 600) give (200, 400). With
  // rasters alone nothing was measured and it falls back to (0, 0).
  clipboardAnchor_ = wb.any ? QPointF((wb.x0 + wb.x1) / 2, (wb.y0 + wb.y1) / 2) : QPointF(0, 0);
  // Tested again on the clipboard lists rather than on the selection, because entries with invalid
  // indices were skipped.
  clipboardHasContent_ = !clipboardPolylines_.empty() || !clipboardTables_.empty() ||
                         !clipboardPoints_.empty() || !clipboardTextLabels_.empty() ||
                         !clipboardHatches_.empty() || !clipboardImages_.empty() ||
                         !clipboardInfoBlocks_.empty() || !clipboardRasters_.empty();
  return clipboardHasContent_;
}

// Pastes everything except rasters, which go through pasteClipboardRasters because opening them
// can fail. The clipboard is left intact, so the same content can be pasted again.
void CadCanvas::pasteAtCoordinate() {
  if (!clipboardHasContent_) return;
  const Edit step(*this);
  // The old selection goes first, so that afterwards exactly the pasted entities are selected and
  // can be moved at once.
  clearAllSelections();
  for (const ClipboardPolyline& p : clipboardPolylines_) {
    // The copy may come from another drawing without this layer, so each loop ensures the layer
    // before adding its entity.
    ensureLayer(p.layer);
    appendPolyline(p.points, p.color, p.layer, p.style, p.elevation);
    // The new entity is the last in its list, so its index is size - 1; this has to be read after
    // the append.
    selectedObjects.insert(int(polylines.size()) - 1);
  }
  for (const TableEntity& t : clipboardTables_) {
    ensureLayer(t.layer);
    tables.push_back(t);
    selectedTables.insert(int(tables.size()) - 1);
  }
  for (const SurveyPoint& p : clipboardPoints_) {
    ensureLayer(p.layer);
    surveyPoints.push_back(p);
    selectedSurveyPoints.insert(int(surveyPoints.size()) - 1);
  }
  for (const TextLabel& t : clipboardTextLabels_) {
    ensureLayer(t.layer);
    textLabels.push_back(t);
    selectedTextLabels.insert(int(textLabels.size()) - 1);
  }
  for (const HatchEntity& h : clipboardHatches_) {
    ensureLayer(h.layer);
    hatches.push_back(h);
    selectedHatches.insert(int(hatches.size()) - 1);
  }
  for (const ImageEntity& img : clipboardImages_) {
    ensureLayer(img.layer);
    images.push_back(img);
    selectedImages.insert(int(images.size()) - 1);
  }
  for (const PropertyInfoBlock& b : clipboardInfoBlocks_) {
    ensureLayer(b.layer);
    infoBlocks.push_back(b);
    selectedInfoBlocks.insert(int(infoBlocks.size()) - 1);
  }
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
}

// Looks at the first raster only, so the answer describes that one even when the clipboard mixes
// zones. 0 means there is no raster or no UTM zone.
int CadCanvas::clipboardRasterSourceZone() const {
  if (clipboardRasters_.empty()) return 0;
  return Gdal::utmZoneOfEpsg(clipboardRasters_.front().epsg);
}

// Lists every clipboard kind but rasters. A new kind has to be added here, in the clearing at the
// top of copySelection and in its content check.
bool CadCanvas::clipboardHasNonRaster() const {
  return !clipboardPolylines_.empty() || !clipboardTables_.empty() || !clipboardPoints_.empty() ||
         !clipboardTextLabels_.empty() || !clipboardHatches_.empty() || !clipboardImages_.empty() ||
         !clipboardInfoBlocks_.empty();
}
