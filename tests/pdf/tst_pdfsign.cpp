// Signing PDFs of several producers with .pfx keys, checked by poppler's pdfsig, openssl cms
// and qpdf; the stamp's size, the holder's name split and the write failures.
#include <sys/resource.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "base/MappedFile.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"

namespace {
// Returns both output streams as one text and ignores the exit code. Callers search the text for
// pdfsig's phrases and print it when one is missing.
QString pdfsig(const QString& file) {
  const RunTool::Result r = RunTool::run(QStringLiteral("pdfsig"), {file});
  return QString::fromUtf8(r.out + r.err);
}
}  // namespace

// initTestCase makes the certificates and the seven input documents once. The other slots only
// read those, and write their results under names of their own in the same folder.
class TestPdfSign : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void splitName_data();
  void splitName();
  void stampSize_data();
  void stampSize();
  void signProducers_data();
  void signProducers();
  void writeFailures();
  void madeSignatureChecked_data();
  void madeSignatureChecked();
  void withoutFinalLineEnd();
  void shortenedWhileSigned_data();
  void shortenedWhileSigned();

 private:
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
  // The index is the producer number of signProducers, so the order must match the names in
  // signProducers_data. Index 0 is the plain Qt document that the other tests start from.
  QString input_[7];
};

void TestPdfSign::initTestCase() {
  QVERIFY(dir_.isValid());
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  const QString qt = dir_.filePath(QStringLiteral("qt.pdf"));
  QVERIFY(SigningFixtures::writeQtPdf(qt, 3));
  input_[0] = qt;
  input_[1] = dir_.filePath(QStringLiteral("objstm.pdf"));
  // Here objects sit inside compressed streams and the cross-reference is a stream too, so an
  // appended section has to fit a file without the classic table.
  QVERIFY(SigningFixtures::qpdf({"--object-streams=generate"}, qt, input_[1]));
  input_[2] = dir_.filePath(QStringLiteral("rotated.pdf"));
  QVERIFY(SigningFixtures::qpdf({"--rotate=+90"}, qt, input_[2]));
  input_[3] = dir_.filePath(QStringLiteral("crop.pdf"));
  QVERIFY(SigningFixtures::writeCropBoxPdf(input_[3]));
  input_[4] = dir_.filePath(QStringLiteral("qpdf-plain.pdf"));
  // The opposite case: each object stands alone and uncompressed, with a classic cross-reference
  // table.
  QVERIFY(
      SigningFixtures::qpdf({"--object-streams=disable", "--compress-streams=n"}, qt, input_[4]));
  input_[5] = dir_.filePath(QStringLiteral("linear.pdf"));
  // A linearized file is laid out for viewing while it loads, with the first sheet's objects up
  // front and its cross-reference in two parts, which the signer has to follow.
  QVERIFY(SigningFixtures::qpdf({"--linearize"}, qt, input_[5]));
  input_[6] = SigningFixtures::writeLibreOfficePdf(dir_.path());
  QVERIFY(!input_[6].isEmpty());
}

void TestPdfSign::splitName_data() {
  QTest::addColumn<QString>("cn");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("document");
  QTest::newRow("cpf") << "FULANO DE TAL:12345678901"
                       << "FULANO DE TAL"
                       << "CPF 12345678901";
  QTest::newRow("cnpj") << "EMPRESA TESTE LTDA:12345678000195"
                        << "EMPRESA TESTE LTDA"
                        << "CNPJ 12345678000195";
  QTest::newRow("no digits") << "FULANO DE TAL"
                             << "FULANO DE TAL"
                             << "";
  // Only 11 digits (CPF) or 14 digits (CNPJ) count as a document number. With any other length the
  // name stays whole, colon included.
  QTest::newRow("12 digits") << "FULANO:123456789012"
                             << "FULANO:123456789012"
                             << "";
  QTest::newRow("colon only") << "FULANO:"
                              << "FULANO:"
                              << "";
  QTest::newRow("letters after") << "FULANO:12345678901X"
                                 << "FULANO:12345678901X"
                                 << "";
  // The last colon is the one that splits, so a name may contain colons itself.
  QTest::newRow("two colons") << "A:B:12345678901"
                              << "A:B"
                              << "CPF 12345678901";
  QTest::newRow("empty") << ""
                         << ""
                         << "";
}

