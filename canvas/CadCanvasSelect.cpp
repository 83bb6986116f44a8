// The selection click, the window and crossing rectangles, the vertex grip a click on a
// selected polyline takes, and selection by list, by inventory and by layer.
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// True when m is one of the listed mode numbers.
bool inModes(int m, std::initializer_list<int> modes) {
  for (int x : modes)
    if (x == m) return true;
  return false;
}

// Whether segments pq and rs meet, ends included.
bool segmentsMeet(const QPointF& p, const QPointF& q, const QPointF& r, const QPointF& s) {
  // Sign of the cross product: 1 or -1 for the side of line ab on which c lies, 0 when the three
  // are collinear.
  auto orient = [](const QPointF& a, const QPointF& b, const QPointF& c) {
    const double v = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    return (v > 0) - (v < 0);
  };
  // Only a box test, so it means "on the segment" just when c is already known to be collinear
  // with a and b.
  auto onSeg = [](const QPointF& a, const QPointF& b, const QPointF& c) {
    return std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x()) &&
           std::min(a.y(), b.y()) <= c.y() && c.y() <= std::max(a.y(), b.y());
  };
  const int o1 = orient(p, q, r), o2 = orient(p, q, s), o3 = orient(r, s, p), o4 = orient(r, s, q);
  // The ends of each segment lie on different sides of the other. A zero also differs from 1 or
  // -1, so most touching ends are caught here.
  if (o1 != o2 && o3 != o4) return true;
  // Collinear cases. For (0,0)-(4,0) and (2,0)-(6,0) all four signs are 0, and the segments meet
  // because x = 2 lies between 0 and 4.
  return (o1 == 0 && onSeg(p, q, r)) || (o2 == 0 && onSeg(p, q, s)) ||
         (o3 == 0 && onSeg(r, s, p)) || (o4 == 0 && onSeg(r, s, q));
}

// A segment lying wholly inside R touches no side and gives false, which is why loopsMatch tests
// the vertices as well.
bool crossesSides(const QRectF& R, const QPointF& a, const QPointF& b) {
  const QPointF tl = R.topLeft(), tr = R.topRight(), br = R.bottomRight(), bl = R.bottomLeft();
  return segmentsMeet(a, b, tl, tr) || segmentsMeet(a, b, tr, br) || segmentsMeet(a, b, br, bl) ||
         segmentsMeet(a, b, bl, tl);
}

// Borders count as inside. R must be normalized, or left could exceed right and nothing would
// match.
bool inRect(const QRectF& R, const QPointF& p) {
  return p.x() >= R.left() && p.x() <= R.right() && p.y() >= R.top() && p.y() <= R.bottom();
}

// Window: every vertex inside; crossing: a vertex inside or an edge over a side.
bool loopsMatch(const CadCanvas& c, const QRectF& R, bool crossing,
                const std::vector<const CadCanvas::Vertices*>& loops, bool closing) {
  // Remembers whether some loop had vertices, so that an entity with only empty loops is not taken
  // by a window.
  bool any = false;
  for (const CadCanvas::Vertices* l : loops) {
    const CadCanvas::Vertices& v = *l;
    if (v.isEmpty()) continue;
    any = true;
    QPointF prev = c.toScreen(v.first());
    for (qsizetype k = 0; k < v.size(); ++k) {
      const QPointF s = c.toScreen(v.at(k));
      const bool in = inRect(R, s);
      // One vertex outside settles a window as a miss, while one hit settles a crossing as a
      // match. A window therefore needs all loops inside, a crossing only one.
      if (!crossing && !in) return false;
      if (crossing && (in || (k > 0 && crossesSides(R, prev, s)))) return true;
      prev = s;
    }
    // The edge from the last vertex back to the first, tested only for loops treated as closed.
    // With two vertices it would merely retrace the edge already tested.
    if (crossing && closing && v.size() > 2 && crossesSides(R, prev, c.toScreen(v.first())))
      return true;
  }
  return !crossing && any;
}

