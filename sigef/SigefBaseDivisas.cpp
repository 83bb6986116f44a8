// Where a neighbour's text goes along the stretches of its boundary that it shares with the
// surveyed perimeter.
#include <cmath>

#include "sigef/SigefBase.h"

namespace SigefBase {
namespace {

// Projects s onto the line through a and b as a fraction u, clamped to 0..1 so that a foot beyond
// an end is measured to that end. Equal endpoints leave u at 0, the distance to a. With a = (0,0),
// b = (10,0) and s = (13,4), u goes from 1.3 to 1 and the result is 5.
double distanciaAoSegmento(const QPointF& s, const QPointF& a, const QPointF& b) {
  const QPointF d = b - a;
  const double len2 = QPointF::dotProduct(d, d);
  double u = len2 > 0 ? QPointF::dotProduct(s - a, d) / len2 : 0.0;
  if (u < 0 || len2 <= 0) u = 0;
  if (u > 1) u = 1;
  const QPointF q = s - (a + u * d);
  return std::hypot(q.x(), q.y());
}

double distanciaAoPerimetro(const QPointF& s, const std::vector<QPointF>& perimeter) {
  const std::size_t m = perimeter.size();
  double best = INFINITY;
  for (std::size_t k = 0; k + 1 < m; ++k)
    best = std::min(best, distanciaAoSegmento(s, perimeter[k], perimeter[k + 1]));
  // The side from the last point back to the first closes the perimeter; two points already have
  // their one segment.
  if (m >= 3) best = std::min(best, distanciaAoSegmento(s, perimeter[m - 1], perimeter[0]));
  return best;
}

}  // namespace

std::vector<DivisionText> textosNasDivisas(const std::vector<QPointF>& ringIn,
                                           const std::vector<QPointF>& perimeter, double offset,
                                           double tolerance) {
  std::vector<DivisionText> out;
  if (ringIn.size() < 2) return out;
  std::vector<QPointF> ring = ringIn;
  // A repeated closing vertex would add an edge of no length and weigh twice in the mean point c.
  if (std::hypot(ring.front().x() - ring.back().x(), ring.front().y() - ring.back().y()) < 1e-6)
    ring.pop_back();
  const std::size_t n = ring.size();
  if (n < 3 || perimeter.size() < 2) return out;
  QPointF c(0, 0);
  for (const QPointF& p : ring) c += p;
  c /= double(n);

  static constexpr double kFracoes[] = {0.05, 0.25, 0.5, 0.75, 0.95};
  std::vector<char> shared(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF a = ring[i], b = ring[(i + 1) % n];
    // An edge this short is never shared, so it also ends a run.
    if (std::hypot(b.x() - a.x(), b.y() - a.y()) < 0.5) continue;
    bool all = true;
    for (double f : kFracoes)
      if (!(distanciaAoPerimetro(a + f * (b - a), perimeter) <= tolerance)) {
        all = false;
        break;
      }
    shared[i] = all;
  }
  // The walk starts after an edge that is not shared, so a run crossing index 0 is not split in
  // two.
  std::size_t first = n;
  for (std::size_t i = 0; i < n; ++i)
    if (!shared[i]) {
      first = i;
      break;
    }
  if (first == n) return out;

  double runLength = 0, longest = -1;
  std::size_t longestEdge = 0;
  bool open = false;
  const auto fechar = [&] {
    if (!open) return;
    const QPointF a = ring[longestEdge], b = ring[(longestEdge + 1) % n];
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF h = (a + b) / 2.0;
    QPointF g(-(b.y() - a.y()) / len, (b.x() - a.x()) / len);
    // Turns the normal towards c, so a positive offset moves the text to the neighbour's side.
    if (QPointF::dotProduct(c - h, g) < 0) g = -g;
    double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / M_PI;
    // Keeps the text upright, within (-90, 90]: 135 becomes -45 and -90 becomes 90.
    if (angle > 90) angle -= 180;
    if (angle <= -90) angle += 180;
    // The text sits on the run's longest edge but carries the length of the whole run.
    out.push_back({h + offset * g, angle, runLength});
    open = false;
    runLength = 0;
    longest = -1;
  };
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t i = (first + step) % n;
    if (!shared[i]) {
      fechar();
      continue;
    }
    const QPointF a = ring[i], b = ring[(i + 1) % n];
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    runLength += len;
    if (len > longest) {
      longest = len;
      longestEdge = i;
    }
    open = true;
  }
  fechar();
  return out;
}

}  // namespace SigefBase
