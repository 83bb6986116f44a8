#include "raster/RasterReader.h"

#include <QDeadlineTimer>

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <vector>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/RasterReaderInternals.h"

namespace {
std::atomic<int> g_live{0};

const char* kNoCrs =
    "sem sistema de coordenadas (usando as coordenadas do arquivo como E/N do desenho)";

const int kRampa[5][3] = {{0, 0, 255}, {0, 200, 255}, {0, 220, 60}, {255, 235, 0}, {255, 0, 0}};

const char* kBadGrid =
    "Georreferenciamento inválido: o tamanho do pixel da imagem é zero, quase zero ou não é um "
    "número.";

// Every window divides by the pixel size: one that is no number, or so small that the pixels
// vanish beside the origin's own precision, would turn a window into infinities.
bool usableGrid(const double* gt) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(gt[i])) return false;
  const double scale = std::max({1.0, std::abs(gt[0]), std::abs(gt[3])});
  return std::abs(gt[1]) >= 1e-12 * scale && std::abs(gt[5]) >= 1e-12 * scale;
}

}  // namespace

// One lock per online source (its address): GDAL's tile cache writes a downloaded tile
// in place, and another reader of the same tiles that opens it meanwhile may find it
// missing or cut short ("Unable to open downloaded block") and leave the tile empty.
TurnLock* RasterReader::cacheLockFor(const QString& descriptor) {
  static const QRegularExpression re(
      QStringLiteral("<(ServerUrl|GetCapabilitiesUrl|SourceFilename)[^>]*>([^<]*)<"));
  const QRegularExpressionMatch m = re.match(descriptor);
  const QString key = m.hasMatch() ? m.captured(2).trimmed() : descriptor;
  static QMutex guard;
  static std::map<QString, std::unique_ptr<TurnLock>> locks;  // one per source
  QMutexLocker lock(&guard);
  std::unique_ptr<TurnLock>& l = locks[key];
  if (!l) l = std::make_unique<TurnLock>();
  return l.get();
}

RasterReader::RasterReader(const QString& p, int drawingEpsg) {
  ++g_live;
  open(p, drawingEpsg);
}

RasterReader::~RasterReader() {
  --g_live;
  if (!api().loaded.load()) return;
  GdalApi& a = api();
  if (toSource_) a.OCTDestroyCoordinateTransformation(toSource_);
  if (dataset && dataset != source) a.GDALClose(dataset);
  if (source) a.GDALClose(source);
}

int RasterReader::liveReaders() {
  return g_live.load();
}

