// Numbers typed into the cells of Marvendo's tables as a user types them, one table of rows per
// kind of cell: Gerar Tabela's cells, the plotted table's editor and the deed traverse window.
// Each row asserts the value used (the SIGEF table, the rows taken, the legs), the history
// line, and after a refusal the box and the old value still in the cell.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "base/MrvdTestResponder.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/sigef/PlottedTableEditor.h"
#include "tests/common/TableTyping.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/sigef/PlottedTableFixture.h"
#include "tests/mainwindow/sigef/SurveyPointMaker.h"
#include "tests/mainwindow/stamps/TraverseWindowUtil.h"

namespace {

// Types text into three kinds of table and follows the number from the cell to the place that uses
// it. Each test opens its window, types one cell, then compares the cell's text, the message boxes
// answered by MrvdTestResponder, and the rows, sheet or legs built from the table. The data
// functions share one column layout, read back by one fetch helper, with NaN as the value of a
// refused text. A responder is given a button only when a refusal is expected.
const QString kNotNumber = QStringLiteral(
    "“abc” não é um número: use só algarismos, a vírgula dos decimais e pontos de milhar, como "
    "1.234,5");

// The boxes the responder answered, as "title: text".
QStringList boxes(const MrvdTestResponder& r) {
  QStringList out;
  for (const MrvdTestResponder::Call& c : r.calls()) out << c.title + QStringLiteral(": ") + c.text;
  return out;
}

// Lets commits and boxes that were queued by the typing run before the test looks at the cell.
// Five short turns rather than one, since handling an event may queue another.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(5);
  }
}

// Gives null while no such window is shown, so callers can poll it. The title must match exactly.
QWidget* visibleWindow(const QString& title) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == title) return top;
  return nullptr;
}

// Finds the sheet by the object name of its table, so it needs no pointer to it and does nothing
// when none is open.
void closeSheet() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->findChild<QTableWidget*>(QStringLiteral("sigefTabelaPerimetro")))
      top->close();
}

}  // namespace

class TstTypedCells : public QObject {
  Q_OBJECT
 private slots:
  void gerarTabela_data();
  void gerarTabela();
  void plottedTable_data();
  void plottedTable();
  void traverse_data();
  void traverse();
  void traverseAzimuthAsTyped();
};

// The typed rows shared by the tables: what is typed, what the cell then holds, the number.
void addTypedColumns() {
  // Each data row must stream its values in this order and with these exact types: column, typed,
  // shown, value.
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");  // the cell after Enter
  QTest::addColumn<double>("value");   // NaN: refused, the cell as it was
}

// The current row of a table made by addTypedColumns.
struct Typed {
  // The member order matters: fetchTyped fills them by position, and the tests unpack them by
  // position too.
  int column;
  QString typed, shown;
  double value;
};
// QFETCH reads from the data row now running, so it works in a helper as long as a test slot calls
// it.
Typed fetchTyped() {
  QFETCH(int, column);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(double, value);
  return {column, typed, shown, value};
}

void TstTypedCells::gerarTabela_data() {
  addTypedColumns();
  // Gerar Tabela's point columns write three decimals; what is used is the number typed.
  const int x = 4, alt = 8;
  // The cell is padded to three decimals while the value stays 2.5.
  QTest::newRow("altitude 2.5") << alt << "2.5"
                                << "2,500" << 2.5;
  QTest::newRow("altitude 2,5") << alt << "2,5"
                                << "2,500" << 2.5;
  QTest::newRow("altitude 1.234,5") << alt << "1.234,5"
                                    << "1234,500" << 1234.5;
  // A point before three digits groups, so this altitude is 1234 m and not 1.234 m.
  QTest::newRow("altitude 1.234") << alt << "1.234"
                                  << "1234,000" << 1234.0;
  QTest::newRow("altitude 2.500") << alt << "2.500"
                                  << "2500,000" << 2500.0;
  QTest::newRow("altitude 0.75") << alt << "0.75"
                                 << "0,750" << 0.75;
  QTest::newRow("altitude -3,2") << alt << "-3,2"
                                 << "-3,200" << -3.2;
  // The cell rounds to 812,457, yet the rows must still carry 812.4567: the number must not be
  // read back from the cell's text.
  QTest::newRow("altitude four decimals kept") << alt << "812,4567"
                                               << "812,457" << 812.4567;
  // Refused, so the cell shows the altitude of 1 that every corner was made with.
  QTest::newRow("altitude abc") << alt << "abc"
                                << "1,000" << qQNaN();
  QTest::newRow("Coord. X 480.300") << x << "480.300"
                                    << "480300,000" << 480300.0;
  // The first row starts at a corner with X = 0, which is the old value expected back.
  QTest::newRow("Coord. X abc") << x << "abc"
                                << "0,000" << qQNaN();
}

