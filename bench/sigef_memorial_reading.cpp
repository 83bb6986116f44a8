// A returned 5,000-row memorial (125 pages by reportlab): the rewrite of 5,000 drawn
// confrontation texts with its registry numbers, and the memorial drawn as a map, each
// beside SigefReturn::parsePdf alone on the same file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "bench/SigefParcela.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/sigefimport/SigefMemorialPdf.h"
#include "pdf/PdfText.h"
#include "sigef/SigefReturn.h"

#include <QElapsedTimer>

namespace {
// Times the reading of a returned memorial and what the window does with it, against the parser
// alone. The first benchmark to call window() builds the shared state: the parcel, its PDF, a
// canvas with the parcel imported and a copy of that canvas's texts. Later benchmarks reuse it, so
// the one that rewrites texts restores them first and the one that draws a map uses a canvas of
// its own.
QTemporaryDir* g_home = nullptr;
std::unique_ptr<MainWindow> g_window;
QString g_pdf;
std::unique_ptr<CadCanvas> g_imported;
CadList<CadCanvas::TextLabel> g_labels;

MainWindow& window() {
  if (!g_window) {
    g_window = WindowBenchMain::startWindow();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString folder = base + QStringLiteral("/SIGEF/Bench");
    QDir().mkpath(folder);
    if (!SigefParcela::make(folder, 5000)) qFatal("gerar_parcela.py falhou");
    g_pdf = SigefParcela::memorial(folder);
    if (g_pdf.isEmpty()) qFatal("gerar_pdf.py falhou");
    // The parcel imported as the browser road does: 5,000 texts with the descriptions.
    g_imported = std::make_unique<CadCanvas>();
    // The window works on the override while it is set, so the parcel lands in g_imported; it is
    // cleared below once the import is done.
    g_window->canvasOverride = g_imported.get();
    g_window->sigefImportarCsvs(folder + "/Poligono.csv", folder + "/Vertices.csv",
                                folder + "/Limites.csv", "Bench", "", base);
    // The import leaves timers waiting for a memorial; left alive, they could fire in the middle
    // of a later measurement.
    for (QTimer* t : g_window->findChildren<QTimer*>(QStringLiteral("esperaMemorialSigef")))
      delete t;
    g_window->canvasOverride = nullptr;
    g_labels = g_imported->textLabels;
  }
  return *g_window;
}

void BM_ParsePdf(benchmark::State& state) {
  // Called for its side effect: g_pdf is empty until the window has been built.
  window();
  for (auto _ : state) benchmark::DoNotOptimize(SigefReturn::parsePdf(g_pdf).rows.size());
}
BENCHMARK(BM_ParsePdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_PiecesOfTheMap(benchmark::State& state) {
  window();
  // Extracted once outside the timing, so that the parse and summary stages do not include the
  // extraction.
  const QString text = PdfText::extractText(g_pdf);
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(PdfText::extractText(g_pdf).size());
    // Nanoseconds to milliseconds: 2,500,000 ns is reported as 2.5.
    state.counters["extract"] = t.nsecsElapsed() / 1e6;
    t.restart();
    benchmark::DoNotOptimize(SigefReturn::parseText(text).rows.size());
    state.counters["parse"] = t.nsecsElapsed() / 1e6;
    t.restart();
    benchmark::DoNotOptimize(sigefPdfSummaryLines(text).size());
    state.counters["summary"] = t.nsecsElapsed() / 1e6;
  }
}
BENCHMARK(BM_PiecesOfTheMap)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_MatriculasDoMemorial(benchmark::State& state) {
  MainWindow& w = window();
  int changed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The rewrite changes the texts in place, so each round starts again from the imported copy;
    // otherwise a later repetition would meet texts already rewritten.
    g_imported->textLabels = g_labels;
    state.ResumeTiming();
    changed = w.sigefMatriculasDoMemorial(g_pdf, QStringLiteral("Bench"), g_imported.get());
  }
  state.counters["rewritten"] = changed;
}
BENCHMARK(BM_MatriculasDoMemorial)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ReturnMapFile(benchmark::State& state) {
  MainWindow& w = window();
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<CadCanvas>();
    w.canvasOverride = c.get();
    state.ResumeTiming();
    if (!w.importSigefReturnMapFile(g_pdf, 23)) qFatal("memorial não desenhado");
    state.PauseTiming();
    // The window must let go of the canvas before it is destroyed, or it would keep a dangling
    // pointer. Building and freeing the canvas stay outside the timing.
    w.canvasOverride = nullptr;
    c.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReturnMapFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}  // namespace

int main(int argc, char** argv) {
  const int r = WindowBenchMain::run(argc, argv, g_home);
  // The window outlives the application: let it go with the process.
  (void)g_imported.release();
  (void)g_window.release();
  return r;
}
