/*
 * Finds the closed outline around a clicked point in a loose set of line segments. `trace` cuts
 * the segments where they cross or touch, merges the ends of the pieces into shared vertices,
 * bridges loose ends within the tolerance and sorts the edges around each vertex by angle. It then
 * looks to the right of the click and walks along the edges met there, nearest first, until a walk
 * gives a ring that holds the click. Each step reads the cut positions or the graph left by the
 * one before, so their order is fixed. Nothing is kept between calls.
 */
#include "canvas/BoundaryTrace.h"

#include <QPolygonF>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace BoundaryTrace {
namespace {

const QString kNoArea = QStringLiteral(
    "Nenhuma área fechada encontrada nesse ponto (precisa estar cercado por linhas por todos os "
    "lados).");

// One uncut piece of line between two indices into `Graph::vertices`. Which end is `a` matters
// later, as the positions around the vertices are stored separately for each end.
struct AtomEdge {
  int a = 0, b = 0;
};

// An edge as seen from one of its ends: `target` is the vertex at the other end, `angle` the
// direction in which the edge leaves, and `edge` the index in `Graph::edges` that both halves
// share.
struct HalfEdge {
  int target = 0;
  double angle = 0;
  int edge = 0;
};

// An edge met to the right of the click, at `x` on the click's height. `lower` is its end at or
// below that height and `upper` the one above, so a walk begins upwards.
struct StartCand {
  double x = 0;
  int lower = 0, upper = 0;
};

// The int pair is packed into one 64-bit value, so (1, 2) becomes 4294967298. Going through the
// unsigned 32-bit type stops a negative second number from spreading its sign over the first. The
// 64-bit pair cannot be packed, so one half is multiplied before the two are mixed.
struct PairHash {
  std::size_t operator()(const std::pair<int, int>& p) const {
    return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(p.first)) << 32) |
                                      std::uint32_t(p.second));
  }
  std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& p) const {
    return std::hash<std::uint64_t>()(std::uint64_t(p.first) * 0x9E3779B97F4A7C15ull ^
                                      std::uint64_t(p.second));
  }
};

// `params` are the cut positions as fractions of the way from p1 to p2. They begin with both ends,
// so a segment that nothing touches still yields one edge.
struct Segment {
  QLineF line;
  double length = 0;
  std::vector<double> params{0.0, 1.0};
};

