// Tables on the sheet: measuring with a fixed font, painting, rebuilding and splitting.
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "tests/common/TimeScale.h"

using Groups = QList<std::pair<QString, int>>;
using Rows = QList<QList<QString>>;
using Footer = QList<std::pair<QString, QList<QString>>>;

namespace {
// Measures at a pixel size of 1000, so the result divided by 1000 is the width for a text height
// of 1. The tests multiply that by the table's own height.
double advance(const QString& s, bool bold) {
  QFont f("DejaVu Sans");
  f.setPixelSize(1000);
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  return QFontMetricsF(f).horizontalAdvance(s);
}

// The first cell carries the row number ("V0", "V1"), which lets split() tell which row a part
// begins with.
Rows numberedRows(int n) {
  Rows r;
  for (int i = 0; i < n; ++i)
    r << QList<QString>{QString("V%1").arg(i), QString::number(i * 10.5, 'f', 2)};
  return r;
}
}  // namespace

class TstCanvasTables : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void measure_data();
  void measure();
  void titleWidensColumns();
  void footerWidths();
  void paint();
  void rebuild();
  void split_data();
  void split();
  void absurdSizesPaint();
};

// Expected widths come from advance(), which uses this font, so the application font must be the
// same before a table is built. QFontInfo reports the font really found; QFont would just repeat
// the requested name.
void TstCanvasTables::initTestCase() {
  QFont f("DejaVu Sans");
  QVERIFY2(QFontInfo(f).family().contains("DejaVu"), "DejaVu Sans is needed (fonts-dejavu-core)");
  QGuiApplication::setFont(f);
}

// The row height is 1.35 times the text height: 2.0 gives 2.7 and 0.05 gives 0.0675. The text
// height has a floor of 0.05, but escala follows the requested value: 0.02 x 500 = 10, not 25.
void TstCanvasTables::measure_data() {
  QTest::addColumn<double>("requested");
  QTest::addColumn<double>("textHeight");
  QTest::addColumn<double>("rowHeight");
  QTest::addColumn<double>("escala");
  QTest::newRow("normal") << 2.0 << 2.0 << 2.7 << 1000.0;
  QTest::newRow("raised to 0.05") << 0.02 << 0.05 << 0.0675 << 10.0;
  QTest::newRow("zero") << 0.0 << 0.05 << 0.0675 << 0.0;
}

void TstCanvasTables::measure() {
  QFETCH(double, requested);
  QFETCH(double, textHeight);
  QFETCH(double, rowHeight);
  QFETCH(double, escala);
  const auto t = CadCanvas::buildTableEntity("", {}, {"Vértice", "E"},
                                             {{"M-0001", "712345,123", "ignored"}}, {}, requested);
  QCOMPARE(t.textHeight, textHeight);
  // qFuzzyCompare works relative to the values and is of no use around zero, so the next line adds
  // 1 to both sides to cover the row where escala is 0.
  QVERIFY(qFuzzyCompare(t.rowHeight, rowHeight));
  QVERIFY(qFuzzyCompare(1 + t.escala, 1 + escala));
  QCOMPARE(t.originX, 0.0);
  QVERIFY(t.layer.isEmpty());
  // The row has three cells but there are two headers, so the extra cell must not create a column.
  QCOMPARE(t.columnWidths.size(), 2);
  const double th = textHeight;
  // A column is as wide as its widest header or cell plus 0.9 text heights of padding.
  const double c0 =
      std::max(advance("Vértice", false), advance("M-0001", false)) * th / 1000 + 0.9 * th;
  const double c1 =
      std::max(advance("E", false), advance("712345,123", false)) * th / 1000 + 0.9 * th;
  QVERIFY(std::abs(t.columnWidths[0] - c0) < 1e-9);
  QVERIFY(std::abs(t.columnWidths[1] - c1) < 1e-9);
}

