// The layer table: create, make current, show, lock, colour, rename, delete, symbols,
// switching the current layer back on, and colours inferred from the content.
#include "canvas/CadCanvas.h"
#include "canvas/CadIndexRemoval.h"
#include "canvas/LayerRenameHistory.h"

#include <QHash>

namespace {
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);

template <typename List, typename Pred>
void removeWhere(List& list, Pred pred) {
  std::size_t w = 0;
  bool any = false;
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (pred(static_cast<const List&>(list)[r])) {
      any = true;
      continue;
    }
    if (any) list[w] = list[r];
    ++w;
  }
  if (any) list.erase(list.begin() + std::ptrdiff_t(w), list.end());
}
}  // namespace

bool CadCanvas::addLayer(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || layerVisible.contains(n)) return false;
  layerVisible.insert(n, true);
  if (currentLayer.isEmpty() || !layerVisible.contains(currentLayer)) {
    currentLayer = n;
    currentColor = layerColors.value(n, kDefaultColor);
  }
  return true;
}

void CadCanvas::setCurrentLayer(const QString& name) {
  if (!layerVisible.contains(name) || name == currentLayer) return;
  currentLayer = name;
  currentColor = layerColors.value(name, kDefaultColor);
  if (selectionChangedCallback) selectionChangedCallback();
}

QStringList CadCanvas::layerNames() const {
  return layerVisible.keys();
}

QColor CadCanvas::layerColor(const QString& name) const {
  return layerColors.value(name, kDefaultColor);
}

bool CadCanvas::isLayerVisible(const QString& name) const {
  return layerVisible.value(name, true);
}

bool CadCanvas::isLayerLocked(const QString& name) const {
  return layerLocked.value(name, false);
}

bool CadCanvas::toggleLayer(const QString& name) {
  auto it = layerVisible.find(name);
  if (it == layerVisible.end()) return false;
  it.value() = !it.value();
  update();
  return it.value();
}

bool CadCanvas::toggleLayerLock(const QString& name) {
  if (!layerVisible.contains(name)) return false;
  const bool locked = !layerLocked.value(name, false);
  layerLocked.insert(name, locked);
  update();
  return locked;
}

void CadCanvas::ligarCamadaAtualSeDesligada() {
  if (currentLayer.isEmpty() || !layerVisible.contains(currentLayer) ||
      layerVisible.value(currentLayer))
    return;
  layerVisible.insert(currentLayer, true);
  if (textCallback)
    textCallback(
        QStringLiteral(
            "A camada atual \"%1\" estava desligada — foi ligada para o desenho novo aparecer")
            .arg(currentLayer));
  if (selectionChangedCallback) selectionChangedCallback();
}

void CadCanvas::setLayerColor(const QString& name, const QColor& color) {
  layerColors.insert(name, color);
  if (name == currentLayer) currentColor = color;
}

int CadCanvas::recolorLayer(const QString& name, const QColor& color) {
  int count = 0;
  const std::size_t nPoly =
      std::min({polylines.size(), polylineLayers.size(), polylineColors.size()});
  for (std::size_t i = 0; i < nPoly; ++i)
    if (polylineLayers.at(i) == name && polylineColors.at(i) != color) ++count;
  for (const TextLabel& t : std::as_const(textLabels))
    if (t.layer == name && t.color != color) ++count;
  for (const SurveyPoint& p : std::as_const(surveyPoints))
    if (p.layer == name && p.color != color) ++count;
  for (const HatchEntity& h : std::as_const(hatches))
    if (h.layer == name && h.color != color) ++count;
  const Edit step(*this);
  for (std::size_t i = 0; i < textLabels.size(); ++i)
    if (textLabels.at(i).layer == name) textLabels[i].color = color;
  for (std::size_t i = 0; i < surveyPoints.size(); ++i)
    if (surveyPoints.at(i).layer == name) surveyPoints[i].color = color;
  for (std::size_t i = 0; i < hatches.size(); ++i)
    if (hatches.at(i).layer == name) hatches[i].color = color;
  const std::size_t nColor = std::min(polylineLayers.size(), polylineColors.size());
  for (std::size_t i = 0; i < nColor; ++i)
    if (polylineLayers.at(i) == name && polylineColors.at(i) != color) polylineColors[i] = color;
  setLayerColor(name, color);
  update();
  return count;
}

