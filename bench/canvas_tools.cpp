// Snapping, the selection click's hit tests, the index build and queries, a grip-drag
// step and an edit's sync on the large drawing of the scene benchmark plus 1,000 tables, at
// 1920x1080, at 1:1000 and at extents; the linear scans of the test kit run beside them
// on the same queries (fewer of them: a scan of two million vertices per query is slow).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include "bench/BenchDrawing.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "tests/common/CanvasReference.h"

namespace {
// Borrowed from main, which owns the one drawing that all the benchmarks share. Each benchmark
// sets the view or options it needs, times the canvas or its CadSpatialIndex, and reports its own
// counters, because a single iteration holds many queries. Where a CanvasReference scan exists it
// serves as the yardstick, and for snapping also as a check on the answers. Since state carries
// over from one benchmark to the next, snapping options and the dragged vertex are put back; the
// small moves made by editSync stay.
CadCanvas* g_canvas = nullptr;

using BenchDrawing::Extents;
using BenchDrawing::OneToThousand;
using BenchDrawing::setView;
using BenchDrawing::View;

// Half of the positions lie within a few pixels of a vertex.
std::vector<QPointF> positions(const CadCanvas& c, int n) {
  // A fixed seed gives the same positions in every run, so timings can be compared.
  QRandomGenerator g(11);
  const QRectF vis = c.visibleWorldRect();
  std::vector<const CadCanvas::Vertices*> near;
  // Samples every seventh polyline and keeps those whose first vertex is in view. The pointers
  // refer into the canvas, so the polylines must not change while this function runs.
  for (std::size_t i = 0; i < c.polylines.size(); i += 7)
    if (vis.contains(c.polylines.at(i).first())) near.push_back(&c.polylines.at(i));
  std::vector<QPointF> out;
  for (int k = 0; k < n; ++k) {
    // Even k picks a random vertex of a sampled polyline and shifts it by up to 8 pixels each way.
    // If nothing sampled is in view, all positions are spread evenly over the screen.
    if (k % 2 == 0 && !near.empty()) {
      const CadCanvas::Vertices& v = *near[std::size_t(g.bounded(int(near.size())))];
      out.push_back(c.toScreen(v.at(g.bounded(int(v.size())))) +
                    QPointF(g.bounded(16.0) - 8, g.bounded(16.0) - 8));
    } else {
      out.push_back(QPointF(g.bounded(1920.0), g.bounded(1080.0)));
    }
  }
  return out;
}

// Sets each option outright, so no combination inherits from the one before. Call it after
// setView(): the two points of the unfinished polyline are converted from pixels with the current
// view.
void configure(CadCanvas& c, int combo) {
  c.snapEnabled = combo < 2;
  c.nearestSnap = combo >= 1;
  c.wideSnap = combo == 2;
  c.perpendicularSnap = combo == 2;
  c.toolMode = combo == 2 ? 3 : 0;
  c.polylineInProgress.clear();
  if (combo == 2)
    c.polylineInProgress = {c.toWorld(QPointF(900, 500)), c.toWorld(QPointF(960, 540))};
}

// combo 0 snap, 1 snap+nearest, 2 wide+nearest+perpendicular in polyline drawing.
void snapQueries(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  setView(c, View(state.range(0)));
  configure(c, int(state.range(1)));
  const std::vector<QPointF> pos = positions(c, 10000);
  // Brings the index up to date before the clock starts, so the first query does not pay for the
  // build.
  c.index();
  double indexMs = 0, scanMs = 0;
  int differ = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    double sink = 0;
    for (const QPointF& p : pos) sink += c.snapped(c.toWorld(p)).x();
    indexMs = t.nsecsElapsed() / 1e6;
    benchmark::DoNotOptimize(sink);
    t.restart();
    for (int k = 0; k < 40; ++k) {
      const QPointF w = c.toWorld(pos[std::size_t(k)]);
      // Each round runs the scan and the indexed query, so the scan figure includes one indexed
      // query as well. QPointF compares with a small tolerance, so rounding noise is not counted
      // as a difference.
      if (CanvasReference::snapped(c, w) != c.snapped(w)) ++differ;
    }
    scanMs = t.nsecsElapsed() / 1e6;
  }
  state.counters["index_ms_per_query"] = indexMs / double(pos.size());
  state.counters["scan_ms_per_query"] = scanMs / 40;
  state.counters["differ"] = differ;
  // Combination 0 clears the wide and perpendicular options, the tool mode and the unfinished
  // polyline, but turns snapping on, hence the explicit switch-off after it.
  configure(c, 0);
  c.snapEnabled = false;
  c.nearestSnap = false;
}

