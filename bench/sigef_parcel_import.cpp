// "Importar SIGEF" through its automatic entry (the browser road): a 5,000-vertex parcel
// into an empty drawing and into the large drawing of the scene benchmarks, beside the
// three CSV readers alone on the same files. One import per run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "bench/LargeDrawing.h"
#include "bench/SigefParcela.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "sigef/SigefImport.h"

namespace {
QTemporaryDir* g_home = nullptr;
std::unique_ptr<MainWindow> g_window;
QString g_folder;

MainWindow& window() {
  if (!g_window) {
    g_window = WindowBenchMain::startWindow();
    // The CSVs already lie in the parcel folder under their fixed names: nothing is moved.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    g_folder = base + QStringLiteral("/SIGEF/Bench");
    QDir().mkpath(g_folder);
    if (!SigefParcela::make(g_folder, 5000)) qFatal("gerar_parcela.py falhou");
  }
  return *g_window;
}

void importOnce(MainWindow& w) {
  w.sigefImportarCsvs(g_folder + "/Poligono.csv", g_folder + "/Vertices.csv",
                      g_folder + "/Limites.csv", "Bench", "",
                      QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

// The memorial waits the imports started: not part of what is measured.
void dropWaits(MainWindow& w) {
  for (QTimer* t : w.findChildren<QTimer*>(QStringLiteral("esperaMemorialSigef"))) delete t;
}

void BM_Readers(benchmark::State& state) {
  window();
  for (auto _ : state) {
    SigefImport::Result r;
    SigefImport::parseVerticesCsv(g_folder + "/Vertices.csv", r);
    SigefImport::parseLimitesCsv(g_folder + "/Limites.csv", r);
    SigefImport::parsePoligonoCsv(g_folder + "/Poligono.csv", r);
    benchmark::DoNotOptimize(r.vertices.size());
  }
}
BENCHMARK(BM_Readers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ImportEmptyDrawing(benchmark::State& state) {
  MainWindow& w = window();
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<CadCanvas>();
    w.canvasOverride = c.get();
    state.ResumeTiming();
    importOnce(w);
    state.PauseTiming();
    if (c->surveyPoints.size() != 5000) qFatal("importação incompleta");
    dropWaits(w);
    w.canvasOverride = nullptr;
    c.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportEmptyDrawing)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ImportLargeDrawing(benchmark::State& state) {
  MainWindow& w = window();
  static std::unique_ptr<CadCanvas> c;
  if (!c) {
    c = std::make_unique<CadCanvas>();
    LargeDrawing::buildDrawing(*c);
  }
  w.canvasOverride = c.get();
  for (auto _ : state) {
    importOnce(w);
    state.PauseTiming();
    dropWaits(w);
    state.ResumeTiming();
  }
  w.canvasOverride = nullptr;
}
BENCHMARK(BM_ImportLargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}  // namespace

int main(int argc, char** argv) {
  const int r = WindowBenchMain::run(argc, argv, g_home);
  (void)g_window.release();
  return r;
}
