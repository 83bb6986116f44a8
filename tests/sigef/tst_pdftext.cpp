// PDF text extraction, plain and page by page: edge cases on small hand-made files and
// the words of files made by outside tools compared with those of pdftotext.
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "pdf/PdfText.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {

// A file of numbered objects; the reader needs no cross-reference table.
QByteArray pdfDe(const QList<QPair<int, QByteArray>>& objetos) {
  QByteArray f = "%PDF-1.4\n";
  // Objects are written in list order, not by number. Tests use this to place objects freely or to
  // give the same number twice.
  for (const auto& [n, corpo] : objetos)
    f += QByteArray::number(n) + " 0 obj\n" + corpo + "\nendobj\n";
  return f + "%%EOF\n";
}

// Gives the body of a stream object, to which pdfDe adds the number and endobj. /Length is taken
// from the real size of dados. extra holds more dictionary entries and starts with a blank, as it
// directly follows that number.
QByteArray streamObj(const QByteArray& dados, const QByteArray& extra = {}) {
  return "<< /Length " + QByteArray::number(dados.size()) + extra + " >>\nstream\n" + dados +
         "\nendstream";
}

// One page (object 3) with font F1 (object 4, a simple font without ToUnicode).
QByteArray umaPagina(const QByteArray& conteudo) {
  // Only the content varies. F1 is the one font in the resources and has no /Widths, so a row that
  // names another font tests an unknown one.
  return pdfDe(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>"},
       {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {5, streamObj(conteudo)}});
}

// Sorting makes the comparison independent of reading order, as two extractors may place blocks
// differently. Repeated words stay, so their counts must agree too: "b a b" gives a, b, b.
QStringList palavras(const QString& t) {
  QStringList r = t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  r.sort();
  return r;
}

}  // namespace

