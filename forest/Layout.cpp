// Plot geometry and plot placement. The placement keeps the plain rules (grid candidates with
// the whole border kept, seed near the middle, farthest point first) with three speed-ups that
// give the same centres: a scanline for the even-odd test, a grid of edges for the clearance,
// and a grid of candidates with a max tree in the farthest-point loop.
#include "forest/Layout.h"

#include <QHash>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "forest/Interno.h"

namespace Inventario {

double Config::raio() const {
  return std::sqrt(std::max(area, 1.0) / 3.141592653589793);
}

double Config::ladoB() const {
  return std::max(area, 1.0) / std::max(ladoA, 0.1);
}

double Config::meiaDiagonal() const {
  if (forma == 0) return raio();
  return 0.5 * std::hypot(ladoA, ladoB());
}

double espacamentoMinimo(const Config& cfg) {
  return 2 * cfg.meiaDiagonal();
}

QVector<QPointF> contornoDaParcela(const QPointF& c, const Config& cfg) {
  QVector<QPointF> out;
  if (cfg.forma == 0) {
    const double r = cfg.raio();
    for (int i = 0; i <= 64; ++i) {
      const double th = i * 2 * 3.141592653589793 * 0.015625;
      out.append(QPointF(c.x() + r * std::cos(th), c.y() + r * std::sin(th)));
    }
    return out;
  }
  const double a = cfg.ladoA, b = cfg.ladoB();
  out << QPointF(c.x() - a / 2, c.y() - b / 2) << QPointF(c.x() + a / 2, c.y() - b / 2)
      << QPointF(c.x() + a / 2, c.y() + b / 2) << QPointF(c.x() - a / 2, c.y() + b / 2)
      << QPointF(c.x() - a / 2, c.y() - b / 2);
  return out;
}

int pilotoDoTalhao(double areaHa, const Config& cfg) {
  // Bounded like the plots needed by the statistics (100,000), so a wild area cannot overflow.
  const double q = std::ceil(areaHa / std::max(cfg.haPiloto, 0.01) - 1e-9);
  const int n = q > 100000 ? 100000 : (q > -100000 ? static_cast<int>(q) : -100000);
  return std::max(n, std::min(cfg.minPiloto, 100000));
}

double areaDoAnel(const QVector<QPointF>& r) {
  const int n = r.size();
  if (n < 2) return 0;
  // The shoelace sum taken about the first point: the same area, without the cancellation of
  // products of UTM coordinates (millions of metres) that would cost square metres.
  const double x0 = r[0].x(), y0 = r[0].y();
  auto termo = [&](const QPointF& a, const QPointF& b) {
    return (a.x() - x0) * (b.y() - y0) - (b.x() - x0) * (a.y() - y0);
  };
  double s = 0;
  for (int i = 0; i + 1 < n; ++i) s += termo(r[i], r[i + 1]);
  if (!mesmoPonto(r[n - 1], r[0])) s += termo(r[n - 1], r[0]);
  return std::fabs(s) / 2;
}

QVector<QVector<QPointF>> aneisDoTalhao(const Estrato& t) {
  QVector<QVector<QPointF>> aneis;
  aneis.reserve(1 + t.partes.size() + t.furos.size());
  aneis.append(t.anel);
  aneis += t.partes;
  aneis += t.furos;
  return aneis;
}

double areaDoTalhao(const Estrato& t) {
  double a = areaDoAnel(t.anel);
  for (const QVector<QPointF>& p : t.partes) a += areaDoAnel(p);
  for (const QVector<QPointF>& f : t.furos) a -= areaDoAnel(f);
  return std::max(a, 0.0);
}

namespace {

// One edge of a ring: from a vertex to the next, the last closing on the first.
struct Aresta {
  QPointF a, b;
};

QVector<Aresta> arestasDe(const QVector<QVector<QPointF>>& aneis) {
  QVector<Aresta> out;
  for (const QVector<QPointF>& r : aneis) {
    const int n = r.size();
    for (int i = 0; i < n; ++i) out.append({r[i], r[(i + 1) % n]});
  }
  return out;
}

double distSegmento(const QPointF& p, const QPointF& a, const QPointF& b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double l2 = dx * dx + dy * dy;
  double t = 0;
  if (l2 > 0) {
    t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / l2;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
  }
  const double qx = a.x() + t * dx - p.x(), qy = a.y() + t * dy - p.y();
  return std::sqrt(qx * qx + qy * qy);
}

double distPontos(const QPointF& a, const QPointF& b) {
  const double dx = a.x() - b.x(), dy = a.y() - b.y();
  return std::sqrt(dx * dx + dy * dy);
}

// A cell index clamped into 0..n−1 before the conversion (far values stay defined).
int celulaLimitada(double v, int n) {
  if (!(v > 0)) return 0;
  return v < n - 1 ? static_cast<int>(v) : n - 1;
}

// Grid of the ring's edges, for "is any edge closer than d" near a point.
class GradeArestas {
 public:
  bool montar(const QVector<Aresta>& arestas, double minX, double minY, double w, double h,
              double celula) {
    arestas_de_ = &arestas;
    x0_ = minX;
    y0_ = minY;
    c_ = celula;
    nx_ = static_cast<int>(std::min(w / c_ + 1, 2048.0));
    ny_ = static_cast<int>(std::min(h / c_ + 1, 2048.0));
    c_ = std::max({c_, w / nx_, h / ny_});
    inicio_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    const int n = arestas.size();
    qint64 total = 0;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int> cursor;
      if (pass == 1) {
        for (size_t i = 1; i < inicio_.size(); ++i) inicio_[i] += inicio_[i - 1];
        if (inicio_.back() > 20000000) return false;
        arestas_.assign(inicio_.back(), 0);
        cursor.assign(inicio_.begin(), inicio_.end() - 1);
      }
      for (int i = 0; i < n; ++i) {
        const QPointF& a = arestas[i].a;
        const QPointF& b = arestas[i].b;
        const int ix0 = celX(std::min(a.x(), b.x())), ix1 = celX(std::max(a.x(), b.x()));
        const int iy0 = celY(std::min(a.y(), b.y())), iy1 = celY(std::max(a.y(), b.y()));
        total += static_cast<qint64>(ix1 - ix0 + 1) * (iy1 - iy0 + 1);
        if (total > 20000000) return false;
        for (int iy = iy0; iy <= iy1; ++iy)
          for (int ix = ix0; ix <= ix1; ++ix) {
            const size_t cel = static_cast<size_t>(iy) * nx_ + ix;
            if (pass == 0)
              ++inicio_[cel + 1];
            else
              arestas_[cursor[cel]++] = i;
          }
      }
    }
    return true;
  }

