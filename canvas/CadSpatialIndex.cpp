#include "canvas/CadSpatialIndex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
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
  if (n > 0 && area > 0) cell = std::sqrt(area * perCell / double(n));
  if (!(cell > 0) || !std::isfinite(cell)) cell = std::max({w, h, 1.0}) / std::max<double>(1, std::sqrt(double(n)));
  if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
  return cell;
}
// Outside the float range the bound is the range's end or infinity (the conversion
// itself would be undefined there).
float down(double v) {
  if (std::isnan(v)) return NAN;
  if (v > double(FLT_MAX)) return FLT_MAX;
  if (v < -double(FLT_MAX)) return -INFINITY;
  float f = float(v);
  if (double(f) > v) f = std::nextafter(f, -INFINITY);
  return f;
}
float up(double v) {
  if (std::isnan(v)) return NAN;
  if (v > double(FLT_MAX)) return INFINITY;
  if (v < -double(FLT_MAX)) return -FLT_MAX;
  float f = float(v);
  if (double(f) < v) f = std::nextafter(f, INFINITY);
  return f;
}
}  // namespace

double CadSpatialIndex::Piece::pixelsFrom(const QPointF& w, double scale) const {
  const double dx = std::max({double(x0) - w.x(), 0.0, w.x() - double(x1)});
  const double dy = std::max({double(y0) - w.y(), 0.0, w.y() - double(y1)});
  const double d = std::hypot(dx, dy) * scale;
  return std::isfinite(d) ? d : 0;
}

// ---- grid ------------------------------------------------------------------------

void CadSpatialIndex::Grid::reset(double cell, double ox, double oy) {
  cell_ = cell;
  ox_ = std::isfinite(ox) ? ox : 0;
  oy_ = std::isfinite(oy) ? oy : 0;
  cells_.clear();
  large_.clear();
}

bool CadSpatialIndex::Grid::cellRange(const Box& b, std::int64_t& ix0, std::int64_t& iy0, std::int64_t& ix1,
                                      std::int64_t& iy1) const {
  if (!finiteBox(b)) return false;
  const double lim = 1e9;
  const double fx0 = std::floor((b.x0 - ox_) / cell_), fx1 = std::floor((b.x1 - ox_) / cell_);
  const double fy0 = std::floor((b.y0 - oy_) / cell_), fy1 = std::floor((b.y1 - oy_) / cell_);
  if (!(std::fabs(fx0) < lim && std::fabs(fx1) < lim && std::fabs(fy0) < lim && std::fabs(fy1) < lim)) return false;
  ix0 = std::int64_t(fx0);
  ix1 = std::int64_t(fx1);
  iy0 = std::int64_t(fy0);
  iy1 = std::int64_t(fy1);
  return true;
}

void CadSpatialIndex::Grid::insert(std::uint32_t id, const Box& b) {
  std::int64_t ix0, iy0, ix1, iy1;
  if (!cellRange(b, ix0, iy0, ix1, iy1) || (ix1 - ix0 + 1) * (iy1 - iy0 + 1) > kMaxCellsPerEntry) {
    large_.push_back(id);
    return;
  }
  for (std::int64_t ix = ix0; ix <= ix1; ++ix)
    for (std::int64_t iy = iy0; iy <= iy1; ++iy) cells_[key(ix, iy)].push_back(id);
}

void CadSpatialIndex::Grid::remove(std::uint32_t id, const Box& b) {
  auto drop = [id](std::vector<std::uint32_t>& v) {
    auto it = std::find(v.begin(), v.end(), id);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
  };
  std::int64_t ix0, iy0, ix1, iy1;
  if (!cellRange(b, ix0, iy0, ix1, iy1) || (ix1 - ix0 + 1) * (iy1 - iy0 + 1) > kMaxCellsPerEntry) {
    drop(large_);
    return;
  }
  for (std::int64_t ix = ix0; ix <= ix1; ++ix)
    for (std::int64_t iy = iy0; iy <= iy1; ++iy) {
      auto it = cells_.find(key(ix, iy));
      if (it == cells_.end()) continue;
      drop(it->second);
      if (it->second.empty()) cells_.erase(it);
    }
}

