// Choosing a certificate: readiness and the password prompt, the remembered choice, the
// combo box texts, and where a password may never go.
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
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
// Returns a new QSettings on each call. The object can't be copied, so this relies on C++17
// building the result in place in the caller. A write made through the temporary is flushed when
// it is destroyed at the end of the statement, so a later ini() or a reader of the file sees it.
QSettings ini() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}
}  // namespace

// QtTest runs the private slots in the order declared: initTestCase first, then each test once per
// row of the _data slot that bears its name. The slots share dir_, certs_ and the user's .ini, so
// a setting left by one is there for the next. Dialogs are answered from a queue in
// MrvdTestResponder, which has to be filled before CertificateChoice::ready() is called.
class TestCertificateChoice : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void pfxPrompts_data();
  void pfxPrompts();
  void refusals_data();
  void refusals();
  void purpose_data();
  void purpose();
  void opensslJudged_data();
  void opensslJudged();
  void rememberAndLastUsed();
  void comboTexts();
  void secretsStayHidden();

 private:
  // Holds the certificates and PDFs the slots write; the folder and its contents go when the test
  // object is destroyed.
  QTemporaryDir dir_;
  // Filled once by initTestCase. The later slots take ready-made .pfx paths from it, and pass it
  // to SigningFixtures to build further certificates.
  SigningFixtures::Certs certs_;
};

void TestCertificateChoice::initTestCase() {
  // Comes before any password is entered, as secretsStayHidden later searches the log file for
  // them.
  CrashLog::init();
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  // A failure here makes QtTest run none of the test functions, so they can use certs_ without
  // checking it again.
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  // No policy server in these tests: an address nobody listens on, answered at once.
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"),
                 QStringLiteral("http://127.0.0.1:9/p.der"));
  // A static setting, in milliseconds: it holds for every later fetch in this process, not just
  // for the next slot.
  IcpPolicy::fetchTimeoutMs = 2000;
}

// The two counts differ on purpose: "warnings" is the number of message boxes, "tryAgain" the
// number of those that end by inviting another attempt. "refusal" is compared only when "ready" is
// false.
void TestCertificateChoice::pfxPrompts_data() {
  QTest::addColumn<QStringList>("answers");  // "cancel" or a password
  QTest::addColumn<bool>("ready");
  QTest::addColumn<int>("warnings");
  QTest::addColumn<int>("tryAgain");
  QTest::addColumn<QString>("refusal");
  const QString good = SigningFixtures::pfxPassword();
  const QString notGiven = QStringLiteral("senha do certificado não informada");
  QTest::newRow("right at once") << QStringList{good} << true << 0 << 0 << "";
  // "x" brings one box that invites a retry, then the good password is accepted without a box: 1
  // and 1.
  QTest::newRow("wrong then right") << QStringList{"x", good} << true << 1 << 1 << "";
  // Three times wrong is a password given, and wrong: said so.
  QTest::newRow("three wrong") << QStringList{"x", "y", "z"} << false << 3 << 2
                               << "senha do certificado incorreta";
  QTest::newRow("cancel") << QStringList{"cancel"} << false << 0 << 0 << notGiven;
  // Cancelling after a wrong password counts as no password given, so the final reason is not the
  // "incorreta" the box had shown.
  QTest::newRow("wrong then cancel") << QStringList{"x", "cancel"} << false << 1 << 1 << notGiven;
}

