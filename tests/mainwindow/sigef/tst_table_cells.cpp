// The cell helpers of the vertex tables: one table of cases per reader, the stations,
// the next vertex name, and Delete and Enter pressed on a shown table.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

#include "mainwindow/MainWindow.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/TableCells.h"
#include "tests/common/TimeScale.h"

namespace {
// Checks the readers that turn cell text into numbers, the distance along the rows of a vertex
// table, the next vertex name, and the Delete and Enter keys of a table. Each slot with a _data
// partner runs once per row that partner adds, and QFETCH picks up the columns by name. NaN stands
// for "not readable" in the expected values of the number readers, so comparisons go through a
// helper that accepts NaN against NaN. The two key tests need a shown table with the focus and
// send it real key events.
const double kNaN = std::nan("");

// NaN is unequal to everything, itself included, so a refused text needs its own branch; NaN
// against a number still fails. The tolerance is absolute: at 1234567 neighbouring doubles lie
// about 2e-10 apart, so for values that large it amounts to exact equality.
bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 1e-12;
}

// The table has no parent, so the caller owns it. A null string, or a row shorter than the
// headers, leaves the cell without an item, while "" makes an item with empty text; readers must
// cope with both.
QTableWidget* tableOf(const QStringList& headers, const QList<QStringList>& rows) {
  auto* t = new QTableWidget(int(rows.size()), int(headers.size()));
  t->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].isNull()) t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  return t;
}
}  // namespace

class TstTableCells : public QObject {
  Q_OBJECT
 private slots:
  void tableNumber_data();
  void tableNumber();
  void dmsCell_data();
  void dmsCell();
  void sigefDms_data();
  void sigefDms();
  void stations_data();
  void stations();
  void nextName_data();
  void nextName();
  void deleteClears();
  void enterMovesDown();
};

void TstTableCells::tableNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("value");
  // The outer blanks drop, the point groups and the comma is the decimal mark: 1234.56.
  QTest::newRow("grouped with blanks") << "  1.234,56 " << 1234.56;
  QTest::newRow("blank inside") << "1 234,5" << 1234.5;
  QTest::newRow("negative comma") << "-0,5" << -0.5;
  QTest::newRow("point alone is decimal") << "1.5" << 1.5;
  QTest::newRow("comma") << "5,50" << 5.5;
  // Two digits after the point make it a decimal mark, so this is 5.5 and not 550.
  QTest::newRow("point before two digits") << "5.50" << 5.5;
  QTest::newRow("0.75") << "0.75" << 0.75;
  QTest::newRow("-3,2") << "-3,2" << -3.2;
  // A point before a group of three groups thousands, as everywhere a number is typed.
  QTest::newRow("Coord. X 480.300") << "480.300" << 480300.0;
  QTest::newRow("altitude 1.234") << "1.234" << 1234.0;
  QTest::newRow("2.500") << "2.500" << 2500.0;
  // Two points can't both be decimal marks, so they group: 1234567.
  QTest::newRow("two points group") << "1.234.567" << 1234567.0;
  QTest::newRow("grouped, comma decimal") << "1.234,5" << 1234.5;
  // The no-break space U+00A0 groups like an ordinary blank; numbers pasted from formatted text
  // often carry it.
  QTest::newRow("no-break space groups") << QStringLiteral("1\u00a0234") << 1234.0;
  // A unit after the number refuses the whole text; the leading 12,5 is not salvaged.
  QTest::newRow("unit") << "12,5 m" << kNaN;
  QTest::newRow("empty") << "" << kNaN;
  QTest::newRow("abc") << "abc" << kNaN;
  QTest::newRow("mark with no digits after") << "5," << kNaN;
  // A repeated comma is no grouping here, since the groups after it are not of three digits.
  QTest::newRow("two commas") << "2,5,3" << kNaN;
  // Both marks: the last one is the decimal mark.
  QTest::newRow("comma groups, point decimal") << "1,234.5" << 1234.5;
  QTest::newRow("point groups, comma decimal") << "1.812,35" << 1812.35;
  // 1e999 is beyond the range of a double and would turn into infinity in a plain conversion; the
  // cell must be refused instead.
  QTest::newRow("infinite") << "1e999" << kNaN;
  // QString's own conversion accepts the words inf and nan, so the reader has to keep them out
  // itself.
  QTest::newRow("inf word") << "inf" << kNaN;
  QTest::newRow("nan word") << "nan" << kNaN;
  // Scientific notation is refused, not read as 1500.
  QTest::newRow("exponent") << "1,5e3" << kNaN;
}

