// Defining a block from the selection at a base point, and inserting copies of one.
#include "canvas/CadCanvas.h"
#include "canvas/SelectionTransform.h"
#include "canvas/ToolMode.h"

#include <algorithm>

namespace ST = SelectionTransform;

namespace {
void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

std::size_t objectCount(const CadCanvas::BlockDefinition& d) {
  return d.polylines.size() + d.tables.size() + d.textLabels.size() + d.hatches.size() + d.points.size() +
         d.images.size();
}
}  // namespace

void CadCanvas::blockDefineClick(const QPointF& click) {
  const ST::Shift toBase{-click};
  const auto& c = std::as_const(*this);
  BlockDefinition def;
  for (int i : selectedObjects) {
    if (!ST::within(i, c.polylines)) continue;
    const std::size_t u = std::size_t(i);
    ClipboardPolyline p;
    p.points = ST::mapped(c.polylines.at(u), toBase);
    p.color = u < c.polylineColors.size() ? c.polylineColors.at(u) : currentColor;
    p.layer = u < c.polylineLayers.size() ? c.polylineLayers.at(u) : currentLayer;
    p.style = u < c.polylineStyles.size() ? c.polylineStyles.at(u) : currentLineStyle;
    def.polylines.push_back(p);
  }
  for (int i : selectedTables)
    if (ST::within(i, c.tables)) {
      TableEntity t = c.tables.at(std::size_t(i));
      ST::mapPoint(t.originX, t.originY, toBase);
      def.tables.push_back(t);
    }
  for (int i : selectedTextLabels)
    if (ST::within(i, c.textLabels)) {
      TextLabel t = c.textLabels.at(std::size_t(i));
      ST::mapPoint(t.x, t.y, toBase);
      def.textLabels.push_back(t);
    }
  for (int i : selectedSurveyPoints)
    if (ST::within(i, c.surveyPoints)) {
      SurveyPoint p = c.surveyPoints.at(std::size_t(i));
      ST::mapPoint(p.x, p.y, toBase);
      def.points.push_back(p);
    }
  for (int i : selectedHatches)
    if (ST::within(i, c.hatches)) {
      HatchEntity h = c.hatches.at(std::size_t(i));
      h.boundary = ST::mapped(h.boundary, toBase);
      for (Vertices& loop : h.extraLoops) loop = ST::mapped(loop, toBase);
      def.hatches.push_back(h);
    }
  for (int i : selectedImages)
    if (ST::within(i, c.images)) {
      ImageEntity img = c.images.at(std::size_t(i));
      ST::mapPoint(img.centerX, img.centerY, toBase);
      img.scaledCache = QPixmap();
      img.scaledCacheSize = QSize();
      def.images.push_back(img);
    }
  toolMode = ToolMode::Idle;
  const std::size_t n = objectCount(def);
  if (n == 0) {
    say(*this, QStringLiteral("BLOCO — nada pra salvar (seleção vazia)"));
  } else {
    // The running library has the block whatever the disk does.
    blocks_.insert(blockToolName, def);
    QString error;
    if (saveBlocksToDisk(&error))
      say(*this, QStringLiteral("BLOCO — \"%1\" criado com %2 objeto(s)").arg(blockToolName).arg(n));
    else
      say(*this, QStringLiteral("BLOCO — \"%1\" (%2 objeto(s)) fica disponível nesta sessão, mas não foi salvo: %3")
                     .arg(blockToolName)
                     .arg(n)
                     .arg(error));
  }
  update();
  if (focusCommandLineCallback) focusCommandLineCallback();
}

void CadCanvas::blockInsertClick(const QPointF& click) {
  auto it = blocks_.constFind(blockToolName);
  if (it == blocks_.constEnd()) {
    toolMode = ToolMode::Idle;
    update();
    if (focusCommandLineCallback) focusCommandLineCallback();
    return;
  }
  const BlockDefinition def = it.value();
  if (!ST::fits(def, click)) {
    say(*this, QStringLiteral("BLOCO — o resultado passaria do limite de coordenadas do desenho — ignorado"));
    return;
  }
  pushUndo();
  ST::appendShiftedSelected(*this, def, click);
  modified = true;
  update();
  say(*this, QStringLiteral("BLOCO — \"%1\" inserido (clique de novo pra inserir outra cópia, ou Esc pra terminar)")
                 .arg(blockToolName));
}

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

void SelectionTransform::appendShiftedSelected(CadCanvas& c, const CadCanvas::BlockDefinition& d,
                                               const QPointF& offset) {
  const Shift shift{offset};
  c.clearAllSelections();
  for (const CadCanvas::ClipboardPolyline& p : d.polylines) {
    c.ensureLayer(p.layer);
    c.appendPolyline(mapped(p.points, shift), p.color, p.layer, p.style);
    c.selectedObjects.insert(int(c.polylines.size()) - 1);
  }
  for (CadCanvas::TableEntity t : d.tables) {
    mapPoint(t.originX, t.originY, shift);
    c.ensureLayer(t.layer);
    c.tables.push_back(t);
    c.selectedTables.insert(int(c.tables.size()) - 1);
  }
  for (CadCanvas::SurveyPoint p : d.points) {
    mapPoint(p.x, p.y, shift);
    c.ensureLayer(p.layer);
    c.surveyPoints.push_back(p);
    c.selectedSurveyPoints.insert(int(c.surveyPoints.size()) - 1);
  }
  for (CadCanvas::TextLabel t : d.textLabels) {
    mapPoint(t.x, t.y, shift);
    c.ensureLayer(t.layer);
    c.textLabels.push_back(t);
    c.selectedTextLabels.insert(int(c.textLabels.size()) - 1);
  }
  for (CadCanvas::HatchEntity h : d.hatches) {
    h.boundary = mapped(h.boundary, shift);
    for (CadCanvas::Vertices& loop : h.extraLoops) loop = mapped(loop, shift);
    c.ensureLayer(h.layer);
    c.hatches.push_back(h);
    c.selectedHatches.insert(int(c.hatches.size()) - 1);
  }
  for (CadCanvas::ImageEntity img : d.images) {
    mapPoint(img.centerX, img.centerY, shift);
    c.ensureLayer(img.layer);
    c.images.push_back(img);
    c.selectedImages.insert(int(c.images.size()) - 1);
  }
}
