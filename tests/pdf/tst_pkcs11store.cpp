// Token certificates through the p11-kit proxy, with a SoftHSM2 token made by the test.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"
#include "pdf/Pkcs11Store.h"
#include "tests/common/EvilCode.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/RunTool.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/SigningFixtures.h"
#include "tests/common/TestAccount.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The token is made with this PIN and the responder types it, so both sides stay in step through
// the one constant.
const QString kPin = QStringLiteral("Pin#7781x");
// The identifier of the token certificate with that common name.
QString tokenId(const QString& cn) {
  // No error text is asked for here: a store that cannot be read and a name that is not on the
  // token both give an empty identifier.
  for (const PdfSignCrypto::Certificate& c : Pkcs11Store::certificates(nullptr))
    if (c.commonName == cn) return c.id;
  return QString();
}
const QString kRsa = QStringLiteral("FULANO DE TAL:12345678901");
const QString kEc = QStringLiteral("CURVA ELIPTICA:12345678901");

// Callers use the returned object as a temporary. Its destructor writes pending changes to the
// file at the end of the statement, so a setting is in place before the next call into the store.
QSettings ini() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}
}  // namespace

// The slots run in the order declared and share one token, made once in initTestCase(). A slot
// that changes the module setting has to take it back before it ends, or the slots after it would
// read their certificates through another module.
class TestPkcs11Store : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void listsUsableCertificates();
  void signsOnToken_data();
  void signsOnToken();
  void pfxThenToken();
  void wrongPinFailsOnce();
  void noModule();
  void moduleAnotherAccountCouldChange_data();
  void moduleAnotherAccountCouldChange();
  void tokenRemoved();  // last: it empties the token folder

 private:
  // Holds the certificates, the token folder and the PDFs, and removes them with the test object.
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
  QString tokenDir_;
  QString pdf_;
};

// The order matters: the token is filled from certs_, so the certificates come first. The module
// setting is cleared last, so that the slots start on the default module whatever an earlier run
// left in the settings.
void TestPkcs11Store::initTestCase() {
  QVERIFY(dir_.isValid());
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  tokenDir_ = dir_.filePath(QStringLiteral("hsm"));
  QString error;
  QVERIFY2(
      SigningFixtures::makeToken(tokenDir_, certs_, QStringLiteral("Token Teste"), kPin, &error),
      qPrintable(error));
  pdf_ = dir_.filePath(QStringLiteral("in.pdf"));
  QVERIFY(SigningFixtures::writeQtPdf(pdf_, 1));
  ini().remove(QStringLiteral("Assinatura/moduloPkcs11"));
}

void TestPkcs11Store::listsUsableCertificates() {
  QString error;
  const QList<PdfSignCrypto::Certificate> list = Pkcs11Store::certificates(&error);
  QVERIFY2(error.isEmpty(), qPrintable(error));
  QCOMPARE(list.size(), 2);  // the CA certificate has no key; the system trust store none either
  // The store's own order is not relied on: the RSA certificate is picked from whichever end of
  // the pair it stands at. The sorted order is checked further down, on the choice layer.
  const PdfSignCrypto::Certificate c = list.first().commonName == kRsa ? list.first() : list.last();
  QCOMPARE(c.commonName, QStringLiteral("FULANO DE TAL:12345678901"));
  QCOMPARE(c.issuerName, QStringLiteral("AC Intermediaria Teste"));
  QCOMPARE(c.source, QStringLiteral("Token PKCS#11"));
  // The identifier is written like a PKCS#11 URI: the token's serial number leads and the object's
  // id, byte 01 percent-encoded, ends it.
  QVERIFY2(
      c.id.startsWith(QStringLiteral("pkcs11:serial=")) && c.id.endsWith(QStringLiteral(";id=%01")),
      qPrintable(c.id));
  QVERIFY(Pkcs11Store::isPresent(c.id));
  // The choice layer sees the same certificate, and a token choice is ready without a PIN.
  const QList<PdfSignCrypto::Certificate> usable = CertificateChoice::usableCertificates(&error);
  QCOMPARE(usable.size(), 2);
  QCOMPARE(usable.first().commonName, kEc);  // sorted by name
  QCOMPARE(usable.last().id, c.id);
  CertificateChoice::Choice choice;
  choice.id = c.id;
  // The responder exists before ready() is called, so a prompt for a PIN would be recorded; the
  // count of zero afterwards shows that the PIN is left for the moment of signing.
  MrvdTestResponder r;
  QString reason;
  QVERIFY2(CertificateChoice::ready(nullptr, &choice, &reason), qPrintable(reason));
  QCOMPARE(choice.certificate.commonName, c.commonName);
  QCOMPARE(r.calls().size(), 0);
}

