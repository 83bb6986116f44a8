// The drawing interface of the modules against the drawing's own operations: 100,000 lines
// added through `adicionarLinhas` beside `addImportedObjects` with the same objects, and
// `geometria` over the 200,000 polylines of the large drawing beside a plain copy of them.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LargeDrawing.h"
#include "bench/OffscreenBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/modules/DesenhoHost.h"

namespace {

std::vector<MarvLinha> lines() {
  std::vector<MarvLinha> out;
  out.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    MarvLinha l;
    // A grid of 1,000 columns and 100 rows at a pitch of 3: i = 1234 falls in column 234, row 1,
    // so x = 500702 and y = 7000003. The squares have sides of 2, which leaves a gap of 1 between
    // neighbours.
    const double x = 500000 + (i % 1000) * 3.0, y = 7000000 + (i / 1000) * 3.0;
    l.vertices = {QPointF(x, y), QPointF(x + 2, y), QPointF(x + 2, y + 2), QPointF(x, y + 2)};
    l.camada = i % 2 ? QStringLiteral("Lotes") : QStringLiteral("Cercas");
    l.cor = QColor(200, 10, 10);
    l.tipoLinha = 1 + i % 6;
    out.push_back(std::move(l));
  }
  return out;
}

void BM_AdicionarLinhas(benchmark::State& state) {
  const std::vector<MarvLinha> input = lines();
  for (auto _ : state) {
    // A new canvas every round, so each insertion starts from the same drawing instead of one that
    // grew in the rounds before. Building it and freeing its 100,000 lines happen with the clock
    // stopped.
    state.PauseTiming();
    auto c = std::make_unique<CadCanvas>();
    DesenhoHost host;
    host.bind(nullptr, c.get());
    state.ResumeTiming();
    host.adicionarLinhas(input);
    benchmark::DoNotOptimize(c->polylines.size());
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AdicionarLinhas)->Unit(benchmark::kMillisecond);

void BM_AddImportedObjects(benchmark::State& state) {
  std::vector<CadCanvas::ImportedObject> input;
  // Converted once, before the loop: the timed part is the insertion alone, on the same geometry,
  // colours, layers and line types that the other benchmark passes.
  for (const MarvLinha& l : lines()) input.push_back({l.vertices, l.cor, l.camada, l.tipoLinha});
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<CadCanvas>();
    state.ResumeTiming();
    c->addImportedObjects(input, false);
    benchmark::DoNotOptimize(c->polylines.size());
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddImportedObjects)->Unit(benchmark::kMillisecond);

// Built on the first call, which both callers make before their timed loop. The canvas is shared,
// so they must only read it, and it is never deleted, so no widget destructor runs while statics
// are torn down at exit.
CadCanvas& large() {
  static CadCanvas* c = [] {
    auto* canvas = new CadCanvas();
    LargeDrawing::buildDrawing(*canvas);
    return canvas;
  }();
  return *c;
}

void BM_Geometria(benchmark::State& state) {
  CadCanvas& c = large();
  DesenhoHost host;
  host.bind(nullptr, &c);
  for (auto _ : state) {
    std::size_t total = 0;
    const int n = host.numObjetos();
    for (int i = 0; i < n; ++i) total += host.geometria(i).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_Geometria)->Unit(benchmark::kMillisecond);

void BM_CopiaDireta(benchmark::State& state) {
  CadCanvas& c = large();
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < c.polylines.size(); ++i) {
      const CadCanvas::Vertices& v = c.polylines[i];
      // The temporary vector makes each polyline pay for its own allocation and point copy; adding
      // v.size() directly would leave no copy to compare with.
      total += std::vector<QPointF>(v.begin(), v.end()).size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CopiaDireta)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
