// The memorial's PDF against outside readers: pdfinfo (A4 portrait, title, creator),
// pdftotext (the same text as LibreOffice's PDF of our DOCX, the table header on every
// page), pdftoppm and PIL (the letterhead under every page, the same pages under both
// themes with every word inked dark).
#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "base/AppTheme.h"
#include "documents/Memorial.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/common/DocxOracle.h"
#include "tests/common/PaperInk.h"
#include "tests/common/RunTool.h"

namespace {

// The text frame of our pages in points (the Word margins: 851 twips left, 1985 top, a
// frame 10348 twips wide and 14286 high), a point wider each way. Qt 6.4's text layout
// also paints the line just above a page's clip (clipped away, so not seen, but present
// for text extraction): what a reader sees is the text inside the frame.
const QRectF kFrame(851 / 20.0 - 1, 1985 / 20.0 - 1, 10348 / 20.0 + 2, 14286 / 20.0 + 2);

int pages(const QJsonObject& info) {
  return info.value(QStringLiteral("Pages")).toString().toInt();
}

Memorial::Data large(int n) {
  Memorial::Data d = DocumentFixtures::memorial(QStringLiteral("memorial_12.json"));
  const QList<Memorial::Vertex> base = d.vertices;
  d.vertices.clear();
  for (int i = 0; i < n; ++i) {
    Memorial::Vertex v = base[i % base.size()];
    v.codigo = QStringLiteral("ABC1-M-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    v.confrontante = i % 25 == 0 ? QStringLiteral("Imóvel de Matrícula nº %1").arg(i) : QString();
    d.vertices << v;
  }
  return d;
}

// Pages of the PDF on which PIL finds the letterhead's blue (20,120,200, JPEG-tolerant).
QString pagesWithBlue(const QString& pdf, const QString& folder) {
  QDir().mkpath(folder);
  RunTool::run(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf,
                folder + QStringLiteral("/pg")});
  const RunTool::Result r =
      RunTool::python(QStringLiteral("import sys, glob\nfrom PIL import Image\nout = []\n"
                                     "for f in sorted(glob.glob(sys.argv[1] + '/pg*.png')):\n"
                                     "  im = Image.open(f).convert('RGB')\n"
                                     "  ok = any(abs(r-20) < 30 and abs(g-120) < 30 and abs(b-200) "
                                     "< 30 for (r, g, b) in im.getdata())\n"
                                     "  out.append('1' if ok else '0')\n"
                                     "print(''.join(out))\n"),
                      {folder});
  return QString::fromUtf8(r.out).trimmed();
}

}  // namespace

