// GeoTIFF writing, overviews and image conversion through GDAL.
//
// Every writer produces its file under a temporary name in the destination
// folder and gives it the final name only when it is complete, so a failure or
// a cancel never destroys a file that was there before.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/GdalTesting.h"

namespace {
std::atomic<bool> g_noCog{false};

// Keeps two overview builds from changing each other's process-wide options.
QMutex& overviewMutex() {
  static QMutex m;
  return m;
}

const char* const kSidecars[] = {".ovr", ".aux.xml", ".msk"};

bool fail(QString* error, const QString& m) {
  if (error) *error = m;
  return false;
}

// Whether GDAL reported a failure since the last CPLErrorReset of this thread.
bool gdalFailed() {
  return api().CPLGetLastErrorType() >= GdalC::CE_Failure;
}

// Closes a dataset that was written to: blocks still in GDAL's cache reach the file here,
// and a failure to write them shows only in the error state. False when something was lost.
bool closeWritten(GDALDatasetH ds) {
  GdalApi& a = api();
  a.CPLErrorReset();
  a.GDALClose(ds);
  return !gdalFailed();
}

// The message of a write the disk (or a size limit) cut short; the old file is untouched.
QString cutWrite(const QString& dest) {
  const QString why = lastError();
  return QStringLiteral("Não foi possível gravar “%1”: %2. O arquivo anterior foi mantido.")
      .arg(QDir::toNativeSeparators(dest),
           why.isEmpty() ? QStringLiteral("a gravação não terminou") : why);
}

// A free name in the folder of `dest`, reserved on disk.
QString tempBeside(const QString& dest) {
  const QFileInfo fi(dest);
  QTemporaryFile t(fi.absolutePath() + QStringLiteral("/.") + fi.completeBaseName() +
                   QStringLiteral("-XXXXXX.tif"));
  t.setAutoRemove(false);
  if (!t.open()) return {};
  const QString name = t.fileName();
  t.close();
  return name;
}

void removeWithSidecars(const QString& path) {
  QFile::remove(path);
  for (const char* s : kSidecars) QFile::remove(path + QLatin1String(s));
}

// Gives the finished temporary file (and its sidecars) the destination's name.
// Sidecars of an older destination that the new file lacks are removed, so that
// stale overviews or statistics never describe the new image.
bool publish(const QString& temp, const QString& dest, QString* error) {
  const QByteArray from = QFile::encodeName(temp), to = QFile::encodeName(dest);
  if (std::rename(from.constData(), to.constData()) != 0) {
    removeWithSidecars(temp);
    return fail(error, QStringLiteral("Não foi possível gravar o arquivo: ") +
                           QDir::toNativeSeparators(dest));
  }
  for (const char* s : kSidecars) {
    const QString a = temp + QLatin1String(s), b = dest + QLatin1String(s);
    if (QFileInfo::exists(a))
      std::rename(QFile::encodeName(a).constData(), QFile::encodeName(b).constData());
    else
      QFile::remove(b);
  }
  // The temporary file was private; the finished image gets the usual permissions.
  QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
  return true;
}

struct OvContext {
  const Gdal::Progress& progress;
  bool cancelled = false;
};
int ovProgress(double f, const char*, void* data) {
  OvContext* c = static_cast<OvContext*>(data);
  if (c->progress(f)) return 1;
  c->cancelled = true;
  return 0;
}

struct ProgressSpan {
  const Gdal::Progress& callback;
  double offset;
  double scale;
  bool cancelled = false;
};

int convProgress(double f, const char*, void* data) {
  ProgressSpan* s = static_cast<ProgressSpan*>(data);
  if (!s->callback) return 1;
  f = std::clamp(f, 0.0, 1.0);
  if (!s->callback(s->offset + s->scale * f)) {
    s->cancelled = true;
    return 0;
  }
  return 1;
}

QList<int> overviewFactors(int m) {
  QList<int> f{2};
  if (m < 512) return f;
  for (int k = 4; m / k >= 256; k *= 2) f << k;
  return f;
}

struct TranslateApi {
  bool tried = false;
  bool usable = false;
  void* (*GDALTranslateOptionsNew)(char**, void*) = nullptr;
  void (*GDALTranslateOptionsSetProgress)(void*, GDALProgressFunc, void*) = nullptr;
  void (*GDALTranslateOptionsFree)(void*) = nullptr;
  GDALDatasetH (*GDALTranslate)(const char*, GDALDatasetH, const void*, int*) = nullptr;
};
TranslateApi& translateApi() {
  static TranslateApi t;
  QMutexLocker lock(&apiMutex());
  if (!t.tried) {
    t.tried = true;
    QLibrary& l = api().lib;
    t.GDALTranslateOptionsNew =
        reinterpret_cast<decltype(t.GDALTranslateOptionsNew)>(l.resolve("GDALTranslateOptionsNew"));
    t.GDALTranslateOptionsSetProgress =
        reinterpret_cast<decltype(t.GDALTranslateOptionsSetProgress)>(
            l.resolve("GDALTranslateOptionsSetProgress"));
    t.GDALTranslateOptionsFree = reinterpret_cast<decltype(t.GDALTranslateOptionsFree)>(
        l.resolve("GDALTranslateOptionsFree"));
    t.GDALTranslate = reinterpret_cast<decltype(t.GDALTranslate)>(l.resolve("GDALTranslate"));
    t.usable = t.GDALTranslateOptionsNew && t.GDALTranslateOptionsSetProgress &&
               t.GDALTranslateOptionsFree && t.GDALTranslate;
  }
  return t;
}

// Shared body of the colour and the elevation writer.
struct WriteFormat {
  int bands;
  int type;
  const char* predictor;
  int bytesPerSample;
};

bool writeTiled(const QString& path, const QRectF& area, double res, int epsg,
                const WriteFormat& fmt,
                const std::function<bool(int, int, int, int, const QRectF&, GDALDatasetH)>& chunk,
                const Gdal::Progress& progress, QString* error) {
  if (!loadApi(error)) return false;
  GdalApi& a = api();
  const double wd = std::ceil(area.width() / res), hd = std::ceil(area.height() / res);
  if (!(wd >= 1) || !(hd >= 1) || wd * hd > 2000000000.0)
    return fail(error,
                QStringLiteral("Tamanho de imagem inválido (diminua a resolução ou a área)."));
  const int W = int(wd), H = int(hd);
  GDALDriverH drv = a.GDALGetDriverByName("GTiff");
  if (!drv) return fail(error, QStringLiteral("GeoTIFF não suportado por esta GDAL."));
  const QString dest = QFileInfo(path).absoluteFilePath();
  const QString temp = tempBeside(dest);
  if (temp.isEmpty())
    return fail(error, QStringLiteral("Não foi possível criar o arquivo: ") +
                           QDir::toNativeSeparators(dest));
  QByteArray pred = QByteArray("PREDICTOR=") + fmt.predictor;
  char* opts[] = {const_cast<char*>("COMPRESS=DEFLATE"), const_cast<char*>("TILED=YES"),
                  const_cast<char*>("BIGTIFF=IF_SAFER"), pred.data(), nullptr};
  const QByteArray name = QDir::toNativeSeparators(temp).toUtf8();
  GDALDatasetH ds = a.GDALCreate(drv, name.constData(), W, H, fmt.bands, fmt.type, opts);
  if (!ds) {
    const QString m = lastError();
    removeWithSidecars(temp);
    return fail(error, QStringLiteral("Não foi possível criar o arquivo: ") + m);
  }
  double gt[6] = {area.x(), res, 0, area.y() + H * res, 0, -res};
  a.GDALSetGeoTransform(ds, gt);
  const QByteArray wkt = wktOfEpsg(epsg);
  if (!wkt.isEmpty()) a.GDALSetProjection(ds, wkt.constData());
  if (fmt.bands == 4) {
    const int ci[4] = {GdalC::GCI_Red, GdalC::GCI_Green, GdalC::GCI_Blue, GdalC::GCI_Alpha};
    for (int b = 1; b <= 4; ++b)
      if (GDALRasterBandH h = a.GDALGetRasterBand(ds, b))
        a.GDALSetRasterColorInterpretation(h, ci[b - 1]);
  } else if (a.GDALSetRasterNoDataValue) {
    if (GDALRasterBandH h = a.GDALGetRasterBand(ds, 1)) a.GDALSetRasterNoDataValue(h, -9999);
  }
  const int step = 2048;
  const qint64 cols = (W + step - 1) / step, rows = (H + step - 1) / step, count = cols * rows;
  qint64 k = 0;
  for (int y0 = 0; y0 < H; y0 += step) {
    for (int x0 = 0; x0 < W; x0 += step) {
      const int N = std::min(step, W - x0), J = std::min(step, H - y0);
      const QRectF world(area.x() + x0 * res, gt[3] - (y0 + J) * res, N * res, J * res);
      if (!chunk(x0, y0, N, J, world, ds)) {
        const QString m = cutWrite(dest);
        a.GDALClose(ds);
        removeWithSidecars(temp);
        return fail(error, m);
      }
      ++k;
      if (!progress(double(k) * 0.85 / double(count))) {
        a.GDALClose(ds);
        removeWithSidecars(temp);
        return fail(error, QStringLiteral("Cancelado."));
      }
    }
  }
  if (!closeWritten(ds)) {
    const QString m = cutWrite(dest);
    removeWithSidecars(temp);
    return fail(error, m);
  }
  // Overviews are a bonus: a failed or cancelled build keeps the image.
  const Gdal::Progress ov = [&progress](double f) { return progress(0.85 + 0.15 * f); };
  QString ignored;
  // A half-built overview file would show wrong pyramids: drop it.
  if (!buildRasterOverviews(temp, ov, &ignored)) QFile::remove(temp + QStringLiteral(".ovr"));
  return publish(temp, dest, error);
}
}  // namespace

