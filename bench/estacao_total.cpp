// Total-station raw files: 200 setups x 100 readings in one chained traverse, computed
// beside the reading of the same bytes; and a hostile file of 100,000 setups.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/TopconChained.h"
#include "points/EstacaoTotal.h"

namespace {

void BM_LerTopcon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EstacaoTotal::lerTopcon(TopconChained::raw()));
}
BENCHMARK(BM_LerTopcon)->Unit(benchmark::kMillisecond);

// Reading and configuration happen before the loop, so only the computation is timed. The 200 ×
// 100 readings should give close to 20,000 points; a result under 19,000 means the chain was not
// carried through, and its time would be that of a smaller job.
void BM_Calcular(benchmark::State& state) {
  const EstacaoTotal::Levantamento l = EstacaoTotal::lerTopcon(TopconChained::raw());
  const EstacaoTotal::Config c = TopconChained::config();
  for (auto _ : state) {
    const EstacaoTotal::Resultado r = EstacaoTotal::calcular(l, c);
    if (r.pontos.size() < 19000) state.SkipWithError("traverse incompleta");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Calcular)->Unit(benchmark::kMillisecond);

// Built on the first call and shared by reference afterwards. Each setup holds a single reading:
// for i = 7 the two lines are "_'S7_()" and "_+B7_ R+0001000m0900000+0000000d".
const QByteArray& hostile() {
  static const QByteArray raw = [] {
    QByteArray b;
    for (int i = 0; i < 100000; ++i)
      b += "_'S" + QByteArray::number(i) + "_()\n_+B" + QByteArray::number(i) +
           "_ R+0001000m0900000+0000000d\n";
    return b;
  }();
  return raw;
}

void BM_HostileLer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EstacaoTotal::lerTopcon(hostile()));
}
BENCHMARK(BM_HostileLer)->Unit(benchmark::kMillisecond);

// The reading stays inside the loop here, so the cost of the computation is this figure less that
// of BM_HostileLer.
void BM_HostileLerECalcular(benchmark::State& state) {
  for (auto _ : state) {
    const EstacaoTotal::Levantamento l = EstacaoTotal::lerTopcon(hostile());
    benchmark::DoNotOptimize(EstacaoTotal::calcular(l, EstacaoTotal::Config()));
  }
}
BENCHMARK(BM_HostileLerECalcular)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