void RasterReader::open(const QString& p, int drawingEpsg) {
  if (!loadApi(&error)) return;
  GdalApi& a = api();
  const bool descriptor = Gdal::isDescriptor(p);
  QByteArray name;
  if (descriptor) {
    // Descriptor text may come from someone else's drawing: only our own shapes pass.
    const QString safe = Gdal::safeDescriptor(p, &error);
    if (safe.isEmpty()) {
      error = QStringLiteral("Não foi possível conectar na camada online: ") + error;
      return;
    }
    QString withLimit = safe;
    // WMTS tiles are fetched by the same HTTP code as WMS and tiles: it takes the limit too.
    int end = withLimit.lastIndexOf(QLatin1String("</GDAL_WMS>"));
    if (end < 0) end = withLimit.lastIndexOf(QLatin1String("</GDAL_WMTS>"));
    if (end >= 0 && onlineRequestSeconds > 0)
      withLimit.insert(end, QStringLiteral("<Timeout>%1</Timeout>").arg(onlineRequestSeconds));
    name = withLimit.toUtf8();
    cacheMutex_ = cacheLockFor(safe);
  } else {
    const QString abs = QFileInfo(p).absoluteFilePath();
    if (abs.startsWith(QLatin1String("/vsi"), Qt::CaseInsensitive)) {
      error = QStringLiteral("Não foi possível abrir a imagem: caminho não aceito.");
      return;
    }
    name = abs.toUtf8();
  }
  source = a.GDALOpen(name.constData(), GdalC::GA_ReadOnly);
  if (!source) {
    error = (descriptor ? QStringLiteral("Não foi possível conectar na camada online: ")
                        : QStringLiteral("Não foi possível abrir a imagem: ")) +
            lastError();
    return;
  }
  dataset = source;
  double gt[6] = {0, 1, 0, 0, 0, 1};
  if (a.GDALGetGeoTransform(source, gt) != GdalC::CE_None ||
      (gt[0] == 0 && gt[3] == 0 && gt[1] == 1 && gt[5] == 1)) {
    error = QStringLiteral("A imagem não tem coordenadas (não é um GeoTIFF georreferenciado).");
    return;
  }
  if (!usableGrid(gt)) {
    error = QString::fromUtf8(kBadGrid);
    return;
  }

  QByteArray wkt;
  if (const char* pr = a.GDALGetProjectionRef(source)) wkt = QByteArray(pr);
  if (wkt.isEmpty()) {
    const int assumed = Gdal::assumedEpsg(p);
    if (assumed > 0) wkt = wktOfEpsg(assumed);
    assumedSrs_ = !wkt.isEmpty();
  }
  OGRSpatialReferenceH srs = wkt.isEmpty() ? nullptr : a.OSRNewSpatialReference(wkt.constData());
  if (srs) sourceWkt_ = wkt;
  if (!srs) {
    crsName = QString::fromUtf8(kNoCrs);
  } else {
    if (a.OSRSetAxisMappingStrategy)
      a.OSRSetAxisMappingStrategy(srs, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
    a.OSRAutoIdentifyEPSG(srs);
    bool num = false;
    const char* code = a.OSRGetAuthorityCode(srs, nullptr);
    sourceEpsg = code ? QByteArray(code).toInt(&num) : 0;
    if (!num) sourceEpsg = 0;
    const char* nm = a.OSRGetName(srs);
    crsName = nm ? QString::fromUtf8(nm) : QString();

    if (drawingEpsg > 0) {
      OGRSpatialReferenceH dst = a.OSRNewSpatialReference(nullptr);
      if (dst && a.OSRImportFromEPSG(dst, drawingEpsg) == 0) {
        if (a.OSRSetAxisMappingStrategy)
          a.OSRSetAxisMappingStrategy(dst, GdalC::OAMS_TRADITIONAL_GIS_ORDER);
        if (!a.OSRIsSame(srs, dst)) {
          char* dstWkt = nullptr;
          a.OSRExportToWkt(dst, &dstWkt);
          dataset = warpInto(wkt, dstWkt);
          if (dstWkt) drawingWkt_ = QByteArray(dstWkt);
          if (dstWkt) a.VSIFree(dstWkt);
          if (!dataset) {
            dataset = source;
            error = QStringLiteral("Não foi possível converter a imagem pro fuso do desenho: ") +
                    lastError();
          } else {
            warped = true;
          }
        }
      }
      if (dst) a.OSRDestroySpatialReference(dst);
    }
    a.OSRDestroySpatialReference(srs);
    if (!error.isEmpty()) return;
  }

  if (a.GDALGetGeoTransform(dataset, geoTransform) != GdalC::CE_None) {
    error = QStringLiteral("A imagem não tem coordenadas (não é um GeoTIFF georreferenciado).");
    return;
  }
  if (geoTransform[2] != 0 || geoTransform[4] != 0) {
    rotated = true;
    error = QStringLiteral("Imagem com rotação no georreferenciamento (não suportada).");
    return;
  }
  if (!usableGrid(geoTransform)) {
    error = QString::fromUtf8(kBadGrid);
    return;
  }
  width = a.GDALGetRasterXSize(dataset);
  height = a.GDALGetRasterYSize(dataset);
  bandCount = a.GDALGetRasterCount(dataset);
  // The alpha band the warp adds says where the warped image has source pixels; it is
  // not one of the raster's own bands.
  const bool addedAlpha = warped && bandCount > a.GDALGetRasterCount(source);
  if (addedAlpha) --bandCount;
  if (width < 1 || height < 1 || bandCount < 1) {
    error = QStringLiteral("Imagem vazia.");
    return;
  }
  const double x0 = geoTransform[0], y0 = geoTransform[3];
  const double x1 = x0 + geoTransform[1] * width, y1 = y0 + geoTransform[5] * height;
  bounds = QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)),
                  QPointF(std::max(x0, x1), std::max(y0, y1)));
  if (!std::isfinite(x1) || !std::isfinite(y1) || !(bounds.width() > 0) || !(bounds.height() > 0)) {
    error = QString::fromUtf8(kBadGrid);
    return;
  }

  if (GDALRasterBandH b1 = a.GDALGetRasterBand(source, 1))
    hasOverviews = a.GDALGetOverviewCount(b1) > 0;
  examineBands();
  ok = true;
}

namespace {
std::atomic<bool> g_maskWork{true};
std::atomic<bool> g_straightWarps{true};
}  // namespace

namespace GdalTesting {
void setMaskWork(bool on) {
  g_maskWork = on;
}
void setStraightWarps(bool on) {
  g_straightWarps = on;
}
}  // namespace GdalTesting

