// Closed areas of a set of polylines: the planar arrangement (crossings become nodes, points
// closer than 2e-4 m share one), loose pieces pruned, and the bounded faces walked.
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "perimeter/Feicoes.h"
#include "perimeter/GradeSegmentos.h"

namespace Feicoes {

namespace {

struct Segmento {
  QPointF a, b;
  double x0, y0, x1, y1;  // the box grown by 1e-4 m
};

// Node cells of 1e-4 m; the clamp only guards the conversion (such coordinates are no survey).
std::int64_t celulaNo(double v) {
  const double c = v * 10000.0;
  if (!(c > -4e18)) return std::int64_t(-4e18);
  if (c > 4e18) return std::int64_t(4e18);
  return std::llround(c);
}

struct ChaveCelula {
  std::int64_t x, y;
  bool operator==(const ChaveCelula& o) const { return x == o.x && y == o.y; }
};
struct HashCelula {
  std::size_t operator()(const ChaveCelula& c) const {
    std::uint64_t h = std::uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= std::uint64_t(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return std::size_t(h ^ (h >> 29));
  }
};

class Nos {
 public:
  explicit Nos(std::size_t previstos) { celulas_.reserve(previstos); }

  int no(const QPointF& p) {
    const std::int64_t cx = celulaNo(p.x()), cy = celulaNo(p.y());
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = celulas_.find({cx + dx, cy + dy});
        if (it == celulas_.end()) continue;
        const QPointF& q = pontos[it->second];
        if (std::hypot(q.x() - p.x(), q.y() - p.y()) < 2e-4) return it->second;
      }
    const int i = int(pontos.size());
    pontos.push_back(p);
    celulas_[{cx, cy}] = i;
    return i;
  }

  std::vector<QPointF> pontos;

