/*
 * Answers which polylines, survey points, tables and text labels may lie near a place in the
 * drawing, by keeping their boxes in uniform grids. sync must run after the canvas changes and
 * before a query: it compares the kept container copies with the canvas, then patches the grids or
 * lays them anew. Queries walk the grid cells under a box, drop most false hits with a closer box
 * test, and return sorted results without repeats. Polylines are cut into short pieces whose ids
 * are positions in pieces_; the other grids use the container index itself as id. Entries whose
 * box is not finite are kept in a list beside the cells, so bad coordinates cost time and not
 * hits.
 */
#include "canvas/CadSpatialIndex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// Neighbouring pieces share a vertex: with 18 vertices the first piece covers vertices 0 to 16 and
// the second 16 to 17, so no segment falls between them.
constexpr int kPieceSegments = 16;
// An entry covering more cells than this goes to the list that every query reads.
constexpr std::int64_t kMaxCellsPerEntry = 256;

bool finiteBox(const CadSpatialIndex::Box& b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// The cell size that puts a few entries in a cell on average.
double cellFor(const CadSpatialIndex::Box& ext, std::size_t n, double perCell) {
  const double w = ext.x1 - ext.x0, h = ext.y1 - ext.y0;
  const double area = w * h;
  double cell = 0;
  // A square cell of this area holds perCell entries if they are spread evenly: 400 points over
  // 100 by 100 with perCell 4 give sqrt(10000 * 4 / 400) = 10.
  if (n > 0 && area > 0) cell = std::sqrt(area * perCell / double(n));
  // Entries on one straight horizontal or vertical line have no area, so the longer side is
  // divided instead: 100 points along a width of 100 give 100 / 10 = 10. The negated test also
  // catches NaN.
  if (!(cell > 0) || !std::isfinite(cell))
    cell = std::max({w, h, 1.0}) / std::max<double>(1, std::sqrt(double(n)));
  if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
  return cell;
}
// Outside the float range the bound is the range's end or infinity (the conversion
// itself would be undefined there).
float down(double v) {
  if (std::isnan(v)) return NAN;
  if (v > double(FLT_MAX)) return FLT_MAX;
  if (v < -double(FLT_MAX)) return -INFINITY;
  // The conversion rounds to the nearest float, which may lie above v, as it does for 0.1; one
  // step down keeps the lower bound outside the real box.
  float f = float(v);
  if (double(f) > v) f = std::nextafter(f, -INFINITY);
  return f;
}
// A point's box; one with an unordered coordinate is read by every query.
CadSpatialIndex::Box pointBox(const QPointF& p) {
  if (std::isnan(p.x()) || std::isnan(p.y())) return CadSpatialIndex::Box{NAN, NAN, NAN, NAN};
  return CadSpatialIndex::Box{p.x(), p.y(), p.x(), p.y()};
}
// Counterpart of down for upper bounds. Beyond the float range at least one side of the pair
// becomes infinite, so such a box fails finiteBox and lands in the list read by each query rather
// than in a wrong cell.
float up(double v) {
  if (std::isnan(v)) return NAN;
  if (v > double(FLT_MAX)) return INFINITY;
  if (v < -double(FLT_MAX)) return -FLT_MAX;
  float f = float(v);
  if (double(f) < v) f = std::nextafter(f, INFINITY);
  return f;
}
}  // namespace

// The middle 0.0 makes an axis count as zero while w lies within the box on it, so a point inside
// the box gives 0. A result that is infinite or NaN also becomes 0, the lower bound that rules
// nothing out.
double CadSpatialIndex::Piece::pixelsFrom(const QPointF& w, double scale) const {
  const double dx = std::max({double(x0) - w.x(), 0.0, w.x() - double(x1)});
  const double dy = std::max({double(y0) - w.y(), 0.0, w.y() - double(y1)});
  const double d = std::hypot(dx, dy) * scale;
  return std::isfinite(d) ? d : 0;
}

// ---- grid ------------------------------------------------------------------------

void CadSpatialIndex::Grid::reset(const Box& ext, double cell, std::size_t wanted) {
  ox_ = std::isfinite(ext.x0) ? ext.x0 : 0;
  oy_ = std::isfinite(ext.y0) ? ext.y0 : 0;
  const double w = ext.x1 - ext.x0, h = ext.y1 - ext.y0;
  // Caps the memory for start_ whatever the extent. For a 1000 by 1000 extent, cell 1 and wanted
  // 100 the cap is 464: the first pass finds 1001 * 1001 cells and widens the cell to about 46.5,
  // which still gives 22 * 22 = 484 because of the + 1, and two more small steps reach 21 * 21 =
  // 441. The factor of at least 1.01 keeps the loop from stalling.
  const double most = 4.0 * double(wanted) + 64;
  double nx = 1, ny = 1;
  if (std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0 && cell > 0 && std::isfinite(cell)) {
    for (int k = 0; k < 64; ++k) {
      nx = std::floor(w / cell) + 1;
      ny = std::floor(h / cell) + 1;
      if (nx * ny <= most) break;
      cell *= std::max(1.01, std::sqrt(nx * ny / most));
    }
    // The loop can also end by running out of passes or with a cell grown to infinity; both end in
    // the single-cell layout below, before the counts are converted to integers.
    if (!(nx * ny <= most) || !std::isfinite(cell)) nx = ny = 0;
  } else {
    nx = ny = 0;
  }
  // One cell holds everything when no laying fits.
  if (nx == 0) {
    nx = ny = 1;
    cell = 1;
  }
  cell_ = cell;
  nx_ = std::uint32_t(nx);
  ny_ = std::uint32_t(ny);
  // One offset more than there are cells: cell k owns pool_ from start_[k] up to start_[k + 1], so
  // the last cell needs an end as well.
  start_.assign(std::size_t(nx_) * ny_ + 1, 0);
  // Swapping with an empty container gives the memory back, where clear would keep the capacity.
  std::vector<std::uint32_t>().swap(pool_);
  decltype(extra_)().swap(extra_);
  large_.clear();
  extraCount_ = dead_ = 0;
}

