// Closed areas of a set of polylines: the planar arrangement (crossings become nodes, points
// closer than 2e-4 m share one), loose pieces pruned, and the bounded faces walked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "perimeter/Feicoes.h"

namespace Feicoes {

namespace {

struct Segmento {
  QPointF a, b;
  double x0, y0, x1, y1;  // the box grown by 1e-4 m
  bool colado;            // the next segment continues this one from its end
};

// Node cells of 1e-4 m; the clamp only guards the conversion (such coordinates are no survey).
std::int64_t celulaNo(double v) {
  const double c = v * 10000.0;
  if (!(c > -4e18)) return std::int64_t(-4e18);
  if (c > 4e18) return std::int64_t(4e18);
  return std::llround(c);
}

std::uint64_t mistura(std::int64_t x, std::int64_t y) {
  std::uint64_t h =
      std::uint64_t(x) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(y) * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 31);
}

// Nodes by their 1e-4 m cell: an open-addressing table, and a bit per hashed cell that
// answers most of the nine lookups of a point (its neighbours are nearly always empty)
// without touching the table.
class Nos {
 public:
  explicit Nos(std::size_t previstos) : tabela_(1024), bits_(std::size_t(1) << 17, 0) {
    while (tabela_.size() < 2 * previstos) crescer();
  }

  int no(const QPointF& p) {
    const std::int64_t cx = celulaNo(p.x()), cy = celulaNo(p.y());
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const int i = achar(cx + dx, cy + dy);
        if (i < 0) continue;
        const QPointF& q = pontos[i];
        const double ex = q.x() - p.x(), ey = q.y() - p.y();
        if (ex * ex + ey * ey < 4e-8) return i;  // closer than 2e-4 m
      }
    const int i = int(pontos.size());
    pontos.push_back(p);
    guardar(cx, cy, i);
    return i;
  }

  std::vector<QPointF> pontos;

 private:
  struct Vaga {
    std::int64_t x, y;
    int no = -1;
  };
  int achar(std::int64_t x, std::int64_t y) const {
    const std::uint64_t h = mistura(x, y);
    const std::uint64_t bit = h & (bits_.size() * 64 - 1);
    if (!(bits_[bit >> 6] >> (bit & 63) & 1)) return -1;
    const std::size_t m = tabela_.size() - 1;
    for (std::size_t k = h & m;; k = (k + 1) & m) {
      const Vaga& v = tabela_[k];
      if (v.no < 0) return -1;
      if (v.x == x && v.y == y) return v.no;
    }
  }
  // A later node of the same cell takes the cell over.
  void guardar(std::int64_t x, std::int64_t y, int no) {
    if (2 * (usadas_ + 1) > tabela_.size()) crescer();
    const std::uint64_t h = mistura(x, y);
    const std::size_t m = tabela_.size() - 1;
    for (std::size_t k = h & m;; k = (k + 1) & m) {
      Vaga& v = tabela_[k];
      if (v.no < 0) {
        v = {x, y, no};
        ++usadas_;
        break;
      }
      if (v.x == x && v.y == y) {
        v.no = no;
        break;
      }
    }
    const std::uint64_t bit = h & (bits_.size() * 64 - 1);
    bits_[bit >> 6] |= std::uint64_t(1) << (bit & 63);
  }
  void crescer() {
    std::vector<Vaga> velha(tabela_.size() * 2);
    velha.swap(tabela_);
    usadas_ = 0;
    if (bits_.size() * 64 < 8 * tabela_.size()) bits_.assign(tabela_.size() / 8, 0);
    for (const Vaga& v : velha)
      if (v.no >= 0) guardar(v.x, v.y, v.no);
  }

  std::vector<Vaga> tabela_;
  std::vector<std::uint64_t> bits_;
  std::size_t usadas_ = 0;
};

