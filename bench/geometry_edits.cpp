// Boundary tracing, join, the lengthen pick and the trim piece pick, with their peers in the same
// program: GEOS (unary union and polygonize, line merge) and linear scans over every polyline. Peak
// memory of the tracing worst cases is reported as the growth of the process's resident peak (run
// them alone, --benchmark_filter=Trace, for a figure of their own).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <algorithm>
#include <random>

#include "bench/BenchDrawing.h"
#include "canvas/Alongar.h"
#include "canvas/BoundaryTrace.h"
#include "canvas/CadCanvas.h"

#ifdef MRVD_HAVE_GEOS
#include <geos_c.h>
#include "bench/OffscreenBenchMain.h"
#endif

namespace {
using Lines = std::vector<std::vector<QPointF>>;

// 101 streets each way, 100 m apart, each of 100 segments, and 1,000 lot lines (a
// diagonal across every tenth block).
Lines streetGrid() {
  Lines g;
  for (int i = 0; i <= 100; ++i) {
    std::vector<QPointF> h, v;
    for (int k = 0; k <= 100; ++k) {
      h.emplace_back(k * 100.0, i * 100.0);
      v.emplace_back(i * 100.0, k * 100.0);
    }
    g.push_back(h);
    g.push_back(v);
  }
  QRandomGenerator r(3);
  for (int k = 0; k < 1000; ++k) {
    const double x = r.bounded(100) * 100.0, y = r.bounded(100) * 100.0;
    g.push_back({{x, y}, {x + 100, y + 100}});
  }
  return g;
}

// 200 lines each way, 100 segments each, crossing every other line.
Lines net() {
  Lines g;
  for (int i = 0; i < 200; ++i) {
    std::vector<QPointF> h, v;
    for (int k = 0; k <= 100; ++k) {
      h.emplace_back(k * 20.0 - 5, i * 10.0 + 0.5);
      v.emplace_back(i * 10.0 + 0.5, k * 20.0 - 5);
    }
    g.push_back(h);
    g.push_back(v);
  }
  return g;
}

// 200 rays of 200 segments from one point, closed by nothing.
Lines fan() {
  Lines g;
  for (int i = 0; i < 200; ++i) {
    const double a = 2 * M_PI * i / 200;
    std::vector<QPointF> ray;
    for (int k = 0; k <= 200; ++k) ray.emplace_back(k * 5.0 * std::cos(a), k * 5.0 * std::sin(a));
    g.push_back(ray);
  }
  return g;
}

std::vector<QLineF> segments(const Lines& lines) {
  std::vector<QLineF> s;
  for (const auto& l : lines)
    for (std::size_t i = 1; i < l.size(); ++i) s.emplace_back(l[i - 1], l[i]);
  return s;
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

std::unique_ptr<CadCanvas> canvasOf(const Lines& lines, double scale) {
  auto c = std::make_unique<CadCanvas>();
  c->setAttribute(Qt::WA_DontShowOnScreen, true);
  c->resize(1920, 1080);
  for (const auto& l : lines)
    c->appendPolyline(CadCanvas::Vertices(l.begin(), l.end()), QColor(200, 200, 200), "0", {});
  c->viewScale = scale;
  c->panX = -5000 * scale;
  c->panY = 5000 * scale;
  return c;
}

void BM_TraceClickInBlocks(benchmark::State& st) {
  auto c = canvasOf(streetGrid(), 0.1);
  QRandomGenerator r(5);
  std::vector<QPointF> clicks;
  for (int k = 0; k < 100; ++k)
    clicks.emplace_back(r.bounded(100) * 100.0 + 30, r.bounded(100) * 100.0 + 60);
  std::size_t k = 0;
  for (auto _ : st) {
    std::vector<QPointF> ring;
    QString error;
    c->traceBoundaryAt(clicks[k++ % clicks.size()], ring, &error, 150, nullptr, false);
    benchmark::DoNotOptimize(ring.data());
  }
}
BENCHMARK(BM_TraceClickInBlocks)->Unit(benchmark::kMillisecond);

void BM_TraceWholeView(benchmark::State& st) {
  const std::vector<QLineF> s = segments(streetGrid());
  for (auto _ : st) {
    std::vector<QPointF> ring;
    BoundaryTrace::trace(s, {5030, 5060}, 0.01, false, ring, nullptr, nullptr);
    benchmark::DoNotOptimize(ring.data());
  }
}
BENCHMARK(BM_TraceWholeView)->Unit(benchmark::kMillisecond);

void traceWorst(benchmark::State& st, const Lines& lines, const QPointF& click) {
  const std::vector<QLineF> s = segments(lines);
  const long before = peakKb();
  for (auto _ : st) {
    std::vector<QPointF> ring;
    std::vector<QPointF> gaps;
    BoundaryTrace::trace(s, click, 0.1, false, ring, nullptr, &gaps);
    benchmark::DoNotOptimize(ring.data());
  }
  st.counters["segments"] = double(s.size());
  st.counters["peak_growth_MB"] = double(peakKb() - before) / 1024.0;
}
// 40,000 single segments from one point.
Lines fanOfSegments() {
  Lines g;
  for (int i = 0; i < 40000; ++i) {
    const double a = 2 * M_PI * i / 40000;
    g.push_back({{0, 0}, {1000 * std::cos(a), 1000 * std::sin(a)}});
  }
  return g;
}
void BM_TraceFanOfSegments(benchmark::State& st) {
  traceWorst(st, fanOfSegments(), {400, 3});
}
BENCHMARK(BM_TraceFanOfSegments)->Unit(benchmark::kMillisecond);
void BM_TraceNet(benchmark::State& st) {
  traceWorst(st, net(), {1000.7, 1000.2});
}
void BM_TraceFan(benchmark::State& st) {
  traceWorst(st, fan(), {400, 3});
}
BENCHMARK(BM_TraceNet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceFan)->Unit(benchmark::kMillisecond);

#ifdef MRVD_HAVE_GEOS
GEOSGeometry* geosLines(GEOSContextHandle_t h, const Lines& lines) {
  std::vector<GEOSGeometry*> parts;
  for (const auto& l : lines) {
    GEOSCoordSequence* cs = GEOSCoordSeq_create_r(h, unsigned(l.size()), 2);
    for (std::size_t i = 0; i < l.size(); ++i)
      GEOSCoordSeq_setXY_r(h, cs, unsigned(i), l[i].x(), l[i].y());
    parts.push_back(GEOSGeom_createLineString_r(h, cs));
  }
  return GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
}

void BM_GeosUnionPolygonize(benchmark::State& st) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* g = geosLines(h, streetGrid());
  for (auto _ : st) {
    GEOSGeometry* u = GEOSUnaryUnion_r(h, g);
    const GEOSGeometry* arr[] = {u};
    GEOSGeometry* p = GEOSPolygonize_r(h, arr, 1);
    benchmark::DoNotOptimize(p);
    GEOSGeom_destroy_r(h, p);
    GEOSGeom_destroy_r(h, u);
  }
  GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}
BENCHMARK(BM_GeosUnionPolygonize)->Unit(benchmark::kMillisecond);
#endif

// 50,000 two-vertex segments of one chain, in shuffled index order.
Lines chainPieces() {
  std::vector<QPointF> chain{{0, 0}};
  QRandomGenerator r(9);
  for (int i = 0; i < 50000; ++i)
    chain.push_back(chain.back() + QPointF(1 + r.bounded(2.0), r.bounded(2.0) - 1));
  Lines pieces;
  for (std::size_t i = 1; i < chain.size(); ++i) pieces.push_back({chain[i - 1], chain[i]});
  std::shuffle(pieces.begin(), pieces.end(), std::mt19937(4));
  return pieces;
}

void BM_JoinChain(benchmark::State& st) {
  const Lines pieces = chainPieces();
  auto base = canvasOf(pieces, 1);
  for (auto _ : st) {
    st.PauseTiming();
    auto c = canvasOf({}, 1);
    c->polylines = base->polylines;
    c->polylineColors = base->polylineColors;
    c->polylineLayers = base->polylineLayers;
    c->polylineStyles = base->polylineStyles;
    for (std::size_t i = 0; i < pieces.size(); ++i) c->selectedObjects.insert(int(i));
    st.ResumeTiming();
    QString error;
    if (!c->joinSelected(&error)) st.SkipWithError("join failed");
  }
}
BENCHMARK(BM_JoinChain)->Unit(benchmark::kMillisecond);

#ifdef MRVD_HAVE_GEOS
void BM_GeosLineMerge(benchmark::State& st) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* g = geosLines(h, chainPieces());
  for (auto _ : st) {
    GEOSGeometry* m = GEOSLineMerge_r(h, g);
    benchmark::DoNotOptimize(m);
    GEOSGeom_destroy_r(h, m);
  }
  GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}
