// The crop of a 20,000 x 20,000 px GeoTIFF by a 500-vertex perimeter at its own resolution,
// inside only, through the window's crop beside gdalwarp -cutline -crop_to_cutline -dstalpha
// on the same file and ring, in one run. Peak memory growth of the crop is reported too.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <cmath>

#include "PeakMemory.h"
#include "WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "raster/RasterReader.h"

namespace {

// Times one crop twice, through the program's own window and through the gdalwarp command, with
// ring() giving both the same outline and source() the same input raster. The raster is built by
// whichever benchmark asks for it first and found on disk by the next, and both ask before their
// timed loop starts. Input, cutline and results live in the folder behind gFolder, which starts as
// null and must point to a live directory before a benchmark body runs; main hands it to
// WindowBenchMain::run.
QTemporaryDir* gFolder = nullptr;
// Upper-left corner and pixel size in metres: the side is 20000 * 0.5 = 10000 m, so the raster
// spans x 400000 to 410000 and y 7400000 to 7410000.
constexpr double kX0 = 400000, kY1 = 7410000, kRes = 0.5;
constexpr int kSide = 20000;

std::vector<QPointF> ring() {
  std::vector<QPointF> r;
  const QPointF c(kX0 + kSide * kRes / 2, kY1 - kSide * kRes / 2);
  for (int i = 0; i < 500; ++i) {
    const double a = 2 * M_PI * i / 500, rad = kSide * kRes * (0.40 + 0.05 * std::sin(7 * a));
    r.emplace_back(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
  }
  // The first vertex is repeated as entry 501 because a GeoJSON polygon ring has to end where it
  // starts.
  r.push_back(r.front());
  return r;
}

// The corner numbers use fixed notation because the default format of QString::number keeps six
// significant digits and would write 7410000 as 7.41e+06.
QString source() {
  const QString path = gFolder->filePath("grande.tif");
  if (QFile::exists(path)) return path;
  QProcess::execute("gdal_create", {"-q",
                                    "-of",
                                    "GTiff",
                                    "-outsize",
                                    QString::number(kSide),
                                    QString::number(kSide),
                                    "-bands",
                                    "3",
                                    "-burn",
                                    "90",
                                    "-burn",
                                    "140",
                                    "-burn",
                                    "60",
                                    "-a_srs",
                                    "EPSG:31982",
                                    "-a_ullr",
                                    QString::number(kX0, 'f', 1),
                                    QString::number(kY1, 'f', 1),
                                    QString::number(kX0 + kSide * kRes, 'f', 1),
                                    QString::number(kY1 - kSide * kRes, 'f', 1),
                                    "-co",
                                    "TILED=YES",
                                    "-co",
                                    "COMPRESS=DEFLATE",
                                    path});
  return path;
}

void BM_CropWindow(benchmark::State& state) {
  const QString src = source();
  auto w = WindowBenchMain::startWindow();
  // Zone 22 is the zone of EPSG:31982, the system source() gives the raster, so the ring's
  // coordinates and the image agree.
  w->setDrawingUtmZone(22);
  w->importGeoTiffFile(src, false);
  const std::vector<QPointF> r = ring();
  double peak = 0;
  for (auto _ : state) {
    const QString out = gFolder->filePath("recorte.tif");
    QFile::remove(out);
    QString error;
    // The crop runs inside the callback, so the growth measured leaves out the window start and
    // the import done above. A later iteration would overwrite the value.
    peak =
        PeakMemory::growthMb([&] { w->perimeterImageTo(out, 0, r, kRes, 0, true, &error, false); });
    if (!error.isEmpty()) state.SkipWithError(qPrintable(error));
  }
  state.counters["pico_MB"] = peak;
}

void BM_CropGdalwarp(benchmark::State& state) {
  const QString src = source();
  QJsonArray coords;
  for (const QPointF& p : ring()) coords.append(QJsonArray{p.x(), p.y()});
  // The crs member is needed because GDAL otherwise takes GeoJSON coordinates for longitude and
  // latitude. A polygon is a list of rings, and QJsonValue(coords) makes the ring one element of
  // that list instead of letting the braces copy the array.
  const QJsonObject fc{
      {"type", "FeatureCollection"},
      {"crs", QJsonObject{{"type", "name"},
                          {"properties", QJsonObject{{"name", "urn:ogc:def:crs:EPSG::31982"}}}}},
      {"features",
       QJsonArray{QJsonObject{
           {"type", "Feature"},
           {"properties", QJsonObject{}},
           {"geometry",
            QJsonObject{{"type", "Polygon"}, {"coordinates", QJsonArray{QJsonValue(coords)}}}}}}}};
  const QString cut = gFolder->filePath("anel.geojson");
  QFile f(cut);
  f.open(QIODevice::WriteOnly);
  f.write(QJsonDocument(fc).toJson());
  // Closing flushes the buffered text to disk before another process reads the file.
  f.close();
  for (auto _ : state) {
    const QString out = gFolder->filePath("gdalwarp.tif");
    QFile::remove(out);
    QProcess::execute("gdalwarp", {"-q",
                                   "-overwrite",
                                   "-tr",
                                   QString::number(kRes),
                                   QString::number(kRes),
                                   "-tap",
                                   "-cutline",
                                   cut,
                                   "-crop_to_cutline",
                                   "-dstalpha",
                                   "-co",
                                   "COMPRESS=DEFLATE",
                                   "-co",
                                   "TILED=YES",
                                   "-co",
                                   "PREDICTOR=2",
                                   "-co",
                                   "BIGTIFF=IF_SAFER",
                                   src,
                                   out});
    // The same overviews the crop builds.
    QProcess::execute("gdaladdo", {"-q", "-r", "average", "-ro", "--config", "COMPRESS_OVERVIEW",
                                   "DEFLATE", out});
  }
}

}  // namespace

// The gdalwarp work happens in child processes, whose CPU time is not charged to this one, so
// compare the two by elapsed time.
BENCHMARK(BM_CropWindow)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CropGdalwarp)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, gFolder);
}
