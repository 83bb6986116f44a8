#include "canvas/StrokeRaster.h"

#include <algorithm>
#include <cmath>

namespace {
struct Side {
  std::vector<QPointF>& out;
  QPointF back2, back1;  // the last two points emitted
  void move(const QPointF& p) {
    out.push_back(p);
    back2 = back1 = p;
  }
  void line(const QPointF& p) {
    out.push_back(p);
    back2 = back1;
    back1 = p;
  }
};

double cross(const QPointF& a, const QPointF& b) {
  return a.x() * b.y() - a.y() * b.x();
}
double dot(const QPointF& a, const QPointF& b) {
  return a.x() * b.x() + a.y() * b.y();
}

// Whether segments a0-a1 and b0-b1 cross within both their lengths.
bool crossWithin(const QPointF& a0, const QPointF& a1, const QPointF& b0, const QPointF& b1) {
  const QPointF a = a1 - a0, b = b0 - b1, c = a0 - b0;
  const double den = a.y() * b.x() - a.x() * b.y();
  if (den == 0 || !std::isfinite(den)) return false;
  const double na = (b.y() * c.x() - b.x() * c.y()) / den;
  if (na < 0 || na > 1) return false;
  const double nb = (a.x() * c.y() - a.y() * c.x()) / den;
  return !(nb < 0 || nb > 1);
}

// The side of segment p0-p1 offset by half the pen, to the left of its direction
// (screen coordinates, y down).
void offsetSegment(const QPointF& p0, const QPointF& p1, double half, QPointF* s0, QPointF* s1) {
  const QPointF d = p1 - p0;
  const double len = std::sqrt(d.x() * d.x() + d.y() * d.y());
  const QPointF n(d.y() * half / len, -d.x() * half / len);
  *s0 = p0 + n;
  *s1 = p1 + n;
}

// Bevel join at `focal` onto the next offset segment starting at n0 (ending at n1). On
// the inner side of the turn the outline runs through the vertex itself, so the
// overlap of the two sides is filled, not cut out.
void join(Side& side, const QPointF& focal, const QPointF& n0, const QPointF& n1) {
  if (side.back1 == n0) return;
  const QPointF shortcut = n0 - side.back1, previous = side.back1 - side.back2;
  const bool inner = crossWithin(side.back2, side.back1, n0, n1) ||
                     !(cross(shortcut, previous) <= 0 && dot(shortcut, previous) >= 0);
  if (inner) side.line(focal);
  side.line(n0);
}

// Square cap from the end of the last offset segment round to the start n0 of the
// next one (which runs back along the other side).
void cap(Side& side, double half, const QPointF& n0, const QPointF& n1) {
  const QPointF q = side.back1 - side.back2;
  const double ql = std::sqrt(q.x() * q.x() + q.y() * q.y());
  const QPointF r = n0 - n1;
  const double rl = std::sqrt(r.x() * r.x() + r.y() * r.y());
  if (ql > 0) side.line(side.back1 + q * (half / ql));
  if (rl > 0) side.line(n0 + r * (half / rl));
  side.line(n0);
}

// One side of the stroke: along `p` (consecutive points distinct) forwards, offset to
// the left. `capFirst` starts it with the cap from the other side's end. True when the
// polyline is closed (the side then ends with the join back onto its first segment).
bool strokeSide(const std::vector<QPointF>& p, bool reverse, bool capFirst, double half,
                Side& side) {
  const int n = int(p.size());
  auto at = [&](int k) -> const QPointF& {
    return reverse ? p[std::size_t(n - 1 - k)] : p[std::size_t(k)];
  };
  QPointF first0, first1;
  for (int k = 0; k + 1 < n; ++k) {
    QPointF s0, s1;
    offsetSegment(at(k), at(k + 1), half, &s0, &s1);
    if (k == 0) {
      if (capFirst)
        cap(side, half, s0, s1);
      else
        side.move(s0);
      first0 = s0;
      first1 = s1;
    } else {
      join(side, at(k), s0, s1);
    }
    side.line(s1);
  }
  if (at(n - 1) == at(0)) {
    join(side, at(0), first0, first1);
    return true;
  }
  return false;
}

// Adds the area edge (xa, ya)-(xb, yb) leaves to its right inside one pixel column `c`
// of a row, `d` its signed height: the pixel it crosses gets its share, the next one
// the rest, which the running sum along the row carries on.
inline void deposit(float* row, int c, double xa, double xb, double d) {
  const double xm = (xa + xb) * 0.5 - c;
  row[c] += float(d * (1 - xm));
  row[c + 1] += float(d * xm);
}

// Coordinates here are never negative: floor and ceil by conversion.
inline int floorPos(double v) {
  return int(v);
}
inline int ceilPos(double v) {
  const int i = int(v);
  return i + (double(i) < v);
}

// Rows [rowFrom, rowTo) of the outline's box only, `cells` holding just those: each
// row's coverage comes from the edges crossing it alone, so rows outside are skipped.
void edge(float* cells, int stride, int rowFrom, int rowTo, double ax, double ay, double bx,
          double by) {
  if (ay == by) return;
  double dir = 1;
  if (ay > by) {
    std::swap(ax, bx);
    std::swap(ay, by);
    dir = -1;
  }
  const double dxdy = (bx - ax) / (by - ay);
  const int r1 = std::min(rowTo, ceilPos(by));
  int r0 = floorPos(ay);
  double x = ax, y = ay;
  if (r0 < rowFrom) {
    // Where the edge enters the first row kept, as the row before would have left it.
    r0 = rowFrom;
    y = r0;
    x = ax + (y - ay) * dxdy;
  }
  for (int r = r0; r < r1; ++r) {
    const double yb = std::min(by, double(r + 1));
    const double xn = yb == by ? bx : ax + (yb - ay) * dxdy;
    float* row = cells + std::ptrdiff_t(r - rowFrom) * stride;
    const int cx = floorPos(x), cn = floorPos(xn);
    if (cx == cn || x == xn) {
      deposit(row, std::min(cx, cn), x, xn, dir * (yb - y));
    } else {
      // Cut at each column boundary the edge crosses.
      const double dydx = (yb - y) / (xn - x);
      double px = x, py = y;
      if (xn > x) {
        for (int c = cx; c <= cn; ++c) {
          const double qx = c == cn ? xn : double(c + 1);
          const double qy = c == cn ? yb : y + (qx - x) * dydx;
          if (qx > px) deposit(row, c, px, qx, dir * (qy - py));
          px = qx;
          py = qy;
        }
      } else {
        for (int c = cx; c >= cn; --c) {
          const double qx = c == cn ? xn : double(c);
          const double qy = c == cn ? yb : y + (qx - x) * dydx;
          if (qx < px) deposit(row, c, qx, px, dir * (qy - py));
          px = qx;
          py = qy;
        }
      }
    }
    x = xn;
    y = yb;
  }
}

// Nearest 64th of a pixel, ties to even, without a library call.
inline double toSixtyFourth(double v) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  const double t = v * 64;
  if (!(std::fabs(t) < 1e15)) return v;
  return ((t + kShift) - kShift) / 64;
}

