// The terrain model and its contours on 600,000 jittered points of a synthetic relief, beside
// Qhull (scipy.spatial.Delaunay, timed by a python3 subprocess on the same points).
#include "bench/PeakMemory.h"
#include "bench/TerrenoSintetico.h"
#include "terrain/Terreno.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using TerrenoSintetico::pontos;

void BM_gerarMdt(benchmark::State& st) {
  const auto& p = pontos();
  double mb = 0;
  for (auto _ : st) {
    mb = PeakMemory::growthMb([&] {
      Terreno::Mdt m = Terreno::gerarMdt(p, {});
      benchmark::DoNotOptimize(m.triangulos.data());
    });
  }
  st.counters["pico_MB"] = mb;
}
BENCHMARK(BM_gerarMdt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_qhull(benchmark::State& st) {
  QTemporaryDir dir;
  QFile f(dir.filePath("p.bin"));
  f.open(QIODevice::WriteOnly);
  for (const auto& q : pontos()) {
    const double xy[2] = {q.x, q.y};
    f.write(reinterpret_cast<const char*>(xy), sizeof xy);
  }
  f.close();
  for (auto _ : st) {
    QProcess py;
    py.start("/usr/bin/python3", {"-c", "import sys, time, numpy as np\nfrom scipy.spatial import Delaunay\n"
                                        "a = np.fromfile(sys.argv[1]).reshape(-1, 2)\nt = time.perf_counter()\n"
                                        "Delaunay(a)\nprint(time.perf_counter() - t)",
                                  f.fileName()});
    py.waitForFinished(-1);
    st.SetIterationTime(py.readAllStandardOutput().trimmed().toDouble());
  }
}
BENCHMARK(BM_qhull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_gerarCurvas(benchmark::State& st) {
  static const Terreno::Mdt m = Terreno::gerarMdt(pontos(), {});
  Terreno::OpcoesCurvas op;
  op.equidistancia = 1;
  op.mestraACada = 5;
  op.suavizacao = static_cast<int>(st.range(0));
  for (auto _ : st) {
    const auto c = Terreno::gerarCurvas(m, op);
    if (st.range(1)) benchmark::DoNotOptimize(Terreno::rotularCurvas(c, 100, 0).size());
    benchmark::DoNotOptimize(c.size());
  }
}
BENCHMARK(BM_gerarCurvas)->Args({0, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
