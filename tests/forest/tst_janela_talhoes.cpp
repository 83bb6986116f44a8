// Stands imported through the window from files GDAL writes (KML, KMZ, shapefiles in several
// coordinate systems): where the data lies, what each stand keeps, what the user is told.
// Oracle: ogr2ogr's own conversion into the project's zone and shapely's areas of it.
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaDuduridez.h"
#include "forest/MapaDuduridez.h"
#include "forest/Projeto.h"
#include "forest/RelatorioNum.h"
#include "tests/common/RunTool.h"

namespace {

// Two stands in zone 22 south (Paraná).
const char kZona22[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Pinhal"},"geometry":{"type":"Polygon","coordinates":[
 [[-51.3012,-25.1021],[-51.2871,-25.1018],[-51.2866,-25.0902],[-51.2994,-25.0889],
  [-51.3012,-25.1021]]]}},
{"type":"Feature","properties":{"Name":"Capão"},"geometry":{"type":"Polygon","coordinates":[
 [[-51.2801,-25.1011],[-51.2702,-25.1003],[-51.2711,-25.0921],[-51.2801,-25.1011]]]}}]})";
// Two stands in zone 23 south (São Paulo).
const char kZona23[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Eucalipto 1"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.5123,-23.5187],[-45.4891,-23.5176],[-45.4879,-23.4912],[-45.5011,-23.4888],
  [-45.5134,-23.4998],[-45.5123,-23.5187]]]}},
{"type":"Feature","properties":{"Name":"Eucalipto 2"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.4801,-23.5101],[-45.4655,-23.5099],[-45.4661,-23.4978],[-45.4801,-23.5101]]]}}]})";
// Forest stands in zone 33 north (as in GDAL's Norwegian test data) and 33 south (Angola).
const char kZona33N[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Bestand 1"},"geometry":{"type":"Polygon","coordinates":[
 [[15.2012,60.5021],[15.2231,60.5018],[15.2236,60.5122],[15.2004,60.5129],[15.2012,60.5021]]]}},
{"type":"Feature","properties":{"Name":"Bestand 2"},"geometry":{"type":"Polygon","coordinates":[
 [[15.2301,60.5011],[15.2402,60.5003],[15.2411,60.5091],[15.2301,60.5011]]]}}]})";
const char kZona33S[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Talhão Huambo"},"geometry":{"type":"Polygon","coordinates":[
 [[15.5012,-12.5021],[15.5231,-12.5018],[15.5236,-12.4902],[15.5004,-12.4889],
  [15.5012,-12.5021]]]}}]})";

// A stand with two holes and a plain one, zone 22 south.
const char kFuros[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Com furos"},"geometry":{"type":"Polygon","coordinates":[
 [[-51.3012,-25.1021],[-51.2871,-25.1018],[-51.2866,-25.0902],[-51.2994,-25.0889],
  [-51.3012,-25.1021]],
 [[-51.2981,-25.0991],[-51.2981,-25.0951],[-51.2941,-25.0951],[-51.2941,-25.0991],
  [-51.2981,-25.0991]],
 [[-51.2921,-25.0971],[-51.2911,-25.0931],[-51.2891,-25.0961],[-51.2921,-25.0971]]]}},
{"type":"Feature","properties":{"Name":"Sem furo"},"geometry":{"type":"Polygon","coordinates":[
 [[-51.2801,-25.1011],[-51.2702,-25.1003],[-51.2711,-25.0921],[-51.2801,-25.1011]]]}}]})";

