/*
 * Resolves the addresses of the São Paulo and IBGE map services from the settings, recognises a
 * pasted link as a WMS source, and probes a tile server for the deepest zoom with real pictures.
 * Addresses are read from the settings at each call, so a change takes effect without a restart.
 * The probe blocks its caller in a nested event loop, one tile at a time. The time limits used
 * here and by the sketch pictures go through the factor at the end.
 */
#include "imagery/ImageLinks.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <cmath>

#include "base/MrvdFile.h"
#include "raster/Gdal.h"

namespace {
const QString kPortalPadrao = QStringLiteral("https://datageo.ambiente.sp.gov.br");
const QString kIbgePadrao = QStringLiteral("https://geoservicos.ibge.gov.br/geoserver/ows");
}  // namespace

QString portalSPBase() {
  QString base = MrvdFile::settings()
                     ->value(QStringLiteral("Imagens/datageoBase"), kPortalPadrao)
                     .toString()
                     .trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // Slashes are cut because the paths appended start with one. A setting of just "/" ends up empty
  // and gives the default.
  return base.isEmpty() ? kPortalPadrao : base;
}

QString portalSPHost() {
  const QString host = QUrl(portalSPBase()).host().toLower();
  // A base typed without a scheme, such as "example.org", parses as a path and has no host; the
  // default host is used then.
  return host.isEmpty() ? QStringLiteral("datageo.ambiente.sp.gov.br") : host;
}

QString urlImagemSP(const QString& layer) {
  return portalSPBase() + QStringLiteral("/geoimage/datageoimg/") + layer + QStringLiteral("/ows");
}

QString ibgeWmsAddress() {
  const QString a = MrvdFile::settings()
                        ->value(QStringLiteral("Imagens/ibgeWms"), kIbgePadrao)
                        .toString()
                        .trimmed();
  return a.isEmpty() ? kIbgePadrao : a;
}

// Tries the portal's own links first, then WMS links in general. With a null `source` it just
// answers whether the link is recognised.
bool fonteWmsDoLink(const QString& link, OnlineSource* source) {
  // The portal's host may be a setting, so the expression is built for the host in use.
  const QUrl base(portalSPBase());
  const QString host = base.port() > 0
                           ? QStringLiteral("%1:%2").arg(portalSPHost()).arg(base.port())
                           : portalSPHost();
  static QString builtFor;
  static QRegularExpression portal;
  if (builtFor != host) {
    // The host is escaped so that its dots match only dots. The captured layer name ends at the
    // first character that is not a letter, digit or underscore:
    // ".../datageoimg/ORTOFOTOS_EMPLASA_2010/ows" gives ORTOFOTOS_EMPLASA_2010, which then gets
    // JPEG for its "ORTO".
    portal = QRegularExpression(
        QRegularExpression::escape(host) +
            QStringLiteral("/.*?(?:Geoserver_Imagem|datageoimg)/([A-Za-z0-9_]+)"),
        QRegularExpression::CaseInsensitiveOption);
    builtFor = host;
  }
  const QRegularExpressionMatch m = portal.match(link);
  if (m.hasMatch()) {
    if (source) {
      const QString layer = m.captured(1);
      source->kind = 0;
      source->url = urlImagemSP(layer);
      source->layer = layer;
      source->version = QStringLiteral("1.3.0");
      source->crs = QStringLiteral("EPSG:4674");
      source->format = layer.contains(QLatin1String("ORTO"), Qt::CaseInsensitive)
                           ? QStringLiteral("image/jpeg")
                           : QStringLiteral("image/png");
      source->maxZoom = 19;
      source->transparent = false;
    }
    return true;
  }
  const QString lower = link.toLower();
  // Placeholders mark a tile template, which is not WMS even if "wms" occurs in its address, so
  // this test comes before the next one.
  if (lower.contains(QLatin1String("{x}")) || lower.contains(QLatin1String("{z}")) ||
      lower.contains(QLatin1String("{q}")))
    return false;
  if (!lower.contains(QLatin1String("wms")) && !lower.contains(QLatin1String("/ows"))) return false;
  const QUrl url(link.trimmed());
  QString layer, version, crs, format;
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    // WMS parameter names ignore case. The coordinate system is called CRS in version 1.3.0 and
    // SRS in earlier ones, so both are read.
    const QString k = key.toUpper();
    if (k == QLatin1String("LAYERS"))
      layer = value;
    else if (k == QLatin1String("VERSION"))
      version = value;
    else if (k == QLatin1String("CRS") || k == QLatin1String("SRS"))
      crs = value;
    else if (k == QLatin1String("FORMAT"))
      format = value;
  }
  // Without a layer there is nothing to draw, as in a bare GetCapabilities link.
  if (layer.isEmpty()) return false;
  if (source) {
    QString address = link.trimmed();
    const int q = address.indexOf(QLatin1Char('?'));
    if (q >= 0) address.truncate(q);
    source->kind = 0;
    source->url = address;
    source->layer = layer;
    source->version = version.isEmpty() ? QStringLiteral("1.3.0") : version;
    source->crs = crs.isEmpty() ? QStringLiteral("EPSG:4674") : crs;
    source->format = format.isEmpty() ? QStringLiteral("image/png") : format;
    source->maxZoom = 19;
    source->transparent = false;
  }
  return true;
}

