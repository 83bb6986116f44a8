// GeoJSON answers of the GeoNode WFS, area cache files and state download pages as parcels.
#include <QDateTime>
#include <QJsonValue>
#include <QLocale>
#include <climits>
#include <cmath>

#include "sigef/BasesRede.h"
#include "sigef/GeoJsonPecas.h"
#include "sigef/SigefBaseInterno.h"

namespace SigefBase {
namespace interno {
namespace {

namespace od = simdjson::ondemand;

// Saturates before the cast, because casting a NaN or an out-of-range double to int is undefined
// behaviour: 3e9 gives INT_MAX.
int inteiro(double d) {
  if (std::isnan(d)) return 0;
  if (d >= double(INT_MAX)) return INT_MAX;
  if (d <= double(INT_MIN)) return INT_MIN;
  return int(d);
}

// An error that says the text is malformed, not only of another shape than looked for.
using GeoJsonPecas::malformado;

// The type is looked at first, since strings and numbers are read by different calls. 1234.0 gives
// "1234" and 12.5 gives "12.5000"; a boolean, null, array or object gives an empty text.
QString textoDe(od::value v) {
  od::json_type t;
  if (v.type().get(t) != simdjson::SUCCESS) return QString();
  if (t == od::json_type::string) {
    bool ok = false;
    return GeoJsonPecas::texto(v, &ok).trimmed();
  }
  if (t != od::json_type::number) return QString();
  const double d = GeoJsonPecas::numero(v);
  if (d == std::floor(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
  return QString::number(d, 'f', 4);
}

// The first ring of one polygon (an array of rings), as positions of at least two numbers
// (others count 0); false when the text is malformed or a limit is passed. Each polygon is
// counted before it is read: every one becomes a whole parcel.
bool anel(od::value poligono, std::vector<QPointF>& out, GeoJsonPecas::Contagem* contagem) {
  // The caller passes the same vector for each polygon, after moving its content away, so it has
  // to start empty.
  out.clear();
  if (++contagem->partes > contagem->maxPartes) return false;
  od::array aneis;
  simdjson::error_code e = poligono.get_array().get(aneis);
  // A polygon of another shape leaves the ring empty and still returns true; feicao later drops
  // that ring as too short.
  if (e) return !malformado(e);
  for (auto primeiro : aneis) {
    od::value v;
    if ((e = primeiro.get(v))) return false;
    if (!GeoJsonPecas::posicoesDoAnel(v, out, contagem)) return false;
    // The first ring is the outer boundary; the holes after it are not read.
    break;
  }
  return true;
}

void atributo(Parcel& p, std::string_view key, od::value v) {
  const auto is = [&](const char* k) { return key == k; };
  if (is("area_hectares")) {
    p.areaHectares = GeoJsonPecas::numero(v);
    return;
  }
  // Picks the member for the key. A key not listed gives a null pointer and its value is passed
  // over; a repeated key overwrites the earlier value.
  QString* campo = is("parcela_codigo")       ? &p.parcelaCodigo
                   : is("rt")                 ? &p.rt
                   : is("situacao_informada") ? &p.situacaoInformada
                   : is("codigo_imovel")      ? &p.codigoImovel
                   : is("data_submissao")     ? &p.dataSubmissao
                   : is("data_aprovacao")     ? &p.dataAprovacao
                   : is("status")             ? &p.status
                   : is("nome_area")          ? &p.nomeArea
                   : is("registro_matricula") ? &p.registroMatricula
                   : is("data_registro")      ? &p.dataRegistro
                   : is("municipio_id")       ? &p.municipio
                   : is("natureza")           ? &p.natureza
                   : is("registro_cns")       ? &p.registroCns
                   : is("transcricao")        ? &p.transcricao
                                              : nullptr;
  if (campo) *campo = textoDe(v);
}

// One feature into its parcels (one per polygon); false when its text is malformed.
bool feicao(od::value& v, GeoJsonPecas::Contagem* contagem, std::vector<Parcel>& out) {
  od::object f;
  simdjson::error_code e = v.get_object().get(f);
  // An error that is not malformed text, such as a missing field, skips this feature and returns
  // true; false is kept for text that cannot be read on.
  if (e) return !malformado(e);
  // The geometry first: a feature without one of its polygon kinds gives nothing.
  od::object g;
  e = f.find_field_unordered("geometry").get_object().get(g);
  if (e) return !malformado(e);
  std::string_view tipo;
  e = g.find_field_unordered("type").get_string().get(tipo);
  if (e) return !malformado(e);
  const bool multi = tipo == "MultiPolygon";
  if (!multi && tipo != "Polygon") return true;
  // The on-demand parser walks the text in place, so the points are copied out here before the
  // look-ups move on to the properties.
  std::vector<std::vector<QPointF>> aneis;
  od::value coords;
  e = g.find_field_unordered("coordinates").get(coords);
  if (malformado(e)) return false;
  if (!e) {
    std::vector<QPointF> ring;
    if (!multi) {
      if (!anel(coords, ring, contagem)) return false;
      aneis.push_back(std::move(ring));
    } else {
      od::array poligonos;
      e = coords.get_array().get(poligonos);
      if (malformado(e)) return false;
      if (!e)
        for (auto pol : poligonos) {
          od::value pv;
          if (pol.get(pv) || !anel(pv, ring, contagem)) return false;
          aneis.push_back(std::move(ring));
        }
    }
  }
  // The attributes are read once into this parcel and copied for each polygon of the feature.
  Parcel base;
  od::object props;
  e = f.find_field_unordered("properties").get_object().get(props);
  // Missing or null properties are no failure: the parcels still come out, with empty attributes.
  if (malformado(e)) return false;
  if (!e)
    for (auto campo : props) {
      std::string_view key;
      od::value pv;
      if (campo.unescaped_key().get(key) || campo.value().get(pv)) return false;
      atributo(base, key, pv);
    }
  // atributo stores the dates as they were written; they are turned into day/month/year once all
  // keys are read.
  base.dataSubmissao = dataTexto(base.dataSubmissao);
  base.dataAprovacao = dataTexto(base.dataAprovacao);
  base.dataRegistro = dataTexto(base.dataRegistro);
  od::value id;
  e = f.find_field_unordered("id").get(id);
  if (malformado(e)) return false;
  if (!e) {
    bool ok = false;
    const QString t = GeoJsonPecas::texto(id, &ok);
    if (ok) base.featureId = t;
  }
  base.name = base.nomeArea.isEmpty() ? base.codigoImovel : base.nomeArea;
  for (std::vector<QPointF>& ring : aneis) {
    // Fewer than three points enclose no area. A MultiPolygon of three polygons, one of them with
    // two points, gives two parcels.
    if (ring.size() < 3) continue;
    Parcel p = base;
    p.ring = std::move(ring);
    out.push_back(std::move(p));
  }
  return true;
}

QString numeroBr(qint64 n) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

}  // namespace

// Follows the same rules as textoDe for values already parsed by Qt. The two must change together,
// or the same number would read differently depending on the source.
QString valorTexto(const QJsonValue& v) {
  if (v.isString()) return v.toString().trimmed();
  if (!v.isDouble()) return QString();
  const double d = v.toDouble();
  if (d == std::floor(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
  return QString::number(d, 'f', 4);
}

QString dataTexto(const QString& text) {
  if (text.isEmpty()) return text;
  // The conversion to local time can move the day: at UTC-3, "2024-03-01T01:00:00Z" gives
  // 29/02/2024.
  QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (dt.isValid()) return dt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
  // When the text as a whole is not a date-time, its first ten characters may still be a date:
  // "2024-03-01 (x)" gives 01/03/2024.
  const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
  if (d.isValid() && text.size() >= 10) return d.toString(QStringLiteral("dd/MM/yyyy"));
  return text;
}

// feicao collects into a local list that reaches the result only at the end, so a failure halfway
// gives an error and no partial parcels. The optional count starts at 0 and is set only once the
// answer is accepted as a FeatureCollection.
Result parseGeoJson(const QByteArray& bytes, int* features) {
  Result r;
  if (features) *features = 0;
  const GeoJsonPecas::Limites limites = GeoJsonPecas::limitesPadrao();
  GeoJsonPecas::Raiz raiz;
  std::vector<Parcel> parcels;
  const GeoJsonPecas::Falha falha = GeoJsonPecas::ler(
      bytes, limites, &raiz,
      [&](od::value& v, GeoJsonPecas::Contagem* c) { return feicao(v, c, parcels); });
  using GeoJsonPecas::Falha;
  if (falha == Falha::Ilegivel || falha == Falha::NaoObjeto) {
    // WFS services report a refused query as an XML exception, which is not JSON and so ends up
    // here. The first 300 bytes are searched for it and at most 160 characters are quoted.
    const QString start = QString::fromUtf8(bytes.left(300)).simplified();
    if (start.contains(QLatin1String("Exception"), Qt::CaseInsensitive))
      r.error = QStringLiteral("o GeoNode do INCRA recusou a consulta: ") + start.left(160);
    else
      r.error = QStringLiteral("resposta do GeoNode do INCRA ilegível");
    return r;
  }
  if (falha == Falha::Memoria) {
    r.error = BasesRede::textoDaExcecao(true);
    return r;
  }
  if (falha != Falha::Nenhuma) {
    // Each limit has its own wording, and the last branch takes the remaining kind. The shift
    // turns bytes into MiB: 67108864 shows as 64.
    r.error = QStringLiteral("resposta do GeoNode do INCRA grande demais (") +
              (falha == Falha::FeicoesDemais
                   ? QStringLiteral("mais de %1 feições").arg(numeroBr(limites.feicoes))
               : falha == Falha::PosicoesDemais
                   ? QStringLiteral("mais de %1 vértices").arg(numeroBr(limites.posicoes))
               : falha == Falha::PartesDemais
                   ? QStringLiteral("mais de %1 polígonos").arg(numeroBr(limites.partes))
                   : QStringLiteral("uma feição com mais de %1 MiB")
                         .arg(numeroBr(limites.bytesFeicao >> 20))) +
              QLatin1Char(')');
    return r;
  }
  if (!raiz.typeTexto || raiz.type != QLatin1String("FeatureCollection")) {
    r.error = QStringLiteral("resposta do GeoNode do INCRA sem feições");
    return r;
  }
  // numberMatched goes before totalFeatures. When neither is a number, totalMatched keeps its
  // default.
  if (raiz.numberMatchedNumero)
    r.totalMatched = inteiro(raiz.numberMatched);
  else if (raiz.totalFeaturesNumero)
    r.totalMatched = inteiro(raiz.totalFeatures);
  if (features) *features = int(raiz.feicoes);
  // A numberReturned that is present but not a number counts as 0; only when it is absent does the
  // number of features read stand in.
  if (raiz.temNumberReturned)
    r.returned = raiz.numberReturnedNumero ? inteiro(raiz.numberReturned) : 0;
  else
    r.returned = int(raiz.feicoes);
  r.parcels = std::move(parcels);
  r.ok = true;
  return r;
}

}  // namespace interno

Result parseGeoJson(const QByteArray& bytes) {
  return interno::parseGeoJson(bytes, nullptr);
}

}  // namespace SigefBase