// Each row's running sum of the cells is the pixel's winding coverage; the columns
// outside the rows' span only add to the sum. One loop per fill rule, so the rule is
// not asked again at every pixel.
template <bool OddEven>
void blendRows(const float* cells, int cols, int ox, int top, int bottom, QRgb premultiplied,
               const StrokeRaster::Rows& rows) {
  const uint alpha = qAlpha(premultiplied);
  const int from = std::clamp(rows.x0 - ox, 0, cols), to = std::clamp(rows.width - ox, from, cols);
  for (int y = top; y < bottom; ++y) {
    const float* row = cells + std::ptrdiff_t(y - top) * cols;
    QRgb* dst = reinterpret_cast<QRgb*>(rows.bits + qsizetype(y - rows.y0) * rows.bytesPerLine);
    float sum = 0;
    for (int c = 0; c < from; ++c) sum += row[c];
    for (int c = from; c < to; ++c) {
      sum += row[c];
      float a = std::fabs(sum);
      if (!(a > 0)) continue;
      if (OddEven && a > 1) {
        // Odd windings in, even ones out: the coverage folds back every second unit.
        a = std::fmod(a, 2.0f);
        if (a > 1) a = 2 - a;
        if (!(a > 0)) continue;
      }
      // Coverage in 256ths, the full pixel 255, as the painter's rasterizer counts it.
      const uint cov = a >= 1 ? 255u : std::min(255u, uint(a * 256.0f));
      if (cov == 0) continue;
      QRgb& d = dst[ox + c];
      if (cov == 255 && alpha == 255) {
        d = premultiplied;
        continue;
      }
      const uint src = cov == 255 ? premultiplied : StrokeRaster::byteMul(premultiplied, cov);
      d = src + StrokeRaster::byteMul(d, 255u - qAlpha(src));
    }
  }
}
}  // namespace

bool StrokeRaster::outline(const QPointF* pts, int n, double width, Scratch& s) {
  s.outline.clear();
  s.loops.clear();
  return appendOutline(pts, n, width, s);
}