double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The split parameters of every segment. Pairs count when they share a cell of the G x G
// grid over the end points' box by their own boxes; they are found through the same
// cells filled only along each segment's path (grown by a little more than the 1e-4 m
// an end may stand off), so a long segment is not entered in every cell of its box and
// the work follows the ends and crossings, not the crowding of a cell.
void splitAll(std::vector<Segment>& segs) {
  const int n = int(segs.size());
  double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
  for (const Segment& s : segs)
    for (const QPointF& p : {s.line.p1(), s.line.p2()}) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
  // About as many cells as segments, within limits: 10,000 segments give 100 cells a side. The
  // smallest cell size keeps the divisions below valid when all the ends share one x or one y.
  const int G = std::clamp(int(std::sqrt(double(n))), 4, 200);
  const double cw = std::max(1e-6, (maxX - minX) / G), ch = std::max(1e-6, (maxY - minY) / G);
  // The quotient is compared as a double before the cast, as casting a value outside the int range
  // is undefined. Positions on the far border fall into the last cell.
  auto cellX = [&](double x) {
    const double v = (x - minX) / cw;
    return v <= 0 ? 0 : v >= G - 1 ? G - 1 : std::clamp(int(v), 0, G - 1);
  };
  auto cellY = [&](double y) {
    const double v = (y - minY) / ch;
    return v <= 0 ? 0 : v >= G - 1 ? G - 1 : std::clamp(int(v), 0, G - 1);
  };
  struct Range {
    int x0, y0, x1, y1;
  };
  std::vector<Range> ranges(static_cast<std::size_t>(n));
  std::vector<std::vector<int>> cells(std::size_t(G) * std::size_t(G));
  const double m = 2e-4;  // a little more than the 1e-4 m the ends may stand off
  for (int i = 0; i < n; ++i) {
    const QLineF& l = segs[std::size_t(i)].line;
    const double x0 = std::min(l.x1(), l.x2()), x1 = std::max(l.x1(), l.x2());
    const double y0 = std::min(l.y1(), l.y2()), y1 = std::max(l.y1(), l.y2());
    ranges[std::size_t(i)] = Range{cellX(x0), cellY(y0), cellX(x1), cellY(y1)};
    // The rows are found with the margin `m`, while `ranges` above is not widened: the margin is
    // for finding candidates and `shareCell` decides which pairs count.
    const int r0 = cellY(y0 - m), r1 = cellY(y1 + m);
    const double dy = l.y2() - l.y1();
    for (int r = r0; r <= r1; ++r) {
      // The part of the segment within this row (grown by m), as an x range.
      double ya = std::max(y0, minY + r * ch - m), yb = std::min(y1, minY + (r + 1) * ch + m);
      // The outer rows also take whatever `cellY` clamps into them, so there the piece runs to the
      // segment's own end.
      if (r == 0) ya = y0;
      if (r == G - 1) yb = y1;
      double xa = x0, xb = x1;
      // A nearly horizontal segment would divide by almost zero, so it keeps its whole x range in
      // the row.
      if (std::fabs(dy) > 1e-12 && ya <= yb) {
        const double ta = (ya - l.y1()) / dy, tb = (yb - l.y1()) / dy;
        const double pa = l.x1() + std::clamp(ta, 0.0, 1.0) * (l.x2() - l.x1());
        const double pb = l.x1() + std::clamp(tb, 0.0, 1.0) * (l.x2() - l.x1());
        xa = std::min(pa, pb);
        xb = std::max(pa, pb);
      }
      const int c0 = cellX(xa - m), c1 = cellX(xb + m);
      for (int c = c0; c <= c1; ++c)
        cells[std::size_t(r) * std::size_t(G) + std::size_t(c)].push_back(i);
    }
  }
  auto shareCell = [&](int i, int j) {
    const Range& ri = ranges[std::size_t(i)];
    const Range& rj = ranges[std::size_t(j)];
    return !(ri.x1 < rj.x0 || rj.x1 < ri.x0 || ri.y1 < rj.y0 || rj.y1 < ri.y0);
  };
  // Gives a point exactly one cell, which is what lets a crossing be counted in a single cell
  // although its segments meet in several.
  auto cellOf = [&](const QPointF& p) {
    return std::size_t(cellY(p.y())) * std::size_t(G) + std::size_t(cellX(p.x()));
  };

  // Ends lying on another segment. Each distinct end point is looked at once, against
  // the segments passing near its cell; the pair counts when one segment owning that
  // end shares a cell of the grid with the other (as the pair test would meet them).
  std::unordered_map<std::pair<std::int64_t, std::int64_t>, int, PairHash> endIds;
  std::vector<QPointF> endPoint;
  std::vector<std::vector<int>> owners;
  std::vector<std::array<int, 2>> endsOf(static_cast<std::size_t>(n));
  // Ends are matched by the exact bits of their coordinates, so only identical ends share an id
  // here. Ends that are merely close are merged later, in `buildGraph`.
  auto bits = [](double v) {
    std::int64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  // Fills the links both ways: `owners` from an end to its segments, `endsOf` from a segment to
  // its two ends. The first serves the end test, the second the grouping of the crossings.
  for (int i = 0; i < n; ++i) {
    const QLineF& l = segs[std::size_t(i)].line;
    int k = 0;
    for (const QPointF& p : {l.p1(), l.p2()}) {
      auto [it, fresh] = endIds.try_emplace({bits(p.x()), bits(p.y())}, int(endPoint.size()));
      if (fresh) {
        endPoint.push_back(p);
        owners.emplace_back();
      }
      owners[std::size_t(it->second)].push_back(i);
      endsOf[std::size_t(i)][std::size_t(k++)] = it->second;
    }
  }
  for (std::size_t e = 0; e < endPoint.size(); ++e) {
    const QPointF& p = endPoint[e];
    for (int j : cells[cellOf(p)]) {
      Segment& on = segs[std::size_t(j)];
      // A segment without length has no direction to project on, and the division by its squared
      // length would fail.
      if (!(on.length > 1e-9)) continue;
      const QPointF a1 = on.line.p1(), d = on.line.p2() - on.line.p1();
      const double t =
          ((p.x() - a1.x()) * d.x() + (p.y() - a1.y()) * d.y()) / (d.x() * d.x() + d.y() * d.y());
      // The foot must lie strictly between the ends and within 0.1 mm of the point. The ends
      // themselves already are cuts, at 0 and 1.
      if (!(t > 1e-9 && t < 0.999999999 && dist(p, a1 + t * d) <= 1e-4)) continue;
      // One other owner with some length is enough, and the break keeps a shared end from adding
      // the same cut once per owner.
      for (int o : owners[e])
        if (o != j && segs[std::size_t(o)].length > 1e-9 && shareCell(o, j)) {
          on.params.push_back(t);
          break;
        }
    }
  }

  // Crossings, each taken in the cell holding its point. Segments sharing an end
  // point meet only there (or run along each other, which no crossing reports), so the
  // segments of a cell are grouped by their most shared end and pairs within a group
  // are passed over: the spokes of a fan cost nothing.
  std::vector<int> count(endPoint.size(), 0);
  std::vector<std::pair<int, int>> order;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const std::vector<int>& cell = cells[c];
    if (cell.size() < 2) continue;
    // Counts how many segments of this cell use each end, so that the next loop can group each
    // segment under the busier of its two.
    for (int i : cell)
      for (int e : endsOf[std::size_t(i)]) ++count[std::size_t(e)];
    order.clear();
    for (int i : cell) {
      const auto& ee = endsOf[std::size_t(i)];
      order.emplace_back(count[std::size_t(ee[0])] >= count[std::size_t(ee[1])] ? ee[0] : ee[1], i);
    }
    // Only the counters touched by this cell are put back to zero, which spares clearing the whole
    // list for every cell.
    for (int i : cell)
      for (int e : endsOf[std::size_t(i)]) count[std::size_t(e)] = 0;
    std::sort(order.begin(), order.end());
    std::size_t groupEnd = 0;
    // Each segment is paired only with those after its own group, so a pair comes up once per
    // cell. With group keys 4, 4, 7 the pairs are (0, 2) and (1, 2), while 0 and 1 share end 4 and
    // are skipped.
    for (std::size_t a = 0; a < order.size(); ++a) {
      if (a == groupEnd)
        while (groupEnd < order.size() && order[groupEnd].first == order[a].first) ++groupEnd;
      std::size_t b = groupEnd;  // the first segment of the next group
      const int i = order[a].second;
      const QLineF& li = segs[std::size_t(i)].line;
      const double ix0 = std::min(li.x1(), li.x2()), ix1 = std::max(li.x1(), li.x2());
      const double iy0 = std::min(li.y1(), li.y2()), iy1 = std::max(li.y1(), li.y2());
      for (; b < order.size(); ++b) {
        const int j = order[b].second;
        const QLineF& lj = segs[std::size_t(j)].line;
        if (std::max(lj.x1(), lj.x2()) < ix0 || std::min(lj.x1(), lj.x2()) > ix1 ||
            std::max(lj.y1(), lj.y2()) < iy0 || std::min(lj.y1(), lj.y2()) > iy1)
          continue;
        if (!shareCell(i, j)) continue;
        // The lower index always comes first, so the crossing is computed identically in every
        // cell where the pair meets. With the order swapped, rounding could move the point over a
        // cell border, and it would be counted twice or not at all.
        Segment& A = segs[std::size_t(std::min(i, j))];
        Segment& B = segs[std::size_t(std::max(i, j))];
        if (!(A.length > 1e-9) || !(B.length > 1e-9)) continue;
        QPointF x;
        if (A.line.intersects(B.line, &x) != QLineF::BoundedIntersection || cellOf(x) != c)
          continue;
        // The cut is the distance from p1 over the length: a crossing 2.5 m along a 10 m segment
        // gives 0.25. One that falls on an end is dropped, as that cut exists already.
        const double ta = dist(A.line.p1(), x) / A.length, tb = dist(B.line.p1(), x) / B.length;
        if (ta > 1e-6 && ta < 0.999999) A.params.push_back(ta);
        if (tb > 1e-6 && tb < 0.999999) B.params.push_back(tb);
      }
    }
  }
  // Cuts closer than 1e-6 of the length are merged into the first of them, so 0.5 and 0.5000004
  // leave 0.5. The sort must come before, and `buildGraph` relies on it to join neighbouring cuts.
  for (Segment& s : segs) {
    std::sort(s.params.begin(), s.params.end());
    std::vector<double> kept;
    kept.reserve(s.params.size());
    for (double t : s.params)
      if (kept.empty() || !(t - kept.back() < 1e-6)) kept.push_back(t);
    s.params.swap(kept);
  }
}

