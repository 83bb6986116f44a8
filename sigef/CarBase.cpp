// The CAR WFS query and the reading of its GeoJSON answer.
#include "sigef/CarBase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include "sigef/BasesRede.h"
#include "sigef/TempoBases.h"

namespace CarBase {
namespace {
constexpr qint64 kLimite = 256LL * 1024 * 1024;
const QByteArray kUserAgent = QByteArrayLiteral("Marvendo/1.0 (georreferenciamento rural)");

QString fixo8(double v) {
  return QString::number(v, 'f', 8);
}
}  // namespace

QString kWfsEndpoint() {
  return BasesRede::endereco("Bases/carWfs", "MARVENDO_CAR_WFS",
                             QStringLiteral("https://geoserver.car.gov.br")) +
         QStringLiteral("/geoserver/sicar/wfs");
}

QString buildRequestUrl(const QString& uf, double lonMin, double latMin, double lonMax,
                        double latMax) {
  return QStringLiteral(
             "%1?service=WFS&version=2.0.0&request=GetFeature&typeName=%2&outputFormat=json&"
             "srsName=EPSG:4326&count=1000&bbox=%3,%4,%5,%6,EPSG:4326")
      .arg(kWfsEndpoint(), QStringLiteral("sicar:sicar_imoveis_") + uf.trimmed().toLower(),
           fixo8(lonMin), fixo8(latMin), fixo8(lonMax), fixo8(latMax));
}

std::vector<QPointF> readRing(const QJsonArray& positions) {
  std::vector<QPointF> out;
  out.reserve(std::size_t(positions.size()));
  for (const QJsonValue& v : positions) {
    const QJsonArray p = v.toArray();
    if (p.size() < 2) continue;
    out.emplace_back(p.at(0).toDouble(), p.at(1).toDouble());
  }
  return out;
}

Result parseGeoJson(const QByteArray& bytes) {
  static const char* const kCodigos[] = {"cod_imovel", "COD_IMOVEL", "numero_do", "NUM_AREA",
                                         "cod_tema",   "COD_TEMA",   "car",       "CAR",
                                         "codigo",     "CODIGO",     "registro",  "REGISTRO"};
  Result r;
  QJsonParseError pe{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    r.error = QStringLiteral("resposta do servidor não é um JSON válido: ") + pe.errorString();
    return r;
  }
  const QJsonObject o = doc.object();
  if (!o.contains(QLatin1String("features"))) {
    r.error =
        o.contains(QLatin1String("exceptions"))
            ? QStringLiteral("o servidor recusou a consulta (camada/estado inválido?)")
            : QStringLiteral("resposta do servidor não tem o formato esperado (sem \"features\")");
    return r;
  }
  for (const QJsonValue& fv : o.value(QLatin1String("features")).toArray()) {
    const QJsonObject f = fv.toObject();
    const QJsonObject g = f.value(QLatin1String("geometry")).toObject();
    const QString type = g.value(QLatin1String("type")).toString();
    const QJsonArray coords = g.value(QLatin1String("coordinates")).toArray();
    const QJsonObject props = f.value(QLatin1String("properties")).toObject();
    Property p;
    for (const char* key : kCodigos) {
      const QJsonValue v = props.value(QLatin1String(key));
      if (v.isString() && !v.toString().isEmpty()) {
        p.code = v.toString();
        break;
      }
    }
    if (type == QLatin1String("Polygon") && !coords.isEmpty())
      p.ring = readRing(coords.at(0).toArray());
    else if (type == QLatin1String("MultiPolygon") && !coords.isEmpty() &&
             !coords.at(0).toArray().isEmpty())
      p.ring = readRing(coords.at(0).toArray().at(0).toArray());
    else
      continue;
    if (p.ring.size() >= 3) r.properties.push_back(std::move(p));
  }
  r.ok = true;
  return r;
}

void fetchProperties(QNetworkAccessManager* net, const QString& uf, double lonMin, double latMin,
                     double lonMax, double latMax, std::function<void(Result)> callback) {
  QString refused;
  QNetworkReply* reply = BasesRede::get(net,
                                        {QUrl(buildRequestUrl(uf, lonMin, latMin, lonMax, latMax)),
                                         kUserAgent, TempoBases::ms(20000), kLimite},
                                        &refused);
  if (!reply) {
    Result r;
    r.error = net ? refused : QStringLiteral("sem rede");
    QObject* context = net ? static_cast<QObject*>(net) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [r, callback] { callback(r); });
    return;
  }
  QObject::connect(reply, &QNetworkReply::finished, reply, [net, reply, callback] {
    reply->deleteLater();
    const QString error = BasesRede::erroDe(reply, kLimite, true);
    if (!error.isEmpty()) {
      Result r;
      r.error = error;
      return callback(r);
    }
    const QByteArray body = reply->readAll();
    BasesRede::depois<Result>(
        net, body.size(), [body] { return parseGeoJson(body); }, callback);
  });
}

}  // namespace CarBase
