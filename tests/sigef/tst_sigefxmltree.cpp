// The XML tree in which the SIGEF export edits the model spreadsheet.
#include <QtTest>

#include "sigef/SigefExportInternal.h"

using namespace SigefExport;

namespace {

// Returns null on malformed input after printing the reason, so a failing test shows why. The
// result is a document node whose children hold the root element; raw node pointers taken from it
// are valid only while the returned owner lives.
std::unique_ptr<XmlNode> parse(const QByteArray& xml) {
  QString err;
  auto doc = parseXml(xml, &err);
  if (!doc) qWarning("%s", qPrintable(err));
  return doc;
}

// Attributes are listed in stored order, so comparisons with this list also check that the order
// is kept.
QStringList attrNames(const XmlNode* n) {
  QStringList out;
  for (const auto& a : n->attributes) out << a.first;
  return out;
}

// The element children of `n` with their repeat attribute, as "name:count".
QStringList shape(const XmlNode* n, const QString& repeatAttr) {
  QStringList out;
  for (const auto& c : n->children) {
    // Text between the elements is no row or cell and would shift the expected list.
    if (c->isText) continue;
    // The prefix is cut off, so a table:table-row repeated 10 times becomes "table-row:10". A
    // missing attribute counts as 1, and an unreadable one is shown as it stands, as in
    // "table-row:x".
    out << c->name.section(QLatin1Char(':'), 1) + QLatin1Char(':') +
               (c->hasAttribute(repeatAttr) ? c->attribute(repeatAttr) : QStringLiteral("1"));
  }
  return out;
}

// Rows by index: 0 is the single row, 1 to 10 the group of ten, 11 to 15 the group of five, and 16
// the last row, because the group with repeat 'x' covers no index. In the last row, columns 0 to 5
// are one repeated cell and column 6 is the covered one. The table, office and text prefixes are
// not declared, so parsing must not depend on namespace declarations.
const char kTable[] =
    "<t:doc xmlns:t='x'><table:table table:name='s'>"
    "<table:table-column table:number-columns-repeated='3'/>"
    "<table:table-row><table:table-cell/></table:table-row>"
    "<table:table-row table:number-rows-repeated='10'><table:table-cell/></table:table-row>"
    "<table:table-row table:number-rows-repeated='5' table:style-name='ro1'>"
    "<table:table-cell office:value-type='float' "
    "office:value='3'><text:p>3</text:p></table:table-cell>"
    "</table:table-row>"
    "<table:table-row table:number-rows-repeated='x'/>"
    "<table:table-row><table:table-cell table:number-columns-repeated='6' table:style-name='c'/>"
    "<table:covered-table-cell/></table:table-row>"
    "</table:table></t:doc>";

}  // namespace

// The tests build small trees from XML text, apply the export's edit functions and then inspect
// the nodes. Most of them turn on one rule: a spreadsheet stores equal rows or cells as one
// element with a repeat count, so an edit at one position must first split that group without
// moving the positions after it.
class TestSigefXmlTree : public QObject {
  Q_OBJECT
 private slots:
  void roundTripKeepsMarkupAndDropsComments() {
    const QByteArray xml =
        "<?xml version='1.0'?><!-- model --><a xmlns:o='urn:o' o:x='1 &amp; 2' b='&lt;'>"
        "<?pi data?><p>x &lt; y &amp; z</p><q/>  <r><![CDATA[<raw>]]></r><!-- c --></a>";
    auto doc = parse(xml);
    QVERIFY(doc);
    // The XML declaration and the leading comment leave no nodes, so the root is the only child of
    // the document.
    QCOMPARE(doc->children.size(), size_t(1));
    const XmlNode* a = doc->children[0].get();
    // Namespace declarations are kept as ordinary attributes in their original place, and prefixes
    // stay part of the names.
    QCOMPARE(attrNames(a), (QStringList{"xmlns:o", "o:x", "b"}));
    QCOMPARE(a->attribute("o:x"), QStringLiteral("1 & 2"));
    // The processing instruction leaves no node either, which makes p the first child. Entities
    // are held decoded and escaped again on writing.
    QCOMPARE(a->children[0]->children[0]->text, QStringLiteral("x < y & z"));
    const QByteArray out = serialize(doc.get());
    QVERIFY(!out.contains("<!--"));
    QVERIFY(!out.contains("<?pi"));
    // Written again, the tree reads back the same.
    auto again = parse(out);
    QVERIFY(again);
    // The output may differ from the input in quotes or CDATA, but writing it a second time must
    // change nothing.
    QCOMPARE(serialize(again.get()), out);
    QCOMPARE(again->children[0]->children[0]->children[0]->text, QStringLiteral("x < y & z"));
    QVERIFY(out.contains("<q/>"));
    QVERIFY(out.startsWith("<?xml version=\"1.0\""));
    QCOMPARE(again->children[0]->attribute("b"), QStringLiteral("<"));
  }