bool finito(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Every pair of segments whose grown boxes overlap and whose lines cross within both
// segments (with a little slack) adds the crossing's parameter to each. Pairs come from a
// grid: a segment of a few cells is filed under every cell of its box and a pair is tested
// only in the cell of the corner its boxes share, so once; a longer one is filed along its
// length and asks for its neighbours there.
void cruzamentos(const std::vector<Segmento>& s,
                 std::vector<std::pair<std::uint32_t, double>>& params) {
  const std::uint32_t n = std::uint32_t(s.size());
  std::vector<double> comp(n);
  double ox = 1e300, oy = 1e300, mx = -1e300, my = -1e300;
  for (std::uint32_t i = 0; i < n; ++i) {
    comp[i] = std::hypot(s[i].b.x() - s[i].a.x(), s[i].b.y() - s[i].a.y());
    ox = std::min(ox, s[i].x0);
    oy = std::min(oy, s[i].y0);
    mx = std::max(mx, s[i].x1);
    my = std::max(my, s[i].y1);
  }
  std::vector<double> ordenado(comp);
  auto meio = ordenado.begin() + n / 2;
  std::nth_element(ordenado.begin(), meio, ordenado.end());
  double celula = *meio;
  const double extensao = std::max(mx - ox, my - oy);
  if (std::isfinite(extensao)) celula = std::max(celula, extensao / 2048.0);
  if (!(std::isfinite(celula) && celula > 0)) celula = 1.0;
  const auto indice = [&](double v, double o) -> std::uint64_t {
    const double c = std::floor((v - o) / celula);
    return c < 0 ? 0 : c > 65535 ? 65535 : std::uint64_t(c);
  };
  const auto chave = [&](double x, double y) { return indice(x, ox) << 16 | indice(y, oy); };
  // The boxes under which segments are filed: the grown box, and the slack of the crossing
  // parameters beyond the ends of long segments.
  std::vector<double> folga(n);
  for (std::uint32_t i = 0; i < n; ++i) folga[i] = 1e-7 * comp[i] + 1e-9;

  std::vector<std::uint64_t> fichas;
  std::vector<char> longo(n, 0);
  std::vector<std::uint64_t> chavesLongo;
  std::vector<std::uint32_t> globais;
  fichas.reserve(std::size_t(n) * 2);
  for (std::uint32_t i = 0; i < n; ++i) {
    const Segmento& g = s[i];
    const std::uint64_t cx0 = indice(g.x0 - folga[i], ox), cx1 = indice(g.x1 + folga[i], ox);
    const std::uint64_t cy0 = indice(g.y0 - folga[i], oy), cy1 = indice(g.y1 + folga[i], oy);
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) <= 16) {
      for (std::uint64_t cx = cx0; cx <= cx1; ++cx)
        for (std::uint64_t cy = cy0; cy <= cy1; ++cy) fichas.push_back((cx << 16 | cy) << 32 | i);
      continue;
    }
    // Lengths far beyond the drawing's cells (coordinates near the end of the doubles) are
    // compared with every segment instead.
    if (!(comp[i] / celula <= 65536.0)) {
      globais.push_back(i);
      continue;
    }
    longo[i] = 1;
    chavesLongo.clear();
    const double margem = 2e-4 + 2e-7 * comp[i];
    const long pedacos = std::max(1L, long(std::ceil(comp[i] / celula)));
    for (long k = 0; k < pedacos; ++k) {
      const QPointF p0 = g.a + (g.b - g.a) * (double(k) / pedacos);
      const QPointF p1 = g.a + (g.b - g.a) * (double(k + 1) / pedacos);
      const std::uint64_t a0 = indice(std::min(p0.x(), p1.x()) - margem, ox);
      const std::uint64_t a1 = indice(std::max(p0.x(), p1.x()) + margem, ox);
      const std::uint64_t b0 = indice(std::min(p0.y(), p1.y()) - margem, oy);
      const std::uint64_t b1 = indice(std::max(p0.y(), p1.y()) + margem, oy);
      for (std::uint64_t cx = a0; cx <= a1; ++cx)
        for (std::uint64_t cy = b0; cy <= b1; ++cy) chavesLongo.push_back(cx << 16 | cy);
    }
    std::sort(chavesLongo.begin(), chavesLongo.end());
    chavesLongo.erase(std::unique(chavesLongo.begin(), chavesLongo.end()), chavesLongo.end());
    for (std::uint64_t c : chavesLongo) fichas.push_back(c << 32 | i);
  }
  std::sort(fichas.begin(), fichas.end());

  const auto testar = [&](std::uint32_t i, std::uint32_t j) {
    // Consecutive pieces of one line meet only at their shared vertex, already a split.
    if (j == i + 1 && s[i].colado) return;
    const Segmento& p = s[i];
    const Segmento& q = s[j];
    if (!(std::max(p.x0, q.x0) < std::min(p.x1, q.x1) &&
          std::max(p.y0, q.y0) < std::min(p.y1, q.y1)))
      return;
    const double ax = p.a.x(), ay = p.a.y(), bx = p.b.x(), by = p.b.y();
    const double cx = q.a.x(), cy = q.a.y(), dx = q.b.x(), dy = q.b.y();
    const double den = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
    if (!(std::abs(den) >= 1e-15)) return;
    const double t = ((dy - cy) * (cx - ax) - (dx - cx) * (cy - ay)) / den;
    const double u = ((by - ay) * (cx - ax) - (bx - ax) * (cy - ay)) / den;
    if (!(t >= -1e-7 && t <= 1.0000001 && u >= -1e-7 && u <= 1.0000001)) return;
    params.emplace_back(i, std::clamp(t, 0.0, 1.0));
    params.emplace_back(j, std::clamp(u, 0.0, 1.0));
  };

  // Short with short in the cell of the corner their filing boxes share; pairs with a long
  // segment gathered from every cell it crosses, then tested once each.
  std::vector<std::uint32_t> curtos;
  std::vector<std::uint64_t> paresLongos;
  for (std::size_t k = 0; k < fichas.size();) {
    const std::uint64_t c = fichas[k] >> 32;
    const std::size_t de = k;
    curtos.clear();
    bool temLongo = false;
    for (; k < fichas.size() && fichas[k] >> 32 == c; ++k) {
      const auto i = std::uint32_t(fichas[k]);
      if (longo[i])
        temLongo = true;
      else
        curtos.push_back(i);
    }
    for (std::size_t x = 0; x < curtos.size(); ++x)
      for (std::size_t y = x + 1; y < curtos.size(); ++y) {
        const std::uint32_t i = curtos[x], j = curtos[y];
        const double cantoX = std::max(s[i].x0 - folga[i], s[j].x0 - folga[j]);
        const double cantoY = std::max(s[i].y0 - folga[i], s[j].y0 - folga[j]);
        if (chave(cantoX, cantoY) == c) testar(i, j);
      }
    if (!temLongo) continue;
    for (std::size_t x = de; x < k; ++x) {
      const auto i = std::uint32_t(fichas[x]);
      if (!longo[i]) continue;
      for (std::size_t y = de; y < k; ++y) {
        const auto j = std::uint32_t(fichas[y]);
        if (j != i && !(longo[j] && j < i))
          paresLongos.push_back(std::uint64_t(std::min(i, j)) << 32 | std::max(i, j));
      }
    }
  }
  std::sort(paresLongos.begin(), paresLongos.end());
  paresLongos.erase(std::unique(paresLongos.begin(), paresLongos.end()), paresLongos.end());
  for (std::uint64_t p : paresLongos) testar(std::uint32_t(p >> 32), std::uint32_t(p));
  std::vector<char> global(n, 0);
  for (std::uint32_t g : globais) global[g] = 1;
  for (std::uint32_t g : globais)
    for (std::uint32_t j = 0; j < n; ++j)
      if (j != g && !(global[j] && j < g)) testar(std::min(g, j), std::max(g, j));
}

}  // namespace

