#pragma once
// What a tool's output layer holds besides the tool's own earlier points, so that a run that
// rebuilds the layer asks before taking the user's things with it.
#include <QString>

class CadCanvas;

// Polylines, texts, hatches and survey points on `layer`, except survey points whose name is
// `ownPrefix` followed by digits.
int foreignObjectsOnLayer(const CadCanvas& canvas, const QString& layer, const QString& ownPrefix);
