// Scene painting of a large synthetic drawing into a 1920x1080 image: 200,000
// polylines of 10 vertices, 50,000 survey points with name labels, 20,000 text
// labels and 500 hatches. Zoom to extents, a 1:1000 view (3.78 px per metre on
// screen) and print mode; each case paints 50 frames and reports their median, with
// the survey-point label caches cold (emptied before every frame) or warm.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <memory>
#include <vector>

#include "canvas/CadCanvas.h"
#include "canvas/ScenePasses.h"
#include "bench/BenchDrawing.h"

namespace {
CadCanvas* g_canvas = nullptr;

enum View { Extents = 0, OneToThousand = 1, Print = 2 };

void paintFrames(benchmark::State& state) {
  const View view = View(state.range(0));
  const bool cold = state.range(1) != 0;
  CadCanvas& c = *g_canvas;
  c.printRendering = view == Print;
  c.pixelsPerMm = 3.78;
  c.zoomExtents();
  if (view == OneToThousand) {
    const double s = 3.78;  // 1 m of world on 1 mm of a 96 dpi screen
    c.viewScale = s;
    c.panX = -450000 * s;
    c.panY = 7050000 * s;
  }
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
      c.paintScene(p);
      p.end();
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
  state.counters["max_ms"] = ms.back();
}
}  // namespace

BENCHMARK(paintFrames)
    ->ArgNames({"view", "cold"})
    ->Args({Extents, 1})
    ->Args({Extents, 0})
    ->Args({OneToThousand, 1})
    ->Args({OneToThousand, 0})
    ->Args({Print, 1})
    ->Args({Print, 0})
    ->Iterations(1)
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
