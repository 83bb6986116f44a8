// The signature policy from a stand-in server on 127.0.0.1: used when its digest matches,
// left out with a status otherwise, a silent server timed out, the cache when the server is down.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "pdf/IcpPolicy.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/SigningFixtures.h"
#include "tests/common/TestAccount.h"

#include <unistd.h>
#include "tests/common/TimeScale.h"

namespace {
// The file's path is settled when the QSettings is built, so a call made after QSettings::setPath
// opens the file in the new place, while an object built earlier keeps the old one.
QSettings ini() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}

// Serves one body to every request, or keeps silent.
class StandIn : public QTcpServer {
 public:
  // Sent as it stands at the moment of the request, so a test can set it after building the
  // server.
  QByteArray body;
  bool silent = false;
  // Counts silent requests too, as it is raised before the silence check.
  int requests = 0;
  StandIn() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal may stand for several waiting connections, so they are taken
      // until there are none.
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          // The blank line marks the end of the request's headers; data without it gets no answer.
          if (!s->readAll().contains("\r\n\r\n")) return;
          ++requests;
          // The connection stays open with nothing sent, so the client has to end the wait by its
          // own timeout.
          if (silent) return;
          s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          // Closes after the bytes already written have gone out, so the reply is not cut short.
          s->disconnectFromHost();
        });
      }
    });
  }
};
}  // namespace

// The tests work on three shared things: the Assinatura settings, the cached policy file, and the
// policy PdfSignCrypto holds for the process. Each sets its own server address and calls
// prepareForSigning(), which decides what the next signature carries. A test that needs an empty
// cache removes the file itself.
class TestIcpPolicy : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void policyFromServerThenCache();
  void wrongDigest();
  void silentServer();
  void settingsNamingAPath_data();
  void settingsNamingAPath();

 private:
  QString printedCms();
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
  // The body the digest in the settings is computed from; a server that sends anything else fails
  // the digest check.
  QByteArray policy_ = QByteArray("politica AD-RB de teste ") + QByteArray(300, 'x');
};

void TestIcpPolicy::initTestCase() {
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  QVERIFY(SigningFixtures::writeQtPdf(dir_.filePath(QStringLiteral("in.pdf")), 1));
  ini().setValue(QStringLiteral("Assinatura/politicaOid"), QStringLiteral("2.16.76.1.7.1.11.1.1"));
  // The digest is taken from policy_ itself, so the text of policy_ can change without touching
  // this.
  ini().setValue(
      QStringLiteral("Assinatura/politicaSha256"),
      QString::fromLatin1(QCryptographicHash::hash(policy_, QCryptographicHash::Sha256).toHex()));
  IcpPolicy::fetchTimeoutMs = int(TimeScale::ms(400));
  // A copy left from an earlier run must not stand in for the fetch that the first test counts.
  QFile::remove(IcpPolicy::cacheFile());
}

// Signs in.pdf with the policy prepared last and returns openssl's printout of the signature. If
// signing fails it returns the error text instead, which lacks the attributes the callers look
// for, so they fail and show it.
QString TestIcpPolicy::printedCms() {
  const QString out = dir_.filePath(QStringLiteral("out.pdf"));
  QString error;
  const bool ok =
      PdfSign::signFileTo(dir_.filePath(QStringLiteral("in.pdf")), out, PdfSign::StampInfo(),
                          PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error);
  if (!ok) return error;
  QByteArray printed;
  // pdfsig -dump writes the signature to out.pdf.sig0 in the current folder. The old one is
  // removed first and the steps are joined by &&, so a failed step can't print the signature of an
  // earlier call.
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
  // No port is given, so the system picks a free one, and the address has to be put together after
  // listen().
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const QString url =
      QStringLiteral("http://127.0.0.1:%1/PA_PAdES_AD_RB_v1_1.der").arg(server.serverPort());
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"), url);
  QString status;
  QVERIFY(IcpPolicy::prepareForSigning(&status));
  QCOMPARE(status, QStringLiteral("política de assinatura AD-RB obtida de ") + url);
  QCOMPARE(server.requests, 1);
  const QString printed = printedCms();
  // openssl prints an attribute by name when it knows it and by number when it doesn't, so either
  // form counts.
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
  // Otherwise the good copy cached by the previous test could be used in place of the altered one.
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
  // A body with the wrong digest must not reach the cache, where a later signature would pick it
  // up.
  QVERIFY(!QFile::exists(IcpPolicy::cacheFile()));
  const QString printed = printedCms();
  // The signature is still made: it has the signing certificate attribute but no policy.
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
  // A generous limit, 20 times the fetch timeout: if TimeScale leaves 400 ms unchanged, that is 8
  // seconds. It catches a wait without end, not a slow one.
  QVERIFY(t.elapsed() < TimeScale::ms(400) * 20);
  QVERIFY(PdfSignCrypto::policy().oid.isEmpty());
}

void TestIcpPolicy::settingsNamingAPath_data() {
  QTest::addColumn<QString>("oid");
  QTest::addColumn<QString>("whose");   // "mine": the user's settings; "theirs": a settings
                                        // folder of another account's
  QTest::addColumn<QString>("status");  // %1 the OID, %2 the address
  // Used as a file name under Marvendo/politicas, this climbs three folders: politicas, Marvendo
  // and the cache folder itself. From ~/.cache it would reach ~/certs/ac-raiz.
  QTest::newRow("OID leading out of the cache")
      << "../../../certs/ac-raiz"
      << "mine"
      << "o identificador da política de assinatura nas configurações (Assinatura/politicaOid = "
         "“%1”) não é um OID; assinando sem política";
  QTest::newRow("address of a file")
      << "2.16.76.1.7.1.11.1.1"
      << "mine"
      << "o endereço da política de assinatura nas configurações (Assinatura/politicaUrl = "
         "“%2”) não é http nem https; assinando sem política";
  // The status is empty because this row returns before any status is compared.
  QTest::newRow("another account's settings") << "../../../certs/ac-raiz"
                                              << "theirs"
                                              << "";
}

