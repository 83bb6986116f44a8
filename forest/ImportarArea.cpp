// Stand boundaries from KML, KMZ and shapefiles. Every polygon is read and converted first
// and the project changed only at the end, so a refused file leaves it as it was.
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>

#include "base/CoordConvert.h"
#include "base/OdsWriter.h"
#include "base/ZoneCheck.h"
#include "base/ZoneName.h"
#include "base/ZoneOfArea.h"
#include "forest/AreaDoTalhao.h"
#include "forest/Interno.h"
#include "forest/Operacoes.h"
#include "forest/PartesDoTalhao.h"
#include "gis/ShpImport.h"
#include "sigef/SigefBase.h"

namespace Lumbrasi {

namespace {

struct Poligono {
  QString nome;
  QVector<QPointF> anel;  // longitude, latitude; UTM metres of the project once converted
  QVector<QVector<QPointF>> partes;  // the outer rings of its further parts, the same way
  QVector<QVector<QPointF>> furos;   // its inner rings, the same way
  int chave = -1;                    // the KML Placemark or the shape record it came from
  int fuso = 0;                      // the UTM zone it lies in, where its area is measured
  bool norte = false;                // it lies north of the equator
};

// The attribute fields a stand's name is taken from, in this order.
const QStringList& camposDoNome() {
  static const QStringList campos{QStringLiteral("StandID"), QStringLiteral("TALHAO"),
                                  QStringLiteral("Talhao"),  QStringLiteral("NOME"),
                                  QStringLiteral("Nome"),    QStringLiteral("name")};
  return campos;
}

// The first of those fields a placemark has with some text; its own name stands for "name".
QString nomeDoPlacemark(const QList<QPair<QString, QString>>& campos, const QString& nome) {
  for (const QString& c : camposDoNome()) {
    for (const auto& f : campos)
      if (f.first == c && !f.second.trimmed().isEmpty()) return f.second.trimmed();
    if (c == QLatin1String("name") && !nome.trimmed().isEmpty()) return nome.trimmed();
  }
  return QString();
}

// A new feature, or one more part of the last one when it has the same key (one Placemark
// or one shape record: a multipolygon is one stand).
void guardarParte(QVector<Poligono>& poligonos, int chave, const QVector<QPointF>& anel,
                  const std::function<QString()>& nome) {
  if (chave >= 0 && !poligonos.isEmpty() && poligonos.last().chave == chave) {
    poligonos.last().partes.append(anel);
    return;
  }
  poligonos.append({nome(), anel, {}, {}, chave, 0, false});
}

bool dentroDoAnel(const QPointF& p, const QVector<QPointF>& anel) {
  bool dentro = false;
  for (qsizetype i = 0, j = anel.size() - 1; i < anel.size(); j = i++) {
    const QPointF& a = anel[i];
    const QPointF& b = anel[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      dentro = !dentro;
  }
  return dentro;
}

// Gives a hole to the polygon of the same key that holds it, else to the last of that key,
// else to the last polygon read; false when there is none.
bool guardarFuro(QVector<Poligono>& poligonos, int chave, const QVector<QPointF>& furo) {
  Poligono* dono = nullptr;
  const QPointF sonda = (furo[0] + furo[1]) / 2;
  for (qsizetype k = poligonos.size() - 1; k >= 0; --k) {
    Poligono& pg = poligonos[k];
    if (pg.chave != chave) continue;
    if (!dono) dono = &pg;
    if (dentroDoAnel(sonda, pg.anel)) {
      dono = &pg;
      break;
    }
  }
  if (!dono && !poligonos.isEmpty()) dono = &poligonos.last();
  if (!dono) return false;
  dono->furos.append(furo);
  return true;
}

struct Leitura {
  QVector<Poligono> poligonos;
  int furos = 0;
  Fuso nomeado;         // the zone a .prj names, zone 0 when none of ours
  bool metros = false;  // UTM metres of no named zone (a shapefile without .prj)
  Fuso escolhido;       // the zone the user said such metres are in
  QString erro;
  QStringList recusas;         // polygons left out, each in a sentence naming it
  QStringList camposDosNomes;  // the attribute fields that named stands, in order of use
};

constexpr qint64 kMembroMax = 268435456;  // as the KMZ reader allows
constexpr int kMembrosMax = 64;

// The lines of a KMZ: the first .kml member, as every producer puts the document first;
// when that one holds no coordinates (GDAL writes a doc.kml that only links its layers
// under layers/), the next .kml members in turn.
QVector<SigefBase::KmlLine> linhasDoKmz(const QByteArray& kmz, QString* erro,
                                        QVector<SigefBase::KmlLine>* faltosas,
                                        QByteArray* documento) {
  QString porque;
  const QByteArray primeiro = SigefBase::extractKmlFromKmz(kmz, &porque);
  if (primeiro.isEmpty()) {
    *erro = porque.isEmpty() ? QStringLiteral("Não há .kml dentro do .kmz.") : porque;
    return {};
  }
  QString erroKml;
  QVector<SigefBase::KmlLine> linhas = SigefBase::readKmlLines(primeiro, 3, &erroKml, faltosas);
  *documento = primeiro;
  QSet<QString> lidos;
  for (int k = 0; linhas.isEmpty() && k < kMembrosMax; ++k) {
    const OdsWriter::MemberRead m = OdsWriter::readFirstMember(
        kmz,
        [&](const QString& n) {
          return n.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive) && !lidos.contains(n);
        },
        kMembroMax);
    if (m.status != OdsWriter::MemberRead::Read) break;
    lidos.insert(m.name);
    if (k == 0) continue;  // the first member, read above
    QString e;
    linhas = SigefBase::readKmlLines(m.bytes, 3, &e, faltosas);
    if (!linhas.isEmpty()) *documento = m.bytes;
  }
  if (linhas.isEmpty()) *erro = erroKml;
  return linhas;
}

// Why the KML reader refused a coordinate: two numbers beyond ±180° and ±90° are no degrees
// (metres of a UTM zone, as some programs write them into a KML), anything else no pair of
// numbers.
QString porqueRecusada(const QString& token) {
  const QStringList partes = token.split(QLatin1Char(','));
  bool okX = false, okY = false;
  const double x = partes.value(0).toDouble(&okX);
  const double y = partes.value(1).toDouble(&okY);
  if (partes.size() >= 2 && okX && okY && std::isfinite(x) && std::isfinite(y) &&
      (std::abs(x) > 180 || std::abs(y) > 90))
    return QStringLiteral(
        "não está em graus (um KML traz longitude e latitude; estes números parecem metros)");
  return QStringLiteral("não é um par de números");
}

// Why an outer line of a placemark is no stand's boundary: an open line (a road, a stream),
// or one that goes out and back over itself and fences no ground. Empty: a boundary.
QString semContorno(const SigefBase::KmlLine& l) {
  const QVector<QPointF>& p = l.points;
  if (!Inventario::mesmoPonto(p.first(), p.last()))
    return QStringLiteral("é uma linha aberta (%1 de %2 vértices), não um contorno fechado")
        .arg(l.ring ? QStringLiteral("LinearRing") : QStringLiteral("LineString"))
        .arg(p.size());
  double area = 0, x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0;
  for (qsizetype i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    area += (p[j].x() - p[0].x()) * (p[i].y() - p[0].y()) -
            (p[i].x() - p[0].x()) * (p[j].y() - p[0].y());
    x0 = std::min(x0, p[i].x());
    x1 = std::max(x1, p[i].x());
    y0 = std::min(y0, p[i].y());
    y1 = std::max(y1, p[i].y());
  }
  const double diagonal2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
  if (std::abs(area) / 2 <= 1e-9 * diagonal2)
    return QStringLiteral("a linha vai e volta sobre si mesma e não cerca área nenhuma");
  return QString();
}

// The placemarks of a KML document in order (as the line reader counts them), each with its
// name and the geometry it holds when that is no line: what the stands are not read from.
QVector<QPair<QString, QString>> placemarksDoKml(const QByteArray& kml) {
  QVector<QPair<QString, QString>> out;
  QXmlStreamReader x(kml);
  int profundidade = 0;
  while (!x.atEnd() && !x.hasError()) {
    const QXmlStreamReader::TokenType t = x.readNext();
    if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("Placemark") &&
        profundidade > 0)
      --profundidade;
    if (t != QXmlStreamReader::StartElement) continue;
    const QStringView n = x.name();
    if (n == QLatin1String("Placemark")) {
      ++profundidade;
      out.append({QString(), QString()});
    } else if (profundidade > 0 && n == QLatin1String("name") && out.last().first.isEmpty()) {
      out.last().first = x.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    } else if (profundidade > 0 && out.last().second.isEmpty() &&
               (n == QLatin1String("Point") || n == QLatin1String("LineString") ||
                n == QLatin1String("LinearRing") || n == QLatin1String("Model") ||
                n == QLatin1String("Track") || n == QLatin1String("MultiTrack"))) {
      out.last().second = n.toString();
    }
  }
  return out;
}

Leitura lerKml(const QString& caminho, bool kmz) {
  Leitura r;
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    r.erro = QStringLiteral("Não foi possível abrir:\n") + caminho;
    return r;
  }
  const QByteArray bytes = f.readAll();
  QString erro;
  QVector<SigefBase::KmlLine> faltosas;
  QByteArray documento = kmz ? QByteArray() : bytes;
  const QVector<SigefBase::KmlLine> linhas =
      kmz ? linhasDoKmz(bytes, &erro, &faltosas, &documento)
          : SigefBase::readKmlLines(bytes, 3, &erro, &faltosas);
  // A coordinate that is not a number would drop its vertex and change the stand: the stand
  // it belongs to (its whole placemark) is refused and named.
  QHash<int, QString> ruins;
  const QVector<SigefBase::KmlLine>& lidasMal = faltosas;
  for (const QVector<SigefBase::KmlLine>* lista : {&linhas, &lidasMal})
    for (const SigefBase::KmlLine& l : *lista)
      if (l.badTuples > 0 && l.placemark >= 0 && !ruins.contains(l.placemark))
        ruins.insert(l.placemark, l.firstBadTuple);
  const QString base = QFileInfo(caminho).completeBaseName();
  int feicoes = 0;  // stands read and refused, for the names by count
  int ultima = -2;  // the placemark of the last feature counted
  const auto nomeDe = [&](const SigefBase::KmlLine& l) {
    const QString nome = nomeDoPlacemark(l.fields, l.name);
    return nome.isEmpty() ? QStringLiteral("%1 %2").arg(base).arg(feicoes) : nome;
  };
  const auto recusar = [&](const SigefBase::KmlLine& l, const QString& token) {
    r.recusas << QStringLiteral(
                     "Talhão \"%1\": a coordenada \"%2\" %3 — o talhão não foi importado.")
                     .arg(nomeDe(l), token, porqueRecusada(token));
  };
  // A placemark whose outer line fences no ground (a road's open line, a line out and back)
  // is no stand: refused whole and named, never measured as one.
  QHash<int, QString> abertas;
  for (const SigefBase::KmlLine& l : linhas)
    if (!l.inner && l.placemark >= 0 && !ruins.contains(l.placemark) &&
        !abertas.contains(l.placemark))
      if (const QString porque = semContorno(l); !porque.isEmpty())
        abertas.insert(l.placemark, porque);
  const auto semArea = [&](const SigefBase::KmlLine& l, const QString& porque) {
    r.recusas
        << QStringLiteral("Talhão \"%1\": %2 — o talhão não foi importado.").arg(nomeDe(l), porque);
  };
  QSet<int> vistos;  // placemarks that held a line
  for (const QVector<SigefBase::KmlLine>* lista : {&linhas, &lidasMal})
    for (const SigefBase::KmlLine& l : *lista) vistos.insert(l.placemark);
  for (const SigefBase::KmlLine& l : faltosas)
    if (l.placemark < 0) {
      ++feicoes;
      recusar(l, l.firstBadTuple);
    }
  for (const SigefBase::KmlLine& l : linhas) {
    const bool nova = !l.inner && (l.placemark < 0 || l.placemark != ultima);
    if (nova) {
      ++feicoes;
      ultima = l.placemark;
    }
    if (l.placemark >= 0 && ruins.contains(l.placemark)) {
      if (nova) recusar(l, ruins.value(l.placemark));
      continue;
    }
    if (l.placemark < 0 && l.badTuples > 0) {
      recusar(l, l.firstBadTuple);
      continue;
    }
    if (l.placemark >= 0 && abertas.contains(l.placemark)) {
      if (nova) semArea(l, abertas.value(l.placemark));
      continue;
    }
    if (l.placemark < 0 && !l.inner)
      if (const QString porque = semContorno(l); !porque.isEmpty()) {
        semArea(l, porque);
        continue;
      }
    if (l.inner) {
      if (guardarFuro(r.poligonos, l.placemark, l.points)) ++r.furos;
      continue;
    }
    guardarParte(r.poligonos, l.placemark, l.points, [&] { return nomeDe(l); });
  }
  // A placemark whose every line lost too many points is named too.
  for (auto it = ruins.constBegin(); it != ruins.constEnd(); ++it) {
    bool visto = false;
    for (const SigefBase::KmlLine& l : linhas) visto = visto || l.placemark == it.key();
    if (visto) continue;
    for (const SigefBase::KmlLine& l : faltosas)
      if (l.placemark == it.key()) {
        ++feicoes;
        recusar(l, it.value());
        break;
      }
  }
  // Placemarks of no line (a point, a line of fewer than 3 vertices) are named too; a document
  // with an XML fault is said by its fault.
  const QVector<QPair<QString, QString>> placemarks =
      erro.isEmpty() ? placemarksDoKml(documento) : QVector<QPair<QString, QString>>();
  for (qsizetype k = 0; k < placemarks.size(); ++k) {
    if (vistos.contains(int(k))) continue;
    const QString nome = placemarks[k].first.isEmpty()
                             ? QStringLiteral("%1, feição %2").arg(base).arg(k + 1)
                             : placemarks[k].first;
    const QString tipo = placemarks[k].second;
    r.recusas << (tipo == QLatin1String("Point")
                      ? QStringLiteral("\"%1\": é um ponto (Point), não um talhão — não foi "
                                       "importado.")
                            .arg(nome)
                      : QStringLiteral("\"%1\": não tem polígono de 3 vértices ou mais — não "
                                       "foi importado.")
                            .arg(nome));
  }
  r.erro = erro;  // lines read before an XML error are kept, for the caller to decide
  return r;
}

