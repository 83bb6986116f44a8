// A plotted table opened by a double click on the real window, edited and written back:
// the scale, the altitude decimals, the groups, the footer, the buttons, undo, and a
// table deleted or moved while its editor was open, and the SIGEF table made from it with
// the heights it shows.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "base/MrvdTestResponder.h"
#include "mainwindow/sigef/PlottedTableEditor.h"
#include "tests/common/TableTyping.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/sigef/PlottedTableFixture.h"

namespace {
const QString kTitle = QStringLiteral("Tabela do perímetro — Marvendo v1.0");
using Footer = QList<std::pair<QString, QList<QString>>>;

// Appends straight to the canvas's table list and returns the new index, which stays right only
// until a table before it is erased. One group, "VÉRTICES", covers the first two columns; the
// columns after it are left ungrouped.
int addTable(CadCanvas* c, const QStringList& headers, const QList<QList<QString>>& rows,
             const Footer& footer, double height, double x = 0, double y = 0) {
  CadCanvas::TableEntity t = CadCanvas::buildTableEntity(
      QStringLiteral("ÁREA TOTAL"), {{"VÉRTICES", 2}},
      QList<QString>(headers.begin(), headers.end()), rows, footer, height);
  t.originX = x;
  t.originY = y;
  t.layer = QStringLiteral("0");
  c->tables.push_back(t);
  return int(c->tables.size()) - 1;
}

// Opens through the window, then looks for the editor among the application's top-level widgets,
// since the call's own result is not used. With several visible editors the last one listed wins,
// so keep just one on screen before calling it. Returns null when none is visible; callers check
// that before using the pointer.
PlottedTableEditor* openEditor(MainWindow& w, int index) {
  w.editPlottedTable(w.canvas(), index);
  PlottedTableEditor* found = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* e = dynamic_cast<PlottedTableEditor*>(top); e && e->isVisible()) found = e;
  return found;
}

// Keeps only the history lines that report a write or a refused write, in order, so a test can
// compare the whole sequence without naming the lines other actions add.
QStringList plotted(const MainWindow& w) {
  QStringList out;
  for (const QString& l : WindowTest::history(w))
    if (l.startsWith(QStringLiteral("Tabela atualizada")) ||
        l.startsWith(QStringLiteral("A tabela foi apagada")))
      out << l;
  return out;
}

// Tests address these columns by position: 2 is "Azimute", 4 is "Altitude", 5 is "Sigma X".
// Reordering them breaks the checkbox names and cell indexes used below.
const QStringList kPlain{"De", "Para", "Azimute", "Dist. (m)", "Altitude", "Sigma X"};
// The two sides close on themselves: A to B, then B back to A. The rename checks depend on this,
// because each "De" is also the "Para" of the other row. The altitudes "812,4" and "0" are what
// the expected single decimal is read from.
const QList<QList<QString>> kRows{{"A", "B", "90°00'00\"", "10,00", "812,4", "0,01"},
                                  {"B", "A", "270°00'00\"", "10,00", "0", "0"}};
}  // namespace

// Each slot builds its own window and the class holds no state. Top-level widgets are shared by
// the whole process, though, so an editor left visible by one slot could be found by the search in
// the next.
class TstPlottedTable : public QObject {
  Q_OBJECT
 private slots:
  void doubleClickOpens();
  void opening_data();
  void opening();
  void updateAndUndo();
  void nothingChecked();
  void staleTable();
  void sigefSheetAsShown();
  void editsKeptAndAsked();
};

// "Planilha SIGEF" of a plotted table whose B shows another height than its point: the
// SIGEF table carries the height the plotted table shows, and the history says so.
void TstPlottedTable::sigefSheetAsShown() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  w->setDrawingUtmZone(23);
  PlottedTableFixture::addCorners(c);
  const QStringList headers{"De", "Para", "Altitude", "Sigma X"};
  // Only B is meant to differ from its point: the table says 913,400 where the point has 813,400.
  // That one cell is the "1 célula(s)" in the expected history line, so changing another height
  // here changes the count.
  const int i = addTable(c, headers,
                         {{"A", "B", "812,400", "0,010"},
                          {"B", "C", "913,400", "0,010"},
                          {"C", "D", "814,400", "0,010"},
                          {"D", "A", "815,400", "0,010"}},
                         {}, 2.0);
  PlottedTableEditor* e = openEditor(*w, i);
  QVERIFY(e);
  // Counted after the editor is open, so the lines compared later come from making the SIGEF table
  // and not from opening.
  const int before = WindowTest::history(*w).size();
  QTableWidget* sheet = PlottedTableFixture::sigefSheetFrom(e);
  QVERIFY(sheet);
  QStringList h;
  // Joins column 0, the vertex, with column 5, the altitude, into one string per row, for example
  // "B 913,400".
  for (int r = 0; r < sheet->rowCount(); ++r)
    h << sheet->item(r, 0)->text() + QLatin1Char(' ') + sheet->item(r, 5)->text();
  QCOMPARE(h, (QStringList{"A 812,400", "B 913,400", "C 814,400", "D 815,400"}));
  QVERIFY2(WindowTest::newLines(*w, before)
               .contains(QStringLiteral("Gerar Tabela SIGEF — da tabela plotada como está, com 1 "
                                        "célula(s) diferente(s) dos pontos: B Altitude 813,400 "
                                        "→ 913,400")),
           qPrintable(WindowTest::newLines(*w, before).join('\n')));
  sheet->window()->close();
}

