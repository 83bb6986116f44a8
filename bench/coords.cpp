// 10^6 geographic -> UTM -> geographic round trips over zones 18-26, ours and PROJ's proj_trans
// on the same points in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "base/CoordConvert.h"

#ifdef MRVD_HAVE_PROJ
#include <proj.h>
#endif

namespace {
// Times coordinate conversion both ways, then each direction alone, over one shared set of a
// million random points. The set is built on first use, outside the timed loops, and stays the
// same for the whole run. Where PROJ is built in, it converts the same points, and a sample taken
// after timing reports how far apart the two results lie.
constexpr int kPoints = 1000000;

struct Point {
  double lat, lon;
  int zone;
};

// The lambda fills the static once, and the fixed seed repeats the points from run to run.
const std::vector<Point>& points() {
  static const std::vector<Point> pts = [] {
    std::vector<Point> v;
    v.reserve(kPoints);
    std::mt19937_64 rng(20261221);
    std::uniform_real_distribution<double> lat(-33.7, 5.2), off(-3.0, 3.0);
    std::uniform_int_distribution<int> zone(18, 26);
    for (int i = 0; i < kPoints; ++i) {
      const int z = zone(rng);
      // 6z - 183 is the zone's central meridian: zone 22 gives -51, and an offset within 3 degrees
      // stays between -54 and -48. Braces evaluate left to right, which fixes the order of the
      // random draws.
      v.push_back({lat(rng), 6.0 * z - 183.0 + off(rng), z});
    }
    return v;
  }();
  return pts;
}

void BM_CoordConvert(benchmark::State& state) {
  const auto& pts = points();
  for (auto _ : state) {
    double sum = 0;
    for (const Point& p : pts) {
      const CoordConvert::Utm u =
          CoordConvert::geoToUtm({p.lat, p.lon}, CoordConvert::Sirgas2000, p.zone);
      const CoordConvert::Geo g = CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);
      sum += g.latitude + g.longitude;
    }
    benchmark::DoNotOptimize(sum);
  }
  // One item is a whole round trip, not one conversion.
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_CoordConvert)->Unit(benchmark::kMillisecond);

// Each half on its own, to see where the time goes.
void BM_GeoToUtmOnly(benchmark::State& state) {
  const auto& pts = points();
  for (auto _ : state) {
    double sum = 0;
    for (const Point& p : pts)
      sum += CoordConvert::geoToUtm({p.lat, p.lon}, CoordConvert::Sirgas2000, p.zone).easting;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_GeoToUtmOnly)->Unit(benchmark::kMillisecond);

void BM_UtmToGeoOnly(benchmark::State& state) {
  // Converted before timing, so the loop holds the inverse alone.
  std::vector<CoordConvert::Utm> utm;
  utm.reserve(kPoints);
  for (const Point& p : points())
    utm.push_back(CoordConvert::geoToUtm({p.lat, p.lon}, CoordConvert::Sirgas2000, p.zone));
  for (auto _ : state) {
    double sum = 0;
    for (const CoordConvert::Utm& u : utm)
      sum += CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000).latitude;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_UtmToGeoOnly)->Unit(benchmark::kMillisecond);

#ifdef MRVD_HAVE_PROJ
// One operation per zone, EPSG:4674 to the zone's EPSG code, axes as lon/lat in degrees.
struct ProjOps {
  PJ_CONTEXT* ctx = proj_context_create();
  // Indexed by zone number, so slots 0 to 17 stay null.
  PJ* op[27] = {};
  ProjOps() {
    for (int z = 18; z <= 26; ++z) {
      char target[32];
      // Zone 22 gives 31982; zone 26 does not follow the sum and has its own code.
      std::snprintf(target, sizeof target, "EPSG:%d", z == 26 ? 5396 : 31960 + z);
      PJ* raw = proj_create_crs_to_crs(ctx, "EPSG:4674", target, nullptr);
      // The normalised operation is a separate object, so raw is released in either case;
      // proj_destroy accepts null.
      op[z] = raw ? proj_normalize_for_visualization(ctx, raw) : nullptr;
      proj_destroy(raw);
    }
  }
  ~ProjOps() {
    // Operations go before the context they were created in.
    for (PJ* p : op) proj_destroy(p);
    proj_context_destroy(ctx);
  }
};

void BM_ProjTrans(benchmark::State& state) {
  const auto& pts = points();
  ProjOps ops;
  // One missing zone stops the benchmark here, because the loop picks an operation by zone without
  // testing it.
  for (int z = 18; z <= 26; ++z)
    if (!ops.op[z]) {
      state.SkipWithError("PROJ não criou a transformação");
      return;
    }
  double maxGap = 0;
  for (auto _ : state) {
    double sum = 0;
    for (const Point& p : pts) {
      PJ* op = ops.op[p.zone];
      const PJ_COORD utm = proj_trans(op, PJ_FWD, proj_coord(p.lon, p.lat, 0, 0));
      const PJ_COORD geo = proj_trans(op, PJ_INV, utm);
      sum += geo.lpzt.lam + geo.lpzt.phi;
    }
    benchmark::DoNotOptimize(sum);
  }
  // Both sides must compute the same thing: largest gap between PROJ's UTM and ours, in metres.
  for (size_t i = 0; i < pts.size(); i += 97) {
    // Taking each 97th point makes 10,310 checks, outside the timed loop.
    const Point& p = pts[i];
    const PJ_COORD utm = proj_trans(ops.op[p.zone], PJ_FWD, proj_coord(p.lon, p.lat, 0, 0));
    const CoordConvert::Utm u =
        CoordConvert::geoToUtm({p.lat, p.lon}, CoordConvert::Sirgas2000, p.zone);
    maxGap = std::max(maxGap, std::hypot(u.easting - utm.xy.x, u.northing - utm.xy.y));
  }
  // The gap is only reported; a large one does not fail the run.
  state.counters["max_gap_m"] = maxGap;
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_ProjTrans)->Unit(benchmark::kMillisecond);
#endif
}  // namespace

BENCHMARK_MAIN();