QString prjAoLado(const QString& caminho) {
  const QFileInfo info(caminho);
  const QString raiz = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  for (const char* ext : {".prj", ".PRJ"}) {
    QFile f(raiz + QLatin1String(ext));
    if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.read(1 << 20));
  }
  return QString();
}

// The UTM zone a .prj names ("SIRGAS_2000_UTM_Zone_23S", "WGS 84 / UTM zone 22N"), when it
// is one of Brazil's, and its hemisphere: the letter after the number, else the words or the
// false northing the text gives (0 in the north), else south. Zone 0 otherwise.
Fuso fusoDoPrj(const QString& prj) {
  const ZoneName::Named z = ZoneName::read(prj, ZoneName::Words::UtmOnly);
  if (z.zone < 18 || z.zone > 26) return {};
  return {z.zone, z.north};
}

// The stands' names of a .dbf, per record, with the field each came from: the fields of
// camposDoNome() as written, then any field called Name or Nome in another case (NAME, nome),
// the first with text in the record winning.
void nomesDoDbf(const QString& dbf, QStringList* nomes, QStringList* campoDe) {
  const QStringList tem = ShpImport::camposDoDbfArquivo(dbf);
  QStringList campos;
  for (const QString& c : camposDoNome())
    if (tem.contains(c)) campos << c;
  for (const QString& c : tem)
    if (!campos.contains(c) && (c.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0 ||
                                c.compare(QLatin1String("nome"), Qt::CaseInsensitive) == 0))
      campos << c;
  QVector<QStringList> textos;
  for (const QString& c : campos) textos << ShpImport::textosDoDbfArquivo(dbf, {c});
  qsizetype registros = 0;
  for (const QStringList& t : textos) registros = std::max(registros, t.size());
  for (qsizetype k = 0; k < registros; ++k) {
    QString nome, campo;
    for (qsizetype i = 0; i < textos.size() && nome.isEmpty(); ++i) {
      nome = textos[i].value(k);
      if (!nome.isEmpty()) campo = campos[i];
    }
    *nomes << nome;
    *campoDe << campo;
  }
}

