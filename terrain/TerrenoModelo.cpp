// The terrain model: millimetre merge, triangulation, side limit and clipping.
#include "terrain/Delaunator.h"
#include "terrain/PoligonoIndexado.h"
#include "terrain/Terreno.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace Terreno {
namespace {

// Builds the terrain model in one pass: points are reduced to one per millimetre position,
// triangulated, and the triangles then filtered by side length and areas. The hashed keys serve
// only to spot repeated positions. `pontos` must be final before the triangulation, because
// triangles refer to it by index. With fewer than three points left, the model has points but no
// triangles.
struct ChaveMm {
  qint64 x, y;
  bool operator==(const ChaveMm& o) const { return x == o.x && y == o.y; }
};
struct HashMm {
  size_t operator()(const ChaveMm& k) const {
    const quint64 h =
        static_cast<quint64>(k.x) * 0x9E3779B97F4A7C15ull ^
        (static_cast<quint64>(k.y) + 0x632BE59BD9B4E019ull + (static_cast<quint64>(k.x) << 6));
    return static_cast<size_t>(h ^ (h >> 29));
  }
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
    // The key ignores z, so the first point at a position keeps its elevation: x = 0.9996 and
    // 1.0004 both become 1000.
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
    // Working relative to the first point leaves more digits for small differences when map
    // coordinates are large. Triangles hold indices, so nothing is shifted back.
    coords[2 * i] = m.pontos[i].x - x0;
    coords[2 * i + 1] = m.pontos[i].y - y0;
  }
  Delaunator d(coords);

  const bool limita = opcoes.ladoMaximo > 0;
  const double lim2 = opcoes.ladoMaximo * opcoes.ladoMaximo;
  std::vector<PoligonoIndexado> areas;
  // An area with fewer than three points is ignored; if none is left, there is no clipping.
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
      // The centroid decides for the whole triangle, so the model's edge follows triangle sides,
      // not the polygon's outline.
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
        // The range covers only corners of kept triangles; points left without a triangle do not
        // count, and with no triangles both limits stay 0.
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
