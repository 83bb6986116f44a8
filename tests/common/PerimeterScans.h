#pragma once
// The perimeter inspection and the vertex-table row preparation written as plain scans
// over every vertex pair and every survey point, in drawing order: the reference the
// indexed versions must equal field by field, and their benchmark peer.
#include <QPointF>
#include <QStringList>

#include <vector>

#include "canvas/CadCanvas.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/VertexRows.h"

namespace PerimeterScans {
RepeatedPerimeterReport report(const CadCanvas* canvas, const std::vector<QPointF>& points);
QStringList vertexNames(const CadCanvas& canvas, const std::vector<QPointF>& points);
VertexTableRows prepare(const CadCanvas& canvas, const std::vector<QPointF>& ring,
                        const QPointF& click, bool startAtClick, const QString& title);
// The data point nearest to any row: (point index, distance); -1 without data points.
std::pair<int, double> nearestDataPoint(const CadCanvas& canvas, const std::vector<QPointF>& rows);
}  // namespace PerimeterScans
