// The deed traverse window's table on a real main window: angles and distances as typed,
// Enter moving from cell to cell, the angle mode switch, the row menu, the reading of the
// table into legs, and the typing file in and out (written and read by Python in Latin-1).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "base/MrvdTestResponder.h"
#include "mainwindow/stamps/TraverseWindow.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/stamps/TraverseWindowUtil.h"

using namespace TraverseTest;

namespace {
// Six decimals of a degree show a change of one second, which is about 0.000278 degrees. Distances
// are cut to the centimetre, so a test that cares about millimetres has to look at the leg itself.
QString legsText(const std::vector<Leg>& legs) {
  QStringList out;
  for (const Leg& l : legs)
    out << QStringLiteral("%1,%2,%3,%4")
               .arg(l.from, l.to)
               .arg(l.azimuth, 0, 'f', 6)
               .arg(l.distance, 0, 'f', 2);
  return out.join(QLatin1Char(';'));
}

// File dialogs are among the recorded calls, as well as message boxes. A list that matches exactly
// therefore also proves that no dialog was opened.
QStringList boxes(const MrvdTestResponder& r) {
  QStringList out;
  for (const MrvdTestResponder::Call& c : r.calls()) out << c.title + ": " + c.text;
  return out;
}

// Python writes the lines in Latin-1 with the ending given.
void pythonWrite(const QString& path, const QStringList& lines, const QString& ending) {
  // The file is opened in binary mode, so Python does not translate the line endings. The ending
  // stands between the lines and not after the last one. A character outside Latin-1 raises an
  // error and gives a non-zero exit code.
  const RunTool::Result py = RunTool::python(
      QStringLiteral(R"(
import sys, json
lines = json.loads(sys.argv[2])
end = {'crlf': '\r\n', 'lf': '\n', 'cr': '\r'}[sys.argv[3]]
open(sys.argv[1], 'wb').write(end.join(lines).encode('latin-1'))
)"),
      {path,
       QString::fromUtf8(
           QJsonDocument(QJsonArray::fromStringList(lines)).toJson(QJsonDocument::Compact)),
       ending});
  // A failed check returns from this helper only. The test that called it is marked as failed but
  // runs on.
  QVERIFY2(py.exitCode == 0, py.err.constData());
}
}  // namespace

// One main window serves all the tests, and each test opens its own traverse window on it. History
// lines therefore pile up from test to test, which is why the tests note the history size first
// and look at the new lines only.
class TstTraverseWindow : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void opened();
  void typedCells_data();
  void typedCells();
  void enterAdvance();
  void typedAsTheHintSays();
  void modeSwitch();
  void rowMenu();
  void collect_data();
  void collect();
  void import_data();
  void import();
  void importOversized();
  void exportWritten();
  void exportRefused_data();
  void exportRefused();
  void exportFailed();
};

void TstTraverseWindow::initTestCase() {
  w = WindowTest::makeWindow();
  // When a check fails in initTestCase, Qt Test runs none of the test functions, so the others can
  // use the main window without testing it.
  QVERIFY(w);
}

void TstTraverseWindow::cleanupTestCase() {
  // The drawings are reached through the main window, so their flags must be cleared before
  // reset() destroys it.
  for (QMdiSubWindow* s : WindowTest::drawings(*w)) canvasOf(s)->modified = false;
  w.reset();
}

void TstTraverseWindow::opened() {
  auto win = open(*w);
  QVERIFY(win);
  QCOMPARE(win->windowTitle(), kWindowTitle);
  QCOMPARE(win->layerEdit->text(), QStringLiteral("Matricula"));
  QCOMPARE(win->modeCombo->currentIndex(), 0);
  QStringList headers;
  for (int c = 0; c < 5; ++c) headers << win->table->horizontalHeaderItem(c)->text();
  QCOMPARE(headers, (QStringList{"De", "Para", "Azimute", "Quadrante", "Distância (m)"}));
  QVERIFY(win->table->isColumnHidden(3));
  // A row is written as its five cells with bars between them, so "||||" is one blank row. The
  // hidden quadrant column is part of the text.
  QCOMPARE(rows(win->table), QStringList{"||||"});
  QCOMPARE(win->traverseStart.has_value(), false);
  // File names are shown in the hint. As plain text, a name that contains tags appears letter for
  // letter.
  QCOMPARE(win->hint->textFormat(), Qt::PlainText);
}