// A document made from the editor leaves it open with what was typed; closing it with edits
// asks, and "Não" keeps them.
void TstPlottedTable::editsKeptAndAsked() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int i = addTable(w->canvas(), kPlain, kRows, {}, 2.0);
  // The guarded pointer turns null when the editor is destroyed, which lets the test tell an
  // editor that is still open from one that is gone without touching freed memory.
  QPointer<PlottedTableEditor> e = openEditor(*w, i);
  QVERIFY(e);
  TableTyping::type(e->grid(), 0, 4, QStringLiteral("740,500"));
  // A vertex renamed in "De": the side before it goes to the new name.
  TableTyping::type(e->grid(), 1, 0, QStringLiteral("V-B"));
  // Row 0 was A to B and now ends at "V-B". Row 1 still ends at A, because A was not renamed.
  QCOMPARE(e->grid()->item(0, 1)->text(), QStringLiteral("V-B"));
  QCOMPARE(e->grid()->item(1, 1)->text(), QStringLiteral("A"));
  {
    // This responder lives in its own block, so its answer and its call count stay apart from
    // those of the closing questions further down.
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);  // no longitude/latitude here: Simular says so
    // A missing button would click nothing; the count of one call below then fails, so the loop
    // needs no check of its own.
    for (QPushButton* b : e->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Simular SIGEF")) b->click();
    QCOMPARE(r.calls().size(), 1);
  }
  QVERIFY(e && e->isVisible());
  QCOMPARE(e->grid()->item(0, 4)->text(), QStringLiteral("740,500"));
  MrvdTestResponder r;
  // Answers are used in order: the first close gets "Não" and the editor stays, the second gets
  // "Sim" and it goes. Two recorded calls prove that the refused close did not silence the next
  // question.
  r.button(QMessageBox::No).button(QMessageBox::Yes);
  e->close();
  QVERIFY(e && e->isVisible());
  QCOMPARE(e->grid()->item(0, 4)->text(), QStringLiteral("740,500"));
  e->close();
  // Waits with the event loop running, since the editor may be destroyed only after close() has
  // returned.
  QTRY_VERIFY(!e);
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls()[0].text, QStringLiteral("A tabela tem alterações que não foram salvas.\n"
                                             "Fechar e perder o que foi digitado nela?"));
}

void TstPlottedTable::doubleClickOpens() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addTable(c, kPlain, kRows, {}, 5.0);
  // Brings the table into view first, so that the centre of its screen rectangle is a point the
  // mouse events can hit.
  c->zoomExtents();
  const int before = WindowTest::history(*w).size();
  const QPoint at = c->tableScreenRect(0).center().toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, at);
  PlottedTableEditor* e = nullptr;
  // The search runs again until an editor is visible or the time runs out. The cast on the final
  // null gives both returns the same type, which the lambda's deduced return type requires.
  QTRY_VERIFY_WITH_TIMEOUT((e =
                                [] {
                                  for (QWidget* top : QApplication::topLevelWidgets())
                                    if (auto* x = dynamic_cast<PlottedTableEditor*>(top);
                                        x && x->isVisible())
                                      return x;
                                  return static_cast<PlottedTableEditor*>(nullptr);
                                }()) != nullptr,
                           TimeScale::timeout(5000));
  QCOMPARE(e->windowTitle(), kTitle);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Editar tabela — duplo clique abriu a tabela editável"});
  QCOMPARE(e->findChild<QComboBox*>(QStringLiteral("tabelaEscala"))->currentText(),
           QStringLiteral("1:2500"));
  e->close();
}

