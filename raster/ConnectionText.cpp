/*
 * Turns a connection text starting with "WMS:" or "WMTS:" into a descriptor text for GDAL. The
 * prefix picks the path: a WMTS text is written straight into XML here, while a WMS GetMap address
 * is taken apart into an OnlineSource, an area and an EPSG code, from which Gdal::onlineDescriptor
 * makes the result. Refusals found here return an empty string and put the reason in error if the
 * caller gave one.
 */
#include "raster/ConnectionText.h"

#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "raster/Gdal.h"

namespace {

QString fail(QString* error, const QString& why) {
  if (error) *error = why;
  return {};
}

// A code that is not listed counts as projected: fromWms then neither swaps its box nor assumes
// the whole world for it.
bool geographic(int epsg) {
  return epsg == 4326 || epsg == 4674 || epsg == 4618 || epsg == 4989;
}

// The ampersand must be replaced first; done later, it would turn a fresh &lt; into &amp;lt;.
QString xml(QString s) {
  return s.replace(QLatin1Char('&'), QLatin1String("&amp;"))
      .replace(QLatin1Char('<'), QLatin1String("&lt;"))
      .replace(QLatin1Char('>'), QLatin1String("&gt;"))
      .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// "WMTS:url[,layer=..][,tilematrixset=..][,...]": options after the address, split at
// commas; a part without "=" still belongs to the address.
QString fromWmts(const QString& rest, QString* error) {
  // For "U,x,layer=a,tilematrixset=t" the address becomes "U,x", the layer a and the matrix set t.
  // Keys are matched in any case, options with other keys are ignored, and only the first equals
  // sign splits, so a value may contain more of them.
  const QStringList parts = rest.split(QLatin1Char(','));
  QString url = parts.value(0), layer, tms;
  for (int i = 1; i < parts.size(); ++i) {
    const int eq = parts[i].indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? QString() : parts[i].left(eq).trimmed().toLower();
    if (eq < 0) {
      url += QLatin1Char(',') + parts[i];
    } else if (key == QLatin1String("layer")) {
      layer = parts[i].mid(eq + 1).trimmed();
    } else if (key == QLatin1String("tilematrixset")) {
      tms = parts[i].mid(eq + 1).trimmed();
    }
  }
  if (layer.isEmpty())
    return fail(error, QStringLiteral("o endereço WMTS: não diz a camada (layer=)."));
  QString out =
      QStringLiteral("<GDAL_WMTS><GetCapabilitiesUrl>%1</GetCapabilitiesUrl><Layer>%2</Layer>")
          .arg(xml(url.trimmed()), xml(layer));
  // Appended as a text of its own: calling arg() on out would take a percent escape in the
  // address, such as %20, for a marker.
  if (!tms.isEmpty()) out += QStringLiteral("<TileMatrixSet>%1</TileMatrixSet>").arg(xml(tms));
  out += QStringLiteral("<BandsCount>4</BandsCount><Cache/></GDAL_WMTS>");
  return out;
}

// "WMS:" + a GetMap address: its layer, system, format and box make our WMS descriptor.
QString fromWms(const QString& rest, QString* error) {
  QUrl url(rest.trimmed(), QUrl::StrictMode);
  if (!url.isValid())
    return fail(error, QStringLiteral("o endereço WMS: não é um endereço válido."));
  QUrlQuery q(url);
  QUrlQuery kept;
  OnlineSource s;
  s.kind = 0;
  QString bbox;
  // Parameter names are compared in upper case, since WMS treats them as case-insensitive; if one
  // is repeated, the last value wins.
  for (const auto& kv : q.queryItems(QUrl::FullyDecoded)) {
    const QString k = kv.first.toUpper();
    if (k == QLatin1String("LAYERS"))
      s.layer = kv.second;
    else if (k == QLatin1String("SRS") || k == QLatin1String("CRS"))
      s.crs = kv.second;
    else if (k == QLatin1String("VERSION"))
      s.version = kv.second;
    else if (k == QLatin1String("FORMAT"))
      s.format = kv.second;
    else if (k == QLatin1String("TRANSPARENT"))
      s.transparent = kv.second.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    else if (k == QLatin1String("BBOX"))
      bbox = kv.second;
    else if (k != QLatin1String("SERVICE") && k != QLatin1String("REQUEST") &&
             k != QLatin1String("WIDTH") && k != QLatin1String("HEIGHT") &&
             k != QLatin1String("STYLES"))
      kept.addQueryItem(kv.first, kv.second);  // the server's own parameters stay
  }
  if (s.layer.isEmpty())
    return fail(error, QStringLiteral("o endereço WMS: não diz a camada (LAYERS)."));
  // Without SRS or CRS the box is read as EPSG:4326. The code is then written back in one uniform
  // form, whatever spelling the address used.
  const int epsg = s.crs.isEmpty() ? 4326 : Gdal::epsgFromText(s.crs);
  if (epsg < 1)
    return fail(error,
                QStringLiteral("o endereço WMS: usa um sistema de coordenadas sem código EPSG."));
  s.crs = QStringLiteral("EPSG:%1").arg(epsg);
  QRectF area;
  const QStringList b = bbox.split(QLatin1Char(','));
  if (b.size() == 4) {
    double v[4];
    bool ok = true;
    // The loop stops at the first part that is no number, which leaves area empty and leads to the
    // refusal below.
    for (int i = 0; i < 4 && ok; ++i) v[i] = b[i].toDouble(&ok);
    if (ok) {
      // WMS 1.3.0 gives geographic boxes latitude first.
      if (s.version == QLatin1String("1.3.0") && geographic(epsg)) {
        // A box of -30,-60,-20,-50 becomes -60,-30,-50,-20, so x runs from -60 to -50 and y from
        // -30 to -20.
        std::swap(v[0], v[1]);
        std::swap(v[2], v[3]);
      }
      area = QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3])).normalized();
    }
  } else if (bbox.isEmpty() && geographic(epsg)) {
    // The whole world in degrees, which makes sense only for a geographic system; a projected one
    // must bring its own box.
    area = QRectF(-180, -90, 360, 180);
  }
  // Written as a negated comparison so that a NaN side is refused too.
  if (!(area.width() > 0) || !(area.height() > 0))
    return fail(error, QStringLiteral("o endereço WMS: não diz a área (BBOX)."));
  // Only the server's own parameters go back into the address; layer, format and the like travel
  // in s, and the box in area.
  url.setQuery(kept);
  s.url = url.toString(QUrl::FullyEncoded);
  return Gdal::onlineDescriptor(s, area, epsg, Gdal::tileCacheFolder(), error);
}

}  // namespace

QString descriptorFromConnection(const QString& text, QString* error) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1String("WMTS:"), Qt::CaseInsensitive)) return fromWmts(t.mid(5), error);
  if (t.startsWith(QLatin1String("WMS:"), Qt::CaseInsensitive)) return fromWms(t.mid(4), error);
  return fail(error, QStringLiteral("não é um endereço WMS: ou WMTS:."));
}
