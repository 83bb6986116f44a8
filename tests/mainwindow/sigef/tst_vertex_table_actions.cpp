// The buttons of a plotted vertex table on the real window: the memorial's area and
// perimeter from coordinates, footer, names or distances; "Planilha SIGEF" refusals; and
// runs of equal texts typed into one column filled between the two entries.
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "mainwindow/documents/MemorialDialog.h"
#include "mainwindow/sigef/PlottedTableEditor.h"
#include "mainwindow/sigef/VertexTableActions.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

using Footer = QList<std::pair<QString, QList<QString>>>;
using Rows = QList<QList<QString>>;
using Points = QList<std::pair<QString, QPointF>>;
using Steps = QList<std::pair<int, QString>>;  // row, text typed ("" clears the cell)

// Points are appended in list order with no check for repeats, so a name given twice stays twice
// in the drawing. The shared-name case in the figures test depends on that order.
void addPoints(CadCanvas* c, const Points& points) {
  for (const auto& [name, at] : points) {
    CadCanvas::SurveyPoint p;
    p.name = name;
    p.x = at.x();
    p.y = at.y();
    c->surveyPoints.push_back(p);
  }
}

// Goes through the canvas and the window as a plotted table does: the entity is appended, so its
// index is the size minus one, and editPlottedTable opens it. The editor must still be showing
// when that call returns. Null means no visible editor was found, which callers check before using
// it.
PlottedTableEditor* openEditor(MainWindow& w, const QStringList& headers, const Rows& rows,
                               const Footer& footer) {
  CadCanvas* c = w.canvas();
  CadCanvas::TableEntity t = CadCanvas::buildTableEntity(
      QStringLiteral("ÁREA TOTAL"), {{"VÉRTICES", 2}},
      QList<QString>(headers.begin(), headers.end()), rows, footer, 2.0);
  t.layer = QStringLiteral("0");
  c->tables.push_back(t);
  w.editPlottedTable(c, int(c->tables.size()) - 1);
  // The editor is picked out of the application's top-level widgets by type. The visibility check
  // passes over one that exists but is hidden.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* e = dynamic_cast<PlottedTableEditor*>(top); e && e->isVisible()) return e;
  return nullptr;
}

// The caption must match exactly, accents and case included; null when no button carries it.
QPushButton* button(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Types into a cell as a user does: the first key opens the editor, Enter commits.
void typeInto(QTableWidget* t, int row, int column, const QString& text) {
  t->setFocus();
  t->setCurrentCell(row, column);
  // An empty text stands for pressing Delete on the table itself, with no editor opened. Returning
  // here also keeps text.at(0) below from reading an empty string.
  if (text.isEmpty()) {
    QTest::keyClick(t, Qt::Key_Delete);
    return;
  }
  // The first key goes to the table because no line edit exists before it. For "LA1" the table
  // gets "L" and the editor gets "A1". The conversion needs a first character that exists in
  // Latin-1.
  QTest::keyClick(t, text.at(0).toLatin1());
  QLineEdit* editor = nullptr;
  // Item views parent their cell editors to the viewport. One from an earlier cell may still be
  // among the children, so a hidden one is passed over.
  for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  // A failure here leaves this helper only; the calling test goes on to its next step, already
  // marked as failed.
  QVERIFY(editor);
  QTest::keyClicks(editor, text.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the closed editor goes away before the next key
}

}  // namespace

class TstVertexTableActions : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void memorialFigures_data();
  void memorialFigures();
  void memorialButton();
  void sigefTableRefusals_data();
  void sigefTableRefusals();
  void plottedExport();
  void gapFill_data();
  void gapFill();
  void gapFillGuards();

 private:
  // Owns the window for a single run: init() makes it and cleanup() destroys it. Qt Test calls
  // both around each data row, so points, tables and history do not carry over from one row to the
  // next.
  std::unique_ptr<MainWindow> w_;
};

void TstVertexTableActions::init() {
  w_ = WindowTest::makeWindow();
  QVERIFY(w_);
}

void TstVertexTableActions::cleanup() {
  w_.reset();
}  // the editors are the window's children