void TstTraverseWindow::typedCells_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("row");
  // In the expected rows a cell's text is followed by its marks, here a colour and a tooltip. The
  // angle rows only say that there is a tooltip; the distance rows further down spell its text
  // out.
  const QString red = QStringLiteral("{#5ae5484d}{tip}");
  QTest::newRow("packed azimuth") << 0 << 2 << "120.3045"
                                  << "||120°30'45\"||";
  // Digits left out at the end count as zeros, so .5 is 50 minutes and not 5 minutes or half a
  // degree.
  QTest::newRow("short packed") << 0 << 2 << "10.5"
                                << "||10°50'00\"||";
  // Sixty minutes do not roll over into the next degree: the angle is refused and the text stays
  // as typed.
  QTest::newRow("sixty minutes") << 0 << 2 << "10.60"
                                 << "||10.60" + red + "||";
  QTest::newRow("zero") << 0 << 2 << "0"
                        << "||0°00'00\"||";
  // A full turn is accepted and shown as north, the same as 0.
  QTest::newRow("360") << 0 << 2 << "360"
                       << "||0°00'00\"||";
  // A bearing typed in azimuth mode is converted: SE counts back from 180°, and 180° less
  // 45°30'15" is 134°29'45".
  QTest::newRow("bearing typed as azimuth") << 0 << 2 << "45.3015 SE"
                                            << "||134°29'45\"||";
  QTest::newRow("symbol form") << 0 << 2 << "120 30 45"
                               << "||120°30'45\"||";
  QTest::newRow("minutes without a sign") << 0 << 2 << "120°30"
                                          << "||120°30'00\"||";
  QTest::newRow("bearing over 90") << 1 << 2 << "95"
                                   << "||95" + red + "||";
  // In bearing mode the letters leave the angle cell and fill the quadrant column. The same text
  // in azimuth mode would give one azimuth.
  QTest::newRow("full bearing splits") << 1 << 2 << "S 30 W"
                                       << "||30°00'00\"|SW|";
  QTest::newRow("plain bearing angle") << 1 << 2 << "45.3015"
                                       << "||45°30'15\"||";
  // The digits number the quadrants clockwise from the north-east, so 2 is SE and 4 is NW.
  QTest::newRow("quadrant digit") << 1 << 3 << "2"
                                  << "|||SE|";
  // The Portuguese letters are turned into the English ones: O (oeste) is W and L (leste) is E. So
  // "no" is NW, and "s l" in the next row is SE.
  QTest::newRow("quadrant Portuguese lower case") << 1 << 3 << "no"
                                                  << "|||NW|";
  QTest::newRow("quadrant spaced") << 1 << 3 << "s l"
                                   << "|||SE|";
  // An unknown quadrant stays as typed with no colour and no tooltip, unlike an angle or a
  // distance. It is refused later, when the legs are collected.
  QTest::newRow("quadrant unknown") << 1 << 3 << "x"
                                    << "|||x|";
  QTest::newRow("distance comma") << 0 << 4 << "12,5"
                                  << "||||12,50";
  // What is no length turns red with its tooltip; the digits typed are kept.
  const QString notDistance = QStringLiteral(
      "{#5ae5484d}{tip:Distância inválida — digite a distância em metros, maior que zero, ex.: "
      "125,40 ou 1.234,5}");
  QTest::newRow("distance text") << 0 << 4 << "abc"
                                 << "||||abc" + notDistance;
  QTest::newRow("distance overflow") << 0 << 4 << "1e999"
                                     << "||||1e999" + notDistance;
  QTest::newRow("distance infinite") << 0 << 4 << "inf"
                                     << "||||inf" + notDistance;
  QTest::newRow("distance is a name") << 0 << 4 << "M4"
                                      << "||||M4" + notDistance;
  QTest::newRow("distance zero") << 0 << 4 << "0"
                                 << "||||0" + notDistance;
  QTest::newRow("distance negative") << 0 << 4 << "-12,5"
                                     << "||||-12,5" + notDistance;
  // At least two decimals are shown, and more when they are needed: 165.5750 loses its last zero
  // but keeps the millimetres.
  QTest::newRow("distance in millimetres") << 0 << 4 << "165.5750"
                                           << "||||165,575";
  // A single comma before three digits is the decimal mark, not a thousands mark, so this is 165
  // metres and not 165 thousand.
  QTest::newRow("distance comma, millimetres") << 0 << 4 << "165,575"
                                               << "||||165,575";
  // The spaces around the typed name stay. The name proposed for Para is made from the trimmed
  // text with its number raised by one, so " P 1 " gives "P 2".
  QTest::newRow("names untouched") << 0 << 0 << " P 1 "
                                   << " P 1 |P 2|||";
}

void TstTraverseWindow::typedCells() {
  QFETCH(int, mode);
  QFETCH(int, column);
  QFETCH(QString, typed);
  QFETCH(QString, row);
  auto win = open(*w);
  QVERIFY(win);
  // The mode has to be set before typing, since it decides how the angle is read and whether the
  // quadrant column can be reached.
  win->modeCombo->setCurrentIndex(mode);
  win->table->setCurrentCell(0, column);
  typeHere(*win, typed);
  QCOMPARE(rows(win->table).first(), row);  // Enter in the last column opens the next row
  // A readable angle typed over an invalid one loses the red and the tooltip.
  if (column == 2 && row.contains(QLatin1String("{tip}"))) {
    // Enter has moved the current cell on, so the test goes back to the angle first. The cell is
    // then compared whole: a colour or tooltip left over would show as extra text after the angle.
    win->table->setCurrentCell(0, 2);
    typeHere(*win, QStringLiteral("10"));
    QCOMPARE(cell(win->table, 0, 2), QStringLiteral("10°00'00\""));
  }
}

void TstTraverseWindow::enterAdvance() {
  auto win = open(*w);
  QVERIFY(win);
  // Leaving De fills the empty Para with the next name in the count: P01 gives P02, with the
  // leading zero kept.
  typeHere(*win, QStringLiteral("P01"));
  QCOMPARE(current(win->table), QPoint(0, 1));
  QCOMPARE(rows(win->table), QStringList{"P01|P02|||"});
  typeHere(*win, QString());  // keeps the proposed name
  QCOMPARE(current(win->table), QPoint(0, 2));
  typeHere(*win, QStringLiteral("120.3045"));
  QCOMPARE(current(win->table), QPoint(0, 4));  // the quadrant column is hidden
  typeHere(*win, QStringLiteral("10"));
  // The next row's "De" is proposed in its editor, not written into the table: Enter takes
  // it, typing replaces it.
  QCOMPARE(current(win->table), QPoint(1, 0));
  // The second row is still blank in the table although its editor shows P02. This is the state in
  // which a row that nobody filled can still be told from one that was.
  QCOMPARE(rows(win->table), (QStringList{"P01|P02|120°30'45\"||10,00", "||||"}));
  QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("P02"));
  typeHere(*win, QString());
  QCOMPARE(current(win->table), QPoint(1, 1));
  // Once Enter takes the proposed De, it is written into the row and Para gets its own proposal,
  // P03.
  QCOMPARE(rows(win->table), (QStringList{"P01|P02|120°30'45\"||10,00", "P02|P03|||"}));

  auto other = open(*w);
  QVERIFY(other);
  typeHere(*other, QStringLiteral("A"));
  QCOMPARE(current(other->table), QPoint(0, 1));
  // A name without a number has no next one, so Para stays empty.
  QCOMPARE(rows(other->table), QStringList{"A||||"});
  // Enter on the table itself (no editor open) advances as well.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  // The focus must be back on the table itself before the next key. Otherwise Return would go to
  // an open editor, and the test would repeat the path already covered above.
  QCOMPARE(QApplication::focusWidget(), other->table);
  QTest::keyClick(other->table, Qt::Key_Return);
  settle();
  QCOMPARE(current(other->table), QPoint(0, 2));

  // In bearing mode the quadrant column is a stop of its own.
  other->modeCombo->setCurrentIndex(1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // The mode switch may leave the focus elsewhere, so the test closes what is open and sets both
  // the focus and the cell by hand before it presses Return.
  other->table->setFocus();
  other->table->setCurrentCell(0, 2);
  QTest::keyClick(other->table, Qt::Key_Return);
  settle();
  QCOMPARE(current(other->table), QPoint(0, 3));
}

