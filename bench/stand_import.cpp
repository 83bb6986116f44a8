// Stand import of a 5,000-stand shapefile in SIRGAS 2000 / UTM 23S (written by ogr2ogr from a
// generated GeoJSON; every other stand with a hole, every third one of two parts, a StandID
// field) beside ogr2ogr -f GeoJSON of the same file plus Python's json.load of its output.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "forest/Operacoes.h"
#include "forest/Projeto.h"

namespace {

// The generator and the import check both use this count, but the Python assertion further down
// spells out 5000, so the two must change together.
constexpr int kTalhoes = 5000;

// A ring of n vertices around (cx, cy), radius r (degrees), closed, counter-clockwise.
QByteArray anel(double cx, double cy, double r, int n, bool horario) {
  // Position k = n maps back to the first index, so the closing vertex repeats the opening one
  // exactly. With n = 12, horario walks 12, 11, ... 1 and 12 again; otherwise the walk is 0, 1,
  // ... 11 and 0.
  QByteArray s = "[";
  for (int k = 0; k <= n; ++k) {
    const int i = horario ? n - k % n : k % n;
    const double a = 2 * M_PI * i / n;
    // The radius swings between 0.6 r and r, three times per turn. No vertex of a 0.004 outer ring
    // comes nearer its centre than 0.0024, which leaves room for the 0.001 hole.
    const double rr = r * (0.8 + 0.2 * std::cos(3 * a));
    if (k) s += ',';
    s += '[' + QByteArray::number(cx + rr * std::cos(a), 'f', 7) + ',' +
         QByteArray::number(cy + rr * std::sin(a), 'f', 7) + ']';
  }
  return s + ']';
}

struct Arquivos {
  QTemporaryDir dir;
  QString shp;
  bool ok = false;
};

bool rodar(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(-1);
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
  fprintf(stderr, "%s: %s\n", qPrintable(programa), p.readAllStandardError().left(400).constData());
  return false;
}

// Built on the first call and shared by both benchmarks, which ask for it before their timed
// loops.
Arquivos& arquivos() {
  static Arquivos a = [] {
    Arquivos f;
    QByteArray g = R"({"type":"FeatureCollection","features":[)";
    for (int i = 0; i < kTalhoes; ++i) {
      // Centres sit 0.01 degree apart, 100 to a row: i = 250 is column 50 of row 2. Outer rings
      // reach at most 0.004, so neighbours stay apart.
      const double cx = -45.9 + (i % 100) * 0.01, cy = -23.9 + (i / 100) * 0.01;
      const QByteArray externo = anel(cx, cy, 0.004, 36, false);
      const QByteArray furo = i % 2 == 0 ? ',' + anel(cx, cy, 0.001, 12, true) : QByteArray();
      QByteArray geom;
      // The second part is centred about 0.0065 degree away, beyond the outer ring's 0.004 plus
      // its own 0.0004, so the parts are disjoint.
      if (i % 3 == 0)
        geom = R"({"type":"MultiPolygon","coordinates":[[)" + externo + furo + "],[" +
               anel(cx + 0.0046, cy + 0.0046, 0.0004, 10, false) + "]]}";
      else
        geom = R"({"type":"Polygon","coordinates":[)" + externo + furo + "]}";
      if (i) g += ',';
      g += R"({"type":"Feature","properties":{"StandID":"T-)" + QByteArray::number(i + 1) +
           R"("},"geometry":)" + geom + '}';
    }
    g += "]}";
    const QString fonte = f.dir.filePath("talhoes.geojson");
    QFile arq(fonte);
    if (!arq.open(QIODevice::WriteOnly) || arq.write(g) != g.size()) return f;
    arq.close();
    f.shp = f.dir.filePath("talhoes.shp");
    f.ok = rodar("ogr2ogr", {"-q", "-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs",
                             "EPSG:31983", f.shp, fonte});
    return f;
  }();
  return a;
}

void BM_ImportarArea(benchmark::State& state) {
  Arquivos& f = arquivos();
  if (!f.ok) {
    state.SkipWithError("arquivos não gerados");
    return;
  }
  int furos = 0;
  for (auto _ : state) {
    Lumbrasi::Projeto p;
    QString erro;
    const int n = Lumbrasi::importarArea(p, f.shp, &erro, &furos);
    if (n != kTalhoes) state.SkipWithError(qPrintable(QStringLiteral("%1: %2").arg(n).arg(erro)));
    benchmark::DoNotOptimize(p.dados.estratos.size());
  }
  rusage ru{};
  // This peak covers the whole process so far, generating the GeoJSON included, but not the
  // ogr2ogr child. Linux reports it in kilobytes.
  getrusage(RUSAGE_SELF, &ru);
  state.counters["furos"] = furos;
  state.counters["maxrss_MB"] = double(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportarArea)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Ogr2ogrGeoJsonMaisJsonLoad(benchmark::State& state) {
  Arquivos& f = arquivos();
  if (!f.ok) {
    state.SkipWithError("arquivos não gerados");
    return;
  }
  const QString saida = f.dir.filePath("saida.geojson");
  for (auto _ : state) {
    QFile::remove(saida);
    // A failed assertion ends Python with a non-zero code, so a wrong feature count also lands
    // here. Starting both programs counts in the time.
    if (!rodar("ogr2ogr", {"-q", "-f", "GeoJSON", saida, f.shp}) ||
        !rodar("/usr/bin/python3", {"-c",
                                    "import json,sys; d=json.load(open(sys.argv[1])); "
                                    "assert len(d['features']) == 5000",
                                    saida}))
      state.SkipWithError("ogr2ogr ou python falhou");
  }
}
BENCHMARK(BM_Ogr2ogrGeoJsonMaisJsonLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
