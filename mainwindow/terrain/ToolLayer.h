#pragma once
// What a tool's output layer holds besides the tool's own earlier points, so that a run that
// rebuilds the layer asks before taking the user's things with it.
#include <QColor>
#include <QString>

#include <vector>

#include "canvas/CadCanvas.h"

class QWidget;

// Polylines, texts, hatches and survey points on `layer`, except survey points whose name is
// `ownPrefix` followed by digits.
int foreignObjectsOnLayer(const CadCanvas& canvas, const QString& layer, const QString& ownPrefix);

// Replaces the layer's contents by `points` in the layer's own colour, after asking (default
// No) when the layer holds objects that are not the tool's; false when the user declined.
bool replaceToolLayerPoints(QWidget* parent, CadCanvas& canvas, const QString& title,
                            const QString& layer, const QString& ownPrefix, const QColor& color,
                            const std::vector<CadCanvas::SurveyPoint>& points);
