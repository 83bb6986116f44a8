// The SIGEF table's right-click menu driven on the stand-in window: which rows a colour
// reaches, the runs it closes, "Sem cor", and the averaging and doubt entries it carries.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

#include "mainwindow/sigef/SigefRowMenu.h"
#include "mainwindow/sigef/TableMarks.h"
#include "tests/common/SigefTableFixture.h"
#include "tests/common/TimeScale.h"

namespace {
// Two of the palette's colours, spelled exactly as the tooltips of their buttons, since choose()
// finds a button by that text.
const QString kBlue = QStringLiteral("#3794ff");
const QString kRed = QStringLiteral("#e5484d");

// A shown table with an item in every cell from column 1 on, plus the steps for driving its menu.
// p is declared before t because t is taken from it.
struct Window {
  std::shared_ptr<SigefTableParts> p;
  QTableWidget* t = nullptr;
  explicit Window(int rows = 8) : p(SigefTableFixture::make(rows)), t(p->table) {
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c < t->columnCount(); ++c)
        t->setItem(r, c, new QTableWidgetItem(QStringLiteral("1,00")));
    // The dialog is really shown and waited for, as the clicks are aimed at cell rectangles that
    // depend on the laid-out view.
    p->dialog->resize(1200, 700);
    p->dialog->show();
    QTest::qWaitForWindowExposed(p->dialog.data());
  }
  ~Window() { delete p->dialog.data(); }

  // Sends the context menu event straight to the viewport, in its coordinates, and returns the
  // popup that opens. The result is null when none appears within the scaled timeout, which
  // outsideAnyCell() relies on.
  QMenu* rightClick(const QPoint& pos) {
    QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, t->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(t->viewport(), &ev);
    QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; },
                    TimeScale::timeout(300));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  QMenu* rightClick(int row, int column = 3) {
    return rightClick(t->visualItemRect(t->item(row, column)).center());
  }
  // Clicks the palette button whose tooltip or text matches: colours are found by tooltip, "Sem
  // cor" by its text.
  void choose(QMenu* menu, const QString& tooltipOrText) {
    for (QToolButton* b : menu->findChildren<QToolButton*>())
      if (b->toolTip() == tooltipOrText || b->text() == tooltipOrText) {
        QTest::mouseClick(b, Qt::LeftButton);
        // Waits until the popup is gone; otherwise the next rightClick() could pick up the old
        // menu as its result.
        QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; },
                        TimeScale::timeout(300));
        return;
      }
    QFAIL("no such palette button");
  }
  void paint(int row, const QColor& c) {
    for (int col = 0; col < t->columnCount(); ++col)
      if (QTableWidgetItem* it = t->item(row, col)) it->setBackground(c);
  }
  // Each row's colour: "" none, the colour's name otherwise; every cell must agree.
  QStringList colours() const {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) {
      // "?" marks a row with no cell read yet. The first cell sets the row's value and a differing
      // one turns it into "mixed", which no later cell can equal, so it stays that way.
      QString row = QStringLiteral("?");
      for (int c = 0; c < t->columnCount(); ++c) {
        const QTableWidgetItem* it = t->item(r, c);
        // An unset brush reports black, so its style decides between "" and a colour name. HexArgb
        // keeps the alpha, so a translucent tint does not pass for the solid colour.
        const QString cell = it->background().style() == Qt::NoBrush
                                 ? QString()
                                 : it->background().color().name(QColor::HexArgb);
        if (row == QLatin1String("?"))
          row = cell;
        else if (row != cell)
          row = QStringLiteral("mixed");
      }
      out << row;
    }
    return out;
  }
  // The selection model lists one index per cell; the set reduces them to row numbers.
  QSet<int> selectedRows() const {
    QSet<int> rows;
    for (const QModelIndex& i : t->selectionModel()->selectedIndexes()) rows.insert(i.row());
    return rows;
  }
};

// Brings a colour name to the form colours() returns: "#3794ff" becomes "#ff3794ff".
QString argb(const QString& name) {
  return QColor(name).name(QColor::HexArgb);
}
}  // namespace

// Most tests open the real menu with a right click, act on one of its entries and read the table
// back. The colour rules behind it are also checked by direct calls to computeRowsForContextColor
// and rowHighlightColor.
class TstSigefRowMenu : public QObject {
  Q_OBJECT
 private slots:
  void rowsConcerned();
  void outsideAnyCell();
  void gapFill_data();
  void gapFill();
  void highlightColour();
  void clearDoubtfulRow();
  void averageSkipsVirtualVertex();
  void palette();
};

