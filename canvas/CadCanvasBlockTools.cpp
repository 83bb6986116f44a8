// Defining a block from the selection at a base point, and inserting copies of one.
#include "canvas/CadCanvas.h"
#include "canvas/SelectionTransform.h"
#include "canvas/ToolMode.h"

#include <algorithm>

namespace ST = SelectionTransform;

namespace {
// Turns the selection into a named block and stamps copies of it back into the drawing. Defining
// copies the selected objects with the base point moved to the origin, and inserting shifts them
// by the clicked point, so both clicks share the same copy and append helpers. Those helpers work
// on a BlockDefinition and leave the limit check and the Edit to their caller.
void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

// Covers the six kinds a block can hold; zero means there is nothing to store.
std::size_t objectCount(const CadCanvas::BlockDefinition& d) {
  return d.polylines.size() + d.tables.size() + d.textLabels.size() + d.hatches.size() +
         d.points.size() + d.images.size();
}
}  // namespace

// The negated click makes the base point the origin: with a click at (100, 50), a vertex at (103,
// 54) is stored as (3, 4). A block already stored under the same name is replaced.
void CadCanvas::blockDefineClick(const QPointF& click) {
  BlockDefinition def = ST::selectionCopy(*this, -click, nullptr);
  // The copied images bring their scaled pixmaps along; clearing them keeps only the source pixmap
  // in the library.
  for (ImageEntity& img : def.images) {
    img.scaledCache = QPixmap();
    img.scaledCacheSize = QSize();
  }
  // One click ends the tool, even when nothing was selected.
  toolMode = ToolMode::Idle;
  const std::size_t n = objectCount(def);
  if (n == 0) {
    say(*this, QStringLiteral("BLOCO — nada pra salvar (seleção vazia)"));
  } else {
    // The running library has the block whatever the disk does.
    blocks_.insert(blockToolName, def);
    QString error;
    if (saveBlocksToDisk(&error))
      say(*this,
          QStringLiteral("BLOCO — \"%1\" criado com %2 objeto(s)").arg(blockToolName).arg(n));
    else
      say(*this,
          QStringLiteral(
              "BLOCO — \"%1\" (%2 objeto(s)) fica disponível nesta sessão, mas não foi salvo: %3")
              .arg(blockToolName)
              .arg(n)
              .arg(error));
  }
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
}

// After an insertion the tool mode is left as it is, so the next click places another copy. Only a
// name no longer in the library ends the tool here.
void CadCanvas::blockInsertClick(const QPointF& click) {
  auto it = blocks_.constFind(blockToolName);
  if (it == blocks_.constEnd()) {
    toolMode = ToolMode::Idle;
    update();
    if (focusCommandLineCallback) focusCommandLineCallback();
    return;
  }
  const BlockDefinition def = it.value();
  // Tested for the whole block before the Edit, so a block goes in complete or not at all. The
  // mode stays on after a refusal and another point can be tried.
  if (!ST::fits(def, click)) {
    say(*this, QStringLiteral(
                   "BLOCO — o resultado passaria do limite de coordenadas do desenho — ignorado"));
    return;
  }
  const Edit step(*this);
  // Passing true makes the new copies the selection in place of the old one.
  ST::appendCopies(*this, def, click, true);
  update();
  say(*this,
      QStringLiteral(
          "BLOCO — \"%1\" inserido (clique de novo pra inserir outra cópia, ou Esc pra terminar)")
          .arg(blockToolName));
}

// Tests each vertex after the shift, but tables, texts, points and images by their stored position
// alone, not their extent. An empty definition fits.
bool SelectionTransform::fits(const CadCanvas::BlockDefinition& d, const QPointF& shift) {
  auto ok = [&](double x, double y) { return CadCanvas::editablePoint(QPointF(x, y) + shift); };
  auto all = [&](const CadCanvas::Vertices& v) {
    return std::all_of(v.begin(), v.end(), [&](const QPointF& p) { return ok(p.x(), p.y()); });
  };
  for (const auto& p : d.polylines)
    if (!all(p.points)) return false;
  for (const auto& h : d.hatches) {
    if (!all(h.boundary)) return false;
    for (const auto& loop : h.extraLoops)
      if (!all(loop)) return false;
  }
  for (const auto& t : d.tables)
    if (!ok(t.originX, t.originY)) return false;
  for (const auto& t : d.textLabels)
    if (!ok(t.x, t.y)) return false;
  for (const auto& p : d.points)
    if (!ok(p.x, p.y)) return false;
  for (const auto& i : d.images)
    if (!ok(i.centerX, i.centerY)) return false;
  return true;
}