// Runs the command as a user does: a drawn square, the command typed, a click on a side, the start
// dialog and then the table. After typing it checks the cell, the box and what rowsAsShown hands
// on.
void TstTypedCells::gerarTabela() {
  const auto [column, typed, shown, value] = fetchTyped();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  using SurveyPointMaker::pt;
  // One named point on each corner of the square, so every row of the table has a point with a
  // name and an altitude of 1.
  c->addSurveyPoints({pt("A", 0, 0, 1, 0, 0, 0), pt("B", 0, 10, 1, 0, 0, 0),
                      pt("C", 10, 10, 1, 0, 0, 0), pt("D", 10, 0, 1, 0, 0, 0)});
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("0"), true);
  // The handler has to be in place before the click that brings up the dialog. The northernmost
  // start makes row 0 independent of where the click falls.
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    for (QRadioButton* r : d->findChildren<QRadioButton*>())
      if (r->text() == QStringLiteral("Iniciar sempre pelo vértice mais ao norte"))
        r->setChecked(true);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  WindowTest::type(*w, QStringLiteral("GT"));
  // The middle of the west side, clear of both corners, turned into widget coordinates.
  const QPoint at = c->toScreen(QPointF(0, 5)).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  PlainVertexTableDialog* d = nullptr;
  // The dialog appears some time after the click, so the lookup is repeated until a visible window
  // has both the title and the type.
  QTRY_VERIFY_WITH_TIMEOUT((d = dynamic_cast<PlainVertexTableDialog*>(visibleWindow(
                                QStringLiteral("Tabela do perímetro — Marvendo v1.0")))) != nullptr,
                           TimeScale::timeout(10000));
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QVERIFY(t);
  const int row = 0;
  // Name, old text and header are read before typing, as the expected message and history line are
  // built from them.
  const QString name = t->item(row, 0)->text();
  const QString before = t->item(row, column)->text();
  const QString head = t->horizontalHeaderItem(column)->text();
  MrvdTestResponder r;
  const bool refused = std::isnan(value);
  if (refused) r.button(QMessageBox::Ok);
  TableTyping::type(t, row, column, typed);
  settle();
  QCOMPARE(t->item(row, column)->text(), shown);
  if (refused) {
    // The message names the column, counts lines from one, and says which text the cell keeps.
    // kNotNumber quotes "abc", so a refused row must type exactly that.
    QCOMPARE(boxes(r), QStringList{QStringLiteral("Tabela do perímetro — Marvendo v1.0: %1, "
                                                  "linha 1: %2.\n\nA célula continua com “%3”.")
                                       .arg(head, kNotNumber, before)});
    QCOMPARE(before, shown);
  } else {
    QCOMPARE(boxes(r), QStringList());
  }
  QString problem;
  QStringList edits;
  // An empty result means the table can't be used, and problem then says why; that is what the
  // next check prints.
  const std::optional<VertexTableRows> rows = d->rowsAsShown(&problem, &edits);
  QVERIFY2(rows, qPrintable(problem));
  const CadCanvas::SurveyPoint& p = rows->rows.at(row);
  QCOMPARE(p.name, name);
  if (refused) {
    QCOMPARE(edits, QStringList());
  } else {
    // Only two columns are told apart here: 4 is X and everything else is taken as the altitude. A
    // data row for another column needs a case of its own.
    QCOMPARE(column == 4 ? p.x : p.elevation, value);
    // Exactly one edit, old text to new text as the cell shows it, for example 1,000 → 2,500.
    QCOMPARE(edits, QStringList{QStringLiteral("%1 %2 %3 → %4").arg(name, head, before, shown)});
  }
  d->close();
}

void TstTypedCells::plottedTable_data() {
  addTypedColumns();
  // The plotted table's cells show a number as typed, with a comma.
  const int alt = 2;
  // Unlike Gerar Tabela's cells, this one is not padded: 813.7 becomes 813,7 although the old text
  // had three decimals.
  QTest::newRow("813.7 over 813,400") << alt << "813.7"
                                      << "813,7" << 813.7;
  QTest::newRow("813.9 over 813,400") << alt << "813.9"
                                      << "813,9" << 813.9;
  QTest::newRow("2.5") << alt << "2.5"
                       << "2,5" << 2.5;
  QTest::newRow("2,5") << alt << "2,5"
                       << "2,5" << 2.5;
  // The grouping point is dropped and only the decimal comma remains.
  QTest::newRow("1.234,5") << alt << "1.234,5"
                           << "1234,5" << 1234.5;
  QTest::newRow("1.234") << alt << "1.234"
                         << "1234" << 1234.0;
  QTest::newRow("0.75") << alt << "0.75"
                        << "0,75" << 0.75;
  QTest::newRow("-3,2") << alt << "-3,2"
                        << "-3,2" << -3.2;
  QTest::newRow("abc") << alt << "abc"
                       << "813,400" << qQNaN();
}

