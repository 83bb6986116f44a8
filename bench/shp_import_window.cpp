// The whole shapefile import of the window (worker read, thinning above 100,000 points,
// survey points added in one undo step) on the 500,000-PointZ file, beside the reader alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/PeakMemory.h"
#include "bench/PointZShapefile.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "gis/ShpImport.h"
#include "mainwindow/MainWindow.h"

namespace {
// Compares a shapefile import through the window with a bare ShpImport::readFile call on the same
// file and zone, reporting time and peak memory growth for both. The difference shows what the
// window adds to reading.
QTemporaryDir* g_dir = nullptr;

void BM_ImportShapefileWindow(benchmark::State& state) {
  PointZShapefile::Files& f = PointZShapefile::files();
  auto w = WindowBenchMain::startWindow();
  w->setDrawingUtmZone(23);
  for (auto _ : state) {
    CadCanvas* c = w->canvas();
    // The wait below ends as soon as the canvas has survey points, so points left from the
    // previous iteration would end it at once.
    c->surveyPoints.clear();
    // The import can deliver its points after the call returns, so events are processed inside the
    // measured callback until they appear.
    double peak = PeakMemory::growthMb([&] {
      w->importShapefilePaths({f.shp});
      while (c->surveyPoints.empty()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    state.counters["pontos"] = double(c->surveyPoints.size());
    state.counters["pico_MB"] = peak;
  }
  // Input size on disk in units of 1048576 bytes, to set beside the memory figures.
  state.counters["shp_dbf_MB"] =
      double(QFile(f.shp).size() + QFile(f.dir.filePath("pontos.dbf")).size()) / 1048576.0;
}
BENCHMARK(BM_ImportShapefileWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadFileAlone(benchmark::State& state) {
  PointZShapefile::Files& f = PointZShapefile::files();
  for (auto _ : state) {
    QString err;
    double peak = PeakMemory::growthMb(
        [&] { benchmark::DoNotOptimize(ShpImport::readFile(f.shp, 23, &err)); });
    state.counters["pico_MB"] = peak;
  }
}
BENCHMARK(BM_ReadFileAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