// Stands of several parts named from their fields: a multipolygon with a hole in its second
// part and a StandID over a Name; TALHAO; Nome; no field at all. Zone 22 south.
const char kPartes[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"StandID":"T-01","Name":"não este","Nome":"nem este"},
 "geometry":{"type":"MultiPolygon","coordinates":[
 [[[-51.3012,-25.1021],[-51.2931,-25.1018],[-51.2926,-25.0952],[-51.3004,-25.0949],
   [-51.3012,-25.1021]]],
 [[[-51.2901,-25.1011],[-51.2802,-25.1003],[-51.2811,-25.0921],[-51.2899,-25.0931],
   [-51.2901,-25.1011]],
  [[-51.2871,-25.0991],[-51.2871,-25.0961],[-51.2841,-25.0961],[-51.2841,-25.0991],
   [-51.2871,-25.0991]]]]}},
{"type":"Feature","properties":{"TALHAO":"Talhão 7"},"geometry":{"type":"Polygon",
 "coordinates":[[[-51.2701,-25.1011],[-51.2602,-25.1003],[-51.2611,-25.0921],
  [-51.2701,-25.1011]]]}},
{"type":"Feature","properties":{"Nome":"Sede"},"geometry":{"type":"Polygon",
 "coordinates":[[[-51.2501,-25.1011],[-51.2402,-25.1003],[-51.2411,-25.0921],
  [-51.2501,-25.1011]]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Polygon",
 "coordinates":[[[-51.2301,-25.1011],[-51.2202,-25.1003],[-51.2211,-25.0921],
  [-51.2301,-25.1011]]]}}]})";

// Our plot centres against shapely: each inside the geometry ogr2ogr gives its stand.
const char kDentro[] = R"py(
import json, sys
from shapely.geometry import Point, shape
dados = json.load(sys.stdin)
fora = []
for t in dados:
    g = shape(t["geom"])
    fora += [c for c in t["centros"] if not g.contains(Point(c))]
print(json.dumps(fora))
sys.exit(1 if fora else 0)
)py";

bool escrever(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

bool ogr2ogr(const QStringList& args) {
  const RunTool::Result r = RunTool::run(QStringLiteral("ogr2ogr"), args);
  if (r.exitCode != 0) qWarning("ogr2ogr: %s", r.err.constData());
  return r.exitCode == 0;
}

// Per file and zone: every feature as ogr2ogr converts it into SIRGAS 2000 / UTM south of the
// zone (its rings, open, outer first) and shapely's area of it.
const char kOraculo[] = R"py(
import json, subprocess, sys
from shapely.geometry import shape
saida = {}
for pedido in sys.argv[1:]:
    arquivo, zona = pedido.rsplit("|", 1)
    epsg = 5396 if zona == "26" else 31960 + int(zona)
    doc = json.loads(subprocess.run(["ogr2ogr", "-f", "GeoJSON", "-t_srs", "EPSG:%d" % epsg,
                                     "/vsistdout/", arquivo],
                                    check=True, capture_output=True).stdout)
    feicoes = []
    for f in doc["features"]:
        g = f["geometry"]
        poligonos = [g["coordinates"]] if g["type"] == "Polygon" else g["coordinates"]
        # Outer rings of every part first, then the holes, each open.
        aneis = [p[0] for p in poligonos] + [anel for p in poligonos for anel in p[1:]]
        feicoes.append({"area": shape(g).area, "geom": g,
                        "aneis": [[c[:2] for c in anel[:-1]] for anel in aneis]})
    saida[pedido] = feicoes
print(json.dumps(saida))
)py";

QPushButton* botaoDeAcao(JanelaDuduridez& j, const char* acao) {
  for (QPushButton* b : j.findChildren<QPushButton*>())
    if (b->property("acao") == acao) return b;
  return nullptr;
}

// The user's way in: the import button (its file dialog and boxes answered as scripted).
void clicarImportar(JanelaDuduridez& j) {
  QPushButton* b = botaoDeAcao(j, "importarAreas");
  QVERIFY(b);
  QTest::mouseClick(b, Qt::LeftButton);
}

void clicar(JanelaDuduridez& j, const char* nome) {
  auto* b = j.findChild<QPushButton*>(nome);
  QVERIFY2(b, nome);
  QTest::mouseClick(b, Qt::LeftButton);
}

QByteArray json(const Lumbrasi::Projeto& p) {
  return QJsonDocument(Lumbrasi::paraJson(p)).toJson(QJsonDocument::Compact);
}

}  // namespace

