// What the loader sets up in GDAL, read back through GDAL's own CPLGetConfigOption:
// HTTP limits, the user agent, the certificate file and the data folders.
#include <QtTest>

#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/RasterReader.h"

class TstGdalConfig : public QObject {
  Q_OBJECT

  static QString option(const char* key) {
    const char* v = api().CPLGetConfigOption(key, nullptr);
    return v ? QString::fromUtf8(v) : QString();
  }

 private slots:
  void initTestCase() {
    // As on a user's machine: nothing set from outside, so the loader's own values show.
    for (const char* v : {"GDAL_DATA", "PROJ_DATA", "PROJ_LIB", "GDAL_HTTP_CAINFO",
                          "CURL_CA_BUNDLE", "GDAL_DRIVER_PATH"})
      qunsetenv(v);
    QVERIFY(Gdal::available());
    QVERIFY(api().CPLGetConfigOption);
  }

  void systemLibraryByItsRealPath() {
    // By soname, found where the loader finds it, checked, and loaded by its real path.
    const QString system = QFileInfo("/usr/lib/x86_64-linux-gnu/libgdal.so.32").canonicalFilePath();
    if (system.isEmpty()) QSKIP("GDAL is not in the multiarch folder on this machine");
    QCOMPARE(Gdal::libraryPath(), system);
  }

  void settingsReadBack_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("time-out") << QByteArray("GDAL_HTTP_TIMEOUT") << "30";
    QTest::newRow("connect time-out") << QByteArray("GDAL_HTTP_CONNECTTIMEOUT") << "10";
    QTest::newRow("retries") << QByteArray("GDAL_HTTP_MAX_RETRY") << "2";
    QTest::newRow("user agent") << QByteArray("GDAL_HTTP_USERAGENT") << "Marvendo";
    QTest::newRow("system certificates") << QByteArray("GDAL_HTTP_USE_CAPI_STORE") << "YES";
    QTest::newRow("multiplex") << QByteArray("GDAL_HTTP_MULTIPLEX") << "YES";
    QTest::newRow("block cache") << QByteArray("GDAL_CACHEMAX") << "512";
    QTest::newRow("threads") << QByteArray("GDAL_NUM_THREADS") << "ALL_CPUS";
    QTest::newRow("network read cache") << QByteArray("CPL_VSIL_CURL_CACHE_SIZE") << "134217728";
    // Debian's GDAL in /usr/lib/<arch>/: its data beside it in /usr/share.
    QTest::newRow("GDAL data") << QByteArray("GDAL_DATA") << "/usr/share/gdal";
    QTest::newRow("PROJ data") << QByteArray("PROJ_DATA") << "/usr/share/proj";
  }

  void settingsReadBack() {
    QFETCH(QByteArray, key);
    QTEST(option(key.constData()), "value");
  }

  void certificateFile() {
    const QString pem = Gdal::arquivoCertificados();
    QVERIFY2(!pem.isEmpty(), "the system has CA certificates");
    QCOMPARE(option("GDAL_HTTP_CAINFO"), pem);
    QFile f(pem);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("-----BEGIN CERTIFICATE-----"));
  }

  // The limit of each online request is written into the layer, since GDAL's tile and
  // WMS services do not use GDAL_HTTP_TIMEOUT.
  void requestLimitMatchesTheTimeOut() {
    QCOMPARE(QString::number(RasterReader::onlineRequestSeconds), option("GDAL_HTTP_TIMEOUT"));
  }
};

QTEST_GUILESS_MAIN(TstGdalConfig)
#include "tst_gdal_config.moc"
