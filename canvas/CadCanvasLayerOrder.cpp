// The drawing order of the layers: the drawing's own layers in front, the raster
// layers behind, and moving one layer a step or to either end.
#include "canvas/CadCanvas.h"

QStringList CadCanvas::orderedLayers() const {
  QSet<QString> rasterLayers;
  for (const RasterLayer& r : std::as_const(rasters)) rasterLayers.insert(r.layer);
  QStringList out;
  if (!hasLayerOrder) {
    for (auto it = layerVisible.cbegin(); it != layerVisible.cend(); ++it)
      if (!rasterLayers.contains(it.key())) out.append(it.key());
  } else {
    const QSet<QString> ordered(layerOrder.cbegin(), layerOrder.cend());
    for (auto it = layerVisible.cbegin(); it != layerVisible.cend(); ++it)
      if (!rasterLayers.contains(it.key()) && !ordered.contains(it.key())) out.append(it.key());
    QSet<QString> seen(out.cbegin(), out.cend());
    for (const QString& n : layerOrder) {
      if (!layerVisible.contains(n) || rasterLayers.contains(n) || seen.contains(n)) continue;
      out.append(n);
      seen.insert(n);
    }
  }
  QSet<QString> seen(out.cbegin(), out.cend());
  for (std::size_t i = rasters.size(); i-- > 0;) {
    const QString& n = rasters[i].layer;
    if (seen.contains(n)) continue;
    out.append(n);
    seen.insert(n);
  }
  return out;
}

bool CadCanvas::moveLayer(const QString& name, LayerMove direction) {
  int last = -1;
  for (std::size_t i = 0; i < rasters.size(); ++i)
    if (std::as_const(rasters)[i].layer == name) last = int(i);
  if (last >= 0) {
    const int n = int(rasters.size());
    int target = last;
    switch (direction) {
      case LayerMove::Up:
        target = std::min(last + 1, n - 1);
        break;
      case LayerMove::Down:
        target = std::max(last - 1, 0);
        break;
      case LayerMove::Front:
        target = n - 1;
        break;
      case LayerMove::Back:
        target = 0;
        break;
    }
    if (target == last) return false;
    const RasterLayer moved = std::as_const(rasters)[std::size_t(last)];
    rasters.erase(rasters.begin() + last);
    rasters.insert(rasters.begin() + target, moved);
    selectedRasters.clear();
    hasLayerOrder = true;
    documentEdited();
    update();
    return true;
  }
  QStringList list = orderedLayers();
  QSet<QString> rasterLayers;
  for (const RasterLayer& r : std::as_const(rasters)) rasterLayers.insert(r.layer);
  while (!list.isEmpty() && rasterLayers.contains(list.last())) list.removeLast();
  const int at = int(list.indexOf(name));
  if (at < 0) return false;
  const int lastPos = int(list.size()) - 1;
  int target = at;
  switch (direction) {
    case LayerMove::Up:
      target = std::max(at - 1, 0);
      break;
    case LayerMove::Down:
      target = std::min(at + 1, lastPos);
      break;
    case LayerMove::Front:
      target = 0;
      break;
    case LayerMove::Back:
      target = lastPos;
      break;
  }
  if (target == at) return false;
  list.move(at, target);
  layerOrder = list;
  hasLayerOrder = true;
  documentEdited();
  update();
  return true;
}
