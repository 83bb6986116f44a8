// Purge of useless objects and empty layers, per-layer counts and bounds, and the
// feature inventory the properties dialog selects from.
#include "canvas/CadCanvas.h"
#include "canvas/CadIndexRemoval.h"
#include "canvas/RemovedLayers.h"
#include "canvas/WorldBounds.h"

#include <cmath>
#include <optional>

namespace {
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);

// Each vertex is compared with the first one, not with its neighbour, so a path that leaves and
// returns is kept: (0,0), (5,0), (0,0) fails at the second vertex, 5 units away. A polyline with
// no vertex or just one counts as zero length.
bool zeroLength(const CadCanvas::Vertices& v) {
  if (v.size() < 2) return true;
  const QPointF a = v.first();
  for (const QPointF& p : v)
    if (std::hypot(p.x() - a.x(), p.y() - a.y()) > 1e-9) return false;
  return true;
}

// A blank label that carries an infoRole is kept, since the role marks it even while its text is
// empty.
bool emptyText(const CadCanvas::TextLabel& t) {
  return t.text.trimmed().isEmpty() && t.infoRole.isEmpty();
}

// Shoelace sum, which is twice the signed area; the absolute value makes the winding direction
// irrelevant. A unit square sums to 2 and stays, while the collinear (0,0), (1,1), (2,2) sums to 0
// and is a candidate.
bool zeroArea(const CadCanvas::HatchEntity& h) {
  const qsizetype n = h.boundary.size();
  if (n < 3) return true;
  double sum = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF& a = h.boundary.at(i);
    // The modulo joins the last vertex back to the first, so the boundary need not repeat its
    // starting point.
    const QPointF& b = h.boundary.at((i + 1) % n);
    sum += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(sum) < 1e-12;
}
}  // namespace

// Changes nothing, so purge can call it both before and after its deletions. A layer counts as
// used even if all it holds is itself purgeable, such as one zero-length line.
CadCanvas::PurgeReport CadCanvas::purgeCandidates() const {
  PurgeReport r;
  QSet<QString> used;
  for (const QString& l : std::as_const(polylineLayers)) used.insert(l);
  for (const SurveyPoint& p : std::as_const(surveyPoints)) used.insert(p.layer);
  for (const TableEntity& t : std::as_const(tables)) used.insert(t.layer);
  for (const TextLabel& t : std::as_const(textLabels)) used.insert(t.layer);
  for (const HatchEntity& h : std::as_const(hatches)) used.insert(h.layer);
  for (const ImageEntity& i : std::as_const(images)) used.insert(i.layer);
  for (const RasterLayer& ra : std::as_const(rasters)) used.insert(ra.layer);
  for (const PropertyInfoBlock& b : std::as_const(infoBlocks)) used.insert(b.layer);
  for (auto it = layerVisible.cbegin(); it != layerVisible.cend(); ++it) {
    const QString& n = it.key();
    // Layer "0" and the current layer are never offered, even when nothing lies on them.
    if (n == QLatin1String("0") || n == currentLayer || used.contains(n)) continue;
    r.emptyLayers.append(n);
  }
  for (const Vertices& v : std::as_const(polylines))
    if (zeroLength(v)) ++r.zeroLengthLines;
  for (const TextLabel& t : std::as_const(textLabels))
    if (emptyText(t)) ++r.emptyTexts;
  for (const HatchEntity& h : std::as_const(hatches))
    if (zeroArea(h)) ++r.zeroAreaHatches;
  return r;
}