bool RasterReader::warpsWindows() const {
  GdalApi& a = api();
  // A mask band of an unwarped raster is not what the warp's alpha says: read as before.
  return g_straightWarps.load() && (warped || (cacheMutex_ && !useMaskBand_)) && a.GDALWarp &&
         a.GDALWarpAppOptionsNew && a.GDALWarpAppOptionsFree && a.GDALGetDriverByName("MEM");
}

// The warped dataset in the drawing's system. With GDAL's warp utility it carries an
// alpha band (as `gdalwarp -dstalpha`), so what lies outside the source's footprint, and
// what the source masks or marks as no-data, is transparent instead of black or 0.
void* RasterReader::warpInto(const QByteArray& sourceWkt, const char* drawingWkt) {
  GdalApi& a = api();
  const bool paletted = [&] {
    GDALRasterBandH b1 = a.GDALGetRasterBand(source, 1);
    return b1 && a.GDALGetRasterCount(source) == 1 && a.GDALGetRasterColorTable &&
           a.GDALGetRasterColorInterpretation(b1) == GdalC::GCI_PaletteIndex &&
           a.GDALGetRasterColorTable(b1);
  }();
  if (!g_maskWork.load() || !a.GDALWarp || !a.GDALWarpAppOptionsNew || !a.GDALWarpAppOptionsFree)
    return a.GDALAutoCreateWarpedVRT(source, sourceWkt.constData(), drawingWkt, GdalC::GRA_Bilinear,
                                     0.125, nullptr);
  // Palette indices are not quantities: mixing two of them names an unrelated colour.
  QList<QByteArray> args{"-of",      "VRT",
                         "-s_srs",   sourceWkt,
                         "-t_srs",   QByteArray(drawingWkt),
                         "-r",       paletted ? "near" : "bilinear",
                         "-et",      "0.125",
                         "-dstalpha"};
  std::vector<char*> argv;
  for (QByteArray& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  void* opts = a.GDALWarpAppOptionsNew(argv.data(), nullptr);
  if (!opts) return nullptr;
  int usage = 0;
  GDALDatasetH src = source;
  GDALDatasetH out = a.GDALWarp("", nullptr, 1, &src, opts, &usage);
  a.GDALWarpAppOptionsFree(opts);
  return out;
}

void RasterReader::examineBands() {
  GdalApi& a = api();
  const int total = a.GDALGetRasterCount(dataset);
  int alpha = 0;
  for (int b = 1; b <= total && !alpha; ++b) {
    GDALRasterBandH h = a.GDALGetRasterBand(dataset, b);
    if (h && a.GDALGetRasterColorInterpretation(h) == GdalC::GCI_Alpha) alpha = b;
  }
  const int colour = alpha ? total - 1 : total;
  if (colour < 3) {
    bandUse = 1;
    if (alpha > 1) {  // gray and alpha
      bandMap[3] = alpha;
      hasAlpha = true;
    }
  } else {
    bandUse = 3;
    if (alpha) {
      bandMap[3] = alpha;
      bandUse = 4;
      hasAlpha = true;
    }
  }
  GDALRasterBandH d1 = a.GDALGetRasterBand(dataset, 1);
  if (d1) {
    byteData = a.GDALGetRasterDataType(d1) == GdalC::GDT_Byte;
    int has = 0;
    noData = a.GDALGetRasterNoDataValue(d1, &has);
    hasNoData = has != 0;
    // Internal and per-dataset masks are neither an alpha band nor a no-data value.
    if (!hasAlpha && g_maskWork.load() && a.GDALGetMaskFlags && a.GDALGetMaskBand &&
        a.GDALRasterIOEx) {
      const int flags = a.GDALGetMaskFlags(d1);
      useMaskBand_ = !(flags & GdalC::GMF_ALL_VALID) && !(flags & GdalC::GMF_NODATA);
      // GDAL compares a no-data value in the band's own type; read as floats (or one band of
      // several, or a resampled value) the equality is lost, so its mask says what is missing.
      nodataMask_ = !(flags & GdalC::GMF_ALL_VALID) && (flags & GdalC::GMF_NODATA);
    }
  }
  GDALRasterBandH s1 = a.GDALGetRasterBand(source, 1);
  if (bandUse == 1 && byteData && s1 && a.GDALGetRasterColorTable && a.GDALGetColorEntryCount &&
      a.GDALGetColorEntry && a.GDALGetRasterColorInterpretation(s1) == GdalC::GCI_PaletteIndex) {
    if (GDALColorTableH t = a.GDALGetRasterColorTable(s1)) {
      // Indices beyond the table are drawn transparent, as GDAL's own expansion does.
      palette_.fill(0u, 256);
      const int n = std::min(256, a.GDALGetColorEntryCount(t));
      for (int i = 0; i < n; ++i)
        if (const GdalColorEntry* e = a.GDALGetColorEntry(t, i))
          palette_[i] = qRgba(std::clamp<int>(e->c1, 0, 255), std::clamp<int>(e->c2, 0, 255),
                              std::clamp<int>(e->c3, 0, 255), std::clamp<int>(e->c4, 0, 255));
    }
  }
  elevation = bandUse == 1 && !byteData && bandCount == 1;
  if (!byteData) {
    for (int i = 0; i < std::min(bandUse, 3); ++i) {
      GDALRasterBandH h = a.GDALGetRasterBand(source, bandMap[i]);
      double mm[2] = {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::quiet_NaN()};
      if (h && a.GDALComputeRasterMinMax(h, 1, mm) == GdalC::CE_None && std::isfinite(mm[0]) &&
          std::isfinite(mm[1])) {
        minValue[i] = mm[0];
        maxValue[i] = mm[1] > mm[0] ? mm[1] : mm[0] + 1;
      }
    }
  }
}

std::vector<unsigned char> RasterReader::maskOf(const Window& w, QString* err,
                                                bool nodataToo) const {
  std::vector<unsigned char> out;
  if (!useMaskBand_ && !(nodataToo && nodataMask_)) return out;
  GdalApi& a = api();
  GDALRasterBandH m = a.GDALGetMaskBand(a.GDALGetRasterBand(dataset, 1));
  if (!m) return out;
  out.assign(size_t(w.cw) * w.ch, 0);
  // Nearest: a mask says valid or not, and the data bands were already resampled from
  // valid pixels only.
  GdalRasterIOExtraArg ex;
  ex.eResampleAlg = GdalC::GRIORA_NearestNeighbour;
  ex.bFloatingPointWindowValidity = 1;
  ex.dfXOff = w.lox;
  ex.dfYOff = w.loy;
  ex.dfXSize = w.hix - w.lox;
  ex.dfYSize = w.hiy - w.loy;
  if (a.GDALRasterIOEx(m, GdalC::GF_Read, w.xoff, w.yoff, w.xsize, w.ysize, out.data(), w.cw, w.ch,
                       GdalC::GDT_Byte, 1, w.cw, &ex) != GdalC::CE_None) {
    if (err) *err = lastError();
    out.assign(size_t(w.cw) * w.ch, 0);
  }
  return out;
}

bool RasterReader::readWindow(const Window& w, void* buf, int bufType, int nb, const int* map,
                              bool nearest, const QDeadlineTimer* deadline,
                              std::vector<unsigned char>* mask, QString* failure) {
  GdalApi& a = api();
  const int tsize = bufType == GdalC::GDT_Byte ? 1 : 4;
  GdalRasterIOExtraArg ex;
  ex.eResampleAlg = nearest ? GdalC::GRIORA_NearestNeighbour : GdalC::GRIORA_Bilinear;
  ex.bFloatingPointWindowValidity = 1;
  ex.dfXOff = w.lox;
  ex.dfYOff = w.loy;
  ex.dfXSize = w.hix - w.lox;
  ex.dfYSize = w.hiy - w.loy;
  if (deadline) {
    ex.pfnProgress = RasterReaderParts::stopAtDeadline;
    ex.pProgressData = const_cast<QDeadlineTimer*>(deadline);
  }
  int bands[4] = {map[0], map[1], map[2], map[3]};
  CacheTurn turn(cacheMutex_, deadline);
  const int err = !turn.held() ? -1
                               : a.GDALDatasetRasterIOEx(dataset, GdalC::GF_Read, w.xoff, w.yoff,
                                                         w.xsize, w.ysize, buf, w.cw, w.ch, bufType,
                                                         nb, bands, (long long)nb * tsize,
                                                         (long long)nb * tsize * w.cw, tsize, &ex);
  QString maskError;
  if (err == GdalC::CE_None) *mask = maskOf(w, &maskError);
  turn.release();
  if (err == GdalC::CE_None && maskError.isEmpty()) return true;
  *failure = !turn.held() || (deadline && deadline->hasExpired())
                 ? QString::fromUtf8(RasterReaderParts::timedOut())
             : err != GdalC::CE_None ? lastError()
                                     : maskError;
  return false;
}

bool RasterReader::window(const QRectF& area, const QSize& size, Window* w) const {
  const int W = size.width(), H = size.height();
  if (!ok || W < 1 || H < 1 || !(area.width() > 0) || !(area.height() > 0)) return false;
  const QRectF I = area.intersected(bounds);
  if (!(I.width() > 0) || !(I.height() > 0)) return false;
  const double x = area.x(), y = area.y(), aw = area.width(), ah = area.height();
  const double sx = W / aw, sy = H / ah, top = y + ah;
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(top)) return false;
  double left = std::floor((I.x() - x) * sx);
  double topRow = std::floor((top - (I.y() + I.height())) * sy);
  double right = std::ceil((I.x() + I.width() - x) * sx) - 1;
  double bottom = std::ceil((top - I.y()) * sy) - 1;
  left = std::max(left, 0.0);
  topRow = std::max(topRow, 0.0);
  right = std::min(right, double(W - 1));
  bottom = std::min(bottom, double(H - 1));
  // Not a number anywhere (an area of infinities) is no window either.
  if (!(right >= left) || !(bottom >= topRow)) return false;
  w->left = int(left);
  w->top = int(topRow);
  w->cw = int(right - left + 1);
  w->ch = int(bottom - topRow + 1);
  const double* gt = geoTransform;
  double cx0 = (left / sx + x - gt[0]) / gt[1];
  double cx1 = ((right + 1) / sx + x - gt[0]) / gt[1];
  double ry0 = (top - topRow / sy - gt[3]) / gt[5];
  double ry1 = (top - (bottom + 1) / sy - gt[3]) / gt[5];
  if (cx0 > cx1) std::swap(cx0, cx1);
  if (ry0 > ry1) std::swap(ry0, ry1);
  cx0 = std::max(cx0, 0.0);
  ry0 = std::max(ry0, 0.0);
  cx1 = std::min(cx1, double(width));
  ry1 = std::min(ry1, double(height));
  if (!(cx1 > cx0) || !(ry1 > ry0)) return false;
  w->lox = cx0;
  w->hix = cx1;
  w->loy = ry0;
  w->hiy = ry1;
  w->xoff = int(cx0);
  w->yoff = int(ry0);
  w->xsize = std::max(1, std::min(int(std::ceil(cx1)), width) - w->xoff);
  w->ysize = std::max(1, std::min(int(std::ceil(ry1)), height) - w->yoff);
  return true;
}