void CadSpatialIndex::Grid::query(const Box& q, std::vector<std::uint32_t>& out) const {
  out.insert(out.end(), large_.begin(), large_.end());
  std::int64_t ix0, iy0, ix1, iy1;
  if (!cellRange(q, ix0, iy0, ix1, iy1)) {
    // A query beyond the grid's range: every cell.
    for (const auto& kv : cells_) out.insert(out.end(), kv.second.begin(), kv.second.end());
    return;
  }
  const double n = double(ix1 - ix0 + 1) * double(iy1 - iy0 + 1);
  if (n > double(cells_.size())) {
    for (const auto& kv : cells_) {
      const std::int64_t ix = std::int64_t(std::int32_t(std::uint32_t(kv.first >> 32)));
      const std::int64_t iy = std::int64_t(std::int32_t(std::uint32_t(kv.first & 0xffffffffu)));
      if (ix >= ix0 && ix <= ix1 && iy >= iy0 && iy <= iy1) out.insert(out.end(), kv.second.begin(), kv.second.end());
    }
    return;
  }
  for (std::int64_t ix = ix0; ix <= ix1; ++ix)
    for (std::int64_t iy = iy0; iy <= iy1; ++iy) {
      auto it = cells_.find(key(ix, iy));
      if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
}

std::size_t CadSpatialIndex::Grid::memoryBytes() const {
  std::size_t b = large_.capacity() * sizeof(std::uint32_t);
  b += cells_.bucket_count() * sizeof(void*);
  for (const auto& kv : cells_) b += sizeof(kv) + 2 * sizeof(void*) + kv.second.capacity() * sizeof(std::uint32_t);
  return b;
}

// ---- polylines -------------------------------------------------------------------

void CadSpatialIndex::indexPolyline(int i) {
  const CadCanvas::Vertices& v = polys_.at(std::size_t(i));
  polyFirst_[std::size_t(i)] = std::uint32_t(pieces_.size());
  const int n = int(v.size());
  std::uint32_t count = 0;
  for (int first = 0; first < std::max(n - 1, n == 1 ? 1 : 0); first += kPieceSegments) {
    const int segs = std::max(0, std::min(kPieceSegments, n - 1 - first));
    Box b{v.at(first).x(), v.at(first).y(), v.at(first).x(), v.at(first).y()};
    bool nan = false;
    for (int k = first; k <= first + segs; ++k) {
      const double x = v.at(k).x(), y = v.at(k).y();
      if (std::isnan(x) || std::isnan(y)) nan = true;
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
    // A piece with an unordered coordinate is read by every query, as a scan would.
    if (nan) b = Box{NAN, NAN, NAN, NAN};
    if (finiteBox(b)) {
      if (!havePieceExt_) pieceExt_ = b;
      pieceExt_ = Box{std::min(pieceExt_.x0, b.x0), std::min(pieceExt_.y0, b.y0), std::max(pieceExt_.x1, b.x1),
                      std::max(pieceExt_.y1, b.y1)};
      havePieceExt_ = true;
    }
    const std::uint32_t id = std::uint32_t(pieces_.size());
    Piece pc;
    pc.poly = i;
    pc.first = first;
    pc.segs = std::uint16_t(segs);
    pc.last = first + segs >= n - 1;
    pc.x0 = down(b.x0);
    pc.y0 = down(b.y0);
    pc.x1 = up(b.x1);
    pc.y1 = up(b.y1);
    pieces_.push_back(pc);
    pieceGrid_.insert(id, pc.box());
    ++count;
  }
  polyCount_[std::size_t(i)] = count;
}

void CadSpatialIndex::unindexPolyline(int i) {
  const std::uint32_t f = polyFirst_[std::size_t(i)], n = polyCount_[std::size_t(i)];
  for (std::uint32_t k = f; k < f + n; ++k) pieceGrid_.remove(k, pieces_[k].box());
  deadPieces_ += n;
  polyCount_[std::size_t(i)] = 0;
}

void CadSpatialIndex::rebuild(const CadCanvas& c) {
  ++fullBuilds_;
  polys_ = c.polylines;
  pieces_.clear();
  deadPieces_ = 0;
  havePieceExt_ = false;
  const std::size_t n = polys_.size();
  polyFirst_.assign(n, 0);
  polyCount_.assign(n, 0);
  Box ext{0, 0, 0, 0};
  bool have = false;
  std::size_t segs = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const CadCanvas::Vertices& v = polys_.at(i);
    segs += std::size_t(v.size());
    for (const QPointF& p : v) {
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
      if (!have) ext = Box{p.x(), p.y(), p.x(), p.y()};
      ext = Box{std::min(ext.x0, p.x()), std::min(ext.y0, p.y()), std::max(ext.x1, p.x()), std::max(ext.y1, p.y())};
      have = true;
    }
  }
  pieces_.reserve(n + segs / kPieceSegments);
  pieceGrid_.reset(cellFor(ext, n + segs / kPieceSegments, 16), ext.x0, ext.y0);
  for (std::size_t i = 0; i < n; ++i) indexPolyline(int(i));
}

void CadSpatialIndex::syncPoints(const CadCanvas& c) {
  bool same = c.surveyPoints.size() == pts_.size();
  for (std::size_t k = 0; same && k < pts_.chunkCount(); ++k) same = c.surveyPoints.sharesChunk(pts_, k);
  if (same && built_) return;
  pts_ = c.surveyPoints;
  const std::size_t n = pts_.size();
  std::vector<QPointF> pos(n);
  maxMarker_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const CadCanvas::SurveyPoint& s = pts_.at(i);
    pos[i] = QPointF(s.x, s.y);
    if (s.markerSize > maxMarker_ || std::isnan(s.markerSize)) maxMarker_ = s.markerSize;
  }
  // Only moved points are re-bucketed when the count stayed.
  if (built_ && pos.size() == ptPos_.size() && !pointGrid_.empty()) {
    for (std::size_t i = 0; i < n; ++i) {
      if (pos[i].x() == ptPos_[i].x() && pos[i].y() == ptPos_[i].y()) continue;
      const QPointF o = ptPos_[i];
      pointGrid_.remove(std::uint32_t(i), Box{o.x(), o.y(), o.x(), o.y()});
      const QPointF p = pos[i];
      pointGrid_.insert(std::uint32_t(i), std::isnan(p.x()) || std::isnan(p.y()) ? Box{NAN, NAN, NAN, NAN}
                                                                                   : Box{p.x(), p.y(), p.x(), p.y()});
    }
    ptPos_ = std::move(pos);
    return;
  }
  ptPos_ = std::move(pos);
  Box ext{0, 0, 0, 0};
  bool have = false;
  for (const QPointF& p : ptPos_) {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
    if (!have) ext = Box{p.x(), p.y(), p.x(), p.y()};
    ext = Box{std::min(ext.x0, p.x()), std::min(ext.y0, p.y()), std::max(ext.x1, p.x()), std::max(ext.y1, p.y())};
    have = true;
  }
  pointGrid_.reset(cellFor(ext, n, 4), ext.x0, ext.y0);
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF p = ptPos_[i];
    pointGrid_.insert(std::uint32_t(i), std::isnan(p.x()) || std::isnan(p.y()) ? Box{NAN, NAN, NAN, NAN}
                                                                                 : Box{p.x(), p.y(), p.x(), p.y()});
  }
}