// With staged set, the polylines come from it with vertices taken as they are: offset is not
// applied to them, and the container is emptied. The other kinds are read from the selection and
// shifted in both cases.
CadCanvas::BlockDefinition SelectionTransform::selectionCopy(const CadCanvas& c,
                                                             const QPointF& offset,
                                                             MappedPolylines* staged) {
  const Shift shift{offset};
  CadCanvas::BlockDefinition d;
  // The attribute lists may be shorter than the polyline list. With 3 colours, polyline index 4
  // takes the current colour; layer and style fall back likewise.
  auto polyline = [&](std::size_t u, CadCanvas::Vertices&& points) {
    CadCanvas::ClipboardPolyline p;
    p.points = std::move(points);
    p.color = u < c.polylineColors.size() ? c.polylineColors.at(u) : c.currentColor;
    p.layer = u < c.polylineLayers.size() ? c.polylineLayers.at(u) : c.currentLayer;
    p.style = u < c.polylineStyles.size() ? c.polylineStyles.at(u) : c.currentLineStyle;
    p.elevation = LineRecords::elevation(c, u);
    d.polylines.push_back(std::move(p));
  };
  if (staged) {
    for (auto& [u, v] : *staged) polyline(u, std::move(v));
    // The vertices have been moved out, so the entries left behind hold nothing usable.
    staged->clear();
  } else {
    for (int i : c.selectedObjects)
      if (within(i, c.polylines))
        polyline(std::size_t(i), mapped(c.polylines.at(std::size_t(i)), shift));
  }
  for (int i : c.selectedTables)
    if (within(i, c.tables)) {
      d.tables.push_back(c.tables.at(std::size_t(i)));
      mapPoint(d.tables.back().originX, d.tables.back().originY, shift);
    }
  for (int i : c.selectedTextLabels)
    if (within(i, c.textLabels)) {
      d.textLabels.push_back(c.textLabels.at(std::size_t(i)));
      mapPoint(d.textLabels.back().x, d.textLabels.back().y, shift);
    }
  for (int i : c.selectedSurveyPoints)
    if (within(i, c.surveyPoints)) {
      d.points.push_back(c.surveyPoints.at(std::size_t(i)));
      mapPoint(d.points.back().x, d.points.back().y, shift);
    }
  for (int i : c.selectedHatches)
    if (within(i, c.hatches)) {
      // Works on a copy so the drawing's hatch stays put; the boundary and its extra loops must
      // shift together to keep their relative position.
      CadCanvas::HatchEntity h = c.hatches.at(std::size_t(i));
      h.boundary = mapped(h.boundary, shift);
      for (CadCanvas::Vertices& loop : h.extraLoops) loop = mapped(loop, shift);
      d.hatches.push_back(std::move(h));
    }
  for (int i : c.selectedImages)
    if (within(i, c.images)) {
      d.images.push_back(c.images.at(std::size_t(i)));
      mapPoint(d.images.back().centerX, d.images.back().centerY, shift);
    }
  return d;
}

// Neither checks coordinates nor opens an Edit, so call fits and create the Edit first, as
// blockInsertClick does.
void SelectionTransform::appendCopies(CadCanvas& c, const CadCanvas::BlockDefinition& d,
                                      const QPointF& offset, bool select) {
  const Shift shift{offset};
  const bool moves = !offset.isNull();
  // Must run after the append: a list that has grown to 5 selects index 4.
  auto pick = [select](std::set<int>& set, std::size_t size) {
    if (select) set.insert(int(size) - 1);
  };
  // Has to come before the first pick, or it would drop the copies just selected.
  if (select) c.clearAllSelections();
  for (const CadCanvas::ClipboardPolyline& p : d.polylines) {
    c.ensureLayer(p.layer);
    c.appendPolyline(moves ? mapped(p.points, shift) : p.points, p.color, p.layer, p.style,
                     p.elevation);
    pick(c.selectedObjects, c.polylines.size());
  }
  // Taken by value, so the shift changes the copy and the definition can be inserted again.
  for (CadCanvas::TableEntity t : d.tables) {
    mapPoint(t.originX, t.originY, shift);
    c.ensureLayer(t.layer);
    c.tables.push_back(t);
    pick(c.selectedTables, c.tables.size());
  }
  for (CadCanvas::SurveyPoint p : d.points) {
    mapPoint(p.x, p.y, shift);
    c.ensureLayer(p.layer);
    c.surveyPoints.push_back(p);
    pick(c.selectedSurveyPoints, c.surveyPoints.size());
  }
  for (CadCanvas::TextLabel t : d.textLabels) {
    mapPoint(t.x, t.y, shift);
    c.ensureLayer(t.layer);
    c.textLabels.push_back(t);
    pick(c.selectedTextLabels, c.textLabels.size());
  }
  for (CadCanvas::HatchEntity h : d.hatches) {
    if (moves) {
      h.boundary = mapped(h.boundary, shift);
      for (CadCanvas::Vertices& loop : h.extraLoops) loop = mapped(loop, shift);
    }
    c.ensureLayer(h.layer);
    c.hatches.push_back(h);
    pick(c.selectedHatches, c.hatches.size());
  }
  for (CadCanvas::ImageEntity img : d.images) {
    mapPoint(img.centerX, img.centerY, shift);
    c.ensureLayer(img.layer);
    c.images.push_back(img);
    pick(c.selectedImages, c.images.size());
  }
}