// Works on a set of indexes, so adding one already present or removing one that is absent changes
// nothing.
template <typename Set>
void apply(Set& set, int i, bool removes) {
  if (removes)
    set.erase(i);
  else
    set.insert(i);
}
}  // namespace

// Handles the click in order: an open rectangle, then a polyline grip, then the hit tests, and
// last a new rectangle. `pos` is compared with toScreen results, so it is in screen coordinates;
// `click` is only kept as the start of a drag.
void CadCanvas::selectionClick(const QPointF& pos, Qt::KeyboardModifiers mods,
                               const QPointF& click) {
  const int m = toolMode;
  // 1. an open rectangle takes the click
  if (selectionWindowOpen) {
    // At 10 units or more from the start the click is the second corner. Nearer than that the
    // rectangle is dropped, and in Idle or Join the selection is cleared too, unless the rectangle
    // was opened with Shift.
    if (dist(pos, rubberBandStart) >= 10) {
      finishSelection(pos);
      return;
    }
    if ((m == ToolMode::Idle || m == ToolMode::Join) && !selectionAdditive) clearAllSelections();
    selectionWindowOpen = false;
    selectionWindowButtonHeld = false;
    update();
    return;
  }
  const bool toggleMods = mods & (Qt::ShiftModifier | Qt::ControlModifier);
  // 2. vertex grip of a selected polyline
  if (m == ToolMode::Idle) {
    // The value is the index of the polyline whose vertex was hit, not of the vertex; the vertex
    // itself is searched for below.
    const int v = hitObjectVertex(pos);
    if (v >= 0) {
      if (toggleMods) {
        if (selectedObjects.count(v))
          selectedObjects.erase(v);
        else
          selectedObjects.insert(v);
        update();
        return;
      }
      // An unselected table, label, survey point or info block under the cursor takes precedence
      // over the grip. The click then falls through to the hit tests, where it can be selected.
      auto unselectedHit = [&]() {
        const int t = hitTable(pos);
        if (t >= 0 && !selectedTables.count(t)) return true;
        const int l = hitTextLabel(pos);
        if (l >= 0 && !selectedTextLabels.count(l)) return true;
        const int s = hitSurveyPoint(pos);
        if (s >= 0 && !selectedSurveyPoints.count(s)) return true;
        const int b = hitInfoBlock(pos);
        return b >= 0 && !selectedInfoBlocks.count(b);
      };
      if (!unselectedHit()) {
        if (selectedObjects.count(v)) {
          dragObject = v;
          // Stays -1 if no vertex lies within 8 units of the click.
          dragVertex = -1;
          const Vertices& pts = polylines.at(std::size_t(v));
          double best = 8;
          bool have = false;
          for (int k = 0; k < int(pts.size()); ++k) {
            const double d = dist(toScreen(pts.at(k)), pos);
            // The nearest vertex wins and the later one on a tie: distances 3, 5 and 3 give index
            // 2. Where the first and last vertices coincide, the last is gripped.
            if (d <= 8 && (!have || d <= best)) {
              best = d;
              have = true;
              dragVertex = k;
            }
          }
          dragStart = click;
          dragPressPos = pos;
          // Starts the drag with its change flag and history reset, so nothing from a previous
          // drag carries over.
          dragging = true;
          dragChanged = false;
          dragSticky = false;
          dragHistory.reset();
          update();
          return;
        }
        // The first click on an unselected polyline's vertex only selects it; a drag needs a
        // further click, once it is selected.
        selectedObjects.insert(v);
        update();
        return;
      }
    }
  }
  // 3. the hit tests of the mode
  auto toggle = [&](std::set<int>& set, int i) {
    // Only Shift or Ctrl can remove an entity. A plain click adds to the selection and does not
    // clear what was already selected.
    if (set.count(i) && toggleMods)
      set.erase(i);
    else
      set.insert(i);
    update();
  };
  const bool full = inModes(m, {0, 5, 16, 21, 25, 33});
  const bool withImages = inModes(m, {0, 5, 16, 33});
  int i;
  // The first hit returns, so the order of these lines is the priority where entities overlap.
  // Points and labels are tried before tables and polylines, and hatches, images and rasters last,
  // so that what lies on top of a large area can still be reached.
  if (inModes(m, {0, 5, 33}) && (i = hitInfoBlock(pos)) >= 0) return toggle(selectedInfoBlocks, i);
  if (full && (i = hitSurveyPoint(pos)) >= 0) return toggle(selectedSurveyPoints, i);
  if (full && (i = hitTextLabel(pos)) >= 0) return toggle(selectedTextLabels, i);
  if (full && (i = hitTable(pos)) >= 0) return toggle(selectedTables, i);
  // The one test made in every mode that gets here, so polylines are selectable even where the
  // others are not.
  if ((i = hitObject(pos, false, false)) >= 0) return toggle(selectedObjects, i);
  if (full && (i = hitHatch(pos)) >= 0) return toggle(selectedHatches, i);
  if (withImages && (i = hitImage(pos)) >= 0) return toggle(selectedImages, i);
  if (withImages && (i = hitRasterFrame(pos)) >= 0) return toggle(selectedRasters, i);
  // 4. nothing: a rectangle opens
  selectionWindowOpen = true;
  selectionWindowDragged = false;
  selectionWindowButtonHeld = true;
  // Recorded when the rectangle opens; the modifiers held at the closing click play no part.
  // finishSelection uses the flag to remove its matches.
  selectionAdditive = mods.testFlag(Qt::ShiftModifier);
  rubberBandStart = rubberBandEnd = pos;
  update();
}

