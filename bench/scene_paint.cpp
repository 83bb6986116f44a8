// Scene painting of a large synthetic drawing into a 1920x1080 image: 200,000
// polylines of 10 vertices, 50,000 survey points with name labels, 20,000 text
// labels and 500 hatches. Zoom to extents, a 1:1000 view (3.78 px per metre on
// screen), a 1:5000 view and print mode; each case paints 50 frames and reports their
// median, with the survey-point label caches cold (emptied before every frame) or warm.
// Each view is painted by the canvas's own painter, by the straightforward painter it
// keeps as its reference, and by a bare baseline: the same polylines, one
// QPainter::drawPolyline each with a cosmetic 1 px pen, on one thread.
// `motion` measures the frames between: a pan step (the last picture shifted, the
// uncovered strips painted) and a wheel-zoom preview (the last picture scaled), each
// as the canvas paints its frame, beside a whole frame of the same view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchDrawing.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/SceneFrameCache.h"
#include "canvas/ScenePasses.h"

namespace {
CadCanvas* g_canvas = nullptr;

enum View { Extents = 0, OneToThousand = 1, Print = 2, OneToFiveThousand = 3 };
enum Painter { Fast = 0, Reference = 1, Bare = 2 };

void bareFrame(const CadCanvas& c, QPainter& p, QPolygonF& scratch) {
  p.fillRect(c.rect(), Qt::black);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(200, 10, 10), 0));
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    const CadCanvas::Vertices& v = c.polylines.at(i);
    scratch.clear();
    for (const QPointF& w : v) scratch << c.toScreen(w);
    p.drawPolyline(scratch);
  }
}

void setView(CadCanvas& c, View view) {
  c.zoomExtents();
  if (view == OneToThousand || view == OneToFiveThousand) {
    // 1 m of world on 1 mm (or 0.2 mm) of a 96 dpi screen
    const double s = view == OneToThousand ? 3.78 : 3.78 / 5;
    c.viewScale = s;
    c.panX = -450000 * s;
    c.panY = 7050000 * s;
  }
}

void paintFrames(benchmark::State& state) {
  const View view = View(state.range(0));
  const bool cold = state.range(1) != 0;
  const Painter painter = Painter(state.range(2));
  CadCanvas& c = *g_canvas;
  c.scenePainter =
      painter == Reference ? CadCanvas::ScenePainter::Reference : CadCanvas::ScenePainter::Fast;
  QPolygonF scratch;
  c.printRendering = view == Print;
  c.pixelsPerMm = 3.78;
  setView(c, view);
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    ScenePasses::clearLabelCaches();
    for (int f = 0; f < 50; ++f) {
      if (cold) ScenePasses::clearLabelCaches();
      QElapsedTimer t;
      t.start();
      QPainter p(&img);
      if (painter == Bare)
        bareFrame(c, p, scratch);
      else
        c.paintScene(p);
      p.end();
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
  state.counters["max_ms"] = ms.back();
  state.counters["cores"] = QThread::idealThreadCount();
}

void paintArgs(benchmark::internal::Benchmark* b) {
  for (int view : {Extents, OneToFiveThousand, OneToThousand, Print})
    for (int painter : {Fast, Reference, Bare}) {
      if (painter == Bare && view == Print) continue;
      for (int cold : {1, 0}) {
        if (painter == Bare && cold == 0) continue;
        b->Args({view, cold, painter});
      }
    }
}

enum Motion { PanStep = 0, WheelPreview = 1, WholeFrame = 2 };

void motion(benchmark::State& state) {
  const View view = View(state.range(0));
  const Motion kind = Motion(state.range(1));
  CadCanvas& c = *g_canvas;
  c.scenePainter = CadCanvas::ScenePainter::Fast;
  c.printRendering = false;
  setView(c, view);
  c.panX = std::round(c.panX);
  c.panY = std::round(c.panY);
  QImage frame(c.size(), QImage::Format_ARGB32_Premultiplied);
  SceneFrameCache& cache = *c.frameCache_;
  cache.invalidate();
  cache.setShiftAlways(true);  // the shift's own cost, even where a whole frame is cheaper
  c.panning = kind == PanStep;
  cache.paintFrame(frame);
  std::vector<double> ms;
  int wrongKind = 0;
  const QPointF at(c.width() * 0.4, c.height() * 0.55);
  for (auto _ : state) {
    for (int f = 0; f < 50; ++f) {
      if (kind == PanStep) {
        // A brisk drag: 9 px across and 4 px down between two mouse moves.
        c.panX += f % 2 ? -9 : 9;
        c.panY += 4;
      } else if (kind == WheelPreview) {
        cache.armZoomPreview();
        c.zoomAt(at, f % 2 ? 1.0 / 1.15 : 1.15);
      } else {
        cache.invalidate();
      }
      QElapsedTimer t;
      t.start();
      cache.paintFrame(frame);
      ms.push_back(t.nsecsElapsed() / 1e6);
      const SceneFrameCache::Kind want = kind == PanStep        ? SceneFrameCache::Kind::Shift
                                         : kind == WheelPreview ? SceneFrameCache::Kind::ZoomPreview
                                                                : SceneFrameCache::Kind::Full;
      if (cache.lastKind() != want) ++wrongKind;
    }
  }
  c.panning = false;
  cache.setShiftAlways(false);
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
  state.counters["max_ms"] = ms.back();
  state.counters["other_kind"] = wrongKind;  // frames the cache painted otherwise: 0
  state.counters["cores"] = QThread::idealThreadCount();
}

void motionArgs(benchmark::internal::Benchmark* b) {
  for (int view : {Extents, OneToFiveThousand, OneToThousand})
    for (int kind : {PanStep, WheelPreview, WholeFrame}) b->Args({view, kind});
}

// A PDF of A4 at 1:1000 in the middle of the drawing, by either painter (argument 1:
// the reference).
void printPdf(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  c.printRendering = false;
  c.scenePainter =
      state.range(0) ? CadCanvas::ScenePainter::Reference : CadCanvas::ScenePainter::Fast;
  const QString pdf = QDir::temp().filePath(QStringLiteral("bench_scene_paint.pdf"));
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    benchmark::DoNotOptimize(
        c.printDrawing(printer, 1000, QRectF(450000 - 100, 7050000 - 140, 200, 280)));
  }
  QFile::remove(pdf);
}

// The index and buffers the fast painter keeps, beside the drawing's own memory.
void memory(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  std::size_t drawing = 0;
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    drawing += std::size_t(c.polylines.at(i).capacity()) * sizeof(QPointF) + 32;
  drawing += c.polylines.size() * (sizeof(QColor) + sizeof(QString) + sizeof(CadCanvas::LineStyle));
  drawing += c.surveyPoints.size() * (sizeof(CadCanvas::SurveyPoint) + 16);
  drawing += c.textLabels.size() * (sizeof(CadCanvas::TextLabel) + 32);
  for (auto _ : state) benchmark::DoNotOptimize(c.index().memoryBytes());
  state.counters["index_MB"] = c.index().memoryBytes() / 1e6;
  state.counters["drawing_MB"] = drawing / 1e6;
  state.counters["index_share"] = double(c.index().memoryBytes()) / double(drawing);
}
}  // namespace

BENCHMARK(paintFrames)
    ->ArgNames({"view", "cold", "painter"})
    ->Apply(paintArgs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(motion)
    ->ArgNames({"view", "motion"})
    ->Apply(motionArgs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(memory)->Iterations(1);
BENCHMARK(printPdf)
    ->ArgName("reference")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto canvas = BenchDrawing::canvas();
  g_canvas = canvas.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
