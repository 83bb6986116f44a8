// A raster's area written as a GeoTIFF by one warp of GDAL's (as gdalwarp of the same source
// into the same grid writes it), the offline copies of online layers being the main use.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <vector>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/GdalWriteCheck.h"
#include "raster/RasterReader.h"
#include "raster/RasterReaderInternals.h"
#include "raster/RasterStaging.h"

namespace {
struct Span {
  const std::function<bool(double)>& progress;
  double from, width;
  bool stopped = false;
};
int spanProgress(double f, const char*, void* data) {
  Span* s = static_cast<Span*>(data);
  if (s->progress(s->from + s->width * std::clamp(f, 0.0, 1.0))) return 1;
  s->stopped = true;
  return 0;
}
}  // namespace

bool RasterReader::writeGeoTiff(const QString& path, const QRectF& area, double res, int epsg,
                                const std::function<bool(double)>& progress, QString* error) {
  auto fail = [error](const QString& m) {
    if (error) *error = m;
    return false;
  };
  if (!ok) return fail(this->error);
  GdalApi& a = api();
  if (!a.GDALWarp || !a.GDALWarpAppOptionsNew || !a.GDALWarpAppOptionsFree || !byteData ||
      bandUse < 3) {
    // Without GDAL's warp utility, or for what is not 8-bit colour: window by window.
    bool failedRead = false;
    QString readFailure;
    const bool written = Gdal::writeGeoTiff(
        path, area, res, epsg,
        [&](const QRectF& r, const QSize& s) {
          QImage img = read(r, s);
          if (!readError.isEmpty() && !failedRead) {
            failedRead = true;
            readFailure = readError;
          }
          return img;
        },
        [&](double f) { return !failedRead && progress(f); }, error);
    if (!written && failedRead) return fail(readFailure);
    return written;
  }
  const double wd = std::ceil(area.width() / res), hd = std::ceil(area.height() / res);
  if (!(wd >= 1) || !(hd >= 1) || wd * hd > 2000000000.0)
    return fail(QStringLiteral("Tamanho de imagem inválido (diminua a resolução ou a área)."));
  const int W = int(wd), H = int(hd);
  const double top = area.y() + H * res;
  const QString dest = QFileInfo(path).absoluteFilePath();
  RasterStaging stage(dest);
  QString why;
  if (!stage.reserveImage(&why))
    return fail(QStringLiteral("Não foi possível criar o arquivo: %1 (%2).")
                    .arg(QDir::toNativeSeparators(dest), why));
  const int level = overviewLevel(res / geoTransform[1]);

  // The tiles of an online source into its cache, a block of the grid at a time, each block
  // in the source's turn: the other readers of the source (the drawing's own tiles) go on
  // between blocks, and a block takes a server about a second.
  bool fetched = true;
  double warpFrom = 0;
  if (cacheMutex_) {
    const int step = 1024;
    const qint64 count = qint64((W + step - 1) / step) * ((H + step - 1) / step);
    qint64 k = 0;
    for (int y0 = 0; y0 < H; y0 += step)
      for (int x0 = 0; x0 < W; x0 += step) {
        const double gt[6] = {area.x() + x0 * res, res, 0, top - y0 * res, 0, -res};
        bool known = false;
        QString failure;
        CacheTurn turn(cacheMutex_, nullptr);
        const bool good = fetchSourceTiles(gt, std::min(step, W - x0), std::min(step, H - y0),
                                           level, &known, &failure);
        turn.release();
        if (!good) {
          return fail(failure.isEmpty() ? QStringLiteral("falha na leitura") : failure);
        }
        fetched = fetched && known;
        if (!progress(0.3 * double(++k) / double(count))) {
          return fail(QStringLiteral("Cancelado."));
        }
      }
    warpFrom = 0.3;
  }

  // One warp of the source into the file's grid, as gdalwarp writes it.
  QList<QByteArray> args = warpArguments(level, false);
  const auto n = [](double v) { return QByteArray::number(v, 'f', 9); };
  args << "-of"
       << "GTiff"
       << "-co"
       << "COMPRESS=DEFLATE"
       << "-co"
       << "TILED=YES"
       << "-co"
       << "BIGTIFF=IF_SAFER"
       << "-co"
       << "PREDICTOR=2"
       << "-ot"
       << "Byte"
       << "-te" << n(area.x()) << n(top - H * res) << n(area.x() + W * res) << n(top) << "-tr"
       << QByteArray::number(res, 'g', 17) << QByteArray::number(res, 'g', 17) << "-dstalpha";
  const QByteArray wkt = wktOfEpsg(epsg);
  if (!wkt.isEmpty()) args << "-t_srs" << wkt;
  std::vector<char*> argv;
  for (QByteArray& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  void* opts = a.GDALWarpAppOptionsNew(argv.data(), nullptr);
  if (!opts) return fail(lastError());
  Span span{progress, warpFrom, 0.85 - warpFrom};
  if (a.GDALWarpAppOptionsSetProgress) a.GDALWarpAppOptionsSetProgress(opts, spanProgress, &span);
  // Without every tile known to be in the cache the warp may fetch some: it keeps the turn.
  CacheTurn turn(fetched ? nullptr : cacheMutex_, nullptr);
  // The warp writes into the reserved (empty) file, which it takes as a new one.
  const QByteArray name = stage.path().toUtf8();
  int usage = 0;
  GDALDatasetH src = source;
  GDALDatasetH out = nullptr;
  QString message, diskCause;
  {
    // The warp reads the source too (an online one may fail a tile): only a failure that
    // names the disk's cause is the write's own.
    const GdalWriteErrors errors;
    a.CPLErrorReset();
    out = a.GDALWarp(name.constData(), nullptr, 1, &src, opts, &usage);
    message = lastError();
    diskCause = errors.cause();
  }
  a.GDALWarpAppOptionsFree(opts);
  if (!diskCause.isEmpty()) message = GdalFiles::cutWrite(dest, diskCause);
  // What the warp left in GDAL's cache is written at the close; a cut file is no copy.
  const bool closed = !out || GdalFiles::closeWritten(out, dest, &message);
  turn.release();
  if (!out || !closed || !diskCause.isEmpty() || span.stopped)
    return fail(span.stopped        ? QStringLiteral("Cancelado.")
                : message.isEmpty() ? QStringLiteral("falha na leitura")
                                    : message);
  if (!GdalFiles::whole(stage, dest, error)) return false;
  return GdalFiles::addOverviews(
             stage, dest, [&progress](double f) { return progress(0.85 + 0.15 * f); }, error) &&
         stage.publish(true, error);
}