// In "escala" and "rowHeight", -1 keeps what the table builder set, while 0 is really stored. In
// "footerHeight" and "decimals", -1 expects no footer grid and no altitude column. Values in a row
// must follow the order of these columns.
void TstPlottedTable::opening_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<Footer>("footer");
  QTest::addColumn<double>("height");
  QTest::addColumn<double>("escala");
  QTest::addColumn<double>("rowHeight");
  QTest::addColumn<QString>("scale");
  QTest::addColumn<int>("footerHeight");
  QTest::addColumn<bool>("ods");
  QTest::addColumn<int>("decimals");
  const Footer full{{"Área Total", {"1 ha", "2 m²", "3 alq"}}, {"Perímetro", {"4 m"}}};
  // The scale goes with the text height at 500 to 1: 5.0 gives 1:2500 and 2.0 gives 1:1000.
  QTest::newRow("plain, plotted at 1:2500")
      << kPlain << full << 5.0 << -1.0 << -1.0 << "1:2500" << 145 << false << 1;
  QTest::newRow("no stored scale, high rows") << kPlain << Footer{{"Área", {"a", "b"}}} << 2.0
                                              << 0.0 << 4.0 << "1:1000" << 80 << false << 1;
  QTest::newRow("no stored scale, no height")
      << QStringList{"De", "Para", "Azimute", "Dist. (m)"} << Footer{} << 0.0 << 0.0 << 4.0
      << "1:1000" << -1 << false << -1;
  // The third cell of the shared rows is an azimuth, so "h" holds text such as 90°00'00" and not a
  // height; two decimals are expected for it.
  QTest::newRow("Tipo Limite alone is SIGEF-style")
      << QStringList{"De", "Tipo Limite", "h"} << Footer{} << 2.0 << -1.0 << -1.0 << "1:1000" << -1
      << true << 2;
}

void TstPlottedTable::opening() {
  QFETCH(QStringList, headers);
  QFETCH(Footer, footer);
  QFETCH(double, height);
  QFETCH(double, escala);
  QFETCH(double, rowHeight);
  QFETCH(QString, scale);
  QFETCH(int, footerHeight);
  QFETCH(bool, ods);
  QFETCH(int, decimals);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QList<QList<QString>> rows;
  // Cuts each six-cell row to the number of headers, so cells and columns match in the narrower
  // cases.
  for (const auto& r : kRows) rows << r.mid(0, headers.size());
  const int i = addTable(w->canvas(), headers, rows, footer, height);
  // Stored again after building, so the case with height 0.0 opens a table whose text height is
  // exactly 0.
  w->canvas()->tables[std::size_t(i)].textHeight = height;
  if (escala >= 0) w->canvas()->tables[std::size_t(i)].escala = escala;
  if (rowHeight >= 0) w->canvas()->tables[std::size_t(i)].rowHeight = rowHeight;
  PlottedTableEditor* e = openEditor(*w, i);
  QVERIFY(e);
  QCOMPARE(e->findChild<QComboBox*>(QStringLiteral("tabelaEscala"))->currentText(), scale);
  auto* f = e->findChild<QTableWidget*>(QStringLiteral("tabelaRodape"));
  QCOMPARE(f ? f->height() : -1, footerHeight);
  bool hasOds = false;
  for (QPushButton* b : e->findChildren<QPushButton*>())
    hasOds = hasOds || b->text() == QLatin1String("Exportar ODS (SIGEF)");
  QCOMPARE(hasOds, ods);
  // "h" is preferred to "Altitude"; with neither, the index is -1 and the decimals are not asked
  // for.
  const int alt =
      int(headers.indexOf("h")) >= 0 ? int(headers.indexOf("h")) : int(headers.indexOf("Altitude"));
  QCOMPARE(alt >= 0 ? PlottedTableEditor::altitudeDecimals(e->grid(), alt) : -1, decimals);
  e->close();
}