BENCHMARK(BM_GeosLineMerge)->Unit(benchmark::kMillisecond);
#endif

CadCanvas* g_big = nullptr;

// Built on first use, so the tracing figures' memory is not hidden under its peak.
void ensureBig() {
  static std::unique_ptr<CadCanvas> big;
  if (big) return;
  big = BenchDrawing::canvas();
  big->viewScale = 3.78;
  big->panX = -450000 * 3.78;
  big->panY = 7050000 * 3.78;
  g_big = big.get();
}

std::vector<QPointF> positions(int n) {
  ensureBig();
  QRandomGenerator g(11);
  std::vector<QPointF> out;
  for (int k = 0; k < n; ++k) {
    const CadCanvas::Vertices& v =
        g_big->polylines.at(std::size_t(g.bounded(int(g_big->polylines.size()))));
    out.push_back(g_big->toScreen(v.at(g.bounded(int(v.size())))) +
                  QPointF(g.bounded(10.0) - 5, g.bounded(10.0) - 5));
  }
  return out;
}

// The lengthen preview's work per paint on the large drawing at 1:1000 around a line.
void BM_LengthenPick(benchmark::State& st) {
  const std::vector<QPointF> pos = positions(10000);
  g_big->lengthenMode = 3;
  std::size_t k = 0;
  for (auto _ : st) {
    // Each position is looked at with the view centred on it, as a user would.
    int i = -1;
    bool atEnd = true;
    const QPointF p = pos[k++ % pos.size()];
    if (g_big->lengthenTarget(p, &i, &atEnd))
      benchmark::DoNotOptimize(g_big->lengthenNewLength(i, atEnd, p));
  }
}
BENCHMARK(BM_LengthenPick)->Unit(benchmark::kMicrosecond);

