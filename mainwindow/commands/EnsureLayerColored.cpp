/*
 * Searches for the name first; only a missing layer is added, coloured and followed by restoring
 * the current layer.
 */
#include "mainwindow/commands/EnsureLayerColored.h"

#include "canvas/CadCanvas.h"

void ensureLayerColored(CadCanvas* canvas, const QString& name, const QColor& color) {
  if (!canvas) return;
  for (const QString& existing : canvas->layerNames())
    if (existing.compare(name, Qt::CaseInsensitive) == 0) return;
  // Read before addLayer, to be put back afterwards.
  const QString current = canvas->currentLayer;
  if (!canvas->addLayer(name)) return;
  canvas->setLayerColor(name.trimmed(), color);
  if (!current.isEmpty()) canvas->setCurrentLayer(current);
}
