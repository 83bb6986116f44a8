// GeoTIFF writing, overviews and image conversion through GDAL.
//
// Every writer produces its file, overviews and sidecars in a private folder beside the
// destination (RasterStaging) and gives them their final names only when all are complete,
// so a failure or a cancel never destroys or changes a file that was there before.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <memory>

#include "base/WriteCause.h"
#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/GdalTesting.h"
#include "raster/GdalWriteCheck.h"
#include "raster/RasterStaging.h"

namespace {
std::atomic<bool> g_noCog{false};

// Keeps two overview builds from changing each other's process-wide options.
QMutex& overviewMutex() {
  static QMutex m;
  return m;
}

bool fail(QString* error, const QString& m) {
  if (error) *error = m;
  return false;
}

// Why a write step failed: the cause its failures tell, else GDAL's first message.
QString whyOf(const GdalWriteErrors& errors) {
  const QString cause = errors.cause();
  return cause.isEmpty() ? errors.message() : cause;
}

// Closes a dataset that was written to: blocks still in GDAL's cache reach the file here.
// False, with `why`, when a failure was reported on the way.
bool closeWritten(GDALDatasetH ds, QString* why = nullptr) {
  const GdalWriteErrors errors;
  api().GDALClose(ds);
  if (!errors.failed()) return true;
  if (why) *why = whyOf(errors);
  return false;
}

// The message of a write cut short; whatever was at the destination is untouched.
QString cutWrite(const QString& dest, const QString& cause) {
  const QFileInfo old(dest);
  return QStringLiteral("Não foi possível gravar “%1”: %2.")
             .arg(QDir::toNativeSeparators(dest),
                  cause.isEmpty() ? QStringLiteral("a gravação não terminou") : cause) +
         (old.exists() || old.isSymLink() ? QStringLiteral(" O arquivo anterior foi mantido.")
                                          : QString());
}

QString cannotCreate(const QString& dest, const QString& why) {
  return QStringLiteral("Não foi possível criar o arquivo: %1 (%2).")
      .arg(QDir::toNativeSeparators(dest), why);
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

enum class Overviews { Built, None, Cancelled, Failed };

// Overviews compressed on GDAL's worker threads lose the error of a write that failed (a full
// disk, a size limit): the thread that builds them compresses them itself.
class OneThread {
 public:
  OneThread() {
    static const auto set = reinterpret_cast<void (*)(const char*, const char*)>(
        api().lib.resolve("CPLSetThreadLocalConfigOption"));
    set_ = set;
    if (set_) set_("GDAL_NUM_THREADS", "1");
  }
  ~OneThread() {
    if (set_) set_("GDAL_NUM_THREADS", nullptr);
  }
  OneThread(const OneThread&) = delete;
  OneThread& operator=(const OneThread&) = delete;

 private:
  void (*set_)(const char*, const char*) = nullptr;
};

// Builds the overviews of the raster GDAL knows as `path` into its external overview file;
// `message` says why it failed (the cause, else GDAL's words).
Overviews overviewsAt(const QString& path, const Gdal::Progress& progress, QString* message);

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

bool writeTiled(
    const QString& path, const QRectF& area, double res, int epsg, const WriteFormat& fmt,
    const std::function<bool(int, int, int, int, const QRectF&, GDALDatasetH, QString*)>& chunk,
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
  RasterStaging stage(dest);
  QString why;
  if (!stage.reserveImage(&why)) return fail(error, cannotCreate(dest, why));
  QByteArray pred = QByteArray("PREDICTOR=") + fmt.predictor;
  char* opts[] = {const_cast<char*>("COMPRESS=DEFLATE"), const_cast<char*>("TILED=YES"),
                  const_cast<char*>("BIGTIFF=IF_SAFER"), pred.data(), nullptr};
  const QByteArray name = stage.path().toUtf8();
  GDALDatasetH ds = a.GDALCreate(drv, name.constData(), W, H, fmt.bands, fmt.type, opts);
  if (!ds) return fail(error, QStringLiteral("Não foi possível criar o arquivo: ") + lastError());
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
      QString why;
      if (!chunk(x0, y0, N, J, world, ds, &why)) {
        a.GDALClose(ds);
        return fail(error, cutWrite(dest, why));
      }
      ++k;
      if (!progress(double(k) * 0.85 / double(count))) {
        a.GDALClose(ds);
        return fail(error, QStringLiteral("Cancelado."));
      }
    }
  }
  if (!closeWritten(ds, &why)) return fail(error, cutWrite(dest, why));
  if (!GdalFiles::whole(stage, dest, error)) return false;
  const Gdal::Progress ov = [&progress](double f) { return progress(0.85 + 0.15 * f); };
  return GdalFiles::addOverviews(stage, dest, ov, error) && stage.publish(true, error);
}
}  // namespace

