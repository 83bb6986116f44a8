// Checking signatures: our reading of signed, tampered, later-updated, foreign-signed,
// unsigned and encrypted files, beside poppler's pdfsig where it has a verdict.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MappedFile.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignInterno.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"

namespace {
// Offsets of /ByteRange's four numbers in the last signature dictionary.
bool byteRange(const QByteArray& pdf, qint64 v[4], qint64* fieldAt, qint64* fieldLen) {
  // The search runs backwards because updates are appended: in a file signed twice, the hit is the
  // newest signature's entry.
  const qint64 at = pdf.lastIndexOf("/ByteRange");
  if (at < 0) return false;
  // `open` is the position just past the bracket, so `open` and the length span the numbers plus
  // any padding. A caller can overwrite that span with text of equal length without moving another
  // byte.
  const qint64 open = pdf.indexOf('[', at) + 1, close = pdf.indexOf(']', open);
  // simplified() folds runs of blanks and trims the ends, so padding after the last number does
  // not yield extra parts.
  const QList<QByteArray> parts = pdf.mid(open, close - open).simplified().split(' ');
  if (parts.size() != 4) return false;
  for (int i = 0; i < 4; ++i) v[i] = parts[i].toLongLong();
  *fieldAt = open;
  *fieldLen = close - open;
  return true;
}

// `pdf` with an update appended that adds object `added` (its text between "obj" and
// "endobj") and rewrites `page`, with its own cross-reference section and trailer.
QByteArray withPageUpdate(const QByteArray& pdf, const PdfSign::interno::Document& doc,
                          qint64 added, const QByteArray& addedBody, qint64 pageNum,
                          const PdfSign::interno::Obj& page) {
  // Appending to a copy leaves the signed bytes where they were, so the digest over an existing
  // signature's ranges still matches. What the update breaks is coverage of the file's end.
  QByteArray upd = pdf;
  // `o1`, `o2` and `x` are each taken just before the append they describe, since a
  // cross-reference section wants offsets from the start of the file.
  const qint64 o1 = upd.size();
  // `addedBody` must end in a newline, because "endobj" follows it directly.
  upd += QByteArray::number(added) + " 0 obj\n" + addedBody + "endobj\n";
  const qint64 o2 = upd.size();
  upd +=
      QByteArray::number(pageNum) + " 0 obj\n" + PdfSign::interno::serialize(page) + "\nendobj\n";
  const qint64 x = upd.size();
  // Two subsections of one object each. An entry has to be exactly 20 bytes: ten digits, a blank,
  // five digits, a blank, "n" and CR LF. /Size is `added` + 1, which is right because callers pass
  // the document's current size as the new number. /Prev leads readers back to the objects not
  // rewritten here.
  upd += "xref\n" + QByteArray::number(pageNum) + " 1\n" +
         QByteArray::number(o2).rightJustified(10, '0') + " 00000 n\r\n" +
         QByteArray::number(added) + " 1\n" + QByteArray::number(o1).rightJustified(10, '0') +
         " 00000 n\r\ntrailer\n<</Size " + QByteArray::number(added + 1) + "/Root " +
         PdfSign::interno::serialize(*doc.trailer().get("Root")) + "/Prev " +
         QByteArray::number(doc.lastStartxref()) + ">>\nstartxref\n" + QByteArray::number(x) +
         "\n%%EOF\n";
  return upd;
}
}  // namespace

// QtTest calls initTestCase first, and a function's _data slot before the function itself. The
// certificates and the unsigned two-page file are made once there and then only read; the
// temporary directory collects the files of all the tests and goes away with the object.
class TestPdfInspect : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cases_data();
  void cases();
  void twoSignatures();
  void shortenedWhileRead_data();
  void shortenedWhileRead();

 private:
  QByteArray signPfx(const QByteArray& in, const QString& pfx, const QString& reason = QString());
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
  QByteArray plain_;
};

// Signs with default stamp settings apart from the reason, so the signature is judged on its bytes
// and not on any special placement.
QByteArray TestPdfInspect::signPfx(const QByteArray& in, const QString& pfx,
                                   const QString& reason) {
  PdfSign::StampInfo s;
  s.reason = reason;
  return PdfSignTestUtil::signedBy(pfx, in, s);
}

