#pragma once
// The entity passes of CadCanvas::paintScene, one source per group of kinds.
#include <QString>

class CadCanvas;
class QPainter;

namespace ScenePasses {
// Layer visibility as the scene reads it: a name missing from the table is shown.
bool layerShown(const CadCanvas& c, const QString& layer);

void images(CadCanvas& c, QPainter& p);
void hatches(CadCanvas& c, QPainter& p);
void polylines(CadCanvas& c, QPainter& p);
void tables(CadCanvas& c, QPainter& p);
void surveyPoints(CadCanvas& c, QPainter& p);
void surveyPointAndInfoBlockMarks(CadCanvas& c, QPainter& p);
void textLabels(CadCanvas& c, QPainter& p);
void subdivisionAndLots(CadCanvas& c, QPainter& p);
void markedPoints(CadCanvas& c, QPainter& p);
void vertexDisplay(CadCanvas& c, QPainter& p);

// The process-wide caches of the survey-point labels (GUI thread only).
void clearLabelCaches();
int measureCacheSize();
int pullCacheSize();
}  // namespace ScenePasses
