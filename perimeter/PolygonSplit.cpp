/*
 * Cuts a ring by finding, for each cut line, the offset along the cut normal at which the area
 * below it reaches a running total. splitByDirection opens the ring, moves it to its first vertex,
 * searches the offsets by bisection on a PolygonSplitProfile, lets PolygonSplitStrips make the
 * pieces and moves them back. splitEqualParts only prepares equal targets for it. Bad input comes
 * back as a Result with ok false and a message, not as an exception thrown here.
 */
#include "perimeter/PolygonSplit.h"

#include <algorithm>
#include <cmath>

#include "base/PolygonArea.h"
#include "perimeter/PolygonSplitProfile.h"
#include "perimeter/PolygonSplitStrips.h"

namespace PolygonSplit {

namespace {

constexpr double kClosingTolerance = 0.01;
constexpr double kZeroArea = 1e-9;
constexpr double kDirectionTolerance = 1e-9;
constexpr double kDegenerateSpan = 1e-9;
// Each round halves the interval, so a span of 1000 shrinks to about 1e-15; a fixed count ends the
// search without a convergence test.
constexpr int kBisectionRounds = 60;

double twiceSignedArea(const std::vector<QPointF>& p) {
  return PolygonArea::twiceSigned(p);
}

Result failure(const QString& message) {
  Result r;
  r.message = message;
  return r;
}

std::vector<QPointF> moved(const std::vector<QPointF>& points, const QPointF& by) {
  std::vector<QPointF> out;
  out.reserve(points.size() + 1);
  for (const QPointF& p : points) out.emplace_back(p.x() + by.x(), p.y() + by.y());
  return out;
}

}  // namespace

double polygonArea(const std::vector<QPointF>& points) {
  return std::fabs(twiceSignedArea(points)) / 2;
}

std::vector<QPointF> stripClosingDuplicate(const std::vector<QPointF>& points) {
  std::vector<QPointF> out = points;
  // With a single point, front and back are the same vertex at distance 0 and it would be removed,
  // hence the size test.
  if (out.size() >= 2 && std::hypot(out.front().x() - out.back().x(),
                                    out.front().y() - out.back().y()) <= kClosingTolerance)
    out.pop_back();
  return out;
}

std::vector<QPointF> closeLoop(const std::vector<QPointF>& points) {
  std::vector<QPointF> out;
  out.reserve(points.size() + 1);
  // Assigning after the reserve reuses the larger buffer, so the closing vertex needs no second
  // allocation.
  out = points;
  if (!out.empty()) out.push_back(out.front());
  return out;
}

std::vector<QPointF> clipHalfPlane(const std::vector<QPointF>& points, const QPointF& normal,
                                   double offset, bool keepBelow) {
  std::vector<QPointF> out;
  const std::size_t n = points.size();
  if (n < 3) return out;
  out.reserve(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& cur = points[i];
    // Vertex 0 is paired with the last one, which brings in the closing edge of the open ring.
    const QPointF& prev = points[i == 0 ? n - 1 : i - 1];
    const double dCur = signedDistance(normal, cur, offset);
    const double dPrev = signedDistance(normal, prev, offset);
    const bool curIn = keepBelow ? dCur <= 0 : dCur >= 0;
    const bool prevIn = keepBelow ? dPrev <= 0 : dPrev >= 0;
    if (curIn) {
      // One end is inside and the other strictly outside, so dPrev - dCur cannot be 0 in crossing.
      // With dPrev = 3 and dCur = -1, t is 0.75. A vertex exactly on the line can be emitted
      // twice, which adds no area.
      if (!prevIn) out.push_back(crossing(prev, cur, dPrev, dCur));
      out.push_back(cur);
    } else if (prevIn) {
      out.push_back(crossing(prev, cur, dPrev, dCur));
    }
  }
  return out;
}

QPointF cutNormal(double angleDegrees) {
  const double a = (angleDegrees + 90) * M_PI / 180;
  QPointF n(std::cos(a), std::sin(a));
  // The cosine of 90 degrees comes out near 6e-17, not 0, so without the tolerance rounding noise
  // would choose the side. Angles 0 and 180 both give a normal pointing up, and so the same part
  // order.
  if (n.x() < -kDirectionTolerance || (std::fabs(n.x()) <= kDirectionTolerance && n.y() < 0))
    n = -n;
  return n;
}

Result splitByDirection(const std::vector<QPointF>& points, double angleDegrees,
                        const std::vector<double>& targets) {
  const std::vector<QPointF> stripped = stripClosingDuplicate(points);
  if (stripped.size() < 3)
    return failure(QStringLiteral("A poligonal precisa ter pelo menos 3 vértices."));
  // The working frame: the first vertex at the origin.
  const QPointF origin = stripped.front();
  const std::vector<QPointF> ring = moved(stripped, -origin);
  const double area = std::fabs(twiceSignedArea(ring)) / 2;
  if (area <= kZeroArea)
    return failure(QStringLiteral("A poligonal selecionada tem área praticamente zero."));
  if (targets.empty()) return failure(QStringLiteral("É preciso pedir pelo menos 1 parcela."));
  // A single target places no cut: its value is not read and the whole ring is returned.
  if (targets.size() == 1) {
    Result r;
    r.ok = true;
    r.parts.push_back(closeLoop(stripped));
    r.areas.push_back(area);
    return r;
  }
  const QPointF normal = cutNormal(angleDegrees);
  double g = signedDistance(normal, ring[0], 0), h = g;
  for (const QPointF& p : ring) {
    const double d = signedDistance(normal, p, 0);
    g = std::min(g, d);
    h = std::max(h, d);
  }
  if (h - g <= kDegenerateSpan)
    return failure(QStringLiteral("A poligonal é degenerada nessa direção de corte."));

  // Each cut is the bisection on the whole polygon with the running goal; the area below an
  // offset is read from the profile instead of clipping the ring for it.
  const PolygonSplitProfile profile(ring, normal);
  const std::size_t count = targets.size();
  std::vector<double> cuts(count - 1);
  double running = 0;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    running += std::max(targets[k], 0.0);
    // Negative targets count as 0 and the goal stops at the full area. With area 100 and targets
    // 30, 50, 40 the goals are 30 and 80, and the last part gets 20.
    const double goal = std::clamp(running, 0.0, area);
    double lo = g, hi = h;
    // Relies on the area below growing with the offset. On equality hi moves down, so a range of
    // offsets with equal area resolves to its lower end.
    for (int round = 0; round < kBisectionRounds; ++round) {
      const double mid = (lo + hi) / 2;
      if (goal > profile.areaBelow(mid))
        lo = mid;
      else
        hi = mid;
    }
    cuts[k] = (lo + hi) / 2;
  }
  // Keeps the offsets in non-decreasing order. Equal neighbours remain possible, since a zero
  // target repeats the previous goal.
  for (std::size_t k = 1; k < cuts.size(); ++k) cuts[k] = std::max(cuts[k], cuts[k - 1]);

