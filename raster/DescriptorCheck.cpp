// Descriptor text reaches the reader from drawing files, which may come from
// anyone. Only the shapes that our own descriptor builders write are handed to
// GDAL, and always with our own tile cache folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "base/BoundedRead.h"
#include "raster/ConnectionText.h"
#include "raster/Gdal.h"

namespace {
// Default reason for a refusal. safeDescriptor reports it unless a check puts a more exact
// sentence in its place.
const char* kRefused =
    "a descrição da camada online não tem um formato aceito (só WMS, WMTS ou ladrilhos XYZ "
    "por http ou https).";

// Reference systems are named the way our builders write them, so GDAL never
// takes one of them as a file name or a network address.
bool epsgCode(const QString& s) {
  // Case-sensitive and limited to six digits: "EPSG:31983" passes, while "epsg:31983", a WKT text
  // or a file name does not.
  static const QRegularExpression re(QStringLiteral("^EPSG:[0-9]{1,6}$"));
  return re.match(s.trimmed()).hasMatch();
}

// Only the scheme is tested here; host and path go through as written.
bool httpUrl(const QString& s) {
  const QString t = s.trimmed();
  return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Names accepted below a GDAL_WMS root. The set is flat: rewriteService checks the position of
// Cache and Path only. The text of a name added here is copied to the output unchecked unless the
// Characters case tests it too.
const QSet<QString>& wmsElements() {
  static const QSet<QString> s = {"Service",
                                  "Version",
                                  "ServerUrl",
                                  "SRS",
                                  "CRS",
                                  "ImageFormat",
                                  "Transparent",
                                  "Layers",
                                  "Styles",
                                  "BBoxOrder",
                                  "DataWindow",
                                  "UpperLeftX",
                                  "UpperLeftY",
                                  "LowerRightX",
                                  "LowerRightY",
                                  "SizeX",
                                  "SizeY",
                                  "TileLevel",
                                  "TileX",
                                  "TileY",
                                  "TileCountX",
                                  "TileCountY",
                                  "YOrigin",
                                  "Projection",
                                  "BlockSizeX",
                                  "BlockSizeY",
                                  "OverviewCount",
                                  "BandsCount",
                                  "UserAgent",
                                  "MaxConnections",
                                  "ZeroBlockHttpCodes",
                                  "ZeroBlockOnServerException",
                                  "Cache",
                                  "Path"};
  return s;
}
const QSet<QString>& wmtsElements() {
  static const QSet<QString> s = {
      "GetCapabilitiesUrl", "Layer",      "TileMatrixSet", "DataWindow",
      "UpperLeftX",         "UpperLeftY", "LowerRightX",   "LowerRightY",
      "BandsCount",         "Cache",      "Path"};
  return s;
}
// VRTDataset is left out on purpose of matching: checkVrt accepts it as the root only, so a nested
// one is refused.
const QSet<QString>& vrtElements() {
  static const QSet<QString> s = {"SRS",         "GeoTransform", "VRTRasterBand",
                                  "ColorInterp", "SimpleSource", "SourceFilename",
                                  "SourceBand",  "SrcRect",      "DstRect"};
  return s;
}

// Parses a GDAL_WMS / GDAL_WMTS document and writes it again, allowing only known
// elements, http(s) addresses and the given cache folder. `services` lists the
// accepted WMS service names. Returns empty on refusal.
QString rewriteService(const QString& text, const QStringList& services, const QString& cache,
                       QString* why) {
  // Reader and writer advance together, token by token, and `stack` holds the open elements. Any
  // refusal returns an empty text, so a half-written `out` never leaves this function.
  QXmlStreamReader r(text);
  QString out;
  QXmlStreamWriter w(&out);
  bool inCache = false, sawRoot = false, sawUrl = false;
  QString root;
  QStringList stack;
  while (!r.atEnd()) {
    const auto tok = r.readNext();
    switch (tok) {
      case QXmlStreamReader::StartDocument:
      case QXmlStreamReader::Comment:
        break;
      case QXmlStreamReader::Characters:
        if (r.isWhitespace()) break;
        if (stack.isEmpty()) return {};
        if (inCache) break;  // the folder is ours, whatever the text said
        if (stack.last() == "ServerUrl" || stack.last() == "GetCapabilitiesUrl") {
          if (!httpUrl(r.text().toString())) {
            *why = QStringLiteral(
                "o endereço da camada online precisa começar com http:// ou https://.");
            return {};
          }
          sawUrl = true;
        }
        if ((stack.last() == "SRS" || stack.last() == "CRS" || stack.last() == "Projection") &&
            !epsgCode(r.text().toString()))
          return {};
        w.writeCharacters(r.text().toString());
        break;
      case QXmlStreamReader::StartElement: {
        const QString n = r.name().toString();
        // Names are compared without their namespace below, so an element carrying a prefix or a
        // namespace is refused first.
        if (!r.namespaceUri().isEmpty() || !r.prefix().isEmpty()) return {};
        if (!sawRoot) {
          if (n != "GDAL_WMS" && n != "GDAL_WMTS") return {};
          if (!r.attributes().isEmpty()) return {};
          sawRoot = true;
          root = n;
        } else {
          const auto& allowed = root == "GDAL_WMS" ? wmsElements() : wmtsElements();
          if (!allowed.contains(n)) return {};
          // Path may stand only directly inside Cache, and Cache only directly under the root (one
          // open element). This keeps the replacement of the folder below tied to a single place.
          if (n == "Path" && (stack.isEmpty() || stack.last() != "Cache")) return {};
          if (n == "Cache" && stack.size() != 1) return {};
          const auto at = r.attributes();
          if (n == "Service") {
            // Service must carry exactly one attribute, a `name` from the caller's list. Other
            // elements below the root may carry none, so the attribute copy further down only ever
            // writes that name.
            if (at.size() != 1 || !services.contains(at.value("name").toString())) return {};
          } else if (!at.isEmpty()) {
            return {};
          }
        }
        // Pushed before the Path branch leaves the switch, because the matching end tag pops it in
        // either case.
        stack << n;
        // The incoming Path is not written at all; `inCache` makes its text be skipped until the
        // end tag.
        if (n == "Path") {
          inCache = true;
          break;
        }
        w.writeStartElement(n);
        for (const auto& a : r.attributes())
          w.writeAttribute(a.name().toString(), a.value().toString());
        // The Path with our folder is written as soon as Cache opens, whether or not the source
        // had one. A document without Cache gets none added.
        if (n == "Cache") {
          w.writeTextElement("Path", QDir::toNativeSeparators(cache));
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        if (stack.isEmpty()) return {};
        // No start tag was written for Path, so writing an end here would close Cache too early
        // and unbalance the output.
        if (stack.last() == "Path") {
          inCache = false;
        } else {
          w.writeEndElement();
        }
        stack.removeLast();
        break;
      case QXmlStreamReader::EndDocument:
        break;
      case QXmlStreamReader::Invalid:
      default:
        // DTDs, entity references, processing instructions and broken XML all stop here.
        return {};
    }
  }
  // An address is mandatory: an empty ServerUrl yields no text token, `sawUrl` stays false and the
  // document is refused.
  if (r.hasError() || !sawRoot || !stack.isEmpty() || !sawUrl) return {};
  return out;
}

// A quadkey VRT names tile description files that we wrote; check each one.
bool quadkeyFileOk(const QString& path) {
  static const QRegularExpression re(QStringLiteral("^quadkey_[0-9a-f]+\\.xml$"));
  // GDAL treats names starting with /vsi as virtual file systems (network, archives, memory), not
  // as plain disk files.
  if (path.startsWith(QLatin1String("/vsi"), Qt::CaseInsensitive)) return false;
  QFileInfo fi(path);
  if (!fi.isAbsolute() || fi.isSymLink() || !fi.isFile() || fi.size() > 65536) return false;
  if (!re.match(fi.fileName()).hasMatch()) return false;
  // Refuses paths with "..", "." or doubled separators: "/a/../b/quadkey_0f.xml" cleans to
  // "/b/quadkey_0f.xml", which differs from the text given.
  if (QDir::cleanPath(path) != QDir::fromNativeSeparators(path)) return false;
  // Opened without waiting on a FIFO put at the name since, and counted as read.
  QFile f;
  if (!BoundedRead::open(f, path)) return false;
  QByteArray bytes;
  bool over = false;
  if (!BoundedRead::readAll(f, 65536, &bytes, &over) || over) return false;
  const QString text = QString::fromUtf8(bytes);
  const QString folder = fi.absolutePath();
  QString why;
  // Used only as a yes or no, since the rewritten text is dropped and the file on disk stays as it
  // is. That is why its own Path is compared below. The VirtualEarth service is accepted only
  // here, not in a descriptor passed directly to safeDescriptor.
  const QString again = rewriteService(text, {QStringLiteral("VirtualEarth")}, folder, &why);
  if (again.isEmpty()) return false;
  // The file must name no cache folder other than its own.
  QXmlStreamReader r(text);
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Path")) {
      const QString p = QDir::fromNativeSeparators(r.readElementText());
      // A folder that does not exist has an empty canonical path and so fails the comparison too.
      // A file with no Path element passes.
      if (QFileInfo(p).canonicalFilePath() != fi.canonicalPath()) return false;
    }
  }
  return true;
}

// Unlike rewriteService, this returns the text unchanged once everything in it is accepted, so
// whatever is not recognised must cause a refusal. At least one SourceFilename with an accepted
// file is required.
QString checkVrt(const QString& text) {
  QXmlStreamReader r(text);
  bool sawRoot = false, sawSource = false;
  QStringList stack;
  while (!r.atEnd()) {
    const auto tok = r.readNext();
    switch (tok) {
      case QXmlStreamReader::StartDocument:
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::EndDocument:
        break;
      case QXmlStreamReader::Characters:
        if (r.isWhitespace()) break;
        if (stack.isEmpty()) return {};
        if (stack.last() == "SourceFilename") {
          if (!quadkeyFileOk(r.text().toString().trimmed())) return {};
          sawSource = true;
        }
        if (stack.last() == "SRS" && !epsgCode(r.text().toString())) return {};
        break;
      case QXmlStreamReader::StartElement: {
        const QString n = r.name().toString();
        if (!r.namespaceUri().isEmpty() || !r.prefix().isEmpty()) return {};
        const auto at = r.attributes();
        // Stays empty for elements without a case below, which means that they may carry no
        // attributes.
        QStringList allowedAttrs;
        if (!sawRoot) {
          if (n != "VRTDataset") return {};
          sawRoot = true;
          allowedAttrs = {"rasterXSize", "rasterYSize"};
        } else {
          if (!vrtElements().contains(n)) return {};
          if (n == "VRTRasterBand") allowedAttrs = {"dataType", "band"};
          if (n == "SourceFilename") {
            // With "0" the file name is taken as written, which agrees with the absolute path that
            // quadkeyFileOk demands. A missing attribute reads as empty and is refused.
            if (at.value("relativeToVRT").toString() != "0") return {};
            allowedAttrs = {"relativeToVRT"};
          }
          if (n == "SrcRect" || n == "DstRect") allowedAttrs = {"xOff", "yOff", "xSize", "ySize"};
        }
        for (const auto& a : at)
          if (!allowedAttrs.contains(a.name().toString())) return {};
        stack << n;
        break;
      }
      case QXmlStreamReader::EndElement:
        if (stack.isEmpty()) return {};
        stack.removeLast();
        break;
      // DTDs, entity references, processing instructions and malformed XML end here.
      default:
        return {};
    }
  }
  if (r.hasError() || !sawRoot || !sawSource) return {};
  return text;
}
}  // namespace

namespace Gdal {

// Only composes the path; it does not create the folder. The generic cache location is shared
// between programs, hence the extra subfolder in the fallback.
QString tileCacheFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty())
    base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Marvendo");
  return base + QStringLiteral("/ladrilhos");
}

