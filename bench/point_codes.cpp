// Stake-out lines of a 2,000-vertex ring over 50,000 survey points beside one bare pass
// over the points; registration of 10,000 scattered codes into a site of 5,000 ranges
// beside sorting the codes.
#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

#include "points/LocacaoTxt.h"
#include "points/PointControl.h"

namespace {

QList<QPointF> ring() {
  QList<QPointF> r;
  for (int i = 0; i < 2000; ++i) {
    const double a = i * 2 * M_PI / 2000;
    r << QPointF(500000 + 800 * std::cos(a), 7000000 + 800 * std::sin(a));
  }
  r << r.first();
  return r;
}

QList<LocacaoPoint> survey() {
  QRandomGenerator rng(7);
  QList<LocacaoPoint> pts;
  const QList<QPointF> r = ring();
  for (int i = 0; i < 50000; ++i) {
    QPointF p = i < 2000 ? r[i] : QPointF(499000 + rng.bounded(2000.0), 6999000 + rng.bounded(2000.0));
    pts.append({QStringLiteral("P%1").arg(i), p, 500 + i * 0.001, 0.01, 0.02, 0.03,
                QStringLiteral("Pontos_Importados"), true});
  }
  return pts;
}

void stakeOutLines(benchmark::State& state) {
  const QList<QPointF> r = ring();
  const QList<LocacaoPoint> pts = survey();
  for (auto _ : state) benchmark::DoNotOptimize(buildLocacaoTxtLines(r, pts));
}
BENCHMARK(stakeOutLines)->Unit(benchmark::kMillisecond);

void barePassOverPoints(benchmark::State& state) {
  const QList<LocacaoPoint> pts = survey();
  const QPointF v(500000, 7000000);
  for (auto _ : state) {
    double best = 1e300;
    for (const LocacaoPoint& p : pts) best = std::min(best, std::hypot(p.position.x() - v.x(), p.position.y() - v.y()));
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(barePassOverPoints)->Unit(benchmark::kMillisecond);

QList<PointControl::ParsedPoint> scattered() {
  QRandomGenerator rng(11);
  QList<PointControl::ParsedPoint> codes;
  for (int i = 0; i < 10000; ++i) codes.append({QStringLiteral("ABCD"), QStringLiteral("M"), int(rng.bounded(100000))});
  return codes;
}

void registerScattered(benchmark::State& state) {
  QList<PointControl::Site> base{{PointControl::newId(), QStringLiteral("A"), {}, {}, {}, {}}};
  for (int i = 0; i < 5000; ++i)
    base[0].ranges.append({PointControl::newId(), QStringLiteral("ABCD"), QStringLiteral("M"), i * 20, i * 20 + 5,
                           QStringLiteral("materializado")});
  const QList<PointControl::ParsedPoint> codes = scattered();
  for (auto _ : state) {
    QList<PointControl::Site> sites = base;
    benchmark::DoNotOptimize(PointControl::registerPoints(sites, QStringLiteral("A"), codes, QStringLiteral("materializado")));
  }
}
BENCHMARK(registerScattered)->Unit(benchmark::kMillisecond);

void sortCodes(benchmark::State& state) {
  const QList<PointControl::ParsedPoint> codes = scattered();
  for (auto _ : state) {
    std::vector<int> n;
    for (const auto& c : codes) n.push_back(c.number);
    std::sort(n.begin(), n.end());
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(sortCodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