  Result r;
  bool dropped = false;
  const std::vector<std::vector<QPointF>> pieces = PolygonSplitStrips::pieces(ring, normal, cuts);
  for (const std::vector<QPointF>& piece : pieces) {
    if (piece.size() < 3) {
      dropped = true;
      continue;
    }
    // Measured before the move back, while coordinates are still small. Area and part are pushed
    // together, so the two lists stay aligned when a piece is skipped.
    r.areas.push_back(std::fabs(twiceSignedArea(piece)) / 2);
    r.parts.push_back(closeLoop(moved(piece, origin)));
  }
  if (r.parts.empty())
    return failure(
        QStringLiteral("Não foi possível calcular nenhuma parcela com os valores informados."));
  r.ok = true;
  if (dropped)
    r.message = QStringLiteral(
        "Uma ou mais parcelas pedidas ficaram menores que a precisão geométrica e foram "
        "descartadas.");
  return r;
}

Result splitEqualParts(const std::vector<QPointF>& points, double angleDegrees, int count) {
  if (count < 2) return failure(QStringLiteral("É preciso dividir em pelo menos 2 partes iguais."));
  // Too few vertices or a zero area are left for splitByDirection to report.
  const double area = polygonArea(stripClosingDuplicate(points));
  return splitByDirection(points, angleDegrees,
                          std::vector<double>(std::size_t(count), area / count));
}

}  // namespace PolygonSplit
