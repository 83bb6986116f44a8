// The signature policy from a stand-in server on 127.0.0.1: used when its digest matches,
// left out with a status otherwise, a silent server timed out, the cache when the server is down.
#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "pdf/IcpPolicy.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/SigningFixtures.h"
#include "tests/common/TimeScale.h"

namespace {
QSettings ini() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}

// Serves one body to every request, or keeps silent.
class StandIn : public QTcpServer {
 public:
  QByteArray body;
  bool silent = false;
  int requests = 0;
  StandIn() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          if (!s->readAll().contains("\r\n\r\n")) return;
          ++requests;
          if (silent) return;
          s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          s->disconnectFromHost();
        });
      }
    });
  }
};
}  // namespace

class TestIcpPolicy : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void policyFromServerThenCache();
  void wrongDigest();
  void silentServer();

 private:
  QString printedCms();
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
  QByteArray policy_ = QByteArray("politica AD-RB de teste ") + QByteArray(300, 'x');
};

void TestIcpPolicy::initTestCase() {
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  QVERIFY(SigningFixtures::writeQtPdf(dir_.filePath(QStringLiteral("in.pdf")), 1));
  ini().setValue(QStringLiteral("Assinatura/politicaOid"), QStringLiteral("2.16.76.1.7.1.11.1.1"));
  ini().setValue(
      QStringLiteral("Assinatura/politicaSha256"),
      QString::fromLatin1(QCryptographicHash::hash(policy_, QCryptographicHash::Sha256).toHex()));
  IcpPolicy::fetchTimeoutMs = int(TimeScale::ms(400));
  QFile::remove(IcpPolicy::cacheFile());
}

QString TestIcpPolicy::printedCms() {
  const QString out = dir_.filePath(QStringLiteral("out.pdf"));
  QString error;
  const bool ok =
      PdfSign::signFileTo(dir_.filePath(QStringLiteral("in.pdf")), out, PdfSign::StampInfo(),
                          PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error);
  if (!ok) return error;
  QByteArray printed;
  SigningFixtures::shell(
      QStringLiteral("cd '%1' && rm -f out.pdf.sig0 && pdfsig -dump out.pdf >/dev/null && "
                     "openssl cms -cmsout -print -inform DER -in out.pdf.sig0")
          .arg(dir_.path()),
      &printed);
  return QString::fromUtf8(printed);
}

void TestIcpPolicy::policyFromServerThenCache() {
  StandIn server;
  server.body = policy_;
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const QString url =
      QStringLiteral("http://127.0.0.1:%1/PA_PAdES_AD_RB_v1_1.der").arg(server.serverPort());
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"), url);
  QString status;
  QVERIFY(IcpPolicy::prepareForSigning(&status));
  QCOMPARE(status, QStringLiteral("política de assinatura AD-RB obtida de ") + url);
  QCOMPARE(server.requests, 1);
  const QString printed = printedCms();
  QVERIFY2(printed.contains(QStringLiteral("1.2.840.113549.1.9.16.2.15")) ||
               printed.contains(QStringLiteral("id-smime-aa-ets-sigPolicyId")),
           qPrintable(printed));
  QVERIFY2(printed.contains(QStringLiteral("2.16.76.1.7.1.11.1.1")), qPrintable(printed));
  QVERIFY(printed.contains(QStringLiteral("1.2.840.113549.1.9.16.2.47")) ||
          printed.contains(QStringLiteral("signingCertificateV2")));
  // The server goes down: the cached copy serves.
  server.close();
  QVERIFY(IcpPolicy::prepareForSigning(&status));
  QCOMPARE(status, QStringLiteral("política de assinatura AD-RB do cache"));
  QVERIFY(!PdfSignCrypto::policy().oid.isEmpty());
}

void TestIcpPolicy::wrongDigest() {
  QFile::remove(IcpPolicy::cacheFile());
  StandIn server;
  server.body = policy_ + "alterada";
  QVERIFY(server.listen(QHostAddress::LocalHost));
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"),
                 QStringLiteral("http://127.0.0.1:%1/p.der").arg(server.serverPort()));
  QString status;
  QVERIFY(!IcpPolicy::prepareForSigning(&status));
  QVERIFY2(status.contains(QStringLiteral("não confere")), qPrintable(status));
  QVERIFY(PdfSignCrypto::policy().oid.isEmpty());
  QVERIFY(!QFile::exists(IcpPolicy::cacheFile()));
  const QString printed = printedCms();
  QVERIFY2(!printed.contains(QStringLiteral("1.2.840.113549.1.9.16.2.15")) &&
               !printed.contains(QStringLiteral("sigPolicyId")) &&
               printed.contains(QStringLiteral("signingCertificateV2")),
           qPrintable(printed));
}

void TestIcpPolicy::silentServer() {
  QFile::remove(IcpPolicy::cacheFile());
  StandIn server;
  server.silent = true;
  QVERIFY(server.listen(QHostAddress::LocalHost));
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"),
                 QStringLiteral("http://127.0.0.1:%1/p.der").arg(server.serverPort()));
  QElapsedTimer t;
  t.start();
  QString status;
  QVERIFY(!IcpPolicy::prepareForSigning(&status));
  QVERIFY2(status.contains(QStringLiteral("não respondeu")), qPrintable(status));
  QVERIFY(t.elapsed() < TimeScale::ms(400) * 20);
  QVERIFY(PdfSignCrypto::policy().oid.isEmpty());
}

QTEST_MAIN(TestIcpPolicy)
#include "tst_icppolicy.moc"