void TestPdfSign::splitName() {
  QFETCH(QString, cn);
  // Both start as "x" so that an output left unwritten shows up, above all in the rows that expect
  // an empty text.
  QString name = "x", doc = "x";
  PdfSign::splitIcpCommonName(cn, &name, &doc);
  QTEST(name, "name");
  QTEST(doc, "document");
}

void TestPdfSign::stampSize_data() {
  QTest::addColumn<double>("share");
  QTest::addColumn<double>("zoom");
  QTest::addColumn<QSizeF>("sheet");
  QTest::addColumn<QSizeF>("expected");
  // With no share of the page given, the stamp is 220 × 60 points times the zoom, and the zoom is
  // held between 0.3 and 3.
  QTest::newRow("defaults A4") << 0.0 << 1.0 << QSizeF(595, 842) << QSizeF(220, 60);
  QTest::newRow("zoom 2") << 0.0 << 2.0 << QSizeF(595, 842) << QSizeF(440, 120);
  QTest::newRow("zoom clamped 5->3") << 0.0 << 5.0 << QSizeF(2000, 2000) << QSizeF(660, 180);
  QTest::newRow("zoom clamped 0.1->0.3") << 0.0 << 0.1 << QSizeF(595, 842) << QSizeF(66, 18);
  // A stamp may take 90% of the sheet's width: 90 of 100 points here. The height follows in the
  // ratio 60 to 220, about 24.5.
  QTest::newRow("90% of narrow sheet")
      << 0.0 << 1.0 << QSizeF(100, 400) << QSizeF(90, 90 * 60 / 220.0);
  // 90% of 5 points would be 4.5, but the lower limit of 10 wins, even though the stamp is then
  // wider than the sheet.
  QTest::newRow("at least 10 wide") << 0.0 << 1.0 << QSizeF(5, 400) << QSizeF(10, 10 * 60 / 220.0);
  // 20% of 1191 points is 238.2, above the minimum of 215 and so used as it is.
  QTest::newRow("share of A2") << 0.2 << 1.0 << QSizeF(1191, 1684)
                               << QSizeF(238.2, 238.2 * 60 / 220.0);
  // 20% of 595 points is only 119, so the width is raised to 215.
  QTest::newRow("share under min")
      << 0.2 << 1.0 << QSizeF(595, 842) << QSizeF(215, 215 * 60 / 220.0);
}