// Five legs typed as the hint says, four cells a row with Enter between them: every value
// lands in its own column, the millimetres stay, and the row Enter opened after the last leg
// goes again when nothing is typed into it (Avançar, or Esc).
void TstTraverseWindow::typedAsTheHintSays() {
  // Four cells are typed for each row, while the table text below has five: the hidden quadrant is
  // the empty place between angle and distance. Points and commas are mixed in the distances, and
  // 340 has no minutes at all.
  const QStringList typed{"M1|M2|95.3012|210.45", "M2|M3|171.4530|180.25", "M3|M4|251.2318|241.32",
                          "M4|M5|340|165.5750", "M5|M1|22.3712|130,00"};
  const QStringList table{"M1|M2|95°30'12\"||210,45", "M2|M3|171°45'30\"||180,25",
                          "M3|M4|251°23'18\"||241,32", "M4|M5|340°00'00\"||165,575",
                          "M5|M1|22°37'12\"||130,00"};
  // Each pass has its own window, because Esc and the button are two separate ways to lose the
  // blank sixth row.
  for (const bool escape : {false, true}) {
    auto win = open(*w);
    QVERIFY(win);
    // No answer is queued here, and the check for zero calls after the button shows that the blank
    // row caused no warning.
    MrvdTestResponder r;  // no box may show
    for (const QString& row : typed)
      for (const QString& text : row.split(QLatin1Char('|'))) typeHere(*win, text);
    QCOMPARE(rows(win->table), table + QStringList{"||||"});
    QCOMPARE(current(win->table), QPoint(5, 0));
    // The name proposed for the new row is the Para of the row above, which closes the figure at
    // M1. It is not the next number after M5.
    QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("M1"));
    if (escape) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      settle();
      QCOMPARE(rows(win->table), table);
      continue;
    }
    QTest::mouseClick(win->nextButton, Qt::LeftButton);
    settle();
    QCOMPARE(r.calls().size(), 0);
    // Page 1 is the preview and page 0 the table, so the step went through.
    QCOMPARE(win->pages->currentIndex(), 1);
    QCOMPARE(rows(win->table), table);
    std::vector<Leg> legs;
    QVERIFY(win->collectLegs(legs));
    QCOMPARE(legs.size(), std::size_t(5));
    // The third decimal is checked on the leg itself, as the text form of the legs would round it
    // away.
    QCOMPARE(legs[3].distance, 165.575);
  }
}

void TstTraverseWindow::modeSwitch() {
  auto win = open(*w);
  QVERIFY(win);
  // 359°59'59,7" shows as 0°00'00" and is kept as typed: a bearing to the north-west.
  fill(win->table, {"P1|P2|120.3045||100", "P2|P3|xyz||50", "P3|P4|359.59597||1"});
  const QStringList azimuths = {"P1|P2|120°30'45\"||100,00", "P2|P3|xyz{#5ae5484d}{tip}||50,00",
                                "P3|P4|0°00'00\"||1,00"};
  QCOMPARE(rows(win->table), azimuths);
  win->modeCombo->setCurrentIndex(1);
  QCOMPARE(win->previousMode, 1);
  QCOMPARE(win->table->horizontalHeaderItem(2)->text(), QStringLiteral("Rumo"));
  QVERIFY(!win->table->isColumnHidden(3));
  // 120°30'45" becomes 180° less that angle, 59°29'15" SE. The unreadable text keeps its colour
  // and gets no quadrant. The last row is NW because the kept value is 0.3 seconds short of north;
  // worked out from the shown 0°00'00" it would be NE.
  QCOMPARE(rows(win->table),
           (QStringList{"P1|P2|59°29'15\"|SE|100,00", "P2|P3|xyz{#5ae5484d}{tip}||50,00",
                        "P3|P4|0°00'00\"|NW|1,00"}));
  // Going back has to give the first azimuths again. A switch that worked from the shown text
  // without the quadrant would leave 59°29'15" in the first row.
  win->modeCombo->setCurrentIndex(0);
  QCOMPARE(win->table->horizontalHeaderItem(2)->text(), QStringLiteral("Azimute"));
  QVERIFY(win->table->isColumnHidden(3));
  // The quadrant letters stay in the hidden column; the angles are azimuths again.
  QCOMPARE(rows(win->table),
           (QStringList{"P1|P2|120°30'45\"|SE|100,00", "P2|P3|xyz{#5ae5484d}{tip}||50,00",
                        "P3|P4|0°00'00\"|NW|1,00"}));
}

