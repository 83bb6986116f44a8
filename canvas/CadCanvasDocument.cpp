// The basic entity operations: bulk adds, single-entity updates, selection property
// changes, recent colours and indexed queries. One call is one undo step.
#include "canvas/CadCanvas.h"
#include "canvas/MrvdJson.h"

#include <algorithm>
#include <cmath>

namespace {
// Used by addLayerPolygons for a layer that has no entry in layerColors.
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);

CadCanvas::Vertices toVertices(const std::vector<QPointF>& v) {
  return CadCanvas::Vertices(v.begin(), v.end());
}

// Guards the indices that come from callers and selections: -1 and n both fail, and an empty list
// accepts none.
bool inRange(int i, std::size_t n) {
  return i >= 0 && std::size_t(i) < n;
}
}  // namespace

// The Edit is opened after the empty check, so a call with an empty list leaves no undo step. It
// lives to the end of the function, which puts the zoom inside the step too.
void CadCanvas::addPolylines(const std::vector<std::vector<QPointF>>& polys, const QString& layer,
                             bool zoom) {
  if (polys.empty()) return;
  const Edit step(*this);
  const QString name = normalizeLayer(layer);
  for (const auto& p : polys) {
    if (p.size() < 2) continue;
    // Vertices, colour, layer and style are parallel lists joined by index. The four pushes belong
    // together: leaving one out would shift the properties of the lines added later.
    polylines.push_back(toVertices(p));
    polylineColors.push_back(currentColor);
    polylineLayers.push_back(name);
    polylineStyles.push_back(currentLineStyle);
  }
  if (zoom) zoomExtents();
  update();
}

// Colour, layer, line type and elevation come from each object; only the line weight is taken from
// the current style.
void CadCanvas::addImportedObjects(const std::vector<ImportedObject>& objects, bool zoom) {
  if (objects.empty()) return;
  const Edit step(*this);
  for (const ImportedObject& o : objects) {
    if (o.points.size() < 2) continue;
    const QString name = normalizeLayer(o.layer);
    polylines.push_back(toVertices(o.points));
    polylineColors.push_back(o.color);
    polylineLayers.push_back(name);
    polylineStyles.push_back(LineStyle{o.lineType, currentLineStyle.weightMm});
    // Needs the line already stored, since it addresses it by its index, the last one.
    LineRecords::setElevation(*this, polylines.size() - 1, o.elevation);
  }
  if (zoom) zoomExtents();
  update();
}

// Works on a copy of each label because the layer name is rewritten; the caller's list stays as it
// was.
void CadCanvas::addTextLabels(const std::vector<TextLabel>& labels) {
  if (labels.empty()) return;
  const Edit step(*this);
  for (TextLabel t : labels) {
    t.layer = normalizeLayer(t.layer);
    textLabels.push_back(t);
  }
  zoomExtents();
  update();
}

// Takes the caller's labels over instead of copying them, and leaves the list empty.
void CadCanvas::addTextLabels(std::vector<TextLabel>&& labels) {
  if (labels.empty()) return;
  const Edit step(*this);
  for (TextLabel& t : labels) {
    t.layer = normalizeLayer(t.layer);
    textLabels.push_back(std::move(t));
  }
  // Swapping with a temporary releases the list's memory at once, where clear() would keep the
  // capacity, and does so before the zoom and repaint.
  std::vector<TextLabel>().swap(labels);
  zoomExtents();
  update();
}

// A boundary of fewer than three points encloses no area and is skipped.
void CadCanvas::addHatches(const std::vector<HatchEntity>& list, bool zoom) {
  if (list.empty()) return;
  const Edit step(*this);
  for (HatchEntity h : list) {
    if (h.boundary.size() < 3) continue;
    h.layer = normalizeLayer(h.layer);
    hatches.push_back(h);
  }
  if (zoom) zoomExtents();
  update();
}

// Differs from the label version in the layer: the name is not passed through normalizeLayer, and
// ensureLayer is called with it instead.
void CadCanvas::addSurveyPoints(const std::vector<SurveyPoint>& points) {
  if (points.empty()) return;
  const Edit step(*this);
  for (const SurveyPoint& p : points) {
    ensureLayer(p.layer);  // kept exactly as given
    surveyPoints.push_back(p);
  }
  zoomExtents();
  update();
}