void CadSpatialIndex::Grid::clampedCells(const Box& b, std::uint32_t& ix0, std::uint32_t& iy0,
                                         std::uint32_t& ix1, std::uint32_t& iy1) const {
  // The clamp happens in double, since converting a negative or huge value to an unsigned integer
  // is undefined. With origin 0, cell 10 and 5 columns, -30 lands in column 0 and 72 in column 4.
  // Infinities clamp too, but NaN passes through std::clamp, so callers must keep it out.
  auto at = [this](double v, double o, std::uint32_t n) {
    const double f = std::floor((v - o) / cell_);
    return std::uint32_t(std::clamp(f, 0.0, double(n - 1)));
  };
  ix0 = at(b.x0, ox_, nx_);
  ix1 = at(b.x1, ox_, nx_);
  iy0 = at(b.y0, oy_, ny_);
  iy1 = at(b.y1, oy_, ny_);
}

bool CadSpatialIndex::Grid::entryCells(const Box& b, std::uint32_t& ix0, std::uint32_t& iy0,
                                       std::uint32_t& ix1, std::uint32_t& iy1) const {
  // insert, fill and remove all take this same decision from the box, which is how remove knows
  // where to look. A box over 16 by 16 cells is still bucketed; 17 by 16 makes 272 and goes to
  // large_.
  if (!finiteBox(b)) return false;
  clampedCells(b, ix0, iy0, ix1, iy1);
  return std::int64_t(ix1 - ix0 + 1) * std::int64_t(iy1 - iy0 + 1) <= kMaxCellsPerEntry;
}

// Needs the layout from reset. boxOf runs twice for each id and must answer the same both times,
// or the second pass would write past the room counted in the first.
template <typename BoxOf>
void CadSpatialIndex::Grid::fill(std::uint32_t n, BoxOf&& boxOf) {
  std::fill(start_.begin(), start_.end(), 0);
  decltype(extra_)().swap(extra_);
  large_.clear();
  extraCount_ = dead_ = 0;
  // Counted first, placed second: each cell's ids end up ascending.
  std::uint32_t ix0, iy0, ix1, iy1;
  Box b;
  for (std::uint32_t id = 0; id < n; ++id) {
    if (!boxOf(id, &b) || !entryCells(b, ix0, iy0, ix1, iy1)) continue;
    for (std::uint32_t iy = iy0; iy <= iy1; ++iy)
      for (std::uint32_t ix = ix0; ix <= ix1; ++ix) ++start_[std::size_t(iy) * nx_ + ix + 1];
  }
  // Counts were stored one place to the right, so the running sum turns them into starts: counts
  // 2, 0, 3 stand as 0, 2, 0, 3 and become 0, 2, 2, 5. Cell 1 is then the empty run 2 to 2 and
  // cell 2 the run 2 to 5.
  for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
  std::vector<std::uint32_t>(start_.back()).swap(pool_);
  // Write positions that advance as ids are placed, kept apart so that start_ still holds the run
  // limits afterwards.
  std::vector<std::uint32_t> at(start_.begin(), start_.end() - 1);
  for (std::uint32_t id = 0; id < n; ++id) {
    if (!boxOf(id, &b)) continue;
    if (!entryCells(b, ix0, iy0, ix1, iy1)) {
      large_.push_back(id);
      continue;
    }
    for (std::uint32_t iy = iy0; iy <= iy1; ++iy)
      for (std::uint32_t ix = ix0; ix <= ix1; ++ix) pool_[at[std::size_t(iy) * nx_ + ix]++] = id;
  }
}

// The pool is packed without gaps, so a new id cannot be put into a cell's run without moving the
// runs behind it; it goes to the cell's overflow instead. extraCount_ counts placements, not ids:
// an entry over 6 cells adds 6.
void CadSpatialIndex::Grid::insert(std::uint32_t id, const Box& b) {
  std::uint32_t ix0, iy0, ix1, iy1;
  if (!entryCells(b, ix0, iy0, ix1, iy1)) {
    large_.push_back(id);
    return;
  }
  for (std::uint32_t iy = iy0; iy <= iy1; ++iy)
    for (std::uint32_t ix = ix0; ix <= ix1; ++ix) {
      extra_[iy * nx_ + ix].push_back(id);
      ++extraCount_;
    }
}

