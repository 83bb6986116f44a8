// Reprojected and online windows warped straight into the output grid by GDAL's warper (as
// gdalwarp -dstalpha of that window does), from the source level that matches the output
// resolution; and the fetch of an online source's tiles that comes first.
#include <QDeadlineTimer>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/RasterReader.h"
#include "raster/RasterReaderInternals.h"

namespace {
// Source pixels around the warp's own window: its resampling kernel and the approximate
// transformation reach a few pixels beyond the sampled edges.
const int kMargin = 16;

struct Options {
  void* handle = nullptr;
  explicit Options(const QList<QByteArray>& args) {
    QList<QByteArray> copy = args;
    std::vector<char*> argv;
    for (QByteArray& s : copy) argv.push_back(s.data());
    argv.push_back(nullptr);
    handle = api().GDALWarpAppOptionsNew(argv.data(), nullptr);
  }
  ~Options() {
    if (handle) api().GDALWarpAppOptionsFree(handle);
  }
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
};
}  // namespace

int RasterReader::overviewLevel(double ratio) const {
  GdalApi& a = api();
  if (!(ratio > 1.0) || !a.GDALGetOverview || !a.GDALGetRasterBandXSize) return -1;
  GDALRasterBandH b1 = a.GDALGetRasterBand(source, 1);
  const int n = b1 ? a.GDALGetOverviewCount(b1) : 0;
  if (n < 1) return -1;
  const double full = a.GDALGetRasterXSize(source);
  auto factor = [&](int i) {
    if (i < 0) return 1.0;
    GDALRasterBandH o = a.GDALGetOverview(b1, i);
    const int x = o ? a.GDALGetRasterBandXSize(o) : 0;
    return x > 0 ? full / x : 0.0;
  };
  int i = -1;
  for (; i < n - 1; ++i) {
    const double f = factor(i), next = factor(i + 1);
    if (f < ratio && next > ratio) break;
    if (std::abs(f - ratio) < 1e-1) break;
  }
  return i;
}

QList<QByteArray> RasterReader::warpArguments(int level, bool nearest) const {
  // An online source's level is the one its tiles were fetched for; a file's is GDAL's choice.
  const QByteArray ovr = !cacheMutex_ ? QByteArray("AUTO")
                         : level < 0  ? QByteArray("NONE")
                                      : QByteArray::number(level);
  QList<QByteArray> args{"-q", "-r", nearest ? "near" : "bilinear", "-et", "0.125", "-ovr", ovr};
  // A system the file lacks (an assumed one) is named; the file's own is already parsed.
  if (warped && assumedSrs_) args << "-s_srs" << sourceWkt_;
  return args;
}

