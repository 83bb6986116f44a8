// Total-station raw files: 200 setups x 100 readings in one chained traverse, computed
// beside the reading of the same bytes; and a hostile file of 100,000 setups.
#include <benchmark/benchmark.h>

#include <cmath>

#include "points/EstacaoTotal.h"

namespace {

QByteArray angleField(double deg) {
  deg = std::fmod(deg + 3600.0, 360.0);
  const qint64 s = std::llround(deg * 36000.0);
  const qint64 d = s / 36000, m = (s / 600) % 60, sec = (s / 10) % 60, t = s % 10;
  return QString::asprintf("%03lld%02lld%02lld%lld", d, m, sec, t).toLatin1();
}

// Station i at (1000 + 100 i, 1000); it reads station i-1, 98 radiations and station i+1.
const QByteArray& chained() {
  static const QByteArray raw = [] {
    QByteArray b;
    for (int i = 0; i < 200; ++i) {
      b += "_'E" + QByteArray::number(i) + "_(M_) 1.500\r\n";
      const auto reading = [&](const QByteArray& name, double az, double dist) {
        b += "_+" + name + "_ R+" + QByteArray::number(qint64(std::llround(dist * 10000))).rightJustified(9, '0') +
             "m" + angleField(90) + "+" + angleField(az) + "d_*C_,1.500\r\n";
      };
      reading("E" + QByteArray::number(i - 1), 270, 100);
      for (int j = 0; j < 98; ++j) reading("P" + QByteArray::number(i) + "_" + QByteArray::number(j), j * 3.6, 20 + j);
      reading("E" + QByteArray::number(i + 1), 90, 100);
    }
    return b;
  }();
  return raw;
}

EstacaoTotal::Config config() {
  EstacaoTotal::Config c;
  c.reduzirUtm = false;
  c.conhecidos["E0"] = EstacaoTotal::Conhecido{1000, 1000, 100, true, 0, 0, 0};
  c.conhecidos["E-1"] = EstacaoTotal::Conhecido{900, 1000, 100, true, 0, 0, 0};
  return c;
}

void BM_LerTopcon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EstacaoTotal::lerTopcon(chained()));
}
BENCHMARK(BM_LerTopcon)->Unit(benchmark::kMillisecond);

void BM_Calcular(benchmark::State& state) {
  const EstacaoTotal::Levantamento l = EstacaoTotal::lerTopcon(chained());
  const EstacaoTotal::Config c = config();
  for (auto _ : state) {
    const EstacaoTotal::Resultado r = EstacaoTotal::calcular(l, c);
    if (r.pontos.size() < 19000) state.SkipWithError("traverse incompleta");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Calcular)->Unit(benchmark::kMillisecond);

const QByteArray& hostile() {
  static const QByteArray raw = [] {
    QByteArray b;
    for (int i = 0; i < 100000; ++i)
      b += "_'S" + QByteArray::number(i) + "_()\n_+B" + QByteArray::number(i) + "_ R+0001000m0900000+0000000d\n";
    return b;
  }();
  return raw;
}

void BM_HostileLer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EstacaoTotal::lerTopcon(hostile()));
}
BENCHMARK(BM_HostileLer)->Unit(benchmark::kMillisecond);

void BM_HostileLerECalcular(benchmark::State& state) {
  for (auto _ : state) {
    const EstacaoTotal::Levantamento l = EstacaoTotal::lerTopcon(hostile());
    benchmark::DoNotOptimize(EstacaoTotal::calcular(l, EstacaoTotal::Config()));
  }
}
BENCHMARK(BM_HostileLerECalcular)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
