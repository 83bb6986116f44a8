// Rendering settle time of a canvas over a 20,000 x 20,000 GeoTIFF: 100 scripted pan and
// zoom steps, each followed by paints and event processing until no render is pending
// (the 70 ms gathering timer included).
//
// The raster is made once at $MRVD_BENCH_RASTER or /tmp/mrvd_bench_20k.tif (tiled,
// with overviews; the raster reader benchmark makes the same file).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <cstdlib>

#include "canvas/CadCanvas.h"
#include "raster/Gdal.h"

namespace {
QString rasterPath() {
  const QByteArray env = qgetenv("MRVD_BENCH_RASTER");
  return env.isEmpty() ? QStringLiteral("/tmp/mrvd_bench_20k.tif") : QString::fromLocal8Bit(env);
}

bool ensureRaster() {
  const QString p = rasterPath();
  if (QFileInfo(p).size() > 0) return true;
  const QByteArray small = (p + ".seed.tif").toLocal8Bit(), big = p.toLocal8Bit();
  const QByteArray cmd =
      "gdal_create -q -of GTiff -outsize 400 400 -bands 3 -burn 90 -a_srs EPSG:31982 "
      "-a_ullr 700000 7500000 720000 7480000 '" +
      small +
      "' && "
      "gdal_translate -q -r bilinear -outsize 20000 20000 -co TILED=YES -co COMPRESS=DEFLATE '" +
      small + "' '" + big + "' && gdaladdo -q -ro -r average '" + big + "' 2 4 8 16 32 64";
  return std::system(cmd.constData()) == 0;
}

void paintOnce(CadCanvas& c, QImage& img) {
  QPainter p(&img);
  for (std::size_t i = 0; i < c.rasters.size(); ++i) c.paintRaster(p, c.rasters[i]);
}

void BM_Settle100Steps(benchmark::State& state) {
  if (!Gdal::available() || !ensureRaster()) {
    state.SkipWithError("GDAL or the 20k raster is not available");
    return;
  }
  CadCanvas c;
  c.resize(1600, 900);
  CadCanvas::RasterLayer r;
  r.path = rasterPath();
  r.layer = "Imagem";
  r.bounds = QRectF(700000, 7480000, 20000, 20000);
  r.epsg = 31982;
  r.opacity = 1;
  r.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(r);
  QImage img(c.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    c.viewScale = 0.5;
    c.panX = -710000 * 0.5;
    c.panY = 7490000 * 0.5;
    int renders = 0;
    for (int step = 0; step < 100; ++step) {
      // Pans of more than a quarter of the view, back and forth so the view stays on
      // the raster, and wheel steps in and out: every step needs a new render.
      const int cycle = step / 4;
      switch (step % 4) {
        case 0:
          c.zoomAt(QPointF(800, 450), 1.15);
          break;
        case 1:
          c.panX += cycle % 2 ? -700 : 700;
          break;
        case 2:
          c.panY += cycle % 2 ? -400 : 400;
          break;
        default:
          c.zoomAt(QPointF(400, 300), 1.0 / 1.15);
          break;
      }
      const auto g = c.rasters[0].view->generation.load();
      do {
        paintOnce(c, img);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
      } while (!c.rasterRenderSettled());
      renders += c.rasters[0].view->generation.load() != g;
    }
    state.counters["renders"] = renders;
  }
}
BENCHMARK(BM_Settle100Steps)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CadCanvas::waitForRasterPools(60000);
  return 0;
}
