#include "perimeter/PolygonSplitStrips.h"

#include <algorithm>

#include "perimeter/PolygonSplit.h"

namespace PolygonSplitStrips {

namespace {

// One pass of the half-plane clip over `in`, as PolygonSplit::clipHalfPlane runs it.
void clipInto(const std::vector<QPointF>& in, const QPointF& normal, double offset, bool keepBelow,
              std::vector<QPointF>& out) {
  out.clear();
  const std::size_t n = in.size();
  if (n < 3) return;
  double dPrev = PolygonSplit::signedDistance(normal, in[n - 1], offset);
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& cur = in[i];
    const QPointF& prev = in[i == 0 ? n - 1 : i - 1];
    const double dCur = PolygonSplit::signedDistance(normal, cur, offset);
    const bool curIn = keepBelow ? dCur <= 0 : dCur >= 0;
    const bool prevIn = keepBelow ? dPrev <= 0 : dPrev >= 0;
    if (curIn) {
      if (!prevIn) out.push_back(PolygonSplit::crossing(prev, cur, dPrev, dCur));
      out.push_back(cur);
    } else if (prevIn) {
      out.push_back(PolygonSplit::crossing(prev, cur, dPrev, dCur));
    }
    dPrev = dCur;
  }
}

}  // namespace

std::vector<std::vector<QPointF>> pieces(const std::vector<QPointF>& points, const QPointF& normal,
                                         const std::vector<double>& cuts) {
  const std::size_t n = points.size(), strips = cuts.size() + 1;
  std::vector<std::vector<QPointF>> out(strips);
  if (n < 3) return out;
  std::vector<double> u(n);
  for (std::size_t i = 0; i < n; ++i)
    u[i] = normal.x() * points[i].x() + normal.y() * points[i].y();
  // Edge i runs from vertex i-1 to vertex i. It reaches strip j (between cuts j-1 and j)
  // when its projections meet that closed range; the strips it reaches are consecutive.
  const auto range = [&](std::size_t i) {
    const double a = u[i == 0 ? n - 1 : i - 1], b = u[i];
    const double lo = std::min(a, b), hi = std::max(a, b);
    const std::size_t first =
        std::size_t(std::lower_bound(cuts.begin(), cuts.end(), lo) - cuts.begin());
    const std::size_t last =
        std::size_t(std::upper_bound(cuts.begin(), cuts.end(), hi) - cuts.begin());
    return std::make_pair(first, last);
  };
  std::vector<std::size_t> start(strips + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [first, last] = range(i);
    for (std::size_t j = first; j <= last; ++j) ++start[j + 1];
  }
  for (std::size_t j = 0; j < strips; ++j) start[j + 1] += start[j];
  std::vector<std::size_t> edges(start.back()), fill(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [first, last] = range(i);
    for (std::size_t j = first; j <= last; ++j) edges[fill[j]++] = i;
  }

  std::vector<QPointF> above, below;
  for (std::size_t j = 0; j < strips; ++j) {
    const bool hasLow = j > 0, hasHigh = j + 1 < strips;
    const double low = hasLow ? cuts[j - 1] : 0, high = hasHigh ? cuts[j] : 0;
    // The first clip (above the lower cut), with the edges that miss the strip left out:
    // below it they emit nothing; above the upper cut they emit their vertex, which the
    // second clip drops, so of such a run only its first and last vertex are kept.
    above.clear();
    const auto run = [&](std::size_t a, std::size_t b) {
      if (!hasHigh || u[a] <= high) return;
      above.push_back(points[a]);
      if (b > a) above.push_back(points[b]);
    };
    std::size_t next = 0;
    for (std::size_t k = start[j]; k < start[j + 1]; ++k) {
      const std::size_t i = edges[k];
      if (i > next) run(next, i - 1);
      next = i + 1;
      const QPointF& cur = points[i];
      if (!hasLow) {
        above.push_back(cur);
        continue;
      }
      const std::size_t p = i == 0 ? n - 1 : i - 1;
      const double dCur = u[i] - low, dPrev = u[p] - low;
      if (dCur >= 0) {
        if (dPrev < 0) above.push_back(PolygonSplit::crossing(points[p], cur, dPrev, dCur));
        above.push_back(cur);
      } else if (dPrev >= 0) {
        above.push_back(PolygonSplit::crossing(points[p], cur, dPrev, dCur));
      }
    }
    if (next < n) run(next, n - 1);
    if (!hasHigh) {
      if (above.size() >= 3) out[j] = above;
      continue;
    }
    clipInto(above, normal, high, true, below);
    if (below.size() >= 3) out[j] = below;
  }
  return out;
}

}  // namespace PolygonSplitStrips
