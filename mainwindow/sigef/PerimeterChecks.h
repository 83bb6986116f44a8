#pragma once
// The checks a picked perimeter passes before it becomes a document: closure, vertices
// lying on each other, and another closed polyline traced over the same ring. Free
// functions over the drawing; the questions live in the MainWindow members.
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

class CadCanvas;

struct RepeatedPerimeterReport {
  QList<QPair<int, int>> repeatedPairs;  // (first, second), first < second, in (i, j) order
  bool onlyConsecutive = true;
  int duplicateObject = -1;
};

namespace PerimeterRing {
constexpr double kClosing = 0.01;     // last point repeats the first; duplicate vertices
constexpr double kSamePlace = 0.001;  // repeated vertices of one ring
// True when there is more than one point and the last lies within 0.01 m of the first.
bool endsOnStart(const std::vector<QPointF>& points);
// The vertices: the points without the closing repeat.
std::vector<QPointF> vertices(const std::vector<QPointF>& points);
// Consecutive repeats dropped (cyclically) and the first vertex appended again.
std::vector<QPointF> withoutConsecutiveRepeats(const std::vector<QPointF>& points);
// Σ (x_i·y_(i+1) − x_(i+1)·y_i) over the closed ring: positive counter-clockwise.
double signedDoubleArea(const std::vector<QPointF>& ring);
}  // namespace PerimeterRing

RepeatedPerimeterReport repeatedPerimeterReport(const CadCanvas* canvas,
                                                const std::vector<QPointF>& points);
QString repeatedPerimeterText(const RepeatedPerimeterReport& report,
                              const std::vector<QPointF>& points, const CadCanvas* canvas);
// The name of each entry of the list from the survey point on it (see perimeterVertexCodes).
QStringList perimeterVertexNames(const CadCanvas& canvas, const std::vector<QPointF>& points);
