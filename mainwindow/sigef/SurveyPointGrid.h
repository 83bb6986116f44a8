#pragma once
// A uniform grid over a fixed list of positions (the drawing's survey points, or the
// vertices of one ring), built once per command. It answers "which positions lie within r
// of p" with the indices in list order, so every search over it keeps the tie rules of a
// scan in drawing order. Positions that are not finite are left out: no distance to them
// is ever within a radius.
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "canvas/CadCanvas.h"

class SurveyPointGrid {
 public:
  SurveyPointGrid() = default;
  // `cell` is the side of a grid cell in drawing units (> 0).
  SurveyPointGrid(std::vector<QPointF> positions, double cell);
  // Every survey point of the drawing, all layers, visible or not.
  static SurveyPointGrid ofSurveyPoints(const CadCanvas& canvas, double cell = 2.0);

  // Indices of the positions within `r` (distance <= r) of p, ascending.
  std::vector<int> within(const QPointF& p, double r) const;
  // The index of the nearest position accepted by `accept`, the lowest index on equal
  // distances; -1 when none is accepted. Grows rings of cells, and scans the list when
  // the rings would outnumber it.
  template <typename Accept>
  int nearest(const QPointF& p, Accept accept, double* distance = nullptr) const;

  const std::vector<QPointF>& positions() const { return positions_; }
  int size() const { return int(positions_.size()); }

 private:
  static std::uint64_t key(std::int64_t cx, std::int64_t cy) {
    return (std::uint64_t(cx) << 32) ^ (std::uint64_t(cy) & 0xffffffffu);
  }
  bool cellOf(double x, double y, std::int64_t* cx, std::int64_t* cy) const;
  // The indices in one cell, ascending; empty when the cell holds none.
  struct Span {
    const int* begin = nullptr;
    const int* end = nullptr;
  };
  Span cellAt(std::int64_t cx, std::int64_t cy) const;

  std::vector<QPointF> positions_;
  double cell_ = 1.0;
  // Indices sorted by cell, then by index; an open-addressing table from cell key to
  // its run in that list (no allocation per cell).
  std::vector<int> sorted_;
  std::vector<std::uint64_t> slotKey_;
  std::vector<int> slotStart_, slotCount_;
  std::uint64_t mask_ = 0;
  int cellCount_ = 0;
};

template <typename Accept>
int SurveyPointGrid::nearest(const QPointF& p, Accept accept, double* distance) const {
  int best = -1;
  double bestD = 0;
  auto consider = [&](int i) {
    if (!accept(i)) return;
    const QPointF& q = positions_[std::size_t(i)];
    const double d = std::hypot(q.x() - p.x(), q.y() - p.y());
    if (best < 0 || d < bestD || (d == bestD && i < best)) {
      best = i;
      bestD = d;
    }
  };
  std::int64_t cx = 0, cy = 0;
  bool proven = false;
  if (cellOf(p.x(), p.y(), &cx, &cy)) {
    // A ring costs 8k cells; past this many the plain scan is cheaper.
    const std::int64_t maxRing = std::int64_t(std::sqrt(double(positions_.size()))) + 2;
    for (std::int64_t ring = 0; ring <= maxRing && !proven; ++ring) {
      for (std::int64_t dx = -ring; dx <= ring; ++dx) {
        const bool edge = dx == -ring || dx == ring;
        for (std::int64_t dy = -ring; dy <= ring; dy += edge ? 1 : 2 * ring) {
          const Span c = cellAt(cx + dx, cy + dy);
          for (const int* i = c.begin; i != c.end; ++i) consider(*i);
          if (ring == 0) break;
        }
      }
      // Everything beyond ring k lies at least k cells away from p.
      proven = best >= 0 && bestD < double(ring) * cell_;
    }
  }
  if (!proven) {
    best = -1;
    for (int i = 0; i < int(positions_.size()); ++i) consider(i);
  }
  if (distance && best >= 0) *distance = bestD;
  return best;
}
