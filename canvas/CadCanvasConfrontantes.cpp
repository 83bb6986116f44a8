// The drawing's neighbour entries kept per perimeter and found again by geometry.
#include <QHash>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/ConfrontanteLabels.h"

namespace {
constexpr double kMatch = 0.01;

// Ring vertices hashed on a grid of twice the tolerance, so that each stretch point
// is compared with the few vertices of its neighbourhood only.
class VertexGrid {
 public:
  explicit VertexGrid(const std::vector<QPointF>& ring) : ring_(ring) {
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (std::isfinite(ring[i].x()) && std::isfinite(ring[i].y()))
        cells_.insert(key(ring[i]), int(i));
  }
  bool near(const QPointF& p) const {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
    const qint64 cx = cell(p.x()), cy = cell(p.y());
    for (qint64 dx = -1; dx <= 1; ++dx)
      for (qint64 dy = -1; dy <= 1; ++dy) {
        auto range = cells_.equal_range(std::make_pair(cx + dx, cy + dy));
        for (auto it = range.first; it != range.second; ++it) {
          const QPointF& v = ring_[std::size_t(it.value())];
          if (std::hypot(v.x() - p.x(), v.y() - p.y()) <= kMatch) return true;
        }
      }
    return false;
  }

 private:
  static qint64 cell(double v) {
    const double c = std::floor(v / (2 * kMatch));
    // Far-away coordinates fold into the outermost cells; the distance check decides.
    return qint64(std::clamp(c, -4e18, 4e18));
  }
  static std::pair<qint64, qint64> key(const QPointF& p) { return {cell(p.x()), cell(p.y())}; }
  const std::vector<QPointF>& ring_;
  QMultiHash<std::pair<qint64, qint64>, int> cells_;
};

bool matchesGeometry(const CadCanvas::ConfrontanteEntry& e, const VertexGrid& grid) {
  if (e.trechoVertexPositions.size() < 2) return false;
  for (const QPointF& p : e.trechoVertexPositions)
    if (!grid.near(p)) return false;
  return true;
}

// An entry found only by its index is taken when nothing it stores contradicts the
// ring: no stored stretch, or a stored stretch that lies, point for point, near the
// vertices its numbers name. An index left over from another perimeter is not used.
bool indexFallbackFits(const CadCanvas::ConfrontanteEntry& e, const std::vector<QPointF>& ring) {
  if (e.trechoVertexPositions.size() < 2) return true;
  const QList<QPointF> expected =
      ConfrontanteLabels::stretchPositions(e.vertexStart, e.vertexEnd, ring);
  if (expected.size() != e.trechoVertexPositions.size()) return false;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const QPointF d = expected[i] - e.trechoVertexPositions[i];
    if (!(std::hypot(d.x(), d.y()) <= 1.0)) return false;
  }
  return true;
}
}  // namespace

void CadCanvas::setConfrontantesForPerimeter(int perimeterIndex,
                                             const std::vector<ConfrontanteEntry>& entries) {
  const Edit step(*this);
  std::vector<ConfrontanteEntry> next;
  next.reserve(confrontantes.size() + entries.size());
  for (const ConfrontanteEntry& e : confrontantes)
    if (e.perimeterObjectIndex != perimeterIndex) next.push_back(e);
  next.insert(next.end(), entries.begin(), entries.end());
  confrontantes = std::move(next);
}

std::vector<CadCanvas::ConfrontanteEntry> CadCanvas::confrontantesForPerimeter(
    const std::vector<QPointF>& ring, int perimeterIndex, bool claim) {
  const VertexGrid grid(ring);
  std::vector<std::size_t> matched;
  for (std::size_t i = 0; i < confrontantes.size(); ++i)
    if (matchesGeometry(confrontantes[i], grid)) matched.push_back(i);
  bool byIndex = false;
  if (matched.empty() && perimeterIndex >= 0) {
    for (std::size_t i = 0; i < confrontantes.size(); ++i)
      if (confrontantes[i].perimeterObjectIndex == perimeterIndex &&
          indexFallbackFits(confrontantes[i], ring))
        matched.push_back(i);
    byIndex = !matched.empty();
  }
  if (claim && ring.size() > 2) {
    std::vector<bool> isMatched(confrontantes.size(), false);
    for (std::size_t i : matched) isMatched[i] = true;
    bool changed = !matched.empty();
    // The claim is worked out on a copy: an entry it rebinds or whose stretch it rebuilds
    // is a change of the drawing and takes an undo step of its own.
    std::vector<ConfrontanteEntry> next = confrontantes;
    bool rewritten = false;
    for (std::size_t i = 0; i < next.size(); ++i) {
      ConfrontanteEntry& e = next[i];
      const ConfrontanteEntry& was = confrontantes[i];
      if (isMatched[i]) {
        e.perimeterObjectIndex = perimeterIndex;
        if (byIndex)
          e.trechoVertexPositions =
              ConfrontanteLabels::stretchPositions(e.vertexStart, e.vertexEnd, ring);
      } else if (perimeterIndex >= 0 && e.perimeterObjectIndex == perimeterIndex) {
        e.perimeterObjectIndex = -1;
        changed = true;
      }
      rewritten = rewritten || e.perimeterObjectIndex != was.perimeterObjectIndex ||
                  e.trechoVertexPositions != was.trechoVertexPositions;
    }
    if (rewritten) {
      const Edit step(*this);
      confrontantes = std::move(next);
    }
    if (changed) modified = true;
  }
  std::vector<ConfrontanteEntry> out;
  out.reserve(matched.size());
  for (std::size_t i : matched) out.push_back(confrontantes[i]);
  return out;
}
