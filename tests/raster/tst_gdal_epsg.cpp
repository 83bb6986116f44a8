// EPSG helpers, the real GDAL load and the rectangle transformation (cs2cs as oracle).
#include <QtTest>

#include "../common/RunTool.h"
#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/TransformBox.h"

// The table tests feed numbers and texts to the helpers, and the later tests use the loaded
// library and an external program. Qt Test runs the slots in the order they are declared, and
// loadsSystemGdal expects that nothing has loaded GDAL before it. A test that needs the library
// therefore belongs after it. boxAgreesWithCs2cs asks for the library itself, so it can also be
// run alone.
class TstGdalEpsg : public QObject {
  Q_OBJECT
 private slots:
  void zones_data();
  void zones();
  void zoneOfEpsg_data();
  void zoneOfEpsg();
  void fromText_data();
  void fromText();
  void descriptorText_data();
  void descriptorText();
  void loadsSystemGdal();
  void assumedMemory();
  void boxAgreesWithCs2cs();
};

void TstGdalEpsg::zones_data() {
  QTest::addColumn<int>("zone");
  QTest::addColumn<bool>("south");
  QTest::addColumn<int>("epsg");
  QTest::newRow("17S") << 17 << true << 31977;
  QTest::newRow("18S") << 18 << true << 31978;
  QTest::newRow("22S") << 22 << true << 31982;
  QTest::newRow("25S") << 25 << true << 31985;
  // Zones 18 to 25 south follow 31960 + zone, so 22 gives 31982. Zone 26 lies outside that series
  // and needs a case of its own. 0 means there is no code.
  QTest::newRow("26S") << 26 << true << 5396;
  QTest::newRow("27S") << 27 << true << 0;
  QTest::newRow("17N") << 17 << false << 31971;
  // The northern codes follow 31954 + zone and end at 22, so 23 north gives 0 although 23 south
  // exists.
  QTest::newRow("22N") << 22 << false << 31976;
  QTest::newRow("23N") << 23 << false << 0;
  QTest::newRow("0") << 0 << true << 0;
  QTest::newRow("61") << 61 << true << 0;
}
void TstGdalEpsg::zones() {
  QFETCH(int, zone);
  QFETCH(bool, south);
  QFETCH(int, epsg);
  QCOMPARE(Gdal::sirgasUtmEpsg(zone, south), epsg);
}

void TstGdalEpsg::zoneOfEpsg_data() {
  QTest::addColumn<int>("epsg");
  QTest::addColumn<int>("zone");
  // utmZoneOfEpsg is not a full inverse of sirgasUtmEpsg: 31977 is the code given for 17 south,
  // yet it yields no zone here.
  QTest::newRow("31977") << 31977 << 0;
  QTest::newRow("31978") << 31978 << 18;
  QTest::newRow("31985") << 31985 << 25;
  QTest::newRow("5396") << 5396 << 26;
  // Other datums count too: 32723 is WGS 84 and 29193 is SAD69, both in UTM zone 23 south.
  QTest::newRow("32723") << 32723 << 23;
  QTest::newRow("29193") << 29193 << 23;
  QTest::newRow("4326") << 4326 << 0;
}
void TstGdalEpsg::zoneOfEpsg() {
  QFETCH(int, epsg);
  QFETCH(int, zone);
  QCOMPARE(Gdal::utmZoneOfEpsg(epsg), zone);
}

void TstGdalEpsg::fromText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("epsg");
  QTest::newRow("crs84") << "CRS:84" << 4326;
  QTest::newRow("urn crs84") << "urn:ogc:def:crs:OGC:1.3:CRS84" << 4326;
  // 900913 is the old unofficial number of Web Mercator and is turned into 3857.
  QTest::newRow("900913") << "EPSG:900913" << 3857;
  QTest::newRow("plain") << " epsg:31983 " << 31983;
  QTest::newRow("urn") << "URN:OGC:DEF:CRS:EPSG::3857" << 3857;
  QTest::newRow("no number") << "EPSG:abc" << 0;
  // The digits of a plain name must not be taken for a code, so "WGS 84" gives 0 and not 84.
  QTest::newRow("name") << "WGS 84" << 0;
}
void TstGdalEpsg::fromText() {
  QFETCH(QString, text);
  QFETCH(int, epsg);
  QCOMPARE(Gdal::epsgFromText(text), epsg);
}