// b must equal the box the id was inserted or filled with, under the same layout; another box
// would search other cells and leave the old placements live. An id that is not found is passed
// over.
void CadSpatialIndex::Grid::remove(std::uint32_t id, const Box& b) {
  // Moving the last element into the hole avoids shifting the rest; the order within a list is
  // free because the queries sort.
  auto drop = [id](std::vector<std::uint32_t>& v) {
    auto it = std::find(v.begin(), v.end(), id);
    if (it == v.end()) return false;
    *it = v.back();
    v.pop_back();
    return true;
  };
  std::uint32_t ix0, iy0, ix1, iy1;
  if (!entryCells(b, ix0, iy0, ix1, iy1)) {
    drop(large_);
    return;
  }
  for (std::uint32_t iy = iy0; iy <= iy1; ++iy)
    for (std::uint32_t ix = ix0; ix <= ix1; ++ix) {
      const std::uint32_t k = iy * nx_ + ix;
      auto it = extra_.find(k);
      // The overflow is searched first because an id that was moved before has its live placement
      // there, while its place in the pool is already a tombstone. Erasing an emptied list keeps
      // extra_.size() equal to the number of cells with overflow, which each relies on to choose
      // its path.
      if (it != extra_.end() && drop(it->second)) {
        --extraCount_;
        if (it->second.empty()) extra_.erase(it);
        continue;
      }
      const auto e = pool_.begin() + start_[k + 1];
      // Overwriting the id in place leaves all offsets in start_ valid. The search covers this
      // cell's run alone.
      auto p = std::find(pool_.begin() + start_[k], e, id);
      if (p != e) {
        *p = kDead;
        ++dead_;
      }
    }
}

template <typename F>
void CadSpatialIndex::Grid::each(const Box& q, F&& f) const {
  // These have no cell, so they are handed out before any return below; the callback has to test
  // them against q itself.
  for (std::uint32_t id : large_) f(id);
  std::uint32_t ix0 = 0, iy0 = 0, ix1 = nx_ - 1, iy1 = ny_ - 1;
  // An unordered query reads every cell.
  if (!(std::isnan(q.x0) || std::isnan(q.y0) || std::isnan(q.x1) || std::isnan(q.y1)))
    clampedCells(q, ix0, iy0, ix1, iy1);
  if (ix0 > ix1 || iy0 > iy1) return;
  for (std::uint32_t iy = iy0; iy <= iy1; ++iy) {
    // Cells of one row are neighbours in the pool, so the run from the first cell's start to the
    // last cell's end reads the whole row without a lookup per cell.
    const std::size_t row = std::size_t(iy) * nx_;
    const std::uint32_t* p = pool_.data() + start_[row + ix0];
    const std::uint32_t* e = pool_.data() + start_[row + ix1 + 1];
    for (; p != e; ++p)
      if (*p != kDead) f(*p);
  }
  if (extra_.empty()) return;
  const double cells = double(ix1 - ix0 + 1) * double(iy1 - iy0 + 1);
  // Takes the cheaper way: with 50 overflow cells and a query over 10 by 10 cells the map is
  // walked and its keys split back into column and row; with 100 or more overflow cells the 100
  // keys are looked up one by one.
  if (double(extra_.size()) < cells) {
    for (const auto& kv : extra_) {
      const std::uint32_t ix = kv.first % nx_, iy = kv.first / nx_;
      if (ix >= ix0 && ix <= ix1 && iy >= iy0 && iy <= iy1)
        for (std::uint32_t id : kv.second) f(id);
    }
    return;
  }
  for (std::uint32_t iy = iy0; iy <= iy1; ++iy)
    for (std::uint32_t ix = ix0; ix <= ix1; ++ix) {
      auto it = extra_.find(iy * nx_ + ix);
      if (it != extra_.end())
        for (std::uint32_t id : it->second) f(id);
    }
}

std::size_t CadSpatialIndex::Grid::memoryBytes() const {
  std::size_t b =
      (start_.capacity() + pool_.capacity() + large_.capacity()) * sizeof(std::uint32_t);
  // The map does not report its own memory, so this is an estimate: a pointer for each bucket, and
  // two more for each node beside its contents.
  b += extra_.bucket_count() * sizeof(void*);
  for (const auto& kv : extra_)
    b += sizeof(kv) + 2 * sizeof(void*) + kv.second.capacity() * sizeof(std::uint32_t);
  return b;
}

// ---- polylines -------------------------------------------------------------------

std::uint32_t CadSpatialIndex::pieceCount(std::size_t vertices) {
  // An empty polyline has no piece and a single vertex has one without segments. Otherwise it is
  // the segment count divided by 16, rounded up: 17 vertices give 15 / 16 + 1 = 1, and 18 give 16
  // / 16 + 1 = 2. It must agree with the loop in indexPolyline, since unindexPolyline and
  // boxesContaining find a polyline's pieces by this number.
  if (vertices <= 1) return std::uint32_t(vertices);
  return std::uint32_t((vertices - 2) / kPieceSegments + 1);
}