void TestCertificateChoice::pfxPrompts() {
  QFETCH(QStringList, answers);
  QFETCH(bool, ready);
  QFETCH(int, warnings);
  QFETCH(int, tryAgain);
  QFETCH(QString, refusal);
  MrvdTestResponder r;
  // The queue follows the order in which the dialogs will open: a password for the prompt, then an
  // OK for the warning it causes.
  for (const QString& a : answers) {
    if (a == QLatin1String("cancel")) {
      r.cancel();
    } else {
      r.text(a);
      // The right password opens no warning. An OK queued for it would stay unused and fail the
      // pending() check below.
      if (a != SigningFixtures::pfxPassword()) r.button(QMessageBox::Ok);
    }
  }
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = certs_.fulanoPfx;
  QString reason;
  QCOMPARE(CertificateChoice::ready(nullptr, &c, &reason), ready);
  // Zero left means that every queued answer was asked for: a retry loop that stopped early would
  // leave some behind.
  QCOMPARE(r.pending(), 0);
  int boxes = 0, again = 0;
  // Splits the recorded calls by kind. Input calls are password prompts, whose text names the file
  // without its folder; whatever else was recorded is taken as a warning box.
  for (const auto& call : r.calls()) {
    if (call.kind == MrvdTestResponder::Kind::Input) {
      QCOMPARE(call.title, QStringLiteral("Assinar PDF"));
      QCOMPARE(call.text, QStringLiteral("Senha do certificado fulano.pfx:"));
    } else {
      ++boxes;
      QCOMPARE(call.title, QStringLiteral("Assinar PDF"));
      QVERIFY(call.text.startsWith(QStringLiteral("senha do certificado incorreta")));
      // Just the ending tells a box that offers another attempt from the final one; the start of
      // the text is the same in both.
      if (call.text.endsWith(QStringLiteral("\n\nTente de novo."))) ++again;
    }
  }
  QCOMPARE(boxes, warnings);
  QCOMPARE(again, tryAgain);
  if (ready) {
    QCOMPARE(c.certificate.commonName, QStringLiteral("FULANO DE TAL:12345678901"));
    // The password stays in the choice after ready() returns, because signerFor() signs from that
    // choice later without asking again.
    QVERIFY(!c.password.isEmpty());
  } else {
    QCOMPARE(reason, refusal);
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
  // A path that leads to no file gets the same words as an empty path.
  QTest::newRow("pfx file missing") << "pfx"
                                    << "/nao/existe.pfx"
                                    << "escolha o arquivo do certificado A1 (.pfx)";
  QTest::newRow("expired") << "pfx"
                           << "vencido"
                           << "certificado vencido (válido até 01/01/2021)";
  QTest::newRow("not yet valid") << "pfx"
                                 << "futuro"
                                 << "certificado ainda não válido (válido a partir de 31/12/2099)";
  // Has the form of a token id, but its serial belongs to no certificate that can be found, as
  // when the token is unplugged after being chosen.
  QTest::newRow("token removed") << "pkcs11:serial=ffff;id=%01"
                                 << ""
                                 << "certificado não encontrado (token removido?)";
}

void TestCertificateChoice::refusals() {
  QFETCH(QString, id);
  QFETCH(QString, path);
  QFETCH(QString, reasonStart);
  // Two rows carry a word in place of a path; it is exchanged here for the file that initTestCase
  // made.
  if (path == QLatin1String("vencido")) path = certs_.expiredPfx;
  if (path == QLatin1String("futuro")) path = certs_.futurePfx;
  MrvdTestResponder r;
  // Queued for the rows that get as far as the prompt, since a .pfx must be opened before its
  // dates can be read. Rows refused earlier may leave it unused, so pending() is not checked here.
  r.text(SigningFixtures::pfxPassword());
  CertificateChoice::Choice c;
  c.id = id;
  c.pfxPath = path;
  QString reason;
  QVERIFY(!CertificateChoice::ready(nullptr, &c, &reason));
  // The whole text is compared, so the dates in the expired and not-yet-valid rows count too.
  QCOMPARE(reason, reasonStart);
}

// What a certificate is for, judged as `openssl cms -verify` judges a signer by default (its
// S/MIME signing purpose): openssl signs with each certificate and verifies, and the program
// accepts exactly the ones openssl does. A refused one is refused when it is read, as an
// expired one is, with the reason; the list marks it; and a signature is never made with it
// (the signing engine refuses it too). The accepted ones sign, and openssl verifies what they
// signed with its default checks.
void TestCertificateChoice::purpose_data() {
  QTest::addColumn<QString>("extensions");
  QTest::addColumn<QString>("reason");  // empty: may sign
  QTest::addColumn<QString>("openssl");
  // The expected reasons are put together from head, the usages found, and ku or eku as the
  // ending. For key encipherment only this gives "certificado sem a finalidade de assinatura (uso
  // da chave: cifragem de chave; é preciso assinatura digital ou não repúdio)".
  const QString head = QStringLiteral("certificado sem a finalidade de assinatura");
  const QString unsuitable = QStringLiteral("unsuitable certificate purpose");
  const QString ku = QStringLiteral("; é preciso assinatura digital ou não repúdio)");
  const QString eku = QStringLiteral("; é preciso proteção de e-mail)");
  QTest::newRow("digital signature, non-repudiation")
      << "keyUsage = critical, digitalSignature, nonRepudiation"
      << ""
      << "ok";
  QTest::newRow("key encipherment only")
      << "keyUsage = critical, keyEncipherment" << head + " (uso da chave: cifragem de chave" + ku
      << unsuitable;
  // Either of the two signing usages is enough: non-repudiation passes here without
  // digitalSignature.
  QTest::newRow("non-repudiation only") << "keyUsage = critical, nonRepudiation"
                                        << ""
                                        << "ok";
  QTest::newRow("data encipherment, key agreement")
      << "keyUsage = dataEncipherment, keyAgreement"
      << head + " (uso da chave: cifragem de dados, acordo de chave" + ku << unsuitable;
  // A certificate without the extensions is not restricted by them, so it may sign.
  QTest::newRow("no key usage") << ""
                                << ""
                                << "ok";
  QTest::newRow("ICP-Brasil A1: client and e-mail")
      << "keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment\n"
         "extendedKeyUsage = clientAuth, emailProtection"
      << ""
      << "ok";
  // The key usage would pass, but once an extended usage list is present it has to include e-mail
  // protection.
  QTest::newRow("client authentication only")
      << "keyUsage = critical, digitalSignature\nextendedKeyUsage = clientAuth"
      << head + " (uso estendido da chave: autenticação de cliente" + eku << unsuitable;
  // Has no keyUsage at all, so the extended usages alone decide, and the reason lists both of them
  // in order.
  QTest::newRow("server authentication, code signing")
      << "extendedKeyUsage = serverAuth, codeSigning"
      << head + " (uso estendido da chave: autenticação de servidor, assinatura de código" + eku
      << unsuitable;
  // "Any usage" does not stand in for e-mail protection, here or in openssl's verdict.
  QTest::newRow("any extended usage")
      << "keyUsage = digitalSignature\nextendedKeyUsage = anyExtendedKeyUsage"
      << head + " (uso estendido da chave: qualquer uso" + eku << unsuitable;
  QTest::newRow("document signing")
      << "keyUsage = digitalSignature\nextendedKeyUsage = 1.3.6.1.5.5.7.3.36"
      << head + " (uso estendido da chave: assinatura de documentos" + eku << unsuitable;
  // The reverse of the client-only row: the extended usage passes and the key usage does not. Both
  // have to pass, and the reason names the one that failed.
  QTest::newRow("e-mail, but key encipherment only")
      << "keyUsage = keyEncipherment\nextendedKeyUsage = emailProtection"
      << head + " (uso da chave: cifragem de chave" + ku << unsuitable;
  QTest::newRow("Netscape server")
      << "nsCertType = server" << head + " (tipo Netscape sem S/MIME nem cliente)" << unsuitable;
  // Passes though it lacks the S/MIME type, which is why the reason in the row above says "sem
  // S/MIME nem cliente".
  QTest::newRow("Netscape client") << "nsCertType = client"
                                   << ""
                                   << "ok";
}

void TestCertificateChoice::purpose() {
  QFETCH(QString, extensions);
  QFETCH(QString, reason);
  QFETCH(QString, openssl);
  // The row's tag, stripped to letters and digits, gives each row its own certificate name: "key
  // encipherment only" becomes "finalidadekeyenciphermentonly". A new tag has to differ from the
  // others in more than spaces or punctuation.
  const QString name = QStringLiteral("finalidade%1")
                           .arg(QTest::currentDataTag())
                           .remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
  QString error;
  const QString pfx = SigningFixtures::makeLeaf(certs_, name, "ANA SEMDS", extensions, &error);
  // Checks that openssl gives the verdict written in the row, so that the program is then compared
  // with openssl and not with a guess in the table.
  QVERIFY2(!pfx.isEmpty(), qPrintable(error));
  // openssl's own verdict on the certificate as a signer.
  QCOMPARE(SigningFixtures::opensslSignerVerdict(certs_, name), openssl);
  // Read: the reason kept with the certificate, the list marking it.
  PdfSignCrypto::Certificate cert;
  const PdfSignCrypto::Secret password =
      PdfSignCrypto::Secret::fromString(SigningFixtures::pfxPassword());
  // Reading succeeds even for a certificate that may not sign. The refusal is kept in
  // purposeProblem and does not turn into a read error.
  QVERIFY2(PdfSignCrypto::readPfx(pfx, password, &cert, &error), qPrintable(error));
  QCOMPARE(cert.purposeProblem, reason);
  QCOMPARE(CertificateChoice::validityProblem(cert), reason);
  // section(..., 1) drops the first field, the holder's name, and keeps the rest. This common name
  // has no number after a colon, so no CPF field comes between, and what remains is either the
  // validity or the mark.
  QCOMPARE(CertificateChoice::certificateLabel(cert).section(QStringLiteral("   ·   "), 1),
           reason.isEmpty() ? "válido até " + cert.validTo.toLocalTime().toString("MM/yyyy")
                            : QStringLiteral("⚠ não é certificado de assinatura"));
  // The certificate came from a file; a token id is given to it so that preselected() has
  // something to match. It returns the index in the list, 0 for the single entry here, or -1 when
  // the match may not sign.
  cert.id = QStringLiteral("pkcs11:serial=1;id=%07");
  QCOMPARE(CertificateChoice::preselected({cert}, cert.id), reason.isEmpty() ? 0 : -1);
  // Chosen for signing: refused at once with the reason, as an expired one is.
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword());
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = pfx;
  QString why;
  // On success the reason has to be empty as well, which the next comparison covers because
  // accepted rows hold an empty reason.
  QCOMPARE(CertificateChoice::ready(nullptr, &c, &why), reason.isEmpty());
  QCOMPARE(why, reason);
  // The password was used even in the refused rows: the certificate has to be opened before its
  // purpose is known.
  QCOMPARE(r.pending(), 0);
  // Signed by the engine whatever was checked before: openssl verifies what it signs; it signs
  // nothing with a certificate openssl refuses.
  const QByteArray data("a folha assinada\n");
  // Emptied so that the text compared below can only come from signWithPfx.
  error.clear();
  // Goes straight to the engine without ready(), so a refusal here comes from the engine's own
  // check.
  const QByteArray cms = PdfSignCrypto::signWithPfx(pfx, password, data, &error);
  if (reason.isEmpty()) {
    QVERIFY2(!cms.isEmpty(), qPrintable(error));
    QCOMPARE(SigningFixtures::opensslVerdict(certs_, cms, data), QStringLiteral("ok"));
  } else {
    QVERIFY(cms.isEmpty());
    QCOMPARE(error, "o certificado não pode assinar: " + reason);
  }
}