struct Graph {
  std::vector<QPointF> vertices;
  std::vector<AtomEdge> edges;
};

// Joins the consecutive cuts of each segment by an edge. The pair is stored with the smaller index
// first, so pieces of overlapping lines give one edge whichever way they were drawn. A piece whose
// two ends merged into one vertex gives none.
void buildGraph(const std::vector<Segment>& segs, Graph& g) {
  std::unordered_map<std::pair<std::int64_t, std::int64_t>, int, PairHash> keys;
  std::unordered_set<std::pair<int, int>, PairHash> edgeSet;
  // Returns the vertex within 0.15 mm of the point, or adds one. Close points can round to
  // different lattice keys, as x = 1.00004 and 1.00006 give 10000 and 10001, so the neighbouring
  // keys are searched too. A merged vertex keeps the coordinates of the point that came first.
  auto vertexFor = [&](const QPointF& p) {
    const std::int64_t kx = std::llround(p.x() * 10000.0), ky = std::llround(p.y() * 10000.0);
    for (std::int64_t x = kx - 1; x <= kx + 1; ++x)
      for (std::int64_t y = ky - 1; y <= ky + 1; ++y) {
        auto it = keys.find({x, y});
        if (it != keys.end() && dist(g.vertices[std::size_t(it->second)], p) <= 1.5e-4)
          return it->second;
      }
    const int v = int(g.vertices.size());
    g.vertices.push_back(p);
    keys.emplace(std::make_pair(kx, ky), v);
    return v;
  };
  for (const Segment& s : segs) {
    int prev = -1;
    const QPointF a1 = s.line.p1(), d = s.line.p2() - s.line.p1();
    for (double t : s.params) {
      const int v = vertexFor(a1 + t * d);
      if (prev >= 0 && prev != v && edgeSet.insert({std::min(prev, v), std::max(prev, v)}).second)
        g.edges.push_back(AtomEdge{prev, v});
      prev = v;
    }
  }
}