void TstCanvasTables::titleWidensColumns() {
  const QString title = "Tabela de coordenadas dos vértices do imóvel rural";
  const auto plain = CadCanvas::buildTableEntity("", {}, {"A", "BB"}, {}, {}, 1);
  const auto wide = CadCanvas::buildTableEntity(title, {}, {"A", "BB"}, {}, {}, 1);
  // The title needs its bold width at 1.35 times the text height plus 1.8 units of padding. When
  // that exceeds the sum of the columns, they are stretched in proportion, so their ratio stays
  // that of the table without a title.
  const double need = 1.35 * advance(title, true) / 1000 + 4 * 0.45;
  const double total = wide.columnWidths[0] + wide.columnWidths[1];
  QVERIFY(std::abs(total - need) < 1e-9);
  QVERIFY(std::abs(wide.columnWidths[0] / wide.columnWidths[1] -
                   plain.columnWidths[0] / plain.columnWidths[1]) < 1e-12);
  const auto narrow =
      CadCanvas::buildTableEntity("T", {}, {"Coluna larga", "Outra coluna"}, {}, {}, 1);
  const auto none =
      CadCanvas::buildTableEntity("", {}, {"Coluna larga", "Outra coluna"}, {}, {}, 1);
  QCOMPARE(narrow.columnWidths, none.columnWidths);
}

void TstCanvasTables::footerWidths() {
  const auto t =
      CadCanvas::buildTableEntity("", {}, {"Um", "Dois", "Três"}, numberedRows(2), {}, 1);
  const double total = t.columnWidths[0] + t.columnWidths[1] + t.columnWidths[2];
  // Without footer items the widths are plain shares of the table, 32 % for the label and 68 % for
  // the values. Below, a long label beside one narrow column asks for more than its share and gets
  // its own text width plus padding.
  QVERIFY(std::abs(t.footerLabelWidth - 0.32 * total) < 1e-12);
  QVERIFY(std::abs(t.footerValueWidth - 0.68 * total) < 1e-12);
  const Footer f{{"Área total do imóvel rural (ha)", {"12,3456"}}, {"Perímetro", {}}};
  const auto tf = CadCanvas::buildTableEntity("", {}, {"Um"}, {}, f, 1);
  QVERIFY(std::abs(tf.footerLabelWidth -
                   (advance("Área total do imóvel rural (ha)", false) / 1000 + 0.9)) < 1e-9);
  // A footer item without values still takes a row.
  CadCanvas c;
  // One header row and two footer rows make three row heights; without title, groups and data rows
  // nothing else adds to the extent.
  const QRectF b = c.tableWorldBounds(tf);
  QVERIFY(std::abs(b.height() - (1 + 2) * tf.rowHeight) < 1e-9);
}

