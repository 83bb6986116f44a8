// The equal split of a 10,000-vertex parcel (a noisy star in UTM coordinates): into 10 parts
// beside the same cuts searched with GEOS (60 bisection rounds a cut, each an intersection
// of the parcel with a half-plane and its area, then the strips), and into 2,000 parts
// beside the plain search of 60 clips a cut. Each peer's result is compared with ours; the
// counters report the largest differences (areas relative, vertices in metres).
#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "perimeter/PolygonSplit.h"
#include "tests/common/PolygonSplitPlain.h"

#ifdef MRVD_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

// Shared by all the benchmarks below: the parts can be compared only when the cuts run in the same
// direction.
constexpr double kAngle = 30;

// 10,000 vertices around (650000, 7450000), radius 600 m with a wave and noise: about
// 113 ha, not convex.
const std::vector<QPointF>& parcel() {
  // Built at the first call and then handed out by reference, so all the benchmarks split the same
  // ring.
  static const std::vector<QPointF> ring = [] {
    QRandomGenerator r(51);
    std::vector<QPointF> v;
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
      // The noise moves a vertex forward by less than 0.4 of a step, so the angles keep rising.
      // With a radius that stays between 530 and 670 m, the ring goes once around its centre and
      // cannot cross itself.
      const double a = 2 * M_PI * (i + 0.4 * r.generateDouble()) / n;
      const double radius = 600 + 60 * std::sin(7 * a) + 20 * (r.generateDouble() - 0.5);
      v.emplace_back(650000 + radius * std::cos(a), 7450000 + radius * std::sin(a));
    }
    // The closing vertex makes 10,001 entries; geosPolygon() needs it, because GEOS refuses an
    // open linear ring.
    v.push_back(v.front());
    return v;
  }();
  return ring;
}

double largestAreaDifference(const std::vector<double>& a, const std::vector<double>& b) {
  // Lists of different length have no pairs to compare, and infinity shows up in the counter where
  // a partial result would look good.
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  // Differences are relative to b, the peer's area: 11 against 10 gives 0.1. The floor of 1e-300
  // avoids 0/0, so two empty parts count as equal.
  for (std::size_t i = 0; i < a.size(); ++i)
    worst = std::max(worst, std::fabs(a[i] - b[i]) / std::max(std::fabs(b[i]), 1e-300));
  return worst;
}

// Vertex by vertex; infinite when the parts or their vertex counts differ.
double largestVertexDifference(const PolygonSplit::Result& a, const PolygonSplit::Result& b) {
  if (a.parts.size() != b.parts.size()) return INFINITY;
  double worst = 0;
  // Parts and vertices are paired by index, so the same outline started at another vertex counts
  // as a difference. The distance is in the units of the coordinates, metres here.
  for (std::size_t i = 0; i < a.parts.size(); ++i) {
    if (a.parts[i].size() != b.parts[i].size()) return INFINITY;
    for (std::size_t k = 0; k < a.parts[i].size(); ++k)
      worst = std::max(worst, std::hypot(a.parts[i][k].x() - b.parts[i][k].x(),
                                         a.parts[i][k].y() - b.parts[i][k].y()));
  }
  return worst;
}

void BM_SplitEqualParts(benchmark::State& st) {
  const int count = int(st.range(0));
  PolygonSplit::Result r;
  for (auto _ : st) {
    r = PolygonSplit::splitEqualParts(parcel(), kAngle, count);
    benchmark::DoNotOptimize(r.parts.data());
  }
  // The last result is checked once, after the loop, so the check costs no measured time.
  if (!r.ok || int(r.parts.size()) != count) st.SkipWithError("divisão incompleta");
}
// 9,999 parts put nearly as many cuts through the parcel as it has vertices.
BENCHMARK(BM_SplitEqualParts)->Arg(10)->Arg(2000)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_PlainSplitEqualParts(benchmark::State& st) {
  const int count = int(st.range(0));
  PolygonSplit::Result plain;
  for (auto _ : st) {
    plain = PolygonSplitPlain::splitEqualParts(parcel(), kAngle, count);
    benchmark::DoNotOptimize(plain.parts.data());
  }
  // Our own split runs after the loop and is not timed; it serves only the two counters.
  const PolygonSplit::Result ours = PolygonSplit::splitEqualParts(parcel(), kAngle, count);
  st.counters["areas"] = largestAreaDifference(ours.areas, plain.areas);
  st.counters["vertices_m"] = largestVertexDifference(ours, plain);
}
// One iteration is enough for so slow a peer: 2,000 parts mean 1,999 cuts of 60 clips, about
// 120,000 clips of the ring.
BENCHMARK(BM_PlainSplitEqualParts)
    ->Arg(10)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#ifdef MRVD_HAVE_GEOS