// A failed check here returns at once, and QtTest then runs none of the tests, so they can rely on
// the certificates, the plain file and the NSS database being there.
void TestPdfInspect::initTestCase() {
  QVERIFY(dir_.isValid());
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  const QString qt = dir_.filePath(QStringLiteral("qt.pdf"));
  // Two pages: cases() expects that page count, and twoSignatures() expects its fields on page 2,
  // the last.
  QVERIFY(SigningFixtures::writeQtPdf(qt, 2));
  plain_ = SigningFixtures::readFile(qt);
  // An NSS database with the same key, for files signed by pdfsig itself.
  const QString nss = dir_.filePath(QStringLiteral("nss"));
  // certutil creates its database inside an existing directory, so the directory has to come
  // first.
  QDir().mkpath(nss);
  QByteArray out;
  // The import runs only if the database was created, thanks to `&&`. cases_data() later finds the
  // key in it by the certificate's nickname. The tools' output becomes the failure message.
  QVERIFY2(SigningFixtures::shell(QStringLiteral("certutil -N -d sql:'%1' --empty-password && "
                                                 "pk12util -i '%2' -d sql:'%1' -W '%3'")
                                      .arg(nss, certs_.fulanoPfx, SigningFixtures::pfxPassword()),
                                  &out) == 0,
           out.constData());
}