int RasterReader::onlineRequestSeconds = 30;

namespace {
inline bool usable(float v, bool hasNd, double nd) {
  return !std::isnan(v) && !(hasNd && v == nd) && v > -10000 && v < 100000;
}
}  // namespace

QImage RasterReader::read(const QRectF& area, const QSize& size, qint64 timeLimitMs) {
  // A pooled reader carries the last read's error: a read that returns early must not
  // report the failure of the one before it.
  readError.clear();
  QDeadlineTimer deadline(timeLimitMs > 0 ? timeLimitMs : 0);
  QImage img(size.isValid() && !size.isEmpty() ? size : QSize(),
             QImage::Format_ARGB32_Premultiplied);
  Window w;
  if (img.isNull() || !window(area, size, &w)) {  // null: the size could not be allocated
    if (!img.isNull()) img.fill(Qt::transparent);
    return img;
  }
  const int nb = readCount();
  const bool paletted = !palette_.isEmpty();
  // Bilinear when reducing; nearest neighbour when enlarging, and always for palette indices.
  // One output pixel per source pixel counts as reducing, whatever the rounding of the window.
  // Warped elevation stays bilinear: its relief shading would draw the steps between the
  // (turned) source pixels.
  const bool enlarging = !(w.cw <= (w.hix - w.lox) * (1 + 1e-9) + 1e-6);
  const bool nearest = paletted || (enlarging && !(elevation && warpsWindows()));
  int map[4] = {bandMap[0], bandMap[1], bandMap[2], bandMap[3]};
  if (nb == 2) map[1] = bandMap[3];  // gray and alpha
  const int type = byteData ? GdalC::GDT_Byte : GdalC::GDT_Float32;
  const QDeadlineTimer* limit = timeLimitMs > 0 ? &deadline : nullptr;
  QString failure;
  const int W = size.width(), H = size.height();

  // 8-bit colour and alpha: the warp writes each band as one plane (GDAL copies its own planes
  // as they are), and they are joined into the image's words (0xAARRGGBB) and premultiplied in
  // one pass.
  if (byteData && nb == 4 && !paletted && warpsWindows()) {
    if (w.left != 0 || w.top != 0 || w.cw != W || w.ch != H) img.fill(Qt::transparent);
    const size_t plane = size_t(w.cw) * size_t(w.ch);
    if (planes_.size() < plane * 4) {
      std::vector<unsigned char>().swap(planes_);
      planes_.resize(plane * 4);
    }
    unsigned char* p0 = planes_.data();
    if (!warpWindow(area, size, w, p0, type, 4, map, nearest, limit, &failure, 1, w.cw,
                    qint64(plane))) {
      img.fill(Qt::transparent);
      readError = failure.isEmpty() ? QStringLiteral("falha na leitura") : failure;
      return img;
    }
    readError.clear();
    const int nd = hasNoData && noData >= 0 && noData <= 255 && noData == std::floor(noData)
                       ? int(noData)
                       : -1;
    // Planes of a screen's tiles are kept for the next read; those of a large print are not.
    struct Drop {
      std::vector<unsigned char>& v;
      ~Drop() {
        if (v.size() > (size_t(16) << 20)) std::vector<unsigned char>().swap(v);
      }
    } drop{planes_};
    for (int r = 0; r < w.ch; ++r) {
      const unsigned char* red = p0 + size_t(r) * w.cw;
      const unsigned char *green = red + plane, *blue = green + plane, *alpha = blue + plane;
      QRgb* px = reinterpret_cast<QRgb*>(img.scanLine(w.top + r)) + w.left;
      for (int c = 0; c < w.cw; ++c)
        px[c] = QRgb(alpha[c]) << 24 | QRgb(red[c]) << 16 | QRgb(green[c]) << 8 | blue[c];
      if (nd < 0) {
        // Opaque pixels stay; premultiplying one of alpha 0 gives 0.
        for (int c = 0; c < w.cw; ++c)
          if (px[c] < 0xff000000u) px[c] = qPremultiply(px[c]);
        continue;
      }
      for (int c = 0; c < w.cw; ++c) {
        const QRgb v = px[c];
        const int al = qAlpha(v);
        if (al == 0 || (qRed(v) == nd && qGreen(v) == nd && qBlue(v) == nd))
          px[c] = 0;
        else if (al != 255)
          px[c] = qPremultiply(v);
      }
    }
    return img;
  }

  const size_t count = size_t(w.cw) * size_t(w.ch) * size_t(nb);
  // Every value is written by the read before it is looked at.
  std::unique_ptr<unsigned char[]> bytes;
  std::vector<float> floats;
  void* buf;
  if (byteData) {
    bytes.reset(new (std::nothrow) unsigned char[count]);
    if (!bytes) {
      img.fill(Qt::transparent);
      readError = QStringLiteral("falha na leitura");
      return img;
    }
    buf = bytes.get();
  } else {
    floats.assign(count, std::numeric_limits<float>::quiet_NaN());
    buf = floats.data();
  }
  std::vector<unsigned char> mask;
  const bool good = warpsWindows()
                        ? warpWindow(area, size, w, buf, type, nb, map, nearest, limit, &failure)
                        : readWindow(w, buf, type, nb, map, nearest, limit, &mask, &failure);
  if (!good) {
    img.fill(Qt::transparent);
    readError = failure.isEmpty() ? QStringLiteral("falha na leitura") : failure;
    return img;
  }
  readError.clear();

  const double cellX = area.width() / W, cellY = area.height() / H;
  const int colours = std::min(bandUse, 3);
  const int alphaAt = hasAlpha ? nb - 1 : -1;
  // Colour of 8-bit bands, with or without alpha: every pixel of the window is written.
  if (byteData && colours == 3 && mask.empty() && !paletted) {
    if (w.left != 0 || w.top != 0 || w.cw != W || w.ch != H) img.fill(Qt::transparent);
    const int nd = hasNoData && noData >= 0 && noData <= 255 && noData == std::floor(noData)
                       ? int(noData)
                       : -1;
    for (int r = 0; r < w.ch; ++r) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(w.top + r)) + w.left;
      const unsigned char* p = bytes.get() + size_t(r) * w.cw * nb;
      for (int c = 0; c < w.cw; ++c, p += nb) {
        const int al = alphaAt < 0 ? 255 : p[alphaAt];
        if (al == 0 || (nd >= 0 && p[0] == nd && p[1] == nd && p[2] == nd))
          line[c] = 0;
        else if (al == 255)
          line[c] = qRgb(p[0], p[1], p[2]);
        else
          line[c] = qPremultiply(qRgba(p[0], p[1], p[2], al));
      }
    }
    return img;
  }
  img.fill(Qt::transparent);
  // With the mask read, it alone says where the no-data value is.
  const bool byValue = hasNoData && mask.empty();
  // Coverage of a buffer pixel: 0 where the raster has nothing there.
  auto coverage = [&](size_t px) -> int {
    if (!mask.empty() && mask[px] == 0) return 0;
    if (alphaAt < 0) return 255;
    if (byteData) return int(bytes[px * nb + alphaAt]);
    // Alpha of deeper data says only whether a pixel is there.
    const float v = floats[px * nb + alphaAt];
    return std::isnan(v) || v <= 0 ? 0 : 255;
  };
  for (int r = 0; r < w.ch; ++r) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(w.top + r)) + w.left;
    for (int c = 0; c < w.cw; ++c) {
      const size_t px = size_t(r) * w.cw + c;
      const size_t i = px * nb;
      const int cover = coverage(px);
      if (cover == 0) continue;
      if (byteData) {
        const unsigned char* p = bytes.get() + i;
        QRgb rgb;
        if (colours == 1) {
          if (byValue && p[0] == noData) continue;
          if (paletted) {
            const QRgb e = palette_[p[0]];
            const int al = qAlpha(e) * cover / 255;
            if (al == 0) continue;
            line[c] = qPremultiply(qRgba(qRed(e), qGreen(e), qBlue(e), al));
            continue;
          }
          rgb = qRgb(p[0], p[0], p[0]);
        } else {
          if (byValue && p[0] == noData && p[1] == noData && p[2] == noData) continue;
          rgb = qRgb(p[0], p[1], p[2]);
        }
        line[c] =
            cover == 255 ? rgb : qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), cover));
        continue;
      }
      const float* p = floats.data() + i;
      if (colours == 1) {
        const float v = p[0];
        if (!usable(v, byValue, noData)) continue;
        double t = std::clamp((v - minValue[0]) / (maxValue[0] - minValue[0]), 0.0, 1.0) * 4;
        const int k = std::min(int(t), 3);
        const double f = t - k;
        auto neighbour = [&](int cc, int rr) -> double {
          if (cc < 0 || rr < 0 || cc >= w.cw || rr >= w.ch) return v;
          const size_t q = size_t(rr) * w.cw + cc;
          const float n = floats[q * nb];
          if (std::isnan(n) || (byValue && n == noData) || !(n > -10000) || !(n < 100000)) return v;
          if ((alphaAt >= 0 || !mask.empty()) && coverage(q) == 0) return v;
          return n;
        };
        const double east = neighbour(c + 1, r), west = neighbour(c - 1, r);
        const double north = neighbour(c, r - 1), south = neighbour(c, r + 1);
        const double dzdx = 2 * (east - west) / (2 * cellX);
        const double dzdy = 2 * (north - south) / (2 * cellY);
        double s = (0.5000000000000001 * dzdx - 0.4999999999999999 * dzdy + 0.7071067811865475) /
                   std::sqrt(dzdx * dzdx + dzdy * dzdy + 1);
        if (std::isnan(s)) s = 0;
        s = std::clamp(s, 0.0, 1.0);
        const double factor = 0.85 * s + 0.35;
        int ch[3];
        for (int q = 0; q < 3; ++q) {
          const double base = kRampa[k][q] + (kRampa[k + 1][q] - kRampa[k][q]) * f;
          ch[q] = int(std::min(255.0, base * factor));
        }
        line[c] = qRgb(ch[0], ch[1], ch[2]);
        continue;
      }
      if (colours == 3 && byValue && p[0] == noData && p[1] == noData && p[2] == noData) continue;
      int ch[3];
      for (int q = 0; q < 3; ++q) {
        const double s = (p[q] - minValue[q]) / (maxValue[q] - minValue[q]) * 255;
        ch[q] = std::isnan(s) ? 0 : int(std::clamp(s, 0.0, 255.0));
      }
      line[c] = qRgb(ch[0], ch[1], ch[2]);
    }
  }
  (void)H;
  return img;
}