void TstGdalEpsg::descriptorText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("descriptor");
  QTest::newRow("xml") << "  <GDAL_WMS>" << true;
  QTest::newRow("wms") << "wms:http://x" << true;
  QTest::newRow("wmts") << "WMTS:http://x" << true;
  // Only the start of the text decides, after leading spaces: a "<" further along is an ordinary
  // part of a path.
  QTest::newRow("file") << "/home/a/<b>.tif" << false;
}
void TstGdalEpsg::descriptorText() {
  QFETCH(QString, text);
  QFETCH(bool, descriptor);
  QCOMPARE(Gdal::isDescriptor(text), descriptor);
}

void TstGdalEpsg::loadsSystemGdal() {
  // This has to come before available(), which loads the library. Afterwards the path is no longer
  // empty.
  QCOMPARE(Gdal::libraryPath(), QString());
  QString e;
  QVERIFY2(Gdal::available(&e), qPrintable(e));
  const QString lib = Gdal::libraryPath();
  QVERIFY2(QFileInfo(lib).isAbsolute() && QFileInfo(lib).fileName().startsWith("libgdal.so"),
           qPrintable(lib));
  QVERIFY(Gdal::hasDriver("GTiff"));
  QVERIFY(!Gdal::hasDriver("NoSuchDriver"));
  // The PEM file of the system's authorities was written for GDAL's HTTP access.
  const QString pem = Gdal::arquivoCertificados();
  // An empty path is accepted, since a system may have no certificate file.
  if (!pem.isEmpty()) QVERIFY(QFileInfo(pem).size() > 0);
}

void TstGdalEpsg::assumedMemory() {
  const QString p = QDir::temp().filePath("sem_sistema.tif");
  QCOMPARE(Gdal::assumedEpsg(p), 0);
  Gdal::setAssumedEpsg(p, 31983);
  // The same file written with "/./" must find the entry, so paths are normalised before they are
  // compared. No file is created, so the memory works on the path alone.
  QCOMPARE(Gdal::assumedEpsg(QDir::tempPath() + "/./sem_sistema.tif"), 31983);
  // Setting 0 forgets the entry, as 0 is also the answer for an unknown file.
  Gdal::setAssumedEpsg(p, 0);
  QCOMPARE(Gdal::assumedEpsg(p), 0);
}

void TstGdalEpsg::boxAgreesWithCs2cs() {
  QVERIFY(Gdal::available());
  const QRectF r(700000, 7400000, 2000, 1500);
  QRectF out;
  QString e;
  QVERIFY2(transformBox(r, 31982, 3857, &out, &e), qPrintable(e));
  // The four corners through cs2cs must lie inside (and define) the box.
  QByteArray in;
  // cs2cs reads one "x y" pair per line from its standard input.
  for (auto p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
    in += QByteArray::number(p.x(), 'f', 3) + ' ' + QByteArray::number(p.y(), 'f', 3) + '\n';
  const auto res = RunTool::run("cs2cs", {"-f", "%.4f", "EPSG:31982", "EPSG:3857"}, in);
  if (!res.started) QSKIP("cs2cs not installed");
  const auto lines = res.out.split('\n');
  double minx = 1e300, maxx = -1e300;
  for (const QByteArray& l : lines) {
    const auto f = l.simplified().split(' ');
    // The output ends with a line break, so split() yields an empty last piece. Without this
    // check, reading f[0] would turn it into x = 0 and spoil the minimum.
    if (f.size() < 2) continue;
    minx = std::min(minx, f[0].toDouble());
    maxx = std::max(maxx, f[0].toDouble());
  }
  QVERIFY(std::abs(minx - out.left()) < 0.5);
  QVERIFY(std::abs(maxx - out.right()) < 0.5);
  // A code that doesn't exist must make the call fail, with a message that names the code.
  QVERIFY(!transformBox(r, 31982, 999999, &out, &e));
  QVERIFY(e.startsWith("Não foi possível converter a área do desenho para EPSG:999999."));
}

QTEST_GUILESS_MAIN(TstGdalEpsg)
#include "tst_gdal_epsg.moc"
