#pragma once
// The scale a drawing's texts are sized for, and where it was found: the first identification
// block's, else the one kept with the point label sizes.
class CadCanvas;

namespace MapScaleFrom {

enum class Source { None, InfoBlock, PointLabels };

// The denominator, 0 when the drawing has none (or there is no drawing); `from` says where it
// came from.
double denominator(const CadCanvas* c, Source* from = nullptr);

}  // namespace MapScaleFrom
