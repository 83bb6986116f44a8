// The terrain model and its contours on 600,000 jittered points of a synthetic relief, beside
// Qhull (scipy.spatial.Delaunay, timed by a python3 subprocess on the same points) and GDAL's
// contour generator on the equivalent 775 x 775 grid (through our run-time GDAL loader).
#include "bench/PeakMemory.h"
#include "bench/TerrenoSintetico.h"
#include "raster/GdalApi.h"
#include "terrain/Terreno.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>

namespace {

using TerrenoSintetico::kLado;
using TerrenoSintetico::pontos;
using TerrenoSintetico::relevo;

void BM_gerarMdt(benchmark::State& st) {
  const auto& p = pontos();
  double mb = 0;
  for (auto _ : st) {
    // The model is destroyed inside the measured call, so each run starts without the previous
    // one; the counter reports the last run.
    mb = PeakMemory::growthMb([&] {
      Terreno::Mdt m = Terreno::gerarMdt(p, {});
      benchmark::DoNotOptimize(m.triangulos.data());
    });
  }
  st.counters["pico_MB"] = mb;
}
BENCHMARK(BM_gerarMdt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_qhull(benchmark::State& st) {
  QTemporaryDir dir;
  QFile f(dir.filePath("p.bin"));
  f.open(QIODevice::WriteOnly);
  for (const auto& q : pontos()) {
    // Interleaved raw doubles are what numpy.fromfile reads by default, and reshape(-1, 2) turns
    // them back into one row per point.
    const double xy[2] = {q.x, q.y};
    f.write(reinterpret_cast<const char*>(xy), sizeof xy);
  }
  // Closing flushes the buffered tail; otherwise Python could read a truncated file.
  f.close();
  for (auto _ : st) {
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c",
              "import sys, time, numpy as np\nfrom scipy.spatial import Delaunay\n"
              "a = np.fromfile(sys.argv[1]).reshape(-1, 2)\nt = time.perf_counter()\n"
              "Delaunay(a)\nprint(time.perf_counter() - t)",
              f.fileName()});
    py.waitForFinished(-1);
    // Python prints only the seconds spent in Delaunay, so its start-up, the imports and loading
    // the points stay out of the result. This needs UseManualTime in the registration.
    st.SetIterationTime(py.readAllStandardOutput().trimmed().toDouble());
  }
}
BENCHMARK(BM_qhull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_gerarCurvas(benchmark::State& st) {
  // Static, so the model is built once, outside the timed loop, and reused by both argument pairs.
  static const Terreno::Mdt m = Terreno::gerarMdt(pontos(), {});
  Terreno::OpcoesCurvas op;
  // The same 1 m interval as LEVEL_INTERVAL in the GDAL run, which keeps the two comparable.
  op.equidistancia = 1;
  op.mestraACada = 5;
  op.suavizacao = static_cast<int>(st.range(0));
  for (auto _ : st) {
    const auto c = Terreno::gerarCurvas(m, op);
    if (st.range(1)) benchmark::DoNotOptimize(Terreno::rotularCurvas(c, 100, 0).size());
    benchmark::DoNotOptimize(c.size());
  }
}
// The first argument is the smoothing and the second turns labelling on: {0, 0} times bare
// contours, {2, 1} adds smoothing 2 and the labels.
BENCHMARK(BM_gerarCurvas)->Args({0, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

// GDALContourGenerateEx, the engine of gdal_contour, at 1 m on the same relief sampled on
// the 775 x 775 grid of 5 m cells, into an in-memory line layer.
void BM_gdalContour(benchmark::State& st) {
  if (!loadApi()) {
    st.SkipWithError("GDAL não carregou");
    return;
  }
  using Create = GDALDatasetH (*)(GDALDriverH, const char*, int, int, int, int, char**);
  using RasterIO =
      int (*)(GDALRasterBandH, int, int, int, int, int, void*, int, int, int, int, int);
  using CreateLayer = void* (*)(GDALDatasetH, const char*, OGRSpatialReferenceH, int, char**);
  using FldCreate = void* (*)(const char*, int);
  using CreateField = int (*)(void*, void*, int);
  using FldDestroy = void (*)(void*);
  using Contour = int (*)(GDALRasterBandH, void*, char**, GDALProgressFunc, void*);
  using FeatureCount = long long (*)(void*, int);
  QLibrary& lib = api().lib;
  // The casts are unchecked, so the aliases above must match GDAL's C signatures; its enums travel
  // as int. Every pointer is tested before the first call.
  auto rasterIO = reinterpret_cast<RasterIO>(lib.resolve("GDALRasterIO"));
  auto createLayer = reinterpret_cast<CreateLayer>(lib.resolve("GDALDatasetCreateLayer"));
  auto fldCreate = reinterpret_cast<FldCreate>(lib.resolve("OGR_Fld_Create"));
  auto createField = reinterpret_cast<CreateField>(lib.resolve("OGR_L_CreateField"));
  auto fldDestroy = reinterpret_cast<FldDestroy>(lib.resolve("OGR_Fld_Destroy"));
  auto contour = reinterpret_cast<Contour>(lib.resolve("GDALContourGenerateEx"));
  auto featureCount = reinterpret_cast<FeatureCount>(lib.resolve("OGR_L_GetFeatureCount"));
  if (!rasterIO || !createLayer || !fldCreate || !createField || !fldDestroy || !contour ||
      !featureCount) {
    st.SkipWithError("GDAL sem as funções de curvas");
    return;
  }
  std::vector<double> grade(std::size_t(kLado) * kLado);
  // Raster rows run south while the relief's second index runs north, so row 0 takes index 774 and
  // row 774 takes index 0.
  for (int r = 0; r < kLado; ++r)  // row 0 at the north
    for (int i = 0; i < kLado; ++i) grade[std::size_t(r) * kLado + i] = relevo(i, kLado - 1 - r);
  GDALDatasetH mem = api().GDALCreate(api().GDALGetDriverByName("MEM"), "", kLado, kLado, 1,
                                      7 /* Float64 */, nullptr);
  // The origin is the outer corner of the north-west cell, half a cell from its centre. Column 0
  // is thus centred on 700000, and row 774 on 7403872.5 - 774.5 * 5 = 7400000.
  double gt[6] = {700000.0 - 2.5, 5.0, 0, 7400000.0 + (kLado - 1) * 5.0 + 2.5, 0, -5.0};
  api().GDALSetGeoTransform(mem, gt);
  GDALRasterBandH band = api().GDALGetRasterBand(mem, 1);
  // Window and buffer have the same size, so nothing is resampled, and the zero spacings mean
  // tightly packed values.
  rasterIO(band, GdalC::GF_Write, 0, 0, kLado, kLado, grade.data(), kLado, kLado, 7, 0, 0);
  // Writable arrays, because the parameter is a plain char**. ID_FIELD and ELEV_FIELD are field
  // positions, so they depend on the loop below creating ID first and ELEV second.
  char opt1[] = "LEVEL_INTERVAL=1", opt2[] = "ID_FIELD=0", opt3[] = "ELEV_FIELD=1";
  char* options[] = {opt1, opt2, opt3, nullptr};
  long long linhas = 0;
  for (auto _ : st) {
    // A new layer for each run keeps contours from piling up; creating and closing it is part of
    // the time.
    GDALDatasetH vec = api().GDALCreate(api().GDALGetDriverByName("Memory"), "c", 0, 0, 0,
                                        GdalC::GDT_Unknown, nullptr);
    void* layer = createLayer(vec, "curvas", nullptr, 2 /* wkbLineString */, nullptr);
    for (auto [name, type] : {std::pair<const char*, int>{"ID", 0}, {"ELEV", 2}}) {
      void* f = fldCreate(name, type);
      createField(layer, f, 1);
      // The layer keeps its own copy of the definition, so this one can be freed at once.
      fldDestroy(f);
    }
    contour(band, layer, options, nullptr, nullptr);
    // Counted before the close, since the layer belongs to the dataset.
    linhas = featureCount(layer, 1);
    api().GDALClose(vec);
  }
  st.counters["linhas"] = double(linhas);
  // The band belongs to this dataset, so it stays open until the last run is over.
  api().GDALClose(mem);
}
BENCHMARK(BM_gdalContour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