// Expected areas are in square metres and perimeters in metres, with 0 where no value can be had.
// Several rows offer more than one source with different figures, so the expected number shows
// which source won.
void TstVertexTableActions::memorialFigures_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<Rows>("rows");
  QTest::addColumn<Footer>("footer");
  QTest::addColumn<Points>("points");
  QTest::addColumn<double>("area");
  QTest::addColumn<double>("perimeter");

  const QStringList deDist{"De", "Para", "Dist. (m)"};
  // Dots group thousands and the comma marks decimals. The "x" adds nothing, so the sum is 10.50 +
  // 1020.25 = 1030.75, far from the footer's 1523.40.
  const Rows distances{{"P1", "P2", "10,50"}, {"P2", "P3", "1.020,25"}, {"P3", "P1", "x"}};
  const Footer plainOwn{{"Área Total", {"12,3456 ha", "123.456,00 m²", "5,1015 alq"}},
                        {"Perímetro", {"1.523,40 m"}}};
  // With no rows and no points, the footer is the one source left.
  QTest::newRow("the plain table's own footer")
      << deDist << Rows{} << plainOwn << Points{} << 123456.0 << 1523.40;
  // The area comes from hectares alone: 12.3456 × 10000 = 123456 m².
  QTest::newRow("one value per footer line")
      << QStringList{"De"} << Rows{}
      << Footer{{"Área", {"12,3456 ha"}}, {"Perímetro", {"1.523,40 m"}}} << Points{} << 123456.0
      << 1523.40;
  // The hectare value need not come first on its line; the result is the same with m² ahead of it.
  QTest::newRow("m² first on the area line")
      << QStringList{"De"} << Rows{}
      << Footer{{"Área Total", {"123.456,00 m²", "12,3456 ha"}}, {"Perímetro", {"1.523,40 m"}}}
      << Points{} << 123456.0 << 1523.40;
  // Without a hectare value on the area line the footer is dropped whole. Its perimeter of 1523.40
  // is not used either, and the perimeter comes from the summed distances, 1030.75, with no area.
  QTest::newRow("m² and alq never hectares")
      << deDist << distances
      << Footer{{"Área Total", {"123.456,00 m²", "5,1015 alq"}}, {"Perímetro", {"1.523,40 m"}}}
      << Points{} << 0.0 << 1030.75;
  // The reverse case: hectares are there but the perimeter line is missing. The footer's area is
  // not combined with a summed perimeter, so the area stays 0.
  QTest::newRow("area line only, distances summed")
      << deDist << distances << Footer{{"Área Total", {"12,3456 ha"}}} << Points{} << 0.0
      << 1030.75;
  // A square of 100 m sides, so 10000 m² and 400 m, against a footer that says 123456 m². The
  // cells mix grouped, plain and dot-decimal numbers that must read alike, and the blank last row
  // must not become a vertex.
  QTest::newRow("coordinates over the footer") << QStringList{"De", "Coord. X (E)", "Coord. Y (N)"}
                                               << Rows{{"P1", "250.000,00", "7.400.000,00"},
                                                       {"P2", "250100", "7400000"},
                                                       {"P3", "250.100,00", "7400100.00"},
                                                       {"P4", "250000.00", "7.400.100,00"},
                                                       {"", "", ""}}
                                               << plainOwn << Points{} << 10000.0 << 400.0;
  // A four-sided parcel in centimetres at UTM magnitudes, counter-clockwise: its area is
  // 459.064,7414 m² exactly (Python's decimal); products of whole coordinates lose a
  // thousandth of it.
  QTest::newRow("coordinates of a parcel at UTM, centimetres")
      << QStringList{"De", "Coord. X (E)", "Coord. Y (N)"}
      << Rows{{"Q1", "766.152,58", "8.161.842,61"},
              {"Q2", "766.848,94", "8.161.843,02"},
              {"Q3", "767.051,58", "8.162.661,85"},
              {"Q4", "766.152,47", "8.162.229,62"}}
      << Footer{} << Points{} << 459064.7414 << 2924.509644950166;
  // The vertices run Q4 to Q1, which reverses the ring and must not turn the area negative. The
  // perimeter is measured between the drawing's points; adding the distance column would give 36.
  QTest::newRow("names of the drawing, the same parcel clockwise")
      << QStringList{"De", "Dist. (m)"} << Rows{{"Q4", "9"}, {"Q3", "9"}, {"Q2", "9"}, {"Q1", "9"}}
      << Footer{}
      << Points{{"Q1", {766152.58, 8161842.61}},
                {"Q2", {766848.94, 8161843.02}},
                {"Q3", {767051.58, 8162661.85}},
                {"Q4", {766152.47, 8162229.62}}}
      << 459064.7414 << 2924.509644950166;
  // Concave and clockwise: the closing side counts.
  QTest::newRow("coordinates of a concave ring, clockwise")
      << QStringList{"De", "Coord. X (E)", "Coord. Y (N)"}
      << Rows{{"L1", "350.000,37", "7.400.000,59"}, {"L2", "350.000,37", "7.400.080,59"},
              {"L3", "350.060,37", "7.400.080,59"}, {"L4", "350.060,37", "7.400.040,59"},
              {"L5", "350.120,37", "7.400.040,59"}, {"L6", "350.120,37", "7.400.000,59"}}
      << Footer{} << Points{} << 7200.0 << 400.0;
  // P1 appears twice. Taking the second one, at (900, 900), would spoil both figures.
  const Points square{
      {"P1", {0, 0}}, {"P2", {0, 50}}, {"P3", {50, 50}}, {"P4", {50, 0}}, {"P1", {900, 900}}};
  // The padded " P1 " must still find its point and the blank row must be skipped. That leaves a
  // 50 m square: 2500 m² and 200 m, not the 36 of the distance column.
  QTest::newRow("names of the drawing, first of a shared name")
      << QStringList{"De", "Dist. (m)"}
      << Rows{{" P1 ", "9"}, {"P2", "9"}, {"", ""}, {"P3", "9"}, {"P4", "9"}} << Footer{} << square
      << 2500.0 << 200.0;
  // One name missing from the drawing rules out the whole ring; it is not closed over the three
  // known points. The distances give 9 + 9 + 9 + 9.5 = 36.5 and there is no area.
  QTest::newRow("an unknown name falls to the distances")
      << QStringList{"De", "Dist. (m)"}
      << Rows{{"P1", "9"}, {"P2", "9"}, {"PX", "9"}, {"P4", "9,5"}} << Footer{} << square << 0.0
      << 36.5;
  // P8 is not in the drawing, and there is neither a footer nor a distance column, so both figures
  // stay 0.
  QTest::newRow("nothing gives a value")
      << QStringList{"De", "Para"} << Rows{{"P8", "P9"}} << Footer{} << square << 0.0 << 0.0;
}