// Puts a finished table in the drawing, edits one altitude in its editor, then makes the SIGEF
// sheet from the editor and checks that the new height and its history line arrive there.
void TstTypedCells::plottedTable() {
  const auto [column, typed, shown, value] = fetchTyped();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  w->setDrawingUtmZone(23);
  PlottedTableFixture::addCorners(c);
  // Row 1 starts at B with 813,400; the refusal text, the sheet check and the history line below
  // all rely on that row.
  CadCanvas::TableEntity table = CadCanvas::buildTableEntity(
      QStringLiteral("ÁREA TOTAL"), {{"VÉRTICES", 2}}, {"De", "Para", "Altitude", "Sigma X"},
      {{"A", "B", "812,400", "0,010"},
       {"B", "C", "813,400", "0,010"},
       {"C", "D", "814,400", "0,010"},
       {"D", "A", "815,400", "0,010"}},
      {}, 2.0);
  table.layer = QStringLiteral("0");
  c->tables.push_back(table);
  // The table was just appended, so the last index is the one to edit.
  w->editPlottedTable(c, int(c->tables.size()) - 1);
  PlottedTableEditor* e = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<PlottedTableEditor*>(top); found && found->isVisible())
      e = found;
  QVERIFY(e);
  auto* grid = e->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QVERIFY(grid);
  MrvdTestResponder r;
  const bool refused = std::isnan(value);
  if (refused) r.button(QMessageBox::Ok);
  TableTyping::type(grid, 1, column, typed);
  settle();
  QCOMPARE(grid->item(1, column)->text(), shown);
  // Row index 1 is "linha 2" for the user. An accepted number must bring up no box at all.
  QCOMPARE(boxes(r),
           refused ? QStringList{QStringLiteral("Tabela do perímetro — Marvendo v1.0: Altitude, "
                                                "linha 2: %1.\n\nA célula continua com “813,400”.")
                                     .arg(kNotNumber)}
                   : QStringList());
  // Taken before the sheet is made, so that newLines returns just what making it writes.
  const int before = WindowTest::history(*w).size();
  QTableWidget* sheet = PlottedTableFixture::sigefSheetFrom(e);
  QVERIFY(sheet);
  // The SIGEF table carries B's height as typed, with its three decimals.
  const QString bHeight =
      refused ? QStringLiteral("813,400")
              : QString::number(value, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
  // Column 0 of the sheet is the name and column 5 the height. A typed 2.5 must arrive as "B
  // 2,500", with no grouping point: 1234.5 gives 1234,500.
  QCOMPARE(sheet->item(1, 0)->text() + QLatin1Char(' ') + sheet->item(1, 5)->text(),
           QStringLiteral("B ") + bHeight);
  const QStringList lines = WindowTest::newLines(*w, before);
  const QString edited = QStringLiteral(
                             "Gerar Tabela SIGEF — da tabela plotada como está, com 1 célula(s) "
                             "diferente(s) dos pontos: B Altitude 813,400 → %1")
                             .arg(shown);
  // Looks for an edit line of any content, so a refused text that still counted as a change would
  // be caught; the exact line is compared only for accepted numbers.
  bool anyEdit = false;
  for (const QString& l : lines) anyEdit |= l.contains(QStringLiteral("célula(s) diferente"));
  QCOMPARE(anyEdit, !refused);
  if (!refused) QVERIFY2(lines.contains(edited), qPrintable(lines.join('\n')));
  closeSheet();
}