// The nearest segment within 8 pixels by a scan of every segment of every polyline
// that `take` accepts; the polyline index, -1 for none.
template <typename Take>
int scanPick(const QPointF& p, Take&& take) {
  double best = 8;
  int found = -1;
  for (std::size_t i = 0; i < g_big->polylines.size(); ++i) {
    if (!g_big->polylinePickable(i) || !take(i)) continue;
    const CadCanvas::Vertices& v = g_big->polylines.at(i);
    for (qsizetype j = 1; j < v.size(); ++j) {
      const double d =
          CadCanvas::segmentDistance(p, g_big->toScreen(v.at(j - 1)), g_big->toScreen(v.at(j)));
      if (d < best) {
        best = d;
        found = int(i);
      }
    }
  }
  return found;
}

// The same pick as a scan.
void BM_LengthenPickScan(benchmark::State& st) {
  const std::vector<QPointF> pos = positions(200);
  std::size_t k = 0;
  for (auto _ : st) {
    const QPointF p = pos[k++ % pos.size()];
    const int found = scanPick(p, [](std::size_t i) {
      const CadCanvas::Vertices& v = g_big->polylines.at(i);
      return v.size() >= 2 && !(v.size() >= 3 && std::hypot(v.first().x() - v.last().x(),
                                                            v.first().y() - v.last().y()) < 0.01);
    });
    if (found >= 0)
      benchmark::DoNotOptimize(Alongar::pontaFinalMaisProxima(
          g_big->polylines.at(std::size_t(found)), g_big->toWorld(p)));
  }
}
BENCHMARK(BM_LengthenPickScan)->Unit(benchmark::kMicrosecond);
// The trim piece pick: a cutting line far from everything, so each click picks its
// piece and finds no crossing, and the drawing stays as it is.
void BM_TrimPick(benchmark::State& st) {
  const std::vector<QPointF> pos = positions(10000);
  g_big->trimEdges = {0};
  g_big->toolMode = 30;
  std::size_t k = 0;
  for (auto _ : st) g_big->trimAt(pos[k++ % pos.size()]);
  if (g_big->undoDepth() != 0) st.SkipWithError("the drawing changed");
  g_big->trimEdges.clear();
  g_big->toolMode = 0;
}
BENCHMARK(BM_TrimPick)->Unit(benchmark::kMicrosecond);

void BM_TrimPickScan(benchmark::State& st) {
  const std::vector<QPointF> pos = positions(200);
  std::size_t k = 0;
  for (auto _ : st)
    benchmark::DoNotOptimize(scanPick(pos[k++ % pos.size()], [](std::size_t i) { return i != 0; }));
}
BENCHMARK(BM_TrimPickScan)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
