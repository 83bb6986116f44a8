// The structure reader over hand-made and hostile files: cross-reference streams, object
// streams, hybrid files, offsets a few bytes off, cycles and absurd sizes. What it cannot read
// is refused and never updated.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "pdf/PdfSign.h"
#include "pdf/PdfSignInterno.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {
// The result is empty when the file is missing, unreadable or truly empty. files() tests for that
// first, so that a lost corpus file is reported as such and not taken for an input the reader
// refused.
QByteArray corpus(const QString& name) {
  QFile f(TestPaths::sourceDir() + QStringLiteral("/fuzz/corpus/fuzz_pdf_inspect/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestPdfStructure : public QObject {
  Q_OBJECT
 private slots:
  void files_data();
  void files();
  void predictors_data();
  void predictors();
};

// The refusal column holds a fragment of the reader's message, compared only in the rows marked
// unreadable. Rows that are readable but not qpdfClean are still signed and inspected again; only
// the outside check of the signed copy is left out for them.
void TestPdfStructure::files_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("readable");
  QTest::addColumn<QSizeF>("size");     // the one sheet as shown
  QTest::addColumn<bool>("qpdfClean");  // qpdf --check of the signed copy
  QTest::addColumn<QString>("refusal");
  const QSizeF portrait(200, 300);
  QTest::newRow("xref stream") << "xref-stream.pdf" << true << portrait << true << "";
  QTest::newRow("object stream") << "objstm.pdf" << true << portrait << true << "";
  // The expected size is 300 × 200 where the other readable rows have 200 × 300: the reader has to
  // report the sheet after its rotation, not the box as stored.
  QTest::newRow("hybrid, rotated") << "hybrid.pdf" << true << QSizeF(300, 200) << true << "";
  QTest::newRow("offsets 3 bytes off") << "offsets-off.pdf" << true << portrait << false << "";
  QTest::newRow("/Prev cycle") << "prev-cycle.pdf" << true << portrait << false << "";
  QTest::newRow("/Kids cycle") << "kids-cycle.pdf" << true << portrait << false << "";
  QTest::newRow("huge /Length") << "huge-length.pdf" << true << portrait << false << "";
  QTest::newRow("offset past the end")
      << "offset-past-end.pdf" << false << QSizeF() << false << "catálogo";
  QTest::newRow("no startxref") << "no-startxref.pdf" << false << QSizeF() << false
                                << "referências cruzadas";
  QTest::newRow("deep nesting") << "deep-nesting.pdf" << false << QSizeF() << false << "catálogo";
  QTest::newRow("encrypted") << "encrypt.pdf" << false << QSizeF() << false << "protegido";
  QTest::newRow("/Columns 0") << "columns-zero.pdf" << false << QSizeF() << false
                              << "referências cruzadas";
  QTest::newRow("huge /N") << "huge-n.pdf" << false << QSizeF() << false << "catálogo";
}

// One row takes the same bytes through inspect() and signBytes() and wants one verdict from both.
// A readable file then goes round once more: the signed output is inspected again and, where the
// row says so, handed to qpdf.
void TestPdfStructure::files() {
  QFETCH(QString, file);
  QFETCH(bool, readable);
  QFETCH(QSizeF, size);
  QFETCH(bool, qpdfClean);
  QFETCH(QString, refusal);
  const QByteArray bytes = corpus(file);
  QVERIFY(!bytes.isEmpty());
  QElapsedTimer t;
  t.start();
  PdfSign::DocumentInfo info;
  QString error;
  QCOMPARE(PdfSign::inspect(bytes, &info, &error), readable);
  if (!readable) {
    QVERIFY2(error.contains(refusal), qPrintable(error));
  } else {
    QCOMPARE(info.pageCount, 1);
    // value(0) gives an invalid size when the list is empty, so a page without a size fails the
    // comparison instead of reading past the list.
    QCOMPARE(info.pageSizes.value(0), size);
  }
  // Signing: the same verdict; a refused file is never updated.
  QByteArray out;
  int calls = 0;
  // The callback stands in for a signer: it counts its calls and returns 64 fixed bytes. Appending
  // d.left(0) adds nothing and merely uses the parameter.
  const bool signedOk = PdfSign::signBytes(
      bytes, PdfSign::StampInfo(),
      [&](const QByteArray& d, QString*) {
        ++calls;
        return QByteArray(64, '\x30') + d.left(0);
      },
      &out, &error);
  QCOMPARE(signedOk, readable);
  // The timer was started before inspect(), so the limit covers reading and signing together. It
  // is what catches a cycle or an absurd declared size that ends at last but after far too much
  // work.
  QVERIFY(t.elapsed() < TimeScale::ms(1000) * 20);
  if (!readable) {
    QVERIFY(out.isEmpty());
    QCOMPARE(calls, 0);
    return;
  }
  QCOMPARE(calls, 1);
  // Signing appends an update: the original bytes must stay untouched as the beginning of the
  // output.
  QVERIFY(out.startsWith(bytes));
  PdfSign::DocumentInfo again;
  QVERIFY(PdfSign::inspect(out, &again, &error));
  QCOMPARE(again.signatures.size(), 1);
  QVERIFY(!again.signatures[0].verifiable);  // the stand-in CMS is no CMS
  QVERIFY(again.signatures[0].coversFile);
  QCOMPARE(again.signatures[0].widgets.size(), 1);
  if (qpdfClean) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(out) == out.size());
    // Closed before qpdf starts, so that no part of the file is still in this process's buffer.
    f.close();
    const RunTool::Result r = RunTool::run(QStringLiteral("qpdf"), {"--check", path});
    QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
  }
}