// Settings naming the policy as a path (an OID with "..", an address of a file of another
// account's whose digest they give): no file of the user's is replaced, nothing is read from
// the computer's files, and the status says why; another account's settings count for nothing.
void TestIcpPolicy::settingsNamingAPath() {
  QFETCH(QString, oid);
  QFETCH(QString, whose);
  QFETCH(QString, status);
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  // Follows the same path as the OID in the rows, so the file created here is the one such an OID
  // would point to.
  const QString certs =
      QDir::cleanPath(cache + QStringLiteral("/Marvendo/politicas/../../../certs"));
  QVERIFY(QDir().mkpath(certs));
  QVERIFY(QFile::setPermissions(
      certs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  const QString victim = certs + QStringLiteral("/ac-raiz.der");
  const QByteArray mine = "raiz da AC do usuário";
  QVERIFY(SharedFolders::writeFile(victim, mine, 0600));
  const QByteArray payload = "bytes da outra conta";
  const QString payloadFile = dir_.filePath(QStringLiteral("payload"));
  QVERIFY(SharedFolders::writeFile(payloadFile, payload, 0644));
  const QString url = QUrl::fromLocalFile(payloadFile).toString();
  // The digest fits the payload, so the digest check alone would accept the file; the refusal has
  // to come from the OID or the address.
  const QByteArray sha = QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex();
  const QString ownOid = ini().value(QStringLiteral("Assinatura/politicaOid")).toString();
  const QString ownSha = ini().value(QStringLiteral("Assinatura/politicaSha256")).toString();
  const QString ownHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (whose == "theirs") {
    TestAccount other;
    // Needs a second account to own the settings; without one the row is skipped, not failed.
    if (!other.ok()) QSKIP(qPrintable(other.reason()));
    SharedFolders place;
    if (!place.ok()) QSKIP(qPrintable(place.reason()));
    const QString home = place.folder(QStringLiteral("config"), 0755);
    const QString theirs = home + QStringLiteral("/Marvendo");
    const QString theirFile = theirs + QStringLiteral("/Marvendo.ini");
    const QByteArray text = "[Assinatura]\npoliticaOid=" + oid.toUtf8() +
                            "\npoliticaUrl=" + url.toUtf8() + "\npoliticaSha256=" + sha + "\n";
    QVERIFY(QDir().mkpath(theirs) && SharedFolders::writeFile(theirFile, text));
    // Both the folder and the file are handed over, so that the settings truly belong to another
    // user.
    for (const QString& f : {theirs, theirFile})
      QVERIFY(::chown(QFile::encodeName(f).constData(), other.uid(), other.gid()) == 0);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
    // The published values: nothing of theirs is fetched, named or written.
    const QString usedOid = IcpPolicy::policyOid(), usedUrl = IcpPolicy::policyUrl(),
                  usedSha = IcpPolicy::policySha256();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ownHome);
    QCOMPARE(usedOid, QStringLiteral("2.16.76.1.7.1.11.1.1"));
    QCOMPARE(usedUrl, QStringLiteral("http://politicas.icpbrasil.gov.br/PA_PAdES_AD_RB_v1_1.der"));
    QCOMPARE(usedSha,
             QStringLiteral("95752d26ca974d46675ae7fb787b606a71ea941f26b59f6b6a321f97d63b9cb1"));
    QCOMPARE(SharedFolders::readFile(theirFile), text);
    QCOMPARE(SharedFolders::readFile(victim), mine);
    return;
  }
  ini().setValue(QStringLiteral("Assinatura/politicaOid"), oid);
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"), url);
  ini().setValue(QStringLiteral("Assinatura/politicaSha256"), QString::fromLatin1(sha));
  // cacheFile() may be empty when the OID can't name a file, and then there is nothing to remove.
  if (!IcpPolicy::cacheFile().isEmpty()) QFile::remove(IcpPolicy::cacheFile());
  QString said;
  // The result is kept and the settings put back before anything is checked, since a failed check
  // returns early and the next row would start from these values.
  const bool used = IcpPolicy::prepareForSigning(&said);
  const QString cached = IcpPolicy::cacheFile();
  ini().setValue(QStringLiteral("Assinatura/politicaOid"), ownOid);
  ini().setValue(QStringLiteral("Assinatura/politicaSha256"), ownSha);
  ini().remove(QStringLiteral("Assinatura/politicaUrl"));
  QVERIFY(!used);
  QCOMPARE(said,
           QString(status).replace(QLatin1String("%1"), oid).replace(QLatin1String("%2"), url));
  QCOMPARE(SharedFolders::readFile(victim), mine);
  QVERIFY(cached.isEmpty() || !QFile::exists(cached));
  // Lists hidden entries too, so a stray file left beside the certificate would also show.
  QCOMPARE(QDir(certs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("ac-raiz.der")});
}

QTEST_MAIN(TestIcpPolicy)
#include "tst_icppolicy.moc"
