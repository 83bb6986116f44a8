#include "tests/common/PolygonSplitPlain.h"

#include <algorithm>
#include <cmath>

namespace PolygonSplitPlain {

namespace {

double shoelace(const std::vector<QPointF>& p) {
  const std::size_t n = p.size();
  if (n < 3) return 0;
  const double ox = p[0].x(), oy = p[0].y();
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = p[i];
    const QPointF& b = p[i + 1 == n ? 0 : i + 1];
    sum += (a.x() - ox) * (b.y() - oy) - (b.x() - ox) * (a.y() - oy);
  }
  return std::fabs(sum) / 2;
}

std::vector<QPointF> moved(const std::vector<QPointF>& points, const QPointF& by) {
  std::vector<QPointF> out;
  out.reserve(points.size() + 1);
  for (const QPointF& p : points) out.emplace_back(p.x() + by.x(), p.y() + by.y());
  return out;
}

PolygonSplit::Result failure(const QString& message) {
  PolygonSplit::Result r;
  r.message = message;
  return r;
}

}  // namespace

PolygonSplit::Result splitByDirection(const std::vector<QPointF>& points, double angleDegrees,
                                      const std::vector<double>& targets) {
  using namespace PolygonSplit;
  const std::vector<QPointF> stripped = stripClosingDuplicate(points);
  if (stripped.size() < 3)
    return failure(QStringLiteral("A poligonal precisa ter pelo menos 3 vértices."));
  const QPointF origin = stripped.front();
  const std::vector<QPointF> ring = moved(stripped, -origin);
  const double area = shoelace(ring);
  if (area <= 1e-9)
    return failure(QStringLiteral("A poligonal selecionada tem área praticamente zero."));
  if (targets.empty()) return failure(QStringLiteral("É preciso pedir pelo menos 1 parcela."));
  if (targets.size() == 1) {
    Result r;
    r.ok = true;
    r.parts.push_back(closeLoop(stripped));
    r.areas.push_back(area);
    return r;
  }
  const QPointF n = cutNormal(angleDegrees);
  double g = signedDistance(n, ring[0], 0), h = g;
  for (const QPointF& p : ring) {
    g = std::min(g, signedDistance(n, p, 0));
    h = std::max(h, signedDistance(n, p, 0));
  }
  if (h - g <= 1e-9)
    return failure(QStringLiteral("A poligonal é degenerada nessa direção de corte."));
  const std::size_t count = targets.size();
  std::vector<double> cuts(count - 1);
  double running = 0;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    running += targets[k] > 0 ? targets[k] : 0;
    const double goal = std::clamp(running, 0.0, area);
    double lo = g, hi = h;
    for (int round = 0; round < 60; ++round) {
      const double mid = (lo + hi) / 2;
      const double v = shoelace(clipHalfPlane(ring, n, mid, true));
      if (goal > v)
        lo = mid;
      else
        hi = mid;
    }
    cuts[k] = (lo + hi) / 2;
  }
  for (std::size_t k = 1; k < cuts.size(); ++k) cuts[k] = std::max(cuts[k], cuts[k - 1]);
  Result r;
  bool dropped = false;
  for (std::size_t j = 0; j < count; ++j) {
    std::vector<QPointF> piece = ring;
    if (j > 0) piece = clipHalfPlane(piece, n, cuts[j - 1], false);
    if (j + 1 < count) piece = clipHalfPlane(piece, n, cuts[j], true);
    if (piece.size() < 3) {
      dropped = true;
      continue;
    }
    r.areas.push_back(shoelace(piece));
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

PolygonSplit::Result splitEqualParts(const std::vector<QPointF>& points, double angleDegrees,
                                     int count) {
  if (count < 2) return failure(QStringLiteral("É preciso dividir em pelo menos 2 partes iguais."));
  const double area = PolygonSplit::polygonArea(PolygonSplit::stripClosingDuplicate(points));
  return splitByDirection(points, angleDegrees,
                          std::vector<double>(std::size_t(count), area / count));
}

}  // namespace PolygonSplitPlain