 private:
  std::unordered_map<ChaveCelula, int, HashCelula> celulas_;
};

bool finito(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Every pair of segments whose grown boxes overlap and whose lines cross within both
// segments (with a little slack) adds the crossing's parameter to each; pairs are taken
// from a grid, so only segments near each other are compared.
void cruzamentos(const std::vector<Segmento>& s,
                 std::vector<std::pair<std::uint32_t, double>>& params) {
  std::vector<double> comp;
  comp.reserve(s.size());
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Segmento& g : s) {
    comp.push_back(std::hypot(g.b.x() - g.a.x(), g.b.y() - g.a.y()));
    x0 = std::min(x0, g.x0);
    y0 = std::min(y0, g.y0);
    x1 = std::max(x1, g.x1);
    y1 = std::max(y1, g.y1);
  }
  auto meio = comp.begin() + comp.size() / 2;
  std::nth_element(comp.begin(), meio, comp.end());
  double celula = *meio;
  const double extensao = std::max(x1 - x0, y1 - y0);
  if (std::isfinite(extensao)) celula = std::max(celula, extensao / 2048.0);
  GradeSegmentos grade(celula);
  const auto margem = [](const Segmento& g) {
    return 2e-4 + 2e-7 * std::hypot(g.b.x() - g.a.x(), g.b.y() - g.a.y());
  };
  for (std::uint32_t i = 0; i < s.size(); ++i) grade.inserir(s[i].a, s[i].b, margem(s[i]), i);
  std::vector<std::uint32_t> marca(s.size(), std::uint32_t(-1));
  std::vector<std::uint32_t> cand;
  for (std::uint32_t i = 0; i < s.size(); ++i) {
    cand.clear();
    const bool ok = grade.consultar(s[i].a, s[i].b, margem(s[i]), [&](std::uint32_t j) {
      if (j > i && marca[j] != i) {
        marca[j] = i;
        cand.push_back(j);
      }
    });
    if (!ok) {
      cand.resize(s.size() - i - 1);
      std::iota(cand.begin(), cand.end(), i + 1);
    }
    const Segmento& p = s[i];
    for (std::uint32_t j : cand) {
      const Segmento& q = s[j];
      if (!(std::max(p.x0, q.x0) < std::min(p.x1, q.x1) &&
            std::max(p.y0, q.y0) < std::min(p.y1, q.y1)))
        continue;
      const double ax = p.a.x(), ay = p.a.y(), bx = p.b.x(), by = p.b.y();
      const double cx = q.a.x(), cy = q.a.y(), dx = q.b.x(), dy = q.b.y();
      const double den = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
      if (!(std::abs(den) >= 1e-15)) continue;
      const double t = ((dy - cy) * (cx - ax) - (dx - cx) * (cy - ay)) / den;
      const double u = ((by - ay) * (cx - ax) - (bx - ax) * (cy - ay)) / den;
      if (!(t >= -1e-7 && t <= 1.0000001 && u >= -1e-7 && u <= 1.0000001)) continue;
      params.emplace_back(i, std::clamp(t, 0.0, 1.0));
      params.emplace_back(j, std::clamp(u, 0.0, 1.0));
    }
  }
}

}  // namespace

QList<QList<QPointF>> areasFechadas(const QList<QList<QPointF>>& linhas) {
  std::vector<Segmento> s;
  for (const QList<QPointF>& l : linhas)
    for (int k = 0; k + 1 < l.size(); ++k) {
      const QPointF& a = l[k];
      const QPointF& b = l[k + 1];
      // Points beyond the finite numbers have no place in the arrangement.
      if (!finito(a) || !finito(b)) continue;
      if (!(std::hypot(b.x() - a.x(), b.y() - a.y()) > 1e-6)) continue;
      s.push_back({a, b, std::min(a.x(), b.x()) - 1e-4, std::min(a.y(), b.y()) - 1e-4,
                   std::max(a.x(), b.x()) + 1e-4, std::max(a.y(), b.y()) + 1e-4});
    }
  if (s.size() < 3) return {};

  // Split parameters per segment: both ends, then every crossing.
  std::vector<std::pair<std::uint32_t, double>> params;
  params.reserve(s.size() * 3);
  for (std::uint32_t i = 0; i < s.size(); ++i) {
    params.emplace_back(i, 0.0);
    params.emplace_back(i, 1.0);
  }
  cruzamentos(s, params);
  std::sort(params.begin(), params.end());

  // Nodes in creation order and the edges between consecutive distinct nodes of a segment.
  Nos nos(params.size());
  std::vector<std::pair<int, int>> arestas;
  arestas.reserve(params.size());
  for (std::size_t k = 0; k < params.size();) {
    const std::uint32_t i = params[k].first;
    const Segmento& g = s[i];
    int anterior = -1;
    for (; k < params.size() && params[k].first == i; ++k) {
      const double t = params[k].second;
      const int n =
          nos.no(QPointF(g.a.x() + t * (g.b.x() - g.a.x()), g.a.y() + t * (g.b.y() - g.a.y())));
      if (anterior >= 0 && anterior != n)
        arestas.emplace_back(std::min(anterior, n), std::max(anterior, n));
      anterior = n;
    }
  }
  std::sort(arestas.begin(), arestas.end());
  arestas.erase(std::unique(arestas.begin(), arestas.end()), arestas.end());
  const int nNos = int(nos.pontos.size());
  const std::vector<QPointF>& pt = nos.pontos;

  // Adjacency in ascending edge order (so each node's neighbours come in ascending order).
  std::vector<int> grau(nNos, 0);
  for (const auto& [a, b] : arestas) {
    ++grau[a];
    ++grau[b];
  }
  std::vector<int> inicio(nNos + 1, 0);
  for (int v = 0; v < nNos; ++v) inicio[v + 1] = inicio[v] + grau[v];
  std::vector<int> viz(inicio[nNos]);
  {
    std::vector<int> cursor(inicio.begin(), inicio.end() - 1);
    for (const auto& [a, b] : arestas) {
      viz[cursor[a]++] = b;
      viz[cursor[b]++] = a;
    }
  }

  // Pruning to the part where every node keeps two neighbours: loose ends and overshoots go.
  std::vector<char> vivo(nNos, 1);
  {
    std::vector<int> fila;
    for (int v = 0; v < nNos; ++v)
      if (grau[v] <= 1) {
        vivo[v] = 0;
        fila.push_back(v);
      }
    while (!fila.empty()) {
      const int v = fila.back();
      fila.pop_back();
      for (int k = inicio[v]; k < inicio[v + 1]; ++k) {
        const int w = viz[k];
        if (vivo[w] && --grau[w] <= 1) {
          vivo[w] = 0;
          fila.push_back(w);
        }
      }
    }
  }

  // Alive neighbours of each node by angle (darts: node u's entries in `ordem`).
  std::vector<int> ini(nNos + 1, 0);
  std::vector<int> ordem;
  ordem.reserve(viz.size());
  {
    std::vector<std::pair<double, int>> tmp;
    for (int u = 0; u < nNos; ++u) {
      ini[u] = int(ordem.size());
      if (!vivo[u]) continue;
      tmp.clear();
      for (int k = inicio[u]; k < inicio[u + 1]; ++k)
        if (vivo[viz[k]])
          tmp.emplace_back(std::atan2(pt[viz[k]].y() - pt[u].y(), pt[viz[k]].x() - pt[u].x()),
                           viz[k]);
      std::stable_sort(tmp.begin(), tmp.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& e : tmp) ordem.push_back(e.second);
    }
    ini[nNos] = int(ordem.size());
  }
  const int nDardos = int(ordem.size());
  std::vector<int> dono(nDardos);
  for (int u = 0; u < nNos; ++u)
    for (int k = ini[u]; k < ini[u + 1]; ++k) dono[k] = u;
  // The dart b->a for each a->b.
  std::vector<int> gemeo(nDardos);
  {
    std::vector<int> idx(nDardos);
    std::iota(idx.begin(), idx.end(), 0);
    const auto chave = [&](int d) {
      const int a = dono[d], b = ordem[d];
      return std::make_pair(std::min(a, b), std::max(a, b));
    };
    std::sort(idx.begin(), idx.end(), [&](int x, int y) {
      const auto kx = chave(x), ky = chave(y);
      return kx != ky ? kx < ky : x < y;
    });
    for (int k = 0; k + 1 < nDardos; k += 2) {
      gemeo[idx[k]] = idx[k + 1];
      gemeo[idx[k + 1]] = idx[k];
    }
  }

  // Faces: from each unvisited dart, turn to the neighbour just before the one we came from.
  // Every walk returns to its first dart; one that would not within the number of darts is
  // dropped rather than taken as an area.
  struct Face {
    double soma;
    int de, ate;  // range in `nosFaces`
  };
  std::vector<Face> faces;
  std::vector<int> nosFaces;
  std::vector<char> visto(nDardos, 0);
  for (int u = 0; u < nNos; ++u)
    for (int d0 = ini[u]; d0 < ini[u + 1]; ++d0) {
      if (visto[d0]) continue;
      const int de = int(nosFaces.size());
      int d = d0;
      bool fechou = false;
      for (int passos = 0; passos <= nDardos; ++passos) {
        visto[d] = 1;
        nosFaces.push_back(dono[d]);
        const int b = ordem[d];
        const int g = gemeo[d];  // b -> a, at some position of b's list
        const int deg = ini[b + 1] - ini[b];
        const int p = g - ini[b];
        d = ini[b] + (p - 1 + deg) % deg;
        if (d == d0) {
          fechou = true;
          break;
        }
      }
      const int ate = int(nosFaces.size());
      if (!fechou || ate - de < 3) {
        nosFaces.resize(de);
        continue;
      }
      // Shoelace about the face's first node: the same sum, without UTM-sized products.
      const QPointF o = pt[nosFaces[de]];
      double soma = 0;
      for (int k = de; k < ate; ++k) {
        const QPointF& a = pt[nosFaces[k]];
        const QPointF& b = pt[nosFaces[k + 1 < ate ? k + 1 : de]];
        soma += (a.x() - o.x()) * (b.y() - o.y()) - (b.x() - o.x()) * (a.y() - o.y());
      }
      if (soma > 1e-6)
        faces.push_back({soma, de, ate});
      else
        nosFaces.resize(de);
    }
  std::stable_sort(faces.begin(), faces.end(),
                   [](const Face& a, const Face& b) { return a.soma < b.soma; });

  QList<QList<QPointF>> out;
  out.reserve(qsizetype(faces.size()));
  for (const Face& f : faces) {
    // Clockwise: the walk's order reversed; then the north-west vertex first.
    std::vector<int> anel(nosFaces.begin() + f.de, nosFaces.begin() + f.ate);
    std::reverse(anel.begin(), anel.end());
    std::size_t inicioAnel = 0;
    for (std::size_t k = 1; k < anel.size(); ++k) {
      const QPointF& c = pt[anel[k]];
      const QPointF& s0 = pt[anel[inicioAnel]];
      if (c.y() - s0.y() > 1e-9 || (std::abs(c.y() - s0.y()) <= 1e-9 && c.x() < s0.x()))
        inicioAnel = k;
    }
    QList<QPointF> r;
    r.reserve(qsizetype(anel.size() + 1));
    for (std::size_t k = 0; k < anel.size(); ++k)
      r.append(pt[anel[(inicioAnel + k) % anel.size()]]);
    r.append(r.first());
    out.append(r);
  }
  return out;
}

QList<QPointF> perimetroPorClique(const QList<QList<QPointF>>& linhas, const QPointF& p,
                                  QString* erro) {
  const QList<QList<QPointF>> areas = areasFechadas(linhas);
  if (areas.isEmpty()) {
    if (erro)
      *erro = QStringLiteral(
          "As linhas não formam nenhuma área fechada (verifique se cerca, estrada e córrego se "
          "encontram).");
    return {};
  }
  for (const QList<QPointF>& a : areas)
    if (dentro(a, p)) return a;
  if (erro)
    *erro = QStringLiteral("O ponto clicado não está dentro de uma área fechada pelas linhas.");
  return {};
}

bool dentro(const QList<QPointF>& anel, const QPointF& p) {
  bool in = false;
  const qsizetype n = anel.size();
  for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
    const QPointF& a = anel[i];
    const QPointF& b = anel[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
      in = !in;
  }
  return in;
}

double area(const QList<QPointF>& anel) {
  const qsizetype n = anel.size();
  // Two points enclose nothing (the closing edge would run back over the only one).
  if (n < 3) return 0;
  // The sum about the first vertex: the same value without UTM-sized products.
  const QPointF o = anel[0];
  double soma = 0;
  for (qsizetype i = 0; i + 1 < n; ++i)
    soma += (anel[i].x() - o.x()) * (anel[i + 1].y() - o.y()) -
            (anel[i + 1].x() - o.x()) * (anel[i].y() - o.y());
  if (std::hypot(anel[n - 1].x() - anel[0].x(), anel[n - 1].y() - anel[0].y()) > 1e-9)
    soma += (anel[n - 1].x() - o.x()) * (anel[0].y() - o.y()) -
            (anel[0].x() - o.x()) * (anel[n - 1].y() - o.y());
  return std::abs(soma) / 2.0;
}

}  // namespace Feicoes