// A bucket grid over points or edge boxes, searched in growing rings around a point.
class RingGrid {
 public:
  // Aims at about one square cell per item, shaped like the box. For 100 items in 100 x 25 m,
  // `side` is 10, which gives 20 columns, 5 rows and cells of 5 m; the extra column and row then
  // make 21 x 6. The limits bound the memory for a very thin box.
  void reset(double minX, double minY, double maxX, double maxY, std::size_t count) {
    minX_ = minX;
    minY_ = minY;
    const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
    const double side = std::max(1.0, std::sqrt(double(std::max<std::size_t>(count, 1))));
    const int cols = int(std::clamp(side * std::sqrt(w / h), 1.0, 4096.0));
    const int rows = int(std::clamp(side * std::sqrt(h / w), 1.0, 4096.0));
    cols_ = cols;
    rows_ = rows;
    cell_ = std::max(w / cols, h / rows);
    cols_ = std::clamp(int(w / cell_) + 1, 1, 4097);
    rows_ = std::clamp(int(h / cell_) + 1, 1, 4097);
    cells_.assign(std::size_t(cols_) * std::size_t(rows_), {});
  }
  // Positions outside the box count as lying in the border cell.
  int col(double x) const { return std::clamp(int(std::floor((x - minX_) / cell_)), 0, cols_ - 1); }
  int row(double y) const { return std::clamp(int(std::floor((y - minY_) / cell_)), 0, rows_ - 1); }
  void insertBox(int id, double x0, double y0, double x1, double y1) {
    for (int r = row(y0); r <= row(y1); ++r)
      for (int c = col(x0); c <= col(x1); ++c)
        cells_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)].push_back(id);
  }
  // Along the segment's own path, so a long diagonal does not fill its whole box.
  void insertSegment(int id, const QPointF& a, const QPointF& b) {
    const double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    const double dy = b.y() - a.y();
    for (int r = row(y0); r <= row(y1); ++r) {
      double xa = std::min(a.x(), b.x()), xb = std::max(a.x(), b.x());
      if (std::fabs(dy) > 1e-12) {
        const double ya = std::max(y0, minY_ + r * cell_),
                     yb = std::min(y1, minY_ + (r + 1) * cell_);
        const double pa = a.x() + std::clamp((ya - a.y()) / dy, 0.0, 1.0) * (b.x() - a.x());
        const double pb = a.x() + std::clamp((yb - a.y()) / dy, 0.0, 1.0) * (b.x() - a.x());
        xa = std::min(pa, pb);
        xb = std::max(pa, pb);
      }
      // One cell of slack either way keeps rounding at the row edges harmless.
      for (int c = std::max(col(xa) - 1, 0); c <= std::min(col(xb) + 1, cols_ - 1); ++c)
        cells_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)].push_back(id);
    }
  }
  // Calls f(id) for the ids of cells in ring k around (x, y); false when the ring lies
  // wholly outside the grid.
  template <typename F>
  bool ring(double x, double y, int k, F&& f) const {
    // An id stored in several cells is passed to `f` once for each of them, so `f` must bear
    // repeats. Both callers only keep a nearest candidate, where a repeat changes nothing.
    const int c0 = col(x), r0 = row(y);
    bool any = false;
    auto visit = [&](int r, int c) {
      if (r < 0 || r >= rows_ || c < 0 || c >= cols_) return;
      any = true;
      for (int id : cells_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)]) f(id);
    };
    if (k == 0) {
      visit(r0, c0);
      return any;
    }
    // Only the top and bottom rows are visited in full; the rows between add their two side cells,
    // so ring 1 has 8 cells at most.
    for (int r = std::max(r0 - k, 0); r <= std::min(r0 + k, rows_ - 1); ++r) {
      if (std::abs(r - r0) == k) {
        for (int c = std::max(c0 - k, 0); c <= std::min(c0 + k, cols_ - 1); ++c) visit(r, c);
      } else {
        visit(r, c0 - k);
        visit(r, c0 + k);
      }
    }
    return any;
  }
  // Points farther than this from (x, y) lie outside rings 0..k.
  double reach(int k) const { return k * cell_; }
  // No cell is farther than this from any other, so a search up to here covers the grid even when
  // it finds nothing.
  int maxRing() const { return std::max(cols_, rows_); }

 private:
  double minX_ = 0, minY_ = 0, cell_ = 1;
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<int>> cells_;
};