void TstSigefRowMenu::rowsConcerned() {
  Window w;
  // Row 2 lies inside the selection 1 to 3, so the colour must reach all three rows and the
  // selection must survive.
  w.t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, w.t->columnCount() - 1), true);
  w.choose(w.rightClick(2), kBlue);
  const QString b = argb(kBlue);
  QCOMPARE(w.colours(), QStringList({"", b, b, b, "", "", "", ""}));
  QCOMPARE(w.selectedRows(), QSet<int>({1, 2, 3}));

  // Row 6 lies outside the selection, so the click moves the selection there and paints that row
  // alone. The blue rows above keep their colour, and the rows between stay plain because blue and
  // red do not match.
  w.choose(w.rightClick(6), kRed);
  QCOMPARE(w.selectedRows(), QSet<int>({6}));
  QCOMPARE(w.colours(), QStringList({"", b, b, b, "", "", argb(kRed), ""}));

  // The same rule without a window: row -1 gives no rows, a selected row gives the whole
  // selection, and an unselected row gives itself.
  QCOMPARE(computeRowsForContextColor({1, 2}, -1), QSet<int>());
  QCOMPARE(computeRowsForContextColor({1, 2}, 2), QSet<int>({1, 2}));
  QCOMPARE(computeRowsForContextColor({1, 2}, 5), QSet<int>({5}));
}

// The point is 30 pixels below the last of three rows, still in the viewport but on no cell. No
// popup may open, and no menu may be left behind as a child of the table.
void TstSigefRowMenu::outsideAnyCell() {
  Window w(3);
  const QRect last = w.t->visualItemRect(w.t->item(2, 3));
  QVERIFY(!w.rightClick(QPoint(last.center().x(), last.bottom() + 30)));
  QVERIFY(w.t->findChildren<QMenu*>().isEmpty());
}

void TstSigefRowMenu::gapFill_data() {
  QTest::addColumn<QStringList>("before");  // per row: "", a colour, or "pink"
  QTest::addColumn<int>("clicked");
  QTest::addColumn<QString>("colour");
  QTest::addColumn<QStringList>("after");
  const QString b = kBlue, r = kRed;
  // Blue at row 2 and a click on row 6 also paint rows 3 to 5; row 7, beyond the click, stays
  // plain.
  QTest::newRow("down to a run above") << QStringList{"", "", b, "", "", "", "", ""} << 6 << b
                                       << QStringList{"", "", b, b, b, b, b, ""};
  QTest::newRow("up to a run below") << QStringList{"", "", "", "", "", "", b, ""} << 2 << b
                                     << QStringList{"", "", b, b, b, b, b, ""};
  // The nearest coloured row is red, so there is no run to close and the click paints row 6 alone.
  QTest::newRow("other colour above") << QStringList{"", "", r, "", "", "", "", ""} << 6 << b
                                      << QStringList{"", "", r, "", "", "", b, ""};
  // Row 4 is pink and stands between the blue row 2 and the click, so it ends the search: rows 3
  // and 5 stay plain and the pink is not painted over.
  QTest::newRow("pink row stops it") << QStringList{"", "", b, "", "pink", "", "", ""} << 6 << b
                                     << QStringList{"", "", b, "", "pink", "", b, ""};
  QTest::newRow("adjacent rows") << QStringList{"", "", b, "", "", "", "", ""} << 3 << b
                                 << QStringList{"", "", b, b, "", "", "", ""};
  // The click on row 4 closes the gap to both ends: rows 1 to 3 up to row 0, and rows 5 and 6 down
  // to row 7.
  QTest::newRow("both ways") << QStringList{b, "", "", "", "", "", "", b} << 4 << b
                             << QStringList{b, b, b, b, b, b, b, b};
}

void TstSigefRowMenu::gapFill() {
  QFETCH(QStringList, before);
  QFETCH(int, clicked);
  QFETCH(QString, colour);
  QFETCH(QStringList, after);
  Window w;
  for (int row = 0; row < before.size(); ++row) {
    if (before[row] == QLatin1String("pink"))
      w.paint(row, kZeroAltitudeRowColor);
    else if (!before[row].isEmpty())
      w.paint(row, QColor(before[row]));
  }
  w.choose(w.rightClick(clicked), colour);
  QStringList expect;
  // Turns the table's words into the form colours() returns: "pink" becomes the zero-altitude
  // colour, an empty entry stays empty, and names gain their alpha.
  for (const QString& a : after)
    expect << (a == QLatin1String("pink") ? kZeroAltitudeRowColor.name(QColor::HexArgb)
               : a.isEmpty()              ? a
                                          : argb(a));
  QCOMPARE(w.colours(), expect);
}