// Picks the check by the opening characters and returns its result. On refusal the result is empty
// and `error`, when given, receives the reason; on success `error` is left untouched.
QString safeDescriptor(const QString& descriptor, QString* error) {
  QString t = descriptor.trimmed();
  QString why = QString::fromUtf8(kRefused);
  QString out;
  // Layers stored by other programs as GDAL connection texts: the same checks apply to
  // the descriptor they stand for.
  if (t.startsWith(QLatin1String("WMS:"), Qt::CaseInsensitive) ||
      t.startsWith(QLatin1String("WMTS:"), Qt::CaseInsensitive)) {
    // The converted text replaces `t` and goes on to the same branches below, so a connection text
    // gets no shortcut past the checks.
    t = descriptorFromConnection(t, &why);
    if (t.isEmpty()) {
      if (error) *error = why;
      return {};
    }
  }
  // Both prefixes are needed, as "<GDAL_WMTS" does not begin with "<GDAL_WMS". They only choose
  // the route: "<GDAL_WMSX" gets in here but fails the exact root name test. Text opening with an
  // XML declaration matches no branch and is refused.
  if (t.startsWith(QLatin1String("<GDAL_WMS")) || t.startsWith(QLatin1String("<GDAL_WMTS"))) {
    out =
        rewriteService(t, {QStringLiteral("WMS"), QStringLiteral("TMS")}, tileCacheFolder(), &why);
  } else if (t.startsWith(QLatin1String("<VRTDataset"))) {
    out = checkVrt(t);
  }
  if (out.isEmpty() && error) *error = why;
  return out;
}

}  // namespace Gdal
