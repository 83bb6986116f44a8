// The minimap's smart label sides for a 2,000-vertex ring, all named, beside the plain scan
// of every candidate against every box, edge and point; and a repaint of the minimap with
// the smart preview beside one without labels (same stretches, preview off).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "mainwindow/points/PontuacaoMiniMap.h"
#include "tests/common/PontuacaoRotulosScan.h"

namespace {

std::unique_ptr<PontuacaoMiniMap> ringMap(bool named = true) {
  auto m = std::make_unique<PontuacaoMiniMap>();
  m->resize(560, 400);
  QList<QPointF> r;
  for (int i = 0; i < 2000; ++i) {
    const double a = -i * 2 * M_PI / 2000;
    r << QPointF(500000 + 800 * std::cos(a), 7000000 + 800 * std::sin(a));
  }
  r << r.first();
  m->setPolilinha(r, r.first());
  m->setNomeInicial(QStringLiteral("RRRR-V-0001"), true);
  m->setEstiloRotulo(2.0, 1.0, 90, true);
  if (named) m->adicionarTudo();
  return m;
}

void smartPlacement(benchmark::State& state) {
  auto m = ringMap(true);
  bool flip = false;
  for (auto _ : state) {
    // A new gap each time: the kept result never answers.
    m->setEstiloRotulo(2.0, flip ? 1.0 : 1.0000001, 90, true);
    flip = !flip;
    benchmark::DoNotOptimize(m->posicoesInteligentes(nullptr, nullptr));
  }
}
BENCHMARK(smartPlacement)->Unit(benchmark::kMillisecond);

void plainScan(benchmark::State& state) {
  auto m = ringMap(true);
  for (auto _ : state) benchmark::DoNotOptimize(posicoesPorVarredura(*m, nullptr, nullptr));
}
BENCHMARK(plainScan)->Unit(benchmark::kMillisecond);

void repaintWithPreview(benchmark::State& state) {
  auto m = ringMap(true);
  QPixmap pm(m->size());
  for (auto _ : state) m->render(&pm);
}
BENCHMARK(repaintWithPreview)->Unit(benchmark::kMillisecond);

void repaintWithoutLabels(benchmark::State& state) {
  // The same stretches and names, the preview of the sides off.
  auto m = ringMap(true);
  m->setEstiloRotulo(2.0, 1.0, 90, false);
  QPixmap pm(m->size());
  for (auto _ : state) m->render(&pm);
}
BENCHMARK(repaintWithoutLabels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