void TstTableCells::tableNumber() {
  QFETCH(QString, text);
  QFETCH(double, value);
  // On failure the value is printed with 17 significant digits, enough to tell any two doubles
  // apart.
  QVERIFY2(same(TypedCells::textNumber(text), value),
           qPrintable(QString::number(TypedCells::textNumber(text), 'g', 17)));
}

void TstTableCells::dmsCell_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("value");
  // Minutes count as sixtieths and W makes the result negative: -(45 + 30/60) = -45.5.
  QTest::newRow("W after a blank") << "45°30' W" << -45.5;
  QTest::newRow("S glued to the sign") << "23°30'S" << -23.5;
  QTest::newRow("leading minus") << "-23,5" << -23.5;
  // A single number is plain decimal degrees, with a point or a comma.
  QTest::newRow("decimal") << "23.5" << 23.5;
  QTest::newRow("degrees only") << "12°" << 12.0;
  QTest::newRow("seconds with comma") << "45°30'15,5" << 45 + 30 / 60.0 + 15.5 / 3600.0;
  // Reversed from the old reading: O is west.
  QTest::newRow("O is west") << "45°30'15 O" << -(45 + 30 / 60.0 + 15 / 3600.0);
  QTest::newRow("lower-case s glued") << "45 30 15s" << -(45 + 30 / 60.0 + 15 / 3600.0);
  // The letter must come off the seconds without spoiling their decimals: 24 + 10/60 + 55.620/3600
  // is about 24.182117, negative for south.
  QTest::newRow("lower-case s glued to decimals")
      << "24 10 55,620s" << -(24 + 10 / 60.0 + 55.620 / 3600.0);
  QTest::newRow("lower-case w glued") << "48 41 44,967w" << -(48 + 41 / 60.0 + 44.967 / 3600.0);
  // The word for east starts with L, and its later letters, an s among them, must not turn the
  // sign.
  QTest::newRow("Leste is east") << "45°30' Leste" << 45.5;
  QTest::newRow("Oeste") << "45°30' oeste" << -45.5;
  QTest::newRow("Sul") << "23°30' Sul" << -23.5;
  QTest::newRow("L is east") << "45°30' L" << 45.5;
  // S comes first and N last; the last one decides, so the value is positive.
  QTest::newRow("last hemisphere word wins") << "S 23°30' N" << 23.5;
  QTest::newRow("upper-case W glued") << "48 41 44,967W" << -(48 + 41 / 60.0 + 44.967 / 3600.0);
  // A hemisphere with no number gives NaN, not zero.
  QTest::newRow("only W") << "W" << kNaN;
  // 1 + 30/60 + 36/3600 = 1.51; the 99 adds nothing.
  QTest::newRow("fourth number ignored") << "1 30 36 99" << 1.51;
  // When a letter is present it sets the sign and the typed minus is dropped, hence +23.5.
  QTest::newRow("minus and N") << "-23 30 N" << 23.5;
}

void TstTableCells::dmsCell() {
  QFETCH(QString, text);
  QFETCH(double, value);
  QVERIFY2(same(parseDmsCell(text), value),
           qPrintable(QString::number(parseDmsCell(text), 'g', 17)));
}