void TstCanvasTables::paint() {
  CadCanvas c;
  c.resize(400, 300);
  c.viewScale = 10;
  auto t = CadCanvas::buildTableEntity(
      "Título", Groups{{"G0", 0}, {"Grupo", 1}, {"Longe", 9}, {"Fora", 1}}, {"A", "B"},
      numberedRows(2), Footer{{"Soma", {"1", "2"}}}, 1);
  // On this 400 x 300 canvas at 10 px per unit the origin falls on pixel (50, 30), so the samples
  // lie well inside the image.
  t.originX = -15;
  t.originY = 12;
  QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  c.drawTable(p, t);
  p.end();
  const QPointF tl = c.toScreen(QPointF(t.originX, t.originY));
  const double r = t.rowHeight * 10;
  // The lambda reads the image by reference, so the same helper sees each later repaint.
  auto at = [&](double dx, double dy) {
    return QColor(img.pixel(int(tl.x() + dx), int(tl.y() + dy)));
  };
  // Fills of the title, header, even and odd rows (picked away from texts and lines).
  QCOMPARE(at(3, 3), QColor("#090b0d"));
  // The title takes 1.25 row heights and the group row one more. With a row of 13.5 px the header
  // starts 30.375 px below the top of the table.
  const double header = 1.25 * r + r;
  QCOMPARE(at(3, header + 3), QColor("#20252b"));
  QCOMPARE(at(3, header + r + 3), QColor("#090b0d"));
  QCOMPARE(at(3, header + 2 * r + 3), QColor("#14181c"));
  // The group "G0" (span 0) is skipped without moving "Grupo" onto column 1; "Longe" is cut
  // at the last column and "Fora" has no column left.
  QCOMPARE(at(3, 1.25 * r + 3), QColor("#15191d"));
  QCOMPARE(at(t.columnWidths[0] * 10 + 3, 1.25 * r + 3), QColor("#15191d"));
  // Footer: label cell then value cells.
  QCOMPARE(at(3, header + 3 * r + 3), QColor("#090b0d"));
  QCOMPARE(at(t.footerLabelWidth * 10 + 3, header + 3 * r + 3), QColor("#0e1215"));

  // On a print canvas the dark fills turn to paper colours.
  c.printRendering = true;
  // The image is wiped before painting again; otherwise pixels left from the dark version could be
  // mistaken for new ones.
  img.fill(Qt::white);
  QPainter p2(&img);
  c.drawTable(p2, t);
  p2.end();
  QCOMPARE(at(3, 3), QColor("#ffffff"));
  QCOMPARE(at(3, header + 3), QColor("#e0e0e0"));
  QCOMPARE(at(3, header + 2 * r + 3), QColor("#f7f7f7"));

  // Without headers nothing is painted, but the table has an extent.
  t.headers.clear();
  // Black is the colour tested for below, so an unchanged pixel proves that nothing was painted
  // there.
  img.fill(Qt::black);
  QPainter p3(&img);
  c.drawTable(p3, t);
  p3.end();
  QCOMPARE(img.pixel(int(tl.x() + 3), int(tl.y() + 3)), QColor(Qt::black).rgba());
  QVERIFY(c.tableWorldBounds(t).height() > 0);
}

void TstCanvasTables::rebuild() {
  CadCanvas c;
  auto t = CadCanvas::buildTableEntity("", {}, {"A"}, numberedRows(1), {}, 1);
  t.originX = 10;
  t.originY = 20;
  t.layer = "Tabela";
  c.tables.push_back(t);
  const int depth = c.undoDepth();
  // There is no table 3, so the call must do nothing, not even add an undo step.
  c.updateTable(3, "x", {}, {"A"}, {}, {}, 1);
  QCOMPARE(c.undoDepth(), depth);
  // A rebuild replaces the contents and sizes but keeps the place and layer of the old table,
  // selects it and costs one undo step.
  c.updateTable(0, "Novo", {}, {"A", "B"}, numberedRows(4), {}, 2);
  QCOMPARE(c.undoDepth(), depth + 1);
  QCOMPARE(c.tables[0].originX, 10.0);
  QCOMPARE(c.tables[0].layer, QString("Tabela"));
  QCOMPARE(c.tables[0].rows.size(), 4);
  QCOMPARE(c.tables[0].textHeight, 2.0);
  QCOMPARE(c.selectedTables, std::set<int>{0});
  QVERIFY(c.modified);
  QVERIFY(c.tableScreenRect(1).isEmpty());
  QVERIFY(!c.tableScreenRect(0).isEmpty());
}

void TstCanvasTables::split_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<bool>("splits");
  // An odd row goes to the first part: five rows split into 3 and 2. A single row cannot be
  // divided.
  QTest::addColumn<int>("first");
  QTest::newRow("five") << 5 << true << 3;
  QTest::newRow("two") << 2 << true << 1;
  QTest::newRow("one") << 1 << false << 1;
}

