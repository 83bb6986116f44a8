// The SIGEF wall preview (every visible polyline and its vertices) beside the scene's
// own polyline pass over the same polylines and view, on the large drawing of the
// scene benchmark at 1920x1080, at 1:1000 and at extents. Each case paints 20 frames
// into an image and reports their median.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "bench/BenchDrawing.h"
#include "canvas/CadCanvas.h"
#include "canvas/ScenePasses.h"
#include "canvas/ToolMode.h"

namespace {
CadCanvas* g_canvas = nullptr;

enum View { OneToThousand = 0, Extents = 1 };
enum What { ScenePolylines = 0, WallPreview = 1 };

void frames(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  c.zoomExtents();
  if (View(state.range(0)) == OneToThousand) {
    const double s = 3.78;
    c.viewScale = s;
    c.panX = -450000 * s;
    c.panY = 7050000 * s;
  }
  const What what = What(state.range(1));
  c.toolMode = what == WallPreview ? int(ToolMode::SigefWallPick) : 0;
  c.sigefWallPoints.clear();
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (int f = 0; f < 20; ++f) {
      img.fill(Qt::black);
      QElapsedTimer t;
      t.start();
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing, true);
      if (what == WallPreview)
        c.paintDrawingPreviews(p);
      else
        ScenePasses::polylines(c, p);
      p.end();
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
}
}  // namespace

BENCHMARK(frames)
    ->ArgsProduct({{OneToThousand, Extents}, {ScenePolylines, WallPreview}})
    ->ArgNames({"view", "wall"})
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
