// Smart label sides of the minimap. Each candidate is scored against the boxes placed so
// far, the polyline's edges and the other named points; a grid over all three keeps this
// from being quadratic, and the last result is kept until its inputs change, since every
// repaint asks again. The terms are summed in the order of a plain scan (boxes in placing
// order, then edges, then points), so the choices are the same to the bit.
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "mainwindow/points/PontuacaoMiniMap.h"
#include "points/PontuacaoRotulos.h"

namespace PontuacaoRotulos {

// Returns a unit vector pointing away from the line at vertex idx, or (0, 0) when both neighbours
// coincide with it. Under that zero vector notaPropria() rates the eight directions alike, so
// ring, jitter and clutter decide. An open line needs at least two vertices, because its ends read
// vs[1] and vs[n - 2].
QPointF direcaoExterna(const QList<QPointF>& vs, bool fechada, int idx, double h) {
  const int n = int(vs.size());
  const QPointF v = vs[idx];
  QPointF prev, next;
  if (fechada) {
    prev = vs[(idx - 1 + n) % n];
    next = vs[(idx + 1) % n];
  } else if (idx == 0) {
    next = vs[1];
    // The missing neighbour is placed beyond the real one, so both unit vectors agree: for (0,0)
    // to (10,0) prev becomes (20,0) and the result at the first vertex is (-1,0), straight off the
    // end.
    prev = next + (next - v);
  } else if (idx == n - 1) {
    prev = vs[n - 2];
    next = v + (v - prev);
  } else {
    prev = vs[idx - 1];
    next = vs[idx + 1];
  }
  const auto unit = [](const QPointF& d) {
    const double len = std::sqrt(d.x() * d.x() + d.y() * d.y());
    return len > 1e-12 ? QPointF(d.x() / len, d.y() / len) : QPointF(0, 0);
  };
  const QPointF u1 = unit(prev - v), u2 = unit(next - v);
  if (u1.isNull() && u2.isNull()) return QPointF(0, 0);
  // The sum of the two unit vectors points into the corner, so its negative points out of it. On a
  // straight run the two cancel, there is no bisector, and the perpendicular of the outgoing edge
  // is used instead.
  const QPointF s = u1 + u2;
  const double ls = std::sqrt(s.x() * s.x() + s.y() * s.y());
  QPointF o(0, 0);
  bool usar = false;
  if (ls > 1e-12) {
    o = QPointF(-s.x() / ls, -s.y() / ls);
    usar = std::sqrt(o.x() * o.x() + o.y() * o.y()) >= 1e-9;
  }
  if (!usar) o = QPointF(-u2.y(), u2.x());
  // On a ring the side is checked by stepping a text height from the vertex: if that lands inside,
  // as at a reflex corner, the direction is flipped. The 0.001 floor keeps the test point off the
  // vertex when the height is zero.
  if (fechada) {
    const double passo = std::max(h, 0.001);
    if (dentro(vs, QPointF(v.x() + passo * o.x(), v.y() + passo * o.y()))) o = -o;
  }
  return o;
}

// Builds the box of direction i in ring r, in world units. With h = 2 and four characters the text
// is 4.96 by 2.3; directions 1 and 6 turn it, which swaps the half sizes. With g = 0.5 and r = 0,
// a box on the right starts 0.5 + 0.7 = 1.2 from the vertex. Only the ring's share, r * 1.1 * h,
// is reported through afastamento.
Caixa candidata(const QPointF& v, int caracteres, double h, double g, int r, int i,
                double* afastamento) {
  const double largura = 0.62 * h * std::max(caracteres, 1), altura = 1.15 * h;
  const double theta = (i == 1 || i == 6) ? -M_PI / 2 : 0.0;
  const double a = largura / 2, b = altura / 2;
  const double hw = std::fabs(a * std::cos(theta)) + std::fabs(b * std::sin(theta));
  const double hh = std::fabs(a * std::sin(theta)) + std::fabs(b * std::cos(theta));
  const double e = r * 1.1 * h;
  const double q = 0.35 * h + e;
  double cx = v.x(), cy = v.y();
  const int dx = kDirs[i][0], dy = kDirs[i][1];
  if (dx < 0) cx -= g + q + hw;
  if (dx > 0) cx += g + q + hw;
  if (dy > 0) cy += g + q + hh;
  if (dy < 0) cy -= g + q + hh;
  if (afastamento) *afastamento = e;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// Cost of a candidate before any clutter: 1.5 per ring plus 0 (along o) to 2 (opposite). An
// aligned box one ring out (1.5) therefore beats the opposite side close in (2). The clamp keeps
// rounding from pushing the cosine outside the domain of acos.
double notaPropria(const QPointF& o, int r, int i, double jitter) {
  const double dx = kDirs[i][0], dy = kDirs[i][1];
  const double len = std::sqrt(dx * dx + dy * dy);
  const double dot = std::clamp(dx / len * o.x() + dy / len * o.y(), -1.0, 1.0);
  return 1.5 * r + 2 * std::acos(dot) / M_PI + jitter;
}

// Clips the segment against the four sides, narrowing the parameter range t0..t1 that lies inside.
// For (0,0)-(10,0) and a box with x from 4 to 6 around y = 0 the range ends as 0.4..0.6, a hit. A
// segment wholly inside, or one that just touches the border, also counts.
bool segmentoToca(const QPointF& a, const QPointF& b, const Caixa& c) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - c.x0, c.x1 - a.x(), a.y() - c.y0, c.y1 - a.y()};
  for (int k = 0; k < 4; ++k) {
    // Parallel to this side: there is no crossing to divide for, so only the side it lies on
    // matters.
    if (std::fabs(p[k]) < 1e-15) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  return true;
}

double sobreposicao(const Caixa& a, const Caixa& b) {
  const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0.0;
}

// Treats the point as a square of half side g; merely touching the box does not count.
bool pontoToca(const QPointF& p, double g, const Caixa& c) {
  return p.x() + g > c.x0 && p.x() - g < c.x1 && p.y() + g > c.y0 && p.y() - g < c.y1;
}

// Even-odd test with a ray towards larger x. Comparing both ends with the same strict > counts a
// shared vertex once and skips horizontal edges, so the division never sees a zero height.
bool dentro(const QList<QPointF>& anel, const QPointF& p) {
  bool in = false;
  const int n = int(anel.size());
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const QPointF& a = anel[i];
    const QPointF& b = anel[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      in = !in;
  }
  return in;
}

}  // namespace PontuacaoRotulos

