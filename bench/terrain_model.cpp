// The terrain model and its contours on 600,000 jittered points of a synthetic relief, beside
// Qhull (scipy.spatial.Delaunay, timed by a python3 subprocess on the same points), and the
// contours beside GDAL's contour generator (GDALContourGenerateEx, the engine of gdal_contour,
// reached through our GDAL loader) on the relief's 775 x 775 grid in memory.
#include "bench/PeakMemory.h"
#include "bench/TerrenoSintetico.h"
#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "terrain/Terreno.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using TerrenoSintetico::pontos;

void BM_gerarMdt(benchmark::State& st) {
  const auto& p = pontos();
  double mb = 0;
  for (auto _ : st) {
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
    const double xy[2] = {q.x, q.y};
    f.write(reinterpret_cast<const char*>(xy), sizeof xy);
  }
  f.close();
  for (auto _ : st) {
    QProcess py;
    py.start("/usr/bin/python3", {"-c", "import sys, time, numpy as np\nfrom scipy.spatial import Delaunay\n"
                                        "a = np.fromfile(sys.argv[1]).reshape(-1, 2)\nt = time.perf_counter()\n"
                                        "Delaunay(a)\nprint(time.perf_counter() - t)",
                                  f.fileName()});
    py.waitForFinished(-1);
    st.SetIterationTime(py.readAllStandardOutput().trimmed().toDouble());
  }
}
BENCHMARK(BM_qhull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_gerarCurvas(benchmark::State& st) {
  static const Terreno::Mdt m = Terreno::gerarMdt(pontos(), {});
  Terreno::OpcoesCurvas op;
  op.equidistancia = 1;
  op.mestraACada = 5;
  op.suavizacao = static_cast<int>(st.range(0));
  for (auto _ : st) {
    const auto c = Terreno::gerarCurvas(m, op);
    if (st.range(1)) benchmark::DoNotOptimize(Terreno::rotularCurvas(c, 100, 0).size());
    benchmark::DoNotOptimize(c.size());
  }
}
BENCHMARK(BM_gerarCurvas)->Args({0, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

// GDAL's contour generator on the unjittered 5 m grid of the same relief, into an in-memory
// vector layer, one new layer per run.
void BM_gdalContourGenerate(benchmark::State& st) {
  if (!Gdal::available()) {
    st.SkipWithError("GDAL não encontrado");
    return;
  }
  GdalApi& a = api();
  using CreateLayer = void* (*)(GDALDatasetH, const char*, void*, int, char**);
  using FldCreate = void* (*)(const char*, int);
  using FldDestroy = void (*)(void*);
  using CreateField = int (*)(void*, void*, int);
  using Contour = int (*)(GDALRasterBandH, void*, char**, GDALProgressFunc, void*);
  using RasterIO = int (*)(GDALRasterBandH, int, int, int, int, int, void*, int, int, int, int, int);
  using FeatureCount = long long (*)(void*, int);
  auto createLayer = reinterpret_cast<CreateLayer>(a.lib.resolve("GDALDatasetCreateLayer"));
  auto fldCreate = reinterpret_cast<FldCreate>(a.lib.resolve("OGR_Fld_Create"));
  auto fldDestroy = reinterpret_cast<FldDestroy>(a.lib.resolve("OGR_Fld_Destroy"));
  auto createField = reinterpret_cast<CreateField>(a.lib.resolve("OGR_L_CreateField"));
  auto contour = reinterpret_cast<Contour>(a.lib.resolve("GDALContourGenerateEx"));
  auto rasterIO = reinterpret_cast<RasterIO>(a.lib.resolve("GDALRasterIO"));
  auto featureCount = reinterpret_cast<FeatureCount>(a.lib.resolve("OGR_L_GetFeatureCount"));
  if (!createLayer || !fldCreate || !fldDestroy || !createField || !contour || !rasterIO || !featureCount) {
    st.SkipWithError("funções de contorno do GDAL não encontradas");
    return;
  }
  const int lado = 775;
  std::vector<double> z(std::size_t(lado) * lado);
  for (int r = 0; r < lado; ++r)
    for (int c = 0; c < lado; ++c) {
      const int i = c, j = lado - 1 - r;  // row 0 is the north edge
      z[std::size_t(r) * lado + c] = 600.0 + 150.0 * std::sin(i / 90.0) * std::cos(j / 70.0) + 0.1 * (i + j);
    }
  GDALDatasetH raster = a.GDALCreate(a.GDALGetDriverByName("MEM"), "", lado, lado, 1, 7 /* Float64 */, nullptr);
  double gt[6] = {700000.0 - 2.5, 5.0, 0, 7400000.0 + (lado - 0.5) * 5.0, 0, -5.0};
  a.GDALSetGeoTransform(raster, gt);
  GDALRasterBandH band = a.GDALGetRasterBand(raster, 1);
  rasterIO(band, 1 /* write */, 0, 0, lado, lado, z.data(), lado, lado, 7, 0, 0);
  GDALDriverH memory = a.GDALGetDriverByName("Memory");
  long long lines = 0;
  for (auto _ : st) {
    st.PauseTiming();
    GDALDatasetH vec = a.GDALCreate(memory, "curvas", 0, 0, 0, 0, nullptr);
    void* layer = createLayer(vec, "curvas", nullptr, 2 /* wkbLineString */, nullptr);
    void* id = fldCreate("ID", 0 /* OFTInteger */);
    void* elev = fldCreate("ELEV", 2 /* OFTReal */);
    createField(layer, id, 1);
    createField(layer, elev, 1);
    fldDestroy(id);
    fldDestroy(elev);
    const char* opts[] = {"LEVEL_INTERVAL=1", "ID_FIELD=0", "ELEV_FIELD=1", nullptr};
    st.ResumeTiming();
    contour(band, layer, const_cast<char**>(opts), nullptr, nullptr);
    st.PauseTiming();
    lines = featureCount(layer, 1);
    a.GDALClose(vec);
    st.ResumeTiming();
  }
  a.GDALClose(raster);
  st.counters["linhas"] = double(lines);
}
BENCHMARK(BM_gdalContourGenerate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
