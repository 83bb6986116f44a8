// Capabilities address, reading WMS and WMTS capabilities, and the source made for a layer.
#include <QtTest>

#include "../common/TestPaths.h"
#include "raster/OnlineCaps.h"

using OnlineCaps::Capabilities;

namespace {
// Wraps the given XML in a minimal WMS 1.1.1 document, the version in which layers list their
// systems in SRS elements. There is no GetMap address unless the caller puts one in.
QByteArray wms111(const QString& inner) {
  return QStringLiteral(
             "<?xml version=\"1.0\"?><WMT_MS_Capabilities version=\"1.1.1\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><Capability>%1</Capability>"
             "</WMT_MS_Capabilities>")
      .arg(inner)
      .toUtf8();
}
// Reads a document from the test data and fills its port placeholder with 8080, which is why the
// expected addresses below carry that port. No server is contacted.
QByteArray fixture(const char* name) {
  QFile f(TestPaths::data(QStringLiteral("raster/") + name));
  f.open(QIODevice::ReadOnly);
  return f.readAll().replace("@PORT@", "8080");
}
}  // namespace

// Everything here works on bytes in memory: parse() turns a document into Capabilities, and
// sourceFor() turns one layer of that, the typed address and the drawing's EPSG code into an
// OnlineSource. Kind 0 is WMS and kind 1 is WMTS throughout.
class TstOnlineCaps : public QObject {
  Q_OBJECT
 private slots:
  void address_data();
  void address();
  void wmsLayers();
  void wmsFixture();
  void wmtsFixture();
  void answers_data();
  void answers();
  void wmsSource_data();
  void wmsSource();
  void wmtsSource();
};

void TstOnlineCaps::address_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("in");
  QTest::addColumn<QString>("out");
  // The address is trimmed, and service, Request and version are dropped whatever their case,
  // while map=a stays because the server may need it. The new SERVICE and REQUEST go at the end,
  // with no version.
  QTest::newRow("wms replaces") << 0 << " http://h/wms?map=a&service=x&Request=y&version=1.3.0 "
                                << "http://h/wms?map=a&SERVICE=WMS&REQUEST=GetCapabilities";
  QTest::newRow("wmts bare") << 1 << "https://h/wmts"
                             << "https://h/wmts?SERVICE=WMTS&REQUEST=GetCapabilities";
  // For WMTS an address ending in .xml, in either case, is taken as the document itself and gets
  // no query; the next row shows that WMS has no such exception.
  QTest::newRow("wmts xml") << 1 << "https://h/1.0.0/WMTSCapabilities.XML"
                            << "https://h/1.0.0/WMTSCapabilities.XML";
  QTest::newRow("wms xml") << 0 << "https://h/caps.xml"
                           << "https://h/caps.xml?SERVICE=WMS&REQUEST=GetCapabilities";
}
void TstOnlineCaps::address() {
  QFETCH(int, kind);
  QFETCH(QString, in);
  QFETCH(QString, out);
  QCOMPARE(OnlineCaps::capabilitiesUrl(kind, in), out);
}

// Layer "a" has no title, so its name stands in. Its lower-case epsg:4674 equals a system
// inherited from "topo" and is not listed twice; "b" adds 31983 after the inherited two. The
// GetMap address must come from Get, not Post.
void TstOnlineCaps::wmsLayers() {
  const Capabilities c = OnlineCaps::parse(wms111(
      "<Request><GetMap><DCPType><HTTP><Get><OnlineResource xlink:href=\"http://get/\"/></Get>"
      "<Post><OnlineResource "
      "xlink:href=\"http://post/\"/></Post></HTTP></DCPType></GetMap></Request>"
      "<Layer><Name>topo</Name><Title> Topo </Title><SRS>EPSG:4674 EPSG:4326</SRS>"
      "<Layer><Name>a</Name><SRS>epsg:4674</SRS></Layer>"
      "<Layer><Name>b</Name><Title>B</Title><SRS>EPSG:31983</SRS></Layer></Layer>"));
  QCOMPARE(c.error, QString());
  QCOMPARE(c.kind, 0);
  QCOMPARE(c.version, QString("1.1.1"));
  QCOMPARE(c.getMapUrl, QString("http://get/"));
  QCOMPARE(c.layers.size(), 3);
  QCOMPARE(c.layers[0].name, QString("a"));
  QCOMPARE(c.layers[0].title, QString("a"));
  QCOMPARE(c.layers[0].crs, QStringList({"EPSG:4674", "EPSG:4326"}));
  QCOMPARE(c.layers[1].crs, QStringList({"EPSG:4674", "EPSG:4326", "EPSG:31983"}));
  QCOMPARE(c.layers[2].name, QString("topo"));  // enclosing layers come after their children
  QCOMPARE(c.layers[2].title, QString("Topo"));
}

