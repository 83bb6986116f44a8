#include "raster/GdalWriteCheck.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "raster/RasterStaging.h"

namespace {

using ErrorHandler = void (*)(int, int, const char*);

struct HandlerApi {
  bool tried = false;
  void (*push)(ErrorHandler, void*) = nullptr;
  void (*pop)() = nullptr;
  void* (*userData)() = nullptr;
  void (*passOn)(int, int, const char*) = nullptr;  // GDAL's own, which prints them
  const char* (*metadataItem)(void*, const char*, const char*) = nullptr;
  void (*blockSize)(GDALRasterBandH, int*, int*) = nullptr;
  bool usable() const { return push && pop && userData; }
};

HandlerApi& stored() {
  static HandlerApi h;
  return h;
}

// Resolved once, under the table's lock. The error handler reads stored() without it: GDAL
// may report a failure while this thread holds that lock, and every thread that pushes the
// handler has taken the lock here first.
HandlerApi& handlerApi() {
  HandlerApi& h = stored();
  QMutexLocker lock(&apiMutex());
  if (!h.tried) {
    h.tried = true;
    QLibrary& l = api().lib;
    h.push = reinterpret_cast<decltype(h.push)>(l.resolve("CPLPushErrorHandlerEx"));
    h.pop = reinterpret_cast<decltype(h.pop)>(l.resolve("CPLPopErrorHandler"));
    h.userData = reinterpret_cast<decltype(h.userData)>(l.resolve("CPLGetErrorHandlerUserData"));
    h.passOn = reinterpret_cast<decltype(h.passOn)>(l.resolve("CPLDefaultErrorHandler"));
    h.metadataItem = reinterpret_cast<decltype(h.metadataItem)>(l.resolve("GDALGetMetadataItem"));
    h.blockSize = reinterpret_cast<decltype(h.blockSize)>(l.resolve("GDALGetBlockSize"));
  }
  return h;
}

constexpr int kFailure = 3;  // CE_Failure; CE_Fatal is 4

qint64 sizeOf(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
             ? qint64(st.st_size)
             : -1;
}

// Every block of `band` listed, and within `fileSize`.
bool bandWhole(GDALRasterBandH band, qint64 fileSize) {
  const HandlerApi& h = handlerApi();
  GdalApi& a = api();
  if (!band || !a.GDALGetRasterBandXSize || !a.GDALGetRasterBandYSize) return false;
  int bx = 0, by = 0;
  h.blockSize(band, &bx, &by);
  const int w = a.GDALGetRasterBandXSize(band), ht = a.GDALGetRasterBandYSize(band);
  if (bx <= 0 || by <= 0 || w <= 0 || ht <= 0) return false;
  const int nx = (w + bx - 1) / bx, ny = (ht + by - 1) / by;
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) {
      const QByteArray key = QByteArray::number(x) + '_' + QByteArray::number(y);
      const char* offset = h.metadataItem(band, ("BLOCK_OFFSET_" + key).constData(), "TIFF");
      const char* size = h.metadataItem(band, ("BLOCK_SIZE_" + key).constData(), "TIFF");
      // A block the directory has no place for was never written.
      if (!offset || !size) return false;
      bool okOffset = false, okSize = false;
      const qint64 at = QByteArray(offset).toLongLong(&okOffset);
      const qint64 n = QByteArray(size).toLongLong(&okSize);
      if (!okOffset || !okSize || at <= 0 || n < 0 || at + n > fileSize) return false;
    }
  return true;
}

}  // namespace

GdalWriteErrors::GdalWriteErrors() {
  HandlerApi& h = handlerApi();
  if (!h.usable()) return;
  h.push(&GdalWriteErrors::handler, this);
  pushed_ = true;
}

GdalWriteErrors::~GdalWriteErrors() {
  if (pushed_) handlerApi().pop();
}

void GdalWriteErrors::handler(int kind, int number, const char* message) {
  const int err = errno;  // the failing call's, before anything here changes it
  const HandlerApi& h = stored();
  if (kind >= kFailure)
    if (auto* self = static_cast<GdalWriteErrors*>(h.userData())) self->record(err, message);
  if (h.passOn) h.passOn(kind, number, message);
  errno = err;
}

void GdalWriteErrors::record(int err, const char* message) {
  if (++failures_ == 1) first_ = QString::fromUtf8(message ? message : "");
  if (cause_ != 0) return;
  for (const int e : {ENOSPC, EDQUOT, EFBIG}) {
    // GDAL passes the system's words on (libtiff's "No space left on device"), in whatever
    // language the system speaks.
    if (err == e || (message && std::strstr(message, std::strerror(e)))) {
      cause_ = e;
      return;
    }
  }
}

QString GdalWriteErrors::cause() const {
  return cause_ == 0 ? QString() : RasterStagingCause::ofErrno(cause_);
}

namespace GdalWriteCheck {

bool blocksWhole(const QString& path, bool image, QString* why) {
  const auto cut = [why] {
    if (why) *why = QStringLiteral("a gravação não terminou (faltam partes no arquivo)");
    return false;
  };
  const HandlerApi& h = handlerApi();
  GdalApi& a = api();
  // Without the calls that tell it (an older GDAL), the write's own errors judge it alone.
  if (!h.metadataItem || !h.blockSize || !a.GDALGetOverview) return true;
  const qint64 imageSize = sizeOf(path);
  const qint64 ovrSize = sizeOf(path + QStringLiteral(".ovr"));
  if (imageSize < 0) return cut();
  const QByteArray name = path.toUtf8();
  GDALDatasetH ds = a.GDALOpen(name.constData(), GdalC::GA_ReadOnly);
  if (!ds) return cut();
  bool whole = true;
  const int bands = a.GDALGetRasterCount(ds);
  for (int b = 1; whole && b <= bands; ++b) {
    GDALRasterBandH band = a.GDALGetRasterBand(ds, b);
    if (image) whole = bandWhole(band, imageSize);
    // A mask of the whole image (written with JPEG's alpha) lives in the image as well.
    if (whole && image && b == 1 && a.GDALGetMaskFlags && a.GDALGetMaskBand &&
        a.GDALGetMaskFlags(band) == GdalC::GMF_PER_DATASET)
      whole = bandWhole(a.GDALGetMaskBand(band), imageSize);
    const int levels = band ? a.GDALGetOverviewCount(band) : 0;
    for (int o = 0; whole && o < levels; ++o)
      whole = bandWhole(a.GDALGetOverview(band, o), ovrSize >= 0 ? ovrSize : imageSize);
  }
  a.GDALClose(ds);
  return whole || cut();
}

}  // namespace GdalWriteCheck