void CadSpatialIndex::syncTables(const CadCanvas& c) {
  bool same = c.tables.size() == tabs_.size();
  for (std::size_t k = 0; same && k < tabs_.chunkCount(); ++k) same = c.tables.sharesChunk(tabs_, k);
  if (same && built_) return;
  tabs_ = c.tables;
  const std::size_t n = tabs_.size();
  tableBoxes_.assign(n, Box{});
  Box ext{0, 0, 0, 0};
  bool have = false;
  for (std::size_t i = 0; i < n; ++i) {
    const QRectF r = c.tableWorldBounds(tabs_.at(i));
    Box b{r.left(), r.top(), r.right(), r.bottom()};
    if (!finiteBox(b)) b = Box{NAN, NAN, NAN, NAN};
    tableBoxes_[i] = b;
    if (!finiteBox(b)) continue;
    if (!have) ext = b;
    ext = Box{std::min(ext.x0, b.x0), std::min(ext.y0, b.y0), std::max(ext.x1, b.x1), std::max(ext.y1, b.y1)};
    have = true;
  }
  tableGrid_.reset(cellFor(ext, n, 2), ext.x0, ext.y0);
  for (std::size_t i = 0; i < n; ++i) tableGrid_.insert(std::uint32_t(i), tableBoxes_[i]);
}