// Polygon rings of the usable layers, in longitude and latitude where the file says what its
// coordinates are; metres without a .prj are in the zone the user says, even in a project with
// a zone: nothing tells they are in that one.
Leitura lerShp(const QString& caminho, const std::function<Fuso()>& pedirFuso) {
  Leitura r;
  r.nomeado = fusoDoPrj(prjAoLado(caminho));
  QString erro;
  const QList<ShpImport::Layer> camadas =
      ShpImport::readFile(caminho, ShpImport::kGeographic, &erro);
  if (camadas.isEmpty()) {
    r.erro = erro.isEmpty() ? QStringLiteral("Não foi possível ler o shapefile.") : erro;
    return r;
  }
  const QFileInfo info(caminho);
  const QString base = info.completeBaseName();
  QStringList nomes;
  QStringList campoDe;  // per record, the field its name came from
  for (const char* ext : {".dbf", ".DBF"}) {
    const QString dbf = info.absolutePath() + QLatin1Char('/') + base + QLatin1String(ext);
    if (QFileInfo::exists(dbf)) {
      nomesDoDbf(dbf, &nomes, &campoDe);
      break;
    }
  }
  // The file's records, counted by its index (8 bytes a record after a 100-byte header) and
  // its table: each one that gives no ring is named below.
  qsizetype registros = nomes.size();
  for (const char* ext : {".shx", ".SHX"}) {
    const QFileInfo shx(info.absolutePath() + QLatin1Char('/') + base + QLatin1String(ext));
    if (shx.exists() && shx.size() >= 100 && (shx.size() - 100) % 8 == 0) {
      registros = std::max<qsizetype>(registros, (shx.size() - 100) / 8);
      break;
    }
  }
  QSet<int> comAnel;  // records of the single .shp that gave a ring
  for (const ShpImport::Layer& c : camadas) {
    if (!c.error.isEmpty()) continue;
    if (c.assumedUtm && r.escolhido.zona == 0) {
      // Metres of no named zone: the user says which, once per file, or nothing comes in.
      const Fuso z = pedirFuso ? pedirFuso() : Fuso();
      if (z.zona < 18 || z.zona > 26) {
        r = Leitura();
        r.erro = pedirFuso ? QStringLiteral(
                                 "O shapefile está em metros e não tem o arquivo .prj, e o fuso "
                                 "não foi escolhido: nada foi importado.")
                           : QStringLiteral(
                                 "O shapefile está em metros e não tem o arquivo .prj: não há "
                                 "como saber o fuso. Inclua o .prj do shapefile.");
        return r;
      }
      r.escolhido = z;
    }
    for (qsizetype k = 0; k < c.lines.size(); ++k) {
      const QVector<QPointF>& l = c.lines[k];
      if (l.size() < 4 || !Inventario::mesmoPonto(l.last(), l.first())) continue;
      comAnel.insert(c.lineRecords.value(k, -1));
      // Keys kept apart between the layers of a .zip.
      const int chave = int(std::min<qsizetype>(c.lineRecords.value(k), 1 << 24)) +
                        (int(&c - camadas.constData()) << 24);
      if (c.lineHoles.value(k)) {
        if (guardarFuro(r.poligonos, chave, l)) ++r.furos;
        continue;
      }
      // Layers of one .zip could differ; one in metres makes the file's polygons metres.
      if (c.assumedUtm) r.metros = true;
      guardarParte(r.poligonos, chave, l, [&] {
        const QString nome = nomes.value(c.lineRecords.value(k, -1));
        const QString campo = campoDe.value(c.lineRecords.value(k, -1));
        if (!campo.isEmpty() && !r.camposDosNomes.contains(campo)) r.camposDosNomes << campo;
        return nome.isEmpty() ? QStringLiteral("%1 %2")
                                    .arg(c.name.isEmpty() ? base : c.name)
                                    .arg(r.poligonos.size() + 1)
                              : nome;
      });
    }
  }
  if (camadas.size() == 1 && camadas.first().error.isEmpty())
    for (qsizetype k = 0; k < registros; ++k) {
      if (comAnel.contains(int(k))) continue;
      const QString nome = nomes.value(k);
      r.recusas << QStringLiteral(
                       "Registro %1%2 do shapefile: não tem polígono (geometria vazia, ponto ou "
                       "linha aberta) — não foi importado.")
                       .arg(k + 1)
                       .arg(nome.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(nome));
    }
  if (r.poligonos.isEmpty()) r.erro = QStringLiteral("O shapefile não tem polígonos (talhões).");
  return r;
}