namespace GdalFiles {
QString temporaryBeside(const QString& destination) {
  return tempBeside(destination);
}
void remove(const QString& temporary) {
  removeWithSidecars(temporary);
}
bool publish(const QString& temporary, const QString& destination, QString* error) {
  return ::publish(temporary, destination, error);
}
bool closeWritten(GDALDatasetH dataset, const QString& destination, QString* error) {
  if (::closeWritten(dataset)) return true;
  if (error) *error = cutWrite(destination);
  return false;
}
}  // namespace GdalFiles

namespace GdalTesting {
void setCogDriverHidden(bool hidden) {
  g_noCog = hidden;
}
}  // namespace GdalTesting

namespace Gdal {

bool writeGeoTiff(const QString& path, const QRectF& area, double res, int epsg,
                  const RenderFn& render, const Progress& progress, QString* error) {
  auto chunk = [&](int x0, int y0, int N, int J, const QRectF& world, GDALDatasetH ds) {
    QImage img = render(world, QSize(N, J));
    if (img.size() != QSize(N, J)) {
      img = QImage(N, J, QImage::Format_RGBA8888);
      img.fill(0);
    } else {
      img = img.convertToFormat(QImage::Format_RGBA8888);
    }
    int map[4] = {1, 2, 3, 4};
    api().CPLErrorReset();
    return api().GDALDatasetRasterIOEx(ds, GdalC::GF_Write, x0, y0, N, J, img.bits(), N, J,
                                       GdalC::GDT_Byte, 4, map, 4, img.bytesPerLine(), 1,
                                       nullptr) == GdalC::CE_None &&
           !gdalFailed();
  };
  return writeTiled(path, area, res, epsg, {4, GdalC::GDT_Byte, "2", 1}, chunk, progress, error);
}

bool writeGeoTiffFloat(const QString& path, const QRectF& area, double res, int epsg,
                       const SampleFn& sample, const Progress& progress, QString* error) {
  auto chunk = [&](int x0, int y0, int N, int J, const QRectF& world, GDALDatasetH ds) {
    std::vector<float> v = sample(world, QSize(N, J));
    if (v.size() != size_t(N) * size_t(J))
      v.assign(size_t(N) * size_t(J), -9999.0f);
    else
      for (float& f : v)
        if (std::isnan(f)) f = -9999.0f;
    int map[1] = {1};
    api().CPLErrorReset();
    return api().GDALDatasetRasterIOEx(ds, GdalC::GF_Write, x0, y0, N, J, v.data(), N, J,
                                       GdalC::GDT_Float32, 1, map, 4, qint64(N) * 4, 4,
                                       nullptr) == GdalC::CE_None &&
           !gdalFailed();
  };
  return writeTiled(path, area, res, epsg, {1, GdalC::GDT_Float32, "3", 4}, chunk, progress, error);
}

}  // namespace Gdal