// The gap closing: loose ends joined to the nearest loose end, then to the nearest
// edge. The candidates come from ring grids; among equal distances the one a scan
// of the tolerance-sized cells would keep wins (the later of those cells' order for
// ends, the first edge for lines).
void closeGaps(Graph& g, double gap, std::vector<QPointF>* openings, const std::vector<int>& degree,
               const std::vector<double>& longest) {
  // Loose ends are the vertices with a single edge, by the degrees counted before any joining.
  // From here on, ends are mostly handled by their position in this list, not by their vertex
  // index.
  std::vector<int> loose;
  for (std::size_t v = 0; v < degree.size(); ++v)
    if (degree[v] == 1) loose.push_back(int(v));
  if (loose.empty()) return;
  double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
  for (int v : loose) {
    const QPointF& p = g.vertices[std::size_t(v)];
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  // The order key of the tolerance-sized cells: row, then column, then list position.
  auto cells = [&](double extent) {
    // An extent of 100 m with a gap of 0.5 m gives 201 cells. A zero gap, or a quotient too large
    // for an int, gives one cell, and 2,000 is the most.
    const double q = gap > 0 ? extent / gap : std::numeric_limits<double>::infinity();
    if (!(q < double(INT_MAX))) return 1;
    const int v = int(q) + 1;
    return v < 1 ? 1 : std::min(v, 2000);
  };
  const int gc = cells(maxX - minX), gr = cells(maxY - minY);
  auto gcell = [&](double v, double mn, int count) {
    if (!(gap > 0)) return 0;
    const double q = (v - mn) / gap;
    if (!(q > 0)) return 0;
    return q >= count - 1 ? count - 1 : std::clamp(int(q), 0, count - 1);
  };
  // Runs parallel to `loose`. A joined end takes no further part as a loose end, so it gets one
  // link at most.
  std::vector<char> joined(loose.size(), 0);
  const std::size_t L = loose.size();
  RingGrid endGrid;
  endGrid.reset(minX, minY, maxX, maxY, L);
  for (std::size_t k = 0; k < L; ++k) {
    const QPointF& p = g.vertices[std::size_t(loose[k])];
    endGrid.insertBox(int(k), p.x(), p.y(), p.x(), p.y());
  }
  auto orderKey = [&](std::size_t k) {
    const QPointF& p = g.vertices[std::size_t(loose[k])];
    return std::make_tuple(gcell(p.y(), minY, gr), gcell(p.x(), minX, gc), k);
  };
  // With a zero gap nothing is joined, but the unjoined ends are still reported at the bottom.
  if (gap > 0) {
    for (std::size_t i = 0; i < L; ++i) {
      if (joined[i]) continue;
      const QPointF& p = g.vertices[std::size_t(loose[i])];
      double best = gap;
      std::size_t found = L;
      for (int k = 0; k <= endGrid.maxRing(); ++k) {
        // Rings 0 and 1 are always searched, as the point may lie at the very border of its cell.
        // With cells of 1 m and a best distance of 0.4 m the search stops at k = 2, because
        // nothing that far out can be nearer.
        if (k > 1 && endGrid.reach(k - 1) > best) break;
        endGrid.ring(p.x(), p.y(), k, [&](int id) {
          const std::size_t j = std::size_t(id);
          // Earlier ends have had their turn: one still unjoined found no free partner within the
          // gap, this end included.
          if (j <= i || joined[j]) return;
          const double d = dist(p, g.vertices[std::size_t(loose[j])]);
          // `best` starts at the gap itself, so the first candidate exactly that far away is still
          // accepted.
          if (d < best || (d == best && (found == L || orderKey(j) > orderKey(found)))) {
            if (d <= gap) {
              best = d;
              found = j;
            }
          }
        });
      }
      if (found < L) {
        joined[i] = joined[found] = 1;
        g.edges.push_back(AtomEdge{loose[i], loose[found]});
      }
    }
    // End to line, over every edge (those added as it goes included).
    double ex0 = std::numeric_limits<double>::infinity(), ey0 = ex0, ex1 = -ex0, ey1 = -ex0;
    // This box also fits the vertices added below, since each lies on an existing edge.
    for (const QPointF& p : g.vertices) {
      ex0 = std::min(ex0, p.x());
      ex1 = std::max(ex1, p.x());
      ey0 = std::min(ey0, p.y());
      ey1 = std::max(ey1, p.y());
    }
    RingGrid edgeGrid;
    edgeGrid.reset(ex0, ey0, ex1, ey1, g.edges.size());
    auto addEdge = [&](int e) {
      edgeGrid.insertSegment(e, g.vertices[std::size_t(g.edges[std::size_t(e)].a)],
                             g.vertices[std::size_t(g.edges[std::size_t(e)].b)]);
    };
    // The grid is filled after the end-to-end links are made, so a loose end can also land on one
    // of those.
    for (std::size_t e = 0; e < g.edges.size(); ++e) addEdge(int(e));
    for (std::size_t i = 0; i < L; ++i) {
      if (joined[i]) continue;
      const int vi = loose[i];
      const QPointF p = g.vertices[std::size_t(vi)];
      double best = gap;
      int found = -1;
      QPointF foot;
      for (int k = 0; k <= edgeGrid.maxRing(); ++k) {
        if (k > 1 && edgeGrid.reach(k - 1) > best) break;
        edgeGrid.ring(p.x(), p.y(), k, [&](int e) {
          const AtomEdge& ed = g.edges[std::size_t(e)];
          if (ed.a == vi || ed.b == vi) return;
          const QPointF a = g.vertices[std::size_t(ed.a)], b = g.vertices[std::size_t(ed.b)];
          const QPointF d = b - a;
          const double l2 = d.x() * d.x() + d.y() * d.y();
          if (l2 < 1e-9) return;
          const double t = ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / l2;
          // A foot at the very end of an edge is refused, so that splitting the edge there leaves
          // no sliver.
          if (t < 1e-4 || t > 0.9999) return;
          const QPointF f = a + t * d;
          const double dd = dist(p, f);
          // Unlike between two ends, a foot exactly `gap` away does not count. Between equal
          // distances the lowest edge index wins, whatever order the cells are visited in.
          if (dd < best || (dd == best && found >= 0 && e < found)) {
            if (dd < gap || (found >= 0 && dd == best)) {
              best = dd;
              found = e;
              foot = f;
            }
          }
        });
      }
      if (found >= 0) {
        // Splits the edge at the foot and links the loose end to it. If edge 3 is (5, 9), the foot
        // becomes vertex 20 and the loose end is 12, then edge 3 becomes (5, 20) and the edges
        // (20, 9) and (12, 20) are added.
        const int kv = int(g.vertices.size());
        g.vertices.push_back(foot);
        const int b = g.edges[std::size_t(found)].b;
        // The shortened edge stays listed in the cells of its old path. That only costs extra
        // tests, as the distance is measured to its current ends.
        g.edges[std::size_t(found)].b = kv;
        g.edges.push_back(AtomEdge{kv, b});
        addEdge(int(g.edges.size()) - 1);
        g.edges.push_back(AtomEdge{vi, kv});
        addEdge(int(g.edges.size()) - 1);
        joined[i] = 1;
      }
    }
  }
  // Reports the ends still open whose longest edge measures at least 3 m, which leaves out short
  // stubs. The points are appended, so whatever the caller's list held stays in it.
  if (openings)
    for (std::size_t i = 0; i < L; ++i)
      if (!joined[i] && longest[std::size_t(loose[i])] >= 3.0)
        openings->push_back(g.vertices[std::size_t(loose[i])]);
}

// The shoelace sum without its sign, so the direction of the ring does not matter: a 2 x 3 m
// rectangle sums to 12 and gives 6.
double ringArea(const std::vector<int>& ring, const std::vector<QPointF>& v) {
  double a = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const QPointF& p = v[std::size_t(ring[i])];
    const QPointF& q = v[std::size_t(ring[(i + 1) % ring.size()])];
    a += p.x() * q.y() - q.x() * p.y();
  }
  return std::fabs(a) / 2;
}

}  // namespace