// In the average row the left neighbour is already decoded: 02 + (00 + 10) / 2 = 0a, then 02 + (0a
// + 20) / 2 = 17, then 25 and 34, halves rounded down. With these values Paeth picks the byte
// above at each step, so its result equals that of the up row.
void TestPdfStructure::predictors_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<QByteArray>("row");       // one encoded row after the filter byte
  QTest::addColumn<QByteArray>("previous");  // the decoded row before it
  QTest::addColumn<QByteArray>("expected");
  const QByteArray prev = QByteArray::fromHex("10203040");
  QTest::newRow("none") << 0 << QByteArray::fromHex("01020304") << prev
                        << QByteArray::fromHex("01020304");
  QTest::newRow("sub") << 1 << QByteArray::fromHex("01010101") << prev
                       << QByteArray::fromHex("01020304");
  QTest::newRow("up") << 2 << QByteArray::fromHex("01010101") << prev
                      << QByteArray::fromHex("11213141");
  QTest::newRow("average") << 3 << QByteArray::fromHex("02020202") << prev
                           << QByteArray::fromHex("0a172534");
  QTest::newRow("paeth") << 4 << QByteArray::fromHex("01010101") << prev
                         << QByteArray::fromHex("11213141");
}

void TestPdfStructure::predictors() {
  QFETCH(int, filter);
  QFETCH(QByteArray, row);
  QFETCH(QByteArray, previous);
  QFETCH(QByteArray, expected);
  // First row: "none" with the previous values, then the row under test.
  QByteArray in;
  in += char(0);
  in += previous;
  in += char(filter);
  in += row;
  QByteArray out;
  QVERIFY(PdfSign::interno::unpredict(in, 12, 1, 8, 4, &out));
  // Four columns make four decoded bytes a row, so mid(4) skips the first row and leaves the one
  // under test.
  QCOMPARE(out.mid(4).toHex(), expected.toHex());
  QVERIFY(!PdfSign::interno::unpredict(in, 12, 1, 8, 0, &out));  // /Columns 0 refused
}

QTEST_MAIN(TestPdfStructure)
#include "tst_pdfstructure.moc"