void TestPdfSign::stampSize() {
  QFETCH(double, share);
  QFETCH(double, zoom);
  QFETCH(QSizeF, sheet);
  QFETCH(QSizeF, expected);
  PdfSign::StampInfo s;
  s.pageShare = share;
  s.zoom = zoom;
  const QSizeF got = PdfSign::stampSizeOnPage(s, sheet);
  QVERIFY2(
      qAbs(got.width() - expected.width()) < 1e-9 && qAbs(got.height() - expected.height()) < 1e-9,
      qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
}

void TestPdfSign::signProducers_data() {
  QTest::addColumn<int>("producer");
  QTest::addColumn<bool>("legacy");
  const char* names[] = {"QPdfWriter", "qpdf object streams", "qpdf rotated", "CropBox off origin",
                         "qpdf plain", "qpdf linearized",     "LibreOffice"};
  // Seven documents with two key files each make 14 rows. The legacy .pfx runs over the same
  // documents, so a failure in one column only points at reading the key.
  for (int i = 0; i < 7; ++i) {
    QTest::newRow(qPrintable(QStringLiteral("%1 / pfx").arg(names[i]))) << i << false;
    QTest::newRow(qPrintable(QStringLiteral("%1 / legacy pfx").arg(names[i]))) << i << true;
  }
}

void TestPdfSign::signProducers() {
  QFETCH(int, producer);
  QFETCH(bool, legacy);
  const QString in = input_[producer];
  // The name carries both row values, so no row reads the output of another.
  const QString out = dir_.filePath(QStringLiteral("signed_%1_%2.pdf").arg(producer).arg(legacy));
  PdfSign::StampInfo stamp;
  PdfSign::splitIcpCommonName(QStringLiteral("FULANO DE TAL:12345678901"), &stamp.name,
                              &stamp.document);
  stamp.reason = QStringLiteral("Responsável técnico");
  stamp.location = QStringLiteral("Cuiabá - MT");
  QString error;
  QVERIFY2(
      PdfSign::signFileTo(
          in, out, stamp,
          PdfSignTestUtil::pfxSigner(legacy ? certs_.fulanoLegacyPfx : certs_.fulanoPfx), &error),
      qPrintable(error));
  const QByteArray before = SigningFixtures::readFile(in), after = SigningFixtures::readFile(out);
  // Signing only appends: the original bytes stay as they were at the front. Rewriting them would
  // break any signature already in the document.
  QVERIFY(after.startsWith(before));
  // The file, read in pieces for the digest and the copy, gives the bytes signed in memory.
  QByteArray inMemory;
  QVERIFY(PdfSign::signBytes(
      before, stamp, PdfSignTestUtil::pfxSigner(legacy ? certs_.fulanoLegacyPfx : certs_.fulanoPfx),
      &inMemory, &error));
  QVERIFY(inMemory == after);
  const QString report = pdfsig(out);
  QVERIFY2(report.contains(QStringLiteral("Signature is Valid.")), qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("ETSI.CAdES.detached")), qPrintable(report));
  // pdfsig says this only when the signed range reaches the end of the file, so nothing lies
  // outside the signature after it.
  QVERIFY2(report.contains(QStringLiteral("Total document signed")), qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("FULANO DE TAL:12345678901")), qPrintable(report));
  const QString cms =
      SigningFixtures::verifyCms(out, 0, certs_.rootPem, dir_.filePath(QStringLiteral("dump")));
  QVERIFY2(cms.startsWith(QStringLiteral("VERIFY_OK")), qPrintable(cms));
  // openssl may print the attribute by its name or by its number, so either one will do. It ties
  // the signature to the signer's certificate, as the CAdES form named above requires.
  QVERIFY2(cms.contains(QStringLiteral("1.2.840.113549.1.9.16.2.47")) ||
               cms.contains(QStringLiteral("signingCertificateV2")),
           qPrintable(cms));
  // The time of signing is /M: the CMS carries no signing-time attribute.
  QVERIFY2(!cms.contains(QStringLiteral("signingTime")) &&
               !cms.contains(QStringLiteral("1.2.840.113549.1.9.5")),
           qPrintable(cms));
  // qpdf also exits with a code other than 0 for mere warnings, so this demands a structure
  // without complaints.
  const RunTool::Result check = RunTool::run(QStringLiteral("qpdf"), {"--check", out});
  QVERIFY2(check.exitCode == 0, qPrintable(QString::fromUtf8(check.out + check.err)));
  // Our own reading agrees, from the bytes and from the file mapped in place.
  for (const bool fromFile : {false, true}) {
    PdfSign::DocumentInfo info;
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY2(
        fromFile ? PdfSign::inspectFile(f, &info, &error) : PdfSign::inspect(after, &info, &error),
        qPrintable(error));
    // Exactly one signature, since none of the inputs was signed before.
    QCOMPARE(info.signatures.size(), 1);
    const PdfSign::SignatureInfo& s = info.signatures.first();
    QVERIFY(s.verifiable);
    QVERIFY(s.intact);
    QVERIFY(s.coversFile);
    QVERIFY(!s.changedAfter);
    QCOMPARE(s.signerName, QStringLiteral("FULANO DE TAL:12345678901"));
    QCOMPARE(s.digestName, QStringLiteral("SHA-256"));
    QCOMPARE(s.subFilter, QStringLiteral("ETSI.CAdES.detached"));
    QCOMPARE(s.reason, stamp.reason);
    QCOMPARE(s.widgets.size(), 1);
    // Sheets count from 0. The stamp was given no sheet of its own, and it is expected on the last
    // one.
    QCOMPARE(s.widgets.first().page, info.pageCount - 1);
  }
}