bool RasterReader::fetchSourceTiles(const double* gt, int cols, int rows, int level, bool* known,
                                    QString* failure) {
  *known = false;
  GdalApi& a = api();
  GDALRasterBandH band = a.GDALGetRasterBand(source, 1);
  if (band && level >= 0) band = a.GDALGetOverview ? a.GDALGetOverview(band, level) : nullptr;
  if (!band || !a.GDALGetRasterBandXSize || !a.GDALGetRasterBandYSize) return true;
  // The edges of the output grid, 21 points each, in the source's system.
  std::vector<double> xs, ys, zs;
  for (int i = 0; i <= 20; ++i) {
    const double f = i / 20.0;
    const double px[4] = {cols * f, cols * f, 0, double(cols)};
    const double py[4] = {0, double(rows), rows * f, rows * f};
    for (int k = 0; k < 4; ++k) {
      xs.push_back(gt[0] + px[k] * gt[1] + py[k] * gt[2]);
      ys.push_back(gt[3] + px[k] * gt[4] + py[k] * gt[5]);
    }
  }
  zs.assign(xs.size(), 0.0);
  if (warped) {
    if (!toSourceTried_) {
      toSourceTried_ = true;
      OGRSpatialReferenceH from = a.OSRNewSpatialReference(drawingWkt_.constData());
      OGRSpatialReferenceH to = a.OSRNewSpatialReference(sourceWkt_.constData());
      if (from && to) {
        if (a.OSRSetAxisMappingStrategy) {
          a.OSRSetAxisMappingStrategy(from, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
          a.OSRSetAxisMappingStrategy(to, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
        }
        toSource_ = a.OCTNewCoordinateTransformation(from, to);
      }
      if (from) a.OSRDestroySpatialReference(from);
      if (to) a.OSRDestroySpatialReference(to);
    }
    if (!toSource_ || !a.OCTTransform(toSource_, int(xs.size()), xs.data(), ys.data(), zs.data()))
      return true;
  }
  // Into pixels of the source's level.
  double s[6];
  if (a.GDALGetGeoTransform(source, s) != GdalC::CE_None) return true;
  const double det = s[1] * s[5] - s[2] * s[4];
  if (!(std::abs(det) > 0)) return true;
  const int levelW = a.GDALGetRasterBandXSize(band), levelH = a.GDALGetRasterBandYSize(band);
  const double fx = double(levelW) / a.GDALGetRasterXSize(source);
  const double fy = double(levelH) / a.GDALGetRasterYSize(source);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (size_t i = 0; i < xs.size(); ++i) {
    const double dx = xs[i] - s[0], dy = ys[i] - s[3];
    const double c = (s[5] * dx - s[2] * dy) / det * fx, r = (s[1] * dy - s[4] * dx) / det * fy;
    if (!std::isfinite(c) || !std::isfinite(r)) return true;
    x0 = std::min(x0, c);
    x1 = std::max(x1, c);
    y0 = std::min(y0, r);
    y1 = std::max(y1, r);
  }
  const int c0 = int(std::clamp(std::floor(x0) - kMargin, 0.0, double(levelW)));
  const int r0 = int(std::clamp(std::floor(y0) - kMargin, 0.0, double(levelH)));
  const int c1 = int(std::clamp(std::ceil(x1) + kMargin, 0.0, double(levelW)));
  const int r1 = int(std::clamp(std::ceil(y1) + kMargin, 0.0, double(levelH)));
  *known = true;
  if (c1 <= c0 || r1 <= r0) return true;
  const int w = c1 - c0, h = r1 - r0;
  // Read as a warp would: one band at full size (a reduced read would take another level),
  // which fills the cache with what it lacked and GDAL's block cache with the tiles decoded,
  // all bands at once, for the warp that follows.
  if (!a.GDALRasterIOEx) {
    *known = false;
    return true;
  }
  const int strip = std::min(h, 512);  // rows per read: the scratch stays small
  std::vector<unsigned char> scratch(size_t(w) * size_t(strip));
  for (int r = r0; r < r1; r += strip) {
    const int n = std::min(strip, r1 - r);
    if (a.GDALRasterIOEx(band, GdalC::GF_Read, c0, r, w, n, scratch.data(), w, n, GdalC::GDT_Byte,
                         1, w, nullptr) != GdalC::CE_None) {
      *failure = lastError();
      return false;
    }
  }
  return true;
}

bool RasterReader::warpWindow(const QRectF& area, const QSize& size, const Window& w, void* buf,
                              int bufType, int nb, const int* map, bool nearest,
                              const QDeadlineTimer* deadline, QString* failure, qint64 pixelSpace,
                              qint64 lineSpace, qint64 bandSpace) {
  GdalApi& a = api();
  const int tsize = bufType == GdalC::GDT_Byte ? 1 : 4;
  if (pixelSpace <= 0) pixelSpace = qint64(nb) * tsize;
  if (lineSpace <= 0) lineSpace = pixelSpace * w.cw;
  if (bandSpace <= 0) bandSpace = tsize;
  const double sx = size.width() / area.width(), sy = size.height() / area.height();
  double gt[6] = {
      area.x() + w.left / sx, 1 / sx, 0, area.y() + area.height() - w.top / sy, 0, -1 / sy};
  const int level = cacheMutex_ ? overviewLevel(gt[1] / geoTransform[1]) : -1;
  auto timedOut = [&] {
    *failure = QString::fromUtf8(RasterReaderParts::timedOut());
    return false;
  };
  CacheTurn turn(cacheMutex_, deadline);
  if (!turn.held()) return timedOut();
  if (cacheMutex_) {
    bool known = false;
    if (!fetchSourceTiles(gt, w.cw, w.ch, level, &known, failure)) {
      if (deadline && deadline->hasExpired()) return timedOut();
      return false;
    }
    // Every tile the warp reads is complete in the cache now, and the warp adds none: the
    // other readers of the source go on beside it. Otherwise it keeps the turn.
    if (known) turn.release();
  }
  const int bands = a.GDALGetRasterCount(dataset);
  const int type = a.GDALGetRasterDataType(a.GDALGetRasterBand(dataset, 1));
  // Bands of the buffer's own type are written by the warp where the buffer holds them; the
  // others (and bands not read) get storage of their own and are copied after.
  const bool inPlace = type == bufType && a.GDALAddBand;
  GDALDatasetH mem = a.GDALCreate(a.GDALGetDriverByName("MEM"), "", w.cw, w.ch, inPlace ? 0 : bands,
                                  type, nullptr);
  for (int b = 1; mem && inPlace && b <= bands; ++b) {
    const int at = int(std::find(map, map + nb, b) - map);
    int added;
    if (at < nb) {
      char pointer[64];
      std::snprintf(pointer, sizeof pointer, "DATAPOINTER=%p",
                    static_cast<void*>(static_cast<unsigned char*>(buf) + at * bandSpace));
      QByteArray pixel = "PIXELOFFSET=" + QByteArray::number(pixelSpace);
      QByteArray line = "LINEOFFSET=" + QByteArray::number(lineSpace);
      char* options[] = {pointer, pixel.data(), line.data(), nullptr};
      added = a.GDALAddBand(mem, type, options);
    } else {
      added = a.GDALAddBand(mem, type, nullptr);
    }
    if (added != GdalC::CE_None) {
      a.GDALClose(mem);
      mem = nullptr;
    }
  }
  if (!mem) {
    *failure = lastError();
    return false;
  }
  a.GDALSetGeoTransform(mem, gt);
  // The system as an object: parsing its text again would cost more than many warps' setup.
  if (OGRSpatialReferenceH srs = a.GDALGetSpatialRef ? a.GDALGetSpatialRef(dataset) : nullptr;
      srs && a.GDALSetSpatialRef)
    a.GDALSetSpatialRef(mem, srs);
  else if (const char* p = a.GDALGetProjectionRef(dataset); p && *p)
    a.GDALSetProjection(mem, p);
  QList<QByteArray> args = warpArguments(level, nearest);
  for (int b = 1; b <= bands; ++b) {
    GDALRasterBandH from = a.GDALGetRasterBand(dataset, b), to = a.GDALGetRasterBand(mem, b);
    if (hasAlpha && b == bandMap[3]) {
      a.GDALSetRasterColorInterpretation(to, GdalC::GCI_Alpha);
      continue;
    }
    int has = 0;
    const double nd = a.GDALGetRasterNoDataValue(from, &has);
    if (has && a.GDALSetRasterNoDataValue) a.GDALSetRasterNoDataValue(to, nd);
  }
  // The warp's alpha band says where the source has pixels: outside its footprint, masked or
  // no-data (what it leaves alone keeps the no-data value, or 0).
  if (hasAlpha && bandMap[3] == bands) args << "-dstalpha";
  args << "-wo" << (hasNoData ? "INIT_DEST=NO_DATA" : "INIT_DEST=0");
  Options opts(args);
  if (!opts.handle) {
    *failure = lastError();
    a.GDALClose(mem);
    return false;
  }
  if (deadline && a.GDALWarpAppOptionsSetProgress)
    a.GDALWarpAppOptionsSetProgress(opts.handle, RasterReaderParts::stopAtDeadline,
                                    const_cast<QDeadlineTimer*>(deadline));
  int usage = 0;
  GDALDatasetH src = source;
  GDALDatasetH out = a.GDALWarp(nullptr, mem, 1, &src, opts.handle, &usage);
  bool good = out != nullptr;
  if (good && !inPlace) {
    int bandList[4] = {map[0], map[1], map[2], map[3]};
    good = a.GDALDatasetRasterIOEx(mem, GdalC::GF_Read, 0, 0, w.cw, w.ch, buf, w.cw, w.ch, bufType,
                                   nb, bandList, pixelSpace, lineSpace, bandSpace,
                                   nullptr) == GdalC::CE_None;
  }
  if (!good)
    *failure = deadline && deadline->hasExpired() ? QString::fromUtf8(RasterReaderParts::timedOut())
                                                  : lastError();
  a.GDALClose(mem);
  return good;
}