  void malformedXmlFails() {
    QString err;
    QVERIFY(!parseXml("<a><b></a>", &err));
    QVERIFY2(err.startsWith(QStringLiteral("XML do modelo inválido: ")), qPrintable(err));
    // Empty input is an error as well, not an empty document.
    QVERIFY(!parseXml("", &err));
  }

  void rowAtSplitsRepeatedGroups() {
    auto doc = parse(kTable);
    XmlNode* table = findElement(doc.get(), "table:table", "table:name", "s");
    QVERIFY(table);
    const QString rep = QStringLiteral("table:number-rows-repeated");
    // Row 12 of the sheet is the first of the five-row group.
    XmlNode* r11 = rowAt(table, 11);
    QVERIFY(r11);
    // The returned row stands for one sheet row only; if it kept the repeat, an edit would show up
    // in all five.
    QVERIFY(!r11->hasAttribute(rep));
    QCOMPARE(r11->attribute("table:style-name"), QStringLiteral("ro1"));
    // Index 11 is the first of the group, so five splits into 1 and 4 with nothing in front.
    QCOMPARE(shape(table, rep),
             (QStringList{"table-column:1", "table-row:1", "table-row:10", "table-row:1",
                          "table-row:4", "table-row:x", "table-row:1"}));
    // Index 13 is now the third row of the former group.
    XmlNode* r13 = rowAt(table, 13);
    // The remaining four cover 12 to 15, so asking for 13 splits them into 1, 1 and 2. The earlier
    // split does not shift the numbering.
    QCOMPARE(shape(table, rep), (QStringList{"table-column:1", "table-row:1", "table-row:10",
                                             "table-row:1", "table-row:1", "table-row:1",
                                             "table-row:2", "table-row:x", "table-row:1"}));
    // indexOf counts every child, including the table-column, so it differs from the row index:
    // the column, row 0, the group of ten, row 11 and row 12 come first.
    QCOMPARE(table->indexOf(r13), 5);
    // A row without a repeat attribute is returned as it stands.
    XmlNode* first = table->children[1].get();
    QCOMPARE(rowAt(table, 0), first);
    // The unreadable repeat spans nothing: index 16 is the last row.
    XmlNode* last = rowAt(table, 16);
    QVERIFY(last);
    QCOMPARE(table->indexOf(last), int(table->children.size()) - 1);
    // The rows end at index 16; past the end, as below zero, the result is null and no row is
    // added.
    QVERIFY(!rowAt(table, 17));
    QVERIFY(!rowAt(table, -1));
    // Split copies keep their parent.
    for (const auto& c : table->children) QCOMPARE(c->parent, table);
  }

