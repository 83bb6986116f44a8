// Choosing a certificate: readiness and the password prompt, the remembered choice, the
// combo box texts, and where a password may never go.
#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "base/CrashLog.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "pdf/IcpPolicy.h"
#include "pdf/PdfSign.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"

namespace {
QSettings ini() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}
}  // namespace

class TestCertificateChoice : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void pfxPrompts_data();
  void pfxPrompts();
  void refusals_data();
  void refusals();
  void rememberAndLastUsed();
  void comboTexts();
  void secretsStayHidden();

 private:
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
};

void TestCertificateChoice::initTestCase() {
  CrashLog::init();
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  // No policy server in these tests: an address nobody listens on, answered at once.
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"),
                 QStringLiteral("http://127.0.0.1:9/p.der"));
  IcpPolicy::fetchTimeoutMs = 2000;
}

void TestCertificateChoice::pfxPrompts_data() {
  QTest::addColumn<QStringList>("answers");  // "cancel" or a password
  QTest::addColumn<bool>("ready");
  QTest::addColumn<int>("warnings");
  QTest::addColumn<int>("tryAgain");
  const QString good = SigningFixtures::pfxPassword();
  QTest::newRow("right at once") << QStringList{good} << true << 0 << 0;
  QTest::newRow("wrong then right") << QStringList{"x", good} << true << 1 << 1;
  QTest::newRow("three wrong") << QStringList{"x", "y", "z"} << false << 3 << 2;
  QTest::newRow("cancel") << QStringList{"cancel"} << false << 0 << 0;
  QTest::newRow("wrong then cancel") << QStringList{"x", "cancel"} << false << 1 << 1;
}

void TestCertificateChoice::pfxPrompts() {
  QFETCH(QStringList, answers);
  QFETCH(bool, ready);
  QFETCH(int, warnings);
  QFETCH(int, tryAgain);
  MrvdTestResponder r;
  for (const QString& a : answers) {
    if (a == QLatin1String("cancel")) {
      r.cancel();
    } else {
      r.text(a);
      if (a != SigningFixtures::pfxPassword()) r.button(QMessageBox::Ok);
    }
  }
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = certs_.fulanoPfx;
  QString reason;
  QCOMPARE(CertificateChoice::ready(nullptr, &c, &reason), ready);
  QCOMPARE(r.pending(), 0);
  int boxes = 0, again = 0;
  for (const auto& call : r.calls()) {
    if (call.kind == MrvdTestResponder::Kind::Input) {
      QCOMPARE(call.title, QStringLiteral("Assinar PDF"));
      QCOMPARE(call.text, QStringLiteral("Senha do certificado fulano.pfx:"));
    } else {
      ++boxes;
      QCOMPARE(call.title, QStringLiteral("Assinar PDF"));
      QVERIFY(call.text.startsWith(QStringLiteral("senha do certificado incorreta")));
      if (call.text.endsWith(QStringLiteral("\n\nTente de novo."))) ++again;
    }
  }
  QCOMPARE(boxes, warnings);
  QCOMPARE(again, tryAgain);
  if (ready) {
    QCOMPARE(c.certificate.commonName, QStringLiteral("FULANO DE TAL:12345678901"));
    QVERIFY(!c.password.isEmpty());
  } else {
    QCOMPARE(reason, QStringLiteral("senha do certificado não informada"));
  }
}

void TestCertificateChoice::refusals_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("reasonStart");
  QTest::newRow("none") << ""
                        << ""
                        << "nenhum certificado escolhido";
  QTest::newRow("pfx without file") << "pfx"
                                    << ""
                                    << "escolha o arquivo do certificado A1 (.pfx)";
  QTest::newRow("pfx file missing") << "pfx"
                                    << "/nao/existe.pfx"
                                    << "escolha o arquivo do certificado A1 (.pfx)";
  QTest::newRow("expired") << "pfx"
                           << "vencido"
                           << "certificado vencido (válido até 01/01/2021)";
  QTest::newRow("not yet valid") << "pfx"
                                 << "futuro"
                                 << "certificado ainda não válido (válido a partir de 31/12/2099)";
  QTest::newRow("token removed") << "pkcs11:serial=ffff;id=%01"
                                 << ""
                                 << "certificado não encontrado (token removido?)";
}

void TestCertificateChoice::refusals() {
  QFETCH(QString, id);
  QFETCH(QString, path);
  QFETCH(QString, reasonStart);
  if (path == QLatin1String("vencido")) path = certs_.expiredPfx;
  if (path == QLatin1String("futuro")) path = certs_.futurePfx;
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword());
  CertificateChoice::Choice c;
  c.id = id;
  c.pfxPath = path;
  QString reason;
  QVERIFY(!CertificateChoice::ready(nullptr, &c, &reason));
  QCOMPARE(reason, reasonStart);
}

