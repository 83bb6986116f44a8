// The SIGEF parcel sources without the network: a parcel's addresses on the SIGEF site, the
// service addresses and the transport rule.
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdFile.h"
#include "sigef/BasesRede.h"
#include "sigef/SigefBase.h"

class TstSigefBase : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase();
  void addresses_data();
  void addresses();
  void serviceAddresses();
  void transportRule_data();
  void transportRule();
};

void TstSigefBase::initTestCase() {
  QVERIFY(dir.isValid());
  qunsetenv("MARVENDO_SIGEF_SITE");
  qunsetenv("MARVENDO_GEONODE_OWS");
  MrvdFile::settings()->remove(QStringLiteral("Bases"));
}

void TstSigefBase::addresses_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("uuid");  // the detail page's id, empty when refused
  QTest::addColumn<QString>("extracted");
  const QString u = QStringLiteral("1b3c5d7e-9fA1-4b2c-8d3e-0f1a2b3c4d5E");
  QTest::newRow("bare, blanks around") << "  " + u + " \t" << u << u.toLower();
  QTest::newRow("feature id") << "sigef_geo." + u << u << u.toLower();
  QTest::newRow("dotted, blanks after the dot") << "a.b. " + u << u << u.toLower();
  QTest::newRow("followed by text") << u + "x" << QString() << u.toLower();
  QTest::newRow("in an address") << "https://sigef.incra.gov.br/geo/parcela/detalhe/" + u + "/"
                                 << QString() << u.toLower();
  QTest::newRow("in a file name") << "Parcela_" + u + "_memorial.pdf" << QString() << u.toLower();
  QTest::newRow("short group") << QStringLiteral("1b3c5d7e-9fa1-4b2c-8d3e-0f1a2b3c4d5") << QString()
                               << QString();
  QTest::newRow("empty") << QString() << QString() << QString();
}

void TstSigefBase::addresses() {
  QFETCH(QString, input);
  QFETCH(QString, uuid);
  QFETCH(QString, extracted);
  const QString site = QStringLiteral("https://sigef.incra.gov.br");
  QCOMPARE(SigefBase::buildSigefDetailUrl(input),
           uuid.isEmpty() ? QString() : site + "/geo/parcela/detalhe/" + uuid + "/");
  QStringList csv;
  if (!uuid.isEmpty())
    for (const char* kind : {"parcela", "vertice", "limite"})
      csv << site + "/geo/exportar/" + kind + "/csv/" + uuid + "/";
  QCOMPARE(SigefBase::buildSigefCsvExportUrls(input), csv);
  QCOMPARE(SigefBase::extractSigefUuid(input), extracted);
}

void TstSigefBase::serviceAddresses() {
  const QString u = QStringLiteral("1b3c5d7e-9fa1-4b2c-8d3e-0f1a2b3c4d5e");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("https://geonode.incra.gov.br/geoserver/ows"));
  QCOMPARE(SigefBase::kGeoNodeLayer, QStringLiteral("geonode:sigef_geo"));
  // The shared setting, then the environment over it; the paths stay.
  MrvdFile::settings()->setValue("Bases/sigefSite", " https://sigef.exemplo.br/ ");
  MrvdFile::settings()->setValue("Bases/geonodeOws", "https://geo.exemplo.br/proxy");
  QCOMPARE(SigefBase::buildSigefDetailUrl(u),
           "https://sigef.exemplo.br/geo/parcela/detalhe/" + u + "/");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("https://geo.exemplo.br/proxy/geoserver/ows"));
  qputenv("MARVENDO_SIGEF_SITE", "http://127.0.0.1:8080");
  qputenv("MARVENDO_GEONODE_OWS", "http://127.0.0.1:8081/modo");
  QCOMPARE(SigefBase::buildSigefDetailUrl(u),
           "http://127.0.0.1:8080/geo/parcela/detalhe/" + u + "/");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("http://127.0.0.1:8081/modo/geoserver/ows"));
  qunsetenv("MARVENDO_SIGEF_SITE");
  qunsetenv("MARVENDO_GEONODE_OWS");
  MrvdFile::settings()->remove(QStringLiteral("Bases"));
  // The bases folder: the per-user data folder until set.
  QVERIFY(SigefBase::cacheDirectory().endsWith(QLatin1String("/bases")));
  SigefBase::setCacheDirectory(dir.filePath("b"));
  QCOMPARE(SigefBase::cacheDirectory(), dir.filePath("b"));
  QVERIFY(!QFileInfo::exists(dir.filePath("b")));
}

void TstSigefBase::transportRule_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("https") << "https://geonode.incra.gov.br/geoserver/ows" << true;
  QTest::newRow("HTTPS upper") << "HTTPS://exemplo.br/x" << true;
  QTest::newRow("http outside") << "http://geonode.incra.gov.br/geoserver/ows" << false;
  QTest::newRow("http loopback") << "http://127.0.0.1:8080/x" << true;
  QTest::newRow("http loopback net") << "http://127.8.9.10/x" << true;
  QTest::newRow("http localhost") << "http://localhost:1/x" << true;
  QTest::newRow("http ipv6 loopback") << "http://[::1]:8080/x" << true;
  QTest::newRow("http look-alike") << "http://127.0.0.1.exemplo.br/x" << false;
  QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
  QTest::newRow("no host") << "https:///x" << false;
}

void TstSigefBase::transportRule() {
  QFETCH(QString, url);
  QFETCH(bool, accepted);
  QCOMPARE(BasesRede::enderecoAceito(QUrl(url)), accepted);
}

QTEST_GUILESS_MAIN(TstSigefBase)
#include "tst_sigefbase.moc"