// .pfx files judged as the openssl tool judges them (its words as the literal beside the
// program's): one without a MAC reads with its password and signs what openssl verifies, and
// a wrong password is still refused as one; an intermediate that expired refuses the
// certificate as its own expiry would, naming the intermediate; a key that fits no
// certificate of the file says so once, without asking the password again.
void TestCertificateChoice::opensslJudged_data() {
  // "kind" tells the fixture which unusual .pfx to build, "openssl" holds the tool's words about
  // it, and "boxes" the exact texts of the message boxes in order, empty when only the returned
  // reason speaks.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<QString>("openssl");
  QTest::addColumn<bool>("ready");
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<QString>("reason");
  const QString good = SigningFixtures::pfxPassword();
  const QString wrong = QStringLiteral("senha do certificado incorreta");
  const QString noMac = QStringLiteral("Warning: MAC is absent!");
  QTest::newRow("no MAC") << "semmac" << QStringList{good} << noMac << true << QStringList() << "";
  QTest::newRow("no MAC, wrong then right") << "semmac" << QStringList{"x", good} << noMac << true
                                            << QStringList{wrong + "\n\nTente de novo."} << "";
  // The first two boxes invite a retry and the third does not. The text of the third is also the
  // reason returned.
  QTest::newRow("no MAC, three wrong")
      << "semmac" << QStringList{"x", "y", "z"} << noMac << false
      << QStringList{wrong + "\n\nTente de novo.", wrong + "\n\nTente de novo.", wrong} << wrong;
  // Refused with no box: the password was right, so just the reason is returned. Depth 1 in
  // openssl's words is the certificate right above the signer's.
  QTest::newRow("expired intermediate")
      << "intervencida" << QStringList{good} << "certificate has expired at depth 1" << false
      << QStringList()
      << "o certificado da cadeia \"AC Intermediaria Vencida\" está vencido (válido até "
         "01/01/2021)";
  // This text is expected twice, in the one box shown and as the returned reason.
  const QString mismatch =
      QStringLiteral("a chave privada do arquivo .pfx não corresponde ao certificado dele");
  QTest::newRow("key of another certificate")
      << "chavetrocada" << QStringList{good} << "key values mismatch" << false
      << QStringList{mismatch} << mismatch;
  QTest::newRow("root without the intermediate")
      << "semintermediaria" << QStringList{good}
      << "unable to get local issuer certificate at depth 0" << false << QStringList()
      << "a cadeia do certificado está incompleta: falta o certificado da autoridade \"AC "
         "Intermediaria Teste\", que emitiu \"FULANO DE TAL:12345678901\" (os validadores "
         "respondem \"emissor desconhecido\")";
  QTest::newRow("self-signed leaf")
      << "autoassinado" << QStringList{good} << "self-signed certificate at depth 0" << false
      << QStringList()
      << "certificado autoassinado (\"PROPRIO:12345678901\" não foi emitido por uma autoridade "
         "certificadora: os validadores não reconhecem quem assina)";
}

