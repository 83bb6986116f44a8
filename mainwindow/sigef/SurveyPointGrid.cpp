/*
 * Indexes fixed positions by square cell, so that a radius search reads only nearby ones. The
 * constructor sorts the indices by cell and records each cell's run in a hash table; cellOf turns
 * coordinates into a cell and cellAt finds its run. within() walks the cells or falls back to a
 * scan, and returns the same ascending order either way.
 */
#include "mainwindow/sigef/SurveyPointGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// Cells beyond this index would overflow the key; such positions are never near a perimeter.
constexpr double kMaxCellIndex = 2.0e9;
}  // namespace

namespace {
// The key holds cx in its upper half and the mask keeps only low bits, so unmixed keys would put
// all cells of one cy on the same slot.
std::uint64_t mix(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return k;
}
}  // namespace

SurveyPointGrid::SurveyPointGrid(std::vector<QPointF> positions, double cell)
    : positions_(std::move(positions)), cell_(cell > 0 && std::isfinite(cell) ? cell : 1.0) {
  std::vector<std::pair<std::uint64_t, int>> keyed;
  keyed.reserve(positions_.size());
  for (int i = 0; i < int(positions_.size()); ++i) {
    std::int64_t cx = 0, cy = 0;
    // A position without a cell is left out of sorted_ but stays in positions_, so indices still
    // match the caller's list.
    if (cellOf(positions_[std::size_t(i)].x(), positions_[std::size_t(i)].y(), &cx, &cy))
      keyed.emplace_back(key(cx, cy), i);
  }
  // Pairs sort by key, then by index, which leaves each cell's run contiguous and ascending.
  std::sort(keyed.begin(), keyed.end());
  sorted_.resize(keyed.size());
  int runs = 0;
  for (std::size_t k = 0; k < keyed.size(); ++k) {
    sorted_[k] = keyed[k].second;
    if (k == 0 || keyed[k].first != keyed[k - 1].first) ++runs;
  }
  // A power of two lets mask_ replace a modulo, and at least half the slots stay free, so probing
  // ends: 20 cells give 64 slots.
  std::size_t cap = 16;
  while (cap < std::size_t(runs) * 2) cap <<= 1;
  mask_ = cap - 1;
  slotKey_.assign(cap, 0);
  // A start of -1 marks a free slot; the key cannot, since 0 is the key of cell (0, 0).
  slotStart_.assign(cap, -1);
  slotCount_.assign(cap, 0);
  for (std::size_t k = 0; k < keyed.size();) {
    std::size_t e = k;
    while (e < keyed.size() && keyed[e].first == keyed[k].first) ++e;
    std::uint64_t s = mix(keyed[k].first) & mask_;
    while (slotStart_[s] >= 0) s = (s + 1) & mask_;
    slotKey_[s] = keyed[k].first;
    slotStart_[s] = int(k);
    slotCount_[s] = int(e - k);
    k = e;
  }
  cellCount_ = runs;
}

// Copies the coordinates, so index i matches canvas.surveyPoints[i] only while that list is
// unchanged.
SurveyPointGrid SurveyPointGrid::ofSurveyPoints(const CadCanvas& canvas, double cell) {
  std::vector<QPointF> positions;
  positions.reserve(canvas.surveyPoints.size());
  for (const CadCanvas::SurveyPoint& p : canvas.surveyPoints) positions.emplace_back(p.x, p.y);
  return SurveyPointGrid(std::move(positions), cell);
}

bool SurveyPointGrid::cellOf(double x, double y, std::int64_t* cx, std::int64_t* cy) const {
  // floor, unlike truncation, keeps cells equal around zero: with side 2, -0.5 falls in cell -1
  // and 0.5 in cell 0.
  const double fx = std::floor(x / cell_), fy = std::floor(y / cell_);
  if (!std::isfinite(fx) || !std::isfinite(fy) || std::abs(fx) > kMaxCellIndex ||
      std::abs(fy) > kMaxCellIndex)
    return false;
  *cx = std::int64_t(fx);
  *cy = std::int64_t(fy);
  return true;
}

SurveyPointGrid::Span SurveyPointGrid::cellAt(std::int64_t cx, std::int64_t cy) const {
  // A default-constructed grid has no slots at all, so probing it would read out of bounds.
  if (sorted_.empty()) return {};
  const std::uint64_t k = key(cx, cy);
  for (std::uint64_t s = mix(k) & mask_; slotStart_[s] >= 0; s = (s + 1) & mask_)
    if (slotKey_[s] == k)
      return {sorted_.data() + slotStart_[s], sorted_.data() + slotStart_[s] + slotCount_[s]};
  return {};
}

std::vector<int> SurveyPointGrid::within(const QPointF& p, double r) const {
  std::vector<int> out;
  // Written as a negation so that a NaN radius is refused too.
  if (!(r >= 0) || !std::isfinite(r)) return out;
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!cellOf(p.x() - r, p.y() - r, &x0, &y0) || !cellOf(p.x() + r, p.y() + r, &x1, &y1)) {
    // A query box off the grid's range: the plain scan gives the same answer.
    for (int i = 0; i < int(positions_.size()); ++i) {
      const QPointF& q = positions_[std::size_t(i)];
      if (std::hypot(q.x() - p.x(), q.y() - p.y()) <= r) out.push_back(i);
    }
    return out;
  }
  const std::int64_t span = (x1 - x0 + 1) * (y1 - y0 + 1);
  // Visiting more cells than are occupied costs more than a scan: r 10 with side 2 around the
  // origin spans 11 x 11 = 121 cells, so with 50 occupied (limit 66) the list is scanned.
  if (span > std::int64_t(cellCount_) + 16) {
    for (int i : sorted_) {
      const QPointF& q = positions_[std::size_t(i)];
      if (std::hypot(q.x() - p.x(), q.y() - p.y()) <= r) out.push_back(i);
    }
  } else {
    for (std::int64_t cx = x0; cx <= x1; ++cx)
      for (std::int64_t cy = y0; cy <= y1; ++cy)
        for (Span c = cellAt(cx, cy); c.begin != c.end; ++c.begin) {
          const QPointF& q = positions_[std::size_t(*c.begin)];
          if (std::hypot(q.x() - p.x(), q.y() - p.y()) <= r) out.push_back(*c.begin);
        }
  }
  // Both branches collect in cell order; sorting restores list order.
  std::sort(out.begin(), out.end());
  return out;
}
