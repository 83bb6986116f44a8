// WFS answers in GML 2 as parcels, in one forward pass.
#include <QXmlStreamReader>

#include "sigef/SigefBase.h"

namespace SigefBase {
namespace {

// GML 2 "coordinates": tuples split on white space, each "x,y[,z]".
std::vector<QPointF> tuplas(QStringView text) {
  // Reads at most two numbers per tuple and drops tuples it cannot read: "-50.1,-15.2,300 -50.2
  // -50.3,-15.4" gives two points, without the height and without the middle tuple.
  std::vector<QPointF> out;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && text[i].isSpace()) ++i;
    const qsizetype start = i;
    while (i < n && !text[i].isSpace()) ++i;
    // Only trailing white space was left, so there is no further tuple.
    if (i == start) break;
    const QStringView piece = text.mid(start, i - start);
    const qsizetype c1 = piece.indexOf(QLatin1Char(','));
    if (c1 < 0) continue;
    qsizetype c2 = piece.indexOf(QLatin1Char(','), c1 + 1);
    // Without a height, y runs to the end of the tuple.
    if (c2 < 0) c2 = piece.size();
    bool okX = false, okY = false;
    const double x = piece.left(c1).toDouble(&okX);
    const double y = piece.mid(c1 + 1, c2 - c1 - 1).toDouble(&okY);
    if (okX && okY) out.emplace_back(x, y);
  }
  return out;
}

// The start and end branches of parseGml both use this test, so what opens a feature is also what
// closes it.
bool membro(QStringView n) {
  return n == QLatin1String("featureMember") || n == QLatin1String("featureMembers");
}

}  // namespace

// The first spelling that gives a text wins: the id in the GML namespace, then the literal
// "gml:id", then the "fid" of GML 2.
QString readFeatureId(const QXmlStreamAttributes& a) {
  QString id =
      a.value(QStringLiteral("http://www.opengis.net/gml"), QStringLiteral("id")).toString();
  if (id.isEmpty()) id = a.value(QStringLiteral("gml:id")).toString();
  if (id.isEmpty()) id = a.value(QStringLiteral("fid")).toString();
  return id;
}

// Stores the text as given, dates included, and leaves p unchanged for an unknown name. Here
// "registro_data" and "codigo_municipio" fill the members that the GeoJSON reader takes from
// "data_registro" and "municipio_id".
void captureKnownAttribute(const QString& name, const QString& text, Parcel& p) {
  struct Campo {
    const char* name;
    QString Parcel::*field;
  };
  static const Campo kCampos[] = {
      {"parcela_codigo", &Parcel::parcelaCodigo},
      {"rt", &Parcel::rt},
      {"art", &Parcel::art},
      {"situacao_informada", &Parcel::situacaoInformada},
      {"codigo_imovel", &Parcel::codigoImovel},
      {"data_submissao", &Parcel::dataSubmissao},
      {"data_aprovacao", &Parcel::dataAprovacao},
      {"status", &Parcel::status},
      {"nome_area", &Parcel::nomeArea},
      {"registro_matricula", &Parcel::registroMatricula},
      {"registro_data", &Parcel::dataRegistro},
      {"codigo_municipio", &Parcel::municipio},
  };
  for (const Campo& c : kCampos)
    if (name == QLatin1String(c.name)) {
      p.*(c.field) = text;
      return;
    }
}

Result parseGml(const QByteArray& bytes) {
  // Decides which elements have their text read at all, and captureKnownAttribute decides where it
  // goes. A new attribute has to be in both lists, or it is never filled.
  static const QStringList kConhecidos{"parcela_codigo",
                                       "rt",
                                       "art",
                                       "situacao_informada",
                                       "codigo_imovel",
                                       "data_submissao",
                                       "data_aprovacao",
                                       "status",
                                       "nome_area",
                                       "registro_matricula",
                                       "registro_data",
                                       "codigo_municipio"};
  Result r;
  QXmlStreamReader x(bytes);
  // One parcel per outer ring of the feature (every polygon of a MultiPolygon), as the
  // GeoJSON reader gives them; holes are left out.
  Parcel current;
  std::vector<std::vector<QPointF>> rings;
  bool inFeature = false, readId = false;
  int inner = 0;
  while (!x.atEnd()) {
    const QXmlStreamReader::TokenType t = x.readNext();
    if (t == QXmlStreamReader::StartElement) {
      const QString n = x.name().toString();
      if (membro(n)) {
        current = Parcel();
        rings.clear();
        // The identifier is on the feature element, not on the member around it, so readId makes
        // the next start element give it.
        inFeature = readId = true;
        inner = 0;
        continue;
      }
      if (readId) {
        current.featureId = readFeatureId(x.attributes());
        readId = false;
      }
      if (n == QLatin1String("innerBoundaryIs")) {
        // Counted up here and down at the end tag; rings read while it is above 0 are holes and
        // are dropped.
        ++inner;
      } else if (n == QLatin1String("coordinates")) {
        // This reads through the closing tag, so the loop never sees an end element for
        // "coordinates".
        std::vector<QPointF> ring =
            tuplas(x.readElementText(QXmlStreamReader::IncludeChildElements));
        if (inFeature) {
          if (inner == 0) rings.push_back(std::move(ring));
        } else if (ring.size() >= 3) {
          // Coordinates outside any feature member still give a parcel, with a ring and no
          // attributes.
          Parcel p;
          p.ring = std::move(ring);
          r.parcels.push_back(std::move(p));
        }
      } else if (inFeature && kConhecidos.contains(n)) {
        captureKnownAttribute(n, x.readElementText(QXmlStreamReader::SkipChildElements).trimmed(),
                              current);
      }
    } else if (t == QXmlStreamReader::EndElement) {
      if (x.name() == QLatin1String("innerBoundaryIs") && inner > 0) {
        --inner;
      } else if (membro(x.name())) {
        // Parcels are made only at the member's end, because attributes may follow the geometry in
        // the document.
        for (auto& ring : rings) {
          if (ring.size() < 3) continue;
          Parcel p = current;
          p.ring = std::move(ring);
          r.parcels.push_back(std::move(p));
        }
        rings.clear();
        inFeature = false;
      }
    }
  }
  if (x.hasError()) {
    // Parcels finished before the error stay in the result, but it returns before ok is set.
    r.error = QStringLiteral("GML inválido: ") + x.errorString();
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace SigefBase