void TstOnlineCaps::wmsFixture() {
  const Capabilities c = OnlineCaps::parse(fixture("wms.xml"));
  QCOMPARE(c.version, QString("1.3.0"));
  QCOMPARE(c.getMapUrl, QString("http://127.0.0.1:8080/wms/mapa?"));
  QCOMPARE(c.layers.size(), 2);  // the unnamed root is not listed
  QCOMPARE(c.layers[0].title, QString("Limites & divisas"));
  QCOMPARE(c.layers[0].crs, QStringList({"EPSG:4674", "EPSG:4326", "EPSG:31983"}));
  QCOMPARE(c.layers[1].crs, QStringList({"EPSG:4674", "EPSG:4326"}));
}

void TstOnlineCaps::wmtsFixture() {
  const Capabilities c = OnlineCaps::parse(fixture("wmts.xml"));
  QCOMPARE(c.error, QString());
  QCOMPARE(c.kind, 1);
  QCOMPARE(c.layers.size(), 3);
  QCOMPARE(c.layers[0].name, QString("orto"));
  QCOMPARE(c.layers[0].title, QString("Ortofoto de teste"));
  QCOMPARE(c.layers[0].formats, QStringList({"image/png"}));
  QCOMPARE(c.layers[0].tileMatrixSets, QStringList({"WGS84", "GoogleMaps"}));
  // tileMatrixSetIds and tileMatrixSetCrs run in parallel: GoogleMaps is at index 1 in one, and
  // its system, 3857, at index 1 in the other.
  QCOMPARE(c.tileMatrixSetIds, QStringList({"WGS84", "GoogleMaps"}));
  QCOMPARE(c.tileMatrixSetCrs,
           QStringList({"urn:ogc:def:crs:EPSG::4326", "urn:ogc:def:crs:EPSG::3857"}));
}

void TstOnlineCaps::answers_data() {
  QTest::addColumn<QByteArray>("doc");
  QTest::addColumn<QString>("error");
  QTest::addColumn<int>("layers");
  QTest::newRow("exception") << QByteArray(
                                    "<ServiceExceptionReport version=\"1.3.0\"><ServiceException>x"
                                    "</ServiceException></ServiceExceptionReport>")
                             << "O servidor respondeu com erro." << 0;
  QTest::newRow("html") << QByteArray("<html><body>Not found</body></html>")
                        << "A resposta não é uma lista de camadas WMS/WMTS." << 0;
  QTest::newRow("text") << QByteArray("Service unavailable")
                        << "Resposta do servidor ilegível: " << 0;
  QTest::newRow("empty") << QByteArray() << "Resposta do servidor ilegível: " << 0;
  // A layer with a title but no name is only a group and is not listed, so a well-formed document
  // can still end in an error.
  QTest::newRow("no layers") << wms111("<Layer><Title>grupo</Title></Layer>")
                             << "O servidor não tem camadas disponíveis." << 0;
  QByteArray cut = wms111("<Layer><Name>a</Name></Layer><Layer><Name>b</Name>");
  // The wrapper's closing tags take 35 of the 40 bytes; the other 5 are "Name>" from the end of
  // layer b's name. Layer a was already complete, so it is kept and no error is reported.
  cut.chop(40);
  QTest::newRow("broken after a layer") << cut << "" << 1;
  // The nested entities expand to 4 x 8 = 32 letters. The row asks for one layer and no error, and
  // does not check the name.
  QTest::newRow("entity bomb")
      << QByteArray(
             "<!DOCTYPE x [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
             "<WMS_Capabilities><Capability><Layer><Name>&b;</Name></Layer>"
             "</Capability></WMS_Capabilities>")
      << "" << 1;
}
void TstOnlineCaps::answers() {
  QFETCH(QByteArray, doc);
  QFETCH(QString, error);
  QFETCH(int, layers);
  const Capabilities c = OnlineCaps::parse(doc);
  // An expected error is only a prefix, since the unreadable-answer message goes on with details.
  // An empty one means that no error may be set, because every string starts with an empty prefix.
  QVERIFY2(error.isEmpty() ? c.error.isEmpty() : c.error.startsWith(error), qPrintable(c.error));
  QCOMPARE(c.layers.size(), layers);
}