void TstSigefRowMenu::highlightColour() {
  Window w(2);
  QVERIFY(!rowHighlightColor(w.t, 0).isValid());
  // Column 5 is painted first and column 2 after it. With both set, the colour of the lower column
  // is the row's colour, although the red is still there. An unpainted row and a null table both
  // give an invalid colour.
  w.t->item(0, 5)->setBackground(QColor(kRed));
  QCOMPARE(rowHighlightColor(w.t, 0), QColor(kRed));
  w.t->item(0, 2)->setBackground(QColor(kBlue));
  QCOMPARE(rowHighlightColor(w.t, 0), QColor(kBlue));
  QVERIFY(!rowHighlightColor(nullptr, 0).isValid());
}

void TstSigefRowMenu::clearDoubtfulRow() {
  Window w(4);
  // The column for h comes first, so cols[0] below is the altitude cell whose doubt colour is
  // checked.
  const QList<int> cols = {w.p->column("h"), w.p->column("Sigma long"), w.p->column("Sigma lat"),
                           w.p->column("Sigma h")};
  markVirtualDoubtRow(w.t, 2, cols,
                      {{QStringLiteral("P1"), 2.5, 101.25, 0.01, 0.02, 0.03},
                       {QStringLiteral("P2"), 2.6, 99.0, 0.01, 0.02, 0.03}});
  QCOMPARE(w.t->item(2, cols[0])->background().color(), kVirtualDoubtColor);
  // "Sem cor" must strip the doubt colour from the whole row but keep the two candidates: the menu
  // opened next still offers one virtualDoubtChoice for P1 and one for P2.
  w.choose(w.rightClick(2), QStringLiteral("Sem cor"));
  for (int c = 0; c < w.t->columnCount(); ++c)
    QCOMPARE(w.t->item(2, c)->background().style(), Qt::NoBrush);
  QMenu* menu = w.rightClick(2);
  QVERIFY(menu);
  QStringList choices;
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("virtualDoubtChoice")) choices << a->text();
  QCOMPARE(choices.size(), 2);
  // The palette is a widget action and comes after the doubt choices, at the end of the menu.
  QVERIFY(qobject_cast<QWidgetAction*>(menu->actions().last()));
  menu->close();
}

// The SIGEF table names its vertices under "Vértice": a virtual vertex there is passed
// over like under "De".
void TstSigefRowMenu::averageSkipsVirtualVertex() {
  Window w(4);
  const int h = w.p->column("h");
  // Row 2 has no altitude. Its usable neighbours are A, two rows up at 100, and C, one row down at
  // 130; X-V-0001 lies nearer than A but is virtual.
  const QStringList names = {"A", "X-V-0001", "B", "C"},
                    values = {"100,000", "500,000", "0,000", "130,000"};
  for (int r = 0; r < 4; ++r) {
    w.t->item(r, 0)->setText(names[r]);
    w.t->item(r, h)->setText(values[r]);
    // Without coordinates the rows themselves are the stations.
    w.t->item(r, w.p->column("E/Long"))->setText(QString());
    w.t->item(r, w.p->column("N/Lat"))->setText(QString());
  }
  QMenu* menu = w.rightClick(2, h);
  QVERIFY(menu);
  QAction* one = nullptr;
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("altitudeAverageOne")) one = a;
  QVERIFY(one);
  // On an altitude cell the averaging entry comes before everything else in the menu.
  QCOMPARE(menu->actions().first(), one);
  one->trigger();
  menu->close();
  // The mean is weighted by distance in rows: 100 + (130 - 100) * 2 / 3 = 120. A plain mean would
  // give 115, and using the virtual vertex's 500 would give 315.
  QCOMPARE(w.t->item(2, h)->text(), QStringLiteral("120,000"));
}

void TstSigefRowMenu::palette() {
  Window w(2);
  QMenu* menu = w.rightClick(0);
  QVERIFY(menu);
  QStringList tips;
  for (QToolButton* b : menu->findChildren<QToolButton*>())
    if (b->text() != QLatin1String("Sem cor")) {
      tips << b->toolTip();
      // The background must equal the tooltip, because the other tests choose a colour by its
      // tooltip and then expect that colour in the cells.
      QVERIFY(b->styleSheet().startsWith(
          QStringLiteral("QToolButton{background:%1;border:1px solid #59616a;").arg(b->toolTip())));
    }
  // The order counts as well as the set: seven colours, with "Sem cor" left out above because it
  // paints nothing.
  QCOMPARE(tips, QStringList({"#e5484d", "#f2994a", "#f5c542", "#3dd68c", "#3794ff", "#9b6bde",
                              "#d9dee3"}));
  menu->close();
}

QTEST_MAIN(TstSigefRowMenu)
#include "tst_sigef_row_menu.moc"