// Each row carries a whole PDF and the verdict cases() expects for it. An empty "pdfsigSays" means
// poppler is not asked about that row.
void TestPdfInspect::cases_data() {
  QTest::addColumn<QByteArray>("pdf");
  QTest::addColumn<bool>("readable");
  QTest::addColumn<int>("count");
  QTest::addColumn<bool>("verifiable");
  QTest::addColumn<bool>("intact");
  QTest::addColumn<bool>("coversFile");
  QTest::addColumn<bool>("changedAfter");
  QTest::addColumn<QString>("digest");
  QTest::addColumn<QString>("subFilter");
  QTest::addColumn<QString>("pdfsigSays");

  const QByteArray signedPdf = signPfx(plain_, certs_.fulanoPfx);
  QVERIFY(!signedPdf.isEmpty());
  qint64 br[4], brAt = 0, brLen = 0;
  QVERIFY(byteRange(signedPdf, br, &brAt, &brLen));
  const QString ets = QStringLiteral("ETSI.CAdES.detached");
  QTest::newRow("untouched") << signedPdf << true << 1 << true << true << true << false << "SHA-256"
                             << ets << "Signature is Valid.";

  // A byte of the header's binary comment, inside the first range.
  QByteArray flipped = signedPdf;
  // The first newline ends the version line; two further on skips the percent sign that opens the
  // comment. Flipping one bit there keeps the length and the offsets, so the file still parses and
  // only the digest comparison can fail.
  const qint64 at = flipped.indexOf('\n') + 2;
  flipped[at] = char(flipped[at] ^ 0x01);
  QTest::newRow("byte flipped in a range")
      << flipped << true << 1 << true << false << true << false << "SHA-256" << ets << "";

  // The last bytes of the DER are the signature value: its digest attribute still matches.
  QByteArray forged = signedPdf;
  // `br[1]` is the position of the opening "<" and `br[2]` is just past the ">". With 1000 and
  // 1102, the digits start at 1001 and there are 100 of them.
  const QByteArray der = QByteArray::fromHex(forged.mid(br[1] + 1, br[2] - br[1] - 2));
  // The gap may be longer than the DER, so the real length is read from its header. 0x82 says two
  // length bytes follow: 30 82 07 D0 gives 4 + 2000 = 2004 bytes. Another length form gives 0 and
  // fails the next check.
  const int derLen = (uchar(der[1]) == 0x82) ? 4 + ((uchar(der[2]) << 8) | uchar(der[3])) : 0;
  QVERIFY(derLen > 100);
  // Two digits per byte, so going back six lands on the high digit of the third byte from the end.
  // For 2004 bytes that is digit 4002 of 4008, well inside the signature value.
  const qint64 hexAt = br[1] + 1 + 2 * derLen - 6;
  forged[hexAt] = forged[hexAt] == 'A' ? 'B' : 'A';
  QTest::newRow("signature value flipped") << forged << true << 1 << true << false << true << false
                                           << "SHA-256" << ets << "Signature is Invalid.";

  // The gap moved off /Contents by two bytes, the CMS made anew over the moved ranges.
  {
    QByteArray moved = signedPdf;
    // The second range starts two bytes sooner and is two longer, so it ends where it did and
    // still reaches the end of the file. It now takes in the last hex digit and the ">". Padding
    // to the old length keeps the bytes that follow in place.
    const QByteArray nb = ("0 " + QByteArray::number(br[1]) + ' ' + QByteArray::number(br[2] - 2) +
                           ' ' + QByteArray::number(br[3] + 2))
                              .leftJustified(int(brLen), ' ');
    moved.replace(brAt, brLen, nb);
    // Taken after the numbers are replaced, since /ByteRange itself lies in the signed bytes.
    // Taken before, the digest would be wrong and the row would fail for that reason instead of
    // for the misplaced gap.
    const QByteArray content = moved.left(br[1]) + moved.mid(br[2] - 2);
    QString e;
    const QByteArray cms = PdfSignTestUtil::pfxSigner(certs_.fulanoPfx)(content, &e);
    QVERIFY2(!cms.isEmpty(), qPrintable(e));
    const QByteArray hex = cms.toHex().toUpper();
    moved.replace(br[1] + 1, hex.size(), hex);
    QTest::newRow("gap off Contents")
        << moved << true << 1 << true << false << true << false << "SHA-256" << ets << "";
  }

  // A hand-written update that replaces the first page's content.
  {
    // The signed bytes are untouched, so the signature stays intact and pdfsig still calls it
    // valid. The added bytes cost it "coversFile", and the altered page sets "changedAfter".
    PdfSign::interno::Document doc;
    QVERIFY(doc.load(signedPdf, nullptr));
    const PdfSign::interno::Page pg = doc.pages().first();
    PdfSign::interno::Obj page = doc.object(pg.num);
    // Numbers run below the document's size, so the size itself is the next free one.
    const qint64 cnum = doc.size();
    page.type = PdfSign::interno::Obj::Dict;
    page.set("Contents", PdfSign::interno::Obj::makeRef(cnum));
    // Paints a blue square of 200 points. /Length is taken from this string, its final newline
    // included: 28 bytes.
    const QByteArray stream = "0 0 1 rg 50 50 200 200 re f\n";
    const QByteArray upd = withPageUpdate(
        signedPdf, doc, cnum,
        "<</Length " + QByteArray::number(stream.size()) + ">>\nstream\n" + stream + "endstream\n",
        pg.num, page);
    QTest::newRow("later update changes a page")
        << upd << true << 1 << true << true << false << true << "SHA-256" << ets
        << "Signature is Valid.";
  }

  // A later update that adds a note to the signed page: more than a signature.
  {
    PdfSign::interno::Document doc;
    QVERIFY(doc.load(signedPdf, nullptr));
    // The last page is the one that carries the signature's widget, so it has an /Annots entry to
    // extend.
    const PdfSign::interno::Page pg = doc.pages().last();
    PdfSign::interno::Obj page = doc.object(pg.num);
    const qint64 note = doc.size();
    page.type = PdfSign::interno::Obj::Dict;
    // /Annots may be a reference, hence the resolve. The note joins the existing entries, which
    // keeps the signature's widget on the page; the extended array is then written directly into
    // the page.
    PdfSign::interno::Obj annots = doc.resolve(*page.get("Annots"));
    annots.items.push_back(PdfSign::interno::Obj::makeRef(note));
    page.set("Annots", annots);
    const QByteArray upd = withPageUpdate(
        signedPdf, doc, note, "<</Type/Annot/Subtype/Text/Rect[10 10 30 30]/Contents(nota)>>\n",
        pg.num, page);
    QTest::newRow("later update adds a note") << upd << true << 1 << true << true << false << true
                                              << "SHA-256" << ets << "Signature is Valid.";
  }

  // Files signed by pdfsig itself (adbe.pkcs7.detached, and the digest asked for).
  const QString nss = dir_.filePath(QStringLiteral("nss"));
  const QString in = dir_.filePath(QStringLiteral("para_pdfsig.pdf"));
  // pdfsig works on files, not on memory. The encrypted row further down is made from this same
  // copy.
  QVERIFY(SigningFixtures::writeFile(in, plain_));
  const QString bySig = dir_.filePath(QStringLiteral("pdfsig_sha256.pdf"));
  // The nickname is given in NSS's "token:nickname" form and must match the certificate that
  // initTestCase() imported.
  const RunTool::Result r =
      RunTool::run(QStringLiteral("pdfsig"), {"-add-signature", "-nssdir", "sql:" + nss, "-nick",
                                              "NSS Certificate DB:FULANO DE TAL:12345678901",
                                              "-digest", "SHA256", "-reason", "teste", in, bySig});
  QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
  const QByteArray pdfsigPdf = SigningFixtures::readFile(bySig);
  QTest::newRow("pdfsig -add-signature")
      << pdfsigPdf << true << 1 << true << true << true << false << "SHA-256"
      << "adbe.pkcs7.detached"
      << "Signature is Valid.";
  // poppler 22.12 signs with SHA-256 only: the other digests come from openssl cms over the
  // ranges of the file pdfsig prepared.
  qint64 pbr[4], pAt = 0, pLen = 0;
  QVERIFY(byteRange(pdfsigPdf, pbr, &pAt, &pLen));
  // These are the bytes a detached signature is made over: all but the gap that holds /Contents.
  QVERIFY(SigningFixtures::writeFile(dir_.filePath(QStringLiteral("ranges.bin")),
                                     pdfsigPdf.left(pbr[1]) + pdfsigPdf.mid(pbr[2])));
  for (const char* md : {"sha384", "sha512"}) {
    const QString cmsPath = dir_.filePath(QStringLiteral("cms_%1.der").arg(md));
    QByteArray log;
    // -binary stops openssl from turning line ends into CR LF, which would alter the digest.
    // Without -nodetach the CMS leaves the content out, as adbe.pkcs7.detached requires.
    QVERIFY2(SigningFixtures::shell(
                 QStringLiteral("openssl cms -sign -binary -md %1 -outform DER -nosmimecap "
                                "-signer '%2' -inkey '%3' -in '%4' -out '%5'")
                     .arg(md, certs_.fulanoPem, certs_.fulanoKey,
                          dir_.filePath(QStringLiteral("ranges.bin")), cmsPath),
                 &log) == 0,
             log.constData());
    const QByteArray hex = SigningFixtures::readFile(cmsPath).toHex();
    QByteArray resigned = pdfsigPdf;
    // Digits between the "<" and the ">", both of which stay in place.
    const qint64 room = pbr[2] - pbr[1] - 2;
    QVERIFY(hex.size() <= room);
    // Zeros fill what the CMS leaves over, so the file keeps its length and the range numbers stay
    // true.
    resigned.replace(pbr[1] + 1, room, hex.leftJustified(int(room), '0'));
    // Drops "sha" from the openssl name: "sha384" becomes "SHA-384".
    const QString name = QStringLiteral("SHA-%1").arg(QString::fromLatin1(md).mid(3));
    QTest::newRow(qPrintable(QStringLiteral("openssl cms -md %1").arg(md)))
        << resigned << true << 1 << true << true << true << false << name << "adbe.pkcs7.detached"
        << "Signature is Valid.";
  }

  QTest::newRow("unsigned") << plain_ << true << 0 << false << false << false << false << ""
                            << ""
                            << "";
  const QString enc = dir_.filePath(QStringLiteral("enc.pdf"));
  // The user password is not empty, so the file cannot be opened without being given one.
  QVERIFY(SigningFixtures::qpdf({"--encrypt", "u", "o", "256", "--"}, in, enc));
  QTest::newRow("encrypted") << SigningFixtures::readFile(enc) << false << 0 << false << false
                             << false << false << ""
                             << ""
                             << "";
}

