#pragma once
// Small polylines stroked straight into premultiplied image rows, pixel for pixel as
// the raster painter strokes them with a square-capped, bevel-joined pen: the same
// outline (offset sides, bevels, the inner corner through the vertex, square caps),
// filled by the non-zero rule with each pixel's exact area coverage. At the sizes a
// whole-drawing view gives (a few pixels a polyline) the painter's set-up per path costs
// far more than the pixels; this does only the pixels. (A path of one segment the
// painter rasterizes by a line routine of its own, which this does not follow.)
#include <QPointF>
#include <QRgb>
#include <QtGlobal>

#include <vector>

namespace StrokeRaster {
// Rows [y0, y1) of an image in premultiplied 32-bit pixels, `bits` pointing at row y0;
// of each, the pixels [x0, width) are painted.
struct Rows {
  uchar* bits = nullptr;
  qsizetype bytesPerLine = 0;
  int width = 0, y0 = 0, y1 = 0;
  int x0 = 0;
};

// Reused between calls on one thread.
struct Scratch {
  std::vector<QPointF> points, outline;
  std::vector<int> loops;  // where each loop of `outline` starts
  std::vector<float> cells;
};

// The largest outline box, in pixels a side, this strokes; larger ones are left to the
// painter (its cost per pixel is as good as ours there).
constexpr int kMaxSide = 64;

// The outline of the polyline `pts` (screen pixels) under a pen `width` pixels wide, as
// closed loops: one for an open polyline, two (the sides) when its ends coincide.
// False when fewer than two distinct points remain or a coordinate is not finite.
bool outline(const QPointF* pts, int n, double width, Scratch& s);
// The same loops added to those already in `s`: polylines stroked together, their
// outlines filled as one (where they overlap, the pen covers once).
bool appendOutline(const QPointF* pts, int n, double width, Scratch& s);

// How the loops' windings make coverage, as the painter's fill rules do.
enum class Rule { NonZero, OddEven };

// Fills the loops of `s.outline` into `rows`, blending `premultiplied` source-over by
// coverage. False, painting nothing, when the outline's box is larger than `maxSide` or
// lies beyond 1e8 pixels.
bool fill(Scratch& s, QRgb premultiplied, const Rows& rows, Rule rule = Rule::NonZero,
          int maxSide = kMaxSide);

// Polygons (screen pixels, each closed back to its first point) filled together, as the
// painter fills them antialiased with no pen; false, as fill() is, when it does not.
bool fillPolygons(const QPointF* const* polygons, const int* sizes, int count, Rule rule,
                  QRgb premultiplied, const Rows& rows, Scratch& s, int maxSide = kMaxSide);

// Blinn's exact-rounding x * a / 255, on the four 8-bit channels of x at once.
inline uint byteMul(uint x, uint a) {
  uint t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  uint u = ((x >> 8) & 0xff00ffu) * a;
  u = (u + ((u >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return u | t;
}

// Both: the polyline stroked into `rows`; false (nothing painted) when it is not one
// this strokes.
bool stroke(const QPointF* pts, int n, double width, QRgb premultiplied, const Rows& rows,
            Scratch& s);
}  // namespace StrokeRaster
