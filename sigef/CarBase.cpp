// The CAR WFS query and the reading of its GeoJSON answer.
#include "sigef/CarBase.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include "sigef/BasesRede.h"
#include "sigef/GeoJsonPecas.h"
#include "sigef/TempoBases.h"

namespace CarBase {
namespace {
// 256 MiB, or 268,435,456 bytes. The same value goes to get and to erroDe, so the message names
// the cap that was applied.
constexpr qint64 kLimite = 256LL * 1024 * 1024;
const QByteArray kUserAgent = QByteArrayLiteral("Marvendo/1.0 (georreferenciamento rural)");

// Fixed notation keeps exponents out of the URL: 0.00001 becomes "0.00001000", where the default
// format would give "1e-05".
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
  // The box goes out as longitude, latitude pairs, and one answer is asked for at most 1000
  // features. The arg call with several strings fills the places in one pass, so a "%2" inside the
  // endpoint would stay as it is. A uf of " GO " ends the layer name in "go".
  return QStringLiteral(
             "%1?service=WFS&version=2.0.0&request=GetFeature&typeName=%2&outputFormat=json&"
             "srsName=EPSG:4326&count=1000&bbox=%3,%4,%5,%6,EPSG:4326")
      .arg(kWfsEndpoint(), QStringLiteral("sicar:sicar_imoveis_") + uf.trimmed().toLower(),
           fixo8(lonMin), fixo8(latMin), fixo8(lonMax), fixo8(latMax));
}

// An element that is not an array becomes an empty one and is skipped, a coordinate that is not a
// number reads as 0, and values after the second are ignored.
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

namespace {
namespace od = simdjson::ondemand;

using GeoJsonPecas::malformado;

// The first element of an array value, when it has one.
simdjson::error_code primeiro(od::value v, od::value* out) {
  od::array a;
  simdjson::error_code e = v.get_array().get(a);
  if (e) return e;
  // Returns in the first turn, so the loop is only a way to reach the first element. An empty
  // array falls through to NO_SUCH_FIELD, which malformado counts as absence and not as broken
  // text.
  for (auto item : a) return item.get(*out);
  return simdjson::NO_SUCH_FIELD;
}

// Reads one element of "features". False stops the whole read, for malformed text or a passed
// position limit; true with nothing added to `out` means the feature was merely unusable, such as
// one without a polygon geometry.
bool feicao(od::value& v, GeoJsonPecas::Contagem* contagem, std::vector<Property>& out) {
  // The order is the preference: a lower index wins, wherever the key stands in the feature.
  static const char* const kCodigos[] = {"cod_imovel", "COD_IMOVEL", "numero_do", "NUM_AREA",
                                         "cod_tema",   "COD_TEMA",   "car",       "CAR",
                                         "codigo",     "CODIGO",     "registro",  "REGISTRO"};
  od::object f;
  simdjson::error_code e = v.get_object().get(f);
  if (e) return !malformado(e);
  Property p;
  od::object g;
  e = f.find_field_unordered("geometry").get_object().get(g);
  if (malformado(e)) return false;
  if (e) return true;
  std::string_view type;
  e = g.find_field_unordered("type").get_string().get(type);
  if (malformado(e)) return false;
  if (e || (type != "Polygon" && type != "MultiPolygon")) return true;
  od::value coords, first;
  e = g.find_field_unordered("coordinates").get(coords);
  if (malformado(e)) return false;
  if (e) return true;
  // For a Polygon the first element is the outer ring. For a MultiPolygon it is the first polygon,
  // whose own first element is the ring, hence the second step below. Holes and further polygons
  // are not read.
  e = primeiro(coords, &first);
  if (malformado(e)) return false;
  if (e) return true;
  if (type == "MultiPolygon") {
    od::value ring;
    e = primeiro(first, &ring);
    if (malformado(e)) return false;
    if (e) return true;
    // Also false when the position limit is passed; ler looks at the count before this result, so
    // that case is reported as too many positions and not as a malformed feature.
    if (!GeoJsonPecas::posicoesDoAnel(ring, p.ring, contagem)) return false;
  } else if (!GeoJsonPecas::posicoesDoAnel(first, p.ring, contagem)) {
    return false;
  }
  // The first code key of the list holding a text that is not empty.
  od::object props;
  e = f.find_field_unordered("properties").get_object().get(props);
  if (malformado(e)) return false;
  if (!e) {
    // Rank of the best key so far, starting at 12, past the end of the list. With "CAR" first, its
    // text is taken and the rank becomes 7; a later "cod_imovel" (0) replaces it, while a later
    // "codigo" (8) is no longer compared.
    int melhor = int(std::size(kCodigos));
    for (auto campo : props) {
      std::string_view key;
      od::value pv;
      if (campo.unescaped_key().get(key) || campo.value().get(pv)) return false;
      for (int k = 0; k < melhor; ++k) {
        if (key != kCodigos[k]) continue;
        bool ok = false;
        const QString t = GeoJsonPecas::texto(pv, &ok);
        // An empty text or a value that is not a string leaves the rank alone, so a less preferred
        // key can still supply the code.
        if (ok && !t.isEmpty()) {
          p.code = t;
          melhor = k;
        }
        break;
      }
    }
  }
  // Fewer than three positions enclose no area, so the feature is dropped without an error. A
  // missing code does not drop it.
  if (p.ring.size() >= 3) out.push_back(std::move(p));
  return true;
}
}  // namespace

Result parseGeoJson(const QByteArray& bytes) {
  Result r;
  const GeoJsonPecas::Limites limites = GeoJsonPecas::limitesPadrao();
  GeoJsonPecas::Raiz raiz;
  using GeoJsonPecas::Falha;
  // The reader hands over features while it is still walking the text, so r.properties may be
  // partly filled when a failure comes; each failure case below clears it.
  const Falha falha = GeoJsonPecas::ler(
      bytes, limites, &raiz,
      [&](od::value& v, GeoJsonPecas::Contagem* c) { return feicao(v, c, r.properties); });
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  switch (falha) {
    case Falha::Nenhuma:
      break;
    case Falha::Ilegivel:
    case Falha::NaoObjeto: {
      r.properties.clear();
      // The words of the walk that found it, never a second parse of the answer.
      r.error = QStringLiteral("resposta do servidor não é um JSON válido: ") + raiz.erro;
      return r;
    }
    case Falha::Memoria:
      r.properties.clear();
      r.error = BasesRede::textoDaExcecao(true);
      return r;
    case Falha::FeicoesDemais:
    case Falha::PosicoesDemais:
    case Falha::PartesDemais:
    case Falha::FeicaoGrande:
      r.properties.clear();
      r.error = QStringLiteral("resposta do servidor grande demais (") +
                (falha == Falha::FeicoesDemais
                     ? QStringLiteral("mais de %1 imóveis").arg(br.toString(limites.feicoes))
                 : falha == Falha::PosicoesDemais
                     ? QStringLiteral("mais de %1 vértices").arg(br.toString(limites.posicoes))
                 : falha == Falha::PartesDemais
                     ? QStringLiteral("mais de %1 polígonos").arg(br.toString(limites.partes))
                     : QStringLiteral("um imóvel com mais de %1 MiB")
                           .arg(br.toString(qint64(limites.bytesFeicao >> 20)))) +
                QLatin1Char(')');
      return r;
  }
  // An empty "features" list is a success with no properties. "exceptions" is consulted only when
  // "features" is absent.
  if (!raiz.temFeatures) {
    r.error =
        raiz.temExceptions
            ? QStringLiteral("o servidor recusou a consulta (camada/estado inválido?)")
            : QStringLiteral("resposta do servidor não tem o formato esperado (sem \"features\")");
    return r;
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
    // The callback is posted and not called here, so it never runs before this function returns.
    // Without a manager the application object stands in as the timer's context.
    QObject* context = net ? static_cast<QObject*>(net) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [r, callback] { callback(r); });
    return;
  }
  QObject::connect(reply, &QNetworkReply::finished, reply, [net, reply, callback] {
    // Scheduled first, so both the error return and the normal path release the reply; it stays
    // alive until control is back in the event loop.
    reply->deleteLater();
    const QString error = BasesRede::erroDe(reply, kLimite, true);
    if (!error.isEmpty()) {
      Result r;
      r.error = error;
      return callback(r);
    }
    // The bytes are held by the lambda below and not read from the reply there, since a body above
    // kLimiteNaLinha is parsed on the pool, when the reply may already be gone. With net as the
    // context, the callback of such a parse is dropped if the manager is destroyed first.
    const QByteArray body = reply->readAll();
    BasesRede::depois<Result>(
        net, body.size(), [body] { return parseGeoJson(body); }, callback);
  });
}

}  // namespace CarBase