  // True when some edge lies closer than d to p.
  bool perto(const QPointF& p, double d) const {
    const double m = d + 1e-3;
    const int ix0 = celX(p.x() - m), ix1 = celX(p.x() + m);
    const int iy0 = celY(p.y() - m), iy1 = celY(p.y() + m);
    const QVector<Aresta>& r = *arestas_de_;
    for (int iy = iy0; iy <= iy1; ++iy)
      for (int ix = ix0; ix <= ix1; ++ix) {
        const size_t cel = static_cast<size_t>(iy) * nx_ + ix;
        for (int k = inicio_[cel]; k < inicio_[cel + 1]; ++k) {
          const Aresta& e = r[arestas_[k]];
          if (distSegmento(p, e.a, e.b) < d) return true;
        }
      }
    return false;
  }

 private:
  int celX(double x) const { return celulaLimitada((x - x0_) / c_, nx_); }
  int celY(double y) const { return celulaLimitada((y - y0_) / c_, ny_); }
  const QVector<Aresta>* arestas_de_ = nullptr;
  double x0_ = 0, y0_ = 0, c_ = 1;
  int nx_ = 1, ny_ = 1;
  std::vector<int> inicio_;
  std::vector<int> arestas_;
};

bool finito(const QVector<QVector<QPointF>>& aneis) {
  for (const QVector<QPointF>& r : aneis)
    for (const QPointF& p : r)
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  return true;
}

struct Caixa {
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  double w() const { return maxX - minX; }
  double h() const { return maxY - minY; }
};

Caixa caixa(const QVector<QVector<QPointF>>& aneis) {
  Caixa c;
  for (const QVector<QPointF>& r : aneis)
    for (const QPointF& p : r) {
      c.minX = std::min(c.minX, p.x());
      c.maxX = std::max(c.maxX, p.x());
      c.minY = std::min(c.minY, p.y());
      c.maxY = std::max(c.maxY, p.y());
    }
  return c;
}

double distanciaAteArestas(const QVector<Aresta>& arestas, const QPointF& p) {
  double m = DBL_MAX;
  for (const Aresta& e : arestas) m = std::min(m, distSegmento(p, e.a, e.b));
  return m;
}

// Grid points inside the rings (even-odd) with at least d of clearance from every edge, south
// to north, west to east.
QVector<QPointF> candidatos(const QVector<QVector<QPointF>>& aneis, const QVector<Aresta>& arestas,
                            double S, double d) {
  const Caixa cx = caixa(aneis);
  const double minX = cx.minX, minY = cx.minY, w = cx.w(), h = cx.h();
  QVector<QPointF> out;
  const bool rapido = finito(aneis);
  GradeArestas grade;
  const bool comGrade = rapido && d > 0 && grade.montar(arestas, minX, minY, w, h, std::max(d, S));
  std::vector<double> cortes;
  for (qint64 j = 0;; ++j) {
    const double y = minY + (static_cast<double>(j) + 0.5) * S;
    if (!(y < minY + h)) break;
    cortes.clear();
    for (const QVector<QPointF>& anel : aneis) {
      const int n = anel.size();
      for (int i = 0, k = n - 1; i < n; k = i++) {
        const QPointF& a = anel[i];
        const QPointF& b = anel[k];
        if ((a.y() > y) != (b.y() > y))
          cortes.push_back((b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x());
      }
    }
    std::sort(cortes.begin(), cortes.end());
    for (qint64 i = 0;; ++i) {
      const double x = minX + (static_cast<double>(i) + 0.5) * S;
      if (!(x < minX + w)) break;
      // Even-odd rule: the crossings to the right of x.
      const size_t direita = cortes.end() - std::upper_bound(cortes.begin(), cortes.end(), x);
      if ((direita & 1) == 0) continue;
      const QPointF p(x, y);
      bool ok;
      if (comGrade)
        ok = !grade.perto(p, d);
      else if (rapido && d <= 0)
        ok = true;
      else
        ok = distanciaAteArestas(arestas, p) >= d;
      if (ok) out.append(p);
    }
  }
  return out;
}

// Largest distance with the earliest index on ties, over a tree of maxima.
class ArvoreMaximos {
 public:
  explicit ArvoreMaximos(const std::vector<double>& v) : n_(1) {
    while (n_ < static_cast<int>(v.size())) n_ *= 2;
    d_.assign(2 * n_, -1.0);
    idx_.assign(2 * n_, -1);
    for (size_t i = 0; i < v.size(); ++i) {
      d_[n_ + i] = v[i];
      idx_[n_ + i] = static_cast<int>(i);
    }
    for (int i = n_ - 1; i >= 1; --i) subir(i);
  }
  void mudar(int i, double v) {
    int k = n_ + i;
    d_[k] = v;
    for (k /= 2; k >= 1; k /= 2) subir(k);
  }
  int topo() const { return idx_[1]; }
  double maximo() const { return d_[1]; }

 private:
  void subir(int k) {
    const int a = 2 * k, b = 2 * k + 1;
    const bool fica = idx_[b] < 0 || d_[a] > d_[b] || (d_[a] == d_[b] && idx_[a] >= 0);
    d_[k] = fica ? d_[a] : d_[b];
    idx_[k] = fica ? idx_[a] : idx_[b];
  }
  int n_;
  std::vector<double> d_;
  std::vector<int> idx_;
};

// Candidates bucketed by cell, to visit only those near a new centre.
class GradeCandidatos {
 public:
  GradeCandidatos(const QVector<QPointF>& c, double lado) : c_(c), cel_(lado) {
    x0_ = DBL_MAX;
    y0_ = DBL_MAX;
    double x1 = -DBL_MAX, y1 = -DBL_MAX;
    for (const QPointF& p : c) {
      x0_ = std::min(x0_, p.x());
      y0_ = std::min(y0_, p.y());
      x1 = std::max(x1, p.x());
      y1 = std::max(y1, p.y());
    }
    nx_ = static_cast<int>(std::min((x1 - x0_) / cel_ + 1, 2048.0));
    ny_ = static_cast<int>(std::min((y1 - y0_) / cel_ + 1, 2048.0));
    cel_ = std::max({cel_, (x1 - x0_) / nx_, (y1 - y0_) / ny_});
    inicio_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    for (const QPointF& p : c) ++inicio_[celula(p.x(), p.y()) + 1];
    for (size_t i = 1; i < inicio_.size(); ++i) inicio_[i] += inicio_[i - 1];
    idx_.assign(c.size(), 0);
    std::vector<int> cursor(inicio_.begin(), inicio_.end() - 1);
    for (int i = 0; i < c.size(); ++i) idx_[cursor[celula(c[i].x(), c[i].y())]++] = i;
  }

  // Calls f(index) for every candidate that may lie within r of p (and maybe a few more).
  template <typename F>
  void perto(const QPointF& p, double r, F f) const {
    const double ix0 = std::floor((p.x() - r - x0_) / cel_),
                 ix1 = std::floor((p.x() + r - x0_) / cel_);
    const double iy0 = std::floor((p.y() - r - y0_) / cel_),
                 iy1 = std::floor((p.y() + r - y0_) / cel_);
    if (!std::isfinite(r) || (ix1 - ix0 + 1) * (iy1 - iy0 + 1) >= static_cast<double>(c_.size())) {
      for (int i = 0; i < c_.size(); ++i) f(i);
      return;
    }
    const int ax = celulaLimitada(ix0, nx_), bx = celulaLimitada(ix1, nx_);
    const int ay = celulaLimitada(iy0, ny_), by = celulaLimitada(iy1, ny_);
    for (int iy = ay; iy <= by; ++iy)
      for (int ix = ax; ix <= bx; ++ix) {
        const size_t cel = static_cast<size_t>(iy) * nx_ + ix;
        for (int k = inicio_[cel]; k < inicio_[cel + 1]; ++k) f(idx_[k]);
      }
  }

 private:
  size_t celula(double x, double y) const {
    const int ix = celulaLimitada((x - x0_) / cel_, nx_);
    const int iy = celulaLimitada((y - y0_) / cel_, ny_);
    return static_cast<size_t>(iy) * nx_ + ix;
  }
  const QVector<QPointF>& c_;
  double cel_;
  double x0_, y0_;
  int nx_ = 1, ny_ = 1;
  std::vector<int> inicio_;
  std::vector<int> idx_;
};

}  // namespace

double distanciaAteBorda(const QVector<QPointF>& r, const QPointF& p) {
  const int n = r.size();
  if (n == 0) return DBL_MAX;
  double m = DBL_MAX;
  for (int i = 0; i < n; ++i) m = std::min(m, distSegmento(p, r[i], r[(i + 1) % n]));
  return m;
}

QVector<QPointF> distribuirParcelas(const QVector<QPointF>& anel, int quantidade, const Config& cfg,
                                    const QVector<QPointF>& existentes) {
  Estrato t;
  t.anel = anel;
  return distribuirParcelas(t, quantidade, cfg, existentes);
}

QVector<QPointF> distribuirParcelas(const Estrato& talhao, int quantidade, const Config& cfg,
                                    const QVector<QPointF>& existentes) {
  QVector<QPointF> out;
  if (quantidade <= 0 || talhao.anel.size() < 3) return out;
  QVector<QVector<QPointF>> aneis = aneisDoTalhao(talhao);
  aneis.erase(std::remove_if(aneis.begin(), aneis.end(),
                             [](const QVector<QPointF>& r) { return r.size() < 3; }),
              aneis.end());
  const QVector<Aresta> arestas = arestasDe(aneis);
  const double A = areaDoTalhao(talhao);
  const int N = std::max(1, quantidade + static_cast<int>(existentes.size()));
  double S = std::max(1.0, std::sqrt(std::max(A, 1.0) / (40.0 * N)));
  {
    // A sliver whose bounding box dwarfs its area would call for billions of grid points:
    // the grid is kept within 2·10⁷ points and 2·10⁸ row-edge crossings (real stands never
    // come near either bound).
    const Caixa cx = caixa(aneis);
    const double w = cx.w(), hh = cx.h();
    S = std::max({S, std::sqrt(w * hh / 2e7), hh * arestas.size() / 2e8, w / 2e7, hh / 2e7});
    if (!std::isfinite(S)) return out;
  }
  // The border typed holds for every plot: a stand too narrow for it gets fewer plots (the
  // caller counts them), never plots nearer the boundary.
  const double h = cfg.meiaDiagonal();
  const QVector<QPointF> cand = candidatos(aneis, arestas, S, std::max(cfg.borda, 0.0) + h);
  if (cand.isEmpty()) return out;
  const int C = cand.size();
  std::vector<double> dist(C, DBL_MAX);
  for (const QPointF& e : existentes)
    for (int i = 0; i < C; ++i) dist[i] = std::min(dist[i], distPontos(cand[i], e));
  ArvoreMaximos maximos(dist);
  const GradeCandidatos grade(cand, 4 * S);
  auto baixar = [&](const QPointF& p) {
    // Only candidates closer to p than their current distance change, and none of those lies
    // farther than the current largest distance.
    const double r = maximos.maximo();
    grade.perto(p, r, [&](int i) {
      const double v = distPontos(cand[i], p);
      if (v < dist[i]) {
        dist[i] = v;
        maximos.mudar(i, v);
      }
    });
  };
  if (existentes.isEmpty()) {
    double sx = 0, sy = 0;
    for (const QPointF& c : cand) {
      sx += c.x();
      sy += c.y();
    }
    const QPointF centro(sx / C, sy / C);
    int melhor = 0;
    double dm = DBL_MAX;
    for (int i = 0; i < C; ++i) {
      const double v = distPontos(cand[i], centro);
      if (v < dm) {
        dm = v;
        melhor = i;
      }
    }
    out.append(cand[melhor]);
    baixar(cand[melhor]);
  }
  while (out.size() < quantidade) {
    const int i = maximos.topo();
    if (i < 0 || maximos.maximo() < std::max(S / 2, espacamentoMinimo(cfg))) break;
    out.append(cand[i]);
    baixar(cand[i]);
  }
  return out;
}

}  // namespace Inventario