void CadCanvas::addSurveyPoints(std::vector<SurveyPoint>&& points) {
  if (points.empty()) return;
  const Edit step(*this);
  for (SurveyPoint& p : points) {
    // Has to come before the move below, which may leave p.layer empty.
    ensureLayer(p.layer);  // kept exactly as given
    surveyPoints.push_back(std::move(p));
  }
  std::vector<SurveyPoint>().swap(points);
  zoomExtents();
  update();
}

// Polygons are closed, selected and reported by index. The lines come after them and are neither
// selected nor reported, so the returned indices are the polygons' alone. Colours come from the
// layers, not from currentColor.
std::vector<int> CadCanvas::addLayerPolygons(const std::vector<std::vector<QPointF>>& polygons,
                                             const QString& polygonLayer,
                                             const std::vector<std::vector<QPointF>>& lines,
                                             const QString& lineLayer) {
  std::vector<int> added;
  if (polygons.empty() && lines.empty()) return added;
  const Edit step(*this);
  const QString polyName = normalizeLayer(polygonLayer);
  const QColor polyColor = layerColors.value(polyName, kDefaultColor);
  // Empties the selection first, so that it ends up holding just the new polygons.
  clearAllSelections();
  for (const auto& p : polygons) {
    if (p.size() < 3) continue;
    Vertices ring = toVertices(p);
    // Closes the ring by repeating its first point, unless the ends already coincide: a triangle
    // given as 3 points is stored with 4, and one given already closed gets no fifth.
    const QPointF d = ring.first() - ring.last();
    if (std::hypot(d.x(), d.y()) > 1e-9) ring.append(ring.first());
    polylines.push_back(ring);
    polylineColors.push_back(polyColor);
    polylineLayers.push_back(polyName);
    polylineStyles.push_back(currentLineStyle);
    const int idx = int(polylines.size()) - 1;
    added.push_back(idx);
    selectedObjects.insert(idx);
  }
  // A blank line layer falls back to the polygons' layer, whose name is already normalized.
  const QString lineName = lineLayer.trimmed().isEmpty() ? polyName : normalizeLayer(lineLayer);
  const QColor lineColor = layerColors.value(lineName, kDefaultColor);
  for (const auto& l : lines) {
    if (l.size() < 2) continue;
    polylines.push_back(toVertices(l));
    polylineColors.push_back(lineColor);
    polylineLayers.push_back(lineName);
    polylineStyles.push_back(currentLineStyle);
  }
  update();
  return added;
}

void CadCanvas::addImage(const QPixmap& pixmap, const QPointF& center, double widthMetres,
                         double heightMetres) {
  // The negated comparison also turns away a NaN width, which `widthMetres <= 0` would let
  // through.
  if (pixmap.isNull() || !(widthMetres > 0)) return;
  const Edit step(*this);
  ImageEntity img;
  img.pixmap = pixmap;
  img.centerX = center.x();
  img.centerY = center.y();
  img.widthMetres = widthMetres;
  img.heightMetres = heightMetres > 0 ? heightMetres : 0;
  ligarCamadaAtualSeDesligada();
  img.layer = currentLayer;
  images.push_back(img);
  update();
}

// Replaces the whole point, with its layer stored as given; updateTextLabel normalizes the layer
// first.
void CadCanvas::updateSurveyPoint(int index, const SurveyPoint& point) {
  if (!inRange(index, surveyPoints.size())) return;
  const Edit step(*this);
  surveyPoints[std::size_t(index)] = point;
  update();
}

void CadCanvas::updateTextLabel(int index, const TextLabel& label) {
  if (!inRange(index, textLabels.size())) return;
  const Edit step(*this);
  TextLabel t = label;
  t.layer = normalizeLayer(t.layer);
  textLabels[std::size_t(index)] = t;
  update();
}