void TestPkcs11Store::signsOnToken_data() {
  QTest::addColumn<QString>("cn");
  QTest::newRow("RSA") << kRsa;
  QTest::newRow("P-256") << kEc;
}

// signFileTo() prepares the PDF and calls back with the bytes to sign; the callback finds the key
// by identifier, which is when the PIN is asked. The result is then judged from outside by pdfsig,
// openssl and qpdf, and last by the program's own reader.
void TestPkcs11Store::signsOnToken() {
  QFETCH(QString, cn);
  const QString id = tokenId(cn);
  QVERIFY(!id.isEmpty());
  MrvdTestResponder r;
  r.text(kPin);
  const QString out = dir_.filePath(QStringLiteral("token.pdf"));
  PdfSign::StampInfo stamp;
  stamp.name = QStringLiteral("FULANO DE TAL");
  QString error;
  QVERIFY2(PdfSign::signFileTo(
               pdf_, out, stamp,
               [id](const QByteArray& d, QString* e) {
                 return PdfSignCrypto::signWithSystemCertificate(id, d, e);
               },
               &error),
           qPrintable(error));
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Assinar PDF"));
  QCOMPARE(r.calls().at(0).text, QStringLiteral("PIN do token Token Teste:"));
  // The responder records the typed PIN masked, so it does not show up in the output of a failing
  // test.
  QCOMPARE(r.calls().at(0).answer, QStringLiteral("***"));
  // With -nocert pdfsig leaves the certificate chain alone and judges the signature and its
  // coverage. The chain is checked separately below against the root.
  const RunTool::Result sig = RunTool::run(QStringLiteral("pdfsig"), {"-nocert", out});
  QVERIFY2(sig.out.contains("Signature is Valid.") && sig.out.contains("ETSI.CAdES.detached") &&
               sig.out.contains("Total document signed") && sig.out.contains(cn.toUtf8()),
           sig.out.constData());
  // The CA certificate kept on the token travels in the CMS: the root alone verifies it.
  const QString cms =
      SigningFixtures::verifyCms(out, 0, certs_.rootPem, dir_.filePath(QStringLiteral("dump")));
  QVERIFY2(cms.startsWith(QStringLiteral("VERIFY_OK")), qPrintable(cms));
  // The attribute may be printed by name or as its object identifier, so either form is accepted.
  QVERIFY(cms.contains(QStringLiteral("signingCertificateV2")) ||
          cms.contains(QStringLiteral("1.2.840.113549.1.9.16.2.47")));
  const RunTool::Result check = RunTool::run(QStringLiteral("qpdf"), {"--check", out});
  QVERIFY2(check.exitCode == 0, check.out.constData());
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(out), &info));
  QCOMPARE(info.signatures.size(), 1);
  QVERIFY(info.signatures[0].intact);
}

// The second signature is written over its own input file. Both must stay valid, but just the last
// one covers the whole document: the first covers the file as it was before the second was
// appended. Hence two valid lines and one "Total document signed", placed after the heading of
// signature 2.
void TestPkcs11Store::pfxThenToken() {
  const QString id = tokenId(kRsa);
  const QString out = dir_.filePath(QStringLiteral("dois.pdf"));
  QString error;
  QVERIFY(PdfSign::signFileTo(pdf_, out, PdfSign::StampInfo(),
                              PdfSignTestUtil::pfxSigner(certs_.empresaPfx), &error));
  MrvdTestResponder r;
  r.text(kPin);
  QVERIFY2(PdfSign::signFileTo(
               out, out, PdfSign::StampInfo(),
               [id](const QByteArray& d, QString* e) {
                 return PdfSignCrypto::signWithSystemCertificate(id, d, e);
               },
               &error),
           qPrintable(error));
  const QString report =
      QString::fromUtf8(RunTool::run(QStringLiteral("pdfsig"), {"-nocert", out}).out);
  QCOMPARE(report.count(QStringLiteral("Signature is Valid.")), 2);
  QCOMPARE(report.count(QStringLiteral("Total document signed")), 1);
  const int second = report.indexOf(QStringLiteral("Signature #2"));
  QVERIFY(report.indexOf(QStringLiteral("Total document signed")) > second);
  QVERIFY(report.indexOf(QStringLiteral("FULANO DE TAL:12345678901")) > second);
}