// The direction of the drag chooses the rule: from x = 200 to x = 120 is a crossing, while
// rightward or straight down is a window. Matches are added to the existing selection, or removed
// from it if the rectangle was opened with Shift.
void CadCanvas::finishSelection(const QPointF& e) {
  const QRectF R = QRectF(rubberBandStart, e).normalized();
  const bool crossing = e.x() < rubberBandStart.x();
  const bool removes = selectionAdditive;
  // In this mode the loops for the other kinds are skipped and their selections stay as they are.
  const bool onlyPolylines = toolMode == ToolMode::ExportSelection;
  for (std::size_t i = 0; i < polylines.size(); ++i) {
    if (!polylinePickable(i)) continue;
    if (loopsMatch(*this, R, crossing, {&polylines.at(i)}, false))
      apply(selectedObjects, int(i), removes);
  }
  if (!onlyPolylines) {
    for (std::size_t i = 0; i < hatches.size(); ++i) {
      const HatchEntity& h = hatches.at(i);
      if (!isPickableLayer(h.layer)) continue;
      std::vector<const Vertices*> loops{&h.boundary};
      for (const Vertices& l : h.extraLoops) loops.push_back(&l);
      // The boundary and the extra loops are judged together as closed loops, so a window must
      // contain every one of them.
      if (loopsMatch(*this, R, crossing, loops, true)) apply(selectedHatches, int(i), removes);
    }
    auto rectMatch = [&](const QRectF& r) { return crossing ? R.intersects(r) : R.contains(r); };
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const TableEntity& t = tables.at(i);
      if (!isPickableLayer(t.layer)) continue;
      const QRectF w = tableWorldBounds(t);
      // Normalized because the corners may swap order when mapped to the screen, and the rectangle
      // tests need ordered sides.
      if (rectMatch(QRectF(toScreen(w.topLeft()), toScreen(w.bottomRight())).normalized()))
        apply(selectedTables, int(i), removes);
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
      const ImageEntity& im = images.at(i);
      if (im.pixmap.isNull() || !(im.widthMetres > 0) || !isPickableLayer(im.layer)) continue;
      // Without a height of its own the image keeps the pixmap's proportions: 4 m wide with 800 x
      // 600 pixels gives 3 m. std::max guards the division against a zero width.
      const double h = im.heightMetres > 0
                           ? im.heightMetres
                           : im.widthMetres * im.pixmap.height() / std::max(1, im.pixmap.width());
      const QPointF a(im.centerX - im.widthMetres / 2, im.centerY - h / 2),
          b(im.centerX + im.widthMetres / 2, im.centerY + h / 2);
      if (rectMatch(QRectF(toScreen(a), toScreen(b)).normalized()))
        apply(selectedImages, int(i), removes);
    }
    for (std::size_t i = 0; i < rasters.size(); ++i) {
      const RasterLayer& r = rasters.at(i);
      if (r.missing || !isPickableLayer(r.layer)) continue;
      const QRectF s =
          QRectF(toScreen(r.bounds.topLeft()), toScreen(r.bounds.bottomRight())).normalized();
      // A crossing drawn wholly within the raster does not take it. Otherwise every crossing made
      // over a background raster would select that raster too.
      const bool match = crossing ? (R.intersects(s) && !s.contains(R)) : R.contains(s);
      if (match) apply(selectedRasters, int(i), removes);
    }
    for (std::size_t i = 0; i < textLabels.size(); ++i) {
      const TextLabel& t = textLabels.at(i);
      if (t.text.isEmpty() || !isPickableLayer(t.layer)) continue;
      const QRectF b = textLabelScreenQuad(int(i)).boundingRect();
      // A window ignores a label whose screen box has no area.
      if (crossing ? R.intersects(b) : (b.width() > 0 && b.height() > 0 && R.contains(b)))
        apply(selectedTextLabels, int(i), removes);
    }
    for (std::size_t i = 0; i < surveyPoints.size(); ++i) {
      const SurveyPoint& s = surveyPoints.at(i);
      // Points have only their position tested, so window and crossing give the same result for
      // them.
      if (isPickableLayer(s.layer) && inRect(R, toScreen(QPointF(s.x, s.y))))
        apply(selectedSurveyPoints, int(i), removes);
    }
    for (std::size_t i = 0; i < infoBlocks.size(); ++i) {
      const PropertyInfoBlock& b = infoBlocks.at(i);
      if (isPickableLayer(b.layer) && inRect(R, toScreen(QPointF(b.x, b.y))))
        apply(selectedInfoBlocks, int(i), removes);
    }
  }
  selectionWindowOpen = false;
  selectionWindowButtonHeld = false;
  update();
}