// A signature made is checked as its verifiers check it before the file takes its name: one
// that would not verify leaves the old file as it was, and says why.
void TestPdfSign::madeSignatureChecked_data() {
  QTest::addColumn<QString>("kind");  // the signer: "other bytes" or a .pfx of makeOddPfx
  QTest::addColumn<QString>("reason");
  const QString head =
      QStringLiteral("a assinatura feita não se confirmou e foi descartada, nada foi gravado: ");
  // The CMS itself is well formed here, but its digest belongs to bytes that differ from the
  // document.
  QTest::newRow("signature over other bytes")
      << "other bytes" << head + "o resumo assinado não confere com o PDF";
  QTest::newRow("self-signed leaf")
      << "autoassinado"
      << head +
             "certificado autoassinado (\"PROPRIO:12345678901\" não foi emitido por uma "
             "autoridade certificadora: os validadores não reconhecem quem assina)";
  QTest::newRow("root without the intermediate")
      << "semintermediaria"
      << head +
             "a cadeia do certificado está incompleta: falta o certificado da autoridade \"AC "
             "Intermediaria Teste\", que emitiu \"FULANO DE TAL:12345678901\" (os validadores "
             "respondem \"emissor desconhecido\")";
  // No signature is made at all with a key every PDF validator refuses.
  QTest::newRow("RSA-PSS key") << "rsapss"
                               << "o certificado não pode assinar: certificado de chave RSA-PSS, "
                                  "que os validadores de PDF não aceitam (a assinatura sairia "
                                  "inválida); use um certificado de chave RSA comum ou de curva "
                                  "elíptica";
}

// Signs over an existing file with a signer that cannot give an acceptable result, then checks the
// exact reason and that the old file is unchanged.
void TestPdfSign::madeSignatureChecked() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  PdfSign::Signer signer;
  if (kind == QLatin1String("other bytes")) {
    const PdfSign::Signer real = PdfSignTestUtil::pfxSigner(certs_.fulanoPfx);
    // A signer is a callable that takes the bytes to be signed and returns the CMS, with an error
    // text through the pointer. This one wraps a working signer, so the change of bytes is all
    // that is wrong.
    signer = [real](const QByteArray& bytes, QString* e) {
      QByteArray changed = bytes;
      // One changed byte is enough for a different digest. The change is made in a copy, so the
      // caller's bytes are untouched.
      changed[0] = 'X';
      return real(changed, e);
    };
  } else {
    QString error;
    const QString pfx = SigningFixtures::makeOddPfx(certs_, kind, &error);
    QVERIFY2(!pfx.isEmpty(), qPrintable(error));
    signer = PdfSignTestUtil::pfxSigner(pfx);
  }
  const QString out = dir_.filePath(QStringLiteral("conferido.pdf"));
  // Short and easy to recognise, so the last check can tell an untouched file from one replaced or
  // emptied. It is written anew for each row, as the rows share the output name.
  const QByteArray old("%PDF-1.4 antigo");
  QVERIFY(SigningFixtures::writeFile(out, old));
  QString error;
  QVERIFY(!PdfSign::signFileTo(input_[0], out, PdfSign::StampInfo(), signer, &error));
  QCOMPARE(error, reason);
  QCOMPARE(SigningFixtures::readFile(out), old);
}