namespace GdalFiles {
bool closeWritten(GDALDatasetH dataset, const QString& destination, QString* error) {
  QString why;
  if (::closeWritten(dataset, &why)) return true;
  if (error) *error = cutWrite(destination, why);
  return false;
}
QString cutWrite(const QString& destination, const QString& cause) {
  return ::cutWrite(destination, cause);
}
bool whole(const RasterStaging& staging, const QString& destination, QString* error) {
  // A failure GDAL reported on another thread never reaches this one: the file's own
  // directory tells whether every block it lists was written.
  QString why;
  return GdalWriteCheck::blocksWhole(staging.path(), true, &why) ||
         fail(error, cutWrite(destination, why));
}
bool addOverviews(RasterStaging& staging, const QString& destination,
                  const Gdal::Progress& progress, QString* error) {
  QString message;
  switch (overviewsAt(staging.path(), progress, &message)) {
    case Overviews::Built: {
      // The image was found whole before; only what the build added is read again.
      QString why;
      return GdalWriteCheck::blocksWhole(staging.path(), false, &why) ||
             fail(error, cutWrite(destination, why));
    }
    case Overviews::None:
      return true;
    case Overviews::Cancelled:
      // A cancel keeps the image, without the overviews begun.
      staging.drop(".ovr");
      return true;
    case Overviews::Failed:
      break;
  }
  // Overviews cut by the disk would show blank when zoomed out: the whole set fails.
  return fail(error, cutWrite(destination, message));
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
  auto chunk = [&](int x0, int y0, int N, int J, const QRectF& world, GDALDatasetH ds,
                   QString* why) {
    QImage img = render(world, QSize(N, J));
    if (img.size() != QSize(N, J)) {
      img = QImage(N, J, QImage::Format_RGBA8888);
      img.fill(0);
    } else {
      img = img.convertToFormat(QImage::Format_RGBA8888);
    }
    int map[4] = {1, 2, 3, 4};
    const GdalWriteErrors errors;
    if (api().GDALDatasetRasterIOEx(ds, GdalC::GF_Write, x0, y0, N, J, img.bits(), N, J,
                                    GdalC::GDT_Byte, 4, map, 4, img.bytesPerLine(), 1,
                                    nullptr) == GdalC::CE_None &&
        !errors.failed())
      return true;
    *why = whyOf(errors);
    return false;
  };
  return writeTiled(path, area, res, epsg, {4, GdalC::GDT_Byte, "2", 1}, chunk, progress, error);
}

bool writeGeoTiffFloat(const QString& path, const QRectF& area, double res, int epsg,
                       const SampleFn& sample, const Progress& progress, QString* error) {
  auto chunk = [&](int x0, int y0, int N, int J, const QRectF& world, GDALDatasetH ds,
                   QString* why) {
    std::vector<float> v = sample(world, QSize(N, J));
    if (v.size() != size_t(N) * size_t(J))
      v.assign(size_t(N) * size_t(J), -9999.0f);
    else
      for (float& f : v)
        if (std::isnan(f)) f = -9999.0f;
    int map[1] = {1};
    const GdalWriteErrors errors;
    if (api().GDALDatasetRasterIOEx(ds, GdalC::GF_Write, x0, y0, N, J, v.data(), N, J,
                                    GdalC::GDT_Float32, 1, map, 4, qint64(N) * 4, 4,
                                    nullptr) == GdalC::CE_None &&
        !errors.failed())
      return true;
    *why = whyOf(errors);
    return false;
  };
  return writeTiled(path, area, res, epsg, {1, GdalC::GDT_Float32, "3", 4}, chunk, progress, error);
}

}  // namespace Gdal