// Order of choice for the system: the drawing's own if offered, then 4326 even when 3857 is also
// offered, then 900913 read as 3857, then the first usable EPSG code. With no usable code at all
// the result is still 4326, though the layer never offered it.
void TstOnlineCaps::wmsSource_data() {
  QTest::addColumn<QString>("srs");
  QTest::addColumn<int>("drawing");
  QTest::addColumn<QString>("crs");
  QTest::newRow("drawing zone") << "EPSG:31982 EPSG:4326 EPSG:3857" << 31982 << "EPSG:31982";
  QTest::newRow("other zone") << "EPSG:31982 EPSG:4326 EPSG:3857" << 31983 << "EPSG:4326";
  QTest::newRow("google") << "EPSG:900913" << 31983 << "EPSG:3857";
  QTest::newRow("unusable") << "CRS:1 AUTO:42001" << 31983 << "EPSG:4326";
  QTest::newRow("first positive") << "EPSG:5880 EPSG:29193" << 31983 << "EPSG:5880";
}
void TstOnlineCaps::wmsSource() {
  QFETCH(QString, srs);
  QFETCH(int, drawing);
  QFETCH(QString, crs);
  const Capabilities c =
      OnlineCaps::parse(wms111("<Layer><Name>x</Name><SRS>" + srs + "</SRS></Layer>"));
  const OnlineSource s = OnlineCaps::sourceFor(c, 0, " http://typed/wms ", drawing, false);
  QCOMPARE(s.crs, crs);
  QCOMPARE(s.kind, 0);
  QCOMPARE(s.version, QString("1.1.1"));
  // The document names no GetMap address, so the typed one is used, trimmed.
  QCOMPARE(s.url, QString("http://typed/wms"));
  QCOMPARE(s.format, QString("image/jpeg"));
  QVERIFY(!s.transparent);
  // Index 5 is past the single layer and gives a default source instead of reading out of range.
  QVERIFY(OnlineCaps::sourceFor(c, 5, "x", drawing, false) == OnlineSource());
}

void TstOnlineCaps::wmtsSource() {
  Capabilities c = OnlineCaps::parse(fixture("wmts.xml"));
  // No set matches 31983, so the one in 3857 is taken although WGS84 is listed first. The source
  // keeps the capabilities address, not a tile address.
  OnlineSource s = OnlineCaps::sourceFor(c, 0, " http://127.0.0.1:8080/wmts ", 31983, true);
  QCOMPARE(s.kind, 1);
  QCOMPARE(s.tileMatrixSet, QString("GoogleMaps"));
  QCOMPARE(s.crs, QString("EPSG:3857"));
  QCOMPARE(s.format, QString("image/png"));
  QCOMPARE(s.url, QString("http://127.0.0.1:8080/wmts?SERVICE=WMTS&REQUEST=GetCapabilities"));
  QCOMPARE(s.version, QString());
  // This address already carries a request parameter, so nothing is appended and only the spaces
  // go.
  s = OnlineCaps::sourceFor(c, 0, " http://h/x?request=GetCapabilities ", 4326, true);
  QCOMPARE(s.url, QString("http://h/x?request=GetCapabilities"));
  QCOMPARE(s.tileMatrixSet, QString("WGS84"));  // the drawing's own system wins
  // Two sets in 3857: the first stays chosen; no links: nothing chosen.
  c.layers[0].tileMatrixSets = {"GoogleMaps", "GoogleMaps2"};
  // The id and its system must be appended together, or the two lists would no longer match by
  // index.
  c.tileMatrixSetIds << "GoogleMaps2";
  c.tileMatrixSetCrs << "EPSG:3857";
  QCOMPARE(OnlineCaps::sourceFor(c, 0, "http://h/", 31983, true).tileMatrixSet,
           QString("GoogleMaps"));
  // Without links the sets known to the document are not used as a substitute, and the system
  // stays empty too.
  c.layers[0].tileMatrixSets.clear();
  s = OnlineCaps::sourceFor(c, 0, "http://h/", 31983, true);
  QCOMPARE(s.tileMatrixSet, QString());
  QCOMPARE(s.crs, QString());
}

// Runs without a GUI application, so no display is needed. The .moc include has to follow the
// class, because a Q_OBJECT class declared in a .cpp gets its meta-object code from there.
QTEST_GUILESS_MAIN(TstOnlineCaps)
#include "tst_online_caps.moc"
