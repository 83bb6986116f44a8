#pragma once
// Where the scene painter puts the name and elevation labels of a survey point, in drawing
// metres: the eight spots around the marker (0 upper left, 1 above, 2 upper right, 3 left,
// 4 right, 5 lower left, 6 below, 7 lower right). The DXF export writes the shown labels
// there, and the DXF opening gives a label back to the spot nearest to it.
#include <QPointF>
#include <QString>

#include "canvas/DrawingRecords.h"

namespace SurveyLabelSpots {

// Centre of the label `text` of point `p` at spot `code`, without the painter's pull toward
// the marker (which depends on the zoom).
QPointF centre(const DrawingRecords::SurveyPoint& p, const QString& text, int code);
// The spot whose centre is nearest to `anchor`.
int nearest(const DrawingRecords::SurveyPoint& p, const QString& text, const QPointF& anchor);
// Cap height of the labels' font over its pixel size (the DXF text height of a label).
double capHeightRatio();
// The elevation label as the painter writes it: the Brazilian form, three decimals
// ("1.740,176").
QString elevationText(double elevation);
// The DXF rotation of a point's labels (the painter turns them by textRotation - 90 on the
// screen, whose y axis points down).
double labelRotation(const DrawingRecords::SurveyPoint& p);

}  // namespace SurveyLabelSpots