void TstVertexTableActions::memorialFigures() {
  QFETCH(QStringList, headers);
  QFETCH(Rows, rows);
  QFETCH(Footer, footer);
  QFETCH(Points, points);
  QFETCH(double, area);
  QFETCH(double, perimeter);
  // The names are looked up in this canvas, so the points must be there before the figures are
  // asked for.
  addPoints(w_->canvas(), points);
  QTableWidget t(int(rows.size()), int(headers.size()));
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) t.setItem(r, c, new QTableWidgetItem(rows[r][c]));
  const VertexTableActions::Figures f =
      VertexTableActions::memorialFigures(&t, headers, footer, w_->canvas());
  // An absolute tolerance also works where 0 is expected, and it is fine enough to catch the lost
  // thousandth described in the parcel row. A failure prints the value found with six decimals.
  QVERIFY2(std::abs(f.area - area) < 1e-6, qPrintable(QString::number(f.area, 'f', 6)));
  QVERIFY2(std::abs(f.perimeter - perimeter) < 1e-6,
           qPrintable(QString::number(f.perimeter, 'f', 6)));
}

void TstVertexTableActions::memorialButton() {
  // The editor hands the footer's figures to the memorial dialog.
  const QStringList headers{"De", "Para", "Azimute", "Dist. (m)", "Longitude", "Latitude"};
  Rows rows;
  // The modulo closes the ring: P1 to P2, P2 to P3, P3 to P1. The distances add up to 300, so a
  // perimeter of 1.523,40 can come from the footer but not from them.
  for (int k = 0; k < 3; ++k)
    rows << QList<QString>{QStringLiteral("P%1").arg(k + 1),
                           QStringLiteral("P%1").arg((k + 1) % 3 + 1),
                           QStringLiteral("10°00'00\""),
                           "100,00",
                           QStringLiteral("47°03'1%1,0\"W").arg(k),
                           QStringLiteral("22°54'2%1,0\"S").arg(k)};
  PlottedTableEditor* e = openEditor(*w_, headers, rows,
                                     {{"Área Total", {"12,3456 ha", "123.456,00 m²", "5,1015 alq"}},
                                      {"Perímetro", {"1.523,40 m"}}});
  QVERIFY(e);
  w_->setDrawingUtmZone(23);  // the table's zone, which the memorial would ask for otherwise
  QString area, perimeter;
  // The handler is set before the click because the dialog opens as a result of it. It writes to
  // the two strings of this function, which stay empty and fail the comparisons if it never runs.
  WindowTest::onNextDialog(QStringLiteral("Gerar Memorial — dados do memorial descritivo"),
                           [&](QDialog* d) {
                             // static_cast checks nothing at run time, so the title given above
                             // must belong to a MemorialDialog.
                             auto* m = static_cast<MemorialDialog*>(d);
                             // A simple model states the footer's plane area (the SIGEF models
                             // the SGL area of the table's own vertices).
                             m->modelo->setCurrentIndex(m->modelo->findData(1));
                             area = m->area->text();
                             perimeter = m->perimetro->text();
                             // Rejecting ends the dialog without accepting it; the texts were
                             // copied out beforehand.
                             d->reject();
                           });
  QTest::mouseClick(button(e, QStringLiteral("Memorial Descritivo")), Qt::LeftButton);
  QCOMPARE(area, QStringLiteral("12,3456 ha"));
  QCOMPARE(perimeter, QStringLiteral("1.523,40 m"));
}