void TstCanvasTables::split() {
  QFETCH(int, rows);
  QFETCH(bool, splits);
  QFETCH(int, first);
  CadCanvas c;
  int calls = 0;
  c.selectionChangedCallback = [&] { ++calls; };
  c.tables.push_back(CadCanvas::buildTableEntity("", {}, {"A"}, {}, {}, 1));
  auto t = CadCanvas::buildTableEntity("T", {}, {"A", "B"}, numberedRows(rows),
                                       Footer{{"Soma", {"9"}}}, 1);
  t.originX = 100;
  t.originY = 50;
  t.layer = "Tabela";
  c.tables.push_back(t);
  // Splitting needs exactly one selected table: it is refused here with none selected and again
  // below with two.
  QVERIFY(!c.canSplitSelectedTable());
  c.selectedTables = {1, 0};
  QVERIFY(!c.canSplitSelectedTable());
  c.selectedTables = {1};
  const int depth = c.undoDepth();
  QCOMPARE(c.canSplitSelectedTable(), splits);
  QCOMPARE(c.splitSelectedTable(), splits);
  if (!splits) {
    QCOMPARE(c.undoDepth(), depth);
    QCOMPARE(int(c.tables.size()), 2);
    return;
  }
  QCOMPARE(c.undoDepth(), depth + 1);
  QCOMPARE(int(c.tables.size()), 3);
  // These references point into c.tables and are used only up to the undo, which changes the
  // container.
  const auto& a = c.tables[1];
  const auto& b = c.tables[2];
  QCOMPARE(a.rows.size(), first);
  // The footer moves to the second part, so the totals still stand below the last row.
  QVERIFY(a.footer.isEmpty());
  QCOMPARE(b.rows.size(), rows - first);
  QCOMPARE(b.rows.first().first(), QString("V%1").arg(first));
  QCOMPARE(b.footer.size(), 1);
  QCOMPARE(b.layer, QString("Tabela"));
  QCOMPARE(b.title, QString("T"));
  QCOMPARE(b.originY, 50.0);
  // The second part stands to the right at the same height, two row heights away from the first.
  QVERIFY(std::abs(b.originX - (100 + c.tableWorldBounds(a).width() + 2 * a.rowHeight)) < 1e-12);
  QCOMPARE(c.selectedTables, (std::set<int>{1, 2}));
  QCOMPARE(calls, 1);
  c.undo();
  QCOMPARE(int(c.tables.size()), 2);
  QCOMPARE(c.tables[1].rows.size(), rows);
  QCOMPARE(c.tables[1].footer.size(), 1);
}

void TstCanvasTables::absurdSizesPaint() {
  // A received drawing may carry sizes that are no number or absurd; painting stays quick.
  CadCanvas c;
  c.resize(200, 200);
  c.viewScale = 5;
  // Filled in by hand because buildTableEntity() would work out its own sizes and replace the odd
  // ones meant for this test.
  CadCanvas::TableEntity t;
  t.headers = {"A", "B", "C"};
  t.textHeight = std::nan("");
  t.rowHeight = 1e300;
  t.columnWidths = {std::nan(""), 1e300, -1e300};
  t.footerLabelWidth = std::numeric_limits<double>::infinity();
  t.footerValueWidth = std::nan("");
  // The large row count makes a loop over all rows with costly work in each one noticeable in the
  // time check.
  for (int i = 0; i < 200000; ++i) t.rows << QList<QString>{"x"};
  t.footer = {{"f", {"1"}}};
  QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer timer;
  timer.start();
  QPainter p(&img);
  c.drawTable(p, t);
  // The first pass has rows far taller than the canvas. Now 200000 rows together take up less than
  // a pixel, so none can be skipped merely for lying below the visible area.
  t.rowHeight = 1e-300;
  t.textHeight = 1e300;
  c.drawTable(p, t);
  p.end();
  QVERIFY2(timer.elapsed() < TimeScale::ms(5000),
           "painting absurd sizes took too long");  // hang guard
}

QTEST_MAIN(TstCanvasTables)
#include "tst_canvas_tables.moc"