void TstTypedCells::traverse_data() {
  addTypedColumns();
  const int dist = 4;
  // This window pads distances to two decimals, against three in Gerar Tabela.
  QTest::newRow("2.5") << dist << "2.5"
                       << "2,50" << 2.5;
  QTest::newRow("2,5") << dist << "2,5"
                       << "2,50" << 2.5;
  // Thousands keep their grouping point here, where the two other tables drop it.
  QTest::newRow("1.234,5") << dist << "1.234,5"
                           << "1.234,50" << 1234.5;
  QTest::newRow("1 234,5") << dist << "1 234,5"
                           << "1.234,50" << 1234.5;
  QTest::newRow("1.234") << dist << "1.234"
                         << "1.234,00" << 1234.0;
  QTest::newRow("2.500") << dist << "2.500"
                         << "2.500,00" << 2500.0;
  QTest::newRow("0.75") << dist << "0.75"
                        << "0,75" << 0.75;
  QTest::newRow("125.40") << dist << "125.40"
                          << "125,40" << 125.4;
  // A third decimal is shown when it was typed; rounding to 165,58 would hide 5 mm.
  QTest::newRow("millimetres kept") << dist << "165,575"
                                    << "165,575" << 165.575;
  // No length: red with its reason, and the legs are refused with the line named.
  QTest::newRow("-3,2") << dist << "-3,2"
                        << "-3,2" << qQNaN();
  // The wrong text stays in the cell, whereas the other tables put the old value back.
  QTest::newRow("abc") << dist << "abc"
                       << "abc" << qQNaN();
}

void TstTypedCells::traverse() {
  const auto [column, typed, shown, value] = fetchTyped();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  auto win = TraverseTest::open(*w);
  QVERIFY(win);
  TraverseTest::fill(win->table, {"P1|P2|90||", "P2|P1|270||10"});
  win->table->setCurrentCell(0, column);
  TraverseTest::typeHere(*win, typed);
  const QString red = QStringLiteral(
      "{#5ae5484d}{tip:Distância inválida — digite a distância em metros, maior que zero, ex.: "
      "125,40 ou 1.234,5}");
  const bool refused = std::isnan(value);
  // cell() adds the colour and the tooltip to the text as marks, so this also proves that an
  // accepted distance carries neither.
  QCOMPARE(TraverseTest::cell(win->table, 0, 4), refused ? shown + red : shown);
  // Made only after typing, because a bad distance is marked in the cell first and the box comes
  // when the legs are collected.
  MrvdTestResponder r;
  if (refused) r.button(QMessageBox::Ok);
  std::vector<Leg> legs;
  QCOMPARE(win->collectLegs(legs), !refused);
  if (refused) {
    // The message names the line and quotes the text as typed. No legs are looked at after a
    // refusal.
    QCOMPARE(
        boxes(r),
        QStringList{QStringLiteral("Matrícula: Linha 1: distância \"%1\" inválida.").arg(typed)});
    return;
  }
  // The count is checked first, since the next lines index into the vector.
  QCOMPARE(legs.size(), std::size_t(2));
  QCOMPARE(legs[0].distance, value);
  QCOMPARE(legs[0].azimuth, 90.0);
}

// An azimuth typed with decimals of a second shows to the second and is used as typed: the
// leg runs at 45,504306°, not at the 45°30'16" the cell shows.
void TstTypedCells::traverseAzimuthAsTyped() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  auto win = TraverseTest::open(*w);
  QVERIFY(win);
  TraverseTest::fill(win->table, {"P1|P2||||", "P2|P1|225.3015||1000"});
  win->table->setCurrentCell(0, 2);
  TraverseTest::typeHere(*win, QStringLiteral("45°30'15,5\""));
  // No cell is selected in between: entering the azimuth moves on to the distance, and the row
  // compared next shows that the text landed there.
  TraverseTest::typeHere(*win, QStringLiteral("1.000"));
  // 15,5 seconds show as 16, and 1.000 is a thousand metres.
  QCOMPARE(TraverseTest::rows(win->table).first(), QStringLiteral("P1|P2|45°30'16\"||1.000,00"));
  std::vector<Leg> legs;
  QVERIFY(win->collectLegs(legs));
  QCOMPARE(legs.size(), std::size_t(2));
  // 45 + 30/60 + 15.5/3600 is about 45.504306; the shown 16 seconds would give about 45.504444.
  QCOMPARE(legs[0].azimuth, 45 + 30 / 60.0 + 15.5 / 3600.0);
  QCOMPARE(legs[0].distance, 1000.0);
  // Switched to bearings and back, the azimuth is still the one typed.
  win->modeCombo->setCurrentIndex(1);
  win->modeCombo->setCurrentIndex(0);
  // Emptied so that index 0 is the leg from the second collection and not the first one's.
  legs.clear();
  QVERIFY(win->collectLegs(legs));
  // Far tighter than the half second lost by rounding, about 0.00014°, yet it leaves room for the
  // last bits of a conversion there and back.
  QVERIFY(std::abs(legs[0].azimuth - (45 + 30 / 60.0 + 15.5 / 3600.0)) < 1e-12);
}

QTEST_MAIN(TstTypedCells)
#include "tst_typed_cells.moc"
