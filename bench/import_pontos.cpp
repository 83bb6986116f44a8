// A 1,000,000-row UTF-8 CRLF point file ("Nome;Este;Norte;Cota;Descrição", decimal commas):
// the whole import path beside a plain C++ pass over the same bytes, in one run; Python's csv
// module on the file is printed as a reference.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "bench/PontosFile.h"
#include "canvas/CadCanvas.h"
#include "points/ImportPontos.h"

namespace {
using PontosFile::file;
using PontosFile::kRows;

long maxRssKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

void BM_ImportPontos(benchmark::State& state) {
  const QByteArray& b = file();
  for (auto _ : state) {
    const ImportPontos::Tabela t = ImportPontos::ler(b);
    const ImportPontos::Mapeamento m = ImportPontos::mapearAuto(t);
    const int fuso = ImportPontos::fusoDoArquivo(t);
    const ImportPontos::Resultado r = ImportPontos::montar(t, m.papeis, fuso ? fuso : 23);
    std::vector<CadCanvas::SurveyPoint> pts;
    pts.reserve(r.pontos.size());
    for (const ImportPontos::Ponto& p : r.pontos) {
      CadCanvas::SurveyPoint s;
      s.name = p.nome;
      s.x = p.e;
      s.y = p.n;
      s.elevation = p.z;
      s.layer = QStringLiteral("Pontos_Importados");
      pts.push_back(std::move(s));
    }
    if (pts.size() != size_t(kRows)) state.SkipWithError("contagem errada");
    benchmark::DoNotOptimize(pts);
  }
  state.counters["maxrss_MB"] = double(maxRssKb()) / 1024.0;
  state.counters["file_MB"] = double(b.size()) / 1048576.0;
}
BENCHMARK(BM_ImportPontos)->Unit(benchmark::kMillisecond)->Iterations(3);

// Where the time goes: the reading alone.
void BM_LerOnly(benchmark::State& state) {
  const QByteArray& b = file();
  for (auto _ : state) benchmark::DoNotOptimize(ImportPontos::ler(b));
}
BENCHMARK(BM_LerOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Plain {
  QString name;
  double e, n, z;
};

void BM_PlainCppPass(benchmark::State& state) {
  const QByteArray& b = file();
  for (auto _ : state) {
    const QString text = QString::fromUtf8(b);
    std::vector<Plain> out;
    out.reserve(kRows);
    const QLocale c = QLocale::c();
    bool first = true;
    for (QStringView line : QStringView(text).split(u'\n')) {
      if (first) {
        first = false;
        continue;
      }
      if (line.endsWith(u'\r')) line.chop(1);
      if (line.isEmpty()) continue;
      const auto f = line.split(u';');
      if (f.size() < 4) continue;
      const auto num = [&](QStringView v) { return c.toDouble(v.toString().replace(u',', u'.')); };
      out.push_back({f[0].toString(), num(f[1]), num(f[2]), num(f[3])});
    }
    if (out.size() != size_t(kRows)) state.SkipWithError("contagem errada");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PlainCppPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PythonCsvReference(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pontos.csv");
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(file());
  f.close();
  for (auto _ : state) {
    QProcess p;
    p.start("/usr/bin/python3", {"-c",
                                 "import csv, sys\nrows = []\nr = csv.reader(open(sys.argv[1], "
                                 "encoding='utf-8', newline=''), delimiter=';')\n"
                                 "next(r)\nfor c in r: rows.append((c[0], float(c[1].replace(',', "
                                 "'.')), float(c[2].replace(',', '.')), "
                                 "float(c[3].replace(',', '.'))))\n",
                                 path});
    p.waitForFinished(-1);
    if (p.exitCode() != 0) state.SkipWithError("python falhou");
  }
}
BENCHMARK(BM_PythonCsvReference)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