// parseSigefOdsDms is stricter than parseDmsCell: numbers parted by blanks, with an optional
// hemisphere letter. It reports through a flag, and a refused text must give 0.0 as well.
void TstTableCells::sigefDms_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("value");
  QTest::newRow("west comma") << "48 41 44,967 W" << true << -(48 + 41 / 60.0 + 44.967 / 3600.0);
  QTest::newRow("south lower case")
      << "24 10 55.620 s" << true << -(24 + 10 / 60.0 + 55.620 / 3600.0);
  // Without a letter the angle is positive, the same as north or east.
  QTest::newRow("no letter") << "48 41 44" << true << 48 + 41 / 60.0 + 44 / 3600.0;
  // The degree and minute signs, which parseDmsCell reads, are refused here.
  QTest::newRow("symbol form") << "48°41'44\" W" << false << 0.0;
  // Out-of-range parts do not read.
  QTest::newRow("75 minutes") << "10 75 00" << false << 0.0;
  QTest::newRow("60 seconds") << "10 15 60" << false << 0.0;
  // The bound on seconds lies just under 60: 59,999 is read while the row above, with 60, is not.
  QTest::newRow("59.999 seconds") << "10 15 59,999" << true << 10 + 15 / 60.0 + 59.999 / 3600.0;
  QTest::newRow("181 degrees") << "181 00 00 W" << false << 0.0;
  // 180 itself is still a longitude; the row above shows that 181 is not.
  QTest::newRow("180 degrees") << "180 00 00 W" << true << -180.0;
}

void TstTableCells::sigefDms() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(double, value);
  // Starting from the opposite of the expected flag makes the test fail if the parser forgets to
  // write it.
  bool got = !ok;
  const double v = parseSigefOdsDms(text, &got);
  QCOMPARE(got, ok);
  QVERIFY(same(v, value));
}

// A station is the distance run from the first row to this one, so the first is 0. The cases walk
// the sources in order of preference: projected coordinates, geographic ones for a blank X and Y,
// the distance column, and last the row number.
void TstTableCells::stations_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<QList<QStringList>>("rows");
  QTest::addColumn<QList<double>>("want");
  const QStringList xy{"Coord. X (E)", "Coord. Y (N)", "Longitude", "Latitude", "Dist. (m)"};
  QTest::newRow("one row") << xy << QList<QStringList>{{"1", "1", "", "", ""}} << QList<double>{0};
  // From (0,0) to (3,4) is 5 and from there to (3,10) is 6 more, so the stations are 0, 5 and 11.
  // These rows stop after two cells, so the other columns hold no items.
  QTest::newRow("projected") << xy << QList<QStringList>{{"0", "0"}, {"3", "4"}, {"3", "10"}}
                             << QList<double>{0, 5, 11};
  // The expected position of the blank row, in metres from degrees: 111320 per degree of longitude
  // times the cosine of the latitude, and 110540 per degree of latitude. Both constants have to
  // match the ones tableRowStations uses.
  const double x1 = -45.0 * 111320.0 * std::cos(-23.0 * 3.14159265358979 / 180.0),
               y1 = -23.0 * 110540.0;
  const double x2 = -45.001 * 111320.0 * std::cos(-23.0 * 3.14159265358979 / 180.0);
  // The first row has only degrees and the second only metres, so both must land in one frame.
  // They lie 0.001° of longitude apart, about 102.5 m. Six decimals in the text keep the error
  // under the 1e-6 allowed below.
  QTest::newRow("blank X from the geographic columns")
      << xy
      << QList<QStringList>{{"", "", "45 W", "23 S"},
                            {QString::number(x2, 'f', 6), QString::number(y1, 'f', 6)}}
      << QList<double>{0, std::hypot(x2 - x1, 0)};
  // A distance belongs to the leg that leaves its row: B stands at 10 and C at 10 + 20 = 30. The
  // last row's blank is no gap, because no later station needs it.
  QTest::newRow("distances") << QStringList{"De", "Dist. (m)"}
                             << QList<QStringList>{{"A", "10"}, {"B", "20"}, {"C", ""}}
                             << QList<double>{0, 10, 30};
  // Here B's blank is needed for C's station, so the column is dropped as a whole and rows count
  // 0, 1, 2, with no mix of metres and row numbers.
  QTest::newRow("blank distance") << QStringList{"De", "Dist. (m)"}
                                  << QList<QStringList>{{"A", "10"}, {"B", ""}, {"C", ""}}
                                  << QList<double>{0, 1, 2};
  QTest::newRow("no columns") << QStringList{"De"} << QList<QStringList>{{"A"}, {"B"}, {"C"}}
                              << QList<double>{0, 1, 2};
  // One unreadable X with no degrees to fall back on discards the coordinates for every row: the
  // stations 7 and 7 + 8 = 15 come from the distances.
  QTest::newRow("bad X without geographic columns")
      << QStringList{"Coord. X (E)", "Coord. Y (N)", "Dist. (m)"}
      << QList<QStringList>{{"0", "0", "7"}, {"x", "4", "8"}, {"1", "1", ""}}
      << QList<double>{0, 7, 15};
}

