// The minimal DOCX writer: runs, tables and the package, read back as XML and by python-docx.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "base/OdsWriter.h"
#include "forest/DocxSimples.h"
#include "tests/common/RunTool.h"

namespace {

// Fragments use the prefix w without declaring it, so the tests wrap them in a root element that
// binds it to this URI. Attributes are then looked up by URI, not by prefix.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Well-formed XML of a body fragment; the texts of its w:t elements in order.
bool ler(const QString& corpo, QStringList* textos, QString* erro) {
  QXmlStreamReader x(QStringLiteral("<r xmlns:w=\"%1\">%2</r>").arg(kW, corpo));
  while (!x.atEnd()) {
    x.readNext();
    // The name compared here is the local one, without the prefix. Results are appended, so a
    // caller reusing its list has to clear it first.
    if (x.isStartElement() && x.name() == QLatin1String("t")) textos->append(x.readElementText());
  }
  *erro = x.errorString();
  return !x.hasError();
}

}  // namespace

class TstDocxSimples : public QObject {
  Q_OBJECT
 private slots:
  void paragrafo() {
    // Every line feed becomes a run of its own holding a break, and the empty line between the two
    // still gets a text run, so three text runs come out. The numbers go straight into the XML:
    // size 24 is in half-points, thus 12 pt, and spacing 60 is in twentieths of a point, thus 3
    // pt.
    QCOMPARE(
        DocxSimples::par(QStringLiteral("a\n\nb"), QStringLiteral("both"), true, 24, 60),
        QStringLiteral(
            "<w:p><w:pPr><w:spacing w:after=\"60\"/><w:jc w:val=\"both\"/></w:pPr>"
            "<w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t "
            "xml:space=\"preserve\">a</w:t></w:r>"
            "<w:r><w:br/></w:r>"
            "<w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\"></w:t></w:r>"
            "<w:r><w:br/></w:r>"
            "<w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t "
            "xml:space=\"preserve\">b</w:t></w:r>"
            "</w:p>"));
    // Empty text still produces a run with an empty w:t. The table writer appends this same
    // paragraph after a table, which the table test relies on.
    QCOMPARE(DocxSimples::par(QString(), QStringLiteral("left"), false, 12, 80),
             QStringLiteral("<w:p><w:pPr><w:spacing w:after=\"80\"/><w:jc w:val=\"left\"/></w:pPr>"
                            "<w:r><w:rPr><w:sz w:val=\"12\"/></w:rPr><w:t "
                            "xml:space=\"preserve\"></w:t></w:r></w:p>"));
    QCOMPARE(DocxSimples::quebraPagina(),
             QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"));
  }

  // Escaping and the characters XML forbids, in paragraphs and in cells.
  void textos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("lido");
    QTest::newRow("entidades") << QStringLiteral("A & B <b> \"x\" 'y'")
                               << QStringLiteral("A & B <b> \"x\" 'y'");
    // Control characters other than tab and line ends are not allowed in XML 1.0, even as
    // character references. They have to vanish from the text, since escaping them would still
    // make the document unreadable.
    QTest::newRow("controle") << QStringLiteral("Talh\u0001ão\u0008 1\u001F")
                              << QStringLiteral("Talhão 1");
    QTest::newRow("tab e cr") << QStringLiteral("a\tb\rc")
                              << QStringLiteral("a\tb\nc");  // XML reads a CR as a line end
    QTest::newRow("não caracteres")
        << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QStringLiteral("ok") << QStringLiteral("ok");
    // A surrogate without its partner is no character and is dropped. The tree in the next row
    // also takes two QChars but forms a valid pair, so filtering QChar by QChar without looking at
    // the neighbour would lose it.
    QTest::newRow("substituto solto")
        << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00) << QStringLiteral("x");
    QTest::newRow("par substituto") << QStringLiteral("🌲") << QStringLiteral("🌲");
    // A zero character does not end a QString, so it would reach the XML if it were not filtered
    // out.
    QTest::newRow("nulo") << QString(QChar(0)) + QStringLiteral("z") << QStringLiteral("z");
  }
  void textos() {
    QFETCH(QString, texto);
    QFETCH(QString, lido);
    QStringList t;
    QString erro;
    QVERIFY2(ler(DocxSimples::par(texto), &t, &erro), qPrintable(erro));
    QCOMPARE(t, QStringList{lido});
    t.clear();
    // The header has one cell and the row two. Both row cells come through, so the header's length
    // does not cap the columns beneath it.
    QVERIFY2(ler(DocxSimples::tabela({texto}, {{texto, texto}}), &t, &erro), qPrintable(erro));
    QCOMPARE(t, (QStringList{lido, lido, lido, QString()}));  // the last one is the spacer
  }

  void tabela() {
    const QString x = DocxSimples::tabela({"A", "B", "C"}, {{"1", "2"}, {"3", "4"}}, {}, 16);
    QXmlStreamReader r(QStringLiteral("<r xmlns:w=\"%1\">%2</r>").arg(kW, x));
    QStringList grade;
    QList<QStringList> linhas;
    QList<QList<bool>> sombra, negrito;
    int cabecalhos = 0;
    // Rebuilds the table from the token stream: a tr opens a row in the three lists, a tc adds a
    // blank slot, and the shd, b and t that follow fill the newest slot. This works because a
    // cell's content always comes after its own start tag.
    while (!r.atEnd()) {
      r.readNext();
      if (!r.isStartElement()) continue;
      const auto n = r.name();
      if (n == QLatin1String("gridCol")) grade << r.attributes().value(kW, "w").toString();
      if (n == QLatin1String("tr")) {
        linhas << QStringList();
        sombra << QList<bool>();
        negrito << QList<bool>();
      }
      if (n == QLatin1String("tblHeader")) ++cabecalhos;
      if (n == QLatin1String("tc")) {
        sombra.last() << false;
        negrito.last() << false;
        linhas.last() << QString();
      }
      if (n == QLatin1String("shd"))
        sombra.last().last() = r.attributes().value(kW, "fill") == QLatin1String("E7ECEF");
      if (n == QLatin1String("b")) negrito.last().last() = true;
      // The guard keeps last() from being called on an empty list. The spacer after the table also
      // has a w:t, but its text is empty and leaves the last cell unchanged.
      if (n == QLatin1String("t") && !linhas.isEmpty() && !linhas.last().isEmpty())
        linhas.last().last() += r.readElementText();
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    // Without given widths every column falls back to 1500 twips, about 2.6 cm.
    QCOMPARE(grade, (QStringList{"1500", "1500", "1500"}));
    // Rows with two values are filled up to the three columns of the header, so the grid stays
    // rectangular.
    QCOMPARE(linhas, (QList<QStringList>{{"A", "B", "C"}, {"1", "2", ""}, {"3", "4", ""}}));
    QCOMPARE(sombra, (QList<QList<bool>>{
                         {true, true, true}, {false, false, false}, {false, false, false}}));
    QCOMPARE(negrito, (QList<QList<bool>>{
                          {true, true, true}, {false, false, false}, {false, false, false}}));
    QCOMPARE(cabecalhos, 1);
    QCOMPARE(x.count(QStringLiteral("<w:cantSplit/>")), 2);
    // With no widths passed, the cells leave their size to the reader through type auto. With
    // widths they carry the number as dxa, as the next table shows.
    QVERIFY(x.contains(QStringLiteral("<w:tcW w:w=\"0\" w:type=\"auto\"/>")));
    QVERIFY(x.endsWith(QStringLiteral("</w:tbl>") +
                       DocxSimples::par(QString(), QStringLiteral("left"), false, 12, 80)));

    // There is no header, so the first row sets three columns. Two widths are given for them, and
    // the third takes the default of 1500.
    const QString larg =
        DocxSimples::tabela({}, {{"a", "b", "c"}, {"d", "e", "f", "g"}}, {900, 1100});
    QVERIFY(!larg.contains(QStringLiteral("tblHeader")));
    QVERIFY(larg.contains(QStringLiteral(
        "<w:gridCol w:w=\"900\"/><w:gridCol w:w=\"1100\"/><w:gridCol w:w=\"1500\"/></w:tblGrid>")));
    QVERIFY(larg.contains(QStringLiteral("<w:tcW w:w=\"1100\" w:type=\"dxa\"/>")));
    QVERIFY(!larg.contains(QStringLiteral(">g<")));  // cells past the first row's count are dropped
    // A table with neither header nor rows still gets its grid element and the spacer paragraph
    // behind it, but no row.
    const QString vazia = DocxSimples::tabela({}, {});
    QVERIFY(vazia.contains(QStringLiteral("<w:tblGrid></w:tblGrid></w:tbl><w:p>")));
    QVERIFY(!vazia.contains(QStringLiteral("<w:tr>")));
  }

  // The package as Word readers see it: members in order, the section, texts and tables.
  void pacote_data() {
    QTest::addColumn<bool>("paisagem");
    QTest::newRow("retrato") << false;
    QTest::newRow("paisagem") << true;
  }
  void pacote() {
    QFETCH(bool, paisagem);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.docx"));
    const QString corpo = DocxSimples::par(QStringLiteral("Título & <b>\u0001"),
                                           QStringLiteral("center"), true, 32, 120) +
                          DocxSimples::tabela({"Talhão", "V"}, {{"T\u00011", "1,0"}, {"T2"}}) +
                          DocxSimples::quebraPagina() + DocxSimples::par(QStringLiteral("fim"));
    QString erro;
    QVERIFY2(DocxSimples::escrever(caminho, corpo, paisagem, &erro), qPrintable(erro));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const OdsWriter::Members m = OdsWriter::readZip(f.readAll());
    QStringList nomes;
    for (const auto& e : m) nomes << e.first;
    // The order matters as well as the names: the content types come first, then the relationships
    // that lead to the document.
    QCOMPARE(nomes, (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                 "word/_rels/document.xml.rels", "word/styles.xml"}));
    for (const auto& e : m) {
      // The declaration is compared byte for byte, including the CR and LF that end it.
      QVERIFY(
          e.second.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"));
      QXmlStreamReader x(e.second);
      while (!x.atEnd()) x.readNext();
      QVERIFY2(!x.hasError(), qPrintable(e.first + QLatin1Char(' ') + x.errorString()));
    }
    // A second, independent reader opens the file, so a package that merely suits this project's
    // own zip code does not pass. The path arrives in the script as sys.argv[1], and the findings
    // come back as one JSON object.
    const RunTool::Result r = RunTool::python(
        QStringLiteral(
            "import docx, sys, json\n"
            "d = docx.Document(sys.argv[1])\n"
            "s = d.sections[0]\n"
            "t = d.tables[0]\n"
            "print(json.dumps({'p': [p.text for p in d.paragraphs],\n"
            "  'bold': d.paragraphs[0].runs[0].bold, 'jc': str(d.paragraphs[0].alignment),\n"
            "  'cells': [[c.text for c in row.cells] for row in t.rows],\n"
            "  'size': [s.page_width.twips, s.page_height.twips, int(s.orientation)],\n"
            "  'margin': [s.top_margin.twips, s.left_margin.twips],\n"
            "  'font': d.styles['Normal'].font.name}, ensure_ascii=False))\n"),
        {caminho});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // Text inside the table is not part of the body's paragraph list. What remains is the title,
    // the empty spacer after the table, the page break read as a line feed, and the closing
    // paragraph.
    QCOMPARE(o.value("p").toVariant().toStringList(),
             (QStringList{"Título & <b>", "", "\n", "fim"}));
    QCOMPARE(o.value("bold").toBool(), true);
    QVERIFY(o.value("jc").toString().startsWith(QStringLiteral("CENTER")));
    QCOMPARE(
        o.value("cells").toArray(),
        (QJsonArray{QJsonArray{"Talhão", "V"}, QJsonArray{"T1", "1,0"}, QJsonArray{"T2", ""}}));
    if (paisagem) {
      // Sizes are in twips, 1440 to the inch: 11906 × 16838 is A4, 21 × 29.7 cm. Landscape has to
      // swap the two numbers as well as set the orientation. Its margins are 1134 twips, or 2 cm,
      // against 1418, or 2.5 cm, in portrait.
      QCOMPARE(o.value("size").toArray(), (QJsonArray{16838, 11906, 1}));
      QCOMPARE(o.value("margin").toArray(), (QJsonArray{1134, 1134}));
    } else {
      QCOMPARE(o.value("size").toArray(), (QJsonArray{11906, 16838, 0}));
      QCOMPARE(o.value("margin").toArray(), (QJsonArray{1418, 1418}));
    }
  }

  // A failed archive write reports the archive's error and leaves the old file.
  void falha() {
    QTemporaryDir dir;
    QString erro;
    // The folders nao/existe are not there, so the archive cannot be created at this path. The
    // call has to return false and also fill erro, because the message is what a caller can show.
    QVERIFY(!DocxSimples::escrever(dir.filePath(QStringLiteral("nao/existe/r.docx")), QString(),
                                   true, &erro));
    QVERIFY(!erro.isEmpty());
  }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstDocxSimples)
#include "tst_docx_simples.moc"
