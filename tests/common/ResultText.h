#pragma once
// Results of the canvas tools written as short texts, so a test compares a whole
// answer (every point, every index) in one line of its table.
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace ResultText {
// Twelve significant digits: what the pixel grid of a test view can give.
QString number(double v);
// "x,y x,y ..."
QString points(const std::vector<QPointF>& v);
// "i,j,..."
QString ints(const std::vector<int>& v);
// "x,y,width,height"
QString rect(const QRectF& r);
// The log of a CanvasReplay without the paint's selection reports, whose timing is the
// event loop's.
QStringList withoutSelectionReports(const QStringList& log);
}  // namespace ResultText