// Valid for live pieces only, as it reads the current vertex count and polyFirst_. For 40 vertices
// with pieces from id 40, id 42 starts at vertex (42 - 40) * 16 = 32, has min(16, 39 - 32) = 7
// segments, and is the last piece because 32 + 7 reaches 39.
CadSpatialIndex::Piece CadSpatialIndex::pieceAt(std::uint32_t id) const {
  const Stored& s = pieces_[id];
  const int n = int(polys_.at(s.poly).size());
  Piece pc;
  pc.poly = int(s.poly);
  pc.first = int(id - polyFirst_[s.poly]) * kPieceSegments;
  pc.segs = std::uint16_t(std::max(0, std::min(kPieceSegments, n - 1 - pc.first)));
  pc.last = pc.first + pc.segs >= n - 1;
  pc.x0 = s.x0;
  pc.y0 = s.y0;
  pc.x1 = s.x1;
  pc.y1 = s.y1;
  return pc;
}

namespace {
// Room for a few more without doubling: edits add pieces one polyline at a time.
template <typename T>
void makeRoom(std::vector<T>& v, std::size_t more) {
  // A full vector of capacity 8000 that needs 3 more grows to 9064, so a run of small edits does
  // not reallocate each time.
  if (v.size() + more <= v.capacity()) return;
  v.reserve(std::max(v.size() + more, v.capacity() + v.capacity() / 8 + 64));
}
}  // namespace

// Needs the new vertices in polys_ and a slot in polyFirst_ already. Pieces are appended side by
// side and old ids are not reused. rebuild passes false for intoGrid because it fills the whole
// grid afterwards.
void CadSpatialIndex::indexPolyline(int i, bool intoGrid) {
  const CadCanvas::Vertices& v = polys_.at(std::size_t(i));
  const int n = int(v.size());
  makeRoom(pieces_, pieceCount(std::size_t(n)));
  polyFirst_[std::size_t(i)] = std::uint32_t(pieces_.size());
  for (int first = 0; first < std::max(n - 1, n == 1 ? 1 : 0); first += kPieceSegments) {
    const int segs = std::max(0, std::min(kPieceSegments, n - 1 - first));
    Box b{v.at(first).x(), v.at(first).y(), v.at(first).x(), v.at(first).y()};
    bool nan = false;
    for (int k = first; k <= first + segs; ++k) {
      const double x = v.at(k).x(), y = v.at(k).y();
      // Has to be noted separately: std::min and std::max keep the earlier value when the new one
      // is NaN, so the box alone would hide it.
      if (std::isnan(x) || std::isnan(y)) nan = true;
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
    // A piece with an unordered coordinate is read by every query, as a scan would.
    if (nan) b = Box{NAN, NAN, NAN, NAN};
    // The extent starts afresh in rebuild and is only widened by the edits in between. Pieces that
    // are not finite add nothing to it.
    if (finiteBox(b)) {
      if (!havePieceExt_) pieceExt_ = b;
      pieceExt_ = Box{std::min(pieceExt_.x0, b.x0), std::min(pieceExt_.y0, b.y0),
                      std::max(pieceExt_.x1, b.x1), std::max(pieceExt_.y1, b.y1)};
      havePieceExt_ = true;
    }
    const std::uint32_t id = std::uint32_t(pieces_.size());
    const Stored st{down(b.x0), down(b.y0), up(b.x1), up(b.y1), std::uint32_t(i)};
    pieces_.push_back(st);
    // The rounded box goes in, not b, because unindexPolyline has just the stored floats to remove
    // with, and both must lead to the same cells.
    if (intoGrid) pieceGrid_.insert(id, st.box());
  }
}

// Must run while polys_ still holds the old vertices, since their count tells how many pieces to
// take out. The records stay in pieces_ as dead entries, because erasing them would shift the ids
// of all later pieces.
void CadSpatialIndex::unindexPolyline(int i) {
  const std::uint32_t f = polyFirst_[std::size_t(i)],
                      n = pieceCount(std::size_t(polys_.at(std::size_t(i)).size()));
  for (std::uint32_t k = f; k < f + n; ++k) pieceGrid_.remove(k, pieces_[k].box());
  deadPieces_ += n;
}

void CadSpatialIndex::rebuild(const CadCanvas& c) {
  ++fullBuilds_;
  // Copied first, as indexPolyline reads the vertices from here.
  polys_ = c.polylines;
  havePieceExt_ = false;
  const std::size_t n = polys_.size();
  std::vector<std::uint32_t>(n).swap(polyFirst_);
  Box ext{0, 0, 0, 0};
  bool have = false;
  std::size_t segs = 0, count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const CadCanvas::Vertices& v = polys_.at(i);
    segs += std::size_t(v.size());
    count += pieceCount(std::size_t(v.size()));
    for (const QPointF& p : v) {
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
      if (!have) ext = Box{p.x(), p.y(), p.x(), p.y()};
      ext = Box{std::min(ext.x0, p.x()), std::min(ext.y0, p.y()), std::max(ext.x1, p.x()),
                std::max(ext.y1, p.y())};
      have = true;
    }
  }
  std::vector<Stored>().swap(pieces_);
  pieces_.reserve(count + count / 64 + 64);
  deadPieces_ = 0;
  // A rough piece count. 1000 polylines with 32000 vertices give 3000; at 16 a cell that asks for
  // some 187 cells, and reset allows up to 4 * 187 + 64 = 812.
  const std::size_t wanted = n + segs / kPieceSegments;
  pieceGrid_.reset(ext, cellFor(ext, wanted, 16), wanted / 16);
  for (std::size_t i = 0; i < n; ++i) indexPolyline(int(i), false);
  pieceGrid_.fill(std::uint32_t(pieces_.size()), [this](std::uint32_t id, Box* b) {
    *b = pieces_[id].box();
    return true;
  });
}