namespace {

using PontuacaoRotulos::Caixa;

// Uniform cells over the plane; each item listed in every cell its box covers. Queries
// widen the box a little so that rounding never hides an item; the exact tests decide.
class Grade {
 public:
  Grade(double tamanho, QPointF origem) : lado(tamanho), o(origem) {}
  void inserir(const Caixa& c, int item) {
    const auto [i0, j0, i1, j1] = celulas(c, 0);
    // Filling thousands of cells for one item would cost more than testing it in each query.
    if (qint64(i1 - i0 + 1) * (j1 - j0 + 1) > 4096) {
      grandes.push_back(item);  // a very long edge: tested against every box
      return;
    }
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) mapa[chave(i, j)].push_back(item);
  }
  // Items near the box, each once, ascending.
  void consultar(const Caixa& c, std::vector<int>& out, std::vector<int>& marca, int selo) const {
    out.clear();
    const auto [i0, j0, i1, j1] = celulas(c, margem(c));
    const auto tomar = [&](const std::vector<int>& items) {
      for (int item : items)
        if (marca[item] != selo) marca[item] = selo, out.push_back(item);
    };
    if (qint64(i1 - i0 + 1) * (j1 - j0 + 1) > qint64(mapa.size())) {
      // A box wider than the filled cells (a huge gap or text): every filled cell.
      for (const std::vector<int>& items : mapa) tomar(items);
    } else {
      for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
          const auto it = mapa.constFind(chave(i, j));
          if (it != mapa.cend()) tomar(*it);
        }
    }
    for (int item : grandes)
      if (marca[item] != selo) marca[item] = selo, out.push_back(item);
    // Floating-point sums depend on their order, so the ascending order is part of the result, not
    // a convenience.
    std::sort(out.begin(), out.end());
  }

 private:
  static quint64 chave(int i, int j) { return (quint64(quint32(i)) << 32) | quint32(j); }
  double margem(const Caixa& c) const {
    const double m =
        std::max({std::fabs(c.x0), std::fabs(c.x1), std::fabs(c.y0), std::fabs(c.y1), 1.0});
    return m * 1e-9 + lado * 1e-6;
  }
  std::array<int, 4> celulas(const Caixa& c, double m) const {
    const auto cel = [&](double v, double base) {
      double k = std::floor((v - base) / lado);
      // The limits also keep the cell counts in range: i1 - i0 + 1 is at most 2,000,000,001, which
      // fits an int, and the product of two such counts fits a qint64.
      if (!(k > -1e9)) k = -1e9;  // also not-a-number
      if (!(k < 1e9)) k = 1e9;
      return int(k);
    };
    return {cel(c.x0 - m, o.x()), cel(c.y0 - m, o.y()), cel(c.x1 + m, o.x()), cel(c.y1 + m, o.y())};
  }
  double lado;
  QPointF o;
  QHash<quint64, std::vector<int>> mapa;
  std::vector<int> grandes;
};

}  // namespace

