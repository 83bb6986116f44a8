#pragma once
// Linear scans over whole containers, exactly as snapping and the hit tests are
// defined: the oracle of the spatial index's differential test and its benchmark peer.
#include <QPointF>

#include "canvas/CadCanvas.h"

namespace CanvasReference {
QPointF snapped(const CadCanvas& c, const QPointF& world);
int hitObject(const CadCanvas& c, const QPointF& p, bool preferSmallestArea, bool byLineWeight);
int hitObjectVertex(const CadCanvas& c, const QPointF& p);
bool vertexUnderScreen(const CadCanvas& c, const QPointF& p);
bool lineUnderScreen(const CadCanvas& c, const QPointF& p);
int hitTable(const CadCanvas& c, const QPointF& p);
int hitSurveyPoint(const CadCanvas& c, const QPointF& p);
int nearestSurveyPointAt(const CadCanvas& c, const QPointF& p);
int hitTextLabel(const CadCanvas& c, const QPointF& p);
}  // namespace CanvasReference