void CadSpatialIndex::syncPoints(const CadCanvas& c) {
  const CadList<CadCanvas::SurveyPoint>& now = c.surveyPoints;
  bool same = now.size() == pts_.size();
  for (std::size_t k = 0; same && k < pts_.chunkCount(); ++k) same = now.sharesChunk(pts_, k);
  // Two empty lists also compare as the same, so built_ makes the first sync go on and lay the
  // grid.
  if (same && built_) return;
  const std::size_t n = now.size();
  maxMarker_ = 0;
  pointSizes_ = PointSizes{};
  auto grow = [](double& to, double v) {
    if (v > to) to = v;  // NaN and negative sizes count as none
  };
  for (std::size_t i = 0; i < n; ++i) {
    const CadCanvas::SurveyPoint& s = now.at(i);
    // A NaN size is taken over and then stays, since no later size compares greater than it;
    // pointSizes_ below ignores NaN instead.
    if (s.markerSize > maxMarker_ || std::isnan(s.markerSize)) maxMarker_ = s.markerSize;
    grow(pointSizes_.textHeight, s.textHeight);
    grow(pointSizes_.labelSpacing, s.labelSpacing);
    grow(pointSizes_.markerSize, s.markerSize);
    pointSizes_.nameLength = std::max(pointSizes_.nameLength, s.name.size());
  }
  // Only moved points are re-bucketed when the count stayed; the kept copy still holds
  // their old places in the chunks the canvas changed.
  if (built_ && n == pts_.size() && !pointGrid_.empty()) {
    const std::size_t chunk = CadList<CadCanvas::SurveyPoint>::chunkSize();
    for (std::size_t k = 0; k * chunk < n; ++k) {
      if (now.sharesChunk(pts_, k)) continue;
      for (std::size_t i = k * chunk; i < std::min(n, (k + 1) * chunk); ++i) {
        const CadCanvas::SurveyPoint &o = pts_.at(i), &p = now.at(i);
        // A change of name or size leaves the point in its cell. pts_ may be replaced only after
        // this loop, because remove needs the old position.
        if (p.x == o.x && p.y == o.y) continue;
        pointGrid_.remove(std::uint32_t(i), pointBox(QPointF(o.x, o.y)));
        pointGrid_.insert(std::uint32_t(i), pointBox(QPointF(p.x, p.y)));
      }
    }
    pts_ = now;
    // With too much overflow and too many tombstones the code goes on to lay the grid again over
    // the new positions.
    if (!pointGrid_.worn()) return;
  } else {
    pts_ = now;
  }
  Box ext{0, 0, 0, 0};
  bool have = false;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF p(pts_.at(i).x, pts_.at(i).y);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
    if (!have) ext = Box{p.x(), p.y(), p.x(), p.y()};
    ext = Box{std::min(ext.x0, p.x()), std::min(ext.y0, p.y()), std::max(ext.x1, p.x()),
              std::max(ext.y1, p.y())};
    have = true;
  }
  pointGrid_.reset(ext, cellFor(ext, n, 4), n / 4);
  pointGrid_.fill(std::uint32_t(n), [this](std::uint32_t id, Box* b) {
    *b = pointBox(QPointF(pts_.at(id).x, pts_.at(id).y));
    return true;
  });
}

void CadSpatialIndex::syncTables(const CadCanvas& c) {
  bool same = c.tables.size() == tabs_.size();
  for (std::size_t k = 0; same && k < tabs_.chunkCount(); ++k)
    same = c.tables.sharesChunk(tabs_, k);
  if (same && built_) return;
  tabs_ = c.tables;
  const std::size_t n = tabs_.size();
  tableBoxes_.assign(n, Box{});
  Box ext{0, 0, 0, 0};
  bool have = false;
  for (std::size_t i = 0; i < n; ++i) {
    const QRectF r = c.tableWorldBounds(tabs_.at(i));
    Box b{r.left(), r.top(), r.right(), r.bottom()};
    // One bad side makes the whole box NaN, so the table goes to the list beside the cells and
    // tables returns it without a box test.
    if (!finiteBox(b)) b = Box{NAN, NAN, NAN, NAN};
    tableBoxes_[i] = b;
    if (!finiteBox(b)) continue;
    if (!have) ext = b;
    ext = Box{std::min(ext.x0, b.x0), std::min(ext.y0, b.y0), std::max(ext.x1, b.x1),
              std::max(ext.y1, b.y1)};
    have = true;
  }
  tableGrid_.reset(ext, cellFor(ext, n, 2), n / 2);
  tableGrid_.fill(std::uint32_t(n), [this](std::uint32_t id, Box* b) {
    *b = tableBoxes_[id];
    return true;
  });
}