class TstMemorialPdf : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString jpeg;

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    jpeg = DocumentFixtures::letterheadJpeg(dir.path());
    QVERIFY(!jpeg.isEmpty());
  }

  void sameTextAsLibreOffice_data() {
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<bool>("timbrado");
    QTest::newRow("12, corrido SIGEF") << 12 << 0 << false;
    QTest::newRow("12, tabela SIGEF, timbrado") << 12 << 2 << true;
    QTest::newRow("3, tabela simples") << 3 << 3 << false;
    QTest::newRow("150, tabela SIGEF sem altitude, timbrado") << 150 << 5 << true;
    QTest::newRow("150, corrido simples") << 150 << 1 << false;
  }
  void sameTextAsLibreOffice() {
    QFETCH(int, vertices);
    QFETCH(int, modelo);
    QFETCH(bool, timbrado);
    Memorial::Data d = vertices == 3 ? DocumentFixtures::memorial(QStringLiteral("memorial_3.json"))
                                     : large(vertices);
    d.modelo = modelo;
    d.timbrado = timbrado ? jpeg : QString();
    const QString tag = QStringLiteral("m%1_%2").arg(modelo).arg(vertices);
    const QString ours = dir.filePath(tag + QStringLiteral(".pdf"));
    const QString docx = dir.filePath(tag + QStringLiteral("_lo.docx"));
    QString err;
    QVERIFY2(Memorial::generatePdf(ours, d, &err), qPrintable(err));
    QVERIFY2(Memorial::generateDocx(docx, d, &err), qPrintable(err));
    const QString theirs = DocxOracle::convertToPdf(docx, dir.filePath(QStringLiteral("perfil")));
    QVERIFY(!theirs.isEmpty());

    const QJsonObject info = DocxOracle::pdfInfo(ours);
    QVERIFY2(
        info.value(QStringLiteral("Page size"))
            .toString()
            .contains(QRegularExpression(QStringLiteral("^595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))),
        qPrintable(info.value(QStringLiteral("Page size")).toString()));
    QCOMPARE(info.value(QStringLiteral("Title")).toString(),
             QStringLiteral("Memorial Descritivo — ") + d.imovel);
    QCOMPARE(info.value(QStringLiteral("Creator")).toString(), QStringLiteral("Marvendo"));

    const QJsonObject reading = DocxOracle::read(docx);
    const QStringList headers = DocxOracle::headerFlats(reading);
    QCOMPARE(DocxOracle::withoutRepeats(DocxOracle::pdfFlat(ours, 0, 0, kFrame), headers),
             DocxOracle::withoutRepeats(DocxOracle::pdfFlat(theirs), headers));
    qInfo("páginas: nosso PDF %d, LibreOffice %d", pages(info), pages(DocxOracle::pdfInfo(theirs)));

    // A vertex table over several pages repeats its header at the top of each.
    if (vertices == 150 && modelo == 5) {
      QVERIFY(pages(info) >= 3);
      const QString header = headers.value(0);  // the vertex table's
      QVERIFY(header.startsWith(QStringLiteral("DeParaAzimute")));
      for (int p = 2; p <= pages(info) - 1; ++p)
        QVERIFY2(DocxOracle::pdfFlat(ours, p, p, kFrame).startsWith(header),
                 qPrintable(QString::number(p)));
    }
    if (timbrado)
      QCOMPARE(pagesWithBlue(ours, dir.path() + QLatin1Char('/') + tag),
               QString(pages(info), QLatin1Char('1')));
  }

  void emptyRecordIsOnePage_data() {
    QTest::addColumn<bool>("timbrado");
    QTest::newRow("plain") << false;
    QTest::newRow("letterhead") << true;
  }
  void emptyRecordIsOnePage() {
    QFETCH(bool, timbrado);
    Memorial::Data d;
    d.modelo = 1;
    d.timbrado = timbrado ? jpeg : QString();
    const QString pdf = dir.filePath(QStringLiteral("vazio%1.pdf").arg(timbrado));
    QVERIFY(Memorial::generatePdf(pdf, d));
    const QJsonObject info = DocxOracle::pdfInfo(pdf);
    QCOMPARE(pages(info), 1);
    QCOMPARE(info.value(QStringLiteral("Title")).toString(), QStringLiteral("Memorial Descritivo"));
    QCOMPARE(pagesWithBlue(pdf, dir.path() + QStringLiteral("/vazio%1").arg(timbrado)),
             timbrado ? QStringLiteral("1") : QStringLiteral("0"));
  }

  // Paper whatever the look: the dark and the classic theme give the same pages.
  void paperUnderBothThemes_data() {
    QTest::addColumn<int>("modelo");
    QTest::newRow("corrido SIGEF") << 0;
    QTest::newRow("tabela simples") << 3;
  }
  void paperUnderBothThemes() {
    QFETCH(int, modelo);
    Memorial::Data d = DocumentFixtures::memorial(QStringLiteral("memorial_12.json"));
    d.modelo = modelo;
    const QString dark = dir.filePath(QStringLiteral("escuro%1.pdf").arg(modelo));
    const QString classic = dir.filePath(QStringLiteral("classico%1.pdf").arg(modelo));
    applyApplicationTheme(true);
    QVERIFY(Memorial::generatePdf(dark, d));
    applyApplicationTheme(false);
    QVERIFY(Memorial::generatePdf(classic, d));
    const QString failure = PaperInk::compareThemes(dark, classic, 50);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }
};

QTEST_MAIN(TstMemorialPdf)
#include "tst_memorial_pdf.moc"
