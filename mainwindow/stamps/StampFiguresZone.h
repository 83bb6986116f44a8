#pragma once
// The area and perimeter an identification block was given from a perimeter of the drawing
// follow that perimeter into another zone: the line is found by the figures it gave (before
// the positions move) and the block, with the stamp's texts it fills, written again from the
// carried line in the same step.
#include <cstddef>
#include <vector>

#include "canvas/CadCanvas.h"

namespace StampFiguresZone {

struct Source {
  int block = 0;
  std::size_t line = 0;
};

// The closed line each block's computed figures came from, for the blocks whose line is
// found; a block typed by hand, or whose line is gone, has none.
std::vector<Source> sources(const CadCanvas& canvas);
// Each block's area and perimeter written again from its line as it is now.
void restate(CadCanvas& canvas, const std::vector<Source>& sources);

// The ring of a closed line without its closing vertex; empty for an open one.
std::vector<QPointF> ringOf(const CadCanvas::Vertices& line);
// A ring's area and perimeter as the block writes them.
QString areaOf(const std::vector<QPointF>& ring);
QString perimeterOf(const std::vector<QPointF>& ring);

}  // namespace StampFiguresZone