bool buildRasterOverviews(const QString& path, const Gdal::Progress& progress, QString* error) {
  if (!loadApi(error)) return false;
  GdalApi& a = api();
  const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
  GDALDatasetH ds = a.GDALOpen(name.constData(), GdalC::GA_ReadOnly);
  if (!ds) return fail(error, lastError());
  const int m = std::max(a.GDALGetRasterXSize(ds), a.GDALGetRasterYSize(ds));
  if (std::min(a.GDALGetRasterXSize(ds), a.GDALGetRasterYSize(ds)) < 2) {
    // One pixel across has no smaller level, and GDAL's averaging crashes on it.
    a.GDALClose(ds);
    return true;
  }
  const QList<int> f = overviewFactors(m);
  int ok;
  {
    QMutexLocker lock(&overviewMutex());
    a.CPLSetConfigOption("COMPRESS_OVERVIEW", "DEFLATE");
    OvContext ctx{progress};
    ok = a.GDALBuildOverviews(ds, "AVERAGE", int(f.size()), f.constData(), 0, nullptr, ovProgress,
                              &ctx);
    a.CPLSetConfigOption("COMPRESS_OVERVIEW", nullptr);
    if (ctx.cancelled && ok == GdalC::CE_None) ok = -1;
  }
  if (ok != GdalC::CE_None && error) *error = lastError();
  // The overview file is written as the dataset closes: a cut one is a failed build.
  if (!closeWritten(ds) && ok == GdalC::CE_None) {
    ok = GdalC::CE_Failure;
    if (error) *error = lastError();
  }
  return ok == GdalC::CE_None;
}