void TstTraverseWindow::rowMenu() {
  auto win = open(*w);
  QVERIFY(win);
  QTableWidget* t = win->table;
  fill(t, {"P01|P02|10||5"});
  // The helper gives back the menu's entries, with "(off)" after a disabled one, and picks the
  // entry named. It has the same name as this test, so the namespace must be written out; without
  // it the call would find the member function. With one row in the table nothing can be deleted.
  QCOMPARE(TraverseTest::rowMenu(*win, rowCentre(t, 0), "Inserir linha abaixo"),
           (QStringList{"Inserir linha acima", "Inserir linha abaixo", "Excluir linha (off)"}));
  // The new row takes its De from the Para of the row above. The current cell is then Para, the
  // first one still to be filled.
  QCOMPARE(rows(t), (QStringList{"P01|P02|10°00'00\"||5,00", "P02||||"}));
  QCOMPARE(current(t), QPoint(1, 1));
  // Inserting above row 1 also looks at the row over the gap, row 0, so P02 is proposed once more.
  TraverseTest::rowMenu(*win, rowCentre(t, 1), "Inserir linha acima");
  QCOMPARE(rows(t), (QStringList{"P01|P02|10°00'00\"||5,00", "P02||||", "P02||||"}));
  QCOMPARE(current(t), QPoint(1, 1));
  TraverseTest::rowMenu(*win, rowCentre(t, 0), "Inserir linha acima");  // nothing above: no source
  QCOMPARE(rows(t), (QStringList{"||||", "P01|P02|10°00'00\"||5,00", "P02||||", "P02||||"}));
  // With no name to take over, the new row is blank and the current cell is De.
  QCOMPARE(current(t), QPoint(0, 0));

  // Two rows selected, click below the last row.
  t->clearSelection();
  // Select together with Rows adds the whole row to the selection and leaves the current cell
  // alone, so two calls give two selected rows.
  t->selectionModel()->select(t->model()->index(1, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  t->selectionModel()->select(t->model()->index(2, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Taken 20 pixels under the fourth row, the last one at this point. The table only gets shorter
  // until the point is used again, so it stays under the last row. The next check proves that no
  // row lies there.
  const QPoint below(10, t->rowViewportPosition(3) + t->rowHeight(3) + 20);
  QVERIFY(t->rowAt(below.y()) < 0);
  // A click that hits no row falls back on the selection for deleting. Inserting above needs a row
  // under the mouse and is off.
  QCOMPARE(TraverseTest::rowMenu(*win, below, "Excluir 2 linhas"),
           (QStringList{"Inserir linha acima (off)", "Inserir linha abaixo", "Excluir 2 linhas"}));
  QCOMPARE(rows(t), (QStringList{"||||", "P02||||"}));
  // A click on a row outside the selection acts on that row alone.
  t->clearSelection();
  t->selectionModel()->select(t->model()->index(0, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Row 0 is selected but row 1 was clicked, so the entry is in the singular and row 1 goes.
  QCOMPARE(TraverseTest::rowMenu(*win, rowCentre(t, 1), "Excluir linha"),
           (QStringList{"Inserir linha acima", "Inserir linha abaixo", "Excluir linha"}));
  QCOMPARE(rows(t), QStringList{"||||"});
  // Below the last row with nothing selected: insert at the end, nothing to delete.
  t->clearSelection();
  // The empty name picks no entry; this call only reads the menu.
  QCOMPARE(
      TraverseTest::rowMenu(*win, below, QString()),
      (QStringList{"Inserir linha acima (off)", "Inserir linha abaixo", "Excluir linha (off)"}));
  // Every row of a full table selected: the last row always stays.
  fill(t, {"A|B|1||1", "B|C|2||2", "C|A|3||3"});
  t->selectAll();
  QCOMPARE(TraverseTest::rowMenu(*win, rowCentre(t, 1), "Excluir 3 linhas"),
           (QStringList{"Inserir linha acima", "Inserir linha abaixo", "Excluir 3 linhas"}));
  // The entry counts the three selected rows, but two are deleted and the first stays with its
  // contents, so the table is never without a row.
  QCOMPARE(rows(t), QStringList{"A|B|1°00'00\"||1,00"});
  // Rows apart from each other: each one goes, the others keep their order.
  fill(t, {"A|B|1||1", "B|C|2||2", "C|D|3||3", "D|E|4||4", "E|F|5||5"});
  t->clearSelection();
  // Rows 0, 2 and 3 leave a gap in the selection. Deleting from the top with the old numbers would
  // hit the wrong rows, as each removal moves the later ones up; B|C and E|F must be what is left.
  for (int r : {0, 2, 3})
    t->selectionModel()->select(t->model()->index(r, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QCOMPARE(TraverseTest::rowMenu(*win, rowCentre(t, 2), "Excluir 3 linhas"),
           (QStringList{"Inserir linha acima", "Inserir linha abaixo", "Excluir 3 linhas"}));
  QCOMPARE(rows(t), (QStringList{"B|C|2°00'00\"||2,00", "E|F|5°00'00\"||5,00"}));
}

void TstTraverseWindow::collect_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("table");
  QTest::addColumn<QString>("warning");  // empty: the legs are read
  // These points hold the row in x and the column in y, both from 0, while the warnings count rows
  // from 1. Linha 2 with QPoint(1, 4) is the same row.
  QTest::addColumn<QPoint>("cell");      // the current cell after a warning
  QTest::addColumn<QString>("legs");
  const QString few =
      QStringLiteral("Preencha pelo menos 2 trechos (De, Para, ângulo e distância).");
  // Degrees and packed minutes become decimal degrees: 120.3045 is 120 + 30/60 + 45/3600 =
  // 120.5125.
  QTest::newRow("two legs") << 0 << QStringList{"P1|P2|120.3045||100", "P2|P1|300.3045||100"}
                            << QString() << QPoint()
                            << "P1,P2,120.512500,100.00;P2,P1,300.512500,100.00";
  // A row of spaces counts as blank, just like an empty one. A row with an angle and a distance is
  // a leg even when a name is missing, and the empty name is passed on.
  QTest::newRow("blank rows skipped, names unchecked")
      << 0 << QStringList{"||||", "|P2|10||5", "   |  |  |  |  ", "P2||20||5,25"} << QString()
      << QPoint() << ",P2,10.000000,5.00;P2,,20.000000,5.25";
  // Blank rows are skipped before the count, so two of them give no leg at all, and the warning
  // goes to the first cell.
  QTest::newRow("only blank rows") << 0 << QStringList{"||||", "||||"} << few << QPoint(0, 0) << "";
  QTest::newRow("one leg") << 0 << QStringList{"P1|P2|10||5"} << few << QPoint(0, 0) << "";
  // The first row is good here, yet the expected legs are empty: a failure further down must not
  // leave a partly filled list.
  QTest::newRow("zero distance") << 0 << QStringList{"P1|P2|10||5", "P2|P3|10||0"}
                                 << "Linha 2: distância \"0\" inválida." << QPoint(1, 4) << "";
  QTest::newRow("negative distance") << 0 << QStringList{"P1|P2|10||-5", "P2|P3|10||1"}
                                     << "Linha 1: distância \"-5\" inválida." << QPoint(0, 4) << "";
  QTest::newRow("text distance") << 0 << QStringList{"P1|P2|10||abc", "P2|P3|10||1"}
                                 << "Linha 1: distância \"abc\" inválida." << QPoint(0, 4) << "";
  QTest::newRow("distance overflowing")
      << 0 << QStringList{"P1|P2|10||1e999", "P2|P3|10||1"}
      << "Linha 1: distância \"1e999\" inválida." << QPoint(0, 4) << "";
  QTest::newRow("infinite distance")
      << 0 << QStringList{"P1|P2|10||5", "P2|P3|10||inf"} << "Linha 2: distância \"inf\" inválida."
      << QPoint(1, 4) << "";
  // One filled cell is enough to make a row count as a leg, so a missing distance is an error and
  // not a reason to skip the row.
  QTest::newRow("empty distance") << 0 << QStringList{"P1|P2|10||", "P2|P3|10||1"}
                                  << "Linha 1: distância \"\" inválida." << QPoint(0, 4) << "";
  QTest::newRow("bad azimuth")
      << 0 << QStringList{"P1|P2|10||5", "P2|P3|10.60||5"}
      << "Linha 2: azimute \"10.60\" inválido — digite em graus.MMSS (ex.: 120.3045 = 120°30'45\")."
      << QPoint(1, 2) << "";
  // One text serves for a bad angle and a bad quadrant. What tells them apart is the cell made
  // current: column 3 for the quadrant, column 2 for the angle.
  const QString rumo = QStringLiteral(
      "Linha 1: rumo inválido — ângulo de 0 a 90 em graus.MMSS (ex.: 59.3000) e quadrante NE, SE, "
      "SW ou NW.");
  QTest::newRow("bearing, bad quadrant")
      << 1 << QStringList{"P1|P2|30|XX|10", "P2|P3|30|NE|10"} << rumo << QPoint(0, 3) << "";
  QTest::newRow("bearing, no angle")
      << 1 << QStringList{"P1|P2||NE|10", "P2|P3|30|NE|10"} << rumo << QPoint(0, 2) << "";
  // SW adds to 180, so 30 gives 210. Quadrant 4 is NW and takes 45.504167 from 360, which gives
  // 314.495833. SE takes 59.5 from 180, which gives 120.5; the packed 59.3 is 59°30'.
  QTest::newRow("bearings")
      << 1 << QStringList{"P1|P2|S 30 W||10", "P2|P3|45.3015|4|10", "P3|P4|59.3|se|1"} << QString()
      << QPoint() << "P1,P2,210.000000,10.00;P2,P3,314.495833,10.00;P3,P4,120.500000,1.00";
}

void TstTraverseWindow::collect() {
  QFETCH(int, mode);
  QFETCH(QStringList, table);
  QFETCH(QString, warning);
  QFETCH(QPoint, cell);
  QFETCH(QString, legs);
  auto win = open(*w);
  QVERIFY(win);
  // The mode comes before the filling, because the cells read their text by the mode in force; "S
  // 30 W" is split into angle and quadrant as it goes in.
  win->modeCombo->setCurrentIndex(mode);
  fill(win->table, table);
  MrvdTestResponder r;
  // An answer is queued only when a warning is expected, and the exact list of boxes below catches
  // one that should not have come.
  if (!warning.isEmpty()) r.button(QMessageBox::Ok);
  std::vector<Leg> got;
  QCOMPARE(win->collectLegs(got), warning.isEmpty());
  // On a warning the expected text is empty, so this also checks that no legs are handed over with
  // a failed reading.
  QCOMPARE(legsText(got), legs);
  QCOMPARE(boxes(r), warning.isEmpty() ? QStringList() : QStringList{"Matrícula: " + warning});
  if (!warning.isEmpty()) {
    QCOMPARE(current(win->table), cell);
    // The preview step stops at the same warning and stays on the table page.
    r.button(QMessageBox::Ok);
    QTest::mouseClick(win->nextButton, Qt::LeftButton);
    QCOMPARE(win->pages->currentIndex(), 0);
    QCOMPARE(r.calls().size(), 2);
    QCOMPARE(r.calls().at(1).text, warning);
  }
}

void TstTraverseWindow::import_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("ending");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("table");  // empty: refused, the window as it was
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QStringList>("said");  // history lines after the import's own
  const QString campos = QStringLiteral(
      "linha %1: %2 campo(s) onde vão 4 (De, Para, Ângulo, Distância) — a vírgula separa os "
      "campos, e a distância vai com ponto decimal, como 123.45");
  const QString abc = QStringLiteral(
      "linha 11: distância “abc” não lida — em metros, com ponto decimal, como 123.45");
  const QString inicial = QStringLiteral(
      "linha %1: coordenada inicial “%2” não lida — use ponto decimal, como 650123.456");
  const QStringList farm = {"01=rumo",
                            "02=2",
                            "03=M-01",
                            "04=512345,5",
                            "05=8123456.25",
                            "06=De,Para,Ângulo,Distância",
                            "",
                            "07=,São João,120.3045,100",
                            "07=P1,P2,120.3045",
                            "07= P1 , P2 , 45.3015 SE , 12,5",
                            "  07=P2,P3,359.59597,abc",
                            "07=P3,M-01,90°00'00\",50,x",
                            "01 =ANGULO",
                            "99=what"};
  // Lines with a field too many ("12,5" in the distance) or a distance that is no number are
  // left out, counted and named: never loaded as 12, 50 or a text.
  const QStringList farmTable = {"M-01|São João|120°30'45\"||100,00"};
  // The history names all four lines left out, each in an entry of its own.
  const QStringList farmSaid = {
      "Matrícula — " + campos.arg(9).arg(3) + ".", "Matrícula — " + campos.arg(10).arg(5) + ".",
      "Matrícula — " + abc + ".", "Matrícula — " + campos.arg(12).arg(5) + "."};
  // The hint counts four unreadable lines but names the first three and then puts an ellipsis, so
  // it stays short where the history is complete.
  const QString farmHint =
      QStringLiteral(
          "1 trecho(s) importado(s) de \"Fazenda Boa Vista.txt\" (4 linha(s) ilegível(is) "
          "ignorada(s)) — revise e clique em Desenhar. Não lido: ") +
      campos.arg(9).arg(3) + "; " + campos.arg(10).arg(5) + "; " + abc + "; ….";
  // The same expectations hold for all three endings, line numbers included; a pair of bytes
  // counted as two endings would shift them.
  for (const QString ending : {"crlf", "lf", "cr"})
    QTest::newRow(qPrintable("farm " + ending))
        << "Fazenda Boa Vista.txt" << farm << ending << 0 << farmTable << "512345.500,8123456.250"
        << farmHint << "" << farmSaid;
  // The window's mode stays as the user set it, whatever the file's 01 line says. The azimuth from
  // the file is turned into a bearing: 180° less 120°30'45" is 59°29'15" SE.
  QTest::newRow("bearing window") << "Fazenda Boa Vista.txt" << farm << "crlf" << 1
                                  << QStringList{"M-01|São João|59°29'15\"|SE|100,00"}
                                  << "512345.500,8123456.250" << farmHint << "" << farmSaid;
  // An empty coordinate is not a mistake, so nothing is said about it. The start that the test set
  // beforehand must still go, or the new legs would begin at the old deed's point.
  QTest::newRow("no northing: no first vertex, also when one was known")
      << "a.b.txt" << QStringList{"04=10", "05=", "07=A,B,10,5", "07=B,C,20,5"} << "lf" << 0
      << QStringList{"A|B|10°00'00\"||5,00", "B|C|20°00'00\"||5,00"} << "none"
      << "2 trecho(s) importado(s) de \"a.b.txt\" — revise e clique em Desenhar."
      << "" << QStringList();
  // Refused coordinates are named in the hint and in the history, but they are not data lines, so
  // the hint has no count of unreadable lines.
  QTest::newRow("coordinates past the drawing's limit")
      << "x.txt" << QStringList{"04=1e999", "05=2e9", "07=A,B,10,5"} << "lf" << 0
      << QStringList{"A|B|10°00'00\"||5,00"} << "none"
      << "1 trecho(s) importado(s) de \"x.txt\" — revise e clique em Desenhar. Não lido: " +
             inicial.arg(1).arg("1e999") + "; " + inicial.arg(2).arg("2e9") + "."
      << ""
      << QStringList{"Matrícula — " + inicial.arg(1).arg("1e999") + ".",
                     "Matrícula — " + inicial.arg(2).arg("2e9") + "."};
  // The issue's deed lines: comma decimals and thousands points in the distance make fields
  // too many; a start with thousands points and a comma decimal reads.
  QTest::newRow("comma distances")
      << "d.txt" << QStringList{"04=650.123,456",          "05=7.412.345,678",
                                "07=M1,M2,90.0000,123,45", "07=M1,M2,90.0000,1.234,56",
                                "07=M1,M2,90.0000,2,5",    "07=M2,M3,180.0000,50.25"}
      << "lf" << 0 << QStringList{"M2|M3|180°00'00\"||50,25"} << "650123.456,7412345.678"
      << "1 trecho(s) importado(s) de \"d.txt\" (3 linha(s) ilegível(is) ignorada(s)) — revise e "
         "clique em Desenhar. Não lido: " +
             campos.arg(3).arg(5) + "; " + campos.arg(4).arg(5) + "; " + campos.arg(5).arg(5) + "."
      << ""
      << QStringList{"Matrícula — " + campos.arg(3).arg(5) + ".",
                     "Matrícula — " + campos.arg(4).arg(5) + ".",
                     "Matrícula — " + campos.arg(5).arg(5) + "."};
  // The tags and the entity must come out in the hint exactly as in the file's name.
  QTest::newRow("markup in the file name")
      << "<b>Sitio &amp; 1<b>.txt" << QStringList{"07=A,B,10,5"} << "lf" << 0
      << QStringList{"A|B|10°00'00\"||5,00"} << "none"
      << "1 trecho(s) importado(s) de \"<b>Sitio &amp; 1<b>.txt\" — revise e clique em Desenhar."
      << "" << QStringList();
  QTest::newRow("mode refused") << "m.txt" << QStringList{"01=ANGULO", "07=A,B,10,5"} << "crlf" << 0
                                << QStringList() << ""
                                << ""
                                << "Importar Matrícula: Esse arquivo usa o modo \"ANGULO\" — só "
                                   "AZIMUTE e RUMO são suportados."
                                << QStringList();
  // The file does have 07 lines, but one has two fields and the other an angle that does not read.
  // Without a single usable leg the import is refused as if there were none.
  QTest::newRow("no data line")
      << "n.txt" << QStringList{"01=AZIMUTE", "07=A,B", "07=A,B,abc,5"} << "crlf" << 0
      << QStringList() << ""
      << ""
      << "Importar Matrícula: Nenhuma linha de dados (\"07=\") encontrada nesse arquivo."
      << QStringList();
  // An empty file name stands for a file that is never written.
  QTest::newRow("missing file")
      << "" << QStringList() << "" << 0 << QStringList() << ""
      << ""
      << "Importar Matrícula: Não foi possível abrir o arquivo selecionado." << QStringList();
}

void TstTraverseWindow::import() {
  QFETCH(QString, file);
  QFETCH(QStringList, lines);
  QFETCH(QString, ending);
  QFETCH(int, mode);
  QFETCH(QStringList, table);
  QFETCH(QString, start);
  QFETCH(QString, hint);
  QFETCH(QString, box);
  QFETCH(QStringList, said);
  QTemporaryDir dir;
  const QString path = dir.filePath(file.isEmpty() ? QStringLiteral("sumiu.txt") : file);
  // For the missing file the path is still given to the dialog, so the failure comes when the file
  // is opened.
  if (!file.isEmpty()) pythonWrite(path, lines, ending);
  auto win = open(*w);
  QVERIFY(win);
  win->modeCombo->setCurrentIndex(mode);
  // The row, the start and the mode are set before the import. A refused file must leave them as
  // they are, and an accepted one must replace the row and the start, not add to them.
  fill(win->table, {"X|Y|1||1"});
  win->traverseStart = QPointF(1, 2);
  const QStringList before = rows(win->table);
  const QString hintBefore = win->hint->text();
  const int historyBefore = WindowTest::history(*w).size();
  MrvdTestResponder r;
  r.path(path);
  if (!box.isEmpty()) r.button(QMessageBox::Ok);
  QTest::mouseClick(win->importButton, Qt::LeftButton);
  // Every queued answer has been used: the path by the file dialog and, on a refusal, the button
  // by the message box.
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Importar Matrícula"));
  QCOMPARE(r.calls().at(0).filter,
           QStringLiteral("Arquivo de digitação (*.txt);;Todos os arquivos (*.*)"));
  if (table.isEmpty()) {
    // The first call is the file dialog, so it is cut off before the boxes are compared.
    QCOMPARE(boxes(r).mid(1), QStringList{box});
    QCOMPARE(rows(win->table), before);
    QCOMPARE(win->traverseStart, std::optional<QPointF>(QPointF(1, 2)));
    QCOMPARE(win->layerEdit->text(), QStringLiteral("Matricula"));
    QCOMPARE(win->hint->text(), hintBefore);
    QCOMPARE(WindowTest::newLines(*w, historyBefore), QStringList());
    return;
  }
  // The file dialog is the only call. Lines left out are told in the hint and in the history and
  // never stop the user with a box.
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(rows(win->table), table);
  QCOMPARE(win->modeCombo->currentIndex(), mode);
  QCOMPARE(win->traverseStart ? QStringLiteral("%1,%2")
                                    .arg(win->traverseStart->x(), 0, 'f', 3)
                                    .arg(win->traverseStart->y(), 0, 'f', 3)
                              : QStringLiteral("none"),
           start);
  // The layer takes the file name without its last ending, so "a.b.txt" gives "a.b".
  QCOMPARE(win->layerEdit->text(), QFileInfo(file).completeBaseName());
  QCOMPARE(win->hint->text(), hint);
  QCOMPARE(win->hint->textFormat(), Qt::PlainText);
  // The import's own line comes first and the problems follow in the order of the file. The table
  // holds just the imported legs, so its size is the number announced.
  QCOMPARE(
      WindowTest::newLines(*w, historyBefore),
      QStringList{QStringLiteral("Matrícula — %1 trecho(s) importado(s) de \"%2\" para a tabela.")
                      .arg(table.size())
                      .arg(path)} +
          said);
}

void TstTraverseWindow::importOversized() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grande.txt"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // The two legs are good in themselves, so the size is the one thing that can refuse this file.
  // It is a single byte over 16 MiB, which puts the test right on the limit.
  f.write("07=A,B,10,5\r\n07=B,A,190,5\r\n");
  QVERIFY(f.resize(16LL * 1024 * 1024 + 1));  // the rest reads as zeros
  // The file has to be closed before the import reads it, so that what was written is on disk.
  f.close();
  auto win = open(*w);
  QVERIFY(win);
  const QStringList before = rows(win->table);
  MrvdTestResponder r;
  r.path(path).button(QMessageBox::Ok);
  QTest::mouseClick(win->importButton, Qt::LeftButton);
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(1).icon, QMessageBox::Critical);
  QCOMPARE(r.calls().at(1).title + ": " + r.calls().at(1).text,
           QStringLiteral("Importar Matrícula: O arquivo selecionado passa de 16 MiB — não é um "
                          "arquivo de digitação."));
  QCOMPARE(rows(win->table), before);
  QCOMPARE(win->layerEdit->text(), QStringLiteral("Matricula"));
}

void TstTraverseWindow::exportWritten() {
  QTemporaryDir dir;
  auto win = open(*w);
  QVERIFY(win);
  win->modeCombo->setCurrentIndex(1);  // bearings on screen, azimuths in the file
  // The rows cover a quadrant typed apart, a blank row in the middle that must be skipped, a
  // bearing one second short of north, and a quadrant typed inside the angle cell.
  fill(win->table,
       {"São João|P2|59.2915|SE|100", "||||", "P2|P3|0.0001|NW|0,5", "P3|São João|S 30 W||12,345"});
  // The fourth decimals show the rounding to the millimetre: .6786 becomes .679, and -8123456.0004
  // becomes -8123456.000.
  win->traverseStart = QPointF(512345.6786, -8123456.0004);
  const QString path = dir.filePath(QStringLiteral("saída.txt"));
  MrvdTestResponder r;
  r.path(path);
  const int historyBefore = WindowTest::history(*w).size();
  QTest::mouseClick(win->exportButton, Qt::LeftButton);
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Exportar Matrícula"));
  QCOMPARE(QFileInfo(r.calls().at(0).startPath).fileName(), QStringLiteral("Digitacao.txt"));
  // Python checks that the file ends with a Windows ending, then splits on it and drops the empty
  // piece after the last one. A failed assert gives a non-zero exit code, which the check below
  // reports.
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import sys
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\r\n')
for line in data.decode('latin-1').split('\r\n')[:-1]:
    print(line)
)"),
                                             {path});
  QVERIFY2(py.exitCode == 0, py.err.constData());
  // The angles are written packed as azimuths: 59°29'15" SE is 120.3045, 0°00'01" NW is 359.5959,
  // and S 30 W is 210.0000. Distances have a point and at least two decimals, so 0,5 becomes 0.50,
  // while 12,345 keeps its third.
  QCOMPARE(QString::fromUtf8(py.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
           (QStringList{"01=AZIMUTE", "02=2", "03=", "04=512345.679", "05=-8123456.000",
                        "06=De,Para,Ângulo,Distância", "07=São João,P2,120.3045,100.00",
                        "07=P2,P3,359.5959,0.50", "07=P3,São João,210.0000,12.345"}));
  QCOMPARE(
      WindowTest::newLines(*w, historyBefore),
      QStringList{QStringLiteral("Matrícula — 3 trecho(s) exportado(s) para \"%1\".").arg(path)});
  QCOMPARE(win->hint->text(), QStringLiteral("3 trecho(s) exportado(s) para \"saída.txt\"."));

  // Read back into an azimuth window: the same legs, to the second and the centimetre.
  auto back = open(*w);
  QVERIFY(back);
  // The answer for the export is used up, so the same path is queued again for the import dialog.
  r.path(path);
  QTest::mouseClick(back->importButton, Qt::LeftButton);
  std::vector<Leg> again, first;
  QVERIFY(back->collectLegs(again));
  QVERIFY(win->collectLegs(first));
  QCOMPARE(legsText(again), legsText(first));
  // The file holds the rounded coordinates, so the start read back equals those and not the values
  // set above.
  QCOMPARE(back->traverseStart, std::optional<QPointF>(QPointF(512345.679, -8123456.0)));
}

void TstTraverseWindow::exportRefused_data() {
  QTest::addColumn<QStringList>("table");
  QTest::addColumn<QString>("warning");
  QTest::addColumn<QPoint>("cell");
  // The blank first row still counts in the number given, so the warning matches the row seen in
  // the table. A comma in a name would split it into two fields when the file is read back.
  QTest::newRow("comma in Para") << QStringList{"||||", "P1|P,2|10||5", "P2|P1|20||5"}
                                 << "Linha 2: o nome \"P,2\" tem vírgula — não cabe no arquivo de "
                                    "digitação."
                                 << QPoint(1, 1);
  // Omega has no byte in Windows-1252, so it could not be written without changing the name.
  QTest::newRow("outside Windows-1252 in De")
      << QStringList{"P1|P2|10||5", "Ω2|P1|20||5"}
      << "Linha 2: o nome \"Ω2\" tem 1 caractere(s) fora do Windows-1252 (\"Ω\") — não cabe "
         "no arquivo de digitação."
      << QPoint(1, 0);
}

void TstTraverseWindow::exportRefused() {
  QFETCH(QStringList, table);
  QFETCH(QString, warning);
  QFETCH(QPoint, cell);
  auto win = open(*w);
  QVERIFY(win);
  fill(win->table, table);
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  QTest::mouseClick(win->exportButton, Qt::LeftButton);
  // The names are checked before a file is asked for: the warning is the only call, and no path is
  // queued.
  QCOMPARE(boxes(r), QStringList{"Matrícula: " + warning});  // no file dialog
  QCOMPARE(current(win->table), cell);
}

void TstTraverseWindow::exportFailed() {
  QTemporaryDir dir;
  auto win = open(*w);
  QVERIFY(win);
  fill(win->table, {"P1|P2|10||5", "P2|P1|20||5"});
  // Neither folder exists, so the file cannot be created, although the path itself is well formed.
  const QString path = dir.filePath(QStringLiteral("não/existe/Digitacao.txt"));
  const QString hintBefore = win->hint->text();
  const int historyBefore = WindowTest::history(*w).size();
  MrvdTestResponder r;
  r.path(path).button(QMessageBox::Ok);
  QTest::mouseClick(win->exportButton, Qt::LeftButton);
  // The dialog comes first and the error box second; the names are good, so nothing stops the
  // export before the file.
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(1).icon, QMessageBox::Critical);
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Exportar Matrícula"));
  // The fixed opening is 34 characters long with its line break, so a longer text means that a
  // reason follows it. The reason is not compared, as its wording depends on the system.
  QVERIFY2(r.calls().at(1).text.startsWith(QStringLiteral("Não foi possível criar o arquivo.\n")) &&
               r.calls().at(1).text.size() > 34,
           qPrintable(r.calls().at(1).text));
  QVERIFY(!QFile::exists(path));
  // A failed export must leave no trace: no file, the old hint, and no line in the history.
  QCOMPARE(win->hint->text(), hintBefore);
  QCOMPARE(WindowTest::newLines(*w, historyBefore), QStringList());
}

// Widgets, focus and key events need a QApplication, which this main creates.
QTEST_MAIN(TstTraverseWindow)
#include "tst_traverse_window.moc"