void TstTableCells::stations() {
  QFETCH(QStringList, headers);
  QFETCH(QList<QStringList>, rows);
  QFETCH(QList<double>, want);
  std::unique_ptr<QTableWidget> t(tableOf(headers, rows));
  const QList<double> got = tableRowStations(t.get());
  QCOMPARE(got.size(), want.size());
  for (int k = 0; k < got.size(); ++k)
    QVERIFY2(std::abs(got[k] - want[k]) < 1e-6, qPrintable(QString::number(got[k], 'f', 9)));
  // A null table gives an empty list.
  QVERIFY(tableRowStations(nullptr).isEmpty());
}

void TstTableCells::nextName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("next");
  // The run of digits at the end counts up and keeps its width, so the leading zero stays.
  QTest::newRow("P07") << "P07"
                       << "P08";
  QTest::newRow("V-099") << "V-099"
                         << "V-100";
  // When the carry leaves no room, the name grows by a digit.
  QTest::newRow("P999") << "P999"
                        << "P1000";
  QTest::newRow("12") << "12"
                      << "13";
  // Outer blanks are trimmed from the result too.
  QTest::newRow("blanks") << "  P9 "
                          << "P10";
  QTest::newRow("ABC") << "ABC"
                       << "";
  // The digit is not at the end, so there is nothing to count and the result is empty, as for a
  // name with no digits.
  QTest::newRow("P1A") << "P1A"
                       << "";
  QTest::newRow("empty") << ""
                         << "";
  // Past 64 bits the digits still count up.
  QTest::newRow("long run") << "P99999999999999999999999"
                            << "P100000000000000000000000";
  // The number is 2^64 - 1, which would wrap to 0 in an unsigned 64-bit counter.
  QTest::newRow("long run middle") << "X-18446744073709551615"
                                   << "X-18446744073709551616";
}

void TstTableCells::nextName() {
  QFETCH(QString, name);
  QFETCH(QString, next);
  QCOMPARE(nextVertexName(name), next);
}