namespace {
Overviews overviewsAt(const QString& path, const Gdal::Progress& progress, QString* message) {
  GdalApi& a = api();
  const OneThread single;
  const QByteArray name = path.toUtf8();
  GDALDatasetH ds = a.GDALOpen(name.constData(), GdalC::GA_ReadOnly);
  if (!ds) {
    *message = lastError();
    return Overviews::Failed;
  }
  const int m = std::max(a.GDALGetRasterXSize(ds), a.GDALGetRasterYSize(ds));
  if (std::min(a.GDALGetRasterXSize(ds), a.GDALGetRasterYSize(ds)) < 2) {
    // One pixel across has no smaller level, and GDAL's averaging crashes on it.
    a.GDALClose(ds);
    return Overviews::None;
  }
  const QList<int> f = overviewFactors(m);
  int ok;
  bool cancelled;
  {
    QMutexLocker lock(&overviewMutex());
    a.CPLSetConfigOption("COMPRESS_OVERVIEW", "DEFLATE");
    OvContext ctx{progress};
    const GdalWriteErrors errors;
    ok = a.GDALBuildOverviews(ds, "AVERAGE", int(f.size()), f.constData(), 0, nullptr, ovProgress,
                              &ctx);
    a.CPLSetConfigOption("COMPRESS_OVERVIEW", nullptr);
    cancelled = ctx.cancelled;
    // GDAL may answer success for a build whose writes failed, and clear its error state
    // before it returns: the failures it reported on the way tell.
    if (errors.failed()) {
      ok = GdalC::CE_Failure;
      *message = whyOf(errors);
    } else if (ok != GdalC::CE_None) {
      *message = lastError();
    }
  }
  // The overview file is written as the dataset closes: a cut one is a failed build.
  QString why;
  if (!closeWritten(ds, &why) && ok == GdalC::CE_None) {
    ok = GdalC::CE_Failure;
    *message = why;
  }
  if (cancelled) return Overviews::Cancelled;
  return ok == GdalC::CE_None ? Overviews::Built : Overviews::Failed;
}
}  // namespace