void TstVertexTableActions::sigefTableRefusals_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<Rows>("rows");
  QTest::addColumn<QString>("warning");
  // The test puts P1, P2 and P3 in the drawing. The unknown names are scattered between them, and
  // the message must list the first five in table order and leave out Q6 and Q7.
  const Rows seven{{"P1"}, {"Q1"}, {"Q2"}, {"Q3"}, {"P2"}, {"Q4"}, {"Q5"}, {"Q6"}, {"Q7"}, {"P3"}};
  QTest::newRow("seven unknown names, five listed")
      << QStringList{"De"} << seven
      << QStringLiteral(
             "Os vértices Q1, Q2, Q3, Q4, Q5 não estão no desenho como pontos.\n"
             "Use Gerar Tabela clicando no perímetro e depois Planilha SIGEF.");
  // "Para" does not serve as the vertex column, so the same rows are refused before any name is
  // reported as unknown.
  QTest::newRow("no vertex column")
      << QStringList{"Para"} << seven
      << QStringLiteral("Não foi possível montar o perímetro a partir desta tabela.");
  // The row holding a single space is not a vertex. Two known points remain, too few for a
  // perimeter.
  QTest::newRow("two vertices")
      << QStringList{"Vértice"} << Rows{{"P1"}, {" "}, {"P2"}}
      << QStringLiteral("Não foi possível montar o perímetro a partir desta tabela.");
}

void TstVertexTableActions::sigefTableRefusals() {
  QFETCH(QStringList, headers);
  QFETCH(Rows, rows);
  QFETCH(QString, warning);
  addPoints(w_->canvas(), {{"P1", {0, 0}}, {"P2", {0, 50}}, {"P3", {50, 50}}});
  PlottedTableEditor* e = openEditor(*w_, headers, rows, {});
  QVERIFY(e);
  // The responder has to exist before the click, since the message box appears during it.
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  QTest::mouseClick(button(e, QStringLiteral("Planilha SIGEF")), Qt::LeftButton);
  // One box and no more: the refusal ends the action without a further question.
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Planilha SIGEF"));
  QCOMPARE(r.calls().at(0).text, warning);
}