// Checks our own reading first, then poppler's on the same bytes where the row names a verdict.
void TestPdfInspect::cases() {
  QFETCH(QByteArray, pdf);
  QFETCH(bool, readable);
  QFETCH(int, count);
  QFETCH(QString, pdfsigSays);
  PdfSign::DocumentInfo info;
  QString error;
  QCOMPARE(PdfSign::inspect(pdf, &info, &error), readable);
  // A refusal must name its cause, that the file is protected. Nothing else in the row is checked.
  if (!readable) {
    QVERIFY2(error.contains(QStringLiteral("protegido")), qPrintable(error));
    return;
  }
  QCOMPARE(info.pageCount, 2);
  QCOMPARE(info.pageSizes.size(), 2);
  // A4 in points, 210 by 297 mm at 72 to the inch, within one point.
  QVERIFY(qAbs(info.pageSizes[0].width() - 595.3) < 1 &&
          qAbs(info.pageSizes[0].height() - 841.9) < 1);
  QCOMPARE(info.signatures.size(), count);
  if (count) {
    const PdfSign::SignatureInfo& s = info.signatures.first();
    QTEST(s.verifiable, "verifiable");
    QTEST(s.intact, "intact");
    QTEST(s.coversFile, "coversFile");
    QTEST(s.changedAfter, "changedAfter");
    QTEST(s.digestName, "digest");
    QTEST(s.subFilter, "subFilter");
    QCOMPARE(s.signerName, QStringLiteral("FULANO DE TAL:12345678901"));
  }
  // -nocert leaves out the certificate checks, so the test certificates need no trusted root. The
  // verdict is read from the printed text, not from the exit code.
  if (!pdfsigSays.isEmpty()) {
    const QString file = dir_.filePath(QStringLiteral("caso.pdf"));
    QVERIFY(SigningFixtures::writeFile(file, pdf));
    const RunTool::Result r = RunTool::run(QStringLiteral("pdfsig"), {"-nocert", file});
    QVERIFY2(QString::fromUtf8(r.out).contains(pdfsigSays), r.out.constData());
  }
}