QString foraDoBrasil(const ZoneCheck::Place& lugar) {
  return QStringLiteral(
             "Os talhões estão no fuso UTM %1, fora dos fusos do Brasil (18 a 26): nada foi "
             "importado.")
      .arg(ZoneCheck::name(lugar));
}

// Where each polygon lies (its own zone, where its area is measured, whatever zone its file
// writes it in) and every polygon converted into the project's zone (or the one the data
// gives a project without zone); false with `erro` when the data lies outside the program's
// zones. `destino` gets the project's zone and, for a project without zone, its hemisphere.
bool converter(Leitura& r, int fuso, Fuso* destino, QString* erro) {
  if (r.metros) {
    // Metres of the zone chosen, in the hemisphere chosen; the rings are kept on the south
    // convention of the program (a false northing of 10 000 km north of the equator too).
    const Fuso de = r.escolhido;
    destino->zona = fuso > 0 ? fuso : de.zona;
    destino->norte = de.norte;
    const auto sul = [&](QVector<QPointF>& anel) {
      if (de.norte)
        for (QPointF& q : anel) q.ry() += Inventario::kFalsoNorte;
    };
    for (Poligono& pg : r.poligonos) {
      sul(pg.anel);
      for (QVector<QPointF>& parte : pg.partes) sul(parte);
      for (QVector<QPointF>& f : pg.furos) sul(f);
      const auto graus = [&](const QVector<QPointF>& anel) {
        QVector<QPointF> lonLat;
        lonLat.reserve(anel.size());
        for (const QPointF& q : anel) {
          CoordConvert::Utm u;
          u.easting = q.x();
          u.northing = q.y();
          u.zone = de.zona;
          const CoordConvert::Geo g = CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);
          lonLat << QPointF(g.longitude, g.latitude);
        }
        return lonLat;
      };
      QVector<QVector<QPointF>> externos{graus(pg.anel)}, internos;
      for (const QVector<QPointF>& parte : pg.partes) externos << graus(parte);
      for (const QVector<QPointF>& f : pg.furos) internos << graus(f);
      const ZoneCheck::Place lugar = ZoneOfArea::placeOf(externos, internos);
      pg.fuso = ZoneCheck::isProgramZone(lugar) ? lugar.zone : de.zona;
      pg.norte = !lugar.south;
      if (de.zona == destino->zona) continue;
      const auto levar = [&](QVector<QPointF>& anel) { mudarDeFuso(anel, de.zona, destino->zona); };
      levar(pg.anel);
      for (QVector<QPointF>& parte : pg.partes) levar(parte);
      for (QVector<QPointF>& f : pg.furos) levar(f);
    }
    return true;
  }
  for (Poligono& pg : r.poligonos) {
    QVector<QVector<QPointF>> externos{pg.anel};
    externos += pg.partes;
    const ZoneCheck::Place lugar = ZoneOfArea::placeOf(externos, pg.furos);
    if (!ZoneCheck::isProgramZone(lugar)) {
      *erro = foraDoBrasil(lugar);
      return false;
    }
    pg.fuso = lugar.zone;
    pg.norte = !lugar.south;
  }
  destino->zona = fuso;
  if (destino->zona <= 0) {
    // The zone a .prj names (the one the user works in), else the one holding most of the
    // first polygon's area; the hemisphere with it.
    const Poligono& primeiro = r.poligonos.first();
    *destino = r.nomeado.zona > 0 ? r.nomeado : Fuso(primeiro.fuso, primeiro.norte);
  }
  const int zona = destino->zona;
  const auto utm = [&](QVector<QPointF>& anel) {
    for (QPointF& q : anel) {
      CoordConvert::Geo g;
      g.latitude = q.y();
      g.longitude = q.x();
      const CoordConvert::Utm u = CoordConvert::geoToUtm(g, CoordConvert::Sirgas2000, zona);
      q = QPointF(u.easting, u.northing);
    }
  };
  for (Poligono& pg : r.poligonos) {
    utm(pg.anel);
    for (QVector<QPointF>& parte : pg.partes) utm(parte);
    for (QVector<QPointF>& f : pg.furos) utm(f);
  }
  return true;
}

}  // namespace

