// Stands imported through the window from files GDAL writes (KML, KMZ, shapefiles in several
// coordinate systems): where the data lies, what each stand keeps, what the user is told.
// Oracle: ogr2ogr's own conversion into the project's zone and shapely's areas of it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Projeto.h"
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
        feicoes.append({"area": shape(g).area,
                        "aneis": [[c[:2] for c in anel[:-1]] for p in poligonos for anel in p]})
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

QByteArray json(const Lumbrasi::Projeto& p) {
  return QJsonDocument(Lumbrasi::paraJson(p)).toJson(QJsonDocument::Compact);
}

}  // namespace

class TstJanelaTalhoes : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QJsonObject oraculo;

  QString em(const QString& n) const { return dir.filePath(n); }

  void compararComOraculo(const Lumbrasi::Projeto& p, const QString& arquivo, int zona,
                          const QStringList& nomes) {
    const QJsonArray feicoes = oraculo[em(arquivo) + "|" + QString::number(zona)].toArray();
    QVERIFY2(!feicoes.isEmpty(), qPrintable(arquivo));
    QCOMPARE(p.dados.estratos.size(), feicoes.size());
    for (int i = 0; i < feicoes.size(); ++i) {
      const Inventario::Estrato& e = p.dados.estratos[i];
      QCOMPARE(e.nome, nomes[i]);
      const QJsonObject f = feicoes[i].toObject();
      const double a = f["area"].toDouble() / 10000;
      QVERIFY2(std::abs(e.area - a) <= 1e-6 * a, qPrintable(QString("%1: %2 ha, shapely %3 ha")
                                                                .arg(e.nome)
                                                                .arg(e.area, 0, 'g', 12)
                                                                .arg(a, 0, 'g', 12)));
      const QJsonArray anel = f["aneis"].toArray()[0].toArray();
      QCOMPARE(e.anel.size(), anel.size());
      for (int k = 0; k < anel.size(); ++k) {
        const QPointF w(anel[k][0].toDouble(), anel[k][1].toDouble());
        QVERIFY2(std::hypot(e.anel[k].x() - w.x(), e.anel[k].y() - w.y()) < 1e-3,
                 qPrintable(QString("%1/%2: %3 %4, ogr2ogr %5 %6")
                                .arg(e.nome)
                                .arg(k)
                                .arg(e.anel[k].x(), 0, 'f', 3)
                                .arg(e.anel[k].y(), 0, 'f', 3)
                                .arg(w.x(), 0, 'f', 3)
                                .arg(w.y(), 0, 'f', 3)));
      }
    }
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
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31983",
                     em("z23.shp"), em("z23.geojson")}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4258", "-t_srs", "EPSG:25833",
                     em("z33n.shp"), em("z33n.geojson")}));
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4326", "-t_srs", "EPSG:32733",
                     em("z33s.shp"), em("z33s.geojson")}));
    const QStringList pedidos{em("z22.kml|22"), em("z23.shp|23"), em("z22.kmz|23")};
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
    const QString fora = QStringLiteral(
        "Os talhões estão no fuso UTM %1, fora dos fusos do Brasil (18 a 26): nada foi "
        "importado.");
    QTest::newRow("KML in zone 22S")
        << "z22.kml" << 0 << 22 << QStringList{"Pinhal", "Capão"} << QString();
    QTest::newRow("shapefile in SIRGAS 2000 / UTM 23S")
        << "z23.shp" << 0 << 23 << QStringList{"z23 1", "z23 2"} << QString();
    QTest::newRow("KMZ of zone 22S into a zone 23 project")
        << "z22.kmz" << 23 << 23 << QStringList{"Pinhal", "Capão"} << QString();
    QTest::newRow("shapefile in ETRS89 / UTM 33N")
        << "z33n.shp" << 0 << 0 << QStringList() << fora.arg("33N");
    QTest::newRow("KML in zone 33N") << "z33n.kml" << 0 << 0 << QStringList() << fora.arg("33N");
    QTest::newRow("shapefile in WGS 84 / UTM 33S")
        << "z33s.shp" << 0 << 0 << QStringList() << fora.arg("33S");
    QTest::newRow("KMZ of zone 33S into a zone 22 project")
        << "z33s.kmz" << 22 << 0 << QStringList() << fora.arg("33S");
  }

  void zonas() {
    QFETCH(QString, arquivo);
    QFETCH(int, fuso);
    QFETCH(int, zona);
    QFETCH(QStringList, nomes);
    QFETCH(QString, recusa);
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto.fuso = fuso;
    const QByteArray antes = json(j.projeto);
    r.paths({em(arquivo)});
    if (zona == 0) r.button(QMessageBox::Ok);
    clicarImportar(j);
    QCOMPARE(r.pending(), 0);
    if (zona == 0) {
      QCOMPARE(r.calls().size(), 2);
      QCOMPARE(r.calls()[1].icon, QMessageBox::Warning);
      QCOMPARE(r.calls()[1].text, arquivo + ": " + recusa);
      QCOMPARE(json(j.projeto), antes);
      return;
    }
    QCOMPARE(r.calls().size(), 1);  // the file dialog alone
    QCOMPARE(j.projeto.fuso, zona);
    compararComOraculo(j.projeto, arquivo, zona, nomes);
  }
};

QTEST_MAIN(TstJanelaTalhoes)
#include "tst_janela_talhoes.moc"