bool RasterReader::readBands(const QRectF& area, const QSize& size, const QVector<int>& bands,
                             QVector<QVector<float>>* out, QString* err) {
  const int W = size.width(), H = size.height();
  const qint64 n = (W > 0 && H > 0) ? qint64(W) * H : 0;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  if (out) {
    out->clear();
    for (int i = 0; i < bands.size(); ++i) out->append(QVector<float>(n, nan));
  }
  auto fail = [&](const QString& m) {
    if (err) *err = m;
    return false;
  };
  if (!ok) return fail(error);
  if (W < 1 || H < 1 || !(area.width() > 0) || !(area.height() > 0) || bands.isEmpty())
    return fail(QStringLiteral("trecho vazio"));
  for (int b : bands)
    if (b < 1 || b > bandCount)
      return fail(
          QStringLiteral("a imagem tem %1 banda(s); a banda %2 não existe").arg(bandCount).arg(b));
  Window w;
  if (!window(area, size, &w)) return true;
  GdalApi& a = api();
  const int nb = bands.size();
  // The alpha band is read along: where it is 0 the raster has no data.
  const int stride = nb + (hasAlpha ? 1 : 0);
  std::vector<float> buf(size_t(w.cw) * w.ch * stride, nan);
  GdalRasterIOExtraArg ex;
  ex.eResampleAlg =
      w.cw <= (w.hix - w.lox) ? GdalC::GRIORA_Average : GdalC::GRIORA_NearestNeighbour;
  ex.bFloatingPointWindowValidity = 1;
  ex.dfXOff = w.lox;
  ex.dfYOff = w.loy;
  ex.dfXSize = w.hix - w.lox;
  ex.dfYSize = w.hiy - w.loy;
  std::vector<int> map(bands.begin(), bands.end());
  if (hasAlpha) map.push_back(bandMap[3]);
  CacheTurn turn(cacheMutex_, nullptr);
  if (a.GDALDatasetRasterIOEx(dataset, GdalC::GF_Read, w.xoff, w.yoff, w.xsize, w.ysize, buf.data(),
                              w.cw, w.ch, GdalC::GDT_Float32, stride, map.data(),
                              (long long)stride * 4, (long long)stride * 4 * w.cw, 4,
                              &ex) != GdalC::CE_None)
    return fail(lastError());
  QString maskError;
  // Values are averaged from valid pixels only (a cell with any valid pixel has a value), and
  // the no-data value is compared below: a mask that only repeats the no-data value, read at
  // its nearest pixel, would drop cells the average has.
  const std::vector<unsigned char> mask = maskOf(w, &maskError, false);
  if (!maskError.isEmpty()) return fail(maskError);
  std::vector<int> has(nb, 0);
  std::vector<float> nd(nb, 0);
  for (int k = 0; k < nb; ++k) {
    GDALRasterBandH h = a.GDALGetRasterBand(dataset, bands[k]);
    if (h) nd[k] = float(a.GDALGetRasterNoDataValue(h, &has[k]));
  }
  if (!out) return true;
  for (int r = 0; r < w.ch; ++r) {
    for (int c = 0; c < w.cw; ++c) {
      const size_t px = size_t(r) * w.cw + c;
      const float* p = buf.data() + px * stride;
      if (!mask.empty() && mask[px] == 0) continue;
      if (hasAlpha && !(p[nb] > 0)) continue;
      bool skip = false;
      for (int k = 0; k < nb && !skip; ++k) skip = has[k] && p[k] == nd[k];
      if (skip) continue;
      const qint64 at = qint64(w.top + r) * W + (w.left + c);
      for (int k = 0; k < nb; ++k) (*out)[k][at] = p[k];
    }
  }
  return true;
}

