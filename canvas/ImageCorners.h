#pragma once
// A placed picture by its corners: what a change of zone carries (the corners of the ground
// it shows), and the picture placed back on the carried corners with its size and turn.
#include <QPointF>
#include <array>

#include "canvas/DrawingRecords.h"

namespace ImageCorners {

// Bottom left, bottom right, top right, top left, in the drawing's numbers.
std::array<QPointF, 4> of(const DrawingRecords::ImageEntity& image);
// The centre, width, height and turn that best fit the four carried corners (the same order);
// an image whose height follows its pixels keeps it so.
void placeOn(DrawingRecords::ImageEntity& image, const std::array<QPointF, 4>& corners);

}  // namespace ImageCorners
