// Stake-out lines of a 2,000-vertex ring over 50,000 survey points beside one bare pass
// over the points, and of a 10,000-vertex ring over 1,000,000 points beside building the
// point records; registration of 10,000 scattered codes into a site of 5,000 ranges beside
// sorting the codes; the recognition of 100,000 coded points of a drawing (conflicts with
// 200 other sites, registration, save) beside loading and saving the register it leaves.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

#include "points/LocacaoTxt.h"
#include "points/PointControl.h"

namespace {

// A closed circle of `vertices` vertices.
QList<QPointF> ring(int vertices = 2000, double radius = 800) {
  // The defaults give the 2,000-vertex ring that both stakeOutLines and survey() use; bigRing()
  // passes its own size.
  QList<QPointF> r;
  for (int i = 0; i < vertices; ++i) {
    // Angles go counter-clockwise from the east. With 2,000 vertices and radius 800, i = 500 gives
    // a quarter turn, so the vertex lies at about (500000, 7000800).
    const double a = i * 2 * M_PI / vertices;
    r << QPointF(500000 + radius * std::cos(a), 7000000 + radius * std::sin(a));
  }
  // Repeating the first vertex closes the ring, so the list holds vertices + 1 entries. Code that
  // indexes below `vertices` does not meet the repeated one.
  r << r.first();
  return r;
}

// The first 2,000 points are the ring's own vertices, equal to the last bit because ring()
// computes them the same way; the other 48,000 are scattered over a 2 km square around the ring's
// centre, some inside the ring and some outside.
QList<LocacaoPoint> survey() {
  // The fixed seed gives the same points on every call, so stakeOutLines and barePassOverPoints
  // work on equal data.
  QRandomGenerator rng(7);
  QList<LocacaoPoint> pts;
  const QList<QPointF> r = ring();
  for (int i = 0; i < 50000; ++i) {
    QPointF p =
        i < 2000 ? r[i] : QPointF(499000 + rng.bounded(2000.0), 6999000 + rng.bounded(2000.0));
    // The value after the position grows by 0.001 a point, from 500 to 549.999, so no two records
    // repeat it.
    pts.append({QStringLiteral("P%1").arg(i), p, 500 + i * 0.001, 0.01, 0.02, 0.03,
                QStringLiteral("Pontos_Importados"), true});
  }
  return pts;
}

void stakeOutLines(benchmark::State& state) {
  // Ring and points are built before the loop and stay out of the time; what is measured is
  // buildLocacaoTxtLines and the release of its result.
  const QList<QPointF> r = ring();
  const QList<LocacaoPoint> pts = survey();
  for (auto _ : state) benchmark::DoNotOptimize(buildLocacaoTxtLines(r, pts));
}
BENCHMARK(stakeOutLines)->Unit(benchmark::kMillisecond);

// The yardstick: one distance and one comparison a point, with no text built and no search along
// the ring.
void barePassOverPoints(benchmark::State& state) {
  const QList<LocacaoPoint> pts = survey();
  const QPointF v(500000, 7000000);
  for (auto _ : state) {
    // Starts above any distance that can occur here, so the first point replaces it. Being set
    // inside the loop, it makes each iteration a full search.
    double best = 1e300;
    for (const LocacaoPoint& p : pts)
      best = std::min(best, std::hypot(p.position.x() - v.x(), p.position.y() - v.y()));
    // Without this use of the result the compiler could drop the whole pass.
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(barePassOverPoints)->Unit(benchmark::kMillisecond);

QList<PointControl::ParsedPoint> scattered() {
  // Numbers come from 0 to 99999 in no order, and 10,000 draws from that span will repeat some.
  // The fixed seed hands registerScattered and sortCodes the same codes.
  QRandomGenerator rng(11);
  QList<PointControl::ParsedPoint> codes;
  for (int i = 0; i < 10000; ++i)
    codes.append({QStringLiteral("ABCD"), QStringLiteral("M"), int(rng.bounded(100000))});
  return codes;
}

void registerScattered(benchmark::State& state) {
  QList<PointControl::Site> base{{PointControl::newId(), QStringLiteral("A"), {}, {}, {}, {}}};
  // Ranges run 0 to 5, 20 to 25 and so on up to 99980 to 99985, under the same prefix and letter
  // as the codes, so the scattered codes fall both on ranges and in the gaps between them.
  for (int i = 0; i < 5000; ++i)
    base[0].ranges.append({PointControl::newId(), QStringLiteral("ABCD"), QStringLiteral("M"),
                           i * 20, i * 20 + 5, QStringLiteral("materializado")});
  const QList<PointControl::ParsedPoint> codes = scattered();
  for (auto _ : state) {
    // Each iteration starts from the same register, whatever the call does to its list. QList
    // shares its data, so the copy itself is cheap and the real copying happens at the first
    // write, inside the timed part.
    QList<PointControl::Site> sites = base;
    benchmark::DoNotOptimize(PointControl::registerPoints(sites, QStringLiteral("A"), codes,
                                                          QStringLiteral("materializado")));
  }
}
BENCHMARK(registerScattered)->Unit(benchmark::kMillisecond);

void sortCodes(benchmark::State& state) {
  const QList<PointControl::ParsedPoint> codes = scattered();
  for (auto _ : state) {
    // Filled anew in each iteration: sorting a kept vector would hand std::sort sorted input from
    // the second iteration on. The copying of the numbers is therefore part of the time.
    std::vector<int> n;
    for (const auto& c : codes) n.push_back(c.number);
    std::sort(n.begin(), n.end());
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(sortCodes)->Unit(benchmark::kMillisecond);

// A site of 5,000 ranges of the drawing's series beside 200 sites holding 50,000 ranges.
QList<PointControl::Site> registerOf200Sites() {
  QList<PointControl::Site> sites;
  const QStringList prefixes{QStringLiteral("RRRR"), QStringLiteral("SSSS")},
      letters{"M", "P", "V"};
  for (int s = 0; s < 200; ++s) {
    PointControl::Site site{
        PointControl::newId(), QStringLiteral("Sitio %1").arg(s), {}, {}, {}, {}};
    for (int r = 0; r < 250; ++r) {
      // Starts lie 10 apart across all sites, from 1000000 to 1499990. As a range ends at start +
      // 4, no two of these sites share a number.
      const int start = 1000000 + (s * 250 + r) * 10;
      site.ranges.append({PointControl::newId(), prefixes[r % 2], letters[r % 3], start, start + 4,
                          r % 3 == 0 ? QStringLiteral("nao-materializado") : QString()});
    }
    sites.append(site);
  }
  // This site's numbers end at 499909, well below the 1000000 where the others begin, so it holds
  // no number of theirs. Its name must match the one the benchmarks pass to registerPoints.
  PointControl::Site own{PointControl::newId(), QStringLiteral("Fazenda"), {}, {}, {}, {}};
  // Dividing r by 2 before taking the letter lets prefix and letter vary apart: r = 0 and 1 are
  // RRRR and SSSS with M, r = 2 and 3 the same prefixes with P.
  for (int r = 0; r < 5000; ++r)
    own.ranges.append({PointControl::newId(), prefixes[r % 2], letters[(r / 2) % 3], r * 100,
                       r * 100 + 9,
                       (r / 2) % 3 == 0 ? QStringLiteral("nao-materializado") : QString()});
  sites.append(own);
  return sites;
}

// 100,000 codes in 20,000 runs of five, two prefixes and three letters, some held by the
// other sites.
QList<PointControl::ParsedPoint> drawingCodes() {
  const QStringList prefixes{QStringLiteral("RRRR"), QStringLiteral("SSSS")},
      letters{"M", "P", "V"};
  QList<PointControl::ParsedPoint> codes;
  for (int run = 0; run < 20000; ++run) {
    // Every 50th run, 400 in all, starts among the other sites' numbers: run 0 is RRRR, M, 1000000
    // to 1000004, exactly the first range of the first site. The rest start between 600020 and
    // 999980, above the numbers "Fazenda" already holds, and leave gaps of 15 between runs.
    const int start = run % 50 == 0 ? 1000000 + run * 10 : 600000 + run * 20;
    for (int k = 0; k < 5; ++k)
      codes.append({prefixes[run % 2], letters[(run / 2) % 3], start + k});
  }
  return codes;
}

void recognitionRegisters100000Codes(benchmark::State& state) {
  const QList<PointControl::Site> base = registerOf200Sites();
  const QList<PointControl::ParsedPoint> codes = drawingCodes();
  for (auto _ : state) {
    state.PauseTiming();
    // The timed part ends by saving the register with the codes in it. Writing the base back, with
    // the clock stopped, keeps later iterations from finding the codes already registered.
    if (!PointControl::save(base)) state.SkipWithError("save");
    state.ResumeTiming();
    bool unreadable = false;
    QList<PointControl::Site> sites = PointControl::load(&unreadable);
    // Conflicts are looked up before registration, while the list is still as loaded. Their result
    // does not filter anything: registerPoints gets all the codes.
    benchmark::DoNotOptimize(
        PointControl::conflictsWithOtherSites(sites, QStringLiteral("Fazenda"), codes));
    benchmark::DoNotOptimize(PointControl::registerPoints(sites, QStringLiteral("Fazenda"), codes,
                                                          QStringLiteral("nao-materializado")));
    PointControl::save(sites);
  }
}
BENCHMARK(recognitionRegisters100000Codes)->Unit(benchmark::kMillisecond);

void loadAndSaveTheResult(benchmark::State& state) {
  QList<PointControl::Site> sites = registerOf200Sites();
  // The codes are registered and saved once before the loop, so the iterations read and write a
  // register of the size that the recognition leaves, without its conflict search or registration.
  PointControl::registerPoints(sites, QStringLiteral("Fazenda"), drawingCodes(),
                               QStringLiteral("nao-materializado"));
  PointControl::save(sites);
  for (auto _ : state) {
    bool unreadable = false;
    const QList<PointControl::Site> read = PointControl::load(&unreadable);
    PointControl::save(read);
  }
}
BENCHMARK(loadAndSaveTheResult)->Unit(benchmark::kMillisecond);

QList<QPointF> bigRing() {
  // A radius of 3,000 m keeps the ring inside the 8 km square over which millionPoints() scatters
  // its points.
  return ring(10000, 3000);
}

// Points as the export builds them from a drawing: the ring's vertices and a million
// scattered ones.
QList<LocacaoPoint> millionPoints(const QList<QPointF>& ring) {
  // The parameter hides the function ring() here, and it must hold at least 10,000 entries, as the
  // first 10,000 points are read from it by index; bigRing() gives 10,001.
  QRandomGenerator rng(5);
  QList<LocacaoPoint> pts;
  // Room for all the records at once, so that the time of buildingAMillionRecords holds no
  // regrowth of the list.
  pts.reserve(1000000);
  for (int i = 0; i < 1000000; ++i) {
    const QPointF p =
        i < 10000 ? ring[i] : QPointF(496000 + rng.bounded(8000.0), 6996000 + rng.bounded(8000.0));
    pts.append({QStringLiteral("P%1").arg(i), p, 500 + i * 0.001, 0.01, 0.02, 0.03,
                QStringLiteral("Pontos_Importados"), true});
  }
  return pts;
}

void stakeOutLinesOfAMillion(benchmark::State& state) {
  const QList<QPointF> r = bigRing();
  const QList<LocacaoPoint> pts = millionPoints(r);
  for (auto _ : state) benchmark::DoNotOptimize(buildLocacaoTxtLines(r, pts));
}
BENCHMARK(stakeOutLinesOfAMillion)->Unit(benchmark::kMillisecond);

void buildingAMillionRecords(benchmark::State& state) {
  const QList<QPointF> r = bigRing();
  // The points are built inside the loop here, unlike in stakeOutLinesOfAMillion, so the time
  // covers a million names and records and their release.
  for (auto _ : state) benchmark::DoNotOptimize(millionPoints(r));
}
BENCHMARK(buildingAMillionRecords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Built before benchmark::Initialize, so Qt takes its own arguments out of argv first. Test mode
  // must be on before the benchmarks run, since they save registers.
  QCoreApplication app(argc, argv);
  // The register goes to a test folder, never the user's own.
  QStandardPaths::setTestModeEnabled(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