int importarArea(Projeto& p, const QString& caminho, QString* erro, int* furos,
                 const std::function<bool(int, const QString&)>& importarCortado,
                 const std::function<Fuso()>& pedirFuso, QStringList* camposDosNomes) {
  if (furos) *furos = 0;
  if (camposDosNomes) camposDosNomes->clear();
  const QFileInfo info(caminho);
  const QString sufixo = info.suffix().toLower();
  Leitura r;
  if (sufixo == QLatin1String("kml") || sufixo == QLatin1String("kmz"))
    r = lerKml(caminho, sufixo == QLatin1String("kmz"));
  else if (sufixo == QLatin1String("shp"))
    r = lerShp(caminho, pedirFuso);
  else
    r.erro = QStringLiteral("Formato não aceito: use KML, KMZ ou SHP.");
  if (r.poligonos.isEmpty()) {
    QStringList texto = r.recusas;
    if (!r.erro.isEmpty()) texto.prepend(r.erro);
    if (texto.isEmpty())
      texto << QStringLiteral("Nenhum polígono encontrado em %1.").arg(info.fileName());
    if (erro) *erro = texto.join(QLatin1Char('\n'));
    return 0;
  }
  Fuso destino;
  QString recusa;
  if (!converter(r, p.fuso, &destino, &recusa)) {
    if (erro) *erro = recusa;
    return 0;
  }
  QStringList notas = r.recusas;
  if (!r.erro.isEmpty()) {
    // A file cut short: the stands read before the fault come in only when the caller says so.
    const int lidos = int(r.poligonos.size());
    const QString texto =
        QStringLiteral("%1 — %2 talhões lidos antes do erro").arg(r.erro).arg(lidos);
    if (!importarCortado || !importarCortado(lidos, texto)) {
      if (erro) *erro = texto + QStringLiteral("; nada foi importado.");
      return 0;
    }
  }
  if (p.fuso <= 0) {
    p.fuso = destino.zona;
    p.norte = destino.norte;
    p.origemFuso = sufixo.toUpper();
  }
  const int antes = int(p.dados.estratos.size());
  // Zone the file writes them in → zone they lie in → stands; and the stands lying outside the
  // project's zone, by the zone they lie in.
  QMap<QString, QMap<QString, QStringList>> escritosNoutro;
  QMap<QString, QStringList> foraDoFuso;
  const Fuso escrito = r.metros ? r.escolhido : r.nomeado;
  const QString doProjeto = nomeDoFuso({p.fuso, p.norte});
  for (Poligono& pg : r.poligonos) {
    const QString nome = pg.nome.simplified().isEmpty() ? pg.nome : pg.nome.simplified();
    const Partes partes = unirPartes(&pg.anel, &pg.partes, &pg.furos);
    if (partes == Partes::Falhou) {
      notas << QStringLiteral(
                   "Talhão \"%1\": as partes se sobrepõem e não foi possível uni-las — o talhão "
                   "não foi importado.")
                   .arg(nome);
      continue;
    }
    if (partes == Partes::Unidas)
      notas << QStringLiteral(
                   "Talhão \"%1\": partes que se sobrepõem foram unidas — a área comum foi contada "
                   "uma vez.")
                   .arg(nome);
    adicionarTalhao(p, pg.nome, pg.anel, info.fileName(), pg.furos, pg.partes);
    Inventario::Estrato& s = p.dados.estratos.last();
    if (!(s.area > 0)) {
      notas << QStringLiteral("Talhão \"%1\": a área medida é 0 ha — o talhão não foi importado.")
                   .arg(s.nome);
      p.arquivos.remove(s.nome);
      p.dados.estratos.removeLast();
      continue;
    }
    const QString ondeEsta = nomeDoFuso({pg.fuso, pg.norte});
    // One sentence per stand: the zone it is written in when that is not where it lies, else
    // its own zone when that is not the project's.
    if (escrito.zona > 0 && pg.fuso > 0 && pg.fuso != escrito.zona)
      escritosNoutro[nomeDoFuso(escrito)][ondeEsta] << s.nome;
    else if (pg.fuso > 0 && pg.fuso != p.fuso)
      foraDoFuso[ondeEsta] << s.nome;
    if (pg.fuso > 0 && pg.fuso != p.fuso) {
      s.fuso = pg.fuso;
      s.area = areaNoProprioFuso(s, p.fuso);
    }
  }
  for (auto de = escritosNoutro.constBegin(); de != escritosNoutro.constEnd(); ++de)
    for (auto em = de->constBegin(); em != de->constEnd(); ++em)
      notas << QStringLiteral(
                   "%1 talhão(ões) com as coordenadas no fuso %2 (%3), mas dentro do fuso %4: a "
                   "área de cada um foi calculada no fuso %4, onde está (%5).")
                   .arg(em->size())
                   .arg(de.key(),
                        r.metros ? QStringLiteral("o escolhido") : QStringLiteral("o do .prj"),
                        em.key(), em->join(QStringLiteral(", ")));
  for (auto it = foraDoFuso.constBegin(); it != foraDoFuso.constEnd(); ++it)
    notas << QStringLiteral(
                 "%1 talhão(ões) no fuso %2, não no fuso do projeto (%3): a área de cada um foi "
                 "calculada no seu próprio fuso (%4).")
                 .arg(it->size())
                 .arg(it.key(), doProjeto, it->join(QStringLiteral(", ")));
  if (erro) *erro = notas.join(QLatin1Char('\n'));
  if (furos) *furos = r.furos;
  if (camposDosNomes) *camposDosNomes = r.camposDosNomes;
  return int(p.dados.estratos.size()) - antes;
}

}  // namespace Lumbrasi