void TestPkcs11Store::wrongPinFailsOnce() {
  const QString id = tokenId(kRsa);
  MrvdTestResponder r;
  // Two answers are queued and one may be used. Had the program asked again, the right PIN would
  // have been taken and the signing would have succeeded; the one answer still pending shows that
  // it did not ask.
  r.text(QStringLiteral("0000")).text(kPin);
  QString error;
  QVERIFY(PdfSignCrypto::signWithSystemCertificate(id, "dados", &error).isEmpty());
  QCOMPARE(error, QStringLiteral("PIN do token incorreto"));
  QCOMPARE(r.calls().size(), 1);  // no second prompt: a token locks after a few wrong PINs
  QCOMPARE(r.pending(), 1);
  // The unused right PIN is dropped first, or the next prompt would receive it instead of the
  // cancel.
  r.clear();
  r.cancel();
  QVERIFY(PdfSignCrypto::signWithSystemCertificate(id, "dados", &error).isEmpty());
  QCOMPARE(error, QStringLiteral("PIN do token não informado"));
}

// The missing module has to give an empty list and a reason, not a silent empty list. Then the
// SoftHSM module named directly must show the same two certificates as the default route.
void TestPkcs11Store::noModule() {
  ini().setValue(QStringLiteral("Assinatura/moduloPkcs11"),
                 dir_.filePath(QStringLiteral("nao-existe.so")));
  QString error;
  QVERIFY(Pkcs11Store::certificates(&error).isEmpty());
  QVERIFY2(error.startsWith(
               QStringLiteral("não foi possível abrir os certificados do token (PKCS#11): ")),
           qPrintable(error));
  // Another module named in the settings is used as it is.
  ini().setValue(QStringLiteral("Assinatura/moduloPkcs11"), SigningFixtures::softhsmModule());
  QCOMPARE(Pkcs11Store::certificates(&error).size(), 2);
  ini().remove(QStringLiteral("Assinatura/moduloPkcs11"));
}

void TestPkcs11Store::moduleAnotherAccountCouldChange_data() {
  QTest::addColumn<QString>("setup");    // "their settings": the settings folder is another
                                         // account's, naming its module; "their module": the
                                         // user's settings name another account's module, mode
                                         // 666, in a folder open to all; "open folder": the
                                         // user's own module in a folder open to all
  QTest::addColumn<QString>("refusal");  // why the module is refused (%1 the module, %2 its
                                         // folder); empty: not named
  QTest::newRow("their settings") << "their settings"
                                  << "";
  QTest::newRow("their module") << "their module"
                                << "O arquivo %1 pertence a outra conta deste computador.";
  QTest::newRow("own module in a folder open to all")
      << "open folder"
      << "Outra conta deste computador pode gravar na pasta %2.";
}

