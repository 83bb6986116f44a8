#pragma once
// The coordinate grid drawn inside a perimeter (minus its islands), and its labels.
#include "canvas/CadCanvas.h"

#include <QPointF>
#include <QString>
#include <vector>

struct CoordinateMesh {
  std::vector<std::vector<QPointF>> lines;  // two vertices each
  std::vector<CadCanvas::TextLabel> labels;
};

// More grid lines than this are refused before any is built.
constexpr long long kMaxMeshLines = 20000;

// Parameters t in [0, 1] where the segment p0 -> p1 crosses the ring's edges, ascending.
// An edge counts when one end lies strictly on one side of the segment's line and the other
// on or beyond it, as the even-odd rule does, so a vertex the line passes through counts
// once and an edge along the line does not unbalance the pairing.
std::vector<double> meshLineCrossings(const QPointF& p0, const QPointF& p1,
                                      const std::vector<QPointF>& ring);

// Number of grid lines (vertical plus horizontal) the spacing gives over the ring's box.
long long coordinateMeshLineCount(const std::vector<QPointF>& outer, double spacing);

// Lines every `spacing` metres over the outer ring's box, cut as the closed perimeter minus
// the islands' interiors cuts them (a line along a boundary edge keeps that stretch); the
// first piece of each line is labelled. Empty beyond kMaxMeshLines lines.
CoordinateMesh buildCoordinateMesh(const std::vector<QPointF>& outer,
                                   const std::vector<std::vector<QPointF>>& islands, double spacing,
                                   double textHeight, bool geographic, int utmZone);
