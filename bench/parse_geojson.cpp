// parseGeoJson of one whole-state download page of 10,000 features (about 40 MB: rings of 100
// vertices with full-precision coordinates and every attribute), beside python3-gdal opening
// the same bytes and walking every feature's ring and attributes, timed inside Python.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "bench/PeakMemory.h"
#include "sigef/SigefBase.h"

namespace {

// The count is repeated as text in numberReturned at the end of the page; change both together.
constexpr int kFeatures = 10000;

struct Page {
  QTemporaryDir dir;
  QString path;
  QByteArray bytes;
  Page() {
    // The fixed seed repeats the same page from run to run, so timings stay comparable.
    std::mt19937_64 rng(54);
    std::uniform_real_distribution<double> jitter(-1e-4, 1e-4);
    QByteArray out = R"({"type":"FeatureCollection","features":[)";
    for (int n = 0; n < kFeatures; ++n) {
      if (n) out += ',';
      // Parcels sit on a 100 by 100 grid with steps of 0.004 degrees: n = 1234 gives x0 = -48 + 34
      // * 0.004 = -47.864 and y0 = -23 + 12 * 0.004 = -22.952.
      const double x0 = -48.0 + (n % 100) * 0.004, y0 = -23.0 + (n / 100) * 0.004;
      out += R"({"type":"Feature","id":"sigef_geo.)" +
             QByteArray::number(n, 16).rightJustified(8, '0') +
             R"(-54aa-4bbb-8ccc-000000000000","geometry":{"type":"Polygon","coordinates":[[)";
      // Writes 101 positions for 100 distinct vertices. At k = 100 the angle wraps to 0, and
      // neither k = 0 nor k = 100 draws a jitter, so the last position repeats the first digit for
      // digit and the ring closes, as GeoJSON requires.
      for (int k = 0; k <= 100; ++k) {
        const double a = (k % 100) * 2 * M_PI / 100;
        if (k) out += ',';
        out += '[' +
               QByteArray::number(x0 + 0.002 * std::cos(a) + (k % 100 ? jitter(rng) : 0), 'f', 15) +
               ',' + QByteArray::number(y0 + 0.002 * std::sin(a), 'f', 15) + ']';
      }
      out +=
          R"(]]},"properties":{"parcela_codigo":"P)" + QByteArray::number(n) +
          R"(","rt":"Técnica Responsável","situacao_informada":"Registrada","codigo_imovel":"9500000000)" +
          QByteArray::number(n) +
          R"(","data_submissao":"2023-05-10T14:00:00-03:00","data_aprovacao":"2024-01-10T10:00:00Z","status":"CERTIFICADA",)"
          R"("nome_area":"Sítio Boa Vista )" +
          QByteArray::number(n) +
          R"(","registro_matricula":"12.345","data_registro":"2020-01-05","municipio_id":3550308,"natureza":"Particular",)"
          R"("registro_cns":"012345","transcricao":"","area_hectares":18.2743,"uf_id":35}})";
    }
    out += R"(],"numberMatched":25000,"numberReturned":10000})";
    bytes = out;
    path = dir.filePath("pagina.geojson");
    // The file is flushed and closed when f leaves scope at the end of the constructor, before
    // Python can open it.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
};

// Whichever benchmark runs first builds the page, outside its timed loop. The static also keeps
// the temporary folder alive until the process ends.
Page& page() {
  static Page p;
  return p;
}

void BM_ParseGeoJson(benchmark::State& state) {
  const QByteArray& bytes = page().bytes;
  std::size_t parcels = 0;
  double grew = 0;
  // Keeps the largest growth of the rounds. The result dies inside the lambda, so no round holds
  // the parcels of the one before, and freeing them counts in the time.
  for (auto _ : state) {
    grew = std::max(grew, PeakMemory::growthMb([&] {
                      const SigefBase::Result r = SigefBase::parseGeoJson(bytes);
                      parcels = r.parcels.size();
                      benchmark::DoNotOptimize(r);
                    }));
  }
  state.counters["parcels"] = double(parcels);
  state.counters["page_MB"] = double(bytes.size()) / 1048576.0;
  state.counters["peak_growth_MB"] = grew;
}
BENCHMARK(BM_ParseGeoJson)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PythonGdalWalk(benchmark::State& state) {
  const QString code = QStringLiteral(
      "import sys, time\n"
      "from osgeo import ogr\n"
      "ogr.UseExceptions()\n"
      "times = []\n"
      "for i in range(int(sys.argv[2])):\n"
      "    t = time.perf_counter()\n"
      "    ds = ogr.Open(sys.argv[1])\n"
      "    lyr = ds.GetLayer(0)\n"
      "    n = 0\n"
      "    for feat in lyr:\n"
      "        feat.GetGeometryRef().GetGeometryRef(0).GetPoints()\n"
      "        feat.items()\n"
      "        n += 1\n"
      "    ds = None\n"
      "    times.append(time.perf_counter() - t)\n"
      "print(n, *times)\n");
  // Must match Iterations(5) in the registration below: the script prints the feature count and
  // then one time per run, six fields in all.
  const int runs = 5;
  QProcess p;
  p.start("/usr/bin/python3", {"-c", code, page().path, QString::number(runs)});
  p.waitForFinished(-1);
  const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
  // Too few fields means that Python or its GDAL module failed. After SkipWithError the empty loop
  // runs no iteration.
  if (out.size() < runs + 1) {
    state.SkipWithError("python3-gdal falhou");
    for (auto _ : state) {
    }
    return;
  }
  int i = 1;
  // Nothing is parsed here: each iteration hands over one time measured by the script, out[1] to
  // out[5], so interpreter start-up and imports stay out. The min keeps the index inside the list.
  for (auto _ : state) state.SetIterationTime(out[std::min(i++, runs)].toDouble());
  state.counters["features"] = out[0].toDouble();
}
BENCHMARK(BM_PythonGdalWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