// Objects go first and layers second, because deleting objects can empty a layer. The report
// returned holds what was really removed, not what was requested.
CadCanvas::PurgeReport CadCanvas::purge(const QStringList& layers, bool lines, bool texts,
                                        bool hatchesFlag) {
  PurgeReport out;
  const PurgeReport before = purgeCandidates();
  // One step for all the purge removes, its empty layers too: the dialog promises that
  // Ctrl+Z brings them back, though the layer table is otherwise kept out of the history.
  const QSet<QString> emptyBefore(before.emptyLayers.cbegin(), before.emptyLayers.cend());
  bool removesLayers = false;
  for (const QString& n : layers)
    removesLayers = removesLayers || (emptyBefore.contains(n) && layerVisible.contains(n));
  std::optional<Edit> step;
  // The step has to open before the first deletion. It is skipped when nothing requested would go,
  // so a purge without effect opens no step.
  if ((lines && before.zeroLengthLines > 0) || (texts && before.emptyTexts > 0) ||
      (hatchesFlag && before.zeroAreaHatches > 0) || removesLayers)
    step.emplace(*this);
  if (lines && before.zeroLengthLines > 0) {
    std::set<int> doomed;
    // Indices are collected first and removed together; deleting inside the loop would shift the
    // ones still to be visited.
    for (std::size_t i = 0; i < polylines.size(); ++i)
      if (zeroLength(polylines.at(i))) doomed.insert(int(i));
    out.zeroLengthLines = int(doomed.size());
    removePolylineIndices(doomed);  // one pass; neighbour entries renumbered alike
  }
  if (texts && before.emptyTexts > 0) {
    std::set<int> doomed;
    for (std::size_t i = 0; i < textLabels.size(); ++i)
      if (emptyText(textLabels.at(i))) doomed.insert(int(i));
    out.emptyTexts = int(doomed.size());
    apagarIndicesOf(textLabels, doomed);
  }
  if (hatchesFlag && before.zeroAreaHatches > 0) {
    std::set<int> doomed;
    for (std::size_t i = 0; i < hatches.size(); ++i)
      if (zeroArea(hatches.at(i))) doomed.insert(int(i));
    out.zeroAreaHatches = int(doomed.size());
    apagarIndicesOf(hatches, doomed);
  }
  // Recounted after the deletions: a requested layer whose sole content was a blank text is empty
  // only now, and one that still holds objects is left alone.
  const PurgeReport after = purgeCandidates();
  const QSet<QString> empty(after.emptyLayers.cbegin(), after.emptyLayers.cend());
  for (const QString& n : layers) {
    // The second test also covers a name repeated in the list: its first pass removed it from
    // layerVisible, so it is reported once.
    if (!empty.contains(n) || !layerVisible.contains(n)) continue;
    // Must run before the removals below, while the layer's visibility, lock, colour and symbol
    // entries still exist.
    keepRemovedLayerWithStep(*this, n);
    layerVisible.remove(n);
    layerLocked.remove(n);
    layerVerticesShown.remove(n);
    layerColors.remove(n);
    layerSymbols.remove(n);
    out.emptyLayers.append(n);
  }
  if (!out.emptyLayers.isEmpty() || out.zeroLengthLines > 0 || out.emptyTexts > 0 ||
      out.zeroAreaHatches > 0) {
    // Selections hold container indices, which the deletions shift: with object 2 gone, a selected
    // 5 would point at what used to be 6.
    clearAllSelections();
    if (!step) documentEdited();
    update();
  }
  return out;
}

// Counts polylines, survey points, texts and hatches alone. Zero here does not mean the layer can
// be purged; purgeCandidates also looks at tables, images, rasters and info blocks.
int CadCanvas::layerItemCount(const QString& name) const {
  int n = 0;
  for (const QString& l : std::as_const(polylineLayers))
    if (l == name) ++n;
  for (const SurveyPoint& p : std::as_const(surveyPoints))
    if (p.layer == name) ++n;
  for (const TextLabel& t : std::as_const(textLabels))
    if (t.layer == name) ++n;
  for (const HatchEntity& h : std::as_const(hatches))
    if (h.layer == name) ++n;
  return n;
}