void TstPlottedTable::updateAndUndo() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const Footer footer{{"Área Total", {"1 ha"}}};
  const int i = addTable(c, kPlain, kRows, footer, 2.0, 50, 60);
  // A copy, so it still holds the old rows and headers after the update and can be compared after
  // the undo.
  const CadCanvas::TableEntity before = c->tableAt(i);
  PlottedTableEditor* e = openEditor(*w, i);
  QVERIFY(e);
  // Leaves "De", "Para" and "Dist. (m)". The first two keep their group "VÉRTICES"; the remaining
  // column is expected under "DESCRIÇÃO".
  for (int k : {2, 4, 5})
    e->findChild<QCheckBox*>(QStringLiteral("plotarColuna%1").arg(k))->setChecked(false);
  e->grid()->item(0, 0)->setText(QStringLiteral("A1"));
  for (QPushButton* b : e->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Adicionar linha")) b->click();
  // A title of spaces only counts as empty, and the plotted title is expected to stay "ÁREA
  // TOTAL".
  e->findChild<QLineEdit*>(QStringLiteral("tabelaTitulo"))->setText(QStringLiteral("   "));
  // Typed with a thousands dot: it must be read as 2500, which takes the text height from 2.0 to
  // 5.0.
  e->findChild<QComboBox*>(QStringLiteral("tabelaEscala"))->setEditText(QStringLiteral("1:2.500"));
  e->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  const CadCanvas::TableEntity t = c->tableAt(i);
  QCOMPARE(t.title, QStringLiteral("ÁREA TOTAL"));
  QCOMPARE(t.headers, (QList<QString>{"De", "Para", "Dist. (m)"}));
  QCOMPARE(t.groups, (QList<std::pair<QString, int>>{{"VÉRTICES", 2}, {"DESCRIÇÃO", 1}}));
  // A renamed in "De" is renamed in the closing side's "Para" too.
  QCOMPARE(t.rows,
           (QList<QList<QString>>{{"A1", "B", "10,00"}, {"B", "A1", "10,00"}, {"", "", ""}}));
  QCOMPARE(t.footer, footer);
  QCOMPARE(t.textHeight, 5.0);
  QCOMPARE(t.originX, 50.0);
  QCOMPARE(t.originY, 60.0);
  QCOMPARE(plotted(*w), QStringList{"Tabela atualizada no desenho"});
  // One undo must bring back the whole update, the dropped columns as well as the cell texts.
  c->undo();
  QCOMPARE(c->tableAt(i).rows, before.rows);
  QCOMPARE(c->tableAt(i).headers, before.headers);
}

void TstPlottedTable::nothingChecked() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int i = addTable(w->canvas(), kPlain, kRows, {}, 2.0);
  PlottedTableEditor* e = openEditor(*w, i);
  QVERIFY(e);
  for (QCheckBox* b : e->findChildren<QCheckBox*>()) b->setChecked(false);
  // Must exist before the click, because the warning opens during it and needs an answer for the
  // test to go on.
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  e->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().first().title, QStringLiteral("Atualizar tabela"));
  QCOMPARE(r.calls().first().text, QStringLiteral("Marque ao menos uma coluna."));
  QVERIFY(e->isVisible());
  QCOMPARE(w->canvas()->tableAt(i).headers, QList<QString>(kPlain.begin(), kPlain.end()));
  e->close();
}

void TstPlottedTable::staleTable() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addTable(c, kPlain, kRows, {}, 2.0, 0, 0);
  // Same contents as the first table, so only the origin, x 100 against x 0, tells the two apart.
  addTable(c, kPlain, kRows, {}, 2.0, 100, 0);
  // The second table moves to index 0 when the first goes: the editor follows it.
  PlottedTableEditor* e = openEditor(*w, 1);
  QVERIFY(e);
  e->grid()->item(0, 0)->setText(QStringLiteral("Z"));
  c->tables.erase(c->tables.begin());
  e->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  QCOMPARE(c->tableAt(0).rows.first().first(), QStringLiteral("Z"));
  // Two editors on one table both write.
  PlottedTableEditor* a = openEditor(*w, 0);
  QVERIFY(a);
  a->grid()->item(0, 0)->setText(QStringLiteral("first"));
  // Built before the other editor writes, so its grid still has "Z" in the first cell. Its later
  // write replaces the whole table: "first" is lost and the row begins "Z", "second". The last
  // write wins, with no merging of cells.
  PlottedTableEditor* b = new PlottedTableEditor(w.get(), c, 0, c->tableAt(0));
  b->grid()->item(0, 1)->setText(QStringLiteral("second"));
  a->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  b->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  QCOMPARE(c->tableAt(0).rows.first().mid(0, 2), (QList<QString>{"Z", "second"}));
  // Moved away: nothing is written and no success line.
  PlottedTableEditor* m = openEditor(*w, 0);
  QVERIFY(m);
  // Moves the table from x 100 to 7 behind the open editor. The index is still valid, yet the
  // write must be refused, so a matching index is not enough to identify the table.
  c->tables[0].originX = 7;
  const CadCanvas::TableEntity kept = c->tableAt(0);
  m->grid()->item(0, 0)->setText(QStringLiteral("lost"));
  m->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  QCOMPARE(c->tableAt(0).rows, kept.rows);
  // Three successes, from the moved index and the two editors on one table, then the single
  // refusal.
  QCOMPARE(plotted(*w), (QStringList{"Tabela atualizada no desenho", "Tabela atualizada no desenho",
                                     "Tabela atualizada no desenho",
                                     "A tabela foi apagada ou movida no desenho enquanto esta "
                                     "janela estava aberta — nada foi atualizado."}));
}

QTEST_MAIN(TstPlottedTable)
#include "tst_plotted_table.moc"