// `ring` is emptied first and filled only on success. On failure the result is false and `error`,
// when given, holds a message in Portuguese for the user.
bool trace(const std::vector<QLineF>& input, const QPointF& click, double tolerance, bool force,
           std::vector<QPointF>& ring, QString* error, std::vector<QPointF>* openings) {
  ring.clear();
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (input.empty()) return fail(QStringLiteral("Nenhuma linha visível nessa área do desenho."));
  if (input.size() > std::size_t(kMaxSegments))
    return fail(
        QStringLiteral(
            "Essa área tem %1 segmentos de linha visíveis — mais que o Contorno consegue "
            "considerar "
            "de uma vez. Dê mais zoom (Contorno usa só o que está na tela) ou use \"Selecionar as "
            "Polilinhas\" pra restringir.")
            .arg(input.size()));
  // Zero, negative and NaN tolerances all become 0, which turns the gap closing off.
  const double tol = tolerance > 0 ? tolerance : 0;
  std::vector<Segment> segs;
  segs.reserve(input.size());
  // Coordinates no drawing holds (not finite, or beyond a thousand times its 1e9 m)
  // would overflow the vertex lattice: such segments are left out.
  auto usable = [](double v) { return std::isfinite(v) && std::fabs(v) <= 1e12; };
  for (const QLineF& l : input) {
    if (!usable(l.x1()) || !usable(l.y1()) || !usable(l.x2()) || !usable(l.y2())) continue;
    Segment s;
    s.line = l;
    s.length = dist(l.p1(), l.p2());
    segs.push_back(std::move(s));
  }
  if (segs.empty()) return fail(kNoArea);
  splitAll(segs);
  Graph g;
  buildGraph(segs, g);
  if (g.edges.empty()) return fail(kNoArea);

  // Both lists describe the graph before the gaps are closed: `closeGaps` finds the loose ends by
  // the degree and judges by the longest edge whether an opening is worth reporting.
  std::vector<int> degree(g.vertices.size(), 0);
  std::vector<double> longest(g.vertices.size(), 0);
  for (const AtomEdge& e : g.edges) {
    const double l = dist(g.vertices[std::size_t(e.a)], g.vertices[std::size_t(e.b)]);
    for (int v : {e.a, e.b}) {
      ++degree[std::size_t(v)];
      longest[std::size_t(v)] = std::max(longest[std::size_t(v)], l);
    }
  }
  // `force` raises the gap to 1e9 m, so distance hardly limits the joins any more.
  closeGaps(g, force ? 1e9 : tol, openings, degree, longest);

  // Half-edges around every vertex by angle; each edge remembers its two positions.
  const std::size_t V = g.vertices.size();
  std::vector<std::vector<HalfEdge>> around(V);
  for (std::size_t e = 0; e < g.edges.size(); ++e) {
    const QPointF& a = g.vertices[std::size_t(g.edges[e].a)];
    const QPointF& b = g.vertices[std::size_t(g.edges[e].b)];
    const double ang = std::atan2(b.y() - a.y(), b.x() - a.x());
    // Brought back into the range of `atan2`, so that all angles around a vertex compare alike:
    // 3π/4 one way gives 7π/4 and then -π/4 the other way.
    double back = ang + M_PI;
    if (back > M_PI) back -= 2 * M_PI;
    around[std::size_t(g.edges[e].a)].push_back(HalfEdge{g.edges[e].b, ang, int(e)});
    around[std::size_t(g.edges[e].b)].push_back(HalfEdge{g.edges[e].a, back, int(e)});
  }
  // The place of each edge in the sorted list of its `a` and of its `b` vertex. They are valid
  // only while those lists stay as sorted here.
  std::vector<int> posAtA(g.edges.size(), -1), posAtB(g.edges.size(), -1);
  for (std::size_t v = 0; v < V; ++v) {
    std::stable_sort(around[v].begin(), around[v].end(),
                     [](const HalfEdge& x, const HalfEdge& y) { return x.angle < y.angle; });
    for (std::size_t j = 0; j < around[v].size(); ++j) {
      const AtomEdge& ed = g.edges[std::size_t(around[v][j].edge)];
      if (ed.a == int(v) && posAtA[std::size_t(around[v][j].edge)] < 0)
        posAtA[std::size_t(around[v][j].edge)] = int(j);
      else
        posAtB[std::size_t(around[v][j].edge)] = int(j);
    }
  }
  // Finds the edge by its index and not by its target alone, because two edges may link the same
  // two vertices once a gap is closed.
  auto positionOf = [&](int v, int target, int edge) {
    const AtomEdge& ed = g.edges[std::size_t(edge)];
    if (ed.a == v && ed.b == target) return posAtA[std::size_t(edge)];
    if (ed.b == v && ed.a == target) return posAtB[std::size_t(edge)];
    return -1;
  };

  std::vector<StartCand> starts;
  for (const AtomEdge& e : g.edges) {
    const QPointF& a = g.vertices[std::size_t(e.a)];
    const QPointF& b = g.vertices[std::size_t(e.b)];
    // An end exactly on the click's height counts as below, so an outline passing through such a
    // vertex is not met twice there. Horizontal edges have both ends on one side and are skipped,
    // which also keeps the division below from being by zero.
    const bool aUp = a.y() > click.y(), bUp = b.y() > click.y();
    if (aUp == bUp) continue;
    const double x = a.x() + (click.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
    if (!(x > click.x())) continue;
    starts.push_back(aUp ? StartCand{x, e.b, e.a} : StartCand{x, e.a, e.b});
  }
  // An outline around the click must pass somewhere to its right, so without such an edge there is
  // none.
  if (starts.empty()) return fail(kNoArea);
  std::stable_sort(starts.begin(), starts.end(),
                   [](const StartCand& p, const StartCand& q) { return p.x < q.x; });

  // The distance under which neighbouring vertices of the ring become one: the tolerance held
  // between 1 mm and 5 cm, so 0.5 m gives 0.05.
  const double collapse = force ? 0.001 : std::clamp(tol, 0.001, 0.05);
  // There are two directions for each edge, so a walk that takes more steps than this is going
  // round without coming back to its start.
  const std::size_t maxSteps = 2 * g.edges.size() + 8;
  std::vector<int> best;
  double bestArea = -1;
  // Walks from the lower end up the edge and at each vertex takes the neighbour, by angle, of the
  // edge it came in by. Taking the previous one follows the face on the left, where the click
  // lies; `next` follows the one on the right. An empty result means no usable ring.
  auto walk = [&](const StartCand& sc, bool next) -> std::vector<int> {
    const int s = sc.lower;
    int edge = -1;
    for (const HalfEdge& h : around[std::size_t(s)])
      if (h.target == sc.upper) {
        edge = h.edge;
        break;
      }
    if (edge < 0) return {};
    std::vector<int> path{s, sc.upper};
    int u = s, v = sc.upper;
    std::size_t steps = 1;
    while (v != s) {
      if (++steps > maxSteps) return {};
      const std::vector<HalfEdge>& list = around[std::size_t(v)];
      const int j = positionOf(v, u, edge);
      if (j < 0) return {};
      const int deg = int(list.size());
      const HalfEdge& h =
          deg == 1 ? list[0] : list[std::size_t(next ? (j + 1) % deg : (j - 1 + deg) % deg)];
      u = v;
      v = h.target;
      edge = h.edge;
      path.push_back(v);
    }
    // The path still ends with the start repeated, so three entries are just a way out and back
    // along one line.
    if (path.size() <= 3) return {};
    path.pop_back();
    std::vector<int> st;
    // Removes dead ends, where the walk went out and came back the same way. For 1, 2, 3, 2, 4 the
    // second 2 takes the 3 off, which leaves 1, 2, 4.
    for (int x : path) {
      if (st.size() >= 2 && st[st.size() - 2] == x)
        st.pop_back();
      else
        st.push_back(x);
    }
    // The list is a cycle, so a dead end can also lie across its start. For 7, 1, 2, 3, 1 the
    // neighbours of 7 are both 1, and trimming each side leaves 1, 2, 3.
    std::size_t first = 0, last = st.size();
    while (last - first > 2 && st[first + 1] == st[last - 1]) {
      ++first;
      --last;
    }
    std::vector<int> r;
    // Of two vertices that are almost together, the one with more edges stays, as it is where the
    // other lines meet.
    for (std::size_t k = first; k < last; ++k) {
      const int x = st[k];
      if (!r.empty() &&
          dist(g.vertices[std::size_t(r.back())], g.vertices[std::size_t(x)]) <= collapse) {
        if (around[std::size_t(x)].size() > around[std::size_t(r.back())].size()) r.back() = x;
        continue;
      }
      r.push_back(x);
    }
    // The same merging across the closing side, between the last vertex and the first.
    while (r.size() > 1 && dist(g.vertices[std::size_t(r.back())],
                                g.vertices[std::size_t(r.front())]) <= collapse) {
      if (around[std::size_t(r.back())].size() > around[std::size_t(r.front())].size())
        r.front() = r.back();
      r.pop_back();
    }
    if (r.size() < 3) return {};
    return r;
  };
  // Limits the work in a dense drawing, as each start costs up to two walks over the graph.
  const std::size_t tries = std::min<std::size_t>(starts.size(), 64);
  for (std::size_t k = 0; k < tries; ++k) {
    // Both sides of the edge are tried, and the smaller ring that holds the click is kept.
    for (bool next : {true, false}) {
      std::vector<int> r = walk(starts[k], next);
      if (r.empty()) continue;
      const double area = ringArea(r, g.vertices);
      if (area < 1e-6) continue;
      QPolygonF poly;
      poly.reserve(int(r.size()));
      for (int x : r) poly << g.vertices[std::size_t(x)];
      // A walk can also run around the outside of a shape, or around the face on the far side of
      // the edge. Only a ring that holds the click counts.
      if (!poly.containsPoint(click, Qt::OddEvenFill)) continue;
      if (bestArea < 0 || area < bestArea) {
        best = std::move(r);
        bestArea = area;
      }
    }
    // The nearest edge may belong to a dead end or a separate shape between the click and its
    // outline, so farther ones are tried until one gives a ring.
    if (bestArea >= 0) break;
  }
  if (bestArea < 0) return fail(kNoArea);
  ring.reserve(best.size());
  for (int x : best) ring.push_back(g.vertices[std::size_t(x)]);
  return true;
}

}  // namespace BoundaryTrace