  // The expected counts run from left to right: the copies before the target, the target itself,
  // the copies after it. A part with no copies is left out: 5 at 2 gives 2, 1, 2, while 6 at 5
  // gives 5, 1.
  void splitRepeated_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("5 at 0") << 5 << 0 << QStringList{"1", "4"};
    QTest::newRow("5 at 2") << 5 << 2 << QStringList{"2", "1", "2"};
    QTest::newRow("3 at 1") << 3 << 1 << QStringList{"1", "1", "1"};
    QTest::newRow("6 at 5") << 6 << 5 << QStringList{"5", "1"};
    QTest::newRow("2 at 1") << 2 << 1 << QStringList{"1", "1"};
  }
  void splitRepeated() {
    QFETCH(int, count);
    QFETCH(int, offset);
    QFETCH(QStringList, expected);
    auto doc = parse(QStringLiteral("<table:table-row><table:table-cell a='1' "
                                    "table:number-columns-repeated='%1'><text:p>v</text:p>"
                                    "</table:table-cell><x/></table:table-row>")
                         .arg(count)
                         .toUtf8());
    XmlNode* row = doc->children[0].get();
    const QString rep = QStringLiteral("table:number-columns-repeated");
    // The call is made for its side effect on the row as much as for the cell it returns.
    XmlNode* target = cellAt(row, offset);
    QVERIFY(target);
    QVERIFY(!target->hasAttribute(rep));
    expected << "1";  // the <x/> behind the group
    QStringList counts;
    // Only the count after the last colon matters here; <x/> has no prefix, so its entry is ":1".
    for (const QString& s : shape(row, rep)) counts << s.section(QLatin1Char(':'), -1);
    QCOMPARE(counts, expected);
    // Each copy is whole: attributes and content.
    for (const auto& c : row->children) {
      if (c->name != QLatin1String("table:table-cell")) continue;
      QCOMPARE(c->attribute("a"), QStringLiteral("1"));
      QCOMPARE(c->children[0]->children[0]->text, QStringLiteral("v"));
    }
  }

  void cellAtCountsCoveredCellsAndStopsAtTheEnd() {
    auto doc = parse(kTable);
    XmlNode* table = findElement(doc.get(), "table:table", "", "");
    // An empty attribute name makes findElement match by element name alone. Row 16 is the one
    // with six repeated cells and a covered cell.
    XmlNode* row = rowAt(table, 16);
    // The repeated cell takes columns 0 to 5, so the covered cell is column 6. Leaving covered
    // cells out of the count would shift the columns behind a merged area.
    XmlNode* covered = cellAt(row, 6);
    QVERIFY(covered);
    QCOMPARE(covered->name, QStringLiteral("table:covered-table-cell"));
    QVERIFY(!cellAt(row, 7));
    // A null row gives a null cell, and setCellText accepts null too, so the result of a failed
    // lookup can be passed straight on.
    QVERIFY(!cellAt(nullptr, 0));
    // A covered cell is left alone.
    setCellText(covered, "x");
    QVERIFY(covered->children.empty());
    QVERIFY(covered->attributes.isEmpty());
  }

  void setCellTextMakesAStringCell() {
    auto doc = parse(
        "<r><table:table-cell table:style-name='ce1' office:value-type='float' office:value='3' "
        "calcext:value-type='float' table:formula='of:=1+2' table:content-validation-name='v1'>"
        "<draw:control draw:control='ctl1'/><text:p>3</text:p><text:p>4</text:p>"
        "<office:annotation/></table:table-cell></r>");
    XmlNode* cell = doc->children[0]->children[0].get();
    setCellText(cell, "a < b & c");
    // The old value and formula must go, or the cell would contradict its new text. Style and
    // validation name stay, and the two type attributes are set anew at the end.
    QCOMPARE(attrNames(cell), (QStringList{"table:style-name", "table:content-validation-name",
                                           "office:value-type", "calcext:value-type"}));
    QCOMPARE(cell->attribute("office:value-type"), QStringLiteral("string"));
    QCOMPARE(cell->attribute("calcext:value-type"), QStringLiteral("string"));
    QStringList kids;
    for (const auto& c : cell->children) kids << c->name;
    // Both old paragraphs are replaced by a single one placed last; the control and the annotation
    // inside the cell survive.
    QCOMPARE(kids, (QStringList{"draw:control", "office:annotation", "text:p"}));
    QCOMPARE(cell->children.back()->children[0]->text, QStringLiteral("a < b & c"));
    setCellText(cell, QString());
    // Still three children: a second call replaces the paragraph and does not add another. Empty
    // text leaves a paragraph with an empty text node.
    QCOMPARE(cell->children.size(), size_t(3));
    QCOMPARE(cell->children.back()->children[0]->text, QString());
    setCellText(nullptr, "x");  // no cell, nothing happens
  }

  // Labels and the wanted text are compared trimmed, so "-51" and "  -75 " find " -51" and " -75".
  // Without a match the present selection, -63 in third place, stays.
  void selectListOption_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("current");
    QTest::newRow("trimmed match") << "-51" << QStringList{"", "", "", "", "true", "", "", ""};
    QTest::newRow("no such option") << "-27" << QStringList{"", "", "true", "", "", "", "", ""};
    QTest::newRow("blank padded") << "  -75 " << QStringList{"true", "", "", "", "", "", "", ""};
  }
  void selectListOption() {
    QFETCH(QString, text);
    QFETCH(QStringList, current);
    // The first list also holds a -51 option, so choosing by label without regard to the list name
    // would be noticed.
    QByteArray xml =
        "<o:d><form:listbox form:name='outro'><form:option form:label=' -51'/>"
        "</form:listbox><form:listbox form:name='lstMeridianos'>";
    // The order fixes the eight columns of the expected list, and index 4, which is -51, in the
    // check of the default selection.
    const char* labels[] = {" -75", " -69", " -63", " -57", " -51", " -45", " -39", " -33"};
    for (const char* l : labels) {
      xml += "<form:option form:label='";
      xml += l;
      xml += "'";
      if (QByteArray(l) == " -63") xml += " form:current-selected='true'";
      if (QByteArray(l) == " -51") xml += " form:selected='true'";
      xml += "/>";
    }
    xml += "</form:listbox></o:d>";
    auto doc = parse(xml);
    // The qualification is needed: inside the class the plain name finds the test method of the
    // same name.
    SigefExport::selectListOption(doc.get(), "lstMeridianos", text);
    XmlNode* list = findElement(doc.get(), "form:listbox", "form:name", "lstMeridianos");
    QStringList got;
    // A missing attribute reads as empty, so the empty strings expected here stand for options
    // that carry no current-selected mark.
    for (const auto& o : list->children) got << o->attribute("form:current-selected");
    QCOMPARE(got, current);
    // The default selection is never touched, nor another list.
    QCOMPARE(list->children[4]->attribute("form:selected"), QStringLiteral("true"));
    XmlNode* other = findElement(doc.get(), "form:listbox", "form:name", "outro");
    QVERIFY(!other->children[0]->hasAttribute("form:current-selected"));
  }

  void findElementAndFields() {
    auto doc = parse(
        "<d><e/><e n=''/><form:formatted-text form:name='fieldCPF' form:current-value='old'/>"
        "<x><e n='b'/></x></d>");
    XmlNode* d = doc->children[0].get();
    // With an empty attribute name the value "x" is ignored and the first e is returned.
    QCOMPARE(findElement(doc.get(), "e", "", "x"), d->children[0].get());
    // An element without the attribute counts as having the empty value.
    QCOMPARE(findElement(doc.get(), "e", "n", ""), d->children[0].get());
    // The search goes down through the levels and finds the e inside x; names are case-sensitive,
    // as the next check shows.
    QCOMPARE(findElement(doc.get(), "e", "n", "b"), d->children[3]->children[0].get());
    QVERIFY(!findElement(doc.get(), "E", "", ""));
    setFieldValue(doc.get(), "fieldCPF", "123.456.789-09");
    // An unknown field name is passed over and adds nothing to the tree.
    setFieldValue(doc.get(), "semCampo", "x");
    QCOMPARE(d->children[2]->attribute("form:current-value"), QStringLiteral("123.456.789-09"));
    // Still two attributes: the current value was overwritten in place.
    QCOMPARE(d->children[2]->attributes.size(), 2);
  }

  // The copy has no parent until it is inserted somewhere, while the nodes within it must point to
  // their copied parents. A pointer back into the original would dangle once that tree is gone.
  void cloneIsDeepAndDetached() {
    auto doc = parse("<a k='v'><b><c/></b>t</a>");
    auto copy = doc->children[0]->clone();
    QVERIFY(!copy->parent);
    QCOMPARE(copy->children[0]->parent, copy.get());
    QCOMPARE(copy->children[0]->children[0]->parent, copy->children[0].get());
    QCOMPARE(copy->children[1]->text, QStringLiteral("t"));
    copy->setAttribute("k", "w");
    QCOMPARE(doc->children[0]->attribute("k"), QStringLiteral("v"));
  }
};

QTEST_GUILESS_MAIN(TestSigefXmlTree)
#include "tst_sigefxmltree.moc"
