// The memorial's markup blocks, stretches, area reading and HTML for the PDF, case by case.
#include <QtTest>

#include "documents/MemorialInternal.h"

using namespace Memorial;

namespace {

// Builds one vertex for each text, in order, and keeps the text exactly as given, blanks included.
// The other fields get a letter and the vertex's number, so an expected string shows at once which
// field of which vertex was printed: the second text gives M2, A2, D2, L2, B2 and H2.
QList<Vertex> withNeighbours(const QStringList& texts) {
  QList<Vertex> v;
  int i = 0;
  for (const QString& t : texts) {
    Vertex x;
    // The counter is raised here, so this line has to stay ahead of the other labels; set after
    // them, the first vertex would be M1 with A0 and D0.
    x.codigo = QStringLiteral("M%1").arg(++i);
    x.confrontante = t;
    x.azimute = QStringLiteral("A%1").arg(i);
    x.distancia = QStringLiteral("D%1").arg(i);
    x.longitude = QStringLiteral("L%1").arg(i);
    x.latitude = QStringLiteral("B%1").arg(i);
    x.altitude = QStringLiteral("H%1").arg(i);
    v << x;
  }
  return v;
}

// Joins the texts with nothing between them, so neighbouring cells run together in the expected
// strings below, as in "VérticesConfrontaçõesM2 ao M1A". Entities are not decoded: an ampersand
// stays as its escaped form.
QString textOf(const QString& xml) {
  // The texts of the w:t elements, in order.
  QString out;
  qsizetype at = 0;
  // Just the opening tag with this exact attribute is found; a bare w:t, such as the HTML cases
  // use, would be passed over.
  while ((at = xml.indexOf(QStringLiteral("<w:t xml:space=\"preserve\">"), at)) >= 0) {
    // 26 is the length of the opening tag searched for above, so the position moves to the first
    // character of the text. The two must change together.
    at += 26;
    const qsizetype end = xml.indexOf(QStringLiteral("</w:t>"), at);
    out += xml.mid(at, end - at);
    at = end;
  }
  return out;
}

}  // namespace