// Replaces the polyline selection only; the other kinds keep theirs. Indexes outside the list are
// dropped.
void CadCanvas::selectObjects(const std::set<int>& indices, bool zoom) {
  selectedObjects.clear();
  for (int i : indices)
    if (i >= 0 && std::size_t(i) < polylines.size()) selectedObjects.insert(i);
  if (zoom && !selectedObjects.empty()) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool have = false;
    for (int i : selectedObjects)
      for (const QPointF& p : polylines.at(std::size_t(i))) {
        // The first point sets all four limits; starting from 0 would pull the origin into the
        // box.
        if (!have) x0 = x1 = p.x(), y0 = y1 = p.y();
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
        have = true;
      }
    const double w = x1 - x0, h = y1 - y0;
    // Each side gets a margin of 5 plus 15 % of the extent: w = 100 starts 20 before x0 and is 140
    // wide. A flat line still gets a height of 10, and a single point causes no zoom.
    if (have && (w > 0 || h > 0))
      zoomToWorldRect(
          QRectF(x0 - 5 - 0.15 * w, y0 - 5 - 0.15 * h, w + 10 + 0.3 * w, h + 10 + 0.3 * h));
  }
  update();
}

// Replaces the whole selection. Items with an unknown kind or an index outside their list are
// ignored.
void CadCanvas::selectFeatures(const std::vector<FeatureItem>& items) {
  clearAllSelections();
  for (const FeatureItem& it : items) {
    const int i = it.index;
    auto valid = [i](std::size_t n) { return i >= 0 && std::size_t(i) < n; };
    // The kind numbers are a contract with whoever fills FeatureItem, so renumbering a case would
    // select the wrong entities.
    switch (it.kind) {
      case 0:
        if (valid(polylines.size())) selectedObjects.insert(i);
        break;
      case 1:
        if (valid(textLabels.size())) selectedTextLabels.insert(i);
        break;
      case 2:
        if (valid(surveyPoints.size())) selectedSurveyPoints.insert(i);
        break;
      case 3:
        if (valid(tables.size())) selectedTables.insert(i);
        break;
      case 4:
        if (valid(hatches.size())) selectedHatches.insert(i);
        break;
      case 5:
        if (valid(images.size())) selectedImages.insert(i);
        break;
      case 6:
        if (valid(infoBlocks.size())) selectedInfoBlocks.insert(i);
        break;
      default:
        break;
    }
  }
  setFocus(Qt::OtherFocusReason);
  update();
}

