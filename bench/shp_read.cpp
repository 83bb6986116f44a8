// 500,000 PointZ in SIRGAS 2000 geographic (EPSG:4674, with .prj) and a .dbf COTA field:
// our reader into zone 23 beside ogr2ogr -t_srs EPSG:31983 of the same files, in one run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/PointZShapefile.h"
#include "gis/ShpImport.h"

namespace {
using PointZShapefile::Files;
using PointZShapefile::files;
using PointZShapefile::kPoints;

// Times the program's shapefile reader and the ogr2ogr command on the same point file, both
// converting to UTM zone 23. The reader returns its layers in memory, while ogr2ogr also starts a
// process and writes a new shapefile, so its time includes that work.
void BM_ShpImportReadFile(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    QString err;
    const auto layers = ShpImport::readFile(f.shp, 23, &err);
    // The layer count is tested first, so layers[0] is not touched when the list is empty.
    if (layers.size() != 1 || layers[0].points.size() != kPoints)
      state.SkipWithError("leitura falhou");
    benchmark::DoNotOptimize(layers);
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  // Linux gives ru_maxrss in KiB. It is the highest value since the process started, not the cost
  // of one read.
  state.counters["maxrss_MB"] = double(ru.ru_maxrss) / 1024.0;
  state.counters["shp_dbf_MB"] =
      double(QFile(f.shp).size() + QFile(f.dir.filePath("pontos.dbf")).size()) / 1048576.0;
}
BENCHMARK(BM_ShpImportReadFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Ogr2ogr(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    const QString out = f.dir.filePath("saida");
    // Clearing the folder lets ogr2ogr create its output anew in every iteration.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QProcess p;
    p.start("ogr2ogr",
            {"-q", "-f", "ESRI Shapefile", "-t_srs", "EPSG:31983", out + "/p.shp", f.shp});
    // The -1 removes the default 30 second limit, which could cut off a slow conversion.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit) state.SkipWithError("ogr2ogr não rodou");
    if (p.exitCode() != 0) {
      fprintf(stderr, "%s\n", p.readAllStandardError().left(400).constData());
      state.SkipWithError("ogr2ogr falhou");
    }
  }
}
BENCHMARK(BM_Ogr2ogr)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