void TestCertificateChoice::opensslJudged() {
  QFETCH(QString, kind);
  QFETCH(QStringList, answers);
  QFETCH(QString, openssl);
  QFETCH(bool, ready);
  QFETCH(QStringList, boxes);
  QFETCH(QString, reason);
  QString error;
  const QString pfx = SigningFixtures::makeOddPfx(certs_, kind, &error);
  QVERIFY2(!pfx.isEmpty(), qPrintable(error));
  // Confirms that the file built has the peculiarity the row is about before the program is asked
  // to judge it.
  QCOMPARE(SigningFixtures::opensslPfxVerdict(certs_, kind), openssl);
  MrvdTestResponder r;
  for (const QString& a : answers) {
    r.text(a);
    if (a != SigningFixtures::pfxPassword()) r.button(QMessageBox::Ok);
  }
  // Here the password is right and yet a box appears, so the loop above queued no OK for it.
  if (kind == "chavetrocada") r.button(QMessageBox::Ok);
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = pfx;
  QString why;
  QCOMPARE(CertificateChoice::ready(nullptr, &c, &why), ready);
  QCOMPARE(why, reason);
  QStringList shown;
  int prompts = 0;
  for (const auto& call : r.calls()) {
    if (call.kind == MrvdTestResponder::Kind::Input)
      ++prompts;
    else
      shown << call.text;
  }
  QCOMPARE(shown, boxes);
  // One prompt for each answer. For the mismatched key that means one prompt and one box, which
  // shows that the password was not asked for again.
  QCOMPARE(prompts, int(answers.size()));
  QCOMPARE(r.pending(), 0);
  if (!ready) return;
  QCOMPARE(c.certificate.commonName, QStringLiteral("FULANO DE TAL:12345678901"));
  // The chain leaves out the signer's own certificate and the root: its one entry is the
  // intermediate.
  QCOMPARE(c.certificate.chain.size(), 1);
  QCOMPARE(c.certificate.chain[0].commonName, QStringLiteral("AC Intermediaria Teste"));
  // What it signs, openssl verifies.
  const QByteArray data("a folha assinada\n");
  // QBuffer works on this array without copying it, so the array has to live until signing is
  // done. The constant data is kept apart for openssl to check against.
  QByteArray bytes = data;
  QBuffer in(&bytes);
  QVERIFY(in.open(QIODevice::ReadOnly));
  // signerFor() returns a callable that reads the bytes to sign from a device, the same kind that
  // PdfSign::signFileTo takes.
  const QByteArray cms = CertificateChoice::signerFor(c)(in, &error);
  QVERIFY2(!cms.isEmpty(), qPrintable(error));
  QCOMPARE(SigningFixtures::opensslVerdict(certs_, cms, data), QStringLiteral("ok"));
}