void CadCanvas::updateHatch(int index, const QString& pattern, double scale, const QColor& color,
                            bool remove) {
  if (!inRange(index, hatches.size())) return;
  const Edit step(*this);
  if (remove) {
    hatches.erase(hatches.begin() + index);
    // Erasing moves the later hatches down by one (old 3 becomes 2), so selected indices would
    // point at the wrong ones.
    selectedHatches.clear();
  } else {
    HatchEntity& h = hatches[std::size_t(index)];
    h.pattern = pattern;
    // Keeps the stored scale above zero: 0 or a negative value becomes 0.001.
    h.scale = scale <= 0.001 ? 0.001 : scale;
    h.color = color;
    addRecentColor(color);
  }
  update();
}

void CadCanvas::removeTextLabel(int index) {
  if (!inRange(index, textLabels.size())) return;
  const Edit step(*this);
  textLabels.erase(textLabels.begin() + index);
  update();
}

// Replaces the vertices only; colour, layer and style at the same index stay. A bad index or fewer
// than two vertices returns false without an undo step.
bool CadCanvas::setObjectGeometry(int index, const Vertices& vertices) {
  if (!inRange(index, polylines.size()) || vertices.size() < 2) return false;
  const Edit step(*this);
  polylines[std::size_t(index)] = vertices;
  update();
  return true;
}

// Acts on lines, labels, survey points and hatches. A selection of other kinds alone, such as
// tables or images, returns before the step and leaves the recent colours untouched.
void CadCanvas::setSelectedColor(const QColor& color) {
  if (selectedObjects.empty() && selectedTextLabels.empty() && selectedSurveyPoints.empty() &&
      selectedHatches.empty())
    return;
  const Edit step(*this);
  // The range checks in these loops skip a selected index that no longer has an entity.
  for (int i : selectedObjects)
    if (inRange(i, polylineColors.size())) polylineColors[std::size_t(i)] = color;
  for (int i : selectedTextLabels)
    if (inRange(i, textLabels.size())) textLabels[std::size_t(i)].color = color;
  for (int i : selectedSurveyPoints)
    if (inRange(i, surveyPoints.size())) surveyPoints[std::size_t(i)].color = color;
  for (int i : selectedHatches)
    if (inRange(i, hatches.size())) hatches[std::size_t(i)].color = color;
  addRecentColor(color);
  update();
}

void CadCanvas::setSelectedLineStyle(const LineStyle& style) {
  if (selectedObjects.empty()) return;
  const Edit step(*this);
  for (int i : selectedObjects)
    if (inRange(i, polylineStyles.size())) polylineStyles[std::size_t(i)] = style;
  update();
}

// A negative argument means "leave this one alone". With (0, -1, 2) the marker size becomes 0.001,
// the text height is kept and the label spacing becomes 2, both in the canvas values and in each
// stored point.
void CadCanvas::setSurveyPointStyle(double markerSize, double textHeight, double labelSpacing) {
  if (markerSize >= 0) pointMarkerSize = markerSize <= 0.001 ? 0.001 : markerSize;
  if (textHeight >= 0) pointTextHeight = textHeight <= 0.001 ? 0.001 : textHeight;
  if (labelSpacing >= 0) pointLabelSpacing = labelSpacing;
  // The canvas values above are already set here, so they change even when there are no points to
  // restyle; the undo step is opened only when there are.
  if ((markerSize < 0 && textHeight < 0 && labelSpacing < 0) || surveyPoints.empty()) return;
  const Edit step(*this);
  for (std::size_t i = 0; i < surveyPoints.size(); ++i) {
    SurveyPoint& p = surveyPoints[i];
    if (markerSize >= 0) p.markerSize = pointMarkerSize;
    if (textHeight >= 0) p.textHeight = pointTextHeight;
    if (labelSpacing >= 0) p.labelSpacing = pointLabelSpacing;
  }
  update();
}

// Removing the colour before putting it in front keeps the list free of repeats, newest first,
// with at most 12 entries.
void CadCanvas::addRecentColor(const QColor& color) {
  recentColors.removeAll(color);
  recentColors.prepend(color);
  while (recentColors.size() > 12) recentColors.removeLast();
}

// A bad index gives a default point, which the caller cannot tell from a stored one by the result
// alone; textLabel and objectGeometry answer in the same way.
CadCanvas::SurveyPoint CadCanvas::surveyPoint(int index) const {
  return inRange(index, surveyPoints.size()) ? surveyPoints[std::size_t(index)] : SurveyPoint();
}

