// Neighbour label layout of a 5,000-vertex river-like ring with 200 stretches.
#include <benchmark/benchmark.h>

#include <cmath>

#include "canvas/ConfrontanteLabels.h"

namespace {
// Times the placing of neighbour labels around a long, narrow ring with two wavy banks. The ring
// runs along the lower bank with rising x and returns along the upper one, 105 to 135 units above
// it. It is cut into 200 stretches, whose positions are filled before the timed layout.
std::vector<QPointF> river(int n) {
  std::vector<QPointF> r;
  // An odd n gives n - 1 vertices, as each bank gets n / 2 rounded down.
  const int half = n / 2;
  for (int i = 0; i < half; ++i) {
    const double x = i * 4.0;
    r.push_back(QPointF(700000 + x, 7400000 + 40 * std::sin(x / 90.0) + 6 * std::sin(x / 7.0)));
  }
  for (int i = half - 1; i >= 0; --i) {
    const double x = i * 4.0;
    r.push_back(
        QPointF(700000 + x, 7400000 + 40 * std::sin(x / 90.0) + 120 + 9 * std::cos(x / 11.0)));
  }
  return r;
}

void BM_Layout5000x200(benchmark::State& state) {
  const std::vector<QPointF> ring = river(5000);
  std::vector<DrawingRecords::ConfrontanteEntry> entries;
  for (int k = 0; k < 200; ++k) {
    DrawingRecords::ConfrontanteEntry e;
    e.vertexStart = 1 + k * 25;
    // With 25 vertices a stretch, k = 0 runs from 1 to 26 and k = 199 wraps from 4976 back to 1.
    e.vertexEnd = 1 + ((k + 1) * 25) % 5000;
    e.nome = QStringLiteral("Proprietário %1;Coproprietária %1").arg(k);
    e.imovelNumero = QString::number(10000 + k);
    entries.push_back(e);
  }
  ConfrontanteLabels::fillTrechoPositions(entries, ring);
  for (auto _ : state) {
    auto blocks = ConfrontanteLabels::layout(ring, entries, 2.0);
    benchmark::DoNotOptimize(blocks);
  }
}
BENCHMARK(BM_Layout5000x200)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