bool StrokeRaster::appendOutline(const QPointF* pts, int n, double width, Scratch& s) {
  s.points.clear();
  for (int k = 0; k < n; ++k) {
    const QPointF& q = pts[k];
    if (!std::isfinite(q.x()) || !std::isfinite(q.y())) return false;
    if (s.points.empty() || s.points.back() != q) s.points.push_back(q);
  }
  if (s.points.size() < 2 || !(width > 0) || !std::isfinite(width)) return false;
  const double half = width / 2;
  Side side{s.outline, {}, {}};
  s.loops.push_back(int(s.outline.size()));
  const bool closed = strokeSide(s.points, false, false, half, side);
  if (closed) s.loops.push_back(int(s.outline.size()));
  strokeSide(s.points, true, !closed, half, side);
  if (!closed) {
    // The cap round the start, back onto the first point of the loop.
    QPointF f0, f1;
    offsetSegment(s.points[0], s.points[1], half, &f0, &f1);
    cap(side, half, f0, f1);
  }
  return true;
}

bool StrokeRaster::fill(Scratch& s, QRgb premultiplied, const Rows& rows, Rule rule, int maxSide) {
  if (s.outline.empty()) return true;
  // The painter places outline points on a 64th of a pixel.
  for (QPointF& q : s.outline) q = QPointF(toSixtyFourth(q.x()), toSixtyFourth(q.y()));
  double x0 = s.outline[0].x(), x1 = x0, y0 = s.outline[0].y(), y1 = y0;
  for (const QPointF& q : s.outline) {
    x0 = std::min(x0, q.x());
    x1 = std::max(x1, q.x());
    y0 = std::min(y0, q.y());
    y1 = std::max(y1, q.y());
  }
  if (!(x1 - x0 <= maxSide) || !(y1 - y0 <= maxSide)) return false;
  // Pixel numbers must stay integers: an outline far off any image is not ours.
  constexpr double kFar = 1e8;
  if (!(std::fabs(x0) < kFar && std::fabs(x1) < kFar && std::fabs(y0) < kFar &&
        std::fabs(y1) < kFar))
    return false;
  const int ox = int(std::floor(x0)), oy = int(std::floor(y0));
  const int cols = int(std::ceil(x1)) - ox + 2, rowsCount = int(std::ceil(y1)) - oy + 1;
  // Rows of the band only: an outline outside it paints nothing here.
  const int top = std::max(oy, rows.y0), bottom = std::min(oy + rowsCount, rows.y1);
  if (top >= bottom || ox >= rows.width || ox + cols <= rows.x0) return true;
  // Only the rows of the band get cells.
  const int rowFrom = top - oy, rowTo = bottom - oy;
  s.cells.assign(std::size_t(cols) * std::size_t(rowTo - rowFrom), 0.0f);
  float* cells = s.cells.data();
  const std::size_t loops = s.loops.size();
  for (std::size_t l = 0; l < loops; ++l) {
    const int from = s.loops[l], to = l + 1 < loops ? s.loops[l + 1] : int(s.outline.size());
    for (int k = from; k < to; ++k) {
      const QPointF& a = s.outline[std::size_t(k)];
      const QPointF& b = s.outline[std::size_t(k + 1 < to ? k + 1 : from)];
      edge(cells, cols, rowFrom, rowTo, a.x() - ox, a.y() - oy, b.x() - ox, b.y() - oy);
    }
  }
  if (rule == Rule::OddEven)
    blendRows<true>(cells, cols, ox, top, bottom, premultiplied, rows);
  else
    blendRows<false>(cells, cols, ox, top, bottom, premultiplied, rows);
  return true;
}

bool StrokeRaster::stroke(const QPointF* pts, int n, double width, QRgb premultiplied,
                          const Rows& rows, Scratch& s) {
  return outline(pts, n, width, s) && fill(s, premultiplied, rows);
}

bool StrokeRaster::fillPolygons(const QPointF* const* polygons, const int* sizes, int count,
                                Rule rule, QRgb premultiplied, const Rows& rows, Scratch& s,
                                int maxSide) {
  s.outline.clear();
  s.loops.clear();
  for (int i = 0; i < count; ++i) {
    const int n = sizes[i];
    if (n < 3) continue;  // a loop of two points or fewer covers nothing
    s.loops.push_back(int(s.outline.size()));
    for (int k = 0; k < n; ++k) {
      const QPointF& q = polygons[i][k];
      if (!std::isfinite(q.x()) || !std::isfinite(q.y())) return false;
      s.outline.push_back(q);
    }
  }
  return fill(s, premultiplied, rows, rule, maxSide);
}