// Returns how many items are now selected among the four kinds handled here. A layer that cannot
// be picked gives 0 and leaves the selection alone; selected tables, images, info blocks and
// rasters stay selected and uncounted.
int CadCanvas::selectLayerItems(const QString& layer) {
  if (!isPickableLayer(layer)) return 0;
  selectedObjects.clear();
  selectedSurveyPoints.clear();
  selectedTextLabels.clear();
  selectedHatches.clear();
  // Bounded by both lists because polylineLayers may be shorter than polylines; a polyline without
  // an entry is not matched.
  for (std::size_t i = 0; i < polylines.size() && i < polylineLayers.size(); ++i)
    if (polylineLayers.at(i) == layer) selectedObjects.insert(int(i));
  for (std::size_t i = 0; i < surveyPoints.size(); ++i)
    if (surveyPoints.at(i).layer == layer) selectedSurveyPoints.insert(int(i));
  for (std::size_t i = 0; i < textLabels.size(); ++i)
    if (textLabels.at(i).layer == layer) selectedTextLabels.insert(int(i));
  for (std::size_t i = 0; i < hatches.size(); ++i)
    if (hatches.at(i).layer == layer) selectedHatches.insert(int(i));
  update();
  return int(selectedObjects.size() + selectedSurveyPoints.size() + selectedTextLabels.size() +
             selectedHatches.size());
}

void CadCanvas::setSelectedLayer(const QString& layer) {
  const bool any = !selectedObjects.empty() || !selectedTables.empty() ||
                   !selectedTextLabels.empty() || !selectedSurveyPoints.empty() ||
                   !selectedHatches.empty() || !selectedImages.empty() ||
                   !selectedInfoBlocks.empty();
  // The layer must already have an entry in layerVisible; this method does not create one.
  // Selected rasters neither count nor change layer.
  if (!any || !layerVisible.contains(layer)) return;
  const Edit step(*this);
  for (int i : selectedObjects) {
    // The layer list is filled up with "0" as far as needed: with 3 entries and i = 5, three are
    // added before entry 5 is set. This keeps both lists aligned by index.
    if (i < 0 || std::size_t(i) >= polylines.size()) continue;
    while (polylineLayers.size() <= std::size_t(i)) polylineLayers.push_back(QStringLiteral("0"));
    polylineLayers[std::size_t(i)] = layer;
  }
  for (int i : selectedTables)
    if (i >= 0 && std::size_t(i) < tables.size()) tables[std::size_t(i)].layer = layer;
  for (int i : selectedTextLabels)
    if (i >= 0 && std::size_t(i) < textLabels.size()) textLabels[std::size_t(i)].layer = layer;
  for (int i : selectedSurveyPoints)
    if (i >= 0 && std::size_t(i) < surveyPoints.size()) surveyPoints[std::size_t(i)].layer = layer;
  for (int i : selectedHatches)
    if (i >= 0 && std::size_t(i) < hatches.size()) hatches[std::size_t(i)].layer = layer;
  for (int i : selectedImages)
    if (i >= 0 && std::size_t(i) < images.size()) images[std::size_t(i)].layer = layer;
  for (int i : selectedInfoBlocks)
    if (i >= 0 && std::size_t(i) < infoBlocks.size()) infoBlocks[std::size_t(i)].layer = layer;
  update();
}

// Returns the polylines by value in ascending index order, as the set is sorted, not in the order
// they were selected.
std::vector<CadCanvas::Vertices> CadCanvas::selectedGeometry() const {
  std::vector<Vertices> out;
  for (int i : selectedObjects)
    if (i >= 0 && std::size_t(i) < polylines.size()) out.push_back(polylines.at(std::size_t(i)));
  return out;
}