// ---- Pool ----
namespace {
struct Pool {
  QMutex mutex;
  std::map<QString, std::vector<std::unique_ptr<RasterReader>>> idle;
  quint64 generation = 0;
};
Pool& pool() {
  static Pool p;
  return p;
}
}  // namespace

std::shared_ptr<RasterReader> RasterReader::shared(const QString& p, int drawingEpsg) {
  const QString key = QString::number(drawingEpsg) + QLatin1Char('|') + p;
  Pool& pl = pool();
  RasterReader* r = nullptr;
  quint64 gen;
  {
    QMutexLocker lock(&pl.mutex);
    gen = pl.generation;
    auto it = pl.idle.find(key);
    if (it != pl.idle.end() && !it->second.empty()) {
      r = it->second.back().release();
      it->second.pop_back();
    }
  }
  if (!r) r = new RasterReader(p, drawingEpsg);
  return std::shared_ptr<RasterReader>(r, [key, gen](RasterReader* rr) {
    Pool& pl = pool();
    QMutexLocker lock(&pl.mutex);
    auto& list = pl.idle[key];
    if (rr->ok && gen == pl.generation && list.size() <= 3)
      list.emplace_back(rr);
    else
      delete rr;
  });
}

void RasterReader::clearPool() {
  Pool& pl = pool();
  QMutexLocker lock(&pl.mutex);
  pl.idle.clear();
  ++pl.generation;
}
