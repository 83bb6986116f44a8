#pragma once
// Neighbour labels of a perimeter: the positions of each boundary stretch, the text
// lines describing its neighbour, and one text block per stretch laid out outside
// the polygon, clear of it and of each other, around the blocks the user placed.
#include <QPointF>
#include <QStringList>
#include <vector>

#include "canvas/DrawingRecords.h"

namespace ConfrontanteLabels {

struct Block {
  QStringList lines;  // top to bottom
  QPointF center;     // metres
  double width = 0, height = 0;
  bool userPlaced = false;
};

// Positions of vertices vertexStart..vertexEnd (1-based, forward, wrapping) of `ring`;
// an empty ring gives nothing.
QList<QPointF> stretchPositions(int vertexStart, int vertexEnd, const std::vector<QPointF>& ring);
// Rewrites every entry's stretch positions from its vertex numbers; an empty ring
// leaves the entries as they are.
void fillTrechoPositions(std::vector<DrawingRecords::ConfrontanteEntry>& entries,
                         const std::vector<QPointF>& ring);
QStringList linesFor(const DrawingRecords::ConfrontanteEntry& entry);
// One block per entry, in the entries' order; `textHeight` is one line's height in metres.
std::vector<Block> layout(const std::vector<QPointF>& ring,
                          const std::vector<DrawingRecords::ConfrontanteEntry>& entries,
                          double textHeight);

}  // namespace ConfrontanteLabels