namespace {
// A label's reach in units of its screen cap height (at least one pixel): the advance of
// a character and the spacing of a line stay under two cap heights in the fonts used,
// the box's height and alignment add under five, a neighbour label's margin 0.4.
double textReach(const QString& text) {
  // The text "AB", a line break and "CD" count 5 characters and 2 lines: 2 * 5 + 2.5 * 2 + 5.4 =
  // 20.4.
  return 2.0 * double(text.size()) + 2.5 * double(text.count(QLatin1Char('\n')) + 1) + 5.4;
}
// Upper limits of the reach classes: 20.4 falls in the second, up to 32. Classes keep one long
// label from widening the search among the short ones.
constexpr double kTextClassReach[] = {16, 32, 64, 128};
constexpr double kTextSlackPx = 4;
}  // namespace

void CadSpatialIndex::syncTexts(const CadCanvas& c) {
  bool same = c.textLabels.size() == texts_.size();
  for (std::size_t k = 0; same && k < texts_.chunkCount(); ++k)
    same = c.textLabels.sharesChunk(texts_, k);
  if (same && built_) return;
  texts_ = c.textLabels;
  const std::size_t n = texts_.size();
  textAlways_.clear();
  Box ext{0, 0, 0, 0};
  bool have = false;
  // Each label's class, or kTextClasses when it is always measured.
  std::vector<std::uint8_t> cls(n, kTextClasses);
  std::size_t inClass[kTextClasses] = {};
  for (std::size_t i = 0; i < n; ++i) {
    const CadCanvas::TextLabel& t = texts_.at(i);
    const double k = textReach(t.text);
    int cl = 0;
    while (cl < kTextClasses && k > kTextClassReach[cl]) ++cl;
    // Tabs advance by tab stops, not by characters: such labels are always measured.
    if (cl == kTextClasses || t.text.contains(QLatin1Char('\t')) || !std::isfinite(t.height) ||
        !(t.height >= 0)) {
      textAlways_.push_back(int(i));
    } else {
      cls[i] = std::uint8_t(cl);
      ++inClass[cl];
    }
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) continue;
    if (!have) ext = Box{t.x, t.y, t.x, t.y};
    ext = Box{std::min(ext.x0, t.x), std::min(ext.y0, t.y), std::max(ext.x1, t.x),
              std::max(ext.y1, t.y)};
    have = true;
  }
  std::vector<int>(textAlways_).swap(textAlways_);
  for (int g = 0; g < kTextClasses; ++g) {
    textGrid_[g].reset(ext, cellFor(ext, inClass[g], 2), inClass[g] / 2);
    // The ids run over all labels in each of the grids, so an id is the label's index everywhere;
    // labels of another class are left out by returning false.
    textGrid_[g].fill(std::uint32_t(n), [&](std::uint32_t id, Box* b) {
      if (cls[id] != g) return false;
      const CadCanvas::TextLabel& t = texts_.at(id);
      // Just the part of the reach that scales with the drawing is stored. The part in pixels
      // depends on the zoom, so textLabels adds it to the query and zooming needs no new index.
      const double r = t.height * textReach(t.text);
      *b = Box{t.x - r, t.y - r, t.x + r, t.y + r};
      return true;
    });
  }
}