// A text contributes just its insertion point, not the extent of its letters; tables, images and
// info blocks contribute nothing.
QRectF CadCanvas::layerBounds(const QString& name) const {
  WorldBounds wb;
  auto take = [&wb](double x, double y) { wb.take(x, y); };
  // Layers are kept in a list parallel to the polylines; the shorter length keeps both lookups in
  // range.
  const std::size_t n = std::min(polylines.size(), polylineLayers.size());
  for (std::size_t i = 0; i < n; ++i)
    if (polylineLayers[i] == name)
      for (const QPointF& p : polylines[i]) take(p.x(), p.y());
  for (const SurveyPoint& p : std::as_const(surveyPoints))
    if (p.layer == name) take(p.x, p.y);
  for (const TextLabel& t : std::as_const(textLabels))
    if (t.layer == name) take(t.x, t.y);
  for (const HatchEntity& h : std::as_const(hatches))
    if (h.layer == name)
      for (const QPointF& p : h.boundary) take(p.x(), p.y());
  for (const RasterLayer& r : std::as_const(rasters))
    if (r.layer == name && r.bounds.width() > 0 && r.bounds.height() > 0) {
      take(r.bounds.left(), r.bounds.top());
      take(r.bounds.right(), r.bounds.bottom());
    }
  if (!wb.any) return QRectF(0, 0, 0, 0);
  double w = wb.x1 - wb.x0, h = wb.y1 - wb.y0;
  // A side under 1 unit grows by 5 at each end, so a lone point still gives a rectangle with a
  // size: x = 100 becomes left 95, width 10.
  if (w < 1) {
    wb.x0 -= 5;
    w += 10;
  }
  if (h < 1) {  // the lower edge: world y grows upward
    wb.y0 -= 5;
    h += 10;
  }
  return QRectF(wb.x0, wb.y0, w, h);
}

// Rows come out grouped by kind, then by index. The kind numbers passed to add must match the
// cases in usable, or an object would be checked against another kind's selection.
std::vector<CadCanvas::FeatureItem> CadCanvas::featureInventory(bool* fromSelection) const {
  const bool sel = hasMovableSelection();
  if (fromSelection) *fromSelection = sel;
  std::vector<FeatureItem> rows;
  auto usable = [&](int kind, int index, const QString& layer) {
    // With a selection, membership alone decides, whatever the layer's visibility or lock.
    if (sel) {
      const std::set<int>* s = nullptr;
      switch (kind) {
        case 0:
          s = &selectedObjects;
          break;
        case 1:
          s = &selectedTextLabels;
          break;
        case 2:
          s = &selectedSurveyPoints;
          break;
        case 3:
          s = &selectedTables;
          break;
        case 4:
          s = &selectedHatches;
          break;
        case 5:
          s = &selectedImages;
          break;
        default:
          s = &selectedInfoBlocks;
          break;
      }
      return s->count(index) > 0;
    }
    // A layer absent from the tables counts as visible and unlocked.
    return layerVisible.value(layer, true) && !layerLocked.value(layer, false);
  };
  auto add = [&](int kind, std::size_t i, const QString& layer, const QColor& color) {
    if (usable(kind, int(i), layer)) rows.push_back(FeatureItem{kind, int(i), layer, color});
  };
  // Polylines without an entry in the parallel lists fall back to layer "0" and the default
  // colour.
  for (std::size_t i = 0; i < polylines.size(); ++i)
    add(0, i, i < polylineLayers.size() ? polylineLayers[i] : QStringLiteral("0"),
        i < polylineColors.size() ? polylineColors[i] : kDefaultColor);
  for (std::size_t i = 0; i < textLabels.size(); ++i)
    add(1, i, textLabels[i].layer, textLabels[i].color);
  for (std::size_t i = 0; i < surveyPoints.size(); ++i)
    add(2, i, surveyPoints[i].layer, surveyPoints[i].color);
  for (std::size_t i = 0; i < tables.size(); ++i)
    add(3, i, tables[i].layer.isEmpty() ? QStringLiteral("0") : tables[i].layer, QColor());
  for (std::size_t i = 0; i < hatches.size(); ++i) add(4, i, hatches[i].layer, hatches[i].color);
  // An invalid QColor marks a kind for which no colour is given here, as with tables and info
  // blocks.
  for (std::size_t i = 0; i < images.size(); ++i) add(5, i, images[i].layer, QColor());
  for (std::size_t i = 0; i < infoBlocks.size(); ++i) add(6, i, infoBlocks[i].layer, QColor());
  return rows;
}
