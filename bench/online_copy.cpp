// The offline copy of a 7,000 x 6,500 m area around a drawing from the tile stand-in (cache
// warmed by a first run) beside gdalwarp + gdaladdo of the same descriptor into the same grid
// with the same creation options, resampling and alpha band (the same file) and the same GDAL
// configuration.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <memory>

#include "WindowBenchMain.h"
#include "imagery/ImageLinks.h"
#include "raster/CopiaOnline.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace {

QTemporaryDir* gFolder = nullptr;
const QRectF kArea(496500, 7397000, 7000, 6500);

struct StandIn {
  QProcess proc;
  int port = 0;
  StandIn() {
    const QString root = gFolder->filePath("servidor");
    QDir().mkpath(root);
    QProcess::execute("/usr/bin/python3",
                      {QStringLiteral(MRVD_BENCH_DATA) + "/raster/make_raster.py", "rgb",
                       root + "/source.tif", "900", "900", "31982", "496000", "7405000", "10"});
    proc.setProgram("/usr/bin/python3");
    proc.setArguments(
        {QStringLiteral(MRVD_BENCH_DATA) + "/raster/stand_in_server.py", root, root + "/log.txt"});
    proc.start();
    if (proc.waitForReadyRead(30000)) port = proc.readLine().trimmed().toInt();
  }
  ~StandIn() {
    proc.kill();
    proc.waitForFinished(3000);
  }
};

// One server for both runs: the descriptor (and so the tile cache) is the same.
std::unique_ptr<StandIn> gServer;
StandIn& server() {
  if (!gServer) gServer = std::make_unique<StandIn>();
  return *gServer;
}

QString descriptor(int port) {
  OnlineSource s;
  s.kind = 2;
  s.url = QStringLiteral("http://127.0.0.1:%1/xyz/22/{z}/{x}/{y}.png").arg(port);
  s.maxZoom = 17;
  return Gdal::onlineDescriptor(s, kArea, 31982, onlineCacheDir());
}

bool copy(const QString& desc, const QString& out) {
  RasterReader reader(desc, 31982);
  if (!reader.ok) return false;
  const double px = CopiaOnline::pixelParaGuardar(kArea, 6000, 0.5);
  return reader.writeGeoTiff(out, kArea, px, 31982, [](double) { return true; });
}

// The earlier way, for comparison: the grid read window by window and written block by block.
bool copyByWindows(const QString& desc, const QString& out) {
  RasterReader reader(desc, 31982);
  if (!reader.ok) return false;
  const double px = CopiaOnline::pixelParaGuardar(kArea, 6000, 0.5);
  return Gdal::writeGeoTiff(
      out, kArea, px, 31982,
      [&reader](const QRectF& r, const QSize& s) { return reader.read(r, s); },
      [](double) { return true; });
}

void BM_CopyWindow(benchmark::State& state) {
  qputenv("NO_PROXY", "127.0.0.1");
  const QString desc = descriptor(server().port);
  copy(desc, gFolder->filePath("aquecer.tif"));  // warms the tile cache for both runs
  for (auto _ : state)
    if (!copy(desc, gFolder->filePath("copia.tif"))) state.SkipWithError("cópia falhou");
}

void BM_CopyWindowByWindow(benchmark::State& state) {
  const QString desc = descriptor(server().port);
  for (auto _ : state)
    if (!copyByWindows(desc, gFolder->filePath("copia_janelas.tif")))
      state.SkipWithError("cópia falhou");
}

void BM_CopyGdalwarp(benchmark::State& state) {
  const double px = CopiaOnline::pixelParaGuardar(kArea, 6000, 0.5);
  const int W = int(std::ceil(kArea.width() / px)), H = int(std::ceil(kArea.height() / px));
  const QString desc = descriptor(server().port);
  QFile f(gFolder->filePath("descritor.xml"));
  f.open(QIODevice::WriteOnly);
  f.write(desc.toUtf8());
  f.close();
  for (auto _ : state) {
    const QString out = gFolder->filePath("gdalwarp.tif");
    QFile::remove(out);
    // The same GDAL configuration as the program's (threads, block cache).
    const QStringList config{"--config", "GDAL_NUM_THREADS", "ALL_CPUS",
                             "--config", "GDAL_CACHEMAX",    "512"};
    QProcess::execute("gdalwarp",
                      config + QStringList{"-q",
                                           "-overwrite",
                                           "-t_srs",
                                           "EPSG:31982",
                                           "-te",
                                           QString::number(kArea.left(), 'f', 3),
                                           QString::number(kArea.bottom() - H * px, 'f', 3),
                                           QString::number(kArea.left() + W * px, 'f', 3),
                                           QString::number(kArea.bottom(), 'f', 3),
                                           "-ts",
                                           QString::number(W),
                                           QString::number(H),
                                           "-co",
                                           "COMPRESS=DEFLATE",
                                           "-co",
                                           "TILED=YES",
                                           "-co",
                                           "BIGTIFF=IF_SAFER",
                                           "-co",
                                           "PREDICTOR=2",
                                           "-r",
                                           "bilinear",
                                           "-dstalpha",
                                           f.fileName(),
                                           out});
    QProcess::execute("gdaladdo", config + QStringList{"-q", "-r", "average", "-ro", "--config",
                                                       "COMPRESS_OVERVIEW", "DEFLATE", out});
  }
  gServer.reset();  // the last run: the server goes while the application still lives
}

}  // namespace

BENCHMARK(BM_CopyWindow)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CopyWindowByWindow)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CopyGdalwarp)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  setenv("MRVD_IMAGERY_TIME_FACTOR", "1", 1);
  const int rc = WindowBenchMain::run(argc, argv, gFolder);
  return rc;
}