void CadSpatialIndex::textLabels(const CadCanvas& c, const QPointF& p, double marginPx,
                                 std::vector<int>& out) const {
  out = textAlways_;
  const double scale = std::max(c.viewScale, 1e-12);
  const QPointF w = c.toWorld(p);
  for (int cls = 0; cls < kTextClasses; ++cls) {
    // No label in the class has a larger k than this limit, so a query box grown by it covers the
    // pixel part of each label's reach.
    const double px = kTextClassReach[cls] + marginPx + kTextSlackPx;
    const Box q = around(c, p, px);
    textGrid_[cls].each(q, [&](std::uint32_t id) {
      const CadCanvas::TextLabel& t = texts_.at(id);
      const double k = textReach(t.text);
      // The closer test with the label's own k. Height 2.5, k 20.4, margin 5 and scale 10 give 51
      // + (20.4 + 5 + 4 + 1) / 10 = 54.04 world units.
      const double r = t.height * k + (k + marginPx + kTextSlackPx + 1) / scale;
      if (std::fabs(t.x - w.x()) <= r && std::fabs(t.y - w.y()) <= r) out.push_back(int(id));
    });
  }
  // Merges the labels that are measured each time with the grid hits and drops the repeats from
  // labels that span several cells.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CadSpatialIndex::sync(const CadCanvas& c) {
  // Styles: only the largest weight is kept, for the line-weight tolerance.
  bool stylesSame = c.polylineStyles.size() == styles_.size();
  for (std::size_t k = 0; stylesSame && k < styles_.chunkCount(); ++k)
    stylesSame = c.polylineStyles.sharesChunk(styles_, k);
  if (!stylesSame || !built_) {
    styles_ = c.polylineStyles;
    maxWeight_ = 0;
    for (std::size_t i = 0; i < styles_.size(); ++i)
      if (!(styles_.at(i).weightMm <= maxWeight_)) maxWeight_ = styles_.at(i).weightMm;
  }
  // These three read built_ to tell the first sync from later ones, so it is set only after they
  // have run.
  syncPoints(c);
  syncTables(c);
  syncTexts(c);

  if (!built_) {
    rebuild(c);
    built_ = true;
    return;
  }
  const CadList<CadCanvas::Vertices>& now = c.polylines;
  const std::size_t oldN = polys_.size(), newN = now.size();
  const std::size_t chunk = CadList<CadCanvas::Vertices>::chunkSize();
  std::vector<int> changed;
  for (std::size_t k = 0; k * chunk < std::max(oldN, newN); ++k) {
    if (now.sharesChunk(polys_, k)) continue;
    const std::size_t end = std::min(std::max(oldN, newN), (k + 1) * chunk);
    for (std::size_t i = k * chunk; i < end; ++i) {
      // Vertex data still shared with the kept copy, at the same length, cannot have changed, so
      // the coordinates need no comparing.
      if (i < oldN && i < newN && now.at(i).isSharedWith(polys_.at(i)) &&
          now.at(i).size() == polys_.at(i).size())
        continue;
      // Indices past the old end are new polylines and those past the new end are removed ones;
      // the bounds checks below give each its half of the work.
      changed.push_back(int(i));
    }
    // With 1000 polylines, more than 314 changes lead to a full rebuild, and the comparison stops
    // early.
    if (changed.size() > newN / 4 + 64) {
      rebuild(c);
      return;
    }
  }
  if (changed.empty()) return;
  // The order matters: old pieces leave the grid by the old vertex counts, then polys_ is
  // replaced, then the new pieces are made from it.
  for (int i : changed)
    if (std::size_t(i) < oldN) unindexPolyline(i);
  polys_ = now;
  if (newN > polyFirst_.size()) makeRoom(polyFirst_, newN - polyFirst_.size());
  polyFirst_.resize(newN, 0);
  for (int i : changed)
    if (std::size_t(i) < newN) indexPolyline(i, true);
  // pieces_ holds live and dead records alike; a rebuild is what drops the dead ones.
  if (deadPieces_ > pieces_.size() / 2 + 1024 || pieceGrid_.worn()) rebuild(c);
}

// ---- queries ---------------------------------------------------------------------

void CadSpatialIndex::pieces(const Box& q, std::vector<Piece>& out) const {
  out.clear();
  // Dead pieces were taken out of the grid; only live ones come back.
  pieceGrid_.each(q, [&](std::uint32_t id) {
    const Box b = pieces_[id].box();
    // A piece can share a cell with q and still lie apart from it, hence the test. Boxes that are
    // not finite skip it and are returned.
    if (finiteBox(b) && !b.meets(q)) return;
    out.push_back(pieceAt(id));
  });
  auto before = [](const Piece& a, const Piece& b) {
    return a.poly != b.poly ? a.poly < b.poly : a.first < b.first;
  };
  auto same = [](const Piece& a, const Piece& b) { return a.poly == b.poly && a.first == b.first; };
  std::sort(out.begin(), out.end(), before);
  out.erase(std::unique(out.begin(), out.end(), same), out.end());
}

