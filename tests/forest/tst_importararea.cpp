// Stand import from KML, KMZ and shapefiles written by ogr2ogr: rings against cs2cs, areas
// against shapely, the zone taken from the file, holes left out, refusals.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <utility>

#include "forest/Coleta.h"
#include "forest/Motor.h"
#include "forest/Operacoes.h"
#include "forest/Projeto.h"
#include "forest/RelatorioInterno.h"
#include "forest/RelatorioNum.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

using namespace Lumbrasi;

namespace {

// A stand with a hole in zone 23, a triangle without a name in zone 24 and a second part
// of a multipolygon; the triangle keeps the zone of the first polygon.
const char kFonte[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Talhão A"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.5123456789,-23.5187654321],[-45.4891234567,-23.5176543219],[-45.4879876543,-23.4912345678],
  [-45.5011111111,-23.4888888888],[-45.5134567891,-23.4998765432],[-45.5123456789,-23.5187654321]],
 [[-45.5051234567,-23.5054321098],[-45.5049876543,-23.4951234567],[-45.4951234567,-23.4949876543],
  [-45.4949876543,-23.5051234567],[-45.5051234567,-23.5054321098]]]}},
{"type":"Feature","properties":{"Name":null},"geometry":{"type":"Polygon","coordinates":[
 [[-41.9012345678,-20.1023456789],[-41.8798765432,-20.1001234567],[-41.8898765432,-20.0812345678],
  [-41.9012345678,-20.1023456789]]]}}
]})";

// The same shapes in zone 22, as metres of that zone without .prj: nothing in the file tells
// its zone.
const char kFonte22[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Talhão S"},"geometry":{"type":"Polygon","coordinates":[
 [[-51.7623456789,-23.5187654321],[-51.7391234567,-23.5176543219],[-51.7379876543,-23.4912345678],
  [-51.7511111111,-23.4888888888],[-51.7634567891,-23.4998765432],[-51.7623456789,-23.5187654321]],
 [[-51.7551234567,-23.5054321098],[-51.7549876543,-23.4951234567],[-51.7451234567,-23.4949876543],
  [-51.7449876543,-23.5051234567],[-51.7551234567,-23.5054321098]]]}},
{"type":"Feature","properties":{"Name":null},"geometry":{"type":"Polygon","coordinates":[
 [[-48.1512345678,-20.1023456789],[-48.1298765432,-20.1001234567],[-48.1398765432,-20.0812345678],
  [-48.1512345678,-20.1023456789]]]}}
]})";

// Stands of overlapping parts (zone 23): a square inside a larger one, two squares overlapping
// by half along shared lines, a diamond over a square's side; and one of no area (on the
// central meridian, a straight line in the zone).
const char kSobrepostas[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"DENTRO"},"geometry":{"type":"MultiPolygon","coordinates":[
 [[[-45.51,-23.52],[-45.49,-23.52],[-45.49,-23.50],[-45.51,-23.50],[-45.51,-23.52]]],
 [[[-45.505,-23.515],[-45.495,-23.515],[-45.495,-23.505],[-45.505,-23.505],[-45.505,-23.515]]]]}},
{"type":"Feature","properties":{"Name":"METADE"},"geometry":{"type":"MultiPolygon","coordinates":[
 [[[-45.48,-23.52],[-45.46,-23.52],[-45.46,-23.50],[-45.48,-23.50],[-45.48,-23.52]]],
 [[[-45.47,-23.52],[-45.45,-23.52],[-45.45,-23.50],[-45.47,-23.50],[-45.47,-23.52]]]]}},
{"type":"Feature","properties":{"Name":"CRUZ"},"geometry":{"type":"MultiPolygon","coordinates":[
 [[[-45.44,-23.52],[-45.42,-23.52],[-45.42,-23.50],[-45.44,-23.50],[-45.44,-23.52]]],
 [[[-45.425,-23.51],[-45.41,-23.52],[-45.395,-23.51],[-45.41,-23.50],[-45.425,-23.51]]]]}},
{"type":"Feature","properties":{"Name":"ZERO"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.0,-23.50],[-45.0,-23.49],[-45.0,-23.48],[-45.0,-23.50]]]}}
]})";

QByteArray lerTudo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ogr2ogr(const QStringList& args) {
  const RunTool::Result r = RunTool::run(QStringLiteral("ogr2ogr"), args);
  if (r.exitCode != 0) qWarning("ogr2ogr: %s", r.err.constData());
  return r.exitCode == 0;
}

// A copy of the shapefile `de` (.shp, .shx, .dbf, .prj) as `para`, every ring of its polygons
// written in the other turn: outer rings counter-clockwise, as some writers leave them.
bool ringsVirados(const QString& de, const QString& para) {
  for (const char* ext : {".shx", ".dbf", ".prj"})
    if (!QFile::copy(de + ext, para + ext)) return false;
  QByteArray shp = lerTudo(de + ".shp");
  auto be32 = [&](qsizetype o) {
    return qint32(quint8(shp[o]) << 24 | quint8(shp[o + 1]) << 16 | quint8(shp[o + 2]) << 8 |
                  quint8(shp[o + 3]));
  };
  auto le32 = [&](qsizetype o) {
    qint32 v;
    std::memcpy(&v, shp.constData() + o, 4);
    return v;
  };
  for (qsizetype r = 100; r + 8 <= shp.size();) {
    const qsizetype conteudo = r + 8, fim = conteudo + qsizetype(be32(r + 4)) * 2;
    if (fim > shp.size()) return false;
    if (le32(conteudo) == 5) {
      const qint32 partes = le32(conteudo + 36), pontos = le32(conteudo + 40);
      const qsizetype inicio = conteudo + 44 + qsizetype(partes) * 4;
      for (qint32 k = 0; k < partes; ++k) {
        const qint32 a = le32(conteudo + 44 + k * 4);
        const qint32 b = k + 1 < partes ? le32(conteudo + 48 + k * 4) : pontos;
        for (qint32 i = a, j = b - 1; i < j; ++i, --j)
          for (int c = 0; c < 16; ++c)
            std::swap(shp[inicio + i * 16 + c], shp[inicio + j * 16 + c]);
      }
    }
    r = fim;
  }
  QFile f(para + ".shp");
  return f.open(QIODevice::WriteOnly) && f.write(shp) == shp.size();
}

QByteArray json(const Projeto& p) {
  return QJsonDocument(paraJson(p)).toJson(QJsonDocument::Compact);
}

}  // namespace