// Every cell holds "row.column", so a text that went missing or moved shows in the list compared
// below.
void TstTableCells::deleteClears() {
  QTableWidget t(6, 3);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c)
      t.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1.%2").arg(r).arg(c)));
  // One locked cell joins the selection later. Its flags change before the counter is connected,
  // since changing an item's flags also emits itemChanged.
  t.item(4, 1)->setFlags(t.item(4, 1)->flags() & ~Qt::ItemIsEditable);
  MainWindow::installDeleteClearsCellsForTesting(&t);
  t.show();
  QVERIFY(QTest::qWaitForWindowExposed(&t, TimeScale::timeout(5000)));
  t.setFocus();
  int changes = 0;
  connect(&t, &QTableWidget::itemChanged, &t, [&changes] { ++changes; });
  t.setSelectionMode(QAbstractItemView::MultiSelection);
  for (auto [r, c] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{4, 1}, std::pair{5, 2}})
    t.item(r, c)->setSelected(true);
  // With Shift or Ctrl held, Delete is another shortcut and must leave the selected cells alone.
  QTest::keyClick(&t, Qt::Key_Delete, Qt::ShiftModifier);
  QCOMPARE(t.item(0, 0)->text(), QStringLiteral("0.0"));
  QTest::keyClick(&t, Qt::Key_Delete, Qt::ControlModifier);
  QCOMPARE(t.item(2, 1)->text(), QStringLiteral("2.1"));
  QTest::keyClick(&t, Qt::Key_Delete);
  QStringList texts;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) texts << t.item(r, c)->text();
  // Of the four selected cells three are empty now; 4.1 keeps its text because it is not editable.
  QCOMPARE(texts, (QStringList{"", "0.1", "0.2", "1.0", "1.1", "1.2", "2.0", "", "2.2", "3.0",
                               "3.1", "3.2", "4.0", "4.1", "4.2", "5.0", "5.1", ""}));
  // One signal for each cell that was cleared: the locked cell and the two presses with a modifier
  // add none.
  QCOMPARE(changes, 3);
  // Backspace with nothing selected reaches the table.
  t.clearSelection();
  QTest::keyClick(&t, Qt::Key_Backspace);
  QCOMPARE(t.item(0, 1)->text(), QStringLiteral("0.1"));
}

// Three rows let Enter move twice and then meet the end of the table.
void TstTableCells::enterMovesDown() {
  QTableWidget t(3, 2);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) t.setItem(r, c, new QTableWidgetItem(QStringLiteral("x")));
  MainWindow::installEnterMovesDownForTesting(&t);
  t.show();
  QVERIFY(QTest::qWaitForWindowExposed(&t, TimeScale::timeout(5000)));
  t.setFocus();
  // Focus arrives through the window system and may lag behind the request, so wait for it before
  // sending keys.
  QTRY_VERIFY_WITH_TIMEOUT(t.hasFocus(), TimeScale::timeout(5000));
  t.setCurrentCell(0, 1);
  QTest::keyClick(&t, Qt::Key_Return);
  QCOMPARE(t.currentRow(), 1);
  // The keypad's Enter is a different key and carries the keypad modifier, which must not be
  // mistaken for Shift or Ctrl.
  QTest::keyClick(&t, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(t.currentRow(), 2);
  // On the last row Enter stays where it is, adds no row and keeps the column.
  QTest::keyClick(&t, Qt::Key_Return);
  QCOMPARE(t.currentRow(), 2);
  QCOMPARE(t.rowCount(), 3);
  QCOMPARE(t.currentColumn(), 1);
  // Shift+Enter is the table's own: it starts no move here.
  t.setCurrentCell(0, 0);
  QTest::keyClick(&t, Qt::Key_Return, Qt::ShiftModifier);
  QCOMPARE(t.currentRow(), 0);
  // Enter in an open editor commits the cell and stays.
  t.editItem(t.item(0, 0));
  // The view creates its editor as a child of the viewport, not of the table.
  QLineEdit* editor = t.viewport()->findChild<QLineEdit*>();
  QVERIFY(editor);
  // The view opens a line edit with its text selected, so typing replaces the "x"; the result is
  // "abc" and not "xabc".
  QTest::keyClicks(editor, QStringLiteral("abc"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits on Return through a queued call, so the cell changes only after the event
  // loop has run.
  QTRY_COMPARE_WITH_TIMEOUT(t.item(0, 0)->text(), QStringLiteral("abc"), TimeScale::timeout(5000));
  QCOMPARE(t.currentRow(), 0);
}

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstTableCells)
#include "tst_table_cells.moc"