namespace Gdal {

bool converterParaGeoTiff(const QString& source, const QString& destination, int mode,
                          bool pyramids, const Progress& progress, QString* error) {
  if (!loadApi(error)) return false;
  GdalApi& a = api();
  const QString src = QFileInfo(source).absoluteFilePath();
  const QString dest = QFileInfo(destination).absoluteFilePath();
  // The same file under another spelling (a link, "..", a case-insensitive disk) is refused too.
  const QString srcCanon = QFileInfo(src).canonicalFilePath();
  QString destCanon = QFileInfo(dest).canonicalFilePath();
  if (destCanon.isEmpty()) {
    const QString folder = QFileInfo(dest).absoluteDir().canonicalPath();
    destCanon = folder.isEmpty() ? dest : folder + QLatin1Char('/') + QFileInfo(dest).fileName();
  }
  if (src == dest || (!srcCanon.isEmpty() && srcCanon == destCanon))
    return fail(error, QStringLiteral("Escolha outro nome para o GeoTIFF: ele não pode substituir "
                                      "a própria imagem de origem."));
  if (precisaLeitorEcw(src))
    return fail(error, QStringLiteral("Este computador não tem leitor de ECW."));
  TranslateApi& t = translateApi();
  if (!t.usable)
    return fail(error, QStringLiteral("A GDAL encontrada (") + libraryPath() +
                           QStringLiteral(") é antiga demais para converter imagens."));
  const QByteArray srcName = src.toUtf8();
  GDALDatasetH in = a.GDALOpen(srcName.constData(), GdalC::GA_ReadOnly);
  if (!in) return fail(error, QStringLiteral("Não foi possível abrir a imagem: ") + lastError());
  double gt[6] = {0, 1, 0, 0, 0, -1};
  if (a.GDALGetGeoTransform(in, gt) != GdalC::CE_None ||
      (gt[0] == 0 && gt[3] == 0 && gt[1] == 1 && gt[5] == 1)) {
    a.GDALClose(in);
    return fail(
        error, QStringLiteral("A imagem não tem georreferência (nem no arquivo nem num .aux / .tfw "
                              "ao lado) — não dá para gerar um GeoTIFF que caia no lugar certo."));
  }
  const int n = a.GDALGetRasterCount(in);
  int type = GdalC::GDT_Unknown, colour = n;
  bool alpha = false;
  if (n >= 1) {
    type = a.GDALGetRasterDataType(a.GDALGetRasterBand(in, 1));
    if (n == 1) {
      colour = 1;
    } else if (a.GDALGetRasterColorInterpretation(a.GDALGetRasterBand(in, n)) == GdalC::GCI_Alpha) {
      colour = n - 1;
      alpha = true;
    }
  }
  const bool jpeg = mode == 0 && type == GdalC::GDT_Byte && (colour == 1 || colour == 3);
  const bool cog = !g_noCog && a.GDALGetDriverByName("COG");
  QStringList args;
  if (cog) {
    args << "-of"
         << "COG";
    if (jpeg)
      args << "-co"
           << "COMPRESS=JPEG"
           << "-co"
           << "QUALITY=85";
    else
      args << "-co"
           << "COMPRESS=DEFLATE"
           << "-co"
           << "PREDICTOR=YES";
    args << "-co"
         << "BIGTIFF=IF_SAFER"
         << "-co"
         << "NUM_THREADS=ALL_CPUS";
    if (!pyramids)
      args << "-co"
           << "OVERVIEWS=NONE";
  } else {
    args << "-of"
         << "GTiff"
         << "-co"
         << "TILED=YES"
         << "-co"
         << "BIGTIFF=IF_SAFER"
         << "-co"
         << "NUM_THREADS=ALL_CPUS";
    if (jpeg) {
      args << "-co"
           << "COMPRESS=JPEG"
           << "-co"
           << "JPEG_QUALITY=85";
      if (colour == 3)
        args << "-co"
             << "PHOTOMETRIC=YCBCR";
      if (alpha) {
        for (int b = 1; b <= colour; ++b) args << "-b" << QString::number(b);
        args << "-mask" << QString::number(n);
      }
    } else {
      args << "-co"
           << "COMPRESS=DEFLATE"
           << "-co" << (type >= GdalC::GDT_Float32 ? "PREDICTOR=3" : "PREDICTOR=2");
    }
  }
  QList<QByteArray> keep;
  std::vector<char*> argv;
  for (const QString& s : args) keep << s.toUtf8();
  for (QByteArray& b : keep) argv.push_back(b.data());
  argv.push_back(nullptr);
  void* opts = t.GDALTranslateOptionsNew(argv.data(), nullptr);
  if (!opts) {
    const QString m = lastError();
    a.GDALClose(in);
    return fail(error, QStringLiteral("Opções de conversão recusadas pela GDAL: ") + m);
  }
  const bool laterPyramids = !cog && pyramids;
  ProgressSpan span{progress, 0.0, laterPyramids ? 0.7 : 1.0};
  t.GDALTranslateOptionsSetProgress(opts, convProgress, &span);
  const QString temp = tempBeside(dest);
  if (temp.isEmpty()) {
    t.GDALTranslateOptionsFree(opts);
    a.GDALClose(in);
    return fail(error, QStringLiteral("A conversão falhou: não foi possível gravar na pasta ") +
                           QDir::toNativeSeparators(QFileInfo(dest).absolutePath()));
  }
  const QByteArray outName = QDir::toNativeSeparators(temp).toUtf8();
  int usage = 0;
  GDALDatasetH out = t.GDALTranslate(outName.constData(), in, opts, &usage);
  if (!out) {
    const QString m = lastError();
    t.GDALTranslateOptionsFree(opts);
    a.GDALClose(in);
    removeWithSidecars(temp);
    if (span.cancelled) return fail(error, QStringLiteral("Conversão cancelada."));
    return fail(error, QStringLiteral("A conversão falhou: ") +
                           (m.isEmpty() ? QStringLiteral("erro desconhecido da GDAL") : m));
  }
  t.GDALTranslateOptionsFree(opts);
  const bool closed = closeWritten(out);
  const QString cut = closed ? QString() : cutWrite(dest);
  a.GDALClose(in);
  if (!closed) {
    removeWithSidecars(temp);
    return fail(error, cut);
  }

  if (laterPyramids) {
    GDALDatasetH up = a.GDALOpen(outName.constData(), GdalC::GA_Update);
    if (!up) {
      const QString m = lastError();
      removeWithSidecars(temp);
      return fail(
          error,
          QStringLiteral("Não foi possível reabrir o GeoTIFF para criar as pirâmides: ") + m);
    }
    const int m = std::max(a.GDALGetRasterXSize(up), a.GDALGetRasterYSize(up));
    int ok = GdalC::CE_None;
    QString msg;
    ProgressSpan ov{progress, 0.7, 0.3};
    if (m >= 512) {
      const QList<int> f = overviewFactors(m);
      QMutexLocker lock(&overviewMutex());
      if (jpeg) {
        a.CPLSetConfigOption("COMPRESS_OVERVIEW", "JPEG");
        if (colour == 3) a.CPLSetConfigOption("PHOTOMETRIC_OVERVIEW", "YCBCR");
      } else {
        a.CPLSetConfigOption("COMPRESS_OVERVIEW", "DEFLATE");
      }
      ok = a.GDALBuildOverviews(up, "AVERAGE", int(f.size()), f.constData(), 0, nullptr,
                                convProgress, &ov);
      msg = lastError();
      if (!closeWritten(up) && ok == GdalC::CE_None) {
        ok = GdalC::CE_Failure;
        msg = lastError();
      }
      a.CPLSetConfigOption("COMPRESS_OVERVIEW", nullptr);
      a.CPLSetConfigOption("PHOTOMETRIC_OVERVIEW", nullptr);
    } else {
      a.GDALClose(up);
    }
    // GDAL may report success after the user stopped it; a cancel is a cancel.
    if (ok != GdalC::CE_None || ov.cancelled) {
      removeWithSidecars(temp);
      if (ov.cancelled) return fail(error, QStringLiteral("Conversão cancelada."));
      return fail(error, QStringLiteral("Falha ao criar as pirâmides: ") + msg);
    }
  }
  if (!publish(temp, dest, error)) return false;
  if (progress) progress(1.0);
  return true;
}

bool transformFromWkt(const QString& wkt, int epsg, QVector<QPointF>& points, QString* error) {
  if (!loadApi(error)) return false;
  GdalApi& a = api();
  const QByteArray w = wkt.toUtf8();
  OGRSpatialReferenceH s = a.OSRNewSpatialReference(w.constData());
  OGRSpatialReferenceH t = a.OSRNewSpatialReference(nullptr);
  OGRCoordinateTransformationH ct = nullptr;
  bool ok = s && t && a.OSRImportFromEPSG(t, epsg) == 0;
  if (ok) {
    if (a.OSRSetAxisMappingStrategy) {
      a.OSRSetAxisMappingStrategy(s, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
      a.OSRSetAxisMappingStrategy(t, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
    }
    ct = a.OCTNewCoordinateTransformation(s, t);
    ok = ct != nullptr;
  }
  if (ok && !points.isEmpty()) {
    std::vector<double> xs, ys, zs(size_t(points.size()), 0.0);
    for (const QPointF& p : points) {
      xs.push_back(p.x());
      ys.push_back(p.y());
    }
    // GDAL counts points in an int: long lists go in chunks. It also reports success when
    // only some points transformed (the others come back as HUGE_VAL): every result must be
    // finite for the list to count as transformed.
    constexpr size_t chunk = size_t(1) << 20;
    for (size_t from = 0; ok && from < xs.size(); from += chunk) {
      const int n = int(std::min(chunk, xs.size() - from));
      ok = a.OCTTransform(ct, n, xs.data() + from, ys.data() + from, zs.data() + from) != 0;
    }
    for (size_t i = 0; ok && i < xs.size(); ++i)
      ok = std::isfinite(xs[i]) && std::isfinite(ys[i]) && std::abs(xs[i]) < 1e300 &&
           std::abs(ys[i]) < 1e300;
    if (ok)
      for (qsizetype i = 0; i < points.size(); ++i)
        points[i] = QPointF(xs[size_t(i)], ys[size_t(i)]);
  }
  const QString m = ok ? QString() : lastError();
  if (ct) a.OCTDestroyCoordinateTransformation(ct);
  if (s) a.OSRDestroySpatialReference(s);
  if (t) a.OSRDestroySpatialReference(t);
  if (!ok) return fail(error, QStringLiteral("Não foi possível converter as coordenadas: ") + m);
  return true;
}

}  // namespace Gdal