// Goes through the failures one after another with the same error variable, so each step compares
// the text its own call has just set.
void TestPdfSign::writeFailures() {
  const QString in = input_[0];
  QString error;
  // Empty signer result.
  const QString out = dir_.filePath(QStringLiteral("falha.pdf"));
  // An empty result means the signer failed. It gave no text here, so the general message is
  // expected.
  QVERIFY(!PdfSign::signFileTo(
      in, out, PdfSign::StampInfo(), [](const QByteArray&, QString*) { return QByteArray(); },
      &error));
  QCOMPARE(error, QStringLiteral("a assinatura não foi gerada"));
  QVERIFY(!QFile::exists(out));
  // The signer's own text passes through.
  QVERIFY(!PdfSign::signFileTo(
      in, out, PdfSign::StampInfo(),
      [](const QByteArray&, QString* e) {
        *e = QStringLiteral("token ausente");
        // The same empty result, but this time with a reason set, which must reach the caller word
        // for word.
        return QByteArray();
      },
      &error));
  QCOMPARE(error, QStringLiteral("token ausente"));
  // A CMS larger than the reserve is refused, never cut.
  QVERIFY(!PdfSign::signFileTo(
      in, out, PdfSign::StampInfo(),
      [](const QByteArray&, QString*) { return QByteArray(PdfSign::kSignatureReserve + 1, 'x'); },
      &error));
  QVERIFY2(error.contains(QStringLiteral("não cabe")), qPrintable(error));
  QVERIFY(!QFile::exists(out));
  // A write failing under a file-size limit keeps the old output and leaves no stray file.
  const QByteArray old("%PDF-1.4 antigo");
  QVERIFY(SigningFixtures::writeFile(out, old));
  // Taken after the old output is written and before the failing attempt, so the later comparison
  // shows any temporary file left in the folder.
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // The default action of SIGXFSZ ends the process. With the signal ignored, the write that passes
  // the limit fails with an error instead, and signFileTo can report it.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
  // afterwards.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = PdfSign::signFileTo(in, out, PdfSign::StampInfo(),
                                      PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error);
  // Limit and handler go back before the first check, because a failing QVERIFY leaves the
  // function at once and would keep the limit in force for everything written later.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  QVERIFY(!ok);
  // Only the start is compared, as the rest depends on the reason for the failed write.
  QVERIFY2(error.startsWith(QStringLiteral("não foi possível gravar o PDF assinado: ")),
           qPrintable(error));
  QCOMPARE(SigningFixtures::readFile(out), old);
  QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
  // An encrypted file (qpdf --encrypt) is refused, nothing written.
  const QString enc = dir_.filePath(QStringLiteral("enc.pdf"));
  // With a user password set, the content cannot be read without asking, and signing has to stop
  // before it creates an output.
  QVERIFY(SigningFixtures::qpdf({"--encrypt", "u", "o", "256", "--"}, in, enc));
  const QString encOut = dir_.filePath(QStringLiteral("enc_assinado.pdf"));
  QVERIFY(!PdfSign::signFileTo(enc, encOut, PdfSign::StampInfo(),
                               PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error));
  QVERIFY2(error.contains(QStringLiteral("protegido")), qPrintable(error));
  QVERIFY(!QFile::exists(encOut));
  // A missing input.
  QVERIFY(!PdfSign::signFileTo(dir_.filePath(QStringLiteral("nada.pdf")), encOut,
                               PdfSign::StampInfo(), PdfSignTestUtil::pfxSigner(certs_.fulanoPfx),
                               &error));
  QVERIFY2(error.startsWith(QStringLiteral("não foi possível abrir o PDF: ")), qPrintable(error));
  // Input and output may be the same file.
  const QString same = dir_.filePath(QStringLiteral("mesmo.pdf"));
  QVERIFY(QFile::copy(in, same));
  // The input must be read to its end before the output replaces it. Writing straight over it
  // would destroy the bytes still to be copied.
  QVERIFY2(PdfSign::signFileTo(same, same, PdfSign::StampInfo(),
                               PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error),
           qPrintable(error));
  // Compared with the untouched original, since the input itself has been replaced by now.
  QVERIFY(SigningFixtures::readFile(same).startsWith(SigningFixtures::readFile(in)));
  QVERIFY(pdfsig(same).contains(QStringLiteral("Signature is Valid.")));
}