bool CadCanvas::renameLayer(const QString& oldName, const QString& newName) {
  const QString n = newName.trimmed();
  if (n.isEmpty() || n == oldName || !layerVisible.contains(oldName) || layerVisible.contains(n))
    return false;
  layerVisible.insert(n, layerVisible.take(oldName));
  if (layerLocked.contains(oldName)) layerLocked.insert(n, layerLocked.take(oldName));
  if (layerVerticesShown.remove(oldName)) layerVerticesShown.insert(n);
  if (layerColors.contains(oldName)) layerColors.insert(n, layerColors.take(oldName));
  if (layerSymbols.contains(oldName)) layerSymbols.insert(n, layerSymbols.take(oldName));
  for (std::size_t i = 0; i < polylineLayers.size(); ++i)
    if (polylineLayers.at(i) == oldName) polylineLayers[i] = n;
  auto renameIn = [&](auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list.at(i).layer == oldName) list[i].layer = n;
  };
  renameIn(surveyPoints);
  renameIn(tables);
  renameIn(textLabels);
  renameIn(hatches);
  renameIn(images);
  renameIn(rasters);
  renameIn(infoBlocks);
  if (currentLayer == oldName) currentLayer = n;
  for (QString& o : layerOrder)
    if (o == oldName) o = n;
  renameLayerInHistory(*this, oldName, n);
  documentEdited();
  update();
  return true;
}

bool CadCanvas::deleteLayer(const QString& name) {
  if (name == QLatin1String("0") || !layerVisible.contains(name) || layerVisible.size() <= 1)
    return false;
  for (std::size_t i = 0; i < polylineLayers.size(); ++i)
    if (polylineLayers.at(i) == name) return false;
  for (const SurveyPoint& p : std::as_const(surveyPoints))
    if (p.layer == name) return false;
  for (const TableEntity& t : std::as_const(tables))
    if (t.layer == name) return false;
  layerVisible.remove(name);
  layerLocked.remove(name);
  layerVerticesShown.remove(name);
  layerColors.remove(name);
  layerSymbols.remove(name);
  if (currentLayer == name)
    currentLayer = layerVisible.isEmpty() ? QString() : layerVisible.firstKey();
  update();
  return true;
}

bool CadCanvas::forceDeleteLayer(const QString& name) {
  if (name == QLatin1String("0") || !layerVisible.contains(name) || layerVisible.size() <= 1)
    return false;
  const Edit step(*this);
  std::set<int> doomed;
  const std::size_t n = std::min(polylines.size(), polylineLayers.size());
  for (std::size_t i = 0; i < n; ++i)
    if (polylineLayers.at(i) == name) doomed.insert(int(i));
  removePolylineIndices(doomed);
  auto onLayer = [&](const auto& e) { return e.layer == name; };
  removeWhere(surveyPoints, onLayer);
  removeWhere(tables, onLayer);
  removeWhere(textLabels, onLayer);
  removeWhere(hatches, onLayer);
  removeWhere(images, onLayer);
  removeWhere(rasters, onLayer);
  removeWhere(infoBlocks, onLayer);
  layerVisible.remove(name);
  layerLocked.remove(name);
  layerVerticesShown.remove(name);
  layerColors.remove(name);
  layerSymbols.remove(name);
  if (currentLayer == name)
    currentLayer = layerVisible.isEmpty() ? QString() : layerVisible.firstKey();
  clearAllSelections();
  update();
  return true;
}

void CadCanvas::setLayerSymbol(const QString& name, const Simbologia::Simbolo& symbol) {
  if (symbol.camadas.isEmpty())
    layerSymbols.remove(name);
  else
    layerSymbols.insert(name, symbol);
  documentEdited();
  update();
}

void CadCanvas::inferMissingLayerColors() {
  QHash<QString, QHash<QRgb, int>> tally;
  auto count = [&](const QString& layer, const QColor& c) {
    if (layer.isEmpty() || !c.isValid() || layerColors.contains(layer) ||
        !layerVisible.contains(layer))
      return;
    ++tally[layer][c.rgba()];
  };
  const std::size_t n = std::min(polylineLayers.size(), polylineColors.size());
  for (std::size_t i = 0; i < n; ++i) count(polylineLayers.at(i), polylineColors.at(i));
  for (const TextLabel& t : std::as_const(textLabels)) count(t.layer, t.color);
  for (const SurveyPoint& p : std::as_const(surveyPoints)) count(p.layer, p.color);
  for (const HatchEntity& h : std::as_const(hatches)) count(h.layer, h.color);
  for (auto it = tally.cbegin(); it != tally.cend(); ++it) {
    QRgb best = 0;
    int bestCount = -1;
    for (auto c = it.value().cbegin(); c != it.value().cend(); ++c) {
      // Ties go to the smaller value, so the outcome does not depend on hash order.
      if (c.value() > bestCount || (c.value() == bestCount && c.key() < best)) {
        best = c.key();
        bestCount = c.value();
      }
    }
    layerColors.insert(it.key(), QColor::fromRgba(best));
  }
}