// dir_ holds the files the tests write and is deleted with the object. The private helpers each
// return the path of a PDF, which the slots pass to the extractors.
class TstPdfText : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Numbers the files of escrever across the whole run, so one call never overwrites the file of
  // another.
  int n_ = 0;

  // The QFile closes when the function returns, which flushes the bytes before an extractor opens
  // the path.
  QString escrever(const QByteArray& bytes) {
    const QString p = dir_.filePath(QStringLiteral("f%1.pdf").arg(++n_));
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly)) qFatal("temp");
    f.write(bytes);
    return p;
  }

  // modo is both the script's argument and the file name, so each variant is generated once: three
  // oracle rows share base14. A failure only warns here; oracle() notices it by the missing file.
  QString gerar(const QString& modo) {
    const QString p = dir_.filePath(modo + QStringLiteral(".pdf"));
    if (QFile::exists(p)) return p;
    const RunTool::Result r = RunTool::run(
        TestPaths::python(), {TestPaths::data(QStringLiteral("sigef/pdf/gerar_pdf.py")), modo, p});
    if (r.exitCode != 0) qWarning("gerar_pdf.py %s: %s", qPrintable(modo), r.err.constData());
    return p;
  }

  QString qpdf(const QString& origem, const QStringList& opcoes, const QString& nome) {
    const QString p = dir_.filePath(nome);
    // qpdf takes its options first, then the input and the output.
    const RunTool::Result r = RunTool::run(QStringLiteral("qpdf"), opcoes + QStringList{origem, p});
    // Exit code 3 means that qpdf wrote the file but had warnings, so it counts as success.
    if (r.exitCode != 0 && r.exitCode != 3) qWarning("qpdf: %s", r.err.constData());
    return p;
  }

  QString libreoffice() {
    const QString txt = dir_.filePath(QStringLiteral("relatorio.txt"));
    QFile f(txt);
    if (!f.open(QIODevice::WriteOnly)) qFatal("temp");
    f.write(QStringLiteral(
                "Relatório de análise do SIGEF\n\n"
                "[ERRO] O vértice QXZA-M-0012 já existe na base de dados com altitude de 812,4 m.\n"
                "Confrontação: córrego Água Limpa; Ação de divisão, pêssego, último.\n")
                .repeated(3)
                .toUtf8());
    // The text must be on disk before the other process opens it.
    f.close();
    // A profile of its own inside dir_ keeps this run apart from the user's LibreOffice settings
    // and from an instance already open. The output takes its name from the input, which makes
    // relatorio.pdf.
    const RunTool::Result r = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("--headless"),
         QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("lo")),
         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
         dir_.path(), txt});
    if (r.exitCode != 0) qWarning("soffice: %s", r.err.constData());
    return dir_.filePath(QStringLiteral("relatorio.pdf"));
  }

  // Qt's PDF engine embeds its fonts as Type0 fonts with ToUnicode maps.
  QString qtPdf() {
    const QString p = dir_.filePath(QStringLiteral("qt.pdf"));
    QPdfWriter w(p);
    QPainter pt(&w);
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSize(12);
    pt.setFont(fonte);
    const QStringList linhas = {QStringLiteral("Confrontação com o córrego Água Limpa"),
                                QStringLiteral("Perímetro 1.234,56 m; área 12,3456 ha"),
                                QStringLiteral("Ação pêssego último avô ÁREA ÇÃO")};
    // QPdfWriter works at 1200 dots per inch by default, so 400 units are 24 points and the
    // 12-point lines stay clear of each other.
    for (int i = 0; i < linhas.size(); ++i) pt.drawText(200, 400 + i * 400, linhas[i]);
    w.newPage();
    pt.drawText(200, 400, QStringLiteral("Segunda página: São João do Araguaia"));
    // Ending the painter completes the document, so the file can be read once the path is
    // returned.
    pt.end();
    return p;
  }

 private slots:
  void pageExtraction_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("texto");
    // The second Td moves 14 units down, and a new baseline starts a new line of text.
    QTest::newRow("td") << QByteArray("BT /F1 12 Tf 72 700 Td (Hello) Tj 0 -14 Td (World) Tj ET")
                        << "Hello\nWorld";
    // The distance between two shows decides on the blank: at size 10 a start 20 units further
    // gives one, while the 6 units of the next row are about a letter's own advance and give none.
    QTest::newRow("espaço pelo avanço")
        << QByteArray("BT /F1 10 Tf 0 0 Td (a) Tj 20 0 Td (b) Tj ET") << "a b";
    QTest::newRow("sem espaço") << QByteArray("BT /F1 10 Tf 0 0 Td (a) Tj 6 0 Td (b) Tj ET")
                                << "ab";
    // Numbers in a TJ array are thousandths of the font size, and negative ones move right. At
    // size 12, -20 is 0.24 units (kerning) and -300 is 3.6 units (a blank).
    QTest::newRow("tj") << QByteArray("BT /F1 12 Tf [(Hel) -20 (lo) -300 (World)] TJ ET")
                        << "Hello World";
    // Tm sets absolute positions: A and B share y = 700 and so one line, while C at 690 starts the
    // next.
    QTest::newRow("tm") << QByteArray(
                               "BT /F1 12 Tf 1 0 0 1 100 700 Tm (A) Tj 1 0 0 1 200 700 Tm (B) Tj "
                               "1 0 0 1 100 690 Tm (C) Tj ET")
                        << "A B\nC";
    // A line made of blanks only is left out, but the blanks around x in a kept line stay.
    QTest::newRow("linhas em branco")
        << QByteArray("BT /F1 12 Tf (  ) Tj T* ( x ) Tj T* ET") << " x ";
    // A missing last hex digit counts as 0, so <414> is 41 40.
    QTest::newRow("hex ímpar") << QByteArray("BT /F1 12 Tf <414> Tj ET") << "A@";
    // A font name missing from the resources does not lose the text: octal 351 is 233, which is é.
    QTest::newRow("fonte desconhecida") << QByteArray("BT /F9 12 Tf (\\351) Tj ET") << "é";
    // The quote operators move to the next line before they show.
    QTest::newRow("aspas") << QByteArray("BT /F1 12 Tf (a) ' 1 2 (b) \" ET") << "a\nb";
    // Brackets without a partner must not stop the reader before the text that follows them.
    QTest::newRow("lixo") << QByteArray("BT << >> } { ) /F1 12 Tf (ok) Tj ET") << "ok";
  }
  void pageExtraction() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, texto);
    QCOMPARE(PdfText::extractTextToUnicode(escrever(umaPagina(conteudo))), texto);
  }

  void plainExtraction() {
    const QString p =
        escrever(umaPagina("BT /F1 12 Tf 72 700 Td (Hello) Tj 0 -14 Td (World) Tj ET"));
    // Here a line break comes before the first line and after the last, which extractTextToUnicode
    // does not give for the same content.
    QCOMPARE(PdfText::extractText(p), QStringLiteral("\nHello\nWorld\n"));
    // Inline image data holding "(" give no text; hex strings; A85 + Flate abbreviations.
    const QByteArray img = "q BI /W 2 /H 1 /BPC 8 /CS /G ID (x( EI Q BT (fim) Tj <414> Tj ET";
    // The file has one stream and no page, so this also shows that extractText does not depend on
    // a page tree.
    QCOMPARE(PdfText::extractText(escrever(pdfDe({{1, streamObj(img)}}))),
             QStringLiteral("fimA@\n"));
    const QString semTexto = escrever(pdfDe({{1, streamObj("   ")}, {2, "<< >>"}}));
    // Callers can tell two cases apart: an empty but non-null string means the file was read and
    // has no text, a null one that it could not be read.
    QVERIFY(PdfText::extractText(semTexto).isEmpty() && !PdfText::extractText(semTexto).isNull());
    QVERIFY(PdfText::extractTextToUnicode(semTexto).isEmpty() &&
            !PdfText::extractTextToUnicode(semTexto).isNull());
    QVERIFY(PdfText::extractText(dir_.filePath(QStringLiteral("nada.pdf"))).isNull());
    QVERIFY(PdfText::extractTextToUnicode(dir_.filePath(QStringLiteral("nada.pdf"))).isNull());
  }

  void pageOrderAndForms() {
    // Pages by object number; resources and fonts by reference; content as an array;
    // a Type0 font with ToUnicode and widths.
    const QByteArray cmap =
        "beginbfchar <0001> <00C1> <0002> <0072> <0003> <0065> <0004> <0061> endbfchar";
    const QByteArray f = pdfDe({
        {12, "<< /Type /Page /Resources 20 0 R /Contents [30 0 R 31 0 R] >>"},
        {5, "<< /Type /Page /Resources << /Font 21 0 R >> /Contents 32 0 R >>"},
        {6, "<< /Type /Pages /Kids [12 0 R 5 0 R] >>"},
        {20, "<< /Font << /F1 22 0 R >> >>"},
        {21, "<< /T0 23 0 R >>"},
        {22, "<< /Type /Font /Subtype /Type1 >>"},
        {23, "<< /Type /Font /Subtype /Type0 /DescendantFonts [24 0 R] /ToUnicode 25 0 R >>"},
        {24, "<< /W [1 [1000 400 500 500]] >>"},
        {25, streamObj(cmap)},
        {30, streamObj("BT /F1 12 Tf 0 0 Td (doze) Tj ET")},
        {31, streamObj("BT /F1 12 Tf 0 -20 Td (mais) Tj ET")},
        {32, streamObj("BT /T0 10 Tf 0 0 Td <0001000200030004> Tj 30 0 Td <0004> Tj ET")},
    });
    // Page 5 comes first although /Kids lists 12 before it. Its four glyphs are 1000 + 400 + 500 +
    // 500 = 2400 thousandths wide, 24 units at size 10, and the next show starts at 30: the gap of
    // 6 gives the blank before the last "a". "doze" and "mais" come from the two streams of page
    // 12, joined in array order.
    QCOMPARE(PdfText::extractTextToUnicode(escrever(f)), QStringLiteral("Área a\ndoze\nmais"));
  }

  // What current producers rely on: a page inheriting its resources from the page tree,
  // its /Contents naming an array object, form XObjects (nested, one naming itself,
  // forms past the depth limit), encodings with /Differences, a Type 3 font, a blank
  // glyph mapped to a tab, and word gaps measured with the glyph widths.
  void producersFeatures_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("texto");
    // Fm1 shows "marca", draws Fm2 and then names itself. That inner call has to be skipped, or
    // the text would repeat. Fm2 has no /Resources of its own and still finds F1.
    QTest::newRow("forms")
        << QByteArray(
               "BT /F1 12 Tf 0 700 Td (antes) Tj ET /Fm1 Do BT /F1 12 Tf 0 600 Td (depois) Tj ET")
        << "antes\nmarca\ninterna\ndepois";
    QTest::newRow("form depth limit") << QByteArray("/Fp0 Do") << "p0\np1\np2\np3\np4\np5\np6\np7";
    // /Differences starts at code 65, so A, B and C become Á, ç and é, while D and E keep the base
    // encoding. Octal 227 is 0x97, the long dash of WinAnsi, and code 1 has no character and gives
    // nothing.
    QTest::newRow("differences") << QByteArray("BT /F2 12 Tf (ABC\227D\001E) Tj ET") << u8"Áçé—DE";
    // F1 names no encoding, so the WinAnsi table applies: octal 200 is 0x80, the euro sign. Code 2
    // again gives nothing.
    QTest::newRow("winansi by default")
        << QByteArray("BT /F1 12 Tf (a\227b\200\002) Tj ET") << u8"a—b€";
    // Type 3 widths are scaled by the font's own matrix: 50 * 0.01 * 10 = 5 units a glyph. "ab"
    // ends at 10 and the next show starts at 12, a gap of 2.
    QTest::newRow("type 3") << QByteArray("BT /F3 10 Tf 0 0 Td <0102> Tj 12 0 Td <01> Tj ET")
                            << "ab a";
    // ToUnicode maps code 2 to a tab, which must come out as an ordinary blank.
    QTest::newRow("tab as blank") << QByteArray("BT /T0 10 Tf <000100020001> Tj ET") << "x x";
    // At size 10, -40 is 0.4 units, too small for a word gap. The next row's -200 is 2 units and
    // does give a blank.
    QTest::newRow("kerning keeps the word")
        << QByteArray("BT /F4 10 Tf [(Pal) -40 (avra)] TJ ET") << "Palavra";
    QTest::newRow("wide gap is a blank")
        << QByteArray("BT /F4 10 Tf [(Duas) -200 (palavras)] TJ ET") << "Duas palavras";
    // F4's letters are 5 units wide at size 10. "um" ends at 10 and "dois" starts at 11, a gap of
    // 1 that is enough for a blank; "dois" ends at 31 and "tr" starts at 33; "tr" ends at 43, just
    // where "es" starts, so those two join.
    QTest::newRow("separate shows")
        << QByteArray(
               "BT /F4 10 Tf 1 0 0 1 0 0 Tm (um) Tj 1 0 0 1 11 0 Tm (dois) Tj "
               "1 0 0 1 33 0 Tm (tr) Tj 1 0 0 1 43 0 Tm (es) Tj ET")
        << "um dois tres";
    // Table cells, each its own text object placed from the reset line matrix: one line
    // per baseline, as pdftotext reads them.
    QTest::newRow("cells on one baseline")
        << QByteArray(
               "BT /F1 10 Tf 40 700 Td (Col1) Tj ET BT /F1 10 Tf 200 700 Td (Col2) Tj ET "
               "BT /F4 10 Tf 300 700 Td (Col3) Tj ET BT /F1 10 Tf 40 680 Td (Linha2) Tj ET")
        << "Col1 Col2 Col3\nLinha2";
    // A shift of 2 units at size 10 is a subscript and not a new line. The glyphs touch (0, 5 and
    // 10), so no blank comes in either.
    QTest::newRow("small baseline shift")
        << QByteArray("BT /F4 10 Tf 0 0 Td (H) Tj 5 -2 Td (2) Tj 5 2 Td (O) Tj ET") << "H2O";
    // The font size is 1 and the matrix scales by 10, so gaps and line steps must be judged after
    // scaling: 1.1 starts 1 unit after "um" ends, and -1.4 is 14 units down.
    QTest::newRow("scaled text matrix")
        << QByteArray(
               "BT /F4 1 Tf 10 0 0 10 0 0 Tm (um) Tj 1.1 0 Td (dois) Tj "
               "0 -1.4 Td (outra) Tj ET")
        << "um dois\noutra";
  }
  void producersFeatures() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, texto);
    // One file serves all the rows, and only object 8, the page's content, changes. Fonts and
    // forms are reached through object 6, which the page gets from its parent.
    QList<QPair<int, QByteArray>> objs{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources 6 0 R >>"},
        {3, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>"},
        {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {6,
         "<< /Font << /F1 4 0 R /F2 9 0 R /F3 10 0 R /F4 11 0 R /T0 12 0 R >> "
         "/XObject << /Fm1 20 0 R /Fp0 30 0 R >> >>"},
        {7, "[8 0 R]"},
        {8, streamObj(conteudo)},
        {9, "<< /Type /Font /Subtype /Type1 /Encoding 13 0 R >>"},
        {13,
         "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [65 /Aacute /ccedilla "
         "/uni00E9] >>"},
        {10,
         "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 1 /Widths [50 "
         "50] "
         "/Encoding << /Differences [1 /a /b] >> >>"},
        {11, "<< /Type /Font /Subtype /TrueType /FirstChar 32 /Widths [250 " +
                 QByteArray("500 ").repeated(95) + "] >>"},
        {12, "<< /Type /Font /Subtype /Type0 /DescendantFonts [14 0 R] /ToUnicode 15 0 R >>"},
        {14, "<< /W [1 [500 300]] >>"},
        {15, streamObj("beginbfchar <0001> <0078> <0002> <0009> endbfchar")},
        {20, streamObj(
                 "BT /F1 12 Tf 0 680 Td (marca) Tj ET /Fm2 Do /Fm1 Do",
                 " /Type /XObject /Subtype /Form "
                 "/Resources << /XObject << /Fm1 20 0 R /Fm2 21 0 R >> /Font << /F1 4 0 R >> >>")},
        {21, streamObj("BT /F1 12 Tf 0 660 Td (interna) Tj ET", " /Subtype /Form")},
    };
    // Forms naming the next one, ten deep: only the first eight levels are read.
    for (int i = 0; i < 10; ++i)
      objs.append(
          {30 + i,
           streamObj("BT /F1 12 Tf 0 " + QByteArray::number(700 - 20 * i) + " Td (p" +
                         QByteArray::number(i) + ") Tj ET /Fp" + QByteArray::number(i + 1) + " Do",
                     " /Subtype /Form /Resources << /Font << /F1 4 0 R >> /XObject << /Fp" +
                         QByteArray::number(i + 1) + " " + QByteArray::number(31 + i) +
                         " 0 R >> >>")});
    QCOMPARE(PdfText::extractTextToUnicode(escrever(pdfDe(objs))), texto);
  }

  // The fuzz target's seeds, the hostile ones among them (forms drawing each other, lying
  // object stream headers, damaged LZW and run-length data, a predictor wider than its
  // data): both extractors return, and forms are read once per nesting.
  void fuzzSeeds() {
    const QDir seeds(TestPaths::sourceDir() + QStringLiteral("/fuzz/corpus/fuzz_pdf_texto"));
    const QStringList arquivos = seeds.entryList(QDir::Files);
    // Without this check a wrong path would give an empty list, and the loop below would pass
    // without reading a file.
    QVERIFY(arquivos.contains(QStringLiteral("hostil.pdf")));
    for (const QString& f : arquivos) {
      QElapsedTimer t;
      t.start();
      // The result is not looked at: what counts is that the call returns within the time limit.
      PdfText::extractText(seeds.filePath(f));
      const QString paginas = PdfText::extractTextToUnicode(seeds.filePath(f));
      QVERIFY2(t.elapsed() < TimeScale::ms(20000), qPrintable(f));  // hang guard
      if (f == QLatin1String("hostil.pdf")) QCOMPARE(paginas.count(QStringLiteral("aé")), 2);
    }
  }

  // A crafted file: every page names one large stream many times; the call's budget
  // ends the text early instead of running out of memory.
  void decodedTotalIsCapped() {
    QByteArray lista;
    for (int i = 0; i < 300; ++i) lista += "9 0 R ";
    QList<QPair<int, QByteArray>> objs;
    // Reading each reference in full would decode about 1.17 GB: 39 pages times 300 references
    // times 100013 bytes.
    for (int i = 1; i <= 40; ++i) objs.append({i, "<< /Type /Page /Contents [" + lista + "] >>"});
    // The loop also wrote a page with the number 9. This later object replaces it, which leaves 39
    // pages.
    objs.append({9, streamObj("BT (x) Tj ET " + QByteArray(100000, ' '))});
    QElapsedTimer t;
    t.start();
    const QString texto = PdfText::extractTextToUnicode(escrever(pdfDe(objs)));
    QVERIFY(t.elapsed() < TimeScale::ms(20000));  // hang guard
    // The budget shortens the text but must not discard what was read before it ran out.
    QVERIFY(!texto.isEmpty());
    QVERIFY(texto.size() < 40 * 300);
  }

  // Hostile files: a Flate stream cut short keeps the text decoded before the cut; a file
  // above the size limit is not read at all.
  void damagedFiles() {
    QByteArray texto;
    // Each word gets its own baseline, 20 units below the last. The lowest is 9000 - 20 * 399 =
    // 1020, so the words stay in order from top to bottom.
    for (int i = 0; i < 400; ++i)
      texto += "BT 0 " + QByteArray::number(9000 - 20 * i) + " Td (palavra" +
               QByteArray::number(i) + ") Tj ET\n";
    const RunTool::Result z = RunTool::python(
        QStringLiteral(
            "import sys,zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read()))"),
        {}, texto);
    QCOMPARE(z.exitCode, 0);
    // Half of the compressed bytes: the start decodes as usual and the rest of the block is
    // missing.
    const QByteArray cortado = z.out.left(z.out.size() / 2);
    const QString p = escrever(pdfDe({{3, "<< /Type /Page /Contents 5 0 R >>"},
                                      {5, streamObj(cortado, " /Filter /FlateDecode")}}));
    const QString plano = PdfText::extractText(p);
    const QString paginas = PdfText::extractTextToUnicode(p);
    QVERIFY(plano.startsWith(QStringLiteral("\npalavra0\npalavra1\n")));
    QVERIFY(paginas.startsWith(QStringLiteral("palavra0\npalavra1\n")));
    // The last word lies behind the cut. Finding it would mean that the file had not been damaged
    // as intended.
    QVERIFY(!plano.contains(QStringLiteral("palavra399")));

    const QString grande = dir_.filePath(QStringLiteral("grande.pdf"));
    QFile f(grande);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file starts with a valid page, so the null results below come from its size of 300 MiB
    // and not from its content.
    f.write(umaPagina("BT (x) Tj ET"));
    QVERIFY(f.resize(qint64(300) << 20));  // sparse: no disk is spent
    f.close();
    QVERIFY(PdfText::extractText(grande).isNull());
    QVERIFY(PdfText::extractTextToUnicode(grande).isNull());
    QFile::remove(grande);
  }

  // porPagina compares extractTextToUnicode with pdftotext, for the whole file and for each page;
  // simples compares extractText. Each row sets at least one of them, or it would check nothing of
  // the reader.
  void oracle_data() {
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<bool>("porPagina");
    QTest::addColumn<bool>("simples");
    QTest::newRow("reportlab ttf") << "ttf" << true << false;
    QTest::newRow("reportlab base14") << "base14" << true << true;
    QTest::newRow("qpdf object streams") << "objstm" << false << true;
    QTest::newRow("qpdf descomprimido") << "uncompress" << true << true;
    QTest::newRow("qpdf comprimido") << "compress" << true << true;
    QTest::newRow("libreoffice") << "libreoffice" << true << false;
    QTest::newRow("qt type0") << "qt" << true << false;
  }
  void oracle() {
    QFETCH(QString, fonte);
    QFETCH(bool, porPagina);
    QFETCH(bool, simples);
    QString p;
    if (fonte == QLatin1String("ttf") || fonte == QLatin1String("base14"))
      p = gerar(fonte);
    else if (fonte == QLatin1String("objstm"))
      p = qpdf(gerar(QStringLiteral("base14")), {QStringLiteral("--object-streams=generate")},
               fonte + ".pdf");
    else if (fonte == QLatin1String("uncompress"))
      p = qpdf(gerar(QStringLiteral("base14")), {QStringLiteral("--stream-data=uncompress")},
               fonte + ".pdf");
    else if (fonte == QLatin1String("compress"))
      p = qpdf(gerar(QStringLiteral("memorial")),
               {QStringLiteral("--stream-data=compress"), QStringLiteral("--recompress-flate")},
               fonte + ".pdf");
    else if (fonte == QLatin1String("libreoffice"))
      p = libreoffice();
    else
      p = qtPdf();
    // The helpers only warn when a tool fails, so a missing or failing tool shows up here, with
    // the path of the absent file.
    QVERIFY2(QFile::exists(p), qPrintable(p));
    const RunTool::Result r =
        RunTool::run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-enc"), QStringLiteral("UTF-8"), p, QStringLiteral("-")});
    QCOMPARE(r.exitCode, 0);
    const QStringList esperado = palavras(QString::fromUtf8(r.out));
    // Guards against a source without text, where two empty lists would compare equal.
    QVERIFY(esperado.size() > 20);
    if (porPagina) {
      QCOMPARE(palavras(PdfText::extractTextToUnicode(p)), esperado);
      // Page by page: each page split off by qpdf into a file of its own.
      const RunTool::Result n =
          RunTool::run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), p});
      // toInt gives 0 for output that is not a number, so a failed qpdf call is caught by the next
      // check.
      const int paginas = n.out.trimmed().toInt();
      QVERIFY(paginas >= 1);
      for (int i = 1; i <= paginas; ++i) {
        const QString pag = dir_.filePath(QStringLiteral("%1-p%2.pdf").arg(fonte).arg(i));
        // The first p is the main input. The p after --pages names the file from which page i is
        // taken, and "--" closes that list.
        const RunTool::Result q = RunTool::run(
            QStringLiteral("qpdf"),
            {p, QStringLiteral("--pages"), p, QString::number(i), QStringLiteral("--"), pag});
        QVERIFY2(q.exitCode == 0 || q.exitCode == 3, q.err.constData());
        const RunTool::Result o = RunTool::run(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pag, QStringLiteral("-")});
        const QStringList daPagina = palavras(QString::fromUtf8(o.out));
        // No source may have a page without words, or the comparison below would prove nothing for
        // it.
        QVERIFY(!daPagina.isEmpty());
        QCOMPARE(palavras(PdfText::extractTextToUnicode(pag)), daPagina);
      }
    }
    if (!simples) return;
    const QStringList nossas = palavras(PdfText::extractText(p));
    if (fonte != QLatin1String("objstm")) {
      QCOMPARE(nossas, esperado);
      return;
    }
    // The plain extractor also reads the object stream, whose document information
    // strings come out as text: every word of the pages must be there all the same.
    QStringList resto = nossas;
    // removeOne takes out a single occurrence, so a word that stands three times in the pages must
    // be found three times.
    for (const QString& w : esperado) QVERIFY2(resto.removeOne(w), qPrintable(w));
    // What is left over should be just the few information strings. A larger rest would mean that
    // other text had leaked in.
    QVERIFY(resto.size() < 12);
  }
};

// QPainter and its fonts need a QGuiApplication, so this test uses QTEST_MAIN and not the version
// without a GUI.
QTEST_MAIN(TstPdfText)
#include "tst_pdftext.moc"