namespace {
// A label's reach in units of its screen cap height (at least one pixel): the advance of
// a character and the spacing of a line stay under two cap heights in the fonts used,
// the box's height and alignment add under five, a neighbour label's margin 0.4.
double textReach(const QString& text) {
  return 2.0 * double(text.size()) + 2.5 * double(text.count(QLatin1Char('\n')) + 1) + 5.4;
}
constexpr double kTextClassReach[] = {16, 32, 64, 128};
constexpr double kTextSlackPx = 4;
}  // namespace

void CadSpatialIndex::syncTexts(const CadCanvas& c) {
  bool same = c.textLabels.size() == texts_.size();
  for (std::size_t k = 0; same && k < texts_.chunkCount(); ++k) same = c.textLabels.sharesChunk(texts_, k);
  if (same && built_) return;
  texts_ = c.textLabels;
  const std::size_t n = texts_.size();
  textAnchor_.assign(n, QPointF());
  textAlways_.clear();
  Box ext{0, 0, 0, 0};
  bool have = false;
  for (std::size_t i = 0; i < n; ++i) {
    const CadCanvas::TextLabel& t = texts_.at(i);
    textAnchor_[i] = QPointF(t.x, t.y);
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) continue;
    if (!have) ext = Box{t.x, t.y, t.x, t.y};
    ext = Box{std::min(ext.x0, t.x), std::min(ext.y0, t.y), std::max(ext.x1, t.x), std::max(ext.y1, t.y)};
    have = true;
  }
  for (Grid& g : textGrid_) g.reset(cellFor(ext, n, 2), ext.x0, ext.y0);
  for (std::size_t i = 0; i < n; ++i) {
    const CadCanvas::TextLabel& t = texts_.at(i);
    const double k = textReach(t.text);
    int cls = 0;
    while (cls < kTextClasses && k > kTextClassReach[cls]) ++cls;
    // Tabs advance by tab stops, not by characters: such labels are always measured.
    if (cls == kTextClasses || t.text.contains(QLatin1Char('\t')) || !std::isfinite(t.height) || !(t.height >= 0)) {
      textAlways_.push_back(int(i));
      continue;
    }
    const double r = t.height * k;
    textGrid_[cls].insert(std::uint32_t(i), Box{t.x - r, t.y - r, t.x + r, t.y + r});
  }
}

void CadSpatialIndex::textLabels(const CadCanvas& c, const QPointF& p, double marginPx, std::vector<int>& out) const {
  out = textAlways_;
  const double scale = std::max(c.viewScale, 1e-12);
  for (int cls = 0; cls < kTextClasses; ++cls) {
    const double px = kTextClassReach[cls] + marginPx + kTextSlackPx;
    const Box q = around(c, p, px);
    scratch_.clear();
    textGrid_[cls].query(q, scratch_);
    for (std::uint32_t id : scratch_) {
      const CadCanvas::TextLabel& t = texts_.at(id);
      const double k = textReach(t.text);
      const double r = t.height * k + (k + marginPx + kTextSlackPx + 1) / scale;
      const QPointF w = c.toWorld(p);
      if (std::fabs(t.x - w.x()) <= r && std::fabs(t.y - w.y()) <= r) out.push_back(int(id));
    }
  }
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
      if (i < oldN && i < newN && now.at(i).isSharedWith(polys_.at(i)) && now.at(i).size() == polys_.at(i).size())
        continue;
      changed.push_back(int(i));
    }
    if (changed.size() > newN / 4 + 64) {
      rebuild(c);
      return;
    }
  }
  if (changed.empty()) return;
  for (int i : changed)
    if (std::size_t(i) < oldN) unindexPolyline(i);
  polys_ = now;
  polyFirst_.resize(newN, 0);
  polyCount_.resize(newN, 0);
  for (int i : changed)
    if (std::size_t(i) < newN) indexPolyline(i);
  if (deadPieces_ > pieces_.size() / 2 + 1024) rebuild(c);
}