void TestCertificateChoice::rememberAndLastUsed() {
  // Clears what earlier slots remembered, since the list is compared whole below. It takes the
  // policy address with it, so that is written back at once.
  ini().remove(QStringLiteral("Assinatura"));
  ini().setValue(QStringLiteral("Assinatura/politicaUrl"),
                 QStringLiteral("http://127.0.0.1:9/p.der"));
  CertificateChoice::Choice token;
  token.id = QStringLiteral("pkcs11:serial=abc;id=%01");
  CertificateChoice::remember(token);
  CertificateChoice::Choice pfx;
  pfx.id = QStringLiteral("pfx");
  pfx.pfxPath = certs_.fulanoPfx;
  // Set so that the check on lastUsed() means something: remember() is given a password and the
  // choice read back must have none.
  pfx.password = PdfSignCrypto::Secret::fromString(QStringLiteral("segredo-distinto-91"));
  CertificateChoice::remember(pfx);
  QCOMPARE(ini().value(QStringLiteral("Assinatura/certificado")).toString(), QStringLiteral("pfx"));
  QCOMPARE(ini().value(QStringLiteral("Assinatura/pfx")).toString(), certs_.fulanoPfx);
  // The most recent choice comes first. A file is stored as "pfx|" and its path, a token
  // certificate by its id alone.
  QCOMPARE(ini().value(QStringLiteral("Assinatura/assinantes")).toStringList(),
           (QStringList{"pfx|" + certs_.fulanoPfx, token.id}));
  CertificateChoice::Choice back = CertificateChoice::lastUsed();
  QCOMPARE(back.id, QStringLiteral("pfx"));
  QCOMPARE(back.pfxPath, certs_.fulanoPfx);
  QVERIFY(back.password.isEmpty());
  // Remembering a choice again moves it to the front and adds no second entry: the list goes from
  // file, token to token, file and still has two.
  CertificateChoice::remember(token);
  back = CertificateChoice::lastUsed();
  QCOMPARE(back.id, token.id);
  QCOMPARE(ini().value(QStringLiteral("Assinatura/assinantes")).toStringList(),
           (QStringList{token.id, "pfx|" + certs_.fulanoPfx}));
}