// A module another account could have written or named is never loaded: its constructor never
// runs, and the dialogs say why the token's certificates are missing.
void TestPkcs11Store::moduleAnotherAccountCouldChange() {
  // Each setup plants a library whose constructor would leave a marker file, and reaches it
  // through the settings. Listing the certificates and asking for the dialog's text both have to
  // leave the marker absent. The skips cover machines where a second account or a shared folder
  // cannot be arranged.
  QFETCH(QString, setup);
  QFETCH(QString, refusal);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  // The folder is open to all accounts, so the marker could be created whichever account the
  // library's code ran under.
  const QString marker = place.folder(QStringLiteral("marcas"), 0777) + QStringLiteral("/rodou");
  const QString folder =
      place.folder(QStringLiteral("modulos"), setup == "their settings" ? 0755 : 0777);
  QVERIFY(!folder.isEmpty());
  const QString module = folder + QStringLiteral("/mal.so");
  QString why;
  if (!EvilCode::buildLibrary(module, marker, &why)) QSKIP(qPrintable(why));
  // In the "open folder" setup the module stays the user's own, so the refusal there can come from
  // the folder alone.
  if (setup != "open folder") {
    QVERIFY(::chown(QFile::encodeName(module).constData(), other.uid(), other.gid()) == 0);
    QVERIFY(::chmod(QFile::encodeName(module).constData(), setup == "their module" ? 0666 : 0755) ==
            0);
  }
  if (setup == "their settings")
    QVERIFY(::chown(QFile::encodeName(folder).constData(), other.uid(), other.gid()) == 0);
  // Remembered because setPath() changes the place for the whole process. It is put back right
  // after the two calls under test, and before the setting is removed, so that the removal reaches
  // the user's own file.
  const QString ownHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QByteArray theirText;
  QString theirFile;
  if (setup == "their settings") {
    const QString home = place.folder(QStringLiteral("config"), 0755);
    const QString theirs = home + QStringLiteral("/Marvendo");
    theirFile = theirs + QStringLiteral("/Marvendo.ini");
    theirText = "[Assinatura]\nmoduloPkcs11=" + QFile::encodeName(module) + "\n";
    QVERIFY(QDir().mkpath(theirs) && SharedFolders::writeFile(theirFile, theirText));
    for (const QString& f : {theirs, theirFile})
      QVERIFY(::chown(QFile::encodeName(f).constData(), other.uid(), other.gid()) == 0);
    // setPath() acts on QSettings objects made afterwards; the store and ini() therefore look in
    // the other account's folder from here on.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
  } else {
    ini().setValue(QStringLiteral("Assinatura/moduloPkcs11"), module);
  }
  QString error;
  // With the other account's settings ignored, the default module is in use and may well list
  // certificates, so an empty list is not asked for in that setup.
  QVERIFY(Pkcs11Store::certificates(&error).isEmpty() || setup == "their settings");
  const QString noneFound = CertificateChoice::noneFoundText();
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ownHome);
  ini().remove(QStringLiteral("Assinatura/moduloPkcs11"));
  QVERIFY2(!QFile::exists(marker), "the other account's module ran in the program");
  if (setup == "their settings") {
    // Read as the defaults: the module they name is not the one in use.
    QCOMPARE(SharedFolders::readFile(theirFile), theirText);
    QVERIFY(!error.contains(QStringLiteral("mal.so")));
    QVERIFY(!noneFound.contains(QStringLiteral("mal.so")));
    return;
  }
  // The inner replacements fill the refusal first. The two-argument arg() then puts both texts in
  // at once, so a percent sign in a path is not read as a place marker.
  const QString cause = QStringLiteral("o módulo %1 foi recusado: %2")
                            .arg(module, QString(refusal)
                                             .replace(QLatin1String("%1"), module)
                                             .replace(QLatin1String("%2"), folder));
  QCOMPARE(error,
           QStringLiteral("não foi possível abrir os certificados do token (PKCS#11): ") + cause);
  QCOMPARE(noneFound, QStringLiteral("Nenhum certificado de token pôde ser lido: %1 Use um "
                                     "arquivo .pfx (A1) ou indique um módulo seguro.")
                          .arg(cause));
}

// The identifier is fetched while the token is still there. Afterwards the listing and isPresent()
// must notice the removal, and signing must fail before a PIN is asked for, as the empty call list
// shows.
void TestPkcs11Store::tokenRemoved() {
  const QString id = tokenId(kRsa);
  QVERIFY(!id.isEmpty());
  QVERIFY(SigningFixtures::removeTokens(tokenDir_));
  QString error;
  QVERIFY(Pkcs11Store::certificates(&error).isEmpty());
  QVERIFY(!Pkcs11Store::isPresent(id));
  MrvdTestResponder r;
  QVERIFY(PdfSignCrypto::signWithSystemCertificate(id, "dados", &error).isEmpty());
  QCOMPARE(error, QStringLiteral("certificado não encontrado (token removido?)"));
  QCOMPARE(r.calls().size(), 0);
}

QTEST_MAIN(TestPkcs11Store)
#include "tst_pkcs11store.moc"