void TestPdfInspect::twoSignatures() {
  const QByteArray once = signPfx(plain_, certs_.fulanoPfx, QStringLiteral("primeira"));
  const QByteArray twice = signPfx(once, certs_.empresaPfx, QStringLiteral("segunda"));
  // The second signing must be a pure append: a change to an earlier byte would break the first
  // signature.
  QVERIFY(twice.startsWith(once));
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(twice, &info));
  QCOMPARE(info.signatures.size(), 2);
  QCOMPARE(info.signatures[0].reason, QStringLiteral("primeira"));
  QVERIFY(info.signatures[0].intact);
  QVERIFY(!info.signatures[0].coversFile);
  QVERIFY(!info.signatures[0].changedAfter);  // the later update only adds a signature
  QCOMPARE(info.signatures[1].signerName, QStringLiteral("EMPRESA TESTE LTDA:12345678000195"));
  QVERIFY(info.signatures[1].intact);
  QVERIFY(info.signatures[1].coversFile);
  QVERIFY(info.signatures[0].fieldName != info.signatures[1].fieldName);
  // qpdf sees two signature fields on the last page.
  const QString file = dir_.filePath(QStringLiteral("duas.pdf"));
  QVERIFY(SigningFixtures::writeFile(file, twice));
  const RunTool::Result j =
      RunTool::run(QStringLiteral("qpdf"), {"--json=2", "--json-key=acroform", file});
  // Output that is not JSON parses to an empty object, so it ends as zero fields and fails the
  // count below.
  const QJsonObject acro = QJsonDocument::fromJson(j.out).object().value("acroform").toObject();
  const QJsonArray fields = acro.value("fields").toArray();
  QCOMPARE(fields.size(), 2);
  // A set, so two fields sharing one name would leave a single entry.
  QSet<QString> names;
  for (const QJsonValue& f : fields) {
    QCOMPARE(f.toObject().value("fieldtype").toString(), QStringLiteral("/Sig"));
    QCOMPARE(f.toObject().value("pageposfrom1").toInt(), 2);
    names.insert(f.toObject().value("fullname").toString());
  }
  QCOMPARE(names.size(), 2);
  const QString report =
      QString::fromUtf8(RunTool::run(QStringLiteral("pdfsig"), {"-nocert", file}).out);
  QCOMPARE(report.count(QStringLiteral("Signature is Valid.")), 2);
  // Both signatures are valid, but only the later one reaches the end of the file.
  QCOMPARE(report.count(QStringLiteral("Total document signed")), 1);
}

void TestPdfInspect::shortenedWhileRead_data() {
  QTest::addColumn<double>("keep");  // share of the file left
  // -1 is not a share but a mark for "all but the last byte". That cut may leave every mapped page
  // in place, so it has to be noticed without a fault on reading.
  QTest::newRow("nada") << 0.0;
  QTest::newRow("metade") << 0.5;
  QTest::newRow("menos um byte") << -1.0;
}

// Another program shortens the file just after it is mapped: the check says so instead of
// ending the program on the pages gone from under it.
void TestPdfInspect::shortenedWhileRead() {
  QFETCH(double, keep);
  const QByteArray pdf = signPfx(plain_, certs_.fulanoPfx, QStringLiteral("cortado"));
  // With pages of 4096 bytes, more than three of them make sure that halving the file takes whole
  // pages from under the mapping. At 12289 bytes, 6144 are left and the last two of four pages are
  // gone.
  QVERIFY(pdf.size() > 3 * 4096);
  const QString path = dir_.filePath(QStringLiteral("cortado.pdf"));
  QVERIFY(SigningFixtures::writeFile(path, pdf));
  const qint64 left = keep < 0 ? pdf.size() - 1 : qint64(pdf.size() * keep);
  // The hook runs inside inspectFile(), once the file is mapped, which makes the timing of the cut
  // certain.
  MappedFile::setAfterMapHook([&](const QString& p) { QFile::resize(p, left); });
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  PdfSign::DocumentInfo info;
  QString error;
  const bool ok = PdfSign::inspectFile(f, &info, &error);
  // Taken off before the result is checked, because a failing check returns and the hook holds
  // `left` by reference.
  MappedFile::setAfterMapHook({});
  QVERIFY(!ok);
  QCOMPARE(error, QStringLiteral("O arquivo cortado.pdf mudou durante a leitura."));
  // A failed read leaves no half-filled result behind.
  QCOMPARE(info.pageCount, 0);
  QVERIFY(info.signatures.isEmpty());
}

QTEST_MAIN(TestPdfInspect)
#include "tst_pdfsigncheck.moc"
