// The total-station dialog on 200 setups x 100 readings: construction to the first frame
// (cards and field book), and one refresh after a prism-height edit beside a bare computation.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench/OffscreenDialogs.h"
#include "bench/TopconChained.h"
#include "mainwindow/points/EstacaoTotalDialog.h"

namespace {

// Hands the dialog over only after its first frame. The caller owns it; BM_DialogFirstFrame drops
// it at once, so its destruction is timed there as well.
std::unique_ptr<EstacaoTotalDialog> abrir() {
  auto d = std::make_unique<EstacaoTotalDialog>(
      QStringLiteral("/tmp/campo.m21"), TopconChained::raw(), 23, EstacaoTotalDialog::Preenchedor(),
      std::vector<EstacaoTotalDialog::PontoDesenho>());
  OffscreenDialogs::primeiroQuadro(d.get());
  return d;
}

void BM_DialogFirstFrame(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(abrir());
}
BENCHMARK(BM_DialogFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DialogPrismEdit(benchmark::State& state) {
  auto d = abrir();
  // Two known points, 100 apart on the first coordinate, given before the loop so that the work
  // they cause stays out of the edit times.
  d->definirCoordenada(QStringLiteral("E0"), 1000, 1000, 100);
  d->definirCoordenada(QStringLiteral("E-1"), 900, 1000, 100);
  double h = 1.5;
  for (auto _ : state) {
    // The height alternates 1.6, 1.5, 1.6 and so on, so that each pass makes a real change instead
    // of setting the value already there.
    h = h == 1.5 ? 1.6 : 1.5;
    d->definirAlturaPrisma(10, 5, h);
  }
  // Checked after the loop, untimed: under 19,000 points the edits would have refreshed only part
  // of the traverse.
  if (d->resultadoAtual().pontos.size() < 19000) state.SkipWithError("traverse incompleta");
}
BENCHMARK(BM_DialogPrismEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

// The computation on the same bytes without any widget; what BM_DialogPrismEdit takes beyond it is
// the dialog's own share.
void BM_BareCalcular(benchmark::State& state) {
  const EstacaoTotal::Levantamento l = EstacaoTotal::lerTopcon(TopconChained::raw());
  const EstacaoTotal::Config c = TopconChained::config();
  for (auto _ : state) benchmark::DoNotOptimize(EstacaoTotal::calcular(l, c));
}
BENCHMARK(BM_BareCalcular)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return OffscreenDialogs::rodar(argc, argv);
}
