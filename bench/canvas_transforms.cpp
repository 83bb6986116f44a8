// Move, one copy click, rotate and scale of 100,000 selected polylines (1M vertices)
// of the large drawing, undo snapshot included, beside a bare loop that copies and
// transforms the same vertex lists; and the move ghost of 10,000 selected polylines
// at 1920x1080, at 1:1000 and at extents, beside the scene's own polyline pass over
// the same polylines and view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "bench/BenchDrawing.h"
#include "canvas/CadCanvas.h"
#include "canvas/ScenePasses.h"
#include "canvas/ToolMode.h"

namespace {
CadCanvas* g_canvas = nullptr;

enum Op { Move = 0, Copy = 1, Rotate = 2, Scale = 3 };

// The reference: a copy of every selected vertex list, transformed, into new lists.
template <typename F>
std::vector<CadCanvas::Vertices> bareLoop(const CadCanvas& c, F map) {
  std::vector<CadCanvas::Vertices> out;
  out.reserve(c.selectedObjects.size());
  for (int i : c.selectedObjects) {
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(i));
    CadCanvas::Vertices w;
    w.reserve(v.size());
    for (const QPointF& p : v) w.push_back(map(p));
    out.push_back(std::move(w));
  }
  return out;
}

void transform(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  const Op op = Op(state.range(0));
  const QPointF base(450000, 7050000);
  const std::set<int> selection = c.selectedObjects;
  // The quickest of the runs on each side: the machine's other work only adds time.
  double toolMs = 1e300, bareMs = 1e300;
  bool warm = false;  // the first run grows the heap and is not counted
  for (auto _ : state) {
    c.selectedObjects = selection;
    c.basePoint = base;
    c.scaleCenter = base;
    QElapsedTimer t;
    t.start();
    std::vector<CadCanvas::Vertices> bare;
    const double th = std::atan2(4.0, 3.0), cs = std::cos(th), sn = std::sin(th);
    switch (op) {
      case Move:
      case Copy:
        bare = bareLoop(c, [](const QPointF& p) { return p + QPointF(12.5, -3.25); });
        break;
      case Rotate:
        bare = bareLoop(c, [&](const QPointF& p) {
          const double x = p.x() - base.x(), y = p.y() - base.y();
          return QPointF(base.x() + cs * x - sn * y, base.y() + sn * x + cs * y);
        });
        break;
      case Scale:
        bare = bareLoop(c, [&](const QPointF& p) { return base + (p - base) * 1.5; });
        break;
    }
    if (warm) bareMs = std::min(bareMs, t.nsecsElapsed() / 1e6);
    benchmark::DoNotOptimize(bare.data());
    // The bare lists stay alive while the tool runs, as the tool's stay until the undo:
    // neither allocates from memory the other has just given back.
    t.restart();
    switch (op) {
      case Move:
        c.toolMode = ToolMode::MoveTarget;
        c.moveTargetClick(base + QPointF(12.5, -3.25));
        break;
      case Copy:
        c.toolMode = ToolMode::CopyTarget;
        c.copyTargetClick(base + QPointF(12.5, -3.25));
        break;
      case Rotate:
        c.toolMode = ToolMode::RotateTarget;
        c.rotateTargetClick(base + QPointF(3, 4));
        break;
      case Scale:
        c.toolMode = ToolMode::ScaleTarget;
        c.applyScaleFactorAndFinish(1.5);
        break;
    }
    if (warm) toolMs = std::min(toolMs, t.nsecsElapsed() / 1e6);
    warm = true;
    state.PauseTiming();
    c.undo();
    // The undone step waits on the redo stack; a user's next edit would find it
    // empty, so the next run does not pay for freeing it.
    c.redoSnapshots.clear();
    bare.clear();
    state.ResumeTiming();
  }
  c.selectedObjects = selection;
  if (c.polylines.size() != 200000 || c.undoDepth() != 0) {
    state.SkipWithError("the drawing was not restored");
    return;
  }
  state.counters["tool_ms"] = toolMs;
  state.counters["bare_loop_ms"] = bareMs;
  state.counters["ratio"] = toolMs / bareMs;
}

using BenchDrawing::Extents;
using BenchDrawing::OneToThousand;
using BenchDrawing::setView;
using BenchDrawing::View;

// The move ghost of every twentieth polyline beside the polyline pass of a drawing
// made of the same polylines.
void moveGhost(benchmark::State& state) {
  CadCanvas& c = *g_canvas;
  c.resize(1920, 1080);
  setView(c, View(state.range(0)));
  const std::set<int> keep = c.selectedObjects;
  c.selectedObjects.clear();
  for (int i = 0; i < 200000; i += 20) c.selectedObjects.insert(i);
  CadCanvas same;
  same.resize(1920, 1080);
  for (int i : c.selectedObjects) {
    const std::size_t u = std::size_t(i);
    same.appendPolyline(c.polylines.at(u), c.polylineColors.at(u), c.polylineLayers.at(u),
                        c.polylineStyles.at(u));
  }
  same.layerVisible = c.layerVisible;
  same.viewScale = c.viewScale;
  same.panX = c.panX;
  same.panY = c.panY;
  c.toolMode = ToolMode::MoveTarget;
  c.basePoint = c.toWorld(QPointF(960, 540));
  c.cursorWorld = c.toWorld(QPointF(990, 560));
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  double ghostMs = 1e300, passMs = 1e300;
  for (auto _ : state) {
    img.fill(Qt::black);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing, true);
      QElapsedTimer t;
      t.start();
      c.paintTransformPreviews(p, CadCanvas::ToolPaintStage::PlacementMoveCopy);
      ghostMs = std::min(ghostMs, t.nsecsElapsed() / 1e6);
    }
    img.fill(Qt::black);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing, true);
      QElapsedTimer t;
      t.start();
      ScenePasses::polylines(same, p);
      passMs = std::min(passMs, t.nsecsElapsed() / 1e6);
    }
  }
  c.toolMode = 0;
  c.selectedObjects = keep;
  state.counters["ghost_ms"] = ghostMs;
  state.counters["polyline_pass_ms"] = passMs;
  state.counters["ratio"] = ghostMs / passMs;
}
}  // namespace

BENCHMARK(transform)->ArgNames({"op"})->DenseRange(0, 3)->Iterations(8)->Unit(
    benchmark::kMillisecond);
BENCHMARK(moveGhost)
    ->ArgNames({"view"})
    ->Arg(OneToThousand)
    ->Arg(Extents)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto canvas = BenchDrawing::canvas();
  for (int i = 0; i < 200000; i += 2) canvas->selectedObjects.insert(i);
  g_canvas = canvas.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
