// The PDF text reader over files of the producers users have (LibreOffice, Ghostscript, also
// rewriting LibreOffice's subset fonts, Chromium's printing, cairo, reportlab, Qt's QPdfWriter,
// and qpdf rewrites of each with object streams), page by page against pdftotext: words found
// and words right, and no control characters.
#include <QDir>
#include <QtTest>

#include "pdf/PdfText.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace {

QStringList palavras(const QString& texto) {
  return texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Words of `a` also in `b`, each counted as often as both hold it.
int comuns(const QStringList& a, const QStringList& b) {
  QHash<QString, int> resto;
  for (const QString& w : b) ++resto[w];
  int n = 0;
  for (const QString& w : a) {
    auto it = resto.find(w);
    if (it != resto.end() && it.value() > 0) {
      --it.value();
      ++n;
    }
  }
  return n;
}

}  // namespace

class TstPdfCorpus : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void producers_data() {
    QTest::addColumn<QString>("arquivo");
    const QDir corpus(TestPaths::data(QStringLiteral("sigef/pdf/corpus")));
    for (const QString& f : corpus.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
      QTest::newRow(qPrintable(f)) << corpus.filePath(f);
  }
  void producers() {
    QFETCH(QString, arquivo);
    const RunTool::Result n =
        RunTool::run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), arquivo});
    const int paginas = n.out.trimmed().toInt();
    QVERIFY(paginas >= 1);
    const QString base = QFileInfo(arquivo).completeBaseName();
    for (int i = 1; i <= paginas; ++i) {
      const QString pag = dir_.filePath(QStringLiteral("%1-p%2.pdf").arg(base).arg(i));
      const RunTool::Result q =
          RunTool::run(QStringLiteral("qpdf"), {arquivo, QStringLiteral("--pages"), arquivo,
                                                QString::number(i), QStringLiteral("--"), pag});
      QVERIFY2(q.exitCode == 0 || q.exitCode == 3, q.err.constData());
      const RunTool::Result o =
          RunTool::run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pag, QStringLiteral("-")});
      QCOMPARE(o.exitCode, 0);
      const QStringList esperado = palavras(QString::fromUtf8(o.out));
      const QString texto = PdfText::extractTextToUnicode(pag);
      if (esperado.isEmpty()) {  // a blank page (LibreOffice's web layout makes one)
        QCOMPARE(palavras(texto), QStringList());
        continue;
      }
      for (const QChar c : texto)
        QVERIFY2(c == QLatin1Char('\n') ||
                     !(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format),
                 qPrintable(QStringLiteral("página %1: caractere de controle U+%2")
                                .arg(i)
                                .arg(c.unicode(), 4, 16, QLatin1Char('0'))));
      const QStringList nossas = palavras(texto);
      const int certas = comuns(nossas, esperado);
      const double recall = double(certas) / esperado.size();
      const double precisao = nossas.isEmpty() ? 0.0 : double(certas) / nossas.size();
      qInfo("%s página %d: recall %.3f precisão %.3f (%lld palavras)", qPrintable(base), i, recall,
            precisao, qlonglong(esperado.size()));
      QVERIFY2(
          recall >= 0.95 && precisao >= 0.95,
          qPrintable(QStringLiteral("página %1: recall %2, precisão %3\nnosso: %4\npdftotext: %5")
                         .arg(i)
                         .arg(recall)
                         .arg(precisao)
                         .arg(nossas.join(' '), esperado.join(' '))));
    }
  }
};

QTEST_MAIN(TstPdfCorpus)
#include "tst_pdfcorpus.moc"
