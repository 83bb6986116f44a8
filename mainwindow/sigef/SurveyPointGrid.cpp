#include "mainwindow/sigef/SurveyPointGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// Cells beyond this index would overflow the key; such positions are never near a perimeter.
constexpr double kMaxCellIndex = 2.0e9;
}  // namespace

SurveyPointGrid::SurveyPointGrid(std::vector<QPointF> positions, double cell)
    : positions_(std::move(positions)), cell_(cell > 0 && std::isfinite(cell) ? cell : 1.0) {
  cells_.reserve(positions_.size() / 2 + 1);
  for (int i = 0; i < int(positions_.size()); ++i) {
    std::int64_t cx = 0, cy = 0;
    if (cellOf(positions_[std::size_t(i)].x(), positions_[std::size_t(i)].y(), &cx, &cy))
      cells_[key(cx, cy)].push_back(i);
  }
}

SurveyPointGrid SurveyPointGrid::ofSurveyPoints(const CadCanvas& canvas, double cell) {
  std::vector<QPointF> positions;
  positions.reserve(canvas.surveyPoints.size());
  for (const CadCanvas::SurveyPoint& p : canvas.surveyPoints) positions.emplace_back(p.x, p.y);
  return SurveyPointGrid(std::move(positions), cell);
}

bool SurveyPointGrid::cellOf(double x, double y, std::int64_t* cx, std::int64_t* cy) const {
  const double fx = std::floor(x / cell_), fy = std::floor(y / cell_);
  if (!std::isfinite(fx) || !std::isfinite(fy) || std::abs(fx) > kMaxCellIndex || std::abs(fy) > kMaxCellIndex)
    return false;
  *cx = std::int64_t(fx);
  *cy = std::int64_t(fy);
  return true;
}

const std::vector<int>* SurveyPointGrid::cellAt(std::int64_t cx, std::int64_t cy) const {
  const auto it = cells_.find(key(cx, cy));
  return it == cells_.end() ? nullptr : &it->second;
}

std::vector<int> SurveyPointGrid::within(const QPointF& p, double r) const {
  std::vector<int> out;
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
  if (span > std::int64_t(cells_.size()) + 16) {
    for (const auto& [k, list] : cells_) {
      (void)k;
      for (int i : list) {
        const QPointF& q = positions_[std::size_t(i)];
        if (std::hypot(q.x() - p.x(), q.y() - p.y()) <= r) out.push_back(i);
      }
    }
  } else {
    for (std::int64_t cx = x0; cx <= x1; ++cx)
      for (std::int64_t cy = y0; cy <= y1; ++cy)
        if (const std::vector<int>* c = cellAt(cx, cy))
          for (int i : *c) {
            const QPointF& q = positions_[std::size_t(i)];
            if (std::hypot(q.x() - p.x(), q.y() - p.y()) <= r) out.push_back(i);
          }
  }
  std::sort(out.begin(), out.end());
  return out;
}