// Greedy placement: each point takes the cheapest of 24 boxes (three rings, eight directions)
// given the boxes already placed, and is not moved later. Both output pointers may be null.
QList<int> PontuacaoMiniMap::posicoesInteligentes(QList<double>* afastamentos,
                                                  QList<double>* rotacoes) const {
  using namespace PontuacaoRotulos;
  const QList<Ponto> pts = pontos();
  const int n = int(pts.size());
  const double h = alturaTexto, g = espacamento / 2;

  QList<int> indices;
  QStringList nomes;
  indices.reserve(n);
  nomes.reserve(n);
  for (const Ponto& p : pts) indices << p.indice, nomes << p.nome;
  // Everything the score reads must be compared here and stored below. Zoom and pan are absent
  // because the placement is in world units.
  if (cache.valido && cache.arranjo == arranjo && cache.altura == h &&
      cache.espacamento == espacamento && cache.fechada == fechada && cache.indices == indices &&
      cache.nomes == nomes && cache.vertices == vertices) {
    if (afastamentos) *afastamentos = cache.afastamentos;
    if (rotacoes) *rotacoes = cache.rotacoes;
    return cache.codigos;
  }

  QList<int> codigos(n, 1);
  QList<double> afast(n, 0.0), rot(n, 90.0);
  const int nv = int(vertices.size());
  if (n > 0 && nv >= 2) {
    // Cells about the size of the largest candidate, never finer than a typical edge.
    int maxCar = 1;
    for (const QString& s : nomes) maxCar = std::max(maxCar, int(s.size()));
    const double caixaMax = 2 * (g + 0.35 * h + 2.2 * h) + 0.62 * h * maxCar + 1.15 * h;
    double somaArestas = 0;
    const int arestas = fechada ? nv : nv - 1;
    for (int j = 1; j <= arestas; ++j) {
      const QPointF d = vertices[j % nv] - vertices[j - 1];
      somaArestas += std::hypot(d.x(), d.y());
    }
    double lado = std::max(caixaMax, arestas > 0 ? somaArestas / arestas : 0.0);
    // Zero sizes with coincident vertices would otherwise give a cell side of zero, and celulas()
    // divides by it.
    if (!(lado > 0) || !std::isfinite(lado)) lado = 1;
    const QPointF origem = vertices.first();

    Grade gArestas(lado, origem), gPontos(lado, origem), gCaixas(lado, origem);
    for (int j = 1; j <= arestas; ++j) {
      const QPointF a = vertices[j - 1], b = vertices[j % nv];
      gArestas.inserir({std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                        std::max(a.y(), b.y())},
                       j - 1);
    }
    for (int k = 0; k < n; ++k) {
      const QPointF p = pts[k].posicao;
      gPontos.inserir({p.x() - g, p.y() - g, p.x() + g, p.y() + g}, k);
    }

    std::vector<Caixa> colocadas;
    colocadas.reserve(n);
    // The marks start at -1 and selo is raised before the first query, so no item looks already
    // seen. One selo serves all three grids because each has its own marks.
    std::vector<int> achados, marcaA(std::max(arestas, 0), -1), marcaP(n, -1), marcaC(n, -1);
    int selo = 0;
    // Other arrangements start placing at another point: arranjo 3 with 10 points gives 21 % 10 =
    // 1, then the loop wraps round.
    const int giro = arranjo > 0 ? int((qint64(arranjo) * 7) % n) : 0;
    Jitter jitter(arranjo);
    for (int passo = 0; passo < n; ++passo) {
      const int k = (passo + giro) % n;
      const Ponto& pt = pts[k];
      const QPointF o = direcaoExterna(vertices, fechada, pt.indice, h);
      double melhorNota = 0, melhorE = 0;
      int melhor = -1;
      Caixa melhorCaixa;
      for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 8; ++i) {
          double e = 0;
          const Caixa c = candidata(pt.posicao, int(pt.nome.size()), h, g, r, i, &e);
          double nota = notaPropria(o, r, i, jitter.proximo());
          const double area = c.area();
          ++selo;
          gCaixas.consultar(c, achados, marcaC, selo);
          for (int b : achados) {
            const double s = sobreposicao(colocadas[std::size_t(b)], c);
            // Charged by the covered share of the candidate: a quarter covered costs 10, more than
            // touching one edge (6) or one other point (8).
            if (s > 0) nota += 40 * s / area;
          }
          gArestas.consultar(c, achados, marcaA, selo);
          // Item j is the edge leaving vertex j. The edges of the labelled vertex itself are not
          // exempt.
          for (int j : achados)
            if (segmentoToca(vertices[j], vertices[(j + 1) % nv], c)) nota += 6;
          gPontos.consultar(c, achados, marcaP, selo);
          for (int m : achados)
            if (m != k && pontoToca(pts[m].posicao, g, c)) nota += 8;
          // A tie keeps the earlier candidate, hence the nearer ring and then the lower code.
          if (melhor < 0 || nota < melhorNota) {
            melhorNota = nota;
            melhor = i;
            melhorE = e;
            melhorCaixa = c;
          }
        }
      }
      // Stored by k, not by passo, so the results line up with pontos() whatever the starting
      // point.
      codigos[k] = melhor;
      afast[k] = melhorE;
      rot[k] = (melhor == 1 || melhor == 6) ? 0.0 : 90.0;
      // The item number is the index the box is about to get, so this must run before push_back.
      gCaixas.inserir(melhorCaixa, int(colocadas.size()));
      colocadas.push_back(melhorCaixa);
    }
  }
  cache = {true, vertices, fechada, indices, nomes, h, espacamento, arranjo, codigos, afast, rot};
  if (afastamentos) *afastamentos = afast;
  if (rotacoes) *rotacoes = rot;
  return codigos;
}