void TestCertificateChoice::rememberAndLastUsed() {
  ini().remove(QStringLiteral("Assinatura"));
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"),
                 QStringLiteral("http://127.0.0.1:9/p.der"));
  CertificateChoice::Choice token;
  token.id = QStringLiteral("pkcs11:serial=abc;id=%01");
  CertificateChoice::remember(token);
  CertificateChoice::Choice pfx;
  pfx.id = QStringLiteral("pfx");
  pfx.pfxPath = certs_.fulanoPfx;
  pfx.password = PdfSignCrypto::Secret::fromString(QStringLiteral("segredo-distinto-91"));
  CertificateChoice::remember(pfx);
  QCOMPARE(ini().value(QStringLiteral("Assinatura/certificado")).toString(), QStringLiteral("pfx"));
  QCOMPARE(ini().value(QStringLiteral("Assinatura/pfx")).toString(), certs_.fulanoPfx);
  QCOMPARE(ini().value(QStringLiteral("Assinatura/assinantes")).toStringList(),
           (QStringList{"pfx|" + certs_.fulanoPfx, token.id}));
  CertificateChoice::Choice back = CertificateChoice::lastUsed();
  QCOMPARE(back.id, QStringLiteral("pfx"));
  QCOMPARE(back.pfxPath, certs_.fulanoPfx);
  QVERIFY(back.password.isEmpty());
  CertificateChoice::remember(token);
  back = CertificateChoice::lastUsed();
  QCOMPARE(back.id, token.id);
  QCOMPARE(ini().value(QStringLiteral("Assinatura/assinantes")).toStringList(),
           (QStringList{token.id, "pfx|" + certs_.fulanoPfx}));
}

void TestCertificateChoice::comboTexts() {
  PdfSignCrypto::Certificate odd;
  odd.id = QStringLiteral("pkcs11:serial=1;id=%02");
  odd.commonName = QStringLiteral("<img src=x>:12345678901");
  odd.issuerName = QStringLiteral("<b>AC</b>");
  odd.serialNumber = QStringLiteral("0A1B");
  odd.validTo = QDateTime(QDate(2030, 5, 31), QTime(12, 0), Qt::UTC);
  QCOMPARE(CertificateChoice::certificateLabel(odd),
           QStringLiteral("<img src=x>   ·   CPF 12345678901   ·   válido até 05/2030"));
  QCOMPARE(CertificateChoice::certificateTooltip(odd),
           QStringLiteral(
               "<img src=x>:12345678901\nEmissor: <b>AC</b>\nVálido até 31/05/2030\nSérie: 0A1B"));
  QComboBox box;
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = certs_.fulanoPfx;
  CertificateChoice::fillCombo(&box, {odd}, c);
  QCOMPARE(box.count(), 2);
  QCOMPARE(box.itemText(1), QStringLiteral("Arquivo .pfx: fulano.pfx"));
  QCOMPARE(box.currentIndex(), 1);
  // The tooltip shows the characters, never markup.
  const QString tip = box.itemData(0, Qt::ToolTipRole).toString();
  QVERIFY2(
      tip.contains(QStringLiteral("&lt;img src=x&gt;")) && !tip.contains(QStringLiteral("<img")),
      qPrintable(tip));
  CertificateChoice::Choice other;
  other.id = odd.id;
  CertificateChoice::fillCombo(&box, {odd}, other);
  QCOMPARE(box.currentIndex(), 0);
  QCOMPARE(box.itemText(1), QStringLiteral("Certificado A1 em arquivo (.pfx)..."));
  QCOMPARE(CertificateChoice::fromCombo(&box, {odd}, QString()).certificate.commonName,
           odd.commonName);
  box.setCurrentIndex(1);
  const CertificateChoice::Choice f =
      CertificateChoice::fromCombo(&box, {odd}, QStringLiteral("/x/a.pfx"));
  QCOMPARE(f.id, QStringLiteral("pfx"));
  QCOMPARE(f.pfxPath, QStringLiteral("/x/a.pfx"));
}

void TestCertificateChoice::secretsStayHidden() {
  // The fixture's .pfx password is itself distinctive; sign through the whole road.
  const QString secret = SigningFixtures::pfxPassword();
  MrvdTestResponder r;
  r.text(QStringLiteral("errada-distinta-77")).button(QMessageBox::Ok).text(secret);
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = certs_.fulanoPfx;
  QString reason;
  QVERIFY2(CertificateChoice::ready(nullptr, &c, &reason), qPrintable(reason));
  CertificateChoice::remember(c);
  PdfSign::StampInfo stamp;
  CertificateChoice::fillStampIdentity(c, &stamp);
  QCOMPARE(stamp.name, QStringLiteral("FULANO DE TAL"));
  QCOMPARE(stamp.document, QStringLiteral("CPF 12345678901"));
  QCOMPARE(stamp.subFilter, QByteArray("ETSI.CAdES.detached"));
  const QString in = dir_.filePath(QStringLiteral("in.pdf"));
  QVERIFY(SigningFixtures::writeQtPdf(in, 1));
  QString error;
  QVERIFY2(PdfSign::signFileTo(in, dir_.filePath(QStringLiteral("out.pdf")), stamp,
                               CertificateChoice::signerFor(c), &error),
           qPrintable(error));
  for (const auto& call : r.calls()) {
    QVERIFY(!call.answer.contains(secret) &&
            !call.answer.contains(QStringLiteral("errada-distinta-77")));
    QVERIFY(!call.text.contains(secret) &&
            !call.text.contains(QStringLiteral("errada-distinta-77")));
  }
  ini().sync();
  const QByteArray iniBytes = SigningFixtures::readFile(ini().fileName());
  QVERIFY(!iniBytes.isEmpty());
  QVERIFY(!iniBytes.contains(secret.toUtf8()) && !iniBytes.contains("errada-distinta-77"));
  const QByteArray log = SigningFixtures::readFile(CrashLog::logFilePath());
  QVERIFY(!log.contains(secret.toUtf8()) && !log.contains("errada-distinta-77"));
  // The holder reads zero once wiped, for every copy that shares it.
  const PdfSignCrypto::Secret copy = c.password;
  QCOMPARE(copy.bytes(), secret.toUtf8());
  c.password.wipe();
  QCOMPARE(copy.bytes(), QByteArray(secret.toUtf8().size(), '\0'));
}

QTEST_MAIN(TestCertificateChoice)
#include "tst_certificatechoice.moc"