class TstImportarArea : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString em(const QString& nome) const { return dir.filePath(nome); }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QFile f(em("fonte.geojson"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kFonte);
    f.close();
    const QString src = em("fonte.geojson");
    QVERIFY(ogr2ogr({"-f", "KML", em("fazenda.kml"), src}));
    // LIBKML writes a doc.kml that only links layers/fonte.kml.
    QVERIFY(ogr2ogr({"-f", "LIBKML", em("fazenda.kmz"), src}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", em("geo.shp"), src}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31984",
                     em("z24.shp"), src}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31984",
                     em("metros.shp"), src}));
    QVERIFY(QFile::remove(em("metros.prj")));
    QFile sob(em("sobrepostas.geojson"));
    QVERIFY(sob.open(QIODevice::WriteOnly));
    sob.write(kSobrepostas);
    sob.close();
    QVERIFY(ogr2ogr({"-f", "KML", em("sobrepostas.kml"), em("sobrepostas.geojson")}));
    // The shapefile writer turns outer rings clockwise: both parts of each stand are outer.
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", em("sobrepostas.shp"),
                     em("sobrepostas.geojson")}));
    QVERIFY(ringsVirados(em("sobrepostas"), em("viradas")));
    QFile f22(em("fonte22.geojson"));
    QVERIFY(f22.open(QIODevice::WriteOnly));
    f22.write(kFonte22);
    f22.close();
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31982",
                     em("metros22.shp"), em("fonte22.geojson")}));
    QVERIFY(QFile::remove(em("metros22.prj")));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", em("graus.shp"), src}));
    QVERIFY(QFile::remove(em("graus.prj")));
    QFile l(em("linhas.geojson"));
    QVERIFY(l.open(QIODevice::WriteOnly));
    l.write(
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
        R"("geometry":{"type":"LineString","coordinates":[[-45.5,-23.5],[-45.4,-23.4],[-45.3,-23.5]]}}]})");
    l.close();
    QVERIFY(ogr2ogr(
        {"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", em("linhas.shp"), em("linhas.geojson")}));
    QFile txt(em("sem_kml.kmz"));
    QVERIFY(txt.open(QIODevice::WriteOnly));
    txt.write("PK\x05\x06" + QByteArray(18, '\0'));  // an empty archive
    txt.close();
    QFile ruim(em("ruim.kml"));
    QVERIFY(ruim.open(QIODevice::WriteOnly));
    ruim.write("<kml><Document><Placemark><name>x</Document>");
    ruim.close();
    QFile vazio(em("vazio.kml"));
    QVERIFY(vazio.open(QIODevice::WriteOnly));
    vazio.write("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>");
    vazio.close();
    // Entities would expand into text the reader's limits never saw.
    QFile entidades(em("entidades.kml"));
    QVERIFY(entidades.open(QIODevice::WriteOnly));
    entidades.write(
        "<!DOCTYPE kml [<!ENTITY v \"-45.5,-23.5 -45.4,-23.4 -45.3,-23.5 \">]><kml>"
        "<Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>&v;&v;"
        "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></kml>");
    entidades.close();
  }

  void importa_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("fuso");
    QTest::addColumn<QString>("origem");  // EPSG of the file's coordinates
    QTest::addColumn<int>("zona");        // the project's zone afterwards
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("proprios");  // EPSG of the zone each stand's area is measured in
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("resposta");  // the zone given when asked; 0: nothing may be asked
    const QString fora = QStringLiteral(
        "%1 talhão(ões) no fuso %2S, não no fuso do projeto (%3S): a área de cada um foi "
        "calculada no seu próprio fuso (%4).");
    // A stand lies where its longitude is, whatever zone the file writes it in.
    const QString escrito = QStringLiteral(
        "%1 talhão(ões) com as coordenadas no fuso %2S (%3), mas dentro do fuso %4S: a área de "
        "cada um foi calculada no fuso %4S, onde está (%5).");
    QTest::newRow("KML: zone of the first polygon's mean longitude")
        << "fazenda.kml" << 0 << "4674" << 23 << QStringList{"Talhão A", "fazenda 2"}
        << "31983,31984" << fora.arg(1).arg(24).arg(23).arg("fazenda 2") << 0;
    QTest::newRow("KMZ of GDAL into a zone 22 project")
        << "fazenda.kmz" << 22 << "4674" << 22 << QStringList{"Talhão A", "fazenda 2"}
        << "31983,31984"
        << fora.arg(1).arg(23).arg(22).arg("Talhão A") + "\n" +
               fora.arg(1).arg(24).arg(22).arg("fazenda 2")
        << 0;
    QTest::newRow("geographic shapefile: zone of its first polygon")
        << "geo.shp" << 0 << "4674" << 23 << QStringList{"Talhão A", "geo 2"} << "31983,31984"
        << fora.arg(1).arg(24).arg(23).arg("geo 2") << 0;
    QTest::newRow("degrees without .prj: zone of its first polygon")
        << "graus.shp" << 0 << "4674" << 23 << QStringList{"Talhão A", "graus 2"} << "31983,31984"
        << fora.arg(1).arg(24).arg(23).arg("graus 2") << 0;
    QTest::newRow("shapefile whose .prj names zone 24")
        << "z24.shp" << 0 << "31984" << 24 << QStringList{"Talhão A", "z24 2"} << "31983,31984"
        << escrito.arg(1).arg(24).arg("o do .prj").arg(23).arg("Talhão A") << 0;
    QTest::newRow("zone 24 shapefile into a zone 23 project")
        << "z24.shp" << 23 << "31984" << 23 << QStringList{"Talhão A", "z24 2"} << "31983,31984"
        << escrito.arg(1).arg(24).arg("o do .prj").arg(23).arg("Talhão A") + "\n" +
               fora.arg(1).arg(24).arg(23).arg("z24 2")
        << 0;
    QTest::newRow("metres without .prj into a zone 24 project")
        << "metros.shp" << 24 << "31984" << 24 << QStringList{"Talhão A", "metros 2"}
        << "31983,31984" << escrito.arg(1).arg(24).arg("o escolhido").arg(23).arg("Talhão A") << 24;
    QTest::newRow("metres of zone 22 without .prj into a zone 23 project")
        << "metros22.shp" << 23 << "31982" << 23 << QStringList{"Talhão S", "metros22 2"}
        << "31982,31982" << fora.arg(2).arg(22).arg(23).arg("Talhão S, metros22 2") << 22;
    QTest::newRow("metres of zone 22 without .prj into a project without zone")
        << "metros22.shp" << 0 << "31982" << 22 << QStringList{"Talhão S", "metros22 2"}
        << "31982,31982" << QString() << 22;
  }

  void importa() {
    QFETCH(QString, arquivo);
    QFETCH(int, fuso);
    QFETCH(QString, origem);
    QFETCH(int, zona);
    QFETCH(QStringList, nomes);
    QFETCH(QString, proprios);
    QFETCH(QString, aviso);
    QFETCH(int, resposta);
    Projeto p;
    p.fuso = fuso;
    QString erro;
    int furos = -1;
    int perguntas = 0;
    const auto pedirFuso = [&] {
      ++perguntas;
      return resposta;
    };
    QCOMPARE(importarArea(p, em(arquivo), &erro, &furos, {}, pedirFuso), 2);
    QCOMPARE(perguntas, resposta > 0 ? 1 : 0);
    QCOMPARE(erro, aviso);
    QCOMPARE(furos, 1);
    QCOMPARE(p.fuso, zona);

    QJsonArray nossos;
    for (const auto& s : p.dados.estratos) {
      QJsonArray aneis;
      for (const QVector<QPointF>& r : QVector<QVector<QPointF>>{s.anel} + s.furos) {
        QJsonArray a;
        for (const QPointF& q : r) a.append(QJsonArray{q.x(), q.y()});
        aneis.append(a);
      }
      nossos.append(aneis);
    }
    const QString epsg = QString::number(zona == 26 ? 5396 : 31960 + zona);
    const RunTool::Result r =
        RunTool::python(QString::fromUtf8(lerTudo(TestPaths::data("forest/talhoes_oraculo.py"))),
                        {em(arquivo), origem, epsg, proprios}, QJsonDocument(nossos).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o["furos"].toInt(), 1);
    const QJsonArray aneis = o["aneis"].toArray();
    const QJsonArray areas = o["areas"].toArray();
    QCOMPARE(p.dados.estratos.size(), aneis.size());
    for (int i = 0; i < aneis.size(); ++i) {
      const auto& s = p.dados.estratos[i];
      QCOMPARE(s.nome, nomes[i]);
      QCOMPARE(p.arquivos.value(s.nome), arquivo);
      QVERIFY(s.usar);
      const QJsonArray want = aneis[i].toArray();
      QCOMPARE(s.anel.size(), want.size());
      for (int k = 0; k < want.size(); ++k) {
        const QPointF w(want[k][0].toDouble(), want[k][1].toDouble());
        QVERIFY2(std::abs(s.anel[k].x() - w.x()) < 1e-3 && std::abs(s.anel[k].y() - w.y()) < 1e-3,
                 qPrintable(QString("%1/%2: %3 %4 vs %5 %6")
                                .arg(i)
                                .arg(k)
                                .arg(s.anel[k].x(), 0, 'f', 4)
                                .arg(s.anel[k].y(), 0, 'f', 4)
                                .arg(w.x(), 0, 'f', 4)
                                .arg(w.y(), 0, 'f', 4)));
      }
      const double a = areas[i].toDouble() / 10000;
      QVERIFY2(std::abs(s.area - a) <= 1e-9 * a,
               qPrintable(QString("%1 vs %2").arg(s.area, 0, 'g', 17).arg(a, 0, 'g', 17)));
    }

    // Saved and opened again, each stand keeps the area of its own zone.
    const Projeto q = deJson(paraJson(p));
    for (int i = 0; i < areas.size(); ++i) {
      const double a = areas[i].toDouble() / 10000;
      QVERIFY2(std::abs(q.dados.estratos[i].area - a) <= 1e-9 * a,
               qPrintable(QString("%1 vs %2").arg(q.dados.estratos[i].area, 0, 'g', 17).arg(a)));
    }

    // The same file again: new stands under free names, pointing to the file.
    QCOMPARE(importarArea(p, em(arquivo), &erro, nullptr, {}, pedirFuso), 2);
    QCOMPARE(perguntas, resposta > 0 ? 2 : 0);  // asked again in the project now filled
    QCOMPARE(p.dados.estratos[2].nome, nomes[0] + " (2)");
    QCOMPARE(p.dados.estratos[3].nome, nomes[1] + " (2)");
    QCOMPARE(p.arquivos.value(nomes[1] + " (2)"), arquivo);
    QCOMPARE(p.dados.estratos[3].anel, p.dados.estratos[1].anel);
    QCOMPARE(p.dados.estratos[2].anel, p.dados.estratos[0].anel);
    QCOMPARE(p.dados.estratos[3].area, p.dados.estratos[1].area);
    QCOMPARE(p.dados.estratos[3].fuso, p.dados.estratos[1].fuso);
    QCOMPARE(p.fuso, zona);
  }

  // Stands of a zone 22 shapefile (with its .prj) and of a KML in two zones, imported into a
  // zone 23 project: each measured in its own zone, the stands of the other zone named.
  void outroFuso() {
    const auto retangulo = [](double x0, double y0, double x1, double y1) {
      return QStringLiteral("[[%1,%2],[%3,%2],[%3,%4],[%1,%4],[%1,%2]]")
          .arg(x0, 0, 'f', 1)
          .arg(y0, 0, 'f', 1)
          .arg(x1, 0, 'f', 1)
          .arg(y1, 0, 'f', 1);
    };
    const auto escrever = [&](const QString& nome, const QString& texto) {
      QFile f(em(nome));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(texto.toUtf8());
    };
    // 40 ha; 43,5 ha less a 0,5 ha hole; 7,5 ha + 3,75 ha in two parts.
    escrever("z22.geojson", QStringLiteral(
                                R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"TALHAO":"T1"},"geometry":{"type":"Polygon","coordinates":[%1]}},
{"type":"Feature","properties":{"TALHAO":"T2"},"geometry":{"type":"Polygon","coordinates":[%2,%3]}},
{"type":"Feature","properties":{"TALHAO":"T3"},"geometry":{"type":"MultiPolygon","coordinates":[[%4],[%5]]}}]})")
                                .arg(retangulo(760000, 7787000, 760800, 7787500),
                                     retangulo(761000, 7787000, 761870, 7787500),
                                     retangulo(761100, 7787100, 761200, 7787150),
                                     retangulo(762000, 7787000, 762300, 7787250),
                                     retangulo(762400, 7787000, 762550, 7787250)));
    QVERIFY(ogr2ogr(
        {"-f", "ESRI Shapefile", "-a_srs", "EPSG:31982", em("z22.shp"), em("z22.geojson")}));
    Projeto p;
    p.fuso = 23;
    QString erro;
    QCOMPARE(importarArea(p, em("z22.shp"), &erro), 3);
    QCOMPARE(erro, QStringLiteral("3 talhão(ões) no fuso 22S, não no fuso do projeto (23S): a "
                                  "área de cada um foi calculada no seu próprio fuso (T1, T2, "
                                  "T3)."));
    const QVector<double> esperadas{40.0, 43.0, 11.25};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(p.dados.estratos[i].nome, QStringLiteral("T%1").arg(i + 1));
      QVERIFY2(std::abs(p.dados.estratos[i].area - esperadas[i]) <= 1e-7 * esperadas[i],
               qPrintable(QString::number(p.dados.estratos[i].area, 'f', 9)));
    }

    // The same stands written by ogr2ogr in zone 23 (where they do not lie) into a zone 22
    // project: measured in zone 22, where they are; the project keeps no zone of its own
    // for them.
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:31982", "-t_srs", "EPSG:31983",
                     em("z22em23.shp"), em("z22.shp")}));
    Projeto p22;
    p22.fuso = 22;
    QCOMPARE(importarArea(p22, em("z22em23.shp"), &erro), 3);
    QCOMPARE(erro, QStringLiteral("3 talhão(ões) com as coordenadas no fuso 23S (o do .prj), mas "
                                  "dentro do fuso 22S: a área de cada um foi calculada no fuso "
                                  "22S, onde está (T1, T2, T3)."));
    const QJsonObject salvo = paraJson(p22);
    QVERIFY(!salvo.contains("fusos"));
    QCOMPARE(salvo["fuso"].toInt(), 22);
    const Projeto reaberto = deJson(salvo);
    for (int i = 0; i < 3; ++i)
      for (const Projeto* x : {static_cast<const Projeto*>(&p22), &reaberto}) {
        QCOMPARE(x->dados.estratos[i].fuso, 0);
        QVERIFY2(std::abs(x->dados.estratos[i].area - esperadas[i]) <= 1e-7 * esperadas[i],
                 qPrintable(QString::number(x->dados.estratos[i].area, 'f', 9)));
      }

    // Three stands in zone 23 and two in zone 22, in degrees as KML is.
    escrever("m23.geojson", QStringLiteral(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"A"},"geometry":{"type":"Polygon","coordinates":[%1]}},
{"type":"Feature","properties":{"Name":"B"},"geometry":{"type":"Polygon","coordinates":[%2]}},
{"type":"Feature","properties":{"Name":"C"},"geometry":{"type":"Polygon","coordinates":[%3]}}]})")
                                .arg(retangulo(250000, 7787000, 250500, 7787200),
                                     retangulo(251000, 7787000, 251500, 7787400),
                                     retangulo(252000, 7787000, 252600, 7787500)));
    escrever("m22.geojson", QStringLiteral(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"D"},"geometry":{"type":"Polygon","coordinates":[%1]}},
{"type":"Feature","properties":{"Name":"E"},"geometry":{"type":"Polygon","coordinates":[%2]}}]})")
                                .arg(retangulo(760000, 7788000, 760400, 7788200),
                                     retangulo(761000, 7788000, 761400, 7788300)));
    QVERIFY(ogr2ogr({"-f", "GeoJSON", "-s_srs", "EPSG:31983", "-t_srs", "EPSG:4674", "-lco",
                     "COORDINATE_PRECISION=12", em("g23.geojson"), em("m23.geojson")}));
    QVERIFY(ogr2ogr({"-f", "GeoJSON", "-s_srs", "EPSG:31982", "-t_srs", "EPSG:4674", "-lco",
                     "COORDINATE_PRECISION=12", em("g22.geojson"), em("m22.geojson")}));
    QJsonObject todos = QJsonDocument::fromJson(lerTudo(em("g23.geojson"))).object();
    QJsonArray feicoes = todos["features"].toArray();
    for (const QJsonValue& v :
         QJsonDocument::fromJson(lerTudo(em("g22.geojson"))).object()["features"].toArray())
      feicoes.append(v);
    todos["features"] = feicoes;
    escrever("mistos.geojson", QString::fromUtf8(QJsonDocument(todos).toJson()));
    QVERIFY(ogr2ogr({"-f", "KML", em("mistos.kml"), em("mistos.geojson")}));
    Projeto k;
    QCOMPARE(importarArea(k, em("mistos.kml"), &erro), 5);
    QCOMPARE(k.fuso, 23);
    QCOMPARE(erro, QStringLiteral("2 talhão(ões) no fuso 22S, não no fuso do projeto (23S): a "
                                  "área de cada um foi calculada no seu próprio fuso (D, E)."));
    const QVector<double> areas{10.0, 20.0, 30.0, 8.0, 12.0};
    const Projeto aberto = deJson(paraJson(k));
    for (int i = 0; i < 5; ++i)
      for (const Projeto* x : {static_cast<const Projeto*>(&k), &aberto})
        QVERIFY2(std::abs(x->dados.estratos[i].area - areas[i]) <= 1e-7 * areas[i],
                 qPrintable(QString("%1: %2").arg(i).arg(x->dados.estratos[i].area, 0, 'f', 9)));
  }

  // A stand with 91 % of its area in zone 22 and 40 extra vertices along its east edge, in
  // zone 23 (the mean of its vertices' longitudes, 47,998° W, lies in 23): it lies in 22,
  // where its area is measured (shapely on pyproj's EPSG:31982: 1.430,439184 ha; in 23S
  // 1.430,514874 ha), and a project without a zone takes 22.
  void zonaDaMaiorParteDaArea() {
    const double w = -48.0364, e = -47.9964, s = -15.03, n = -15.0;
    QString coords =
        QStringLiteral("%1,%2 %3,%2").arg(w, 0, 'f', 4).arg(s, 0, 'f', 4).arg(e, 0, 'f', 4);
    for (int k = 1; k <= 40; ++k)
      coords += QStringLiteral(" %1,%2").arg(e, 0, 'f', 4).arg(s + (n - s) * k / 41, 0, 'f', 12);
    coords += QStringLiteral(" %1,%2 %3,%2 %3,%4")
                  .arg(e, 0, 'f', 4)
                  .arg(n, 0, 'f', 4)
                  .arg(w, 0, 'f', 4)
                  .arg(s, 0, 'f', 4);
    QFile f(em("leste.kml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                           "<Placemark><name>Beira</name><Polygon><outerBoundaryIs><LinearRing>"
                           "<coordinates>%1</coordinates></LinearRing></outerBoundaryIs></Polygon>"
                           "</Placemark></kml>")
                .arg(coords)
                .toUtf8());
    f.close();
    QString erro;
    Projeto semFuso;
    QCOMPARE(importarArea(semFuso, em("leste.kml"), &erro), 1);
    QCOMPARE(erro, QString());
    QCOMPARE(semFuso.fuso, 22);
    QCOMPARE(semFuso.dados.estratos[0].fuso, 0);
    QVERIFY2(std::abs(semFuso.dados.estratos[0].area - 1430.439184) < 1e-5,
             qPrintable(QString::number(semFuso.dados.estratos[0].area, 'f', 6)));
    Projeto em23;
    em23.fuso = 23;
    QCOMPARE(importarArea(em23, em("leste.kml"), &erro), 1);
    QCOMPARE(erro, QStringLiteral("1 talhão(ões) no fuso 22S, não no fuso do projeto (23S): a "
                                  "área de cada um foi calculada no seu próprio fuso (Beira)."));
    QCOMPARE(em23.dados.estratos[0].fuso, 22);
    QVERIFY2(std::abs(em23.dados.estratos[0].area - 1430.439184) < 1e-5,
             qPrintable(QString::number(em23.dados.estratos[0].area, 'f', 6)));
  }

  // North of the equator (Roraima, Amapá, the north of Amazonas and Pará): the hemisphere the
  // file gives is kept and every output writes it: the project, the rings against cs2cs, the
  // plots' CSV against cs2cs back to the degrees the GPX and the KML write, the report. A
  // zone 22S file of the same place stays south, its northings past 10 000 km.
  void norteDoEquador_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("origem");  // EPSG of the file's coordinates
    QTest::addColumn<bool>("norte");      // the project's hemisphere
    QTest::addColumn<bool>("semPrj");     // metres without .prj: 22N is chosen when asked
    QTest::newRow("shapefile of zone 22N") << "n22.shp"
                                           << "31976" << true << false;
    QTest::newRow("KML at 2° N") << "n22.kml"
                                 << "4674" << true << false;
    QTest::newRow("metres without .prj, 22N chosen") << "n22m.shp"
                                                     << "31976" << true << true;
    QTest::newRow("shapefile of zone 22S north of the equator") << "s22.shp"
                                                                << "31982" << false << false;
  }

  void norteDoEquador() {
    QFETCH(QString, arquivo);
    QFETCH(QString, origem);
    QFETCH(bool, norte);
    QFETCH(bool, semPrj);
    if (!QFileInfo::exists(em("n22.shp"))) {
      // Two stands of 40 and 12 ha at 2° N, 49,2° W (zone 22), in metres of 22N.
      QFile f(em("norte.geojson"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"N1"},"geometry":{"type":"Polygon","coordinates":[
 [[700000,221000],[700400,221000],[700400,222000],[700000,222000],[700000,221000]]]}},
{"type":"Feature","properties":{"Name":"N2"},"geometry":{"type":"Polygon","coordinates":[
 [[701000,221000],[701300,221000],[701300,221400],[701000,221400],[701000,221000]]]}}]})");
      f.close();
      QVERIFY(ogr2ogr(
          {"-f", "ESRI Shapefile", "-a_srs", "EPSG:31976", em("n22.shp"), em("norte.geojson")}));
      QVERIFY(ogr2ogr(
          {"-f", "ESRI Shapefile", "-a_srs", "EPSG:31976", em("n22m.shp"), em("norte.geojson")}));
      QVERIFY(QFile::remove(em("n22m.prj")));
      QVERIFY(ogr2ogr({"-f", "KML", "-s_srs", "EPSG:31976", "-t_srs", "EPSG:4674", em("n22.kml"),
                       em("norte.geojson")}));
      QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:31976", "-t_srs", "EPSG:31982",
                       em("s22.shp"), em("norte.geojson")}));
    }
    Projeto p;
    QString erro;
    QCOMPARE(importarArea(p, em(arquivo), &erro, nullptr, {},
                          [&]() -> Fuso { return semPrj ? Fuso(22, true) : Fuso(); }),
             2);
    QCOMPARE(erro, QString());
    QCOMPARE(p.fuso, 22);
    QCOMPARE(p.norte, norte);
    QCOMPARE(nomeDoFuso(fusoDe(p)), norte ? QStringLiteral("22N") : QStringLiteral("22S"));
    QCOMPARE(p.origemFuso, QFileInfo(arquivo).suffix().toUpper());
    const double falso = norte ? 10000000 : 0;

    // The rings, written as the project's hemisphere writes them, against cs2cs.
    const QString destino = norte ? QStringLiteral("31976") : QStringLiteral("31982");
    QJsonArray nossos;
    for (const auto& s : p.dados.estratos) {
      QJsonArray a;
      for (const QPointF& q : s.anel) a.append(QJsonArray{q.x(), q.y() - falso});
      // Appended, not braced: QJsonArray{a} of one array is a copy of it for some compilers.
      QJsonArray estrato;
      estrato.append(a);
      nossos.append(estrato);
    }
    const RunTool::Result r =
        RunTool::python(QString::fromUtf8(lerTudo(TestPaths::data("forest/talhoes_oraculo.py"))),
                        {em(arquivo), origem, destino}, QJsonDocument(nossos).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray aneis = QJsonDocument::fromJson(r.out).object()["aneis"].toArray();
    QCOMPARE(aneis.size(), 2);
    const QVector<double> areas{40.0, 12.0};
    for (int i = 0; i < 2; ++i) {
      const auto& s = p.dados.estratos[i];
      const QJsonArray want = aneis[i].toArray();
      QCOMPARE(s.anel.size(), want.size());
      for (int k = 0; k < want.size(); ++k)
        QVERIFY2(std::abs(s.anel[k].x() - want[k][0].toDouble()) < 1e-3 &&
                     std::abs(s.anel[k].y() - falso - want[k][1].toDouble()) < 1e-3,
                 qPrintable(QString("%1/%2: %3 %4")
                                .arg(i)
                                .arg(k)
                                .arg(s.anel[k].x(), 0, 'f', 3)
                                .arg(s.anel[k].y() - falso, 0, 'f', 3)));
      QVERIFY2(std::abs(s.area - areas[i]) <= 1e-6 * areas[i],
               qPrintable(QString::number(s.area, 'f', 9)));
    }

    // The project file keeps the hemisphere; an earlier file (without the key) reads south.
    const QJsonObject salvo = paraJson(p);
    QCOMPARE(salvo.contains("hemisferio"), norte);
    if (norte) QCOMPARE(salvo["hemisferio"].toString(), QStringLiteral("N"));
    QCOMPARE(deJson(salvo).norte, norte);

    // Plots: the CSV's coordinates taken back to degrees by cs2cs are the GPX's and the KML's.
    QVERIFY(lancarParcelas(p, false) > 0);
    const QVector<QPointF> graus = lonLatDasParcelas(p);
    QStringList linhas =
        Inventario::csvParaCampo(
            p.dados.parcelas, posicoesEscritas(p.dados.estratos, p.dados.parcelas, p.fuso, p.norte))
            .split('\n');
    QCOMPARE(linhas.takeFirst(), QStringLiteral("Parcela;Talhão;E;N;Fuso;Posição"));
    linhas.removeAll(QString());
    QCOMPARE(linhas.size(), graus.size());
    QString entrada;
    for (const QString& l : linhas) {
      QStringList c = l.split(';');
      entrada +=
          c[2].remove('.').replace(',', '.') + ' ' + c[3].remove('.').replace(',', '.') + '\n';
      // 221 km of the equator in the north, 10 221 km on the south convention.
      QVERIFY2(norte ? c[3].toDouble() < 300000 : c[3].toDouble() > 10000000, qPrintable(l));
    }
    const RunTool::Result volta =
        RunTool::run(QStringLiteral("cs2cs"),
                     {"EPSG:" + destino, "+to", "EPSG:4674", "-f", "%.10f"}, entrada.toUtf8());
    QVERIFY2(volta.exitCode == 0, volta.err.constData());
    const QStringList pontos = QString::fromUtf8(volta.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(pontos.size(), graus.size());
    for (int i = 0; i < graus.size(); ++i) {
      const QStringList v = pontos[i].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
      QVERIFY2(std::abs(v[0].toDouble() - graus[i].y()) < 1e-7 &&
                   std::abs(v[1].toDouble() - graus[i].x()) < 1e-7,
               qPrintable(pontos[i]));
      QVERIFY(graus[i].y() > 1.9 && graus[i].y() < 2.1);
    }
    QVERIFY(Inventario::gpx(p.dados.parcelas, graus)
                .contains(QStringLiteral("lat=\"%1").arg(graus[0].y(), 0, 'f', 2).left(9)));

    // The report names the zone with its hemisphere and writes the CSV's northings.
    const Relatorio::Pacote pacote = Lumbrasi::pacote(p);
    QVERIFY2(Relatorio::metodologia(pacote).contains(
                 QStringLiteral("SIRGAS 2000, fuso %1").arg(norte ? "22N" : "22S")),
             qPrintable(Relatorio::metodologia(pacote)));
    // The report's northings are the CSV's (cs2cs's above), to the report's 2 decimals.
    const Relatorio::Linhas tabela = Relatorio::linhasParcelas(pacote);
    QCOMPARE(tabela.size(), linhas.size());
    const auto lido = [](QString t) { return t.remove('.').replace(',', '.').toDouble(); };
    for (int i = 0; i < tabela.size(); ++i) {
      QVERIFY2(std::abs(lido(tabela[i][4]) - lido(linhas[i].split(';')[3])) <= 0.005 + 1e-9,
               qPrintable(tabela[i][4] + " × " + linhas[i]));
      QCOMPARE(tabela[i][2], linhas[i].split(';')[4]);  // the zone, as the CSV names it
    }
  }

  // A coordinate the KML reader refuses names why: a pair of numbers beyond the degrees'
  // range is metres (of a UTM zone), anything else no pair of numbers; the stand stays out.
  void coordenadaRecusada_data() {
    QTest::addColumn<QString>("coordenadas");
    QTest::addColumn<QString>("porque");
    QTest::newRow("metres") << "700000,221000,0 700400,221000,0 700400,222000,0 700000,221000,0"
                            << "\"700000,221000,0\" não está em graus (um KML traz longitude e "
                               "latitude; estes números parecem metros)";
    QTest::newRow("not a number") << "-45.5,-23.5 -45.4,-23.5 abc,def -45.5,-23.5"
                                  << "\"abc,def\" não é um par de números";
    QTest::newRow("one number") << "-45.5,-23.5 -45.4,-23.5 -45.4 -45.5,-23.5"
                                << "\"-45.4\" não é um par de números";
  }
  void coordenadaRecusada() {
    QFETCH(QString, coordenadas);
    QFETCH(QString, porque);
    QFile f(em("recusada.kml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                           "<Document><Placemark><name>N1</name><Polygon><outerBoundaryIs>"
                           "<LinearRing><coordinates>%1</coordinates></LinearRing>"
                           "</outerBoundaryIs></Polygon></Placemark></Document></kml>")
                .arg(coordenadas)
                .toUtf8());
    f.close();
    Projeto p;
    const QByteArray antes = json(p);
    QString erro;
    QCOMPARE(importarArea(p, em("recusada.kml"), &erro), 0);
    QCOMPARE(
        erro,
        QStringLiteral("Talhão \"N1\": a coordenada %1 — o talhão não foi importado.").arg(porque));
    QCOMPARE(json(p), antes);
  }

  // Every placemark is a stand or is named with its reason: a road's open line, a line that
  // goes out and back and fences nothing, a point (the open line was a 7,5 ha stand, the line
  // out and back one of 0 ha, the point said nowhere).
  void placemarksSemArea() {
    QFile f(em("estrada.kml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    const auto placemark = [](const char* nome, const char* geometria) {
      return QStringLiteral("<Placemark><name>%1</name>%2</Placemark>").arg(nome, geometria);
    };
    f.write(("<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" +
             placemark("T1",
                       "<Polygon><outerBoundaryIs><LinearRing><coordinates>-45.00,-23.50 "
                       "-44.99,-23.50 -44.99,-23.49 -45.00,-23.49 -45.00,-23.50</coordinates>"
                       "</LinearRing></outerBoundaryIs></Polygon>") +
             placemark("Estrada",
                       "<LineString><coordinates>-45.00,-23.48 -44.99,-23.48 -44.99,-23.47"
                       "</coordinates></LineString>") +
             placemark("Sede", "<Point><coordinates>-44.995,-23.495</coordinates></Point>") +
             placemark("Aceiro",
                       "<LineString><coordinates>-45.00,-23.46 -44.99,-23.46 -45.00,-23.46"
                       "</coordinates></LineString>") +
             "</Document></kml>")
                .toUtf8());
    f.close();
    Projeto p;
    QString erro;
    QCOMPARE(importarArea(p, em("estrada.kml"), &erro), 1);
    QCOMPARE(p.dados.estratos.size(), 1);
    QCOMPARE(p.dados.estratos[0].nome, QStringLiteral("T1"));
    QCOMPARE(erro, QStringLiteral("Talhão \"Estrada\": é uma linha aberta (LineString de 3 "
                                  "vértices), não um contorno fechado — o talhão não foi "
                                  "importado.\n"
                                  "Talhão \"Aceiro\": a linha vai e volta sobre si mesma e não "
                                  "cerca área nenhuma — o talhão não foi importado.\n"
                                  "\"Sede\": é um ponto (Point), não um talhão — não foi "
                                  "importado."));
  }

  // A shapefile record without geometry is named with its table's name, not passed over
  // (6 records gave "5 talhão(ões)" and nothing more).
  void registroSemGeometria() {
    QFile g(em("nulo.geojson"));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(R"({"type":"FeatureCollection","features":[)"
            R"({"type":"Feature","properties":{"TALHAO":"T1"},"geometry":{"type":"Polygon",)"
            R"("coordinates":[[[-45.0,-23.5],[-44.99,-23.5],[-44.99,-23.49],[-45.0,-23.5]]]}},)"
            R"({"type":"Feature","properties":{"TALHAO":"T2"},"geometry":null},)"
            R"({"type":"Feature","properties":{"TALHAO":"T3"},"geometry":{"type":"Polygon",)"
            R"("coordinates":[[[-45.0,-23.4],[-44.99,-23.4],[-44.99,-23.39],[-45.0,-23.4]]]}}]})");
    g.close();
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", "-nlt", "POLYGON",
                     em("nulo.shp"), em("nulo.geojson")}));
    Projeto p;
    QString erro;
    QCOMPARE(importarArea(p, em("nulo.shp"), &erro), 2);
    QCOMPARE(p.dados.estratos[0].nome, QStringLiteral("T1"));
    QCOMPARE(p.dados.estratos[1].nome, QStringLiteral("T3"));
    QCOMPARE(erro, QStringLiteral("Registro 2 (\"T2\") do shapefile: não tem polígono "
                                  "(geometria vazia, ponto ou linha aberta) — não foi importado."));
  }

  void kmlCortado() {
    // The polygons read before the XML fault become stands only when the caller says so; the
    // text tells of the fault and the count either way.
    QByteArray kml = lerTudo(em("fazenda.kml"));
    kml.truncate(kml.indexOf("</Placemark>") + 12);
    const QString caminho = em("cortado.kml");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kml);
    f.close();
    Projeto p;
    const QByteArray antes = json(p);
    QString erro;
    int furos = -1;
    QCOMPARE(importarArea(p, caminho, &erro, &furos), 0);
    QCOMPARE(json(p), antes);
    QVERIFY2(erro.startsWith("KML inválido: ") &&
                 erro.endsWith(" — 1 talhões lidos antes do erro; nada foi importado."),
             qPrintable(erro));
    QString perguntado;
    QCOMPARE(importarArea(p, caminho, &erro, &furos,
                          [&](int lidos, const QString& texto) {
                            perguntado = QStringLiteral("%1|%2").arg(lidos).arg(texto);
                            return false;
                          }),
             0);
    QCOMPARE(perguntado, "1|" + erro.chopped(int(strlen("; nada foi importado."))));
    QCOMPARE(json(p), antes);
    QCOMPARE(importarArea(p, caminho, &erro, &furos, [](int, const QString&) { return true; }), 1);
    QCOMPARE(p.dados.estratos[0].nome, QStringLiteral("Talhão A"));
    QCOMPARE(p.dados.estratos[0].furos.size(), 1);
    QCOMPARE(furos, 1);
    QCOMPARE(erro, QString());
  }

  // Shapefile stands named from the attribute fields (StandID, TALHAO, Talhao, NOME, Nome as
  // written, then Name or Nome in any case), the first with text in a record winning; the
  // fields that named stands are given back.
  void nomesDoDbf_data() {
    QTest::addColumn<QString>("props1");
    QTest::addColumn<QString>("props2");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QStringList>("campos");
    QTest::newRow("Name") << R"({"Name":"Talhão 01"})"
                          << R"({"Name":"Talhão 02"})" << QStringList{"Talhão 01", "Talhão 02"}
                          << QStringList{"Name"};
    QTest::newRow("NAME") << R"({"NAME":"A"})"
                          << R"({"NAME":"B"})" << QStringList{"A", "B"} << QStringList{"NAME"};
    QTest::newRow("NOME") << R"({"NOME":"A"})"
                          << R"({"NOME":"B"})" << QStringList{"A", "B"} << QStringList{"NOME"};
    QTest::newRow("nome") << R"({"nome":"A"})"
                          << R"({"nome":"B"})" << QStringList{"A", "B"} << QStringList{"nome"};
    QTest::newRow("TALHAO before Name, Name where TALHAO is blank")
        << R"({"TALHAO":"T1","Name":"x"})"
        << R"({"TALHAO":"","Name":"Y"})" << QStringList{"T1", "Y"} << QStringList{"TALHAO", "Name"};
    QTest::newRow("no naming field")
        << R"({"Descricao":"a"})"
        << R"({"Descricao":"b"})" << QStringList{"campos 1", "campos 2"} << QStringList{};
  }
  void nomesDoDbf() {
    QFETCH(QString, props1);
    QFETCH(QString, props2);
    QFETCH(QStringList, nomes);
    QFETCH(QStringList, campos);
    const QString fonte = QStringLiteral(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":%1,"geometry":{"type":"Polygon","coordinates":[[[-45.51,-23.51],[-45.50,-23.51],[-45.50,-23.50],[-45.51,-23.51]]]}},
{"type":"Feature","properties":%2,"geometry":{"type":"Polygon","coordinates":[[[-45.49,-23.51],[-45.48,-23.51],[-45.48,-23.50],[-45.49,-23.51]]]}}]})")
                              .arg(props1, props2);
    QFile f(em("campos.geojson"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(fonte.toUtf8());
    f.close();
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
      QFile::remove(em(QStringLiteral("campos") + ext));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", "-lco", "ENCODING=UTF-8",
                     em("campos.shp"), em("campos.geojson")}));
    Projeto p;
    QString erro;
    QStringList usados{"velho"};
    QCOMPARE(importarArea(p, em("campos.shp"), &erro, nullptr, {}, {}, &usados), 2);
    QCOMPARE(erro, QString());
    QCOMPARE(p.dados.estratos[0].nome, nomes[0]);
    QCOMPARE(p.dados.estratos[1].nome, nomes[1]);
    QCOMPARE(usados, campos);
  }

  // Metres without .prj into a project without zone: the zone the caller asks for, once; no
  // answer refuses the file, the project unchanged.
  void semPrjPergunta() {
    Projeto em24;
    em24.fuso = 24;
    QCOMPARE(importarArea(em24, em("metros.shp"), nullptr, nullptr, {}, [] { return 24; }), 2);
    Projeto p;
    int perguntas = 0;
    QString erro;
    QCOMPARE(importarArea(p, em("metros.shp"), &erro, nullptr, {},
                          [&] {
                            ++perguntas;
                            return 24;
                          }),
             2);
    QCOMPARE(perguntas, 1);
    QCOMPARE(erro, QStringLiteral("1 talhão(ões) com as coordenadas no fuso 24S (o escolhido), "
                                  "mas dentro do fuso 23S: a área de cada um foi calculada no "
                                  "fuso 23S, onde está (Talhão A)."));
    // The project without zone also keeps where its zone came from.
    QCOMPARE(p.origemFuso, QStringLiteral("SHP"));
    em24.origemFuso = p.origemFuso;
    QCOMPARE(json(p), json(em24));
    Projeto q;
    const QByteArray antes = json(q);
    QCOMPARE(importarArea(q, em("metros.shp"), &erro, nullptr, {}, [] { return 0; }), 0);
    QCOMPARE(erro, QStringLiteral("O shapefile está em metros e não tem o arquivo .prj, e o fuso "
                                  "não foi escolhido: nada foi importado."));
    QCOMPARE(json(q), antes);
  }

  // Overlapping parts are measured and planned as their union (shapely's union of the parts
  // in zone 23, EPSG:31983), from a KML and from a shapefile whose parts are all clockwise; a
  // stand of no area is refused in words. The shapefile writer turns a part inside another
  // counter-clockwise: by the format's rule that one is a hole (shapely: the difference).
  void partesSobrepostas_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<double>("dentro");
    QTest::addColumn<int>("furos");
    QTest::addRow("KML") << "sobrepostas.kml" << 452.122750 << 0;
    QTest::addRow("shapefile") << "sobrepostas.shp" << 339.092063 << 1;
    // Every ring turned (outer rings counter-clockwise): read as GDAL reads it (ogrinfo: DENTRO
    // a polygon with one hole, METADE and CRUZ two polygons each; shapely's areas).
    QTest::addRow("shapefile, rings turned") << "viradas.shp" << 339.092063 << 1;
  }
  void partesSobrepostas() {
    QFETCH(QString, arquivo);
    QFETCH(double, dentro);
    QFETCH(int, furos);
    Projeto p;
    QString erro;
    QCOMPARE(importarArea(p, em(arquivo), &erro), 3);
    const QString unidas = QStringLiteral(
        "Talhão \"%1\": partes que se sobrepõem foram unidas — a área comum foi contada uma vez.");
    QStringList notas;
    // The KML's ZERO is a line out and back, refused as it is read; the shapefile's, a ring
    // of no area, once its parts are measured.
    if (furos == 0)
      notas << "Talhão \"ZERO\": a linha vai e volta sobre si mesma e não cerca área nenhuma — "
               "o talhão não foi importado."
            << unidas.arg("DENTRO");
    notas << unidas.arg("METADE") << unidas.arg("CRUZ");
    if (furos != 0) notas << "Talhão \"ZERO\": a área medida é 0 ha — o talhão não foi importado.";
    QCOMPARE(erro.split('\n'), notas);
    const QMap<QString, double> area{
        {"DENTRO", dentro}, {"METADE", 678.180047}, {"CRUZ", 772.361954}};
    QStringList nomes;
    for (const Inventario::Estrato& e : p.dados.estratos) {
      nomes << e.nome;
      QVERIFY2(std::fabs(e.area - area.value(e.nome)) < 1e-6,
               qPrintable(QStringLiteral("%1 %2").arg(e.nome).arg(e.area, 0, 'f', 6)));
      QCOMPARE(e.furos.size(), e.nome == "DENTRO" ? furos : 0);
    }
    QCOMPARE(nomes, QStringList({"DENTRO", "METADE", "CRUZ"}));
    QCOMPARE(p.arquivos.keys(), QStringList({"CRUZ", "DENTRO", "METADE"}));
    // METADE's plots cover the ground its parts share (a third of it, pyproj's box) as the rest.
    QVERIFY(lancarParcelas(p, false) > 0);
    int todas = 0, comum = 0;
    for (const Inventario::Parcela& pc : p.dados.parcelas) {
      if (pc.talhao != "METADE") continue;
      ++todas;
      if (pc.x > 452012.55 && pc.x < 453040.66 && pc.y > 7398835.95 && pc.y < 7401053.45) ++comum;
    }
    QVERIFY2(todas > 0 && comum * 4 > todas && comum * 5 / 2 < todas,
             qPrintable(QStringLiteral("%1 de %2").arg(comum).arg(todas)));
  }

  void recusa_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("fuso");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<bool>("inteiro");  // the whole text, else its beginning
    QTest::newRow("suffix") << "fonte.geojson" << 0 << "Formato não aceito: use KML, KMZ ou SHP."
                            << true;
    QTest::newRow("missing KML") << "nada.kml" << 0 << "Não foi possível abrir:\n%1" << true;
    QTest::newRow("KMZ without KML")
        << "sem_kml.kmz" << 0
        << "nenhum arquivo .kml encontrado dentro do .kmz (ou o .kmz está corrompido)" << true;
    QTest::newRow("broken KML") << "ruim.kml" << 0 << "KML inválido: " << false;
    QTest::newRow("KML declaring entities")
        << "entidades.kml" << 0
        << "KML inválido: o documento declara entidades, o que um KML não usa" << true;
    QTest::newRow("KML without polygons")
        << "vazio.kml" << 23 << "Nenhum polígono encontrado em vazio.kml." << true;
    QTest::newRow("shapefile of lines")
        << "linhas.shp" << 0
        << "O shapefile não tem polígonos (talhões).\nRegistro 1 do shapefile: não tem polígono "
           "(geometria vazia, ponto ou linha aberta) — não foi importado."
        << true;
    QTest::newRow("missing shapefile")
        << "nada.shp" << 0 << "Não foi possível abrir nada.shp" << true;
    // Nobody to ask: refused, also where the project has a zone, which says nothing of the
    // file's.
    const QString semFuso = QStringLiteral(
        "O shapefile está em metros e não tem o arquivo .prj: não há como saber o fuso. Inclua o "
        ".prj do shapefile.");
    QTest::newRow("metres without .prj, project without zone")
        << "metros.shp" << 0 << semFuso << true;
    QTest::newRow("metres without .prj, project of zone 24")
        << "metros.shp" << 24 << semFuso << true;
  }

  void recusa() {
    QFETCH(QString, arquivo);
    QFETCH(int, fuso);
    QFETCH(QString, erro);
    QFETCH(bool, inteiro);
    Projeto p;
    p.fuso = fuso;
    const QByteArray antes = json(p);
    QString got;
    int furos = -1;
    QCOMPARE(importarArea(p, em(arquivo), &got, &furos), 0);
    const QString want = erro.contains("%1") ? erro.arg(em(arquivo)) : erro;
    if (inteiro)
      QCOMPARE(got, want);
    else
      QVERIFY2(got.startsWith(want) && got.size() > want.size(), qPrintable(got));
    QCOMPARE(furos, 0);
    QCOMPARE(json(p), antes);
    QCOMPARE(importarArea(p, em(arquivo)), 0);  // no error text asked for
  }
};

QTEST_GUILESS_MAIN(TstImportarArea)
#include "tst_importararea.moc"
