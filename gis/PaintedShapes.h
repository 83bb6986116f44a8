#pragma once
// The lines and texts a canvas painter draws, caught in drawing metres: the DXF export writes
// tables as what they look like, through the table painter itself.
#include <QColor>
#include <QPointF>
#include <QString>

#include <vector>

#include "canvas/DrawingRecords.h"

namespace PaintedShapes {

struct Text {
  QPointF baseline;  // left end of the base line
  QString text;
  double height = 0;  // capital height
  QColor color;
};

struct Shapes {
  std::vector<std::vector<QPointF>> lines;  // rectangles closed on their first point
  std::vector<Text> texts;
};

Shapes ofTable(const DrawingRecords::TableEntity& table);

}  // namespace PaintedShapes