// Most tests here come in pairs: the function ending in _data fills a table and its partner runs
// once for each row, reading the columns by name. Expected markup is written out in full, so a
// change of attribute order or spacing in the builders fails a row even where Word would show the
// same page. No state is shared between the tests; each builds its own record or takes it from its
// row.
class TstMemorialMarkup : public QObject {
  Q_OBJECT
 private slots:
  // The builders are called while the table is being filled, so "got" already holds their result
  // and markup() merely compares two strings.
  void markup_data() {
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("want");
    // Only the alignment is set, yet the row using it expects w:after="0": the zero space after
    // comes from the defaults of the options.
    ParagraphOptions centerTight;
    centerTight.align = QStringLiteral("center");
    ParagraphOptions field;
    // With lineRule "auto", Word counts line spacing in 240ths of a line, so 360 is one and a half
    // lines.
    field.lineSpacing = 360;
    ParagraphOptions all;
    all.align = QStringLiteral("both");
    all.lineSpacing = 360;
    // Indents are in twips, twenty to the point: 709 is 35.45 pt, about 1.25 cm.
    all.firstLineIndent = 709;
    QTest::newRow("escape") << xmlEscape(QStringLiteral("a&b<c>d\"e'f"))
                            << QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&apos;f");
    // Escaping is not idempotent: text that is already escaped gets its ampersand escaped again. A
    // text must therefore pass through xmlEscape exactly once on its way into the document.
    QTest::newRow("escape twice") << xmlEscape(QStringLiteral("&amp;"))
                                  << QStringLiteral("&amp;amp;");
    QTest::newRow("characters XML forbids dropped")
        << xmlEscape(QStringLiteral("a\u0001b\u000Bc\u000Cd\u001Fe\tf\ng") + QChar(0xFFFE) +
                     QChar(0xD800) + QStringLiteral("h"))
        << QStringLiteral("abcde\tf\ngh");
    // Without any formatting the w:rPr element is left out altogether, while an empty text still
    // gives a complete run.
    QTest::newRow("plain run, empty")
        << run(QString()) << QStringLiteral("<w:r><w:t xml:space=\"preserve\"></w:t></w:r>");
    // Font sizes are in half-points, so 16 means 8 pt. It is written twice because w:szCs holds
    // the size for complex scripts.
    QTest::newRow("run size 16")
        << run(QStringLiteral("x"), false, false, false, 16)
        << QStringLiteral(
               "<w:r><w:rPr><w:sz w:val=\"16\"/><w:szCs w:val=\"16\"/></w:rPr>"
               "<w:t xml:space=\"preserve\">x</w:t></w:r>");
    // The schema fixes the sequence of these children, so the underline comes after the sizes
    // although bold and italic come first. A strict reader may reject a document that has them in
    // another order.
    QTest::newRow("run, every property in schema order")
        << run(QStringLiteral("x"), true, true, true, 28, QStringLiteral("FF0000"))
        << QStringLiteral(
               "<w:r><w:rPr><w:b/><w:i/><w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/><w:szCs "
               "w:val=\"28\"/>"
               "<w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">x</w:t></w:r>");
    // This overload takes the paragraph properties as ready markup; w:pPr is written even when
    // there are none.
    QTest::newRow("empty paragraph")
        << paragraph(QString(), QString()) << QStringLiteral("<w:p><w:pPr></w:pPr></w:p>");
    QTest::newRow("centre, no space after")
        << paragraph(QString(), centerTight)
        << QStringLiteral(
               "<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc w:val=\"center\"/></w:pPr></w:p>");
    QTest::newRow("field line") << paragraph(QString(), field)
                                << QStringLiteral(
                                       "<w:p><w:pPr><w:spacing w:line=\"360\" w:lineRule=\"auto\" "
                                       "w:after=\"0\"/></w:pPr></w:p>");
    // The "R" comes out bare, which shows that the content is inserted as it is: callers must pass
    // runs already built and escaped.
    QTest::newRow("spacing, indent, justification in schema order")
        << paragraph(QStringLiteral("R"), all)
        << QStringLiteral(
               "<w:p><w:pPr><w:spacing w:line=\"360\" w:lineRule=\"auto\" w:after=\"0\"/><w:ind "
               "w:firstLine=\"709\"/>"
               "<w:jc w:val=\"both\"/></w:pPr>R</w:p>");
    Data d;
    d.meridianoCentral = QStringLiteral("51°00'");
    d.fuso = QStringLiteral("22 S");
    // Only the part before the first run is compared, which keeps the wording out of this case. If
    // there were no run, indexOf would give -1, left() would return the whole string and the row
    // would fail.
    QTest::newRow("closing paragraph: indent then both, no spacing")
        << sirgasClosingParagraph(d).left(
               int(sirgasClosingParagraph(d).indexOf(QStringLiteral("<w:r>"))))
        << QStringLiteral("<w:p><w:pPr><w:ind w:firstLine=\"709\"/><w:jc w:val=\"both\"/></w:pPr>");
    // Two headings meet a single width: the first cell takes 500, the second falls back to 1000,
    // and the grid still lists just the one width given. The body row has one value and gets one
    // cell, with no padding to the number of headings. Bold, shading and w:tblHeader, which makes
    // Word repeat the row on each page, belong to the heading row alone.
    QTest::newRow("header table: short widths take 1000, short rows stay short")
        << buildHeaderTable({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("1")}},
                            {500})
        << QStringLiteral(
               "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc "
               "w:val=\"center\"/><w:tblBorders>"
               "<w:top w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:left w:val=\"single\" "
               "w:sz=\"4\" w:color=\"000000\"/>"
               "<w:bottom w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:right "
               "w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
               "<w:insideH w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:insideV "
               "w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
               "</w:tblBorders><w:tblCellMar><w:top w:w=\"20\" w:type=\"dxa\"/><w:left w:w=\"80\" "
               "w:type=\"dxa\"/>"
               "<w:bottom w:w=\"20\" w:type=\"dxa\"/><w:right w:w=\"80\" "
               "w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
               "<w:tblGrid><w:gridCol "
               "w:w=\"500\"/></w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>"
               "<w:tc><w:tcPr><w:tcW w:w=\"500\" w:type=\"dxa\"/><w:shd w:val=\"clear\" "
               "w:fill=\"D9D9D9\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
               "<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc "
               "w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t "
               "xml:space=\"preserve\">A</w:t></w:r></w:p></w:tc>"
               "<w:tc><w:tcPr><w:tcW w:w=\"1000\" w:type=\"dxa\"/><w:shd w:val=\"clear\" "
               "w:fill=\"D9D9D9\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
               "<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc "
               "w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t "
               "xml:space=\"preserve\">B</w:t></w:r></w:p></w:tc>"
               "</w:tr><w:tr><w:tc><w:tcPr><w:tcW w:w=\"500\" w:type=\"dxa\"/><w:vAlign "
               "w:val=\"center\"/></w:tcPr>"
               "<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc w:val=\"center\"/></w:pPr><w:r><w:t "
               "xml:space=\"preserve\">1</w:t></w:r></w:p></w:tc>"
               "</w:tr></w:tbl>");
    // The outer blanks go before the prefix is added, and the lower-case "posse" is recognised
    // just as "Posse de B" is in the running text further down.
    QTest::newRow("confrontando: posse with blanks")
        << withConfrontandoCom(QStringLiteral("  posse de Ana "))
        << QStringLiteral("confrontando com posse de Ana");
    // Recognition ignores case for the accented letter too, and the neighbour's own capitals are
    // kept in the result.
    QTest::newRow("confrontando: IMÓVEL DE")
        << withConfrontandoCom(QStringLiteral("IMÓVEL DE Matrícula nº 1"))
        << QStringLiteral("confrontando com IMÓVEL DE Matrícula nº 1");
    // A text that gets no prefix is returned untouched, its outer blanks included; trimming goes
    // with the prefix.
    QTest::newRow("confrontando: road unchanged")
        << withConfrontandoCom(QStringLiteral(" Estrada X ")) << QStringLiteral(" Estrada X ");
    Data f;
    f.responsavelTecnico = QString();
    QString footer;
    appendSimpleFooter(footer, f);
    // Both sides are cut to their last 140 characters, so whatever the footer writes earlier stays
    // out of this case. The expected paragraph is 180 characters long, so the comparison starts
    // inside its w:jc element and covers the whole run with the empty name.
    QTest::newRow("footer without credentials ends with the empty name run")
        << footer.right(140)
        << (QStringLiteral("<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc "
                           "w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/><w:i/>"
                           "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr><w:t "
                           "xml:space=\"preserve\"></w:t></w:r></w:p>")
                .right(140));
  }
  void markup() {
    QFETCH(QString, got);
    QFETCH(QString, want);
    QCOMPARE(got, want);
  }

