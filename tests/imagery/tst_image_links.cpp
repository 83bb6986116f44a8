// Pasted image links turned into online sources, and the portal addresses that follow their
// settings.
#include <QtTest>

#include "base/LogRedaction.h"
#include "base/MrvdFile.h"
#include "imagery/ImageLinks.h"
#include "raster/OnlineSource.h"

namespace {
QString text(const OnlineSource& s) {
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
      .arg(s.kind)
      .arg(s.url, s.layer, s.title, s.version, s.crs, s.format)
      .arg(s.maxZoom)
      .arg(s.transparent ? "t" : "f");
}
}  // namespace

class TestImageLinks : public QObject {
  Q_OBJECT
 private slots:
  void init() { MrvdFile::settings()->remove("Imagens"); }

  void fonteWmsDoLink_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<QString>("source");
    const QString untouched = "2|u|l|T|v|c|f|7|t";
    QTest::newRow("portal, ortofoto em JPEG")
        << "https://datageo.ambiente.sp.gov.br/geoserver/Geoserver_Imagem/ORTOFOTOS_2010/wms?x=1"
        << true
        << "0|https://datageo.ambiente.sp.gov.br/geoimage/datageoimg/ORTOFOTOS_2010/"
           "ows|ORTOFOTOS_2010|T|1.3.0|"
           "EPSG:4674|image/jpeg|19|f";
    QTest::newRow("portal, orto minúsculo")
        << "HTTP://DATAGEO.AMBIENTE.SP.GOV.BR/a/b/datageoimg/mapa_orto1/ows" << true
        << "0|https://datageo.ambiente.sp.gov.br/geoimage/datageoimg/mapa_orto1/"
           "ows|mapa_orto1|T|1.3.0|EPSG:4674|image/jpeg|19|f";
    QTest::newRow("portal, carta em PNG")
        << "https://datageo.ambiente.sp.gov.br/x/datageoimg/Cartas_50k/ows" << true
        << "0|https://datageo.ambiente.sp.gov.br/geoimage/datageoimg/Cartas_50k/"
           "ows|Cartas_50k|T|1.3.0|EPSG:4674|image/png|19|f";
    QTest::newRow("LAYERS duas vezes: a última")
        << "https://s/geoserver/wms?layers=a&LAYERS=b" << true
        << "0|https://s/geoserver/wms|b|T|1.3.0|EPSG:4674|image/png|19|f";
    QTest::newRow("SRS e VERSION dados")
        << "https://s/ows?service=WMS&version=1.1.1&SRS=EPSG:4326&layers=c%20d&format=image/jpeg"
        << true << "0|https://s/ows|c d|T|1.1.1|EPSG:4326|image/jpeg|19|f";
    QTest::newRow("/ows só com capacidades")
        << "https://s/ows?service=WMS&request=GetCapabilities" << false << untouched;
    QTest::newRow("modelo com {x} e wms")
        << "https://wms.s/{z}/{x}/{y}.png?layers=a" << false << untouched;
    QTest::newRow("modelo quadkey") << "https://t/{q}.jpeg?wms" << false << untouched;
    QTest::newRow("outra coisa") << "https://s/mapa" << false << untouched;
  }
  void fonteWmsDoLink() {
    QFETCH(QString, link);
    QFETCH(bool, recognised);
    QFETCH(QString, source);
    OnlineSource s;
    s.kind = 2;
    s.url = "u";
    s.layer = "l";
    s.title = "T";
    s.version = "v";
    s.crs = "c";
    s.format = "f";
    s.maxZoom = 7;
    QCOMPARE(::fonteWmsDoLink(link, &s), recognised);
    QCOMPARE(text(s), source);
    QCOMPARE(::fonteWmsDoLink(link, nullptr), recognised);
  }

  void portalFromSettings() {
    QCOMPARE(urlImagemSP("Cartas_50k_IBGE"),
             QStringLiteral(
                 "https://datageo.ambiente.sp.gov.br/geoimage/datageoimg/Cartas_50k_IBGE/ows"));
    MrvdFile::settings()->setValue("Imagens/datageoBase", "http://127.0.0.1:8123/");
    QCOMPARE(urlImagemSP("X"), QStringLiteral("http://127.0.0.1:8123/geoimage/datageoimg/X/ows"));
    QCOMPARE(portalSPHost(), QStringLiteral("127.0.0.1"));
    OnlineSource s;
    QVERIFY(::fonteWmsDoLink("http://127.0.0.1:8123/geoimage/datageoimg/ORTO_A/ows", &s));
    QCOMPARE(s.url, QStringLiteral("http://127.0.0.1:8123/geoimage/datageoimg/ORTO_A/ows"));
    // The old public host is an ordinary WMS link now.
    QVERIFY(!::fonteWmsDoLink("https://datageo.ambiente.sp.gov.br/x/datageoimg/Y/mapa", &s));
    QCOMPARE(ibgeWmsAddress(), QStringLiteral("https://geoservicos.ibge.gov.br/geoserver/ows"));
    MrvdFile::settings()->setValue("Imagens/ibgeWms", "http://127.0.0.1:9/ows");
    QCOMPARE(ibgeWmsAddress(), QStringLiteral("http://127.0.0.1:9/ows"));
  }

  void addressesMasked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("want");
    QTest::newRow("chave num modelo") << "falhou https://t/{z}/{x}/{y}.png?key=SEGREDO123 agora"
                                      << "falhou https://t/{z}/{x}/{y}.png?key=*** agora";
    QTest::newRow("chaves WMS ficam")
        << "https://s/"
           "ows?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=a&STYLES=&CRS=EPSG:31982&BBOX=1,2,"
           "3,4&"
           "WIDTH=256&HEIGHT=256&FORMAT=image/png&TRANSPARENT=TRUE&token=abc"
        << "https://s/"
           "ows?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=a&STYLES=&CRS=EPSG:31982&BBOX=1,2,"
           "3,4&"
           "WIDTH=256&HEIGHT=256&FORMAT=image/png&TRANSPARENT=TRUE&token=***";
    QTest::newRow("WMTS") << "http://h/wmts?TileMatrix=5&TileRow=3&TileCol=2&apikey=z"
                          << "http://h/wmts?TileMatrix=5&TileRow=3&TileCol=2&apikey=***";
    QTest::newRow("usuário no endereço") << "redireciona para https://ana:pw@h/x?a=1#f"
                                         << "redireciona para https://***@h/x?a=***#f";
    QTest::newRow("sem endereço") << "nada aqui ?a=1"
                                  << "nada aqui ?a=1";
  }
  void addressesMasked() {
    QFETCH(QString, text);
    QFETCH(QString, want);
    QCOMPARE(LogRedaction::redactAddresses(text), want);
  }
};

QTEST_MAIN(TestImageLinks)
#include "tst_image_links.moc"
