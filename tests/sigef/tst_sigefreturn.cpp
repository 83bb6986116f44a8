// The SIGEF memorial reader: rows, footers, summary values and the angle texts.
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "pdf/PdfText.h"
#include "sigef/SigefReturn.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

using namespace SigefReturn;

// QtTest runs all the slots on one object, so they share dir_ and its files last until the end.
// Each test therefore needs file names of its own, and nada.pdf must never be created, since
// summary relies on its absence.
class TstSigefReturn : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void memorialPdf() {
    const QString p = dir_.filePath(QStringLiteral("memorial.pdf"));
    const RunTool::Result g = RunTool::run(
        TestPaths::python(), {TestPaths::data(QStringLiteral("sigef/pdf/gerar_pdf.py")),
                              QStringLiteral("memorial"), p, QStringLiteral("3")});
    // Stops here with the script's error output, before a missing PDF could show up as a wrong row
    // count.
    QVERIFY2(g.exitCode == 0, g.err.constData());
    const Result r = parsePdf(p);
    QCOMPARE(r.rows.size(), 120);
    QCOMPARE(r.denominacao, QStringLiteral("Fazenda São João"));
    QCOMPARE(r.areaText, QStringLiteral("12,3456"));  // the local-system line wins over the first
    QCOMPARE(r.areaHa, 12.3456);
    QCOMPARE(r.perimeterText, QStringLiteral("1.234,56"));
    // The dot groups thousands and the comma marks decimals, so 1.234,56 reads as 1234.56.
    // QCOMPARE on doubles is a relative fuzzy match, not a bitwise one.
    QCOMPARE(r.perimeterM, 1234.56);
    // Row 0 runs from QXZA-M-0001 to QXZA-M-0002 with Mat. 1002 and Fazenda Vizinha 2. The last
    // row, 119, points on to QXZA-M-0121 and not back to the first vertex.
    for (int i = 0; i < r.rows.size(); ++i) {
      QCOMPARE(r.rows[i].code, QStringLiteral("QXZA-M-%1").arg(i + 1, 4, 10, QLatin1Char('0')));
      QCOMPARE(r.rows[i].nextCode, QStringLiteral("QXZA-M-%1").arg(i + 2, 4, 10, QLatin1Char('0')));
      QCOMPARE(
          r.rows[i].confrontation,
          QStringLiteral("CNS: 12.096-4 | Mat. %1 | Fazenda Vizinha %2").arg(1002 + i).arg(i + 2));
    }
    // The row broken by the first page footer reads as one.
    QVERIFY(r.rows[39].longitude.startsWith(QStringLiteral("-47°30'")));
    // Longitude comes early in the row and azimuth late, so the two checks look at both ends of
    // it.
    QVERIFY(r.rows[39].azimuth.endsWith(QLatin1Char('"')));
    // The same reader over pdftotext's text of the file gives the same rows.
    const RunTool::Result o =
        RunTool::run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-enc"), QStringLiteral("UTF-8"), p, QStringLiteral("-")});
    QCOMPARE(o.exitCode, 0);
    const Result ro = parseText(QString::fromUtf8(o.out));
    QCOMPARE(ro.rows.size(), r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) QCOMPARE(rowCells(ro.rows[i]), rowCells(r.rows[i]));
  }

  // A memorial saved by LibreOffice (subset TrueType fonts): the plain extractor gives no
  // rows, the reader falls back to the page extractor and reads what pdftotext reads.
  void memorialSavedByLibreOffice() {
    QString txt = QStringLiteral("MEMORIAL DESCRITIVO\nDenominação: Fazenda Água Limpa\n");
    // For i = 1 the row is QXZA-M-0001, -47°12'11,567", -15°10'00,11" and next vertex QXZA-M-0002.
    // Adding 10 keeps the longitude seconds at two digits, 11 to 22, while the unpadded i only
    // lengthens the latitude decimals.
    for (int i = 1; i <= 12; ++i)
      txt += QStringLiteral(
                 "QXZA-M-%1 -47°12'%2,567\" -15°10'00,1%3\" 812,30 QXZA-M-%4 123°45'12,34\" "
                 "123,46 Córrego Ávila\n")
                 .arg(i, 4, 10, QLatin1Char('0'))
                 .arg(10 + i)
                 .arg(i)
                 .arg(i + 1, 4, 10, QLatin1Char('0'));
    // These lines follow the last row directly, so its confrontation has to stop at the line end;
    // the check on row 11 below depends on that.
    txt += QStringLiteral("Área (Sistema Geodésico Local)*: 12,3456 ha\nPerímetro (m): 1.234,56\n");
    const QString fonte = dir_.filePath(QStringLiteral("memorial-lo.txt"));
    QFile f(fonte);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(txt.toUtf8());
    f.close();
    const RunTool::Result c = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("--headless"),
         QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("lo")),
         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
         dir_.path(), fonte});
    QCOMPARE(c.exitCode, 0);
    const QString pdf = dir_.filePath(QStringLiteral("memorial-lo.pdf"));
    // Guards the premise of the test: if the plain extractor found rows in this file, parsePdf
    // would have no need of its fallback and the checks below would no longer exercise it.
    QVERIFY(parseText(PdfText::extractText(pdf)).rows.isEmpty());
    const Result r = parsePdf(pdf);
    QCOMPARE(r.rows.size(), 12);
    const RunTool::Result o =
        RunTool::run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    const Result ro = parseText(QString::fromUtf8(o.out));
    // Fixing the count on both sides keeps the loop in range and rules out a match between two
    // empty results.
    QCOMPARE(ro.rows.size(), 12);
    for (int i = 0; i < 12; ++i) QCOMPARE(rowCells(r.rows[i]), rowCells(ro.rows[i]));
    // rowCells leaves the confrontation out, so it is checked separately here.
    QCOMPARE(r.rows[11].confrontation, QStringLiteral("Córrego Ávila"));
    QCOMPARE(r.areaHa, 12.3456);
    QCOMPARE(r.perimeterM, 1234.56);
  }

  // The footer cut by itself, as the returned memorial and the import's confrontation texts
  // use it: each footer sentence up to the first page number after it.
  void semRodapes_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sem");
    // The sentence alone, ending in a blank; each case adds its own page number or none.
    const QString f = QStringLiteral(
        "Este Memorial Descritivo foi gerado automaticamente pelo Sigef em 1/2/2025 ");
    QTest::newRow("sem rodapé") << "Estrada Municipal"
                                << "Estrada Municipal";
    // Only the footer goes: the blank before the sentence and the one after the page number both
    // stay, hence two blanks.
    QTest::newRow("um rodapé") << "antes " + f + "Página 1 / 3 depois"
                               << "antes  depois";
    // Each sentence pairs with the nearest page number, so the b between the footers survives. A
    // cut reaching to the last page number would take it too. Blanks around the slash are
    // optional.
    QTest::newRow("dois rodapés, sem acento e em maiúsculas")
        << "a " + f + "Pagina 1/2 b " + f.toUpper() + "PÁGINA 2 /2 c"
        << "a  b  c";
    // The second sentence has no page number after it and stays whole, rather than taking the rest
    // of the text with it.
    QTest::newRow("frase sem número de página fica") << "a " + f + "Página 1 / 3 b " + f + "fim"
                                                     << "a  b " + f + "fim";
    QTest::newRow("número de página sem frase fica") << "Página 1 / 3"
                                                     << "Página 1 / 3";
    QTest::newRow("vazio") << ""
                           << "";
  }

  void semRodapes() {
    QFETCH(QString, texto);
    QFETCH(QString, sem);
    // The qualifier is needed: inside the class the plain name finds this slot, which takes no
    // argument, before the function from the namespace.
    QCOMPARE(SigefReturn::semRodapes(texto), sem);
  }

  void rows_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("primeira");  // cells of the first row and its confrontation
    QTest::addColumn<int>("linhas");
    // Start of a row up to the blank before the altitude; each case supplies the rest.
    const QString a = QStringLiteral("AB12-M-0001 -47°12'34,567\" -15°10'00,1\" ");
    // The footer falls between the altitude and the next vertex. Once it is cut the row reads on,
    // blanks inside the azimuth go, and numbers come out with two decimals: 812,3 as 812,30 and
    // 123,456 as 123,46.
    QTest::newRow("rodapé dentro da linha")
        << a + "812,3\nEste Memorial Descritivo foi gerado automaticamente pelo Sigef em "
               "1/2/2025\nPágina 1 / 3\n"
               "AB12-M-0002 123° 45' 12,34 \" 123,456 Estrada\n"
        << QStringList{"AB12-M-0001", "-47°12'34,567\"", "-15°10'00,1\"", "812,30",
                       "AB12-M-0002", "123°45'12,34\"",  "123,46",        "Estrada"}
        << 1;
    // The code on the following line opens a new row and must not be taken as the confrontation of
    // the first. The azimuth may stop at minutes, so 5 is the distance and not its seconds.
    QTest::newRow("sem confrontação, próxima linha")
        << a + "812 AB12-M-0002 10°20' 5\nAB12-M-0002 -47°12'34,567\" -15°10'00,1\" 812,3456 "
               "AB12-M-0001 1°2'3\" 4,5\n"
        << QStringList{"AB12-M-0001", "-47°12'34,567\"", "-15°10'00,1\"", "812,00",
                       "AB12-M-0002", "10°20'",          "5,00",          ""}
        << 2;
    // The blanks before the next row's code are no confrontation: that row is read too.
    QTest::newRow("sem confrontação, próxima linha recuada")
        << a + "812 AB12-M-0002 10°20' 5 \n  AB12-M-0002 -47°12'34,567\" -15°10'00,1\" 812,3456 "
               "AB12-M-0001 1°2'3\" 4,5 Rio Claro\n"
        << QStringList{"AB12-M-0001", "-47°12'34,567\"", "-15°10'00,1\"", "812,00",
                       "AB12-M-0002", "10°20'",          "5,00",          ""}
        << 2;
    // When nothing follows the distance on its line, the next line gives the confrontation,
    // without its leading blanks.
    QTest::newRow("confrontação na linha seguinte")
        << a + "812,5 AB12-M-0002 10°20'30\" 5\n  Córrego Fundo\n"
        << QStringList{"AB12-M-0001", "-47°12'34,567\"", "-15°10'00,1\"", "812,50",
                       "AB12-M-0002", "10°20'30\"",      "5,00",          "Córrego Fundo"}
        << 1;
    // Here the longitude lacks its closing seconds mark, and a coordinate needs it even though an
    // azimuth may do without seconds.
    QTest::newRow("sem sinal de segundos")
        << QStringLiteral("AB12-M-0001 -47°12'34,567 -15°10'00,1\" 1 AB12-M-0002 1°2' 3")
        << QStringList() << 0;
    QTest::newRow("minúsculas") << QStringLiteral(
                                       "ab12-m-0001 -47°12'34\" -15°10'00\" 1 AB12-M-0002 1°2' 3")
                                << QStringList() << 0;
  }
  void rows() {
    QFETCH(QString, texto);
    QFETCH(QStringList, primeira);
    QFETCH(int, linhas);
    const Result r = parseText(texto);
    QCOMPARE(r.rows.size(), linhas);
    // The cases without rows have no first row to index.
    if (!linhas) return;
    // Seven cells from rowCells plus the confrontation make the eight strings of the expected
    // list.
    QCOMPARE(rowCells(r.rows[0]) << r.rows[0].confrontation, primeira);
  }

  void summary() {
    // Label variants: extra words before the colon, a value on the next line with a leading blank,
    // a missing accent, and a last line with no line break after it.
    const Result r = parseText(
        QStringLiteral("x\nÁrea Total (ha): 1.234,5678 ha\nDenominação do imóvel:\n Sítio Bom\n"
                       "Perimetro: 10,5"));
    QCOMPARE(r.areaText, QStringLiteral("1.234,5678"));
    QCOMPARE(r.areaHa, 1234.5678);
    QCOMPARE(r.denominacao, QStringLiteral("Sítio Bom"));
    QCOMPARE(r.perimeterM, 10.5);
    const Result vazio = parseText(QStringLiteral("Área: 12 m2"));  // no line break before, no "ha"
    // A missing area leaves the text empty and the number at 0, so the empty text is what tells it
    // from a real zero.
    QVERIFY(vazio.areaText.isEmpty());
    QCOMPARE(vazio.areaHa, 0.0);
    QVERIFY(parsePdf(dir_.filePath(QStringLiteral("nada.pdf"))).rows.isEmpty());
    // Headers and cells must agree in number, even for a default Row, or columns and titles would
    // no longer line up.
    QCOMPARE(headers().size(), 7);
    QCOMPARE(rowCells(Row()).size(), 7);
  }

  void dms_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("graus");
    // 47 + 30/60 = 47.5, negated by the leading minus; the seconds mark is not required here.
    QTest::newRow("menos") << "-47°30'00" << -47.5;
    // O stands for oeste, so west is negative without a minus sign.
    QTest::newRow("oeste") << "47°30'00 O" << -47.5;
    QTest::newRow("sul") << "22°15'00,0\" S" << -22.25;
    QTest::newRow("leste") << "22°15'00 L" << 22.25;
    // Minus and S together negate once and do not cancel out; the letter may be lower case.
    QTest::newRow("menos e sul") << "-22°15'00 s" << -22.25;
    // Minutes are not limited to 59: 1 + 90/60 = 2.5.
    QTest::newRow("minutos acima de 59") << "1°90'0" << 2.5;
    // Numbers without degree and minute signs give NaN rather than a guess.
    QTest::newRow("sem sinais") << "47 30 00" << qQNaN();
  }
  void dms() {
    QFETCH(QString, texto);
    QFETCH(double, graus);
    const double v = dmsToDegrees(texto);
    // NaN differs from everything, itself included, so the tolerance test below could never pass
    // for it.
    if (std::isnan(graus))
      QVERIFY(std::isnan(v));
    else
      QVERIFY2(std::fabs(v - graus) < 1e-12, qPrintable(QString::number(v, 'g', 17)));
  }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstSigefReturn)
#include "tst_sigefreturn.moc"