bool buildRasterOverviews(const QString& path, const Gdal::Progress& progress, QString* error) {
  if (!loadApi(error)) return false;
  GdalApi& a = api();
  const QString abs = QFileInfo(path).absoluteFilePath();
  // Built in the private folder beside the image, the overview file takes the place of the
  // old one only when whole: a cut build leaves the old one, or none, as it was.
  const QString ovr = QDir::toNativeSeparators(abs + QStringLiteral(".ovr"));
  const QFileInfo old(abs + QStringLiteral(".ovr"));
  const bool had = old.exists() || old.isSymLink();
  auto failed = [&](const QString& why) {
    return fail(error, QStringLiteral("Não foi possível gravar “%1”: %2.").arg(ovr, why) +
                           (had ? QStringLiteral(" O arquivo anterior foi mantido.") : QString()));
  };
  RasterStaging stage(abs);
  QString why;
  std::unique_ptr<RasterStaging> away;
  if (!stage.showExisting(&why)) {
    if (!stage.withoutLinks()) return failed(why);
    // A disk without links (FAT) has none to plant either, but GDAL needs one to build beside
    // another name: built in a private folder of the temporary folder, the overview file
    // comes back as a copy.
    away = std::make_unique<RasterStaging>(QDir::temp().filePath(QFileInfo(abs).fileName()));
    if (!away->showExisting(&why, abs)) return failed(why);
  }
  RasterStaging& built = away ? *away : stage;
  {
    // Opened as the staging shows it: the very file checked to be a regular one, never a FIFO
    // put at its name since, which GDAL would wait on.
    const QByteArray name = built.path().toUtf8();
    GDALDatasetH ds = a.GDALOpen(name.constData(), GdalC::GA_ReadOnly);
    if (!ds) return fail(error, lastError());
    a.GDALClose(ds);
  }
  QString message;
  switch (overviewsAt(built.path(), progress, &message)) {
    case Overviews::None:
      return true;
    case Overviews::Built:
      // What another thread of GDAL's lost shows in the overview file's own directory.
      if (!GdalWriteCheck::blocksWhole(built.path(), false, &message)) break;
      if (away && !stage.adopt(*away, ".ovr", &why)) return failed(why);
      return stage.publish(false, error);
    case Overviews::Cancelled:
      return fail(error, message);
    case Overviews::Failed:
      break;
  }
  return failed(!message.isEmpty() ? message : QStringLiteral("a gravação não terminou"));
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
  // A folder at the name would show only once the whole image was converted.
  if (QFileInfo(dest).isDir())
    return fail(error, QStringLiteral("Não foi possível gravar “%1”: %2.")
                           .arg(QDir::toNativeSeparators(dest), WriteCause::fromErrno(EISDIR)));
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
  RasterStaging stage(dest);
  QString why;
  if (!stage.reserveImage(&why)) {
    t.GDALTranslateOptionsFree(opts);
    a.GDALClose(in);
    return fail(error,
                QStringLiteral("A conversão falhou: não foi possível gravar na pasta %1 (%2).")
                    .arg(QDir::toNativeSeparators(QFileInfo(dest).absolutePath()), why));
  }
  const QByteArray outName = stage.path().toUtf8();
  int usage = 0;
  GDALDatasetH out = nullptr;
  QString cause, m;
  bool failed = false;
  {
    const GdalWriteErrors errors;
    a.CPLErrorReset();
    out = t.GDALTranslate(outName.constData(), in, opts, &usage);
    failed = errors.failed();
    cause = errors.cause();
    m = out ? whyOf(errors) : lastError();
  }
  t.GDALTranslateOptionsFree(opts);
  if (!out) {
    a.GDALClose(in);
    if (span.cancelled) return fail(error, QStringLiteral("Conversão cancelada."));
    if (!cause.isEmpty()) return fail(error, cutWrite(dest, cause));
    return fail(error, QStringLiteral("A conversão falhou: ") +
                           (m.isEmpty() ? QStringLiteral("erro desconhecido da GDAL") : m));
  }
  const bool closed = closeWritten(out, &why);
  a.GDALClose(in);
  // A conversion that reported a failure on the way and still gave a dataset is cut.
  if (failed) return fail(error, cutWrite(dest, m));
  if (!closed) return fail(error, cutWrite(dest, why));
  if (!GdalFiles::whole(stage, dest, error)) return false;

  if (laterPyramids) {
    const OneThread single;
    GDALDatasetH up = a.GDALOpen(outName.constData(), GdalC::GA_Update);
    if (!up) {
      const QString m = lastError();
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
      {
        const GdalWriteErrors errors;
        ok = a.GDALBuildOverviews(up, "AVERAGE", int(f.size()), f.constData(), 0, nullptr,
                                  convProgress, &ov);
        if (errors.failed()) {
          ok = GdalC::CE_Failure;
          msg = whyOf(errors);
        } else if (ok != GdalC::CE_None) {
          msg = lastError();
        }
      }
      QString why;
      if (!closeWritten(up, &why) && ok == GdalC::CE_None) {
        ok = GdalC::CE_Failure;
        msg = why;
      }
      // The image was found whole above: the pyramids alone are read again.
      if (ok == GdalC::CE_None && !GdalWriteCheck::blocksWhole(stage.path(), false, &why)) {
        ok = GdalC::CE_Failure;
        msg = why;
      }
      a.CPLSetConfigOption("COMPRESS_OVERVIEW", nullptr);
      a.CPLSetConfigOption("PHOTOMETRIC_OVERVIEW", nullptr);
    } else {
      a.GDALClose(up);
    }
    // GDAL may report success after the user stopped it; a cancel is a cancel.
    if (ok != GdalC::CE_None || ov.cancelled) {
      if (ov.cancelled) return fail(error, QStringLiteral("Conversão cancelada."));
      return fail(error, QStringLiteral("Falha ao criar as pirâmides: ") + msg);
    }
  }
  if (!stage.publish(true, error)) return false;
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