// The hit tests of the mode-0 selection click, in its order, until one finds something.
int clickChain(const CadCanvas& c, const QPointF& p) {
  int i;
  if ((i = c.hitObjectVertex(p)) >= 0) return i;
  if ((i = c.hitInfoBlock(p)) >= 0) return i;
  if ((i = c.hitSurveyPoint(p)) >= 0) return i;
  if ((i = c.hitTextLabel(p)) >= 0) return i;
  if ((i = c.hitTable(p)) >= 0) return i;
  if ((i = c.hitObject(p, false, false)) >= 0) return i;
  if ((i = c.hitHatch(p)) >= 0) return i;
  if ((i = c.hitImage(p)) >= 0) return i;
  return c.hitRasterFrame(p);
}

// The same nine tests in the same order as clickChain(), so both stop at the same kind of object.
// Only vertices, survey points, tables and objects go through the linear scans; the other five
// calls are identical, and their cost is in both figures.
int clickChainScan(const CadCanvas& c, const QPointF& p) {
  int i;
  if ((i = CanvasReference::hitObjectVertex(c, p)) >= 0) return i;
  if ((i = c.hitInfoBlock(p)) >= 0) return i;
  if ((i = CanvasReference::hitSurveyPoint(c, p)) >= 0) return i;
  if ((i = c.hitTextLabel(p)) >= 0) return i;
  if ((i = CanvasReference::hitTable(c, p)) >= 0) return i;
  if ((i = CanvasReference::hitObject(c, p, false, false)) >= 0) return i;
  if ((i = c.hitHatch(p)) >= 0) return i;
  if ((i = c.hitImage(p)) >= 0) return i;
  return c.hitRasterFrame(p);
}

void selectionClick(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  setView(c, View(state.range(0)));
  const std::vector<QPointF> pos = positions(c, 10000);
  const int scanCount = 20;
  double indexMs = 0, scanMs = 0, textMs = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    long sink = 0;
    for (const QPointF& p : pos) sink += clickChain(c, p);
    indexMs = t.nsecsElapsed() / 1e6;
    t.restart();
    // Text labels are timed alone because in the chain an earlier hit skips them; here the test
    // runs for all 200 positions.
    for (int k = 0; k < 200; ++k) sink += c.hitTextLabel(pos[std::size_t(k)]);
    textMs = t.nsecsElapsed() / 1e6;
    t.restart();
    for (int k = 0; k < scanCount; ++k) sink += clickChainScan(c, pos[std::size_t(k)]);
    scanMs = t.nsecsElapsed() / 1e6;
    benchmark::DoNotOptimize(sink);
  }
  state.counters["index_ms_per_click"] = indexMs / double(pos.size());
  state.counters["text_labels_ms_per_click"] = textMs / 200;
  state.counters["scan_ms_per_click"] = scanMs / scanCount;
}

void indexBuild(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  double ms = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new, empty index each time, so sync() has to do the full build whatever state the canvas's
    // own index is in.
    CadSpatialIndex ix;
    QElapsedTimer t;
    t.start();
    ix.sync(c);
    ms = t.nsecsElapsed() / 1e6;
    bytes = ix.memoryBytes();
  }
  // The drawing's own memory, counted low: vertex data, list headers, the side lists,
  // the survey points and texts (without their strings' characters).
  std::size_t drawing = 0;
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    drawing += std::size_t(c.polylines.at(i).size()) * sizeof(QPointF) + 32 + sizeof(QColor) +
               sizeof(QString) + sizeof(CadCanvas::LineStyle);
  drawing += c.surveyPoints.size() * sizeof(CadCanvas::SurveyPoint) +
             c.textLabels.size() * sizeof(CadCanvas::TextLabel);
  state.counters["build_ms"] = ms;
  state.counters["index_MB"] = double(bytes) / 1e6;
  state.counters["drawing_MB"] = double(drawing) / 1e6;
  // Bytes of index per byte of drawing; as the drawing is counted low, the ratio errs on the high
  // side.
  state.counters["ratio"] = double(bytes) / double(drawing);
}

