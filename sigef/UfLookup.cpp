// State of a position: even-odd test over the built-in rings, else the nearest ring
// within 0.09 degree.  A grid over the outlines' box lets most points skip most rings.
#include "sigef/UfLookup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace UfLookup {

namespace detail {
namespace {

constexpr double kReach = 0.09;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool insideRing(const Ring& r, double x, double y) {
  bool inside = false;
  const float(*p)[2] = kCoords + r.first;
  for (int i = 0, j = r.count - 1; i < r.count; j = i++) {
    const double xi = p[i][0], yi = p[i][1], xj = p[j][0], yj = p[j][1];
    if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
  }
  return inside;
}

// Distance from (x, y) to the edge a-b in the local plane of the point.
double edgeDistance(double x, double y, double c, const float* a, const float* b) {
  const double ax = (double(a[0]) - x) * c, ay = double(a[1]) - y;
  const double bx = (double(b[0]) - x) * c, by = double(b[1]) - y;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = 0.0;
  if (len2 > 0.0) t = std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0);
  const double fx = ax + t * dx, fy = ay + t * dy;
  return std::sqrt(fx * fx + fy * fy);
}

// The edges of a ring in the order the walk visits them: the first one runs from the
// last point to the first.
template <typename F>
void forEachEdge(const Ring& r, F&& f) {
  const float(*p)[2] = kCoords + r.first;
  for (int i = 0, j = r.count - 1; i < r.count; j = i++) f(p[j], p[i], j, i);
}

}  // namespace

QString ufAtReference(double lon, double lat) {
  if (!std::isfinite(lon) || !std::isfinite(lat)) return QString();
  for (int k = 0; k < kRingCount; ++k)
    if (kRings[k].count > 0 && insideRing(kRings[k], lon, lat))
      return QString::fromLatin1(kRings[k].uf);
  const double c = std::cos(lat * kDegree);
  double best = kReach;
  int bestRing = -1;
  for (int k = 0; k < kRingCount; ++k) {
    forEachEdge(kRings[k], [&](const float* a, const float* b, int, int) {
      const double d = edgeDistance(lon, lat, c, a, b);
      if (d < best) {
        best = d;
        bestRing = k;
      }
    });
  }
  return bestRing < 0 ? QString() : QString::fromLatin1(kRings[bestRing].uf);
}

namespace {

// Per grid cell: the rings whose outline may matter there, in table order, each marked
// as covering the whole cell or not, and the edges that pass within reach of the cell.
struct Grid {
  static constexpr double kCell = 0.25;
  double x0 = 0, y0 = 0;
  int nx = 0, ny = 0;
  struct RingRef {
    int ring;
    bool covers;  // the ring holds the whole cell and no edge comes near it
  };
  struct Edge {
    int ring;
    int a, b;  // point indices in kCoords
  };
  std::vector<std::vector<RingRef>> rings;  // rings whose box meets the cell
  std::vector<std::vector<Edge>> near;      // edges within reach, ring order kept

  Grid() {
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (int i = 0; i < kCoordCount; ++i) {
      minx = std::min(minx, kCoords[i][0]);
      maxx = std::max(maxx, kCoords[i][0]);
      miny = std::min(miny, kCoords[i][1]);
      maxy = std::max(maxy, kCoords[i][1]);
    }
    // The nearest-ring step reaches 0.09 / cos(latitude) degrees of longitude.
    const double maxAbsLat = std::max(std::fabs(double(miny)), std::fabs(double(maxy))) + 1.0;
    reachX = kReach / std::cos(maxAbsLat * kDegree) + 1e-6;
    reachY = kReach + 1e-6;
    x0 = minx - reachX - kCell;
    y0 = miny - reachY - kCell;
    nx = int(std::ceil((maxx + reachX + kCell - x0) / kCell)) + 1;
    ny = int(std::ceil((maxy + reachY + kCell - y0) / kCell)) + 1;
    rings.resize(size_t(nx) * ny);
    near.resize(size_t(nx) * ny);
    std::vector<char> touched(size_t(nx) * ny);
    for (int k = 0; k < kRingCount; ++k) {
      const Ring& r = kRings[k];
      if (r.count <= 0) continue;
      std::fill(touched.begin(), touched.end(), 0);
      double rx0 = 1e9, rx1 = -1e9, ry0 = 1e9, ry1 = -1e9;
      forEachEdge(r, [&](const float* a, const float* b, int j, int i) {
        const double ex0 = std::min(a[0], b[0]), ex1 = std::max(a[0], b[0]);
        const double ey0 = std::min(a[1], b[1]), ey1 = std::max(a[1], b[1]);
        rx0 = std::min(rx0, ex0);
        rx1 = std::max(rx1, ex1);
        ry0 = std::min(ry0, ey0);
        ry1 = std::max(ry1, ey1);
        // Cells the edge's box, grown by the reach, overlaps (a safe superset).
        const int cx0 = col(ex0 - reachX), cx1 = col(ex1 + reachX);
        const int cy0 = row(ey0 - reachY), cy1 = row(ey1 + reachY);
        for (int cy = cy0; cy <= cy1; ++cy)
          for (int cx = cx0; cx <= cx1; ++cx) {
            const size_t id = size_t(cy) * nx + cx;
            near[id].push_back({k, r.first + j, r.first + i});
            touched[id] = 1;
          }
      });
      const int cx0 = col(rx0), cx1 = col(rx1), cy0 = row(ry0), cy1 = row(ry1);
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
          const size_t id = size_t(cy) * nx + cx;
          bool covers = false;
          if (!touched[id]) {
            // No edge near the cell: the whole cell is on one side of the outline.
            covers = insideRing(r, x0 + (cx + 0.5) * kCell, y0 + (cy + 0.5) * kCell);
            if (!covers) continue;  // wholly outside this ring
          }
          rings[id].push_back({k, covers});
        }
    }
  }

  double reachX = 0, reachY = 0;
  int col(double x) const { return std::clamp(int(std::floor((x - x0) / kCell)), 0, nx - 1); }
  int row(double y) const { return std::clamp(int(std::floor((y - y0) / kCell)), 0, ny - 1); }
};

const Grid& grid() {
  static const Grid g;
  return g;
}

}  // namespace
}  // namespace detail

QString ufAt(double lon, double lat) {
  using namespace detail;
  if (!std::isfinite(lon) || !std::isfinite(lat)) return QString();
  const Grid& g = grid();
  const double fx = (lon - g.x0) / Grid::kCell, fy = (lat - g.y0) / Grid::kCell;
  if (fx < 0 || fy < 0 || fx >= g.nx || fy >= g.ny) return QString();  // far from every ring
  const size_t id = size_t(int(fy)) * g.nx + size_t(int(fx));
  for (const Grid::RingRef& ref : g.rings[id]) {
    if (ref.covers || insideRing(kRings[ref.ring], lon, lat))
      return QString::fromLatin1(kRings[ref.ring].uf);
  }
  const double c = std::cos(lat * kDegree);
  double best = kReach;
  int bestRing = -1;
  for (const Grid::Edge& e : g.near[id]) {
    const double d = edgeDistance(lon, lat, c, kCoords[e.a], kCoords[e.b]);
    if (d < best) {
      best = d;
      bestRing = e.ring;
    }
  }
  return bestRing < 0 ? QString() : QString::fromLatin1(kRings[bestRing].uf);
}

QStringList allUfs() {
  static const char* const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                     "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                     "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  QStringList out;
  out.reserve(27);
  for (const char* uf : kUfs) out << QString::fromLatin1(uf);
  return out;
}

}  // namespace UfLookup