void TestCertificateChoice::comboTexts() {
  PdfSignCrypto::Certificate odd;
  odd.id = QStringLiteral("pkcs11:serial=1;id=%02");
  // The name and issuer look like HTML, to show where text is taken literally and where it has to
  // be escaped.
  odd.commonName = QStringLiteral("<img src=x>:12345678901");
  odd.issuerName = QStringLiteral("<b>AC</b>");
  odd.serialNumber = QStringLiteral("0A1B");
  // The last day of a month, at noon UTC, so that changing to local time keeps the day, and with
  // it the month in the label, in zones from -12 to +11.
  odd.validTo = QDateTime(QDate(2030, 5, 31), QTime(12, 0), Qt::UTC);
  // The common name is split at the colon: the part before it is the name, and the 11 digits after
  // it are shown as the CPF. The tooltip below keeps the name whole.
  QCOMPARE(CertificateChoice::certificateLabel(odd),
           QStringLiteral("<img src=x>   ·   CPF 12345678901   ·   válido até 05/2030"));
  QCOMPARE(CertificateChoice::certificateTooltip(odd),
           QStringLiteral(
               "<img src=x>:12345678901\nEmissor: <b>AC</b>\nVálido até 31/05/2030\nSérie: 0A1B"));
  QComboBox box;
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = certs_.fulanoPfx;
  // The token certificates come first and the .pfx entry last, so with one certificate the file is
  // at index 1. It is selected because the choice passed in has the id "pfx".
  CertificateChoice::fillCombo(&box, {odd}, c);
  QCOMPARE(box.count(), 2);
  QCOMPARE(box.itemText(1), QStringLiteral("Arquivo .pfx: fulano.pfx"));
  QCOMPARE(box.currentIndex(), 1);
  // The tooltip shows the characters, never markup.
  const QString tip = box.itemData(0, Qt::ToolTipRole).toString();
  // A Qt tooltip that looks like rich text is rendered as such, so the item's tooltip holds the
  // escaped form, although certificateTooltip() returns plain text.
  QVERIFY2(
      tip.contains(QStringLiteral("&lt;img src=x&gt;")) && !tip.contains(QStringLiteral("<img")),
      qPrintable(tip));
  CertificateChoice::Choice other;
  other.id = odd.id;
  // Filling the same box again replaces its entries. This choice has no .pfx path, so the last
  // entry changes from the file's name to the general invitation.
  CertificateChoice::fillCombo(&box, {odd}, other);
  QCOMPARE(box.currentIndex(), 0);
  QCOMPARE(box.itemText(1), QStringLiteral("Certificado A1 em arquivo (.pfx)..."));
  QCOMPARE(CertificateChoice::fromCombo(&box, {odd}, QString()).certificate.commonName,
           odd.commonName);
  box.setCurrentIndex(1);
  // With the file entry selected the path comes from the third argument; on a certificate's entry,
  // as above, the certificate is taken from the list.
  const CertificateChoice::Choice f =
      CertificateChoice::fromCombo(&box, {odd}, QStringLiteral("/x/a.pfx"));
  QCOMPARE(f.id, QStringLiteral("pfx"));
  QCOMPARE(f.pfxPath, QStringLiteral("/x/a.pfx"));
}