QList<QList<QPointF>> areasFechadas(const QList<QList<QPointF>>& linhas) {
  std::vector<Segmento> s;
  for (const QList<QPointF>& l : linhas) {
    bool anteriorNaLinha = false;  // the segment before this vertex was kept
    for (int k = 0; k + 1 < l.size(); ++k) {
      const QPointF& a = l[k];
      const QPointF& b = l[k + 1];
      // Points beyond the finite numbers have no place in the arrangement.
      if (!finito(a) || !finito(b) || !(std::hypot(b.x() - a.x(), b.y() - a.y()) > 1e-6)) {
        anteriorNaLinha = false;
        continue;
      }
      if (anteriorNaLinha) s.back().colado = true;
      s.push_back({a, b, std::min(a.x(), b.x()) - 1e-4, std::min(a.y(), b.y()) - 1e-4,
                   std::max(a.x(), b.x()) + 1e-4, std::max(a.y(), b.y()) + 1e-4, false});
      anteriorNaLinha = true;
    }
  }
  if (s.size() < 3) return {};

  // Split parameters: both ends of every segment, and the crossings (sorted per segment).
  std::vector<std::pair<std::uint32_t, double>> cruz;
  cruz.reserve(s.size());
  cruzamentos(s, cruz);
  std::sort(cruz.begin(), cruz.end());

  // Nodes in creation order and the edges between consecutive distinct nodes of a segment.
  Nos nos(s.size() + cruz.size() / 2);
  std::vector<std::pair<int, int>> arestas;
  arestas.reserve(s.size() + cruz.size());
  std::size_t c = 0;
  for (std::uint32_t i = 0; i < s.size(); ++i) {
    const Segmento& g = s[i];
    int anterior = -1;
    const auto passar = [&](double t) {
      const int n =
          nos.no(QPointF(g.a.x() + t * (g.b.x() - g.a.x()), g.a.y() + t * (g.b.y() - g.a.y())));
      if (anterior >= 0 && anterior != n)
        arestas.emplace_back(std::min(anterior, n), std::max(anterior, n));
      anterior = n;
    };
    passar(0.0);
    for (; c < cruz.size() && cruz[c].first == i; ++c) passar(cruz[c].second);
    passar(1.0);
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
  std::vector<int> viz(inicio[nNos]), arestaDe(inicio[nNos]);
  {
    std::vector<int> cursor(inicio.begin(), inicio.end() - 1);
    for (int e = 0; e < int(arestas.size()); ++e) {
      const auto [a, b] = arestas[e];
      arestaDe[cursor[a]] = e;
      viz[cursor[a]++] = b;
      arestaDe[cursor[b]] = e;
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

  // Alive neighbours of each node by angle (darts: node u's entries in `ordem`); the two
  // darts of an edge are each other's twin.
  std::vector<int> ini(nNos + 1, 0);
  std::vector<int> ordem, dono;
  ordem.reserve(viz.size());
  dono.reserve(viz.size());
  std::vector<int> dardoDaAresta(2 * arestas.size(), -1);
  {
    struct Viz {
      double angulo;
      int no, aresta;
    };
    std::vector<Viz> tmp;
    for (int u = 0; u < nNos; ++u) {
      ini[u] = int(ordem.size());
      if (!vivo[u]) continue;
      tmp.clear();
      for (int k = inicio[u]; k < inicio[u + 1]; ++k)
        if (vivo[viz[k]])
          tmp.push_back({std::atan2(pt[viz[k]].y() - pt[u].y(), pt[viz[k]].x() - pt[u].x()), viz[k],
                         arestaDe[k]});
      std::stable_sort(tmp.begin(), tmp.end(),
                       [](const Viz& a, const Viz& b) { return a.angulo < b.angulo; });
      for (const Viz& v : tmp) {
        const int d = int(ordem.size());
        dardoDaAresta[2 * v.aresta + (u < v.no ? 0 : 1)] = d;
        ordem.push_back(v.no);
        dono.push_back(u);
      }
    }
    ini[nNos] = int(ordem.size());
  }
  const int nDardos = int(ordem.size());
  std::vector<int> gemeo(nDardos);
  for (std::size_t e = 0; e < arestas.size(); ++e) {
    const int d0 = dardoDaAresta[2 * e], d1 = dardoDaAresta[2 * e + 1];
    if (d0 >= 0 && d1 >= 0) {
      gemeo[d0] = d1;
      gemeo[d1] = d0;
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
      // Coordinates near the end of the doubles give no measurable area: no face either.
      if (soma > 1e-6 && std::isfinite(soma))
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
    if (std::isfinite(area(r))) out.append(r);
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