  // "ofVertex" has one entry for each vertex, with -1 for no group; the other four lists run
  // parallel, one entry for each group. Vertex indices count from 0.
  void groups_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("ofVertex");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("size");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("last");
    // The first vertex has no neighbour to continue, hence -1. "A" opens group 0 at vertex 1 and
    // the blank vertex 2 continues it, giving size 2. The " A" at vertex 3 opens group 1 although
    // the trimmed name is the same: a written text starts a new stretch, only a blank one extends
    // the last. "B" is group 2.
    QTest::newRow("empty A empty A B")
        << QStringList{QString(), QStringLiteral("A"), QStringLiteral("  "), QStringLiteral(" A"),
                       QStringLiteral("B")}
        << QList<int>{-1, 0, 0, 1, 2}
        << QStringList{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}
        << QList<int>{2, 1, 1} << QList<int>{1, 3, 4} << QList<int>{2, 3, 4};
    QTest::newRow("none") << QStringList{QString(), QString()} << QList<int>{-1, -1}
                          << QStringList() << QList<int>() << QList<int>() << QList<int>();
  }
  void groups() {
    QFETCH(QStringList, texts);
    const ConfrontanteGroups g = computeConfrontanteGroups(withNeighbours(texts));
    QTEST(g.groupOfVertex, "ofVertex");
    QTEST(g.groupNames, "names");
    QTEST(g.groupSize, "size");
    QTEST(g.firstVertex, "first");
    QTEST(g.lastVertex, "last");
  }

  // Each row gives the typed text, the hectares read from it, whether the reading succeeded, and
  // the three figures the document prints. The printed ones follow from the hectares: times 10,000
  // for square metres and divided by 2.42 for alqueires, so 12.5 ha gives 125.000,00 m² and 5,1653
  // Alqs.
  void area_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("hectares");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("table");  // m², ha, alqueires as printed
    // A single point followed by fewer than three digits is read as a decimal point.
    QTest::newRow("12.5 ha") << QStringLiteral("12.5 ha") << 12.5 << true
                             << QStringList{QStringLiteral("125.000,00 m²"),
                                            QStringLiteral("12,5000 ha"),
                                            QStringLiteral("5,1653 Alqs")};
    // The same single point followed by exactly three digits separates thousands, so one more pair
    // of zeros turns 12.5 into 12500.
    QTest::newRow("12.500 ha") << QStringLiteral("12.500 ha") << 12500.0 << true
                               << QStringList{QStringLiteral("125.000.000,00 m²"),
                                              QStringLiteral("12.500,0000 ha"),
                                              QStringLiteral("5.165,2893 Alqs")};
    // With a comma present, the comma is the decimal sign and the point separates thousands.
    QTest::newRow("1.234,5678 ha")
        << QStringLiteral("1.234,5678 ha") << 1234.5678 << true
        << QStringList{QStringLiteral("12.345.678,00 m²"), QStringLiteral("1.234,5678 ha"),
                       QStringLiteral("510,1520 Alqs")};
    QTest::newRow("2,5HA") << QStringLiteral(" 2,5HA") << 2.5 << true
                           << QStringList{QStringLiteral("25.000,00 m²"),
                                          QStringLiteral("2,5000 ha"),
                                          QStringLiteral("1,0331 Alqs")};
    QTest::newRow("1.234.567") << QStringLiteral("1.234.567") << 1234567.0 << true
                               << QStringList{QStringLiteral("12.345.670.000,00 m²"),
                                              QStringLiteral("1.234.567,0000 ha"),
                                              QStringLiteral("510.151,6529 Alqs")};
    // A lone 0 before the point starts no thousands: half a hectare, not 500.
    QTest::newRow("0.500 ha") << QStringLiteral("0.500 ha") << 0.5 << true
                              << QStringList{QStringLiteral("5.000,00 m²"),
                                             QStringLiteral("0,5000 ha"),
                                             QStringLiteral("0,2066 Alqs")};
    QTest::newRow("negative") << QStringLiteral("-5 ha") << 0.0 << false
                              << QStringList{QStringLiteral("0,00 m²"), QStringLiteral("0,0000 ha"),
                                             QStringLiteral("0,0000 Alqs")};
    QTest::newRow("abc") << QStringLiteral("abc") << 0.0 << false
                         << QStringList{QStringLiteral("0,00 m²"), QStringLiteral("0,0000 ha"),
                                        QStringLiteral("0,0000 Alqs")};
    // Several points are accepted only as thousands separators, as in 1.234.567. Here the groups
    // have two digits and one, so the text is refused instead of being read in part.
    QTest::newRow("1.23.4 ha") << QStringLiteral("1.23.4 ha") << 0.0 << false
                               << QStringList{QStringLiteral("0,00 m²"),
                                              QStringLiteral("0,0000 ha"),
                                              QStringLiteral("0,0000 Alqs")};
    // An unreadable or empty area still prints its three lines, as zeros in the usual formats.
    QTest::newRow("empty") << QString() << 0.0 << false
                           << QStringList{QStringLiteral("0,00 m²"), QStringLiteral("0,0000 ha"),
                                          QStringLiteral("0,0000 Alqs")};
  }
  void area() {
    QFETCH(QString, text);
    QFETCH(double, hectares);
    QFETCH(QStringList, table);
    bool ok = false;
    // This call also fills ok, so it has to come before the check below. QCOMPARE allows doubles a
    // tiny relative difference, but against an expected 0.0 the result must be exactly zero.
    QCOMPARE(areaHectares(text, &ok), hectares);
    QTEST(ok, "ok");
    Data d;
    d.area = text;
    d.modelo = 2;
    const QString body = textOf(documentBodyXml(d));
    // The labels touch the values because textOf() joins the cells without a separator. The
    // three-argument arg() replaces the markers in a single pass.
    const QString printed = QStringLiteral("Área m²%1Área hectares%2Área Alqueires%3Perímetro (m)")
                                .arg(table[0], table[1], table[2]);
    QVERIFY2(body.contains(printed), qPrintable(body));
  }

  // The SIGEF running text of three vertices: the headings in the plural and singular, the
  // coordinates after every side but the last.
  void corrido_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("description");
    // The two blank vertices continue A's stretch, so one heading covers all three sides and
    // stands in the plural.
    QTest::newRow("A on M1")
        << QStringList{QStringLiteral("A"), QString(), QString()}
        << QStringLiteral(
               "Inicia-se a descrição deste perímetro no vértice M1, de coordenadas (Longitude: "
               "L1, Latitude B1 e Altitude: H1 m); "
               "deste, segue A, com os seguintes azimutes e distâncias: A1 e D1 m até o vértice "
               "M2, (Longitude: L2, Latitude B2 e Altitude: H2 m); "
               "A2 e D2 m até o vértice M3, (Longitude: L3, Latitude B3 e Altitude: H3 m); "
               "A3 e D3 m até o vértice M1, ponto inicial da descrição deste perímetro.");
    // A now covers two sides and keeps the plural. The text on M3 opens a second stretch of one
    // side, which brings a new heading in the singular and, as the neighbour is a "Posse", the
    // words "confrontando com".
    QTest::newRow("A on M1, Posse on M3")
        << QStringList{QStringLiteral("A"), QString(), QStringLiteral("Posse de B")}
        << QStringLiteral(
               "Inicia-se a descrição deste perímetro no vértice M1, de coordenadas (Longitude: "
               "L1, Latitude B1 e Altitude: H1 m); "
               "deste, segue A, com os seguintes azimutes e distâncias: A1 e D1 m até o vértice "
               "M2, (Longitude: L2, Latitude B2 e Altitude: H2 m); "
               "A2 e D2 m até o vértice M3, (Longitude: L3, Latitude B3 e Altitude: H3 m); "
               "deste, segue confrontando com Posse de B, com o seguinte azimute e distância: "
               "A3 e D3 m até o vértice M1, ponto inicial da descrição deste perímetro.");
  }
  void corrido() {
    QFETCH(QStringList, texts);
    Data d;
    d.vertices = withNeighbours(texts);
    const QString body = textOf(bodyCorridoSigef(d, true));
    const qsizetype a = body.indexOf(QStringLiteral("Inicia-se"));
    // "perímetro." with its full stop has 10 characters, which are added to keep it in the cut.
    // The opening words "deste perímetro no vértice" have no full stop, so they do not end the
    // search early.
    const qsizetype b = body.indexOf(QStringLiteral("perímetro.")) + 10;
    QTEST(body.mid(a, b - a), "description");
  }

  // A's stretch starts on M2 and continues through the blank M3. The side leaving M3 ends on M1,
  // so the printed range closes on the vertex after the last one of the group, wrapping round to
  // the start. The blank M1 itself belongs to no group and gets no row before A's.
  void divisas() {
    Data d;
    d.vertices = withNeighbours({QString(), QStringLiteral("A"), QString()});
    d.modelo = 2;
    QVERIFY(textOf(documentBodyXml(d)).contains(QStringLiteral("VérticesConfrontaçõesM2 ao M1A")));
  }

  // Without a letterhead: six members, the png default still declared, no header part or
  // reference; the same body built twice gives the same members.
  void package() {
    const QString body = paragraph(run(QStringLiteral("x")), QString());
    const OdsWriter::Members a = DocxPackage::build(body, {}, DocxPackage::Variant::Memorial);
    QCOMPARE(int(a.size()), 6);
    // Members are pairs whose second half holds the bytes, and these checks find them by position:
    // 0 declares the content types, 2 is the document body and 3 is searched for a header
    // relationship. Reordering the package means changing the indices here.
    const QString types = QString::fromUtf8(a[0].second);
    QVERIFY(
        types.contains(QStringLiteral("<Default Extension=\"png\" ContentType=\"image/png\"/>")));
    QVERIFY(!types.contains(QStringLiteral("header")));
    QVERIFY(!QString::fromUtf8(a[2].second).contains(QStringLiteral("headerReference")));
    QVERIFY(!QString::fromUtf8(a[3].second).contains(QStringLiteral("header")));
    const OdsWriter::Members b = DocxPackage::build(body, {}, DocxPackage::Variant::Memorial);
    QCOMPARE(b, a);
    // The four bytes are just the start of a PNG signature, not a whole picture; they are enough
    // for the letterhead to add three members.
    const OdsWriter::Members c =
        DocxPackage::build(body, QByteArray("\x89PNG"), DocxPackage::Variant::Memorial);
    QCOMPARE(int(c.size()), 9);
    // The header reference has to come first in w:sectPr, ahead of the page size, as the schema
    // orders them.
    QVERIFY(QString::fromUtf8(c[2].second)
                .contains(QStringLiteral(
                    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/><w:pgSz")));
  }

  // Each body is a fragment of Word markup, and each expected result is the complete HTML, so the
  // wrapper in start and end is part of what is compared.
  void html_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("html");
    const QString start = QStringLiteral(
        "<html><body style=\"font-family:Arial,'Liberation Sans',Helvetica,sans-serif; "
        "font-size:11pt;\">");
    const QString end = QStringLiteral("</body></html>");
    // The non-breaking space gives an empty paragraph a line of height. With no spacing stated,
    // the defaults are 8 pt after and 115% line height.
    QTest::newRow("empty paragraph")
        << paragraph(QString(), QString())
        << start +
               QStringLiteral(
                   "<p style=\"margin-top:0; margin-bottom:8pt; line-height:115%;\">&nbsp;</p>") +
               end;
    QTest::newRow("after 120 keeps 8 pt, line 360")
        << QStringLiteral(
               "<w:p><w:pPr><w:spacing w:after=\"120\" w:line=\"360\"/><w:ind "
               "w:firstLine=\"709\"/><w:jc w:val=\"both\"/></w:pPr>"
               "<w:r><w:rPr><w:b/><w:i/><w:u w:val=\"single\"/><w:sz w:val=\"21\"/><w:color "
               "w:val=\"FF0000\"/></w:rPr><w:t>a&amp;&lt;\"</w:t></w:r></w:p>")
        << start +
               QStringLiteral(
                   "<p style=\"margin-top:0; margin-bottom:8pt; text-align:justify; "
                   "text-indent:35.5pt; line-height:150%;\">"
                   "<span "
                   "style=\"font-weight:bold;font-style:italic;text-decoration:underline;font-size:"
                   "10.5pt;color:#FF0000;\">a&amp;&lt;&quot;</span></p>") +
               end;
    // A "nil" top border makes the whole table borderless and takes away its cell padding. Its
    // 20000 twips exceed the text width, so the width stops at 100%. The cell states no width of
    // its own and takes that of its grid column. A 4 pt paragraph follows the table.
    QTest::newRow("borderless table, no header")
        << QStringLiteral(
               "<w:tbl><w:tblPr><w:tblBorders><w:top "
               "w:val=\"nil\"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol "
               "w:w=\"20000\"/></w:tblGrid>"
               "<w:tr><w:trPr></w:trPr><w:tc><w:tcPr></w:tcPr><w:p><w:pPr><w:spacing "
               "w:after=\"0\"/></w:pPr></w:p></w:tc></w:tr></w:tbl>")
        << start +
               QStringLiteral(
                   "<table width=\"100.0%\" align=\"center\" cellspacing=\"0\" cellpadding=\"0\" "
                   "border=\"0\" "
                   "style=\"border-collapse:collapse; border-color:#000000; "
                   "border-style:solid;\"><tr><td width=\"100.0%\" valign=\"middle\">"
                   "<p style=\"margin-top:0; margin-bottom:0pt; "
                   "line-height:115%;\">&nbsp;</p></td></tr></tbody></table>"
                   "<p style=\"margin:0; font-size:4pt;\">&nbsp;</p>") +
               end;
    // Cell widths are shares of the grid's total, 12000: a w:tcW of 3000 gives 25%, and a cell
    // without one takes its column's 6000, or 50%. Without w:tblBorders the table is bordered. The
    // fill "auto" is no colour and adds no bgcolor. The last row is marked as a header too, but
    // after a body row it stays in the body.
    QTest::newRow("bordered over the width, header row, shading")
        << QStringLiteral(
               "<w:tbl><w:tblGrid><w:gridCol w:w=\"6000\"/><w:gridCol w:w=\"6000\"/></w:tblGrid>"
               "<w:tr><w:trPr><w:tblHeader/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"3000\"/><w:shd "
               "w:fill=\"D9D9D9\"/></w:tcPr></w:tc></w:tr>"
               "<w:tr><w:tc><w:tcPr><w:shd w:fill=\"auto\"/></w:tcPr></w:tc></w:tr>"
               "<w:tr><w:trPr><w:tblHeader/></w:trPr><w:tc></w:tc></w:tr></w:tbl>")
        << start +
               QStringLiteral(
                   "<table width=\"100.0%\" align=\"center\" cellspacing=\"0\" cellpadding=\"2\" "
                   "border=\"1\" "
                   "style=\"border-collapse:collapse; border-color:#000000; "
                   "border-style:solid;\"><thead><tr>"
                   "<td width=\"25.0%\" valign=\"middle\" "
                   "bgcolor=\"#D9D9D9\"></td></tr></thead><tbody>"
                   "<tr><td width=\"50.0%\" valign=\"middle\"></td></tr><tr><td width=\"50.0%\" "
                   "valign=\"middle\"></td></tr>"
                   "</tbody></table><p style=\"margin:0; font-size:4pt;\">&nbsp;</p>") +
               end;
    // Table widths are shares of 10348 twips, so 5174 is 50%. The inner table has no grid, which
    // gives it 0.0% and its cell 100%. Opening it must not lose the state of the outer one, whose
    // cell, row and table are closed after it.
    QTest::newRow("nested table written into its cell")
        << QStringLiteral(
               "<w:tbl><w:tblGrid><w:gridCol "
               "w:w=\"5174\"/></w:tblGrid><w:tr><w:tc><w:tbl><w:tr><w:tc></w:tc></w:tr></w:tbl></"
               "w:tc></w:tr></w:tbl>")
        << start +
               QStringLiteral(
                   "<table width=\"50.0%\" align=\"center\" cellspacing=\"0\" cellpadding=\"2\" "
                   "border=\"1\" "
                   "style=\"border-collapse:collapse; border-color:#000000; "
                   "border-style:solid;\"><tr><td width=\"100.0%\" valign=\"middle\">"
                   "<table width=\"0.0%\" align=\"center\" cellspacing=\"0\" cellpadding=\"2\" "
                   "border=\"1\" "
                   "style=\"border-collapse:collapse; border-color:#000000; "
                   "border-style:solid;\"><tr><td width=\"100.0%\" valign=\"middle\"></td></tr>"
                   "</tbody></table><p style=\"margin:0; "
                   "font-size:4pt;\">&nbsp;</p></td></tr></tbody></table>"
                   "<p style=\"margin:0; font-size:4pt;\">&nbsp;</p>") +
               end;
    // The input ends inside the second paragraph. The finished first one is kept, the unfinished
    // one leaves nothing behind, and the closing tags of the page are still written.
    QTest::newRow("malformed: what was read")
        << QStringLiteral("<w:p><w:r><w:t>ok</w:t></w:r></w:p><w:p><w:r>")
        << start +
               QStringLiteral(
                   "<p style=\"margin-top:0; margin-bottom:8pt; line-height:115%;\">ok</p>") +
               end;
  }
  void html() {
    QFETCH(QString, body);
    QTEST(wordToHtml(body), "html");
  }
};

// Supplies main(), which creates the application object and runs the private slots. The .moc file
// is included after it because a Q_OBJECT class defined in a .cpp file needs its generated code in
// the same translation unit.
QTEST_MAIN(TstMemorialMarkup)
#include "tst_memorial_markup.moc"