class TstJanelaTalhoes : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QJsonObject oraculo;

  QString em(const QString& n) const { return dir.filePath(n); }

  // The rings in the project's zone `zona`, the areas in the stands' own zone `zonaDaArea`.
  void compararComOraculo(const Lumbrasi::Projeto& p, const QString& arquivo, int zona,
                          const QStringList& nomes, int zonaDaArea = 0) {
    const QJsonArray feicoes = oraculo[em(arquivo) + "|" + QString::number(zona)].toArray();
    const QJsonArray medidas =
        oraculo[em(arquivo) + "|" + QString::number(zonaDaArea > 0 ? zonaDaArea : zona)].toArray();
    QCOMPARE(medidas.size(), feicoes.size());
    QVERIFY2(!feicoes.isEmpty(), qPrintable(arquivo));
    QCOMPARE(p.dados.estratos.size(), feicoes.size());
    for (int i = 0; i < feicoes.size(); ++i) {
      const Inventario::Estrato& e = p.dados.estratos[i];
      QCOMPARE(e.nome, nomes[i]);
      const QJsonObject f = feicoes[i].toObject();
      const double a = medidas[i].toObject()["area"].toDouble() / 10000;
      QVERIFY2(std::abs(e.area - a) <= 1e-6 * a, qPrintable(QString("%1: %2 ha, shapely %3 ha")
                                                                .arg(e.nome)
                                                                .arg(e.area, 0, 'g', 12)
                                                                .arg(a, 0, 'g', 12)));
      // Every ring: the outer ones of every part, then the holes.
      const QJsonArray aneis = f["aneis"].toArray();
      QVector<QVector<QPointF>> nossos{e.anel};
      nossos += e.partes;
      nossos += e.furos;
      QCOMPARE(nossos.size(), aneis.size());
      for (int a = 0; a < aneis.size(); ++a) {
        const QJsonArray anel = aneis[a].toArray();
        const QVector<QPointF>& o = nossos[a];
        QCOMPARE(o.size(), anel.size());
        for (int k = 0; k < anel.size(); ++k) {
          const QPointF w(anel[k][0].toDouble(), anel[k][1].toDouble());
          QVERIFY2(std::hypot(o[k].x() - w.x(), o[k].y() - w.y()) < 1e-3,
                   qPrintable(QString("%1/%2/%3: %4 %5, ogr2ogr %6 %7")
                                  .arg(e.nome)
                                  .arg(a)
                                  .arg(k)
                                  .arg(o[k].x(), 0, 'f', 3)
                                  .arg(o[k].y(), 0, 'f', 3)
                                  .arg(w.x(), 0, 'f', 3)
                                  .arg(w.y(), 0, 'f', 3)));
        }
      }
    }
  }

  // Pilot plots, many of them, through step 2: every centre inside the geometry ogr2ogr gives
  // its stand (so in one of its parts and in none of its holes), and in every part.
  void lancarDentro(JanelaDuduridez& j, const QString& arquivo) {
    j.irPara(1);
    j.haPorParcela->setValue(1);
    j.minPiloto->setValue(12);
    emit j.haPorParcela->editingFinished();
    clicar(j, "lancarPiloto");
    const QJsonArray feicoes = oraculo[em(arquivo) + "|22"].toArray();
    QJsonArray talhoes;
    for (int i = 0; i < j.projeto.dados.estratos.size(); ++i) {
      const Inventario::Estrato& e = j.projeto.dados.estratos[i];
      QJsonArray cs;
      for (const Inventario::Parcela& pc : j.projeto.dados.parcelas)
        if (pc.talhao == e.nome) cs.append(QJsonArray{pc.x, pc.y});
      QVERIFY2(cs.size() >= 12, qPrintable(e.nome));
      for (const QVector<QPointF>& parte : QVector<QVector<QPointF>>{e.anel} + e.partes) {
        const QPolygonF pg(parte);
        int nela = 0;
        for (const QJsonValue& c : cs)
          if (pg.containsPoint(QPointF(c[0].toDouble(), c[1].toDouble()), Qt::OddEvenFill)) ++nela;
        QVERIFY2(nela > 0, qPrintable(e.nome + ": a part without plots"));
      }
      talhoes.append(QJsonObject{{"geom", feicoes[i]["geom"]}, {"centros", cs}});
    }
    const RunTool::Result d =
        RunTool::python(QString::fromUtf8(kDentro), {}, QJsonDocument(talhoes).toJson());
    QVERIFY2(d.exitCode == 0, (d.out + d.err).constData());
  }

  // 74 squares in zone 22, "Gleba 1" … "Gleba 74", as one GeoJSON.
  static QByteArray glebas() {
    QByteArray g = R"({"type":"FeatureCollection","features":[)";
    for (int i = 0; i < 74; ++i) {
      const double x = -51.4 + (i % 10) * 0.012, y = -25.2 + (i / 10) * 0.012;
      g += QStringLiteral(R"(%1{"type":"Feature","properties":{"Name":"Gleba %2"},)"
                          R"("geometry":{"type":"Polygon","coordinates":[[[%3,%4],[%5,%4],)"
                          R"([%5,%6],[%3,%6],[%3,%4]]]}})")
               .arg(i ? "," : "")
               .arg(i + 1)
               .arg(x, 0, 'f', 5)
               .arg(y, 0, 'f', 5)
               .arg(x + 0.0105, 0, 'f', 5)
               .arg(y + 0.0105, 0, 'f', 5)
               .toUtf8();
    }
    return g + "]}";
  }

 private slots:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(dir.isValid());
    const struct {
      const char* nome;
      const char* geojson;
    } fontes[] = {{"z22", kZona22}, {"z23", kZona23}, {"z33n", kZona33N}, {"z33s", kZona33S}};
    for (const auto& f : fontes) {
      const QString src = em(QString(f.nome) + ".geojson");
      QVERIFY(escrever(src, f.geojson));
      QVERIFY(ogr2ogr({"-f", "KML", em(QString(f.nome) + ".kml"), src}));
      QVERIFY(ogr2ogr({"-f", "LIBKML", em(QString(f.nome) + ".kmz"), src}));
    }
    QVERIFY(escrever(em("furos.geojson"), kFuros));
    QVERIFY(ogr2ogr({"-f", "KML", em("furos.kml"), em("furos.geojson")}));
    QVERIFY(ogr2ogr({"-f", "LIBKML", em("furos.kmz"), em("furos.geojson")}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31982",
                     em("furos.shp"), em("furos.geojson")}));
    QVERIFY(ogr2ogr(
        {"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674", em("furos_geo.shp"), em("furos.geojson")}));
    // A KML cut in the middle, and one whose "Gleba 2" has a coordinate that is no number.
    QVERIFY(escrever(em("glebas.geojson"), glebas()));
    QVERIFY(ogr2ogr({"-f", "KML", em("glebas.kml"), em("glebas.geojson")}));
    QFile inteiro(em("glebas.kml"));
    QVERIFY(inteiro.open(QIODevice::ReadOnly));
    const QByteArray kml = inteiro.readAll();
    QVERIFY(escrever(em("cortado.kml"), kml.left(kml.size() / 2)));
    QByteArray ruim = kml;
    const int gleba2 = ruim.indexOf("<name>Gleba 2</name>");
    const int numero = ruim.indexOf("-51.388", gleba2);  // its second vertex's longitude
    QVERIFY(gleba2 > 0 && numero > gleba2);
    ruim[numero] = 'x';
    QVERIFY(escrever(em("quebrado.kml"), ruim));
    QVERIFY(escrever(em("partes.geojson"), kPartes));
    QVERIFY(ogr2ogr({"-f", "KML", em("partes.kml"), em("partes.geojson")}));
    QVERIFY(ogr2ogr({"-f", "LIBKML", em("partes.kmz"), em("partes.geojson")}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31982",
                     em("partes.shp"), em("partes.geojson")}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31983",
                     em("z23.shp"), em("z23.geojson")}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31982",
                     em("z22.shp"), em("z22.geojson")}));
    // The same zone 23 and zone 22 metres, without the .prj that names the zone.
    for (const char* z : {"z23", "z22"})
      for (const char* ext : {".shp", ".shx", ".dbf"})
        QVERIFY(QFile::copy(em(QLatin1String(z) + ext), em(QLatin1String(z) + "m" + ext)));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4258", "-t_srs", "EPSG:25833",
                     em("z33n.shp"), em("z33n.geojson")}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4326", "-t_srs", "EPSG:32733",
                     em("z33s.shp"), em("z33s.geojson")}));
    const QStringList pedidos{em("z22.kml|22"),    em("z23.shp|23"),       em("z22.kmz|23"),
                              em("z22.kmz|22"),    em("furos.kml|22"),     em("furos.kmz|22"),
                              em("furos.shp|22"),  em("furos_geo.shp|22"), em("partes.kml|22"),
                              em("partes.kmz|22"), em("partes.shp|22"),    em("z22.shp|24"),
                              em("z22.shp|22")};
    const RunTool::Result r = RunTool::python(QString::fromUtf8(kOraculo), pedidos);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    oraculo = QJsonDocument::fromJson(r.out).object();
  }

  // The zone comes from the data; data outside Brazil's zones is refused whole, never
  // clamped into zone 26.
  void zonas_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("fuso");  // the project's zone before
    QTest::addColumn<int>("zona");  // after; 0: refused
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<int>("propria");  // the zone the stands' areas are measured in
    const QString fora = QStringLiteral(
        "Os talhões estão no fuso UTM %1, fora dos fusos do Brasil (18 a 26): nada foi "
        "importado.");
    QTest::newRow("KML in zone 22S")
        << "z22.kml" << 0 << 22 << QStringList{"Pinhal", "Capão"} << QString() << 22;
    QTest::newRow("shapefile in SIRGAS 2000 / UTM 23S")
        << "z23.shp" << 0 << 23 << QStringList{"Eucalipto 1", "Eucalipto 2"} << QString() << 23;
    QTest::newRow("KMZ of zone 22S into a zone 23 project")
        << "z22.kmz" << 23 << 23 << QStringList{"Pinhal", "Capão"}
        << "z22.kmz: 2 talhão(ões) no fuso 22S, não no fuso do projeto (23S): a área de cada um "
           "foi calculada no seu próprio fuso (Pinhal, Capão)."
        << 22;
    QTest::newRow("shapefile in ETRS89 / UTM 33N")
        << "z33n.shp" << 0 << 0 << QStringList() << fora.arg("33N") << 0;
    QTest::newRow("KML in zone 33N")
        << "z33n.kml" << 0 << 0 << QStringList() << fora.arg("33N") << 0;
    QTest::newRow("shapefile in WGS 84 / UTM 33S")
        << "z33s.shp" << 0 << 0 << QStringList() << fora.arg("33S") << 0;
    QTest::newRow("KMZ of zone 33S into a zone 22 project")
        << "z33s.kmz" << 22 << 0 << QStringList() << fora.arg("33S") << 0;
  }

  void zonas() {
    QFETCH(QString, arquivo);
    QFETCH(int, fuso);
    QFETCH(int, zona);
    QFETCH(QStringList, nomes);
    QFETCH(QString, recusa);
    QFETCH(int, propria);
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto.fuso = fuso;
    const QByteArray antes = json(j.projeto);
    r.paths({em(arquivo)});
    if (zona == 0 || !recusa.isEmpty()) r.button(QMessageBox::Ok);
    clicarImportar(j);
    QCOMPARE(r.pending(), 0);
    if (zona == 0) {
      QCOMPARE(r.calls().size(), 2);
      QCOMPARE(r.calls()[1].icon, QMessageBox::Warning);
      QCOMPARE(r.calls()[1].text, arquivo + ": " + recusa);
      QCOMPARE(json(j.projeto), antes);
      return;
    }
    if (recusa.isEmpty()) {
      QCOMPARE(r.calls().size(), 1);  // the file dialog alone
    } else {
      // Stands of another zone come in, and the warning names them.
      QCOMPARE(r.calls().size(), 2);
      QCOMPARE(r.calls()[1].icon, QMessageBox::Warning);
      QCOMPARE(r.calls()[1].text, recusa);
    }
    QCOMPARE(j.projeto.fuso, zona);
    compararComOraculo(j.projeto, arquivo, zona, nomes, propria);
  }

  // Metres without .prj: the import asks the zone itself, also in a project that has one (its
  // zone only offered first, never taken); the stands come in, in the zone chosen, moved into
  // the project's zone and measured in theirs, or, cancelled, nothing changes and nothing more
  // is said.
  void semPrj_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("fuso");            // the project's zone before
    QTest::addColumn<QString>("proposto");    // the zone offered first
    QTest::addColumn<QString>("resposta");    // empty: cancelled
    QTest::addColumn<QString>("referencia");  // the same metres with their .prj
    QTest::addColumn<int>("zona");            // the project's zone after
    QTest::addColumn<int>("propria");         // the stands' own zone
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("aviso");
    const QStringList eucaliptos{"Eucalipto 1", "Eucalipto 2"};
    const QStringList paranaenses{"Pinhal", "Capão"};
    QTest::newRow("project without zone, zone chosen")
        << "z23m.shp" << 0 << "SIRGAS 2000 / UTM 23S"
        << "SIRGAS 2000 / UTM 23S"
        << "z23.shp" << 23 << 23 << eucaliptos << QString();
    QTest::newRow("project without zone, cancelled")
        << "z23m.shp" << 0 << "SIRGAS 2000 / UTM 23S" << QString() << QString() << 0 << 0
        << QStringList() << QString();
    QTest::newRow("zone 24 project, metres of zone 22")
        << "z22m.shp" << 24 << "SIRGAS 2000 / UTM 24S"
        << "SIRGAS 2000 / UTM 22S"
        << "z22.shp" << 24 << 22 << paranaenses
        << "z22m.shp: 2 talhão(ões) no fuso 22S, não no fuso do projeto (24S): a área de cada um "
           "foi calculada no seu próprio fuso (Pinhal, Capão).";
    QTest::newRow("zone 24 project, cancelled")
        << "z22m.shp" << 24 << "SIRGAS 2000 / UTM 24S" << QString() << QString() << 24 << 0
        << QStringList() << QString();
  }
  void semPrj() {
    QFETCH(QString, arquivo);
    QFETCH(int, fuso);
    QFETCH(QString, proposto);
    QFETCH(QString, resposta);
    QFETCH(QString, referencia);
    QFETCH(int, zona);
    QFETCH(int, propria);
    QFETCH(QStringList, nomes);
    QFETCH(QString, aviso);
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto.fuso = fuso;
    const QByteArray antes = json(j.projeto);
    r.paths({em(arquivo)});
    if (!resposta.isEmpty())
      r.text(resposta);
    else
      r.cancel();
    if (!aviso.isEmpty()) r.button(QMessageBox::Ok);
    clicarImportar(j);
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().size(), aviso.isEmpty() ? 2 : 3);
    QCOMPARE(r.calls()[1].title, QStringLiteral("Importar áreas"));
    QCOMPARE(r.calls()[1].text, arquivo + QStringLiteral(" está em metros e não tem o arquivo "
                                                         ".prj. Em qual fuso estão as "
                                                         "coordenadas?"));
    QCOMPARE(r.calls()[1].startValue, proposto);
    if (resposta.isEmpty()) {
      QCOMPARE(json(j.projeto), antes);
      return;
    }
    if (!aviso.isEmpty()) {
      QCOMPARE(r.calls()[2].icon, QMessageBox::Warning);
      QCOMPARE(r.calls()[2].text, aviso);
    }
    QCOMPARE(j.projeto.fuso, zona);
    compararComOraculo(j.projeto, referencia, zona, nomes, propria);
    for (const Inventario::Estrato& e : j.projeto.dados.estratos)
      QCOMPARE(e.fuso, propria == zona ? 0 : propria);
    QCOMPARE(j.findChild<QTableWidget*>("tabAreas")->rowCount(), 2);
  }

  // Holes stay with their stand: left out of its area (shapely's, with holes), drawn as holes,
  // kept in the project file, and no plot centre falls in one.
  void furos_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("campos");  // the status line's note of the naming fields
    QTest::newRow("KML") << "furos.kml" << QStringList{"Com furos", "Sem furo"} << QString();
    QTest::newRow("KMZ (LIBKML)") << "furos.kmz" << QStringList{"Com furos", "Sem furo"}
                                  << QString();
    QTest::newRow("shapefile in UTM 22S") << "furos.shp" << QStringList{"Com furos", "Sem furo"}
                                          << " · furos.shp: nomes do campo \"Name\"";
    QTest::newRow("shapefile in degrees") << "furos_geo.shp" << QStringList{"Com furos", "Sem furo"}
                                          << " · furos_geo.shp: nomes do campo \"Name\"";
  }

  void furos() {
    QFETCH(QString, arquivo);
    QFETCH(QStringList, nomes);
    QFETCH(QString, campos);
    MrvdTestResponder r;
    JanelaDuduridez j;
    r.paths({em(arquivo)});
    clicarImportar(j);
    QCOMPARE(r.pending(), 0);
    QCOMPARE(j.statusBar()->currentMessage(),
             QString("2 talhão(ões) importado(s) de 1 arquivo(s). · 2 furo(s) descontado(s) da "
                     "área dos talhões") +
                 campos);
    QCOMPARE(j.projeto.fuso, 22);
    compararComOraculo(j.projeto, arquivo, 22, nomes);

    // The map fills the stand around its holes.
    const auto& areas = j.mapa->listaAreas();
    QCOMPARE(int(areas.size()), 2);
    QCOMPARE(int(areas[0].outros.size()), 2);
    for (int k = 0; k < 2; ++k)
      QCOMPARE(QVector<QPointF>(areas[0].outros[k].begin(), areas[0].outros[k].end()),
               j.projeto.dados.estratos[0].furos[k]);
    QVERIFY(areas[1].outros.empty());

    lancarDentro(j, arquivo);
    if (QTest::currentTestFailed()) return;

    // The project file keeps the holes; reading it gives the same stands and areas.
    const QString lmbs = em("furos.lmbs");
    QVERIFY(Lumbrasi::salvar(lmbs, j.projeto));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(lmbs, &lido));
    QCOMPARE(json(lido), json(j.projeto));
    QCOMPARE(lido.dados.estratos[0].furos, j.projeto.dados.estratos[0].furos);
    QCOMPARE(lido.dados.estratos[0].area, j.projeto.dados.estratos[0].area);
  }

  // A multipolygon is one stand of several parts (areas summed, every part drawn and given
  // plots), named from the first of StandID, TALHAO, Talhao, NOME, Nome, name it has.
  void partes_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("campos");  // the status line's note of the naming fields
    QTest::newRow("KML") << "partes.kml" << QStringList{"T-01", "Talhão 7", "Sede", "partes 4"}
                         << QString();
    QTest::newRow("KMZ (LIBKML)") << "partes.kmz"
                                  << QStringList{"T-01", "Talhão 7", "Sede", "partes 4"}
                                  << QString();
    QTest::newRow("shapefile") << "partes.shp"
                               << QStringList{"T-01", "Talhão 7", "Sede", "partes 4"}
                               << " · partes.shp: nomes do campo \"StandID\", \"TALHAO\", \"Nome\"";
  }

  void partes() {
    QFETCH(QString, arquivo);
    QFETCH(QStringList, nomes);
    QFETCH(QString, campos);
    MrvdTestResponder r;
    JanelaDuduridez j;
    r.paths({em(arquivo)});
    clicarImportar(j);
    QCOMPARE(r.pending(), 0);
    QCOMPARE(j.statusBar()->currentMessage(),
             QString("4 talhão(ões) importado(s) de 1 arquivo(s). · 1 furo(s) descontado(s) da "
                     "área dos talhões") +
                 campos);
    compararComOraculo(j.projeto, arquivo, 22, nomes);
    // A copy: launching a plot below changes the project the window holds.
    const Inventario::Estrato t = j.projeto.dados.estratos[0];
    QCOMPARE(t.partes.size(), 1);
    QCOMPARE(t.furos.size(), 1);
    // The map draws the second part and the hole with the first.
    const auto& areas = j.mapa->listaAreas();
    QCOMPARE(int(areas.size()), 4);
    QCOMPARE(int(areas[0].outros.size()), 2);
    QCOMPARE(QVector<QPointF>(areas[0].outros[0].begin(), areas[0].outros[0].end()), t.partes[0]);
    QCOMPARE(QVector<QPointF>(areas[0].outros[1].begin(), areas[0].outros[1].end()), t.furos[0]);
    // The stands table shows the summed area.
    QCOMPARE(j.tabAreas->item(0, 1)->text(), QString("T-01"));
    QCOMPARE(j.tabAreas->item(0, 6)->text(), Relatorio::num(t.area, 2));

    lancarDentro(j, arquivo);
    if (QTest::currentTestFailed()) return;

    const QString lmbs = em("partes.lmbs");
    QVERIFY(Lumbrasi::salvar(lmbs, j.projeto));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(lmbs, &lido));
    QCOMPARE(json(lido), json(j.projeto));
    QCOMPARE(lido.dados.estratos[0].partes, t.partes);
    QCOMPARE(lido.dados.estratos[0].area, t.area);
  }

  // A KML that is cut short or has a coordinate that is no number never imports as a plain
  // success: the cut one asks (default No) with the count read, the broken stand is named.
  void kmlComDefeito_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("resposta");  // the answer to the question; 0: no question
    QTest::addColumn<int>("importados");
    QTest::addColumn<QString>("aviso");  // the warning box at the end; empty: none
    QTest::newRow("cut, answered No") << "cortado.kml" << int(QMessageBox::No) << 0 << QString();
    QTest::newRow("cut, answered Esc")
        << "cortado.kml" << int(QMessageBox::Cancel) << 0 << QString();
    QTest::newRow("cut, answered Yes") << "cortado.kml" << int(QMessageBox::Yes) << -1 << QString();
    QTest::newRow("a coordinate that is no number")
        << "quebrado.kml" << 0 << 73
        << "quebrado.kml: Talhão \"Gleba 2\": a coordenada \"x51.388,-25.2\" não é um par de "
           "números — o talhão não foi importado.";
  }

  void kmlComDefeito() {
    QFETCH(QString, arquivo);
    QFETCH(int, resposta);
    QFETCH(int, importados);
    QFETCH(QString, aviso);
    QFile f(em(arquivo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The stands read before the cut: the coordinate lists closed in the file.
    const int lidos = bytes.count("</coordinates>");
    if (importados < 0) importados = lidos;
    MrvdTestResponder r;
    JanelaDuduridez j;
    r.paths({em(arquivo)});
    if (resposta == QMessageBox::Cancel)
      r.cancel();
    else if (resposta)
      r.button(QMessageBox::StandardButton(resposta));
    if (!aviso.isEmpty()) r.button(QMessageBox::Ok);
    clicarImportar(j);
    QCOMPARE(r.pending(), 0);
    int k = 1;
    if (resposta) {
      QVERIFY(lidos > 20 && lidos < 60);
      const MrvdTestResponder::Call& q = r.calls()[k++];
      QCOMPARE(q.icon, QMessageBox::Question);
      QCOMPARE(q.text, QStringLiteral("cortado.kml: KML inválido: o arquivo termina no meio do "
                                      "documento (está cortado?), na linha %1 — %2 talhões lidos "
                                      "antes do erro.\n\nImportar os %2 talhões lidos?")
                           .arg(bytes.count('\n') + 1)
                           .arg(lidos));
      QCOMPARE(q.buttons, QStringList({"Sim", "Não"}));
      QCOMPARE(q.defaultButton, QString("Não"));
    }
    if (!aviso.isEmpty()) {
      QCOMPARE(r.calls()[k].icon, QMessageBox::Warning);
      QCOMPARE(r.calls()[k++].text, aviso);
    }
    QCOMPARE(r.calls().size(), k);
    QCOMPARE(j.projeto.dados.estratos.size(), importados);
    QStringList nomes;
    for (int i = 1; i <= 74 && nomes.size() < importados; ++i)
      if (!(arquivo == "quebrado.kml" && i == 2)) nomes << QStringLiteral("Gleba %1").arg(i);
    QStringList nossos;
    for (const Inventario::Estrato& e : j.projeto.dados.estratos) {
      nossos << e.nome;
      QCOMPARE(e.anel.size(), 4);
    }
    QCOMPARE(nossos, nomes);
    if (aviso.isEmpty())  // else the status line shows the warning
      QCOMPARE(j.statusBar()->currentMessage(),
               QStringLiteral("%1 talhão(ões) importado(s) de 1 arquivo(s).").arg(importados));
  }
};

QTEST_MAIN(TstJanelaTalhoes)
#include "tst_janela_talhoes.moc"
