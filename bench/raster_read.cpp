// 200 random 1920x1080 windows read from a 20,000 x 20,000 tiled RGB GeoTIFF with
// overviews, natively and reprojected into the next UTM zone: RasterReader side by
// side with GDAL's own GDALWarp of the same windows (bilinear, in-memory output).
// Reprojected reads carry the warp's alpha band (transparent outside the footprint),
// and so does the peer (-dstalpha); the "NoMask" pair measures both without it, and
// "WarpedDataset" the earlier reads through GDAL's warped dataset.
//
// The raster is made once (about a minute) at $MRVD_BENCH_RASTER or
// /tmp/mrvd_bench_20k.tif with gdal_translate and gdaladdo.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdlib>
#include <vector>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/GdalTesting.h"
#include "raster/RasterReader.h"
#include "raster/TransformBox.h"

namespace {
// Reads one fixed list of map windows from a large test raster, through RasterReader in ours() and
// through GDAL's warp function in peer(). Both first pass ready(), which checks for GDAL and
// builds the raster if needed, and both take their windows from windows(), so entry i is the same
// ground on either side. The small BM_ functions just choose the flags: native or reprojected,
// with or without alpha, straight or through the warped dataset. Since a pixel is 1 m, kSide
// serves as both the pixel count and the ground length.
const int kW = 1920, kH = 1080, kCount = 200;
const double kX0 = 700000, kYTop = 7500000, kSide = 20000;  // 1 m pixels, EPSG:31982

QString rasterPath() {
  const QByteArray env = qgetenv("MRVD_BENCH_RASTER");
  return env.isEmpty() ? QStringLiteral("/tmp/mrvd_bench_20k.tif") : QString::fromLocal8Bit(env);
}

// Builds the raster as a chain of shell commands joined by &&, so the first failure stops the rest
// and gives a nonzero status. A 400 x 400 seed gets a wave pattern with a different wavelength in
// each band, is enlarged to 20000 x 20000 and then gets its overviews. The pattern stays within
// 127 - 120 = 7 and 127 + 120 = 247, so it fits a byte without wrapping. An existing file is
// accepted by its size, not its content, so delete it after changing this recipe.
bool ensureRaster() {
  const QString p = rasterPath();
  if (QFileInfo::exists(p + ".ovr") || QFileInfo(p).size() > 0) return true;
  const QByteArray small = (p + ".small.tif").toLocal8Bit(), big = p.toLocal8Bit();
  QByteArray cmd =
      "gdal_create -q -of GTiff -outsize 400 400 -bands 3 -burn 0 -a_srs EPSG:31982 "
      "-a_ullr 700000 7500000 720000 7480000 '" +
      small +
      "' && "
      "/usr/bin/python3 -c \"from osgeo import gdal; import numpy as np;"
      "d=gdal.Open('" +
      small +
      "',1);y,x=np.mgrid[0:400,0:400];"
      "[d.GetRasterBand(b).WriteArray((127+120*np.sin(x/(9.0+b)+y/(13.0*b))).astype('uint8')) for "
      "b in (1,2,3)]\" && "
      "gdal_translate -q -r bilinear -outsize 20000 20000 -co TILED=YES -co COMPRESS=DEFLATE "
      "-co PREDICTOR=2 -co NUM_THREADS=ALL_CPUS '" +
      small + "' '" + big +
      "' && "
      "gdaladdo -q -ro -r average --config COMPRESS_OVERVIEW DEFLATE '" +
      big + "' 2 4 8 16 32 64";
  return std::system(cmd.constData()) == 0;
}

// The two lists run in parallel: entry i of reprojected, in EPSG:31983, is centred on the ground
// of entry i of native, in EPSG:31982.
struct Windows {
  std::vector<QRectF> native, reprojected;
};

// Built once, on the first call, from a fixed seed, so repeated runs measure the same windows.
// Adding or reordering random draws changes the whole list and makes old timings incomparable.
const Windows& windows() {
  static Windows w = [] {
    Windows out;
    QRandomGenerator rng(20240611);
    for (int i = 0; i < kCount; ++i) {
      // The scale stays below 10 m per pixel, so the widest window is under 1920 * 10 = 19200 m
      // and the tallest under 10800 m. Both fit in the 20000 m side, which keeps the random
      // offsets below from going negative.
      const double scale = 0.5 + rng.generateDouble() * 9.5;  // metres per output pixel
      const double gw = kW * scale, gh = kH * scale;
      const double x = kX0 + rng.generateDouble() * (kSide - gw);
      const double y = kYTop - kSide + rng.generateDouble() * (kSide - gh);
      out.native.emplace_back(x, y, gw, gh);
      QRectF r;
      // Just the centre of the carried box is used. Keeping gw and gh gives both lists the same
      // metres per output pixel, so native and reprojected timings differ by the reprojection and
      // not by the scale.
      transformBox(QRectF(x, y, gw, gh), 31982, 31983, &r);
      // Same ground size, centred on the carried window, in zone 23 coordinates.
      out.reprojected.emplace_back(r.center().x() - gw / 2, r.center().y() - gh / 2, gw, gh);
    }
    return out;
  }();
  return w;
}

// Entry points of GDAL's warp utility, looked up by name at run time. The pointer types must match
// GDAL's C signatures, as the casts in warpApi() switch off the compiler's check.
struct WarpApi {
  void* (*optionsNew)(char**, void*) = nullptr;
  void (*optionsFree)(void*) = nullptr;
  GDALDatasetH (*warp)(const char*, GDALDatasetH, int, GDALDatasetH*, const void*, int*) = nullptr;
};
// QLibrary::resolve gives null for a symbol the loaded library lacks, which is why peer() tests
// warp before using it.
const WarpApi& warpApi() {
  static WarpApi w = [] {
    WarpApi a;
    QLibrary& l = api().lib;
    a.optionsNew = reinterpret_cast<decltype(a.optionsNew)>(l.resolve("GDALWarpAppOptionsNew"));
    a.optionsFree = reinterpret_cast<decltype(a.optionsFree)>(l.resolve("GDALWarpAppOptionsFree"));
    a.warp = reinterpret_cast<decltype(a.warp)>(l.resolve("GDALWarp"));
    return a;
  }();
  return w;
}

// On false the state already carries the error, so the caller must return without measuring. GDAL
// is checked first, which avoids the long raster build when nothing could read the result.
bool ready(benchmark::State& state) {
  if (!Gdal::available()) {
    state.SkipWithError("GDAL não encontrada");
    return false;
  }
  if (!ensureRaster()) {
    state.SkipWithError("não foi possível criar o raster de teste");
    return false;
  }
  return true;
}

void ours(benchmark::State& state, bool reprojected, bool maskWork = true, bool straight = true) {
  if (!ready(state)) return;
  // Emptying the pool keeps readers left by an earlier benchmark from giving this one a head
  // start. It is not emptied between iterations.
  RasterReader::clearPool();
  GdalTesting::setMaskWork(maskWork);
  GdalTesting::setStraightWarps(straight);
  const auto& list = reprojected ? windows().reprojected : windows().native;
  const int epsg = reprojected ? 31983 : 31982;
  for (auto _ : state) {
    auto reader = RasterReader::shared(rasterPath(), epsg);
    for (const QRectF& r : list) benchmark::DoNotOptimize(reader->read(r, QSize(kW, kH)));
  }
  // The two switches outlive this call, so they go back to true here; otherwise the NoMask and
  // WarpedDataset cases would change the benchmarks that follow.
  GdalTesting::setMaskWork(true);
  GdalTesting::setStraightWarps(true);
  RasterReader::clearPool();
  state.SetItemsProcessed(state.iterations() * kCount);
}

void peer(benchmark::State& state, bool reprojected, bool alpha = true) {
  if (!ready(state)) return;
  const WarpApi& w = warpApi();
  if (!w.warp) {
    state.SkipWithError("GDALWarp indisponível");
    return;
  }
  const auto& list = reprojected ? windows().reprojected : windows().native;
  const QByteArray path = rasterPath().toUtf8();
  // Opened once, outside the timed loop, so the peer's figures leave out the cost of opening the
  // file.
  GDALDatasetH src = api().GDALOpen(path.constData(), GdalC::GA_ReadOnly);
  for (auto _ : state) {
    for (const QRectF& r : list) {
      // The -te option wants xmin, ymin, xmax, ymax. QRectF calls its smaller y top, which in map
      // coordinates is the southern edge, so left, top, right, bottom is already that order.
      QList<QByteArray> args{"-of",
                             "MEM",
                             "-r",
                             "bilinear",
                             "-q",
                             "-te",
                             QByteArray::number(r.left(), 'f', 3),
                             QByteArray::number(r.top(), 'f', 3),
                             QByteArray::number(r.right(), 'f', 3),
                             QByteArray::number(r.bottom(), 'f', 3),
                             "-ts",
                             QByteArray::number(kW),
                             QByteArray::number(kH)};
      if (reprojected)
        args << "-t_srs"
             << "EPSG:31983";
      if (reprojected && alpha) args << "-dstalpha";
      // GDAL expects a list of C strings ended by a null pointer. The entries point into the byte
      // arrays of args, so args must stay alive and unchanged until optionsNew has read them.
      std::vector<char*> argv;
      for (QByteArray& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      void* opts = w.optionsNew(argv.data(), nullptr);
      int usage = 0;
      // With no destination dataset passed in, GDALWarp creates one, in memory because of -of MEM.
      // The caller owns it and closes it below, or 200 images per iteration would pile up; a
      // failed warp returns null.
      GDALDatasetH out = w.warp("", nullptr, 1, &src, opts, &usage);
      w.optionsFree(opts);
      if (out) api().GDALClose(out);
    }
  }
  api().GDALClose(src);
  // Two iterations of 200 windows count as 400 items, which makes the reported rate windows per
  // second.
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_RasterReader_Native(benchmark::State& s) {
  ours(s, false);
}
void BM_GDALWarp_Native(benchmark::State& s) {
  peer(s, false);
}
void BM_RasterReader_Reprojected(benchmark::State& s) {
  ours(s, true);
}
void BM_GDALWarp_Reprojected(benchmark::State& s) {
  peer(s, true);
}
// The earlier way, for comparison: reads through the warped dataset in the drawing's system.
void BM_RasterReader_Reprojected_WarpedDataset(benchmark::State& s) {
  ours(s, true, true, false);
}
void BM_RasterReader_Reprojected_NoMask(benchmark::State& s) {
  ours(s, true, false);
}
void BM_GDALWarp_Reprojected_NoMask(benchmark::State& s) {
  peer(s, true, false);
}
}  // namespace

BENCHMARK(BM_RasterReader_Native)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GDALWarp_Native)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RasterReader_Reprojected)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GDALWarp_Reprojected)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RasterReader_Reprojected_WarpedDataset)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RasterReader_Reprojected_NoMask)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GDALWarp_Reprojected_NoMask)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