// ---- queries ---------------------------------------------------------------------

void CadSpatialIndex::pieces(const Box& q, std::vector<Piece>& out) const {
  out.clear();
  scratch_.clear();
  pieceGrid_.query(q, scratch_);
  std::sort(scratch_.begin(), scratch_.end());
  scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
  for (std::uint32_t id : scratch_) {
    const Piece& p = pieces_[id];
    // Dead pieces were taken out of the grid; only live ones come back.
    const Box b = p.box();
    if (finiteBox(b) && !b.meets(q)) continue;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end(),
            [](const Piece& a, const Piece& b) { return a.poly != b.poly ? a.poly < b.poly : a.first < b.first; });
}

void CadSpatialIndex::polylinesMeeting(const Box& q, std::vector<int>& out) const {
  out.clear();
  scratch_.clear();
  pieceGrid_.query(q, scratch_);
  const std::size_t n = polyFirst_.size();
  // Many hits are marked in a table read in order, a few sorted: both ascending.
  const bool many = scratch_.size() > n / 32;
  if (many) marks_.assign(n, 0);
  for (std::uint32_t id : scratch_) {
    const Piece& p = pieces_[id];
    const Box b = p.box();
    if (finiteBox(b) && !b.meets(q)) continue;
    if (many) marks_[std::size_t(p.poly)] = 1;
    else out.push_back(p.poly);
  }
  if (many) {
    for (std::size_t i = 0; i < n; ++i)
      if (marks_[i]) out.push_back(int(i));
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
  scratch_.clear();
  pointGrid_.query(q, scratch_);
  std::sort(scratch_.begin(), scratch_.end());
  scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
  for (std::uint32_t id : scratch_) {
    const QPointF& p = ptPos_[id];
    if (std::isfinite(p.x()) && std::isfinite(p.y()) && !(p.x() >= q.x0 && p.x() <= q.x1 && p.y() >= q.y0 && p.y() <= q.y1))
      continue;
    out.push_back(int(id));
  }
}

void CadSpatialIndex::tables(const Box& q, std::vector<int>& out) const {
  out.clear();
  scratch_.clear();
  tableGrid_.query(q, scratch_);
  std::sort(scratch_.begin(), scratch_.end());
  scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
  for (std::uint32_t id : scratch_) {
    const Box& b = tableBoxes_[id];
    if (finiteBox(b) && !b.meets(q)) continue;
    out.push_back(int(id));
  }
}

void CadSpatialIndex::boxesContaining(const QPointF& w, double margin, std::vector<int>& out) const {
  out.clear();
  for (std::size_t i = 0; i < polyFirst_.size(); ++i) {
    if (polys_.at(i).size() < 4) continue;
    // The polygon lies within the union of its pieces' boxes; one with an unordered or
    // infinite coordinate is always measured.
    const std::uint32_t f = polyFirst_[i], n = polyCount_[i];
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
    const bool inside =
        unbounded || (w.x() >= x0 - margin && w.x() <= x1 + margin && w.y() >= y0 - margin && w.y() <= y1 + margin);
    if (inside) out.push_back(int(i));
  }
}

CadSpatialIndex::Box CadSpatialIndex::around(const CadCanvas& c, const QPointF& widget, double radiusPx) {
  const double scale = std::max(c.viewScale, 1e-12);
  const QPointF w = c.toWorld(widget);
  const double h = (radiusPx + 1.0) / scale;
  const double slack = 1e-9 * (std::fabs(w.x()) + std::fabs(w.y()) + h);
  return Box{w.x() - h - slack, w.y() - h - slack, w.x() + h + slack, w.y() + h + slack};
}

std::size_t CadSpatialIndex::memoryBytes() const {
  std::size_t b = sizeof(*this);
  b += pieces_.capacity() * sizeof(Piece);
  b += (polyFirst_.capacity() + polyCount_.capacity()) * sizeof(std::uint32_t);
  b += ptPos_.capacity() * sizeof(QPointF) + tableBoxes_.capacity() * sizeof(Box);
  b += pieceGrid_.memoryBytes() + pointGrid_.memoryBytes() + tableGrid_.memoryBytes();
  return b;
}