void TstVertexTableActions::plottedExport() {
  // The plotted SIGEF table exports with the identification defaults: no identification
  // check, nothing learned, the plain spreadsheet questions only, and the cells it lacks named
  // before the file is written.
  const QStringList headers{"Vértice", "E/Long", "N/Lat", "h", "Tipo Limite"};
  Rows rows;
  // The longitude seconds grow by k and the latitude seconds by k * k (20, 21, 24), which keeps
  // the three vertices off a single line.
  for (int k = 0; k < 3; ++k)
    rows << QList<QString>{QStringLiteral("P%1").arg(k + 1),
                           QStringLiteral("47 03 1%1,125 W").arg(k),
                           QStringLiteral("22 54 2%1,250 S").arg(k * k), "612,345", "LA1"};
  PlottedTableEditor* e = openEditor(*w_, headers, rows, {});
  QVERIFY(e);
  w_->setDrawingUtmZone(23);  // the table's zone, which the export would ask for otherwise
  QTemporaryDir dir;
  const QString ods = dir.filePath(QStringLiteral("plotada.ods"));
  MrvdTestResponder r;
  // The answers are queued in the order of the questions: Yes to saving with blank cells, the path
  // for the file, Ok to the closing message.
  r.button(QMessageBox::Yes).path(ods).button(QMessageBox::Ok);
  // The history length is taken before the click so that newLines returns what the export itself
  // wrote.
  const int before = WindowTest::history(*w_).size();
  QTest::mouseClick(button(e, QStringLiteral("Exportar ODS (SIGEF)")), Qt::LeftButton);
  // No queued answer may be left over, which shows that all three questions were asked.
  QCOMPARE(r.pending(), 0);
  QCOMPARE(
      r.calls().at(0).text,
      QStringLiteral(
          "A planilha iria ao SIGEF com células obrigatórias em branco ou vértices sem "
          "medição:\n\n• Sigma long em branco (sairia 0 na planilha): P1, P2, P3\n\n• Sigma "
          "lat em branco (sairia 0 na planilha): P1, P2, P3\n\n• Sigma h em branco (sairia 0 na "
          "planilha): P1, P2, P3\n\n• Método Posicionamento em branco: P1, P2, P3\n\nO "
          "programa não preenche nada: corrija a tabela ou grave a planilha com essas "
          "linhas como estão.\n\nGravar a planilha assim mesmo?"));
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Exportar planilha SIGEF (ODS)"));
  // section() from 0 to 1 keeps the first two lines, the count and the path; later lines of the
  // message are not compared.
  QCOMPARE(r.calls().at(2).text.section(QLatin1Char('\n'), 0, 1),
           QStringLiteral("Planilha gerada com 3 vértice(s):\n") + ods);
  // Rows are counted, not cells: each of the three lacks four required cells and the log still
  // says 3.
  QCOMPARE(WindowTest::newLines(*w_, before),
           (QStringList{"Exportar ODS (SIGEF) — gravada como estava: 3 linha(s) com célula "
                        "obrigatória em branco, 0 vértice(s) sem medição",
                        "Exportar ODS (SIGEF) — planilha gravada em " + ods}));
  QVERIFY(QFileInfo(ods).size() > 0);
}

