// A 1,000,000-row UTF-8 CRLF point file ("Nome;Este;Norte;Cota;Descrição", decimal commas):
// the whole import path (reading, mapping, zone, building, survey points) beside the same path
// through the first reader (the test kit's), a plain C++ pass over the same bytes and Python's
// csv module reading the file, in one run. Peaks are the resident memory's high-water mark
// during each benchmark (reset before it); the import also runs as a process of its own from
// the file on the disk, as Python does, each with its own peak.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <string>

#include "bench/ChildPeak.h"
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

// As the import command: each point made straight into its survey point.
std::vector<CadCanvas::SurveyPoint> pontosDoComando(const ImportPontos::Tabela& t,
                                                    const std::vector<ImportPontos::Papel>& p,
                                                    int f) {
  std::vector<CadCanvas::SurveyPoint> pts;
  pts.reserve(t.linhas.size());
  ImportPontos::montar(
      t, p, f, [&](ImportPontos::Ponto& q) { pts.push_back(ponto(q)); },
      [&](size_t i) { return pts[i].name; });
  return pts;
}

void BM_ImportPontos(benchmark::State& state) {
  caminho<ImportPontos::Tabela>(
      state, [](const QByteArray& b) { return ImportPontos::ler(b); },
      [](const ImportPontos::Tabela& t) { return ImportPontos::mapearAuto(t); },
      [](const ImportPontos::Tabela& t) { return ImportPontos::fusoDoArquivo(t); },
      pontosDoComando);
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

std::string g_self;

// Runs `args` and the point file (written to a temporary folder) as a process of its own, each
// round, with the process's peak as a counter.
void processo(benchmark::State& state, std::vector<std::string> args, const char* falha) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pontos.csv");
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(file());
  f.close();
  args.push_back(path.toStdString());
  long peak = 0;
  for (auto _ : state) {
    const long kb = ChildPeak::run(args);
    if (kb < 0) {
      state.SkipWithError(falha);
      return;
    }
    peak = std::max(peak, kb);
  }
  state.counters["peak_MB"] = double(peak) / 1024.0;
}

void BM_PythonCsvReference(benchmark::State& state) {
  processo(state,
           {"/usr/bin/python3", "-c",
            "import csv, sys\nrows = []\nr = csv.reader(open(sys.argv[1], "
            "encoding='utf-8', newline=''), delimiter=';')\n"
            "next(r)\nfor c in r: rows.append((c[0], float(c[1].replace(',', "
            "'.')), float(c[2].replace(',', '.')), "
            "float(c[3].replace(',', '.'))))\n"},
           "python falhou");
}
BENCHMARK(BM_PythonCsvReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// The import path as a process of its own, as Python's run is: the file read from the disk,
// the table, the mapping, the zone and the survey points.
int importarArquivo(const char* caminho) {
  QFile f(QString::fromLocal8Bit(caminho));
  if (!f.open(QIODevice::ReadOnly)) return 1;
  const QByteArray b = f.readAll();
  f.close();
  const ImportPontos::Tabela t = ImportPontos::ler(b);
  const ImportPontos::Mapeamento m = ImportPontos::mapearAuto(t);
  const int fuso = ImportPontos::fusoDoArquivo(t);
  const std::vector<CadCanvas::SurveyPoint> pts = pontosDoComando(t, m.papeis, fuso ? fuso : 23);
  return pts.size() == size_t(kRows) ? 0 : 1;
}

void BM_ImportPontosProcesso(benchmark::State& state) {
  processo(state, {g_self, "--importar"}, "a importação falhou");
}
BENCHMARK(BM_ImportPontosProcesso)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--importar") return importarArquivo(argv[2]);
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  g_self = n > 0 ? std::string(self, size_t(n)) : std::string("/proc/self/exe");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