void gripStep(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  setView(c, OneToThousand);
  c.snapEnabled = true;
  c.index();
  // The drawing needs more than 123,457 polylines, and this one at least four vertices, as neither
  // index is checked.
  const std::size_t k = 123457;
  const QPointF start = c.polylines.at(k).at(3);
  std::vector<double> ms;
  for (auto _ : state) {
    for (int step = 0; step < 200; ++step) {
      QElapsedTimer t;
      t.start();
      // Offsets are taken from the saved start, not added up: step 199 puts the vertex 1.99 m
      // away. The snap that follows asks for a point near the vertex just moved, so the time
      // covers the edit, the index update and the query together.
      c.polylines[k][3] = start + QPointF(0.01 * step, 0);
      const QPointF s = c.snapped(c.polylines.at(k).at(3) + QPointF(0.5, 0.5));
      benchmark::DoNotOptimize(s);
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  std::sort(ms.begin(), ms.end());
  // With 200 samples this is element 100, the upper of the two middle values.
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  // Puts the vertex back so that later benchmarks see the same drawing.
  c.polylines[k][3] = start;
  c.snapEnabled = false;
}
// The index brought up to date after one polyline's vertex moved, alone: 200 edits of
// polylines spread over the drawing, each followed by its sync.
void editSync(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  // Absorbs edits left by earlier benchmarks, so the first timed sync deals with one moved vertex
  // only.
  c.index();
  QRandomGenerator g(5);
  std::vector<double> ms;
  for (auto _ : state) {
    for (int step = 0; step < 200; ++step) {
      const std::size_t k = std::size_t(g.bounded(int(c.polylines.size())));
      // Made before the clock starts, so only the sync is timed. The moves are not undone, and a
      // polyline drawn twice shifts by 0.5 m.
      c.polylines[k][1] += QPointF(0.25, 0);
      QElapsedTimer t;
      t.start();
      benchmark::DoNotOptimize(&c.index());
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  state.counters["index_MB"] = double(c.index().memoryBytes()) / 1e6;
}
// The index's own queries, each the smallest time of five rounds: the painter's view
// rectangles at 1:1000 and 1:5000 (polylinesMeeting), and 10,000 boxes of 20 m
// around random places for pieces, points and tables.
void indexQueries(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  // The reference stays up to date because nothing below edits the drawing.
  const CadSpatialIndex& ix = c.index();
  QRandomGenerator g(17);
  std::vector<CadSpatialIndex::Box> small;
  for (int k = 0; k < 10000; ++k) {
    const double x = 400000 + g.bounded(100000.0), y = 7000000 + g.bounded(100000.0);
    small.push_back({x - 10, y - 10, x + 10, y + 10});
  }
  std::vector<CadSpatialIndex::Box> views;
  // The widths are about 508 m and 2,540 m, with heights in the 1080 to 1920 proportion. Views 0
  // to 199 are the narrow ones and 200 to 399 the wide ones, which the two loops below rely on.
  for (double side : {1920 / 3.78, 5 * 1920 / 3.78})
    for (int k = 0; k < 200; ++k) {
      const double x = 400000 + g.bounded(100000.0), y = 7000000 + g.bounded(100000.0);
      views.push_back({x, y, x + side, y + side * 1080 / 1920});
    }
  auto best = [](auto&& f) {
    double ms = 1e300;
    for (int round = 0; round < 5; ++round) {
      QElapsedTimer t;
      t.start();
      f();
      ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    return ms;
  };
  std::vector<int> ids;
  std::vector<CadSpatialIndex::Piece> pcs;
  std::size_t sink = 0;
  for (auto _ : state) {
    const double v1000 = best([&] {
      for (std::size_t k = 0; k < 200; ++k) ix.polylinesMeeting(views[k], ids), sink += ids.size();
    });
    const double v5000 = best([&] {
      for (std::size_t k = 200; k < 400; ++k)
        ix.polylinesMeeting(views[k], ids), sink += ids.size();
    });
    const double p = best([&] {
      for (const auto& q : small) ix.pieces(q, pcs), sink += pcs.size();
    });
    const double pt = best([&] {
      for (const auto& q : small) ix.points(q, ids), sink += ids.size();
    });
    const double tb = best([&] {
      for (const auto& q : small) ix.tables(q, ids), sink += ids.size();
    });
    // Milliseconds for 200 queries become microseconds for one: 2 ms gives 10 µs.
    state.counters["view1000_us"] = v1000 * 1e3 / 200;
    state.counters["view5000_us"] = v5000 * 1e3 / 200;
    state.counters["pieces_us"] = p * 1e3 / 1e4;
    state.counters["points_us"] = pt * 1e3 / 1e4;
    state.counters["tables_us"] = tb * 1e3 / 1e4;
  }
  benchmark::DoNotOptimize(sink);
}
}  // namespace

BENCHMARK(indexBuild)->Iterations(1)->Unit(benchmark::kMillisecond);
// Two views by three combinations make six runs. The argument order must match range(0) and
// range(1) in the function.
BENCHMARK(snapQueries)
    ->ArgNames({"view", "combo"})
    ->ArgsProduct({{OneToThousand, Extents}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(selectionClick)
    ->ArgNames({"view"})
    ->Arg(OneToThousand)
    ->Arg(Extents)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gripStep)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(editSync)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(indexQueries)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto canvas = BenchDrawing::canvas();
  // Tables are scattered over the same 100 km square that indexQueries draws its boxes from, and
  // are added before any benchmark builds an index.
  QRandomGenerator g(3);
  for (int i = 0; i < 1000; ++i) {
    CadCanvas::TableEntity t = CadCanvas::buildTableEntity(
        "Tabela", {}, {"Vértice", "E", "N"}, {{"M-1", "1", "2"}, {"M-2", "3", "4"}}, {}, 2);
    t.originX = 400000 + g.bounded(100000.0);
    t.originY = 7000000 + g.bounded(100000.0);
    t.layer = QStringLiteral("0");
    canvas->tables.push_back(t);
  }
  g_canvas = canvas.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
