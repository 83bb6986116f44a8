// GDAL descriptor text of online layers, tile template rewriting and the
// courtesy rules for servers run by volunteers.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <cmath>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "base/SettingsFile.h"
#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/TransformBox.h"

namespace {
// Width in metres of the square Web Mercator world (EPSG:3857), which is one tile at zoom 0. kHalf
// is half of it: coordinates run from -kHalf to +kHalf on both axes, and tile counting starts at
// the top left corner.
const double kWorld = 40075016.68557849;
const double kHalf = 20037508.342789244;

// The ampersand must go first; otherwise the "&" of "&lt;" would be escaped again and give
// "&amp;lt;". Example: "a=1&b=2" becomes "a=1&amp;b=2".
QString xmlEscape(QString t) {
  t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  return t;
}

// Fixed notation with a point whatever the system language, so very small pixel sizes never appear
// with an exponent.
QString num(double v, int decimals) {
  return QString::number(v, 'f', decimals);
}
// The value is inserted as it stands, so free text must pass through xmlEscape first. Both values
// are filled in one pass, so a "%20" or "%1" inside an address is not taken for a placeholder.
QString el(const char* name, const QString& value) {
  return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
}

// Not recursive: a function holding it must not call volunteerHosts, which locks it too.
QMutex& settingsMutex() {
  static QMutex m;
  return m;
}
// Shared by all threads, so callers hold settingsMutex while using it, as volunteerHosts and
// userAgentPara do.
QSettings& settings() {
  static QSettings* s = new SettingsFile::Settings;
  return *s;
}

// A stored list replaces the defaults entirely instead of adding to them. The result is a copy, so
// it can be walked after the lock is gone.
QStringList volunteerHosts() {
  static const QStringList defaults = {"openstreetmap.org", "openstreetmap.fr", "openstreetmap.de",
                                       "opentopomap.org",   "openseamap.org",   "osm.ch",
                                       "openrailwaymap.org"};
  QMutexLocker lock(&settingsMutex());
  return settings().value(QStringLiteral("Online/servidoresVoluntarios"), defaults).toStringList();
}

// Returns false so it can end a bool function in one statement; the callers here ignore that and
// return an empty value.
bool fail(QString* error, const QString& m) {
  if (error) *error = m;
  return false;
}

// Codes whose coordinates are degrees. wmsDescriptor uses this to express its pixel size in
// degrees and to choose the axis order for version 1.3.0.
bool geographic(int epsg) {
  return epsg == 4326 || epsg == 4674 || epsg == 4618 || epsg == 4989;
}

// The area in the request system; passes on the failure text of the transformation.
bool requestWindow(const QRectF& area, int drawingEpsg, int requestEpsg, QRectF* win,
                   QString* error) {
  // With equal codes the area is copied exactly, with no rounding from a transformation and no way
  // to fail.
  if (requestEpsg == drawingEpsg) {
    *win = area;
    return true;
  }
  return transformBox(area, drawingEpsg, requestEpsg, win, error);
}

// The rectangle follows map axes, so y() is the bottom edge and the top is y() + height(). With y
// = 100 and height = 50, UpperLeftY is 150 and LowerRightY is 100.
QString corners(const QRectF& w, int decimals) {
  return el("UpperLeftX", num(w.x(), decimals)) +
         el("UpperLeftY", num(w.y() + w.height(), decimals)) +
         el("LowerRightX", num(w.x() + w.width(), decimals)) +
         el("LowerRightY", num(w.y(), decimals));
}

// Describes the requested area as one large virtual image of which GDAL fetches blocks on demand.
// An empty result means the area could not be transformed, with the reason in `error`.
QString wmsDescriptor(const OnlineSource& s, const QRectF& area, int drawingEpsg,
                      const QString& cache, int bands, QString* error) {
  int code = Gdal::epsgFromText(s.crs);
  // A value below 1 means no usable code came out of the text; the request then goes out in
  // EPSG:4326.
  if (code < 1) code = 4326;
  QRectF win;
  if (!requestWindow(area, drawingEpsg, code, &win, error)) return {};
  // The finest pixel is 0.25 m. For degrees it is divided by 111320, roughly the metres in one
  // degree, giving about 0.0000022 degrees.
  const double px = geographic(code) ? 0.25 / 111320 : 0.25;
  // Rounds up and keeps the result between 256 and 4194304. An extent of 1000 m gives 4000 pixels.
  // One of 2000 km would need 8000000 and is held at the limit, so its pixels grow to about 0.48 m
  // instead of the request failing.
  auto size = [&](double extent) {
    const double v = std::ceil(extent / px);
    return qint64(std::clamp(v, 256.0, 4194304.0));
  };
  const qint64 sx = size(win.width()), sy = size(win.height());
  int overviews = 0;
  // Counts the halvings until the longer side fits one 512 block: 4000, 2000, 1000, 500 gives 3
  // overviews. Without them a zoomed-out view would be built from full-resolution requests.
  for (qint64 m = std::max(sx, sy); m > 512; m /= 2) ++overviews;
  // GDAL appends its parameters straight to this address, so it must end in "?" or "&". "wms"
  // becomes "wms?", "wms?map=a" becomes "wms?map=a&", and "wms?" stays as it is.
  QString url = s.url.trimmed();
  if (url.isEmpty() || !url.contains(QLatin1Char('?')))
    url += QLatin1Char('?');
  else if (!url.endsWith(QLatin1Char('?')) && !url.endsWith(QLatin1Char('&')))
    url += QLatin1Char('&');
  const QString version = s.version.isEmpty() ? QStringLiteral("1.1.1") : s.version;
  // WMS 1.3.0 renamed the SRS parameter to CRS, so the element name below depends on the version.
  const bool v13 = version == QLatin1String("1.3.0");
  // A format set on the source wins. Otherwise transparency decides, because JPEG has no alpha
  // channel.
  const QString format = !s.format.isEmpty() ? s.format
                         : s.transparent     ? QStringLiteral("image/png")
                                             : QStringLiteral("image/jpeg");
  const QString epsg = QStringLiteral("EPSG:%1").arg(code);
  QString t = QStringLiteral("<GDAL_WMS><Service name=\"WMS\">");
  t += el("Version", xmlEscape(version)) + el("ServerUrl", xmlEscape(url));
  t += v13 ? el("CRS", epsg) : el("SRS", epsg);
  t += el("ImageFormat", xmlEscape(format));
  t += el("Transparent", s.transparent ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
  t += el("Layers", xmlEscape(s.layer)) + QStringLiteral("<Styles></Styles>");
  // In WMS 1.3.0 these systems put latitude before longitude in the bounding box. Without this
  // element the server would receive the two swapped and return another place or nothing.
  if (v13 && (geographic(code) || code == 4258 || code == 4269)) t += el("BBoxOrder", "yxYX");
  t += QStringLiteral("</Service><DataWindow>") + corners(win, 10) +
       el("SizeX", QString::number(sx)) + el("SizeY", QString::number(sy)) +
       QStringLiteral("</DataWindow>");
  // The block size equals the limit at which the overview count stops. Replies 204 and 404 are
  // treated as empty blocks, so a gap in the server's coverage does not fail the whole read.
  // `cache` is already XML and must not be escaped again.
  t += el("Projection", epsg) + el("BlockSizeX", "512") + el("BlockSizeY", "512") +
       el("OverviewCount", QString::number(overviews)) + el("BandsCount", QString::number(bands)) +
       el("MaxConnections", "8") + el("ZeroBlockHttpCodes", "204,404") + cache +
       QStringLiteral("</GDAL_WMS>");
  return t;
}

// Unlike WMS, no pixel size or overview count is worked out here: GDAL takes the zoom levels from
// the server's capabilities document. DataWindow limits the layer to the drawing's area.
QString wmtsDescriptor(const OnlineSource& s, const QRectF& area, int drawingEpsg,
                       const QString& cache, int bands, QString* error) {
  int code = Gdal::epsgFromText(s.crs);
  // Without a usable code the window is given in Web Mercator, a different default from the WMS
  // case.
  if (code < 1) code = 3857;
  QRectF win;
  if (!requestWindow(area, drawingEpsg, code, &win, error)) return {};
  QString t = QStringLiteral("<GDAL_WMTS>") + el("GetCapabilitiesUrl", xmlEscape(s.url.trimmed())) +
              el("Layer", xmlEscape(s.layer));
  // Written only when the source names one; otherwise the choice of matrix set is left to GDAL.
  if (!s.tileMatrixSet.isEmpty()) t += el("TileMatrixSet", xmlEscape(s.tileMatrixSet));
  t += QStringLiteral("<DataWindow>") + corners(win, 10) + QStringLiteral("</DataWindow>") +
       el("BandsCount", QString::number(bands)) + cache + QStringLiteral("</GDAL_WMTS>");
  return t;
}

// The tiles a box touches at zoom z. B is the side of one tile in metres. Both ends are inclusive,
// so the width in tiles is x1 - x0 + 1, and rows count downward from the north edge.
struct TileRange {
  int z = 0;
  double B = 0;
  qint64 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
// Expects the box in EPSG:3857 metres. Example at z = 1: B is 20037508.34, so a box from x = -10
// to x = 10 gives columns 0 to 1. An edge lying exactly on a tile border counts the tile to its
// right or below.
TileRange tileRange(const QRectF& m, int z) {
  TileRange r;
  r.z = z;
  r.B = kWorld / std::pow(2.0, z);
  r.x0 = qint64(std::floor((m.x() + kHalf) / r.B));
  r.x1 = qint64(std::floor((m.x() + m.width() + kHalf) / r.B));
  // Rows grow southward while y grows northward, so the top edge, y + height, gives the first row
  // and the bottom edge the last.
  r.y0 = qint64(std::floor((kHalf - (m.y() + m.height())) / r.B));
  r.y1 = qint64(std::floor((kHalf - m.y()) / r.B));
  return r;
}

// The elements both tile services share. Browser identification and connection count depend on the
// host in the template, so servers run by volunteers get the gentler values. Error replies become
// empty blocks, and `cache` is inserted as finished XML.
QString tileTail(const QString& templ, int bands, const QString& cache) {
  const QUrl u(templ);
  return el("Projection", "EPSG:3857") + el("BlockSizeX", "256") + el("BlockSizeY", "256") +
         el("BandsCount", QString::number(bands)) +
         el("UserAgent", xmlEscape(Gdal::userAgentPara(u))) +
         el("MaxConnections", QString::number(Gdal::conexoesPara(u))) +
         el("ZeroBlockHttpCodes", "204,404") + el("ZeroBlockOnServerException", "true") + cache;
}

// Works in two layers. A GDAL_WMS file on disk describes the whole world at zoom z, and the
// returned VRT text cuts the wanted tiles out of it. The file must stay in place as long as the
// VRT is used, because the VRT refers to it by path.
QString quadkeyDescriptor(const QString& templ, const QRectF& area, int drawingEpsg, int maxZoom,
                          int bands, const QString& cache, const QString& cacheFolder,
                          QString* error) {
  QRectF m;
  if (!transformBox(area, drawingEpsg, 3857, &m, error)) return {};
  const int z = std::clamp(maxZoom, 1, 21);
  const TileRange r = tileRange(m, z);
  // Both ends of the range count, hence + 1: columns 10 to 13 are 4 tiles, or 1024 pixels.
  const qint64 pw = (r.x1 - r.x0 + 1) * 256, ph = (r.y1 - r.y0 + 1) * 256;
  // 400000 pixels is a little over 1562 tiles, so 1562 per side pass and 1563 do not. One zoom
  // level less halves both sides, which is why the message suggests it.
  if (pw < 1 || pw > 400000 || ph < 1 || ph > 400000) {
    fail(error, QStringLiteral("Área grande demais para esse zoom — diminua o zoom máximo."));
    return {};
  }
  // The window is always the full world, so pixel offsets in this raster count from its top left
  // corner. The VRT's source offsets rely on that.
  QString desc = QStringLiteral("<GDAL_WMS><Service name=\"VirtualEarth\">") +
                 el("ServerUrl", xmlEscape(templ)) + QStringLiteral("</Service><DataWindow>") +
                 el("UpperLeftX", num(-kHalf, 9)) + el("UpperLeftY", num(kHalf, 9)) +
                 el("LowerRightX", num(kHalf, 9)) + el("LowerRightY", num(-kHalf, 9)) +
                 el("TileLevel", QString::number(z)) + el("TileCountX", "1") +
                 el("TileCountY", "1") + el("YOrigin", "top") + QStringLiteral("</DataWindow>") +
                 tileTail(templ, bands, cache) + QStringLiteral("</GDAL_WMS>");
  // Without a cache folder the file goes to the user's own cache, never to a
  // predictable name in the shared temporary folder.
  const QString folder = cacheFolder.isEmpty() ? Gdal::tileCacheFolder() : cacheFolder;
  QString refused;
  if (!LinkRule::makeFolder(folder, &refused)) {
    fail(error, QStringLiteral("Não consegui gravar o arquivo de ladrilhos na pasta de cache: ") +
                    refused);
    return {};
  }
  // The fixed seed gives the same name from run to run. The area is left out because the file
  // covers the world: another area with the same template, zoom and band count writes the same
  // name again.
  const size_t h = qHash(templ + QString::number(z) + QString::number(bands), 0);
  const QString file = QDir(folder).absoluteFilePath(
      QStringLiteral("quadkey_") + QString::number(quint64(h), 16) + QStringLiteral(".xml"));
  QSaveFile f(file);
  const QByteArray bytes = desc.toUtf8();
  // The steps stop at the first failure, and a file that was not committed never takes the final
  // name, so an earlier complete one survives.
  if (!AtomicFile::open(f, QIODevice::WriteOnly) || !AtomicFile::write(f, bytes) ||
      !AtomicFile::commit(f)) {
    fail(error, QStringLiteral("Não consegui gravar o arquivo de ladrilhos na pasta de cache."));
    return {};
  }
  const double B = r.B;
  // The GeoTransform holds the left edge, the pixel width, the top edge and a negative pixel
  // height, since rows run south. With z = 1 and x0 = 1 the left edge is 0 and a pixel is about
  // 78271.5 m wide.
  QString vrt = QStringLiteral(
                    "<VRTDataset rasterXSize=\"%1\" rasterYSize=\"%2\"><SRS>EPSG:3857</SRS>"
                    "<GeoTransform>%3,%4,0,%5,0,%6</GeoTransform>")
                    .arg(pw)
                    .arg(ph)
                    .arg(num(r.x0 * B - kHalf, 9), num(B / 256, 12), num(kHalf - r.y0 * B, 9),
                         num(-B / 256, 12));
  const QString src = xmlEscape(QDir::toNativeSeparators(file));
  // Each band copies the same rectangle of the world raster to the VRT's origin: with x0 = 10,
  // xOff is 2560. Source and target sizes are equal, so nothing is resampled. Band 4 exists only
  // for transparent sources and is marked as alpha.
  for (int i = 1; i <= bands; ++i) {
    vrt += QStringLiteral(
               "<VRTRasterBand dataType=\"Byte\" band=\"%1\">%2<SimpleSource><SourceFilename "
               "relativeToVRT=\"0\">%3</SourceFilename><SourceBand>%1</SourceBand><SrcRect "
               "xOff=\"%4\" yOff=\"%5\" xSize=\"%6\" ySize=\"%7\"/><DstRect xOff=\"0\" yOff=\"0\" "
               "xSize=\"%6\" ySize=\"%7\"/></SimpleSource></VRTRasterBand>")
               .arg(QString::number(i),
                    i == 4 ? QStringLiteral("<ColorInterp>Alpha</ColorInterp>") : QString(), src,
                    QString::number(r.x0 * 256), QString::number(r.y0 * 256), QString::number(pw),
                    QString::number(ph));
  }
  vrt += QStringLiteral("</VRTDataset>");
  return vrt;
}

// Returns a single descriptor with its window aligned to the tile grid. Templates with a quadkey
// take the two-layer route instead.
QString tileDescriptor(const OnlineSource& s, const QRectF& area, int drawingEpsg,
                       const QString& cache, const QString& cacheFolder, int bands,
                       QString* error) {
  const Gdal::XyzUrl x = Gdal::normalizeXyzUrl(s.url, error);
  // An empty address means the template was rejected, and normalizeXyzUrl has already written the
  // reason.
  if (x.url.isEmpty()) return {};
  if (x.quadkey)
    return quadkeyDescriptor(x.url, area, drawingEpsg, s.maxZoom, bands, cache, cacheFolder, error);
  QRectF m;
  if (!transformBox(area, drawingEpsg, 3857, &m, error)) return {};
  const int z = std::clamp(s.maxZoom, 1, 22);
  const TileRange r = tileRange(m, z);
  // Looks for the smallest number of levels to go up until the whole range lies in one tile. For
  // columns 5 to 6 at z = 3: k = 1 gives 2 and 3, k = 2 gives 1 and 1, so j = 2 if the rows agree
  // as well. If no k fits, j stays z, which is the whole world.
  int j = z;
  for (int k = 0; k < z; ++k) {
    if ((r.x1 >> k) <= (r.x0 >> k) && (r.y1 >> k) <= (r.y0 >> k)) {
      j = k;
      break;
    }
  }
  // The side of that coarser tile counted in tiles of zoom z, always a power of two. With j = 2 it
  // is 4.
  const qint64 F = qint64(1) << j;
  // Rounds down to the start of the coarser tile: x0 = 5 with F = 4 gives 4, so the window spans
  // columns 4 to 7. This alignment lets reduced views fall exactly on the server's tiles of lower
  // zoom.
  const qint64 X0 = (r.x0 / F) * F, Y0 = (r.y0 / F) * F;
  const double B = r.B;
  const qint64 tileY = x.invertedY ? (Y0 + F) - (qint64(1) << z) : Y0;
  // The window is the aligned square, often larger than the drawing's area. Its corners, TileX and
  // sizes all come from X0, Y0 and F and must change together, or the image shifts. F = 4 gives
  // 1024 pixels per side.
  QString t =
      QStringLiteral("<GDAL_WMS><Service name=\"TMS\">") + el("ServerUrl", xmlEscape(x.url)) +
      QStringLiteral("</Service><DataWindow>") + el("UpperLeftX", num(X0 * B - kHalf, 10)) +
      el("UpperLeftY", num(kHalf - Y0 * B, 10)) + el("LowerRightX", num((X0 + F) * B - kHalf, 10)) +
      el("LowerRightY", num(kHalf - (Y0 + F) * B, 10)) + el("TileLevel", QString::number(z)) +
      el("TileX", QString::number(X0)) + el("TileY", QString::number(tileY)) +
      el("SizeX", QString::number(F * 256)) + el("SizeY", QString::number(F * 256)) +
      el("YOrigin", x.invertedY ? "bottom" : "top") + QStringLiteral("</DataWindow>") +
      tileTail(x.url, bands, cache) + QStringLiteral("</GDAL_WMS>");
  return t;
}
}  // namespace

namespace Gdal {

// Entry point for online layers: it checks the input, prepares the parts the services share and
// picks the builder by `kind`. An empty result means failure, with the text in `error`.
QString onlineDescriptor(const OnlineSource& s, const QRectF& area, int drawingEpsg,
                         const QString& cacheFolder, QString* error) {
  if (!loadApi(error)) return {};
  // Written as !(x > 0) so that a NaN size is refused too; x <= 0 would let it through.
  if (!(area.width() > 0) || !(area.height() > 0) || drawingEpsg < 1) {
    fail(error, QStringLiteral("Área do desenho inválida."));
    return {};
  }
  // Without a folder the element is left out altogether. The path is escaped here, so the builders
  // insert this text unchanged.
  const QString cache = cacheFolder.isEmpty()
                            ? QString()
                            : QStringLiteral("<Cache><Path>%1</Path></Cache>")
                                  .arg(xmlEscape(QDir::toNativeSeparators(cacheFolder)));
  // Red, green and blue, plus alpha for transparent layers.
  const int bands = s.transparent ? 4 : 3;
  if (s.kind == 2) return tileDescriptor(s, area, drawingEpsg, cache, cacheFolder, bands, error);
  if (s.kind == 0) return wmsDescriptor(s, area, drawingEpsg, cache, bands, error);
  // Any kind other than 2 and 0 ends up as WMTS.
  return wmtsDescriptor(s, area, drawingEpsg, cache, bands, error);
}

// Turns the many spellings found in copied tile addresses into GDAL's ${...} form. Placeholders
// are first reduced to one plain spelling, then checked, and converted last. A rejected template
// gives an empty `url` and a message.
XyzUrl normalizeXyzUrl(const QString& templ, QString* error) {
  XyzUrl out;
  QString t = templ.trimmed();
  // Addresses copied from a browser often have their braces encoded. This has to come before the
  // "%24{" step: "%24%7Bz%7D" first becomes "%24{z}" and then "{z}".
  t.replace(QLatin1String("%7B"), QLatin1String("{"), Qt::CaseInsensitive);
  t.replace(QLatin1String("%7D"), QLatin1String("}"), Qt::CaseInsensitive);
  t.replace(QLatin1String("%24{"), QLatin1String("{"), Qt::CaseInsensitive);
  // Makes a template already in GDAL's form acceptable: "${z}" goes back to "{z}", so the final
  // conversion does not give it a second dollar sign.
  t.replace(QLatin1String("${"), QLatin1String("{"));
  if (!t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
      !t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    fail(error, QStringLiteral("Cole o endereço completo, começando com https://"));
    return {};
  }
  t.replace(QLatin1String("{zoom}"), QLatin1String("{z}"), Qt::CaseInsensitive);
  t.replace(QLatin1String("{TileMatrix}"), QLatin1String("{z}"), Qt::CaseInsensitive);
  t.replace(QLatin1String("{TileCol}"), QLatin1String("{x}"), Qt::CaseInsensitive);
  t.replace(QLatin1String("{TileRow}"), QLatin1String("{y}"), Qt::CaseInsensitive);
  bool inverted = false;
  // "{-y}" marks rows counted from the bottom. The sign is removed so the later checks see a plain
  // {y}, and the fact is kept in the flag.
  if (t.contains(QLatin1String("{-y}"))) {
    inverted = true;
    t.replace(QLatin1String("{-y}"), QLatin1String("{y}"));
  }
  // {s} stands for one of several equivalent subdomains, and one fixed value is chosen. It is "1"
  // after "mt" or a digit, or for the two named services, and "a" otherwise: "mt{s}" becomes
  // "mt1".
  const int s = t.indexOf(QLatin1String("{s}"));
  if (s >= 0) {
    const bool afterMt =
        s >= 2 && t.mid(s - 2, 2).compare(QLatin1String("mt"), Qt::CaseInsensitive) == 0;
    const bool afterDigit = s >= 1 && t.at(s - 1).isDigit();
    const bool one = afterMt || afterDigit ||
                     t.contains(QLatin1String("virtualearth"), Qt::CaseInsensitive) ||
                     t.contains(QLatin1String("google"), Qt::CaseInsensitive);
    t.replace(QLatin1String("{s}"), one ? QLatin1String("1") : QLatin1String("a"));
  }
  // The suffix asks for double-size tiles. Removing it keeps them at 256 pixels, the block size
  // written by tileTail.
  t.remove(QLatin1String("{r}"));
  // A quadkey already encodes level, column and row, so {z}, {x} and {y} are not required for such
  // a template.
  if (t.contains(QLatin1String("{q}")) ||
      t.contains(QLatin1String("{quadkey}"), Qt::CaseInsensitive)) {
    // The long name is folded into {q} first. In the reverse order the freshly written
    // "${quadkey}" would match again and be damaged.
    t.replace(QLatin1String("{quadkey}"), QLatin1String("{q}"), Qt::CaseInsensitive);
    t.replace(QLatin1String("{q}"), QLatin1String("${quadkey}"));
    out.url = t;
    out.quadkey = true;
    out.invertedY = inverted;
    return out;
  }
  if (!t.contains(QLatin1String("{z}")) || !t.contains(QLatin1String("{x}")) ||
      !t.contains(QLatin1String("{y}"))) {
    fail(error, QStringLiteral("O endereço XYZ precisa ter {z}, {x} e {y} (ou {q} / {quadkey}). "
                               "Copie o endereço de ladrilhos do provedor das imagens."));
    return {};
  }
  // The known placeholders are taken out of a copy, so whatever still looks like {name} is
  // something the program cannot fill, such as {apikey}. `t` itself stays intact for the
  // conversion below.
  QString rest = t;
  rest.remove(QLatin1String("{z}")).remove(QLatin1String("{x}")).remove(QLatin1String("{y}"));
  static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z_\\-]+\\}"));
  // Only the first unknown placeholder is named in the message. The pattern accepts letters, "_"
  // and "-" between the braces.
  const auto m = placeholder.match(rest);
  if (m.hasMatch()) {
    fail(error,
         QStringLiteral("O endereço tem %1, que não dá para preencher. Troque pelo valor certo "
                        "(por exemplo a sua chave de acesso).")
             .arg(m.captured(0)));
    return {};
  }
  // Done after the checks, which look for the plain form.
  t.replace(QLatin1String("{z}"), QLatin1String("${z}"));
  t.replace(QLatin1String("{x}"), QLatin1String("${x}"));
  t.replace(QLatin1String("{y}"), QLatin1String("${y}"));
  out.url = t;
  out.invertedY = inverted;
  return out;
}

// Takes one bit of x and one of y per level, highest first, so a tile's key begins with the key of
// its parent. Level 3, x = 3, y = 5: the bits give 2, 1 and 3, so "213". Level 0 gives an empty
// string.
QString quadkey(int level, qint64 x, qint64 y) {
  QString out;
  for (int i = level - 1; i >= 0; --i) {
    int d = 0;
    if ((x >> i) & 1) d += 1;
    if ((y >> i) & 1) d += 2;
    out += QChar('0' + d);
  }
  return out;
}

// Matches by substring, so tile servers under a listed domain count as well. An invalid address or
// one without a host is not a volunteer's.
bool servidorVoluntario(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString host = url.host().toLower();
  if (host.isEmpty()) return false;
  for (const QString& e : volunteerHosts()) {
    const QString f = e.trimmed().toLower();
    // Blank entries in the stored list are skipped, since every host contains the empty string and
    // all servers would match.
    if (!f.isEmpty() && host.contains(f)) return true;
  }
  return false;
}

// Limits parallel downloads per descriptor; tileTail writes it as MaxConnections.
int conexoesPara(const QUrl& url) {
  return servidorVoluntario(url) ? 2 : 8;
}

// Servers run by volunteers get a text naming the program, its version, a page and a contact, so
// their operators can tell who is calling. Other hosts get a browser-like text ending in the
// program's name.
QString userAgentPara(const QUrl& url) {
  if (!servidorVoluntario(url))
    return QStringLiteral(
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/120.0 Safari/537.36 Marvendo");
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = QStringLiteral("1.0");
  // Locked only after servidorVoluntario has returned, because that call takes the same mutex
  // through volunteerHosts and would block forever here.
  QMutexLocker lock(&settingsMutex());
  const QString page = settings()
                           .value(QStringLiteral("Online/paginaProduto"),
                                  QStringLiteral("https://www.marvendo.com.br"))
                           .toString();
  const QString mail =
      settings()
          .value(QStringLiteral("Online/contato"), QStringLiteral("contato@marvendo.com.br"))
          .toString();
  // The three values are filled in one pass, so a percent sign in the stored page or contact is
  // not read as a placeholder.
  return QStringLiteral("Marvendo/%1 (+%2; %3)").arg(version, page, mail);
}

}  // namespace Gdal
