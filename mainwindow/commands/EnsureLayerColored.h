#pragma once
// Makes sure the drawing has a layer of that name (letter case ignored) before entities go
// onto it: a missing layer is added with the colour; an existing one keeps its colour, and
// the current layer never changes.
#include <QColor>
#include <QString>

class CadCanvas;

void ensureLayerColored(CadCanvas* canvas, const QString& name, const QColor& color);
