// Elevation and profile queries over a uniform grid of the model's triangles.
#include "terrain/Terreno.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Terreno {
namespace {

// Finds elevations and cuts profiles on the model through a uniform grid that lists, for each
// cell, the triangles whose bounding box touches it. The first query builds the grid in `indiceDe`
// and keeps it in the model; later ones reuse it while the point and triangle counts match, so
// code that moves points in place must reset `indice`. `cotaEm` reads one cell, while
// `cortarLinha` gathers candidates along the segment and clips it against each. Both get
// elevations from `baricentrica`, and `emendarTrechos` then joins the sorted pieces into
// (distance, elevation) lines.
const IndiceMdt& indiceDe(const Mdt& m) {
  const int nt = static_cast<int>(m.triangulos.size() / 3);
  if (m.indice && m.indice->nPontos == m.pontos.size() && m.indice->nTriangulos == nt)
    return *m.indice;
  auto g = std::make_shared<IndiceMdt>();
  g->nPontos = m.pontos.size();
  g->nTriangulos = nt;
  if (nt == 0) {
    g->inicioCelula = {0};
    m.indice = g;
    return *m.indice;
  }
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (int v : m.triangulos) {
    const Ponto3& p = m.pontos[v];
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  const double W = std::max(maxX - minX, 1e-6), H = std::max(maxY - minY, 1e-6);
  // Aims at one cell per two triangles. With 200 triangles over 100 by 50, u = 100, the cell side
  // is sqrt(5000 / 100) = 7.07, and the grid gets 15 columns and 8 rows.
  const double u = std::min(std::max(1.0, 0.5 * nt), 4000000.0);
  g->origemX = minX;
  g->origemY = minY;
  g->celula = std::max(1e-6, std::sqrt(W * H / u));
  g->colunas = std::max(1, static_cast<int>(std::ceil(W / g->celula)));
  g->linhas = std::max(1, static_cast<int>(std::ceil(H / g->celula)));
  const int C = g->colunas, R = g->linhas;
  auto col = [&](double x) {
    return std::clamp(static_cast<int>((x - g->origemX) / g->celula), 0, C - 1);
  };
  auto lin = [&](double y) {
    return std::clamp(static_cast<int>((y - g->origemY) / g->celula), 0, R - 1);
  };
  std::vector<int> c0(nt), c1(nt), r0(nt), r1(nt);
  // Counts are stored one place ahead, so after the running sum `conta[i]` is where cell i starts
  // and the last entry is the total.
  std::vector<qint64> conta(static_cast<size_t>(C) * R + 1, 0);
  for (int t = 0; t < nt; ++t) {
    const Ponto3& a = m.pontos[m.triangulos[3 * t]];
    const Ponto3& b = m.pontos[m.triangulos[3 * t + 1]];
    const Ponto3& c = m.pontos[m.triangulos[3 * t + 2]];
    c0[t] = col(std::min({a.x, b.x, c.x}));
    c1[t] = col(std::max({a.x, b.x, c.x}));
    r0[t] = lin(std::min({a.y, b.y, c.y}));
    r1[t] = lin(std::max({a.y, b.y, c.y}));
    for (int r = r0[t]; r <= r1[t]; ++r)
      for (int k = c0[t]; k <= c1[t]; ++k) ++conta[static_cast<size_t>(r) * C + k + 1];
  }
  for (size_t i = 0; i + 1 < conta.size(); ++i) conta[i + 1] += conta[i];
  g->inicioCelula.resize(static_cast<qsizetype>(conta.size()));
  for (size_t i = 0; i < conta.size(); ++i) g->inicioCelula[i] = static_cast<int>(conta[i]);
  g->itens.resize(static_cast<qsizetype>(conta.back()));
  // Write positions that advance per cell. The filling pass must visit the same cell ranges as the
  // counting pass, or entries would spill into the next cell.
  std::vector<qint64> pos(conta.begin(), conta.end() - 1);
  for (int t = 0; t < nt; ++t)
    for (int r = r0[t]; r <= r1[t]; ++r)
      for (int k = c0[t]; k <= c1[t]; ++k) g->itens[pos[static_cast<size_t>(r) * C + k]++] = t;
  m.indice = g;
  return *m.indice;
}

// Weights la, lb and lc say how much each corner counts. For corners (0,0,10), (0,10,20),
// (10,0,30) and P = (2,3) they are 0.5, 0.3 and 0.2, so z = 17. Without `exigeDentro` the
// triangle's plane is extended beyond its sides. On false, `z` is left untouched.
bool baricentrica(const Mdt& m, int t, QPointF P, double* z, bool exigeDentro) {
  const Ponto3& A = m.pontos[m.triangulos[3 * t]];
  const Ponto3& B = m.pontos[m.triangulos[3 * t + 1]];
  const Ponto3& C = m.pontos[m.triangulos[3 * t + 2]];
  const double det = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
  if (std::fabs(det) < 1e-15) return false;
  const double la = ((B.y - C.y) * (P.x() - C.x) + (C.x - B.x) * (P.y() - C.y)) / det;
  const double lb = ((C.y - A.y) * (P.x() - C.x) + (A.x - C.x) * (P.y() - C.y)) / det;
  const double lc = 1 - la - lb;
  // The small negative margin lets a point on a shared side pass despite rounding, so no gap opens
  // between neighbours.
  if (exigeDentro && (la < -1e-9 || lb < -1e-9 || lc < -1e-9)) return false;
  if (z) *z = la * A.z + lb * B.z + lc * C.z;
  return true;
}

}  // namespace

bool cotaEm(const Mdt& m, QPointF p, double* cota) {
  if (m.triangulos.isEmpty()) return false;
  const IndiceMdt& g = indiceDe(m);
  const double gx = (p.x() - g.origemX) / g.celula, gy = (p.y() - g.origemY) / g.celula;
  // The negated comparisons also reject NaN, and the range is checked before the casts to int.
  if (!(gx >= -1e-9) || !(gy >= -1e-9) || gx > g.colunas + 1e-9 || gy > g.linhas + 1e-9)
    return false;
  // A point exactly on the far border gives gx equal to `colunas`; the clamp puts it in the last
  // column.
  const int c = std::clamp(static_cast<int>(gx), 0, g.colunas - 1);
  const int r = std::clamp(static_cast<int>(gy), 0, g.linhas - 1);
  const int cel = r * g.colunas + c;
  for (int k = g.inicioCelula[cel]; k < g.inicioCelula[cel + 1]; ++k)
    if (baricentrica(m, g.itens[k], p, cota, true)) return true;
  return false;
}

QList<TrechoLinha> cortarLinha(const Mdt& m, QPointF p1, QPointF p2) {
  QList<TrechoLinha> r;
  const double L = std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
  // Written as !(L > 0) so that a NaN length returns empty just like a zero one.
  if (m.triangulos.isEmpty() || !(L > 0)) return r;
  const IndiceMdt& g = indiceDe(m);
  // Samples lie at most a quarter of a cell apart. The count stays a double because a long segment
  // could exceed an int.
  const double n = std::max(1.0, std::ceil(L / (0.25 * g.celula)));
  // Only samples within two cells of the grid can reach a cell: the others are skipped
  // without being visited, so a very long segment costs what its part over the grid costs.
  double ta = 0, tb = 1;
  {
    const double lo[2] = {g.origemX - 2 * g.celula, g.origemY - 2 * g.celula};
    const double hi[2] = {g.origemX + (g.colunas + 2) * g.celula,
                          g.origemY + (g.linhas + 2) * g.celula};
    const double o[2] = {p1.x(), p1.y()}, dd[2] = {p2.x() - p1.x(), p2.y() - p1.y()};
    for (int k = 0; k < 2; ++k) {
      if (dd[k] == 0) {
        if (o[k] < lo[k] || o[k] > hi[k]) return r;
        continue;
      }
      double a = (lo[k] - o[k]) / dd[k], b = (hi[k] - o[k]) / dd[k];
      if (a > b) std::swap(a, b);
      ta = std::max(ta, a);
      tb = std::min(tb, b);
    }
    if (ta > tb) return r;
  }
  std::vector<char> visto(g.nTriangulos, 0);
  std::vector<int> cand;
  // One extra sample at each end absorbs rounding in ta and tb.
  const double iA = std::max(0.0, std::floor(ta * n) - 1), iB = std::min(n, std::ceil(tb * n) + 1);
  for (double i = iA; i <= iB; ++i) {
    const double f = i / n;
    const double x = p1.x() + f * (p2.x() - p1.x()), y = p1.y() + f * (p2.y() - p1.y());
    const double fc = std::floor((x - g.origemX) / g.celula),
                 fr = std::floor((y - g.origemY) / g.celula);
    if (!(fc > -2 && fc < g.colunas + 1 && fr > -2 && fr < g.linhas + 1)) continue;
    const int cc = static_cast<int>(fc), rr = static_cast<int>(fr);
    // The neighbouring cells are read too, since the segment can clip a cell's corner between two
    // samples.
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int c = cc + dc, rw = rr + dr;
        if (c < 0 || rw < 0 || c >= g.colunas || rw >= g.linhas) continue;
        const int cel = rw * g.colunas + c;
        for (int k = g.inicioCelula[cel]; k < g.inicioCelula[cel + 1]; ++k) {
          const int t = g.itens[k];
          // A triangle is listed in several cells; the mark keeps it from producing the same piece
          // twice.
          if (!visto[t]) {
            visto[t] = 1;
            cand.push_back(t);
          }
        }
      }
  }
  const QPointF D = p2 - p1;
  for (int t : cand) {
    const Ponto3* v[3] = {&m.pontos[m.triangulos[3 * t]], &m.pontos[m.triangulos[3 * t + 1]],
                          &m.pontos[m.triangulos[3 * t + 2]]};
    const double cr =
        (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[1]->y - v[0]->y) * (v[2]->x - v[0]->x);
    if (std::fabs(cr) < 1e-15) continue;
    // The sign of the area makes "inside" positive for either winding.
    const double s = cr > 0 ? 1.0 : -1.0;
    // Entry and exit as fractions of the segment, narrowed by each side. For corners (0,0),
    // (0,10), (10,0) and a segment from (-5,2) to (15,2), the first side gives tE = 0.25 and the
    // second tL = 0.65: a piece from 5 to 13.
    double tE = 0, tL = 1;
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
      const Ponto3& a = *v[k];
      const Ponto3& b = *v[(k + 1) % 3];
      // Inner distance (scaled) of a point q to side a->b: s * cross(b - a, q - a).
      const double ex = b.x - a.x, ey = b.y - a.y;
      const double num = s * (ex * (p1.y() - a.y) - ey * (p1.x() - a.x));
      const double den = s * (ex * D.y() - ey * D.x());
      // The segment runs parallel to this side, so it is either wholly outside it or not limited
      // by it.
      if (std::fabs(den) < 1e-15) {
        if (num < -1e-9) ok = false;
      } else {
        const double tt = -num / den;
        if (den > 0)
          tE = std::max(tE, tt);
        else
          tL = std::min(tL, tt);
        if (tE > tL + 1e-12) ok = false;
      }
    }
    // Drops triangles merely touched at a corner, which would give pieces of no length.
    if (!ok || tL - tE <= 1e-12) continue;
    TrechoLinha tr;
    tr.sInicio = L * tE;
    tr.sFim = L * tL;
    // The ends lie on the triangle's sides, where rounding may put them just outside, so the
    // inside test is off.
    baricentrica(m, t, p1 + tE * D, &tr.zInicio, false);
    baricentrica(m, t, p1 + tL * D, &tr.zFim, false);
    r.append(tr);
  }
  std::stable_sort(r.begin(), r.end(), [](const TrechoLinha& a, const TrechoLinha& b) {
    return a.sInicio < b.sInicio;
  });
  return r;
}

QList<QList<QPointF>> emendarTrechos(const QList<TrechoLinha>& trechos, double tolerancia) {
  QList<QList<QPointF>> r;
  double ultimo = -1e300;
  for (const TrechoLinha& t : trechos) {
    // Skips a piece that adds no new distance, such as the second copy when the segment runs along
    // a side shared by two triangles. This relies on the pieces being sorted by start.
    if (t.sFim <= ultimo + 1e-12) continue;
    // With tolerance 0.01, pieces 0-5, 5-9 and 12-15 give two lines, with distances 0, 5, 9 and
    // 12, 15. When a piece continues a line, its own start is dropped.
    if (r.isEmpty() || t.sInicio > ultimo + tolerancia)
      r.append({QPointF(t.sInicio, t.zInicio), QPointF(t.sFim, t.zFim)});
    else
      r.last().append(QPointF(t.sFim, t.zFim));
    ultimo = t.sFim;
  }
  return r;
}

}  // namespace Terreno