namespace {

// One tile: its whole body, empty when the fetch failed; a refusal fills `error` once.
QByteArray fetchTile(QNetworkAccessManager* net, const QString& address, QString* error) {
  QNetworkRequest req{QUrl(address)};
  req.setHeader(QNetworkRequest::UserAgentHeader, Gdal::userAgentPara(QUrl(address)));
  req.setTransferTimeout(TempoImagens::ms(8000));
  // Other events run inside the loop and may destroy the reply, so it is held by a pointer that
  // turns null. The transfer timeout is what ends the loop when the server goes silent.
  QPointer<QNetworkReply> reply = net->get(req);
  QEventLoop loop;
  QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  if (!reply) return {};
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // The first refusal is kept and later ones do not overwrite it. Other failures set no text and
  // show up just as an empty body.
  if (error && error->isEmpty()) {
    if (status == 401 || status == 403)
      *error =
          QStringLiteral(
              "o servidor recusou o acesso (HTTP %1) — confira a chave de acesso e os termos de "
              "uso do provedor")
              .arg(status);
    else if (status == 429)
      *error = QStringLiteral(
          "o servidor recusou por excesso de pedidos (HTTP 429) — espere alguns minutos e "
          "diminua o zoom máximo");
  }
  QByteArray body;
  if (reply->error() == QNetworkReply::NoError) body = reply->readAll();
  reply->deleteLater();
  return body;
}

}  // namespace

// Walks down from the highest zoom, fetching two neighbouring tiles at each level. Identical bytes
// are taken as the provider's "no picture here" tile, so the first level where they differ is the
// answer. Without a manager or a usable template, or after a refusal, `highest` comes back as
// given, not clamped.
int xyzAvailableZoom(QNetworkAccessManager* net, const QString& templ, double latitude,
                     double longitude, int highest, int lowest, QString* error) {
  const int r = highest;
  const int top = std::clamp(highest, 1, 22);
  const int bottom = std::max(1, lowest);
  if (!net) return r;
  const Gdal::XyzUrl norm = Gdal::normalizeXyzUrl(templ);
  if (norm.url.isEmpty()) return r;
  QString err;
  const double phi = latitude * M_PI / 180.0;
  for (int z = top; z >= bottom; --z) {
    // Web Mercator tile numbers, with 2^z tiles on each axis and row 0 in the north. Latitude 0,
    // longitude -45 at zoom 3 gives n = 8, x = 3, y = 4.
    const double n = std::ldexp(1.0, z);
    const qint64 x = qint64(std::floor((longitude + 180.0) / 360.0 * n));
    const qint64 y =
        qint64(std::floor((1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * n));
    QByteArray tiles[2];
    for (int k = 0; k < 2; ++k) {
      const qint64 tx = x + k;
      QString address = norm.url;
      if (norm.quadkey) {
        address.replace(QLatin1String("${quadkey}"), Gdal::quadkey(z, tx, y));
      } else {
        // Some servers count rows from the south: row 4 of 8 becomes 8 - 4 - 1 = 3. The quadkey is
        // built from the northern count.
        const qint64 ty = norm.invertedY ? qint64(n) - y - 1 : y;
        address.replace(QLatin1String("${z}"), QString::number(z));
        address.replace(QLatin1String("${x}"), QString::number(tx));
        address.replace(QLatin1String("${y}"), QString::number(ty));
      }
      tiles[k] = fetchTile(net, address, &err);
    }
    // A refusal says nothing about which levels exist, so the search stops instead of sending more
    // requests.
    if (!err.isEmpty()) {
      if (error) *error = err;
      return r;
    }
    // A missing tile ends the search as well: at the first level with `highest`, further down with
    // the level reached.
    if (tiles[0].isEmpty() || tiles[1].isEmpty()) return z == top ? r : z;
    if (tiles[0] != tiles[1]) return z;
    if (z - 1 < bottom) return bottom;
  }
  return bottom;
}

QString onlineCacheDir() {
  return Gdal::tileCacheFolder();
}

namespace TempoImagens {
namespace {
std::atomic<double>& valor() {
  static std::atomic<double> v{[] {
    bool ok = false;
    const double f = qEnvironmentVariable("MRVD_IMAGERY_TIME_FACTOR").toDouble(&ok);
    // An unset, unreadable or out-of-range variable gives 1. It is read once, at first use; later
    // changes go through setFator, which ignores values outside the same range.
    return ok && f > 0.0 && f <= 100.0 ? f : 1.0;
  }()};
  return v;
}
}  // namespace
double fator() {
  return valor().load();
}
void setFator(double f) {
  if (f > 0.0 && f <= 100.0) valor().store(f);
}
int ms(int base) {
  // At least 1, because Qt takes a transfer timeout of 0 as no limit: 15000 at factor 0.00001
  // would round to 0.
  return std::max(1, int(std::lround(base * fator())));
}
}  // namespace TempoImagens