CadCanvas::TextLabel CadCanvas::textLabel(int index) const {
  return inRange(index, textLabels.size()) ? textLabels[std::size_t(index)] : TextLabel();
}

CadCanvas::Vertices CadCanvas::objectGeometry(int index) const {
  return inRange(index, polylines.size()) ? polylines[std::size_t(index)] : Vertices();
}

QString CadCanvas::objectLayer(int index) const {
  return inRange(index, polylines.size()) && inRange(index, polylineLayers.size())
             ? polylineLayers[std::size_t(index)]
             : QStringLiteral("0");
}

// Scans from the start, so of two identical lines the lower index is returned, and -1 when none
// matches.
int CadCanvas::objectIndexForGeometry(const Vertices& vertices) const {
  for (std::size_t i = 0; i < polylines.size(); ++i) {
    if (polylines[i] == vertices) return int(i);  // QPointF equality is the fuzzy one
  }
  return -1;
}

bool CadCanvas::hasMovableSelection() const {
  return !selectedObjects.empty() || !selectedTables.empty() || !selectedImages.empty() ||
         !selectedRasters.empty() || !selectedTextLabels.empty() || !selectedSurveyPoints.empty() ||
         !selectedHatches.empty() || !selectedInfoBlocks.empty();
}

// `removed` holds the indices from before the removal, while the last check uses the present size
// of polylines, so the lines must already be erased. An entry whose own line went away is unbound
// with -1. With {1, 3} removed, an entry on 4 moves to 2 and one on 3 becomes -1.
void CadCanvas::remapConfrontantesAfterRemoval(const std::set<int>& removed) {
  if (removed.empty()) return;
  for (ConfrontanteEntry& e : confrontantes) {
    const int idx = e.perimeterObjectIndex;
    if (idx < 0) continue;
    if (removed.count(idx)) {
      e.perimeterObjectIndex = -1;
      continue;
    }
    // Indices below this one that went away shift it down.
    const int below = int(std::distance(removed.begin(), removed.lower_bound(idx)));
    // Negative members of the set name no line and must not count: with {-1, 1} removed, index 4
    // has two members below it, one of them negative, and moves to 3.
    const int below0 = int(std::distance(removed.begin(), removed.lower_bound(0)));
    e.perimeterObjectIndex = idx - (below - below0);
    if (!inRange(e.perimeterObjectIndex, polylines.size())) e.perimeterObjectIndex = -1;
  }
}

void CadCanvas::remapConfrontantesAfterReorder(const std::vector<int>& newIndexOfOld) {
  for (ConfrontanteEntry& e : confrontantes) {
    const int idx = e.perimeterObjectIndex;
    if (idx < 0) continue;
    e.perimeterObjectIndex =
        inRange(idx, newIndexOfOld.size()) ? newIndexOfOld[std::size_t(idx)] : -1;
  }
}

// A table's world rectangle and the names of the line types.

QRectF CadCanvas::tableWorldBounds(const TableEntity& t) const {
  // The width is the larger of the summed columns and the footer's two parts, so neither sticks
  // out.
  double sumCols = 0;
  for (double w : t.columnWidths) sumCols += w;
  const double width = std::max(t.footerLabelWidth + t.footerValueWidth, sumCols);
  // One row is counted besides the data rows. With 3 rows of height 2, a title, groups and one
  // footer entry of size 2, the height is 8 + 2.5 + 2 + 4 = 16.5.
  double height = (1.0 + double(t.rows.size())) * t.rowHeight;
  if (!t.title.isEmpty()) height += 1.25 * t.rowHeight;
  if (!t.groups.isEmpty()) height += t.rowHeight;
  for (const auto& f : t.footer)
    height += double(std::max<qsizetype>(f.second.size(), 1)) * t.rowHeight;
  // The origin is at the highest y and the table extends down from it: originY = 100 and height
  // 16.5 span 83.5 to 100.
  return QRectF(t.originX, t.originY - height, width, height).normalized();
}

QString CadCanvas::lineTypeName(int type) {
  return MrvdJson::lineTypeName(type);
}
