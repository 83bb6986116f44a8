// A 1,000,000-row UTF-8 CRLF point file ("Nome;Este;Norte;Cota;Descrição", decimal commas):
// the whole import path (reading, mapping, zone, building, survey points) beside the same path
// through the first reader (the test kit's), a plain C++ pass over the same bytes and Python's
// csv module reading the file, in one run. Peaks are the resident memory's high-water mark
// during each benchmark (reset before it).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "bench/PeakMemory.h"
#include "bench/PontosFile.h"
#include "canvas/CadCanvas.h"
#include "points/ImportPontos.h"
#include "tests/common/ImportPontosReferencia.h"

namespace {
using PontosFile::file;
using PontosFile::kRows;

long maxRssKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

CadCanvas::SurveyPoint ponto(const ImportPontos::Ponto& p) {
  CadCanvas::SurveyPoint s;
  s.name = p.nome;
  s.x = p.e;
  s.y = p.n;
  s.elevation = p.z;
  s.layer = QStringLiteral("Pontos_Importados");
  return s;
}

// `pontos(t, papeis, fuso)` builds the survey points the way its reader is used.
template <class T, class Ler, class Mapear, class Fuso, class Pontos>
void caminho(benchmark::State& state, Ler ler, Mapear mapear, Fuso fusoDe, Pontos pontos) {
  const QByteArray& b = file();
  PeakMemory::reset();
  const long antes = PeakMemory::kb("VmRSS:");
  for (auto _ : state) {
    const T t = ler(b);
    const ImportPontos::Mapeamento m = mapear(t);
    const int fuso = fusoDe(t);
    const std::vector<CadCanvas::SurveyPoint> pts = pontos(t, m.papeis, fuso ? fuso : 23);
    if (pts.size() != size_t(kRows)) state.SkipWithError("contagem errada");
    benchmark::DoNotOptimize(pts);
  }
  state.counters["peak_MB"] = double(PeakMemory::kb("VmHWM:")) / 1024.0;
  state.counters["before_MB"] = double(antes) / 1024.0;
  state.counters["maxrss_MB"] = double(maxRssKb()) / 1024.0;
  state.counters["file_MB"] = double(b.size()) / 1048576.0;
}

// The rows built into points first, then the survey points made from them.
template <class Montar>
auto porPontos(Montar montar) {
  return [montar](const auto& t, const std::vector<ImportPontos::Papel>& p, int f) {
    const ImportPontos::Resultado r = montar(t, p, f);
    std::vector<CadCanvas::SurveyPoint> pts;
    pts.reserve(r.pontos.size());
    for (const ImportPontos::Ponto& q : r.pontos) pts.push_back(ponto(q));
    return pts;
  };
}

void BM_ImportPontos(benchmark::State& state) {
  caminho<ImportPontos::Tabela>(
      state, [](const QByteArray& b) { return ImportPontos::ler(b); },
      [](const ImportPontos::Tabela& t) { return ImportPontos::mapearAuto(t); },
      [](const ImportPontos::Tabela& t) { return ImportPontos::fusoDoArquivo(t); },
      [](const ImportPontos::Tabela& t, const std::vector<ImportPontos::Papel>& p, int f) {
        // As the import command: each point made straight into its survey point.
        std::vector<CadCanvas::SurveyPoint> pts;
        pts.reserve(t.linhas.size());
        ImportPontos::montar(
            t, p, f, [&](ImportPontos::Ponto& q) { pts.push_back(ponto(q)); },
            [&](size_t i) { return pts[i].name; });
        return pts;
      });
}
BENCHMARK(BM_ImportPontos)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same path through the first reader: every cell a QString in a list per row.
void BM_ImportPontosFirstReader(benchmark::State& state) {
  using namespace ImportPontosReferencia;
  caminho<Tabela>(
      state, [](const QByteArray& b) { return ler(b); },
      [](const Tabela& t) { return mapearAuto(t); },
      [](const Tabela& t) { return fusoDoArquivo(t); },
      porPontos([](const Tabela& t, const std::vector<ImportPontos::Papel>& p, int f) {
        return montar(t, p, f);
      }));
}
BENCHMARK(BM_ImportPontosFirstReader)->Unit(benchmark::kMillisecond)->Iterations(3);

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
