/*
 * Builds the GetCapabilities request for a typed address, reads the XML answer into a flat list of
 * layers, and makes an online source from the one chosen. The root element of the answer, not the
 * request, decides whether it is treated as WMS or WMTS, and that kind selects the branch in the
 * reading and in the source. The typed address is needed again at the end, because a WMTS source
 * points at the capabilities document and a WMS one falls back on it. Failures in the answer are
 * returned as text in `error`.
 */
#include "raster/OnlineCaps.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include "raster/Gdal.h"

namespace OnlineCaps {

QString capabilitiesUrl(int kind, const QString& serverAddress) {
  QUrl url = QUrl(serverAddress.trimmed(), QUrl::TolerantMode);
  // A WMTS path ending in .xml already names a capabilities document, so it gets no query.
  if (kind == 1 && url.path().endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
    return serverAddress.trimmed();
  QUrlQuery q(url);
  QList<QPair<QString, QString>> items;
  // Drops these three keys in any case, so the ones added below are not duplicated, and keeps the
  // server's own parameters: "?map=a&request=GetMap" becomes
  // "?map=a&SERVICE=WMS&REQUEST=GetCapabilities" for WMS. VERSION is not put back, which leaves
  // the choice to the server.
  for (const auto& it : q.queryItems(QUrl::FullyDecoded)) {
    const QString k = it.first.toUpper();
    if (k == QLatin1String("SERVICE") || k == QLatin1String("REQUEST") ||
        k == QLatin1String("VERSION"))
      continue;
    items << it;
  }
  items << qMakePair(QStringLiteral("SERVICE"),
                     kind == 1 ? QStringLiteral("WMTS") : QStringLiteral("WMS"));
  items << qMakePair(QStringLiteral("REQUEST"), QStringLiteral("GetCapabilities"));
  QUrlQuery out;
  out.setQueryItems(items);
  url.setQuery(out);
  return url.toString();
}

namespace {
// A layer still being read. `named` decides whether it is listed: a WMS layer without a Name only
// groups others and cannot be requested.
struct Frame {
  Layer layer;
  bool named = false;
};

bool containsCi(const QStringList& l, const QString& v) {
  for (const QString& s : l)
    if (s.compare(v, Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

Capabilities parse(const QByteArray& document) {
  Capabilities c;
  QXmlStreamReader r(document);
  QStringList stack;
  QList<Frame> frames;
  bool first = true;
  QString tmsId, tmsCrs;
  static const QRegularExpression ws(QStringLiteral("\\s+"));
  // The current element is already on the stack when these are called, so its parent is the second
  // name from the end.
  auto parent = [&]() { return stack.size() >= 2 ? stack.at(stack.size() - 2) : QString(); };
  auto grand = [&]() { return stack.size() >= 3 ? stack.at(stack.size() - 3) : QString(); };
  // Layers are listed as they close, so nested WMS layers come before the parent that holds them.
  auto closeLayer = [&]() {
    if (frames.isEmpty()) return;
    Frame f = frames.takeLast();
    if (f.named) {
      if (f.layer.title.isEmpty()) f.layer.title = f.layer.name;
      c.layers << f.layer;
    }
  };
  while (!r.atEnd()) {
    const auto tok = r.readNext();
    if (tok == QXmlStreamReader::StartElement) {
      const QString n = r.name().toString();
      // An exception report keeps its error and reading goes on, while an unknown root ends it at
      // once. Names are compared without their namespace prefix.
      if (first) {
        first = false;
        if (n == QLatin1String("WMT_MS_Capabilities") || n == QLatin1String("WMS_Capabilities")) {
          c.kind = 0;
        } else if (n == QLatin1String("Capabilities")) {
          c.kind = 1;
        } else if (n == QLatin1String("ServiceExceptionReport") ||
                   n == QLatin1String("ExceptionReport")) {
          c.kind = 0;
          c.error = QStringLiteral("O servidor respondeu com erro.");
        } else {
          c.error = QStringLiteral("A resposta não é uma lista de camadas WMS/WMTS.");
          return c;
        }
        c.version = r.attributes().value(QLatin1String("version")).toString();
      }
      stack << n;
      const QString par = parent();
      if (c.kind == 0) {
        if (n == QLatin1String("Layer")) {
          Frame f;
          // A nested WMS layer inherits its parent's systems. They are copied as it opens, so only
          // those listed before the nested layer reach it.
          if (!frames.isEmpty()) f.layer.crs = frames.last().layer.crs;
          frames << f;
        } else if (!frames.isEmpty() && par == QLatin1String("Layer") &&
                   (n == QLatin1String("Name") || n == QLatin1String("Title") ||
                    n == QLatin1String("SRS") || n == QLatin1String("CRS"))) {
          const QString text = r.readElementText(QXmlStreamReader::SkipChildElements);
          // readElementText has consumed the end tag, so no EndElement will pop this name; without
          // the removal every later parent test would be off by one level.
          stack.removeLast();
          Frame& f = frames.last();
          if (n == QLatin1String("Name")) {
            f.layer.name = text.trimmed();
            if (!f.layer.name.isEmpty()) f.named = true;
          } else if (n == QLatin1String("Title")) {
            f.layer.title = text.trimmed();
          } else {
            // One element may hold several codes: "EPSG:4326 EPSG:4674" adds two, less those
            // already inherited.
            for (const QString& part : text.split(ws, Qt::SkipEmptyParts))
              if (!containsCi(f.layer.crs, part)) f.layer.crs << part;
          }
        } else if (n == QLatin1String("OnlineResource") && stack.size() >= 5 &&
                   stack.at(stack.size() - 5) == QLatin1String("GetMap") && c.getMapUrl.isEmpty()) {
          // Five names deep is GetMap/DCPType/HTTP/Get/OnlineResource, which keeps out the
          // addresses of other operations; the first one that is not empty stays.
          const auto at = r.attributes();
          QString href =
              at.value(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href"))
                  .toString();
          // Finds the attribute by its written name when the xlink prefix is bound to another
          // namespace address.
          if (href.isEmpty()) {
            for (const auto& a : at)
              if (a.qualifiedName() == QLatin1String("xlink:href")) href = a.value().toString();
          }
          c.getMapUrl = href;
        }
      } else {
        if (n == QLatin1String("Layer") && par == QLatin1String("Contents")) {
          frames << Frame();
        } else if (!frames.isEmpty() && par == QLatin1String("Layer") &&
                   (n == QLatin1String("Identifier") || n == QLatin1String("Title") ||
                    n == QLatin1String("Format"))) {
          // Only direct children of Layer get here, so the Identifier of a Style inside it does
          // not replace the layer's name.
          const QString text = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
          stack.removeLast();
          Frame& f = frames.last();
          if (n == QLatin1String("Identifier")) {
            f.layer.name = text;
            f.named = true;
          } else if (n == QLatin1String("Title")) {
            f.layer.title = text;
          } else {
            f.layer.formats << text;
          }
        } else if (!frames.isEmpty() && par == QLatin1String("TileMatrixSetLink") &&
                   n == QLatin1String("TileMatrixSet")) {
          const QString text = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
          stack.removeLast();
          frames.last().layer.tileMatrixSets << text;
        } else if (par == QLatin1String("TileMatrixSet") && grand() == QLatin1String("Contents") &&
                   (n == QLatin1String("Identifier") || n == QLatin1String("SupportedCRS"))) {
          // The grandparent test admits the sets defined under Contents; the Identifier of each
          // TileMatrix lies one level deeper and is passed over.
          const QString text = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
          stack.removeLast();
          if (n == QLatin1String("Identifier"))
            tmsId = text;
          else
            tmsCrs = text;
        }
      }
    } else if (tok == QXmlStreamReader::EndElement) {
      if (stack.isEmpty()) continue;
      const QString n = stack.takeLast();
      const QString par = stack.isEmpty() ? QString() : stack.last();
      if (c.kind == 0) {
        if (n == QLatin1String("Layer")) closeLayer();
      } else if (par == QLatin1String("Contents")) {
        if (n == QLatin1String("Layer")) {
          closeLayer();
        } else if (n == QLatin1String("TileMatrixSet")) {
          // Both lists grow together, an empty text standing for a missing value, because
          // sourceFor pairs them by index.
          c.tileMatrixSetIds << tmsId;
          c.tileMatrixSetCrs << tmsCrs;
          tmsId.clear();
          tmsCrs.clear();
        }
      }
    }
  }
  // An answer cut short after some layers still gives those layers; the XML error is told only
  // when there are none.
  if (r.hasError() && c.layers.isEmpty()) {
    c.error = QStringLiteral("Resposta do servidor ilegível: ") + r.errorString();
  } else if (c.error.isEmpty() && c.layers.isEmpty()) {
    c.error = QStringLiteral("O servidor não tem camadas disponíveis.");
  }
  return c;
}

OnlineSource sourceFor(const Capabilities& caps, int index, const QString& typed, int drawingEpsg,
                       bool transparent) {
  OnlineSource s;
  // An index outside the list gives a default source, with an empty address.
  if (index < 0 || index >= caps.layers.size()) return s;
  const Layer& l = caps.layers.at(index);
  s.kind = caps.kind;
  s.layer = l.name;
  s.title = l.title;
  s.transparent = transparent;
  if (caps.kind == 0) {
    s.version =
        caps.version == QLatin1String("1.3.0") ? QStringLiteral("1.3.0") : QStringLiteral("1.1.1");
    s.url = caps.getMapUrl.isEmpty() ? typed.trimmed() : caps.getMapUrl;
    QList<int> codes;
    for (const QString& t : l.crs) codes << Gdal::epsgFromText(t);
    int chosen = 0;
    // The drawing's own system comes first, then the common ones in this order: for drawing 31982
    // and a layer with 3857 and 4326, 4326 is chosen. 900913 is an unofficial code for Web
    // Mercator, so it is stored as 3857.
    for (int want : {drawingEpsg, 4674, 4326, 3857, 900913}) {
      if (codes.contains(want)) {
        chosen = want == 900913 ? 3857 : want;
        break;
      }
    }
    if (chosen <= 0) {
      for (int c : codes)
        if (c > 0) {
          chosen = c;
          break;
        }
    }
    if (chosen <= 0) chosen = 4326;
    s.crs = QStringLiteral("EPSG:%1").arg(chosen);
    // JPEG has no alpha channel, so transparency needs PNG.
    s.format = transparent ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
  } else {
    const QString t = typed.trimmed();
    s.url = (t.contains(QLatin1String("GetCapabilities"), Qt::CaseInsensitive) ||
             t.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
                ? t
                : capabilitiesUrl(1, t);
    // Lower rank wins: 0 the drawing's system, 1 Web Mercator, 2 another known code, 3 unknown.
    // Starting at 4 lets even an unknown set be taken, and the strict comparison keeps the first
    // of equals. For drawing 31982, sets in 4326 and 3857 rank 2 and 1, so the second is chosen.
    int bestRank = 4, bestCode = 0;
    QString best;
    for (const QString& link : l.tileMatrixSets) {
      const int i = caps.tileMatrixSetIds.indexOf(link);
      const int code = i >= 0 && i < caps.tileMatrixSetCrs.size()
                           ? Gdal::epsgFromText(caps.tileMatrixSetCrs.at(i))
                           : 0;
      const int rank = code == drawingEpsg && code > 0 ? 0 : code == 3857 ? 1 : code > 0 ? 2 : 3;
      if (rank < bestRank) {
        bestRank = rank;
        best = link;
        bestCode = code;
      }
    }
    s.tileMatrixSet = best;
    s.crs = bestCode > 0 ? QStringLiteral("EPSG:%1").arg(bestCode) : QString();
    s.format = l.formats.isEmpty() ? QString() : l.formats.first();
  }
  return s;
}

}  // namespace OnlineCaps
