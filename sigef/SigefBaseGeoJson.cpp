// GeoJSON answers of the GeoNode WFS, area cache files and state download pages as parcels.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <climits>
#include <cmath>

#include "sigef/SigefBaseInterno.h"

namespace SigefBase {
namespace interno {
namespace {

int inteiro(const QJsonValue& v) {
  const double d = v.toDouble();
  if (std::isnan(d)) return 0;
  if (d >= double(INT_MAX)) return INT_MAX;
  if (d <= double(INT_MIN)) return INT_MIN;
  return int(d);
}

double numero(const QJsonValue& v) {
  return v.isDouble() ? v.toDouble() : 0.0;
}

void anel(const QJsonArray& posicoes, std::vector<QPointF>& out) {
  out.clear();
  out.reserve(std::size_t(posicoes.size()));
  for (const QJsonValue& pos : posicoes) {
    const QJsonArray xy = pos.toArray();
    if (xy.size() < 2) continue;
    out.emplace_back(numero(xy.at(0)), numero(xy.at(1)));
  }
}

Parcel atributos(const QJsonObject& feature) {
  Parcel p;
  const QJsonObject props = feature.value(QLatin1String("properties")).toObject();
  const auto txt = [&](const char* key) { return valorTexto(props.value(QLatin1String(key))); };
  p.parcelaCodigo = txt("parcela_codigo");
  p.rt = txt("rt");
  p.situacaoInformada = txt("situacao_informada");
  p.codigoImovel = txt("codigo_imovel");
  p.dataSubmissao = dataTexto(txt("data_submissao"));
  p.dataAprovacao = dataTexto(txt("data_aprovacao"));
  p.status = txt("status");
  p.nomeArea = txt("nome_area");
  p.registroMatricula = txt("registro_matricula");
  p.dataRegistro = dataTexto(txt("data_registro"));
  p.municipio = txt("municipio_id");
  p.natureza = txt("natureza");
  p.registroCns = txt("registro_cns");
  p.transcricao = txt("transcricao");
  p.areaHectares = numero(props.value(QLatin1String("area_hectares")));
  const QJsonValue id = feature.value(QLatin1String("id"));
  if (id.isString()) p.featureId = id.toString();
  p.name = p.nomeArea.isEmpty() ? p.codigoImovel : p.nomeArea;
  return p;
}

}  // namespace

QString valorTexto(const QJsonValue& v) {
  if (v.isString()) return v.toString().trimmed();
  if (!v.isDouble()) return QString();
  const double d = v.toDouble();
  if (d == std::floor(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
  return QString::number(d, 'f', 4);
}

QString dataTexto(const QString& text) {
  if (text.isEmpty()) return text;
  QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (dt.isValid()) return dt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
  const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
  if (d.isValid() && text.size() >= 10) return d.toString(QStringLiteral("dd/MM/yyyy"));
  return text;
}

Result parseGeoJson(const QByteArray& bytes, int* features) {
  Result r;
  if (features) *features = 0;
  QJsonParseError pe{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    const QString start = QString::fromUtf8(bytes.left(300)).simplified();
    if (start.contains(QLatin1String("Exception"), Qt::CaseInsensitive))
      r.error = QStringLiteral("o GeoNode do INCRA recusou a consulta: ") + start.left(160);
    else
      r.error = QStringLiteral("resposta do GeoNode do INCRA ilegível");
    return r;
  }
  const QJsonObject o = doc.object();
  const QJsonValue type = o.value(QLatin1String("type"));
  if (!type.isString() || type.toString() != QLatin1String("FeatureCollection")) {
    r.error = QStringLiteral("resposta do GeoNode do INCRA sem feições");
    return r;
  }
  const QJsonValue matched = o.value(QLatin1String("numberMatched"));
  const QJsonValue totalFeatures = o.value(QLatin1String("totalFeatures"));
  if (matched.isDouble())
    r.totalMatched = inteiro(matched);
  else if (totalFeatures.isDouble())
    r.totalMatched = inteiro(totalFeatures);
  const QJsonArray list = o.value(QLatin1String("features")).toArray();
  if (features) *features = int(list.size());
  if (o.contains(QLatin1String("numberReturned"))) {
    const QJsonValue n = o.value(QLatin1String("numberReturned"));
    r.returned = n.isDouble() ? inteiro(n) : 0;
  } else {
    r.returned = int(list.size());
  }
  std::vector<QPointF> ring;
  for (const QJsonValue& fv : list) {
    const QJsonObject f = fv.toObject();
    const QJsonObject g = f.value(QLatin1String("geometry")).toObject();
    const QJsonValue gt = g.value(QLatin1String("type"));
    const QJsonArray coords = g.value(QLatin1String("coordinates")).toArray();
    QJsonArray polygons;
    if (gt.isString() && gt.toString() == QLatin1String("Polygon"))
      polygons.append(coords);
    else if (gt.isString() && gt.toString() == QLatin1String("MultiPolygon"))
      polygons = coords;
    else
      continue;
    const Parcel base = atributos(f);
    for (const QJsonValue& poly : polygons) {
      anel(poly.toArray().at(0).toArray(), ring);
      if (ring.size() < 3) continue;
      Parcel p = base;
      p.ring = ring;
      r.parcels.push_back(std::move(p));
    }
  }
  r.ok = true;
  return r;
}

}  // namespace interno

Result parseGeoJson(const QByteArray& bytes) {
  return interno::parseGeoJson(bytes, nullptr);
}

}  // namespace SigefBase