void CadSpatialIndex::polylinesMeeting(const Box& q, std::vector<int>& out) const {
  out.clear();
  const std::size_t n = polyFirst_.size();
  // A few hits are sorted, many are marked in a table read in order: both ascending.
  bool many = false;
  auto mark = [this](std::uint32_t i) { marks_[i >> 6] |= std::uint64_t(1) << (i & 63); };
  pieceGrid_.each(q, [&](std::uint32_t id) {
    const Stored& p = pieces_[id];
    const Box b = p.box();
    if (finiteBox(b) && !b.meets(q)) return;
    if (many) {
      mark(p.poly);
      return;
    }
    out.push_back(int(p.poly));
    // For 10000 polylines the switch to bits comes after 376 hits, repeats included. marks_ is
    // scratch space shared by const calls, so two of these queries must not run on one index at
    // the same time.
    if (out.size() <= n / 32 + 64) return;
    many = true;
    marks_.assign((n + 63) / 64, 0);
    for (int i : out) mark(std::uint32_t(i));
  });
  if (many) {
    out.clear();
    // Takes the lowest set bit and then clears it, so the numbers come out ascending: bit 6 of
    // word 1 is polyline 70.
    for (std::size_t w = 0; w < marks_.size(); ++w)
      for (std::uint64_t bits = marks_[w]; bits; bits &= bits - 1)
        out.push_back(int(w * 64 + std::size_t(__builtin_ctzll(bits))));
    return;
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool CadSpatialIndex::polylineExtent(Box* out) const {
  if (!havePieceExt_) return false;
  *out = pieceExt_;
  return true;
}

void CadSpatialIndex::points(const Box& q, std::vector<int>& out) const {
  out.clear();
  pointGrid_.each(q, [&](std::uint32_t id) {
    const CadCanvas::SurveyPoint& s = pts_.at(id);
    const QPointF p(s.x, s.y);
    // Both edges count as inside. A point whose position is not finite is returned whatever q is,
    // leaving the decision to the caller.
    if (std::isfinite(p.x()) && std::isfinite(p.y()) &&
        !(p.x() >= q.x0 && p.x() <= q.x1 && p.y() >= q.y0 && p.y() <= q.y1))
      return;
    out.push_back(int(id));
  });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CadSpatialIndex::tables(const Box& q, std::vector<int>& out) const {
  out.clear();
  tableGrid_.each(q, [&](std::uint32_t id) {
    const Box& b = tableBoxes_[id];
    if (finiteBox(b) && !b.meets(q)) return;
    out.push_back(int(id));
  });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CadSpatialIndex::boxesContaining(const QPointF& w, double margin,
                                      std::vector<int>& out) const {
  out.clear();
  // Goes over all polylines in order, without the grid, so the result needs no sorting. A polygon
  // of 64 vertices costs 4 stored boxes here instead of 64 vertex reads.
  for (std::size_t i = 0; i < polyFirst_.size(); ++i) {
    if (polys_.at(i).size() < 4) continue;
    // The polygon lies within the union of its pieces' boxes; one with an unordered or
    // infinite coordinate is always measured.
    const std::uint32_t f = polyFirst_[i], n = pieceCount(std::size_t(polys_.at(i).size()));
    // Starts as an inverted box, so the first piece sets all four sides.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool unbounded = false;
    for (std::uint32_t k = f; k < f + n; ++k) {
      const Box b = pieces_[k].box();
      unbounded = unbounded || !finiteBox(b);
      x0 = std::min(x0, b.x0);
      y0 = std::min(y0, b.y0);
      x1 = std::max(x1, b.x1);
      y1 = std::max(y1, b.y1);
    }
    const bool inside = unbounded || (w.x() >= x0 - margin && w.x() <= x1 + margin &&
                                      w.y() >= y0 - margin && w.y() <= y1 + margin);
    if (inside) out.push_back(int(i));
  }
}

CadSpatialIndex::Box CadSpatialIndex::around(const CadCanvas& c, const QPointF& widget,
                                             double radiusPx) {
  const double scale = std::max(c.viewScale, 1e-12);
  const QPointF w = c.toWorld(widget);
  const double h = (radiusPx + 1.0) / scale;
  // Allows for rounding in large coordinates: near x 500000 and y 4000000 it adds about 0.0045
  // world units.
  const double slack = 1e-9 * (std::fabs(w.x()) + std::fabs(w.y()) + h);
  return Box{w.x() - h - slack, w.y() - h - slack, w.x() + h + slack, w.y() + h + slack};
}

CadSpatialIndex::Box CadSpatialIndex::around(const CadCanvas& c, const QRectF& widget) {
  const double s = c.viewScale, ox = c.width() / 2.0 + c.panX, oy = c.height() / 2.0 + c.panY;
  // A scale that is zero, negative or NaN makes all four sides NaN, and Grid::each then reads all
  // cells.
  const double g = s > 0 ? 1 / s : NAN;
  // Widget y grows downward and world y upward, so the rectangle's bottom gives the lower bound.
  // For an 800 by 600 canvas without pan at scale 2, the full rectangle gives x from -200.5 to
  // 200.5 and y from -150.5 to 150.5, before the slack.
  const Box q{(widget.left() - ox) / s - g, (oy - widget.bottom()) / s - g,
              (widget.right() - ox) / s + g, (oy - widget.top()) / s + g};
  const double slack =
      1e-9 * (std::fabs(q.x0) + std::fabs(q.y0) + std::fabs(q.x1) + std::fabs(q.y1));
  return Box{q.x0 - slack, q.y0 - slack, q.x1 + slack, q.y1 + slack};
}

std::size_t CadSpatialIndex::memoryBytes() const {
  // The kept containers share their elements and chunk tables with the drawing's own,
  // which the drawing counts; everything else the index holds is counted here.
  std::size_t b = sizeof(*this);
  b += pieces_.capacity() * sizeof(Stored);
  b += polyFirst_.capacity() * sizeof(std::uint32_t) + textAlways_.capacity() * sizeof(int);
  b += marks_.capacity() * sizeof(std::uint64_t);
  b += tableBoxes_.capacity() * sizeof(Box);
  // The Grid objects themselves lie within sizeof(*this), so this adds just the memory they have
  // allocated.
  b += pieceGrid_.memoryBytes() + pointGrid_.memoryBytes() + tableGrid_.memoryBytes();
  for (const Grid& g : textGrid_) b += g.memoryBytes();
  return b;
}