GEOSGeometry* geosPolygon(GEOSContextHandle_t h, const std::vector<QPointF>& ring) {
  // The ring takes over the sequence and the polygon takes over the ring, so the caller destroys
  // only the polygon returned.
  GEOSCoordSequence* cs = GEOSCoordSeq_create_r(h, unsigned(ring.size()), 2);
  for (std::size_t i = 0; i < ring.size(); ++i)
    GEOSCoordSeq_setXY_r(h, cs, unsigned(i), ring[i].x(), ring[i].y());
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, cs), nullptr, 0);
}

// The band lo <= n·p <= hi as a rectangle wider than the parcel.
GEOSGeometry* band(GEOSContextHandle_t h, const QPointF& n, double lo, double hi, double sLo,
                   double sHi) {
  // t is n turned a quarter to the left. With n of length 1, at(u, s) is the point u along the
  // normal and s along the cut: for n = (1, 0), at(3, 5) is (3, 5).
  const QPointF t(-n.y(), n.x());
  const auto at = [&](double u, double s) { return n * u + t * s; };
  return geosPolygon(h, {at(lo, sLo), at(hi, sLo), at(hi, sHi), at(lo, sHi), at(lo, sLo)});
}

void BM_GeosSplitEqualParts(benchmark::State& st) {
  const int count = int(st.range(0));
  const std::vector<QPointF>& ring = parcel();
  const QPointF n = PolygonSplit::cutNormal(kAngle);
  // g and top become the parcel's extent along the normal, sLo and sHi its extent along the cuts;
  // the infinities let the first vertex set all four.
  double g = INFINITY, top = -INFINITY, sLo = INFINITY, sHi = -INFINITY;
  for (const QPointF& p : ring) {
    g = std::min(g, n.x() * p.x() + n.y() * p.y());
    top = std::max(top, n.x() * p.x() + n.y() * p.y());
    sLo = std::min(sLo, -n.y() * p.x() + n.x() * p.y());
    sHi = std::max(sHi, -n.y() * p.x() + n.x() * p.y());
  }
  // The rectangles reach 10 m past the parcel, so of their sides only the cut lines themselves can
  // trim it.
  const double margin = 10;
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* poly = geosPolygon(h, ring);
  std::vector<double> areas;
  for (auto _ : st) {
    areas.clear();
    double total = 0;
    GEOSArea_r(h, poly, &total);
    std::vector<double> cuts;
    for (int k = 1; k < count; ++k) {
      // The goal is the area below the cut counted from the parcel's edge, 30% of the total for k
      // = 3 of 10. Each cut is searched over the full extent, so an error in one does not pass to
      // the next.
      const double goal = total * k / count;
      double lo = g, hi = top;
      // The extent, at most about 1,340 m, halved 60 times comes to about 1e-15 m, finer than a
      // double can hold at coordinates of this size.
      for (int round = 0; round < 60; ++round) {
        const double mid = (lo + hi) / 2;
        GEOSGeometry* half = band(h, n, g - margin, mid, sLo - margin, sHi + margin);
        GEOSGeometry* below = GEOSIntersection_r(h, poly, half);
        double v = 0;
        // The area below the line grows with mid, which is what lets the bisection work: too
        // little area raises lo, otherwise hi comes down.
        GEOSArea_r(h, below, &v);
        GEOSGeom_destroy_r(h, below);
        GEOSGeom_destroy_r(h, half);
        (goal > v ? lo : hi) = mid;
      }
      cuts.push_back((lo + hi) / 2);
    }
    for (int j = 0; j < count; ++j) {
      // The first strip starts and the last one ends outside the parcel, so the strips together
      // cover all of it.
      const double lo = j == 0 ? g - margin : cuts[std::size_t(j - 1)];
      const double hi = j + 1 == count ? top + margin : cuts[std::size_t(j)];
      GEOSGeometry* strip = band(h, n, lo, hi, sLo - margin, sHi + margin);
      GEOSGeometry* part = GEOSIntersection_r(h, poly, strip);
      double v = 0;
      GEOSArea_r(h, part, &v);
      areas.push_back(v);
      GEOSGeom_destroy_r(h, part);
      GEOSGeom_destroy_r(h, strip);
    }
  }
  // The polygon goes before the context, whose handle is needed to destroy it.
  GEOSGeom_destroy_r(h, poly);
  GEOS_finish_r(h);
  const PolygonSplit::Result ours = PolygonSplit::splitEqualParts(ring, kAngle, count);
  st.counters["areas"] = largestAreaDifference(ours.areas, areas);
}
// Ten parts already cost 9 × 60 + 10 = 550 intersections of the whole parcel.
BENCHMARK(BM_GeosSplitEqualParts)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