// A file whose last line has no line end: the section starts on a line of its own and its
// offsets count that line end.
void TestPdfSign::withoutFinalLineEnd() {
  QByteArray pdf = SigningFixtures::readFile(input_[0]);
  while (pdf.endsWith('\n') || pdf.endsWith('\r')) pdf.chop(1);
  // Makes sure the case is real: after the line ends are removed, the end marker is the very last
  // thing in the file. A percent sign starts a PDF comment that runs to the end of the line, so an
  // object appended directly here would be swallowed by it.
  QVERIFY(pdf.endsWith("%%EOF"));
  QByteArray out;
  QString error;
  QVERIFY2(PdfSign::signBytes(pdf, PdfSign::StampInfo(),
                              PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &out, &error),
           qPrintable(error));
  const QString file = dir_.filePath(QStringLiteral("sem-fim-de-linha.pdf"));
  QVERIFY(SigningFixtures::writeFile(file, out));
  const QString report = pdfsig(file);
  QVERIFY2(report.contains(QStringLiteral("Signature is Valid.")), qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("Total document signed")), qPrintable(report));
  // pdfsig vouches for the signed bytes, while qpdf follows the cross-reference offsets. An offset
  // one byte short, from a line end not counted, shows up here.
  const RunTool::Result check = RunTool::run(QStringLiteral("qpdf"), {"--check", file});
  QVERIFY2(check.exitCode == 0, qPrintable(QString::fromUtf8(check.out + check.err)));
}

void TestPdfSign::shortenedWhileSigned_data() {
  // A negative value is no share but stands for exactly one byte less.
  QTest::addColumn<double>("keep");  // share of the file left
  // Whole pages of the mapping lose their file behind them, and touching such a page raises SIGBUS
  // instead of returning an error.
  QTest::newRow("metade") << 0.5;
  // With a single byte gone the rest of its page usually stays mapped and reads as zeros, so no
  // signal gives the change away and it has to be noticed by other means.
  QTest::newRow("menos um byte") << -1.0;
}

// Another program shortens the input just after it is mapped: no signed copy, and the reason.
void TestPdfSign::shortenedWhileSigned() {
  QFETCH(double, keep);
  // Once signed already: pages enough to lose some.
  const QByteArray pdf =
      PdfSignTestUtil::signedBy(certs_.fulanoPfx, SigningFixtures::readFile(input_[0]));
  // Above 12288 bytes, cutting the file in half removes more than 6144, so with pages of 4096
  // bytes at least one mapped page falls wholly beyond the new end.
  QVERIFY(pdf.size() > 3 * 4096);
  const QString in = dir_.filePath(QStringLiteral("encurtado.pdf"));
  const QString out = dir_.filePath(QStringLiteral("encurtado-assinado.pdf"));
  QVERIFY(SigningFixtures::writeFile(in, pdf));
  // For a file of 20001 bytes this leaves 20000 in the one-byte case and 10000 in the half case,
  // the fraction being cut off.
  const qint64 left = keep < 0 ? pdf.size() - 1 : qint64(pdf.size() * keep);
  // The hook runs between the mapping and the reading, which makes a race with another program
  // happen at the same point in each run.
  MappedFile::setAfterMapHook([&](const QString& p) { QFile::resize(p, left); });
  QString error;
  const bool ok = PdfSign::signFileTo(in, out, PdfSign::StampInfo(),
                                      PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error);
  // The hook is shared state and refers to a local variable, so it is removed before any check can
  // leave the function. Left in place, it would shorten files mapped by later tests.
  MappedFile::setAfterMapHook({});
  QVERIFY(!ok);
  // The message gives the bare file name, without its folder.
  QCOMPARE(error, QStringLiteral("O arquivo encurtado.pdf mudou durante a leitura."));
  QVERIFY(!QFile::exists(out));
}

QTEST_MAIN(TestPdfSign)
#include "tst_pdfsign.moc"