void TestCertificateChoice::secretsStayHidden() {
  // The fixture's .pfx password is itself distinctive; sign through the whole road.
  const QString secret = SigningFixtures::pfxPassword();
  MrvdTestResponder r;
  // A wrong password, the OK for its warning, then the right one, so that both a refused and an
  // accepted password pass through the program before the searches below.
  r.text(QStringLiteral("errada-distinta-77")).button(QMessageBox::Ok).text(secret);
  CertificateChoice::Choice c;
  c.id = QStringLiteral("pfx");
  c.pfxPath = certs_.fulanoPfx;
  QString reason;
  QVERIFY2(CertificateChoice::ready(nullptr, &c, &reason), qPrintable(reason));
  // Called while the choice still holds the password, so the search of the .ini covers what
  // remember() writes.
  CertificateChoice::remember(c);
  PdfSign::StampInfo stamp;
  // Splits the common name "FULANO DE TAL:12345678901" into the two values the stamp shows
  // separately.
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
  // Looks at what the responder recorded for each dialog: neither password may be in the recorded
  // answer or in the text of a prompt or warning.
  for (const auto& call : r.calls()) {
    QVERIFY(!call.answer.contains(secret) &&
            !call.answer.contains(QStringLiteral("errada-distinta-77")));
    QVERIFY(!call.text.contains(secret) &&
            !call.text.contains(QStringLiteral("errada-distinta-77")));
  }
  ini().sync();
  // The raw bytes are searched rather than known keys, so a password under any key would be found.
  // The check that the file isn't empty keeps the search from passing on nothing.
  const QByteArray iniBytes = SigningFixtures::readFile(ini().fileName());
  QVERIFY(!iniBytes.isEmpty());
  QVERIFY(!iniBytes.contains(secret.toUtf8()) && !iniBytes.contains("errada-distinta-77"));
  const QByteArray log = SigningFixtures::readFile(CrashLog::logFilePath());
  QVERIFY(!log.contains(secret.toUtf8()) && !log.contains("errada-distinta-77"));
  // The holder reads zero once wiped, for every copy that shares it.
  const PdfSignCrypto::Secret copy = c.password;
  QCOMPARE(copy.bytes(), secret.toUtf8());
  c.password.wipe();
  // Wiping overwrites the bytes in place and keeps their number, so the copy reads as zeros of the
  // same length and not as empty.
  QCOMPARE(copy.bytes(), QByteArray(secret.toUtf8().size(), '\0'));
}

// With Qt Widgets this main creates a QApplication, without which the QComboBox in comboTexts
// could not be built.
QTEST_MAIN(TestCertificateChoice)
#include "tst_certificatechoice.moc"
