// The terrain model: millimetre merge, triangulation, side limit and clipping.
#include "terrain/Delaunator.h"
#include "terrain/Terreno.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace Terreno {
namespace {

struct ChaveMm {
  qint64 x, y;
  bool operator==(const ChaveMm& o) const { return x == o.x && y == o.y; }
};
struct HashMm {
  size_t operator()(const ChaveMm& k) const {
    const quint64 h = static_cast<quint64>(k.x) * 0x9E3779B97F4A7C15ull ^
                      (static_cast<quint64>(k.y) + 0x632BE59BD9B4E019ull + (static_cast<quint64>(k.x) << 6));
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// Even-odd containment over a polygon whose edges are listed per horizontal band, so a
// query visits only the edges that can cross its row.
class PoligonoIndexado {
 public:
  explicit PoligonoIndexado(const QList<QPointF>& pts) : p_(pts) {
    const int n = static_cast<int>(p_.size());
    minY_ = maxY_ = p_[0].y();
    for (const QPointF& q : p_) {
      minY_ = std::min(minY_, q.y());
      maxY_ = std::max(maxY_, q.y());
    }
    bandas_ = std::max(1, n);
    altura_ = (maxY_ - minY_) / bandas_;
    if (!(altura_ > 0)) bandas_ = 1;
    std::vector<int> conta(bandas_ + 1, 0);
    auto faixa = [&](double y) {
      if (bandas_ == 1) return 0;
      const long long b = static_cast<long long>(std::floor((y - minY_) / altura_));
      return static_cast<int>(std::clamp<long long>(b, 0, bandas_ - 1));
    };
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int> pos;
      if (pass == 1) {
        for (int b = 0; b < bandas_; ++b) conta[b + 1] += conta[b];
        inicio_ = conta;
        itens_.assign(conta[bandas_], 0);
        pos.assign(conta.begin(), conta.end() - 1);
      }
      for (int i = 0, j = n - 1; i < n; j = i++) {
        const int b0 = faixa(std::min(p_[i].y(), p_[j].y()));
        const int b1 = faixa(std::max(p_[i].y(), p_[j].y()));
        for (int b = b0; b <= b1; ++b) {
          if (pass == 0) ++conta[b + 1];
          else itens_[pos[b]++] = j;
        }
      }
    }
  }
  bool contem(double x, double y) const {
    if (y < minY_ || y > maxY_) return false;
    int b = 0;
    if (bandas_ > 1)
      b = static_cast<int>(std::clamp<long long>(
          static_cast<long long>(std::floor((y - minY_) / altura_)), 0, bandas_ - 1));
    const int n = static_cast<int>(p_.size());
    bool dentro = false;
    for (int k = inicio_[b]; k < inicio_[b + 1]; ++k) {
      const int j = itens_[k];
      const int i = (j + 1) % n;
      const QPointF& a = p_[i];
      const QPointF& c = p_[j];
      if ((a.y() > y) != (c.y() > y) &&
          x < (c.x() - a.x()) * (y - a.y()) / (c.y() - a.y()) + a.x())
        dentro = !dentro;
    }
    return dentro;
  }

 private:
  QList<QPointF> p_;
  double minY_ = 0, maxY_ = 0, altura_ = 0;
  int bandas_ = 1;
  std::vector<int> inicio_, itens_;
};

}  // namespace

Mdt gerarMdt(const QList<Ponto3>& entrada, const OpcoesMdt& opcoes) {
  Mdt m;
  std::unordered_set<ChaveMm, HashMm> vistos;
  vistos.reserve(static_cast<size_t>(entrada.size()) * 2);
  m.pontos.reserve(entrada.size());
  for (const Ponto3& p : entrada) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    const double kx = p.x * 1000.0, ky = p.y * 1000.0;
    // Coordinates beyond 64-bit millimetres cannot be keyed; they are not plan positions.
    if (std::fabs(kx) > 9.0e18 || std::fabs(ky) > 9.0e18) continue;
    const ChaveMm k{static_cast<qint64>(std::llround(kx)), static_cast<qint64>(std::llround(ky))};
    if (!vistos.insert(k).second) {
      ++m.repetidos;
      continue;
    }
    m.pontos.append(p);
  }
  const int n = static_cast<int>(m.pontos.size());
  if (n < 3) return m;

  const double x0 = m.pontos[0].x, y0 = m.pontos[0].y;
  std::vector<double> coords(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    coords[2 * i] = m.pontos[i].x - x0;
    coords[2 * i + 1] = m.pontos[i].y - y0;
  }
  Delaunator d(coords);

  const bool limita = opcoes.ladoMaximo > 0;
  const double lim2 = opcoes.ladoMaximo * opcoes.ladoMaximo;
  std::vector<PoligonoIndexado> areas;
  for (const QList<QPointF>& a : opcoes.areas)
    if (a.size() >= 3) areas.emplace_back(a);

  m.triangulos.reserve(static_cast<qsizetype>(d.triangles.size()));
  bool algum = false;
  for (size_t t = 0; t + 2 < d.triangles.size(); t += 3) {
    const int v[3] = {d.triangles[t], d.triangles[t + 1], d.triangles[t + 2]};
    const Ponto3& a = m.pontos[v[0]];
    const Ponto3& b = m.pontos[v[1]];
    const Ponto3& c = m.pontos[v[2]];
    if (limita) {
      auto l2 = [](const Ponto3& p, const Ponto3& q) {
        const double dx = p.x - q.x, dy = p.y - q.y;
        return dx * dx + dy * dy;
      };
      if (l2(a, b) > lim2 || l2(b, c) > lim2 || l2(c, a) > lim2) continue;
    }
    if (!areas.empty()) {
      const double mx = (a.x + b.x + c.x) / 3.0, my = (a.y + b.y + c.y) / 3.0;
      bool dentro = false;
      for (const PoligonoIndexado& pol : areas)
        if (pol.contem(mx, my)) {
          dentro = true;
          break;
        }
      if (!dentro) continue;
    }
    for (int k = 0; k < 3; ++k) {
      m.triangulos.append(v[k]);
      const double z = m.pontos[v[k]].z;
      if (!algum) {
        m.zMin = m.zMax = z;
        algum = true;
      } else {
        m.zMin = std::min(m.zMin, z);
        m.zMax = std::max(m.zMax, z);
      }
    }
  }
  return m;
}

}  // namespace Terreno