void TstVertexTableActions::gapFill_data() {
  QTest::addColumn<Steps>("steps");
  QTest::addColumn<QStringList>("column");  // the ten cells of "Tipo Limite" afterwards
  // Row 4 already holds another text.
  QTest::newRow("rows 2 and 7, then 9 only opens")
      << Steps{{2, "LA1"}, {7, "LA1"}, {9, "LA1"}}
      << QStringList{"", "", "LA1", "LA1", "LN1", "LA1", "LA1", "LA1", "", "LA1"};
  // A different text replaces the opener. LA2 in row 5 takes over from row 2, and LA1 in row 7
  // does not match it, so row 7 merely opens a new run.
  QTest::newRow("A, B, A fills nothing")
      << Steps{{2, "LA1"}, {5, "LA2"}, {7, "LA1"}}
      << QStringList{"", "", "LA1", "", "LN1", "LA2", "", "LA1", "", ""};
  // Retyping the opener's own row is not a closing entry. Row 5 stays open, and row 8 then fills 6
  // and 7.
  QTest::newRow("same row twice keeps it open")
      << Steps{{5, "LA3"}, {5, "LA3"}, {8, "LA3"}}
      << QStringList{"", "", "", "", "LN1", "LA3", "LA3", "LA3", "LA3", ""};
  // Delete on row 2 removes the opener, so row 7 finds nothing to pair with.
  QTest::newRow("clearing the opener cancels")
      << Steps{{2, "LA1"}, {2, ""}, {7, "LA1"}}
      << QStringList{"", "", "", "", "LN1", "", "", "LA1", "", ""};
  // The opener in row 2 survives a Delete in row 4. That cell is now blank and is filled with the
  // rest, whereas LN1 is kept in the first case.
  QTest::newRow("clearing another cell does not")
      << Steps{{2, "LA1"}, {4, ""}, {7, "LA1"}}
      << QStringList{"", "", "LA1", "LA1", "LA1", "LA1", "LA1", "LA1", "", ""};
}

void TstVertexTableActions::gapFill() {
  QFETCH(Steps, steps);
  QFETCH(QStringList, column);
  Rows rows;
  // Ten rows with named vertices. Row 4 starts as LN1, the occupied cell that a fill must go
  // around.
  for (int r = 0; r < 10; ++r)
    rows << QList<QString>{QStringLiteral("P%1").arg(r + 1), r == 4 ? "LN1" : ""};
  PlottedTableEditor* e = openEditor(*w_, {"Vértice", "Tipo Limite"}, rows, {});
  QVERIFY(e);
  QTableWidget* t = e->grid();
  for (const auto& [row, text] : steps) typeInto(t, row, 1, text);
  QStringList got;
  // A cell without an item reads as blank, so the comparison does not depend on whether an
  // untouched cell has one.
  for (int r = 0; r < t->rowCount(); ++r)
    got << (t->item(r, 1) ? t->item(r, 1)->text() : QString());
  QCOMPARE(got, column);
  // The fill must stay in the typed column: the vertex names beside it are unchanged.
  for (int r = 0; r < t->rowCount(); ++r)
    QCOMPARE(t->item(r, 0)->text(), QStringLiteral("P%1").arg(r + 1));
}

void TstVertexTableActions::gapFillGuards() {
  MainWindow::fillMatchingGapForTesting(nullptr, 0, 0);
  QTableWidget t(6, 2);
  t.setItem(1, 1, new QTableWidgetItem(QStringLiteral("A")));
  // The arguments are column, then row, the reverse of setItem. A column of -1 must be ignored
  // without leaving a property on the table.
  MainWindow::fillMatchingGapForTesting(&t, -1, 1);
  QVERIFY(t.dynamicPropertyNames().isEmpty());
  MainWindow::fillMatchingGapForTesting(&t, 1, 1);
  // The opener is kept on the table as a dynamic property, one per column: the name ends in the
  // column and the value is the row.
  QCOMPARE(t.property("mrvdGapOpen_1").toInt(), 1);
  // Signals stay as they were: blocked before, blocked after.
  t.setItem(4, 1, new QTableWidgetItem(QStringLiteral("A")));
  t.blockSignals(true);
  MainWindow::fillMatchingGapForTesting(&t, 1, 4);
  QVERIFY(t.signalsBlocked());
  // The matching entry in row 4 closes the run, so the stored opener is gone and a later entry
  // starts afresh.
  QVERIFY(!t.property("mrvdGapOpen_1").isValid());
  // Rows 2 and 3 had no items at all, so the fill has to create them, centred.
  for (int r : {2, 3}) {
    QCOMPARE(t.item(r, 1)->text(), QStringLiteral("A"));
    QCOMPARE(t.item(r, 1)->textAlignment(), int(Qt::AlignCenter));
  }
}

QTEST_MAIN(TstVertexTableActions)
#include "tst_vertex_table_actions.moc"
