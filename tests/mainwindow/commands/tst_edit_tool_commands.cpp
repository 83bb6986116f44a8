// The commands that start the canvas's geometry edits, on a real main window typed into as
// a user would: the prompt, the word an empty Enter repeats, the tool and focus left, and
// what a whole run of each tool leaves in the drawing (and one Ctrl+Z takes away).
#include <QtTest>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "base/MrvdTestResponder.h"
#include "canvas/ToolMode.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

using Lines = QList<QList<QPointF>>;
// Data columns keep their values in a QVariant, so the nested list type must be known to Qt's
// meta-type system before addColumn<Lines> and QFETCH can use it.
Q_DECLARE_METATYPE(Lines)

namespace {

// Sends the whole drawing in one addPolylines call on layer "0", so list order becomes canvas
// order: the first line gets index 0. An empty list makes no call at all.
void addLines(CadCanvas* c, const Lines& lines) {
  std::vector<std::vector<QPointF>> all;
  for (const QList<QPointF>& l : lines) all.emplace_back(l.begin(), l.end());
  if (!all.empty()) c->addPolylines(all, QStringLiteral("0"), false);
}

// Reads the polylines back in canvas order, so an expected result has to list them in that order
// too. Coordinates are rounded to a millionth of a unit, because points computed from
// intersections or clicks carry floating-point noise: 99.99999999 comes back as 100.
Lines drawingLines(const CadCanvas* c) {
  Lines out;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) {
    QList<QPointF> l;
    for (const QPointF& p : c->polylines.at(i))
      l << QPointF(std::round(p.x() * 1e6) / 1e6, std::round(p.y() * 1e6) / 1e6);
    out << l;
  }
  return out;
}

// Text for failure messages only, with a bar between lines: "0,0 50,0 | 50,0 50,40". Numbers show
// six significant digits, so two drawings that differ may still print alike.
QString describe(const Lines& lines) {
  QStringList parts;
  for (const QList<QPointF>& l : lines) {
    QStringList pts;
    for (const QPointF& p : l) pts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    parts << pts.join(QLatin1Char(' '));
  }
  return parts.join(QStringLiteral(" | "));
}

// Steps of a user: "w:WORD" typed and Enter, "t:TEXT" typed on the command line, "c:x,y" a
// click on the drawing, "s:x,y" a Shift+click, "enter" on the drawing.
void run(MainWindow& w, const QStringList& steps) {
  CadCanvas* c = w.canvas();
  for (const QString& s : steps) {
    // Both prefixes take the same path; they only tell the reader of a row whether the text is a
    // command word or an answer to a running command.
    if (s.startsWith(QLatin1String("w:")) || s.startsWith(QLatin1String("t:"))) {
      WindowTest::type(w, s.mid(2));
    } else if (s.startsWith(QLatin1String("c:")) || s.startsWith(QLatin1String("s:"))) {
      const QStringList xy = s.mid(2).split(QLatin1Char(','));
      // The Shift click extends the selection made by an earlier plain click, as the row "J duas
      // já selecionadas" needs.
      CanvasClicks::click(c, QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()),
                          s.startsWith(QLatin1Char('s')) ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (s == QLatin1String("enter")) {
      // Enter goes straight to the canvas even if the command line holds the focus, since it is
      // the canvas tool that has to see the confirmation.
      QTest::keyClick(c, Qt::Key_Return);
    }
  }
}

}  // namespace

// Each test function builds its own window, so the last command, the boundary tolerance and the
// undo history of one data row cannot leak into the next.
class TestEditToolCommands : public QObject {
  Q_OBJECT
 private slots:
  void starts_data();
  void starts();
  void edits_data();
  void edits();
  void boundary_data();
  void boundary();
  void boundaryToleranceKept();
  void explodeSurveyPointOnly();
  void offsetTypedInTheBox_data();
  void offsetTypedInTheBox();
};

// One row per command word: the exact prompt it writes, the tool it leaves the canvas in (as an
// int, to compare with toolMode directly) and whether the canvas or the command line ends up with
// the focus.
void TestEditToolCommands::starts_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("tool");
  QTest::addColumn<bool>("canvasFocus");
  QTest::newRow("EX")
      << "EX"
      << "EX — clique na(s) linha(s) que serão a borda/limite e pressione Enter; depois clique "
         "perto "
         "da ponta livre da linha que você quer estender até essa borda; Esc cancela"
      << int(ToolMode::ExtendEdges) << true;
  QTest::newRow("TR")
      << "TR"
      << "TR — pra cortar SEM linha de corte: aperte Enter agora (sem clicar em nada), depois "
         "clique "
         "onde quer cortar; ou clique na(s) linha(s) de corte primeiro e Enter, depois clique no "
         "trecho a aparar; Esc cancela"
      << int(ToolMode::TrimEdges) << true;
  QTest::newRow("RT")
      << "RT"
      << "Cortar Ponta (RT) — clique perto da ponta de uma polilinha aberta pra remover aquele nó; "
         "clique outra ponta pra continuar; Esc pra sair"
      << int(ToolMode::CutTip) << true;
  // The one row that leaves the focus on the command line: its prompt asks for typed input, a mode
  // letter or a length, before any click is needed.
  QTest::newRow("AL") << "AL"
                      << "Alongar — clique numa linha para ver o comprimento, ou escolha o modo: D "
                         "(soma/tira metros), "
                         "T (comprimento final), P (%), DI (dinâmico) <D>:"
                      << int(ToolMode::LengthenInfo) << false;
  QTest::newRow("IV")
      << "IV"
      << "Inserir Vértice — clique em cima da linha onde quer o vértice novo; Esc termina"
      << int(ToolMode::VertexInsert) << true;
  QTest::newRow("RV") << "RV"
                      << "Remover Vértice — clique no vértice (nó) que quer remover; Esc termina"
                      << int(ToolMode::VertexRemove) << true;
  QTest::newRow("O") << "O"
                     << "O — clique na linha que será a origem do offset"
                     << int(ToolMode::OffsetSource) << true;
}

// Goes through the command twice: first by its word, then, after Escape has returned the canvas to
// Idle, by an empty Enter that has to start the same tool again.
void TestEditToolCommands::starts() {
  QFETCH(QString, word);
  QFETCH(QString, line);
  QFETCH(int, tool);
  QFETCH(bool, canvasFocus);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Taken after the window is built, so lines written during start-up are not counted as output of
  // the command.
  int before = WindowTest::history(*w).size();
  WindowTest::type(*w, word);
  // An exact comparison: the echo and the prompt, in that order, and nothing else.
  QCOMPARE(WindowTest::newLines(*w, before), QStringList({"Comando: " + word, line}));
  QCOMPARE(w->lastCommand, word);
  QCOMPARE(c->toolMode, tool);
  // Checked from both sides, so focus on some third widget fails whichever value the row expects.
  QCOMPARE(QApplication::focusWidget() == c, canvasFocus);
  QCOMPARE(QApplication::focusWidget() == w->commandLine, !canvasFocus);
  // The waiting state belongs to AL; after each other word it must read 0, or the next text typed
  // could be taken as a length.
  QCOMPARE(w->alongarAguardando, word == QLatin1String("AL") ? 1 : 0);
  // Without the return to Idle the tool check at the end would pass even if the empty Enter did
  // nothing.
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(c->toolMode, int(ToolMode::Idle));
  before = WindowTest::history(*w).size();
  WindowTest::type(*w, QString());
  // Only the presence of the prompt is required here, so other lines written by the repeat do not
  // matter.
  QVERIFY2(WindowTest::newLines(*w, before).contains(line),
           qPrintable(WindowTest::newLines(*w, before).join('\n')));
  QCOMPARE(c->toolMode, tool);
}

// Each row holds the drawing to start from, the answers queued for dialogs ("@cancel" dismisses
// one), the steps for run(), the history lines expected in order, and the drawing afterwards.
// Empty lines mean that the row is judged by its geometry alone.
void TestEditToolCommands::edits_data() {
  QTest::addColumn<Lines>("drawing");
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<Lines>("after");
  const QString offsetCancelled = QStringLiteral("O — cancelado");
  const QString offsetPrompt = QStringLiteral("O — clique na linha que será a origem do offset");
  const Lines line{{{0, 0}, {100, 0}}};

  // The line stops at x = 60 and the edge stands at x = 100. The click at 55 is near the free end,
  // so that end moves to 100 while the start stays at 0.
  QTest::newRow("EX até a borda") << Lines{{{100, -20}, {100, 20}}, {{0, 0}, {60, 0}}}
                                  << QStringList{}
                                  << QStringList{"w:EX", "c:100,10", "enter", "c:55,0"}
                                  << QStringList{}
                                  << Lines{{{100, -20}, {100, 20}}, {{0, 0}, {100, 0}}};
  // The cutting lines are clicked at y = 10, away from where they cross the horizontal line, so
  // the pick is unambiguous. The click at x = 50 removes the stretch from 30 to 70: the left part
  // keeps index 0 and the right part is added at the end of the list.
  QTest::newRow("TR entre dois cortes")
      << Lines{{{0, 0}, {100, 0}}, {{30, -20}, {30, 20}}, {{70, -20}, {70, 20}}} << QStringList{}
      << QStringList{"w:TR", "c:30,10", "c:70,10", "enter", "c:50,0"} << QStringList{}
      << Lines{
             {{0, 0}, {30, 0}}, {{30, -20}, {30, 20}}, {{70, -20}, {70, 20}}, {{70, 0}, {100, 0}}};
  // The click lies one unit from the end at (50,40). That node goes together with its segment, and
  // the corner at (50,0) becomes the new end.
  QTest::newRow("RT na ponta") << Lines{{{0, 0}, {50, 0}, {50, 40}}} << QStringList{}
                               << QStringList{"w:RT", "c:50,39"} << QStringList{}
                               << Lines{{{0, 0}, {50, 0}}};
  // The 5 is typed while the command waits on the command line; the click at x = 58 then picks the
  // end at 60, which moves to 65.
  QTest::newRow("AL 5 m")
      << Lines{{{0, 0}, {60, 0}}} << QStringList{} << QStringList{"w:AL", "t:5", "c:58,0"}
      << QStringList{"Alongar 5,00 m — clique perto da ponta que quer alongar (Enter encerra)"}
      << Lines{{{0, 0}, {65, 0}}};
  QTest::newRow("IV no meio") << line << QStringList{} << QStringList{"w:IV", "c:40,0"}
                              << QStringList{} << Lines{{{0, 0}, {40, 0}, {100, 0}}};
  QTest::newRow("RV no vértice") << Lines{{{0, 0}, {40, 30}, {100, 0}}} << QStringList{}
                                 << QStringList{"w:RV", "c:40,30"} << QStringList{} << line;
  // The first click picks the source, the queued answer fills the distance dialog and the second
  // click gives the side only: it lands 20 above the line, yet the copy lies at 5.
  QTest::newRow("O 5 m pra cima") << line << QStringList{"5"}
                                  << QStringList{"w:O", "c:50,0", "c:50,20"}
                                  << QStringList{offsetPrompt,
                                                 "O — mova o mouse pro lado desejado e clique para "
                                                 "inserir (distância: 5,000 m); Enter/Esc termina"}
                                  << Lines{{{0, 0}, {100, 0}}, {{0, 5}, {100, 5}}};
  QTest::newRow("O 10 m pra cima")
      << line << QStringList{"10"} << QStringList{"w:O", "c:50,0", "c:50,20"}
      << QStringList{offsetPrompt,
                     "O — mova o mouse pro lado desejado e clique "
                     "para inserir (distância: 10,000 m); Enter/Esc "
                     "termina"}
      << Lines{{{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}};
  // The answer is written with a dot, but the prompt states it in Brazilian form with three
  // decimals: 1234.5 becomes 1.234,500. The copy falls far outside the view, which does no harm as
  // nothing has to be clicked there.
  QTest::newRow("O 1234,5 m pra cima")
      << line << QStringList{"1234.5"} << QStringList{"w:O", "c:50,0", "c:50,20"}
      << QStringList{offsetPrompt,
                     "O — mova o mouse pro lado desejado e clique para inserir (distância: "
                     "1.234,500 m); Enter/Esc termina"}
      << Lines{{{0, 0}, {100, 0}}, {{0, 1234.5}, {100, 1234.5}}};
  // Same source as the rows above with the side click below the line, so the sign of the offset
  // comes from the click and the distance itself stays positive.
  QTest::newRow("O 2,5 m pra baixo")
      << line << QStringList{"2.5"} << QStringList{"w:O", "c:50,0", "c:50,-20"}
      << QStringList{offsetPrompt,
                     "O — mova o mouse pro lado desejado e clique para inserir (distância: 2,500 "
                     "m); Enter/Esc termina"}
      << Lines{{{0, 0}, {100, 0}}, {{0, -2.5}, {100, -2.5}}};
  // The steps still include the side click, to show that after a cancelled dialog a further click
  // on the drawing inserts nothing.
  QTest::newRow("O cancelado") << line << QStringList{"@cancel"}
                               << QStringList{"w:O", "c:50,0", "c:50,20"}
                               << QStringList{offsetPrompt, offsetCancelled} << line;
  // Half of the smallest accepted distance. It ends the command with the same line as a cancel and
  // leaves the drawing alone; the next row does the same just above the upper limit.
  QTest::newRow("O abaixo de 0,001")
      << line << QStringList{"0.0005"} << QStringList{"w:O", "c:50,0"}
      << QStringList{offsetPrompt, offsetCancelled} << line;
  QTest::newRow("O acima de 100000")
      << line << QStringList{"100001"} << QStringList{"w:O", "c:50,0"}
      << QStringList{offsetPrompt, offsetCancelled} << line;

  // The two lines share the point (50,0). Joined, they hold it once, which gives three vertices
  // rather than four.
  const Lines touching{{{0, 0}, {50, 0}}, {{50, 0}, {100, 30}}};
  const QString joined = QStringLiteral("Join — polilinhas selecionadas unidas numa só");
  QTest::newRow("J duas já selecionadas")
      << touching << QStringList{} << QStringList{"c:25,0", "s:75,15", "w:J"} << QStringList{joined}
      << Lines{{{0, 0}, {50, 0}, {100, 30}}};
  // With nothing selected beforehand, J collects the lines itself: the second click needs no
  // Shift, and Enter on the canvas closes the set.
  QTest::newRow("J clicando e Enter")
      << touching << QStringList{} << QStringList{"w:J", "c:25,0", "c:75,15", "enter"}
      << QStringList{"Join — clique nas polilinhas que quer unir, depois Enter (ou Espaço) para confirmar", joined}
      << Lines{{{0, 0}, {50, 0}, {100, 30}}};
  // The nearest ends are 20 units apart, at x = 40 and x = 60, so there is no common point to join
  // at and both lines must stay as they were.
  QTest::newRow("J sem encostar")
      << Lines{{{0, 0}, {40, 0}}, {{60, 0}, {100, 0}}} << QStringList{} << QStringList{"c:20,0", "s:80,0", "w:J"}
      << QStringList{"Join — as polilinhas selecionadas não formam uma sequência contínua (alguma ponta não encosta "
                     "em nenhuma outra)"}
      << Lines{{{0, 0}, {40, 0}}, {{60, 0}, {100, 0}}};

  QTest::newRow("X sem seleção") << line << QStringList{} << QStringList{"w:X"}
                                 << QStringList{"Explode — selecione ao menos um objeto (polilinha, tabela ou hachura) "
                                                "antes"}
                                 << line;
  // Three vertices make two segments, each a polyline of its own; the corner (50,0) appears in
  // both.
  QTest::newRow("X polilinha") << Lines{{{0, 0}, {50, 0}, {50, 40}}} << QStringList{}
                               << QStringList{"c:25,0", "w:X"}
                               << QStringList{"Explode — 1 objeto(s) explodido(s)"}
                               << Lines{{{0, 0}, {50, 0}}, {{50, 0}, {50, 40}}};
}

// Runs one row from start to end: draw, queue the answers, play the steps, then compare dialogs,
// history and geometry, and finally undo.
void TestEditToolCommands::edits() {
  QFETCH(Lines, drawing);
  QFETCH(QStringList, answers);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, lines);
  QFETCH(Lines, after);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addLines(c, drawing);
  // The view spans x from -10 to 120 and y from -30 to 50, which holds every point the rows click.
  c->zoomToWorldRect(QRectF(-10, -30, 130, 80));
  // Read back from the canvas instead of taken from the row, so the comparison after the undo has
  // the same rounding on both sides.
  const Lines start = drawingLines(c);
  MrvdTestResponder r;
  // Answers must be queued before the steps run, because the dialogs open in the middle of a step.
  for (const QString& a : answers) {
    if (a == QLatin1String("@cancel"))
      r.cancel();
    else
      r.text(a);
  }
  const int before = WindowTest::history(*w).size();
  run(*w, steps);
  // An answer left over means that a dialog the row counted on did not open.
  QCOMPARE(r.pending(), 0);
  for (const MrvdTestResponder::Call& call : r.calls()) {
    QCOMPARE(call.title, QStringLiteral("Offset — distância"));
    QCOMPARE(call.text, QStringLiteral("Distância do offset (metros):"));
  }
  // The lines the command writes, in order, among the echoes and the canvas's own.
  QStringList written;
  for (const QString& l : WindowTest::newLines(*w, before))
    if (lines.contains(l)) written << l;
  QVERIFY2(written == lines, qPrintable(WindowTest::newLines(*w, before).join('\n')));
  QVERIFY2(drawingLines(c) == after, qPrintable(describe(drawingLines(c))));
  // Rows that change nothing stop here, since they have no edit of their own to take back.
  if (after != start) {
    c->setFocus();
    // Some tools stay active after an edit to accept further clicks, so Escape ends the tool
    // before the undo key is sent.
    QTest::keyClick(c, Qt::Key_Escape);
    // A single undo has to bring back the whole start drawing, even where the edit touched several
    // lines: the trim goes from four polylines back to three.
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(drawingLines(c) == start, qPrintable(describe(drawingLines(c))));
  }
}

// The button is named by its visible text, with "@esc" standing for the Escape key. The two rows
// that leave the dialog without accepting set 3.0 in the box first, so a value kept by mistake
// would show.
void TestEditToolCommands::boundary_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<double>("tolerance");
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("tool");
  QTest::newRow("centro")
      << "Selecionar Centro das Polilinhas" << 2.5
      << "BO — clique dentro da área que será contornada (Enter confirma, Esc cancela)"
      << int(ToolMode::TrueBoundaryPick);
  QTest::newRow("polilinhas")
      << "Selecionar as Polilinhas" << 0.0
      << "BO — clique nas polilinhas que farão parte do contorno (clique de novo tira; Enter "
         "confirma a seleção e passa pro clique dentro da área)"
      << int(ToolMode::TrueBoundarySelectSet);
  QTest::newRow("Cancelar") << "Cancelar" << 3.0 << "BO — cancelado." << int(ToolMode::Idle);
  QTest::newRow("Esc") << "@esc" << 3.0 << "BO — cancelado." << int(ToolMode::Idle);
}

void TestEditToolCommands::boundary() {
  QFETCH(QString, button);
  QFETCH(double, tolerance);
  QFETCH(QString, line);
  QFETCH(int, tool);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Four loose sides of a square, one end 1 m short of its corner.
  addLines(
      c,
      Lines{{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{100, 100}, {0, 100}}, {{0, 99}, {0, 0}}});
  c->zoomToWorldRect(QRectF(-10, -10, 120, 120));
  // The checks inside the lambda can only leave the lambda, and they do not run at all if no
  // dialog opens; this flag proves that it did.
  bool seen = false;
  // Has to be registered before BO is typed, because the handler acts on the dialog while the
  // command is still in progress.
  WindowTest::onNextDialog(QStringLiteral("Contorno (BO)"), [&](QDialog* d) {
    seen = true;
    auto* box = d->findChild<QDoubleSpinBox*>();
    QVERIFY(box);
    QCOMPARE(box->value(), 0.01);
    QCOMPARE(box->minimum(), 0.0);
    QCOMPARE(box->maximum(), 10000.0);
    QCOMPARE(box->decimals(), 2);
    box->setValue(tolerance);
    if (button == QLatin1String("@esc")) {
      QTest::keyClick(d, Qt::Key_Escape);
      return;
    }
    // Buttons are found by text, so a changed label shows up as a failing row.
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == button) b->click();
  });
  const int before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("BO"));
  QVERIFY(seen);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList({"Comando: BO", line}));
  QCOMPARE(w->lastCommand, QStringLiteral("BO"));
  QCOMPARE(c->toolMode, tool);
  // The window keeps the tolerance only when the dialog is accepted. After Cancel or Escape it is
  // still the initial 0.01, although the box stood at 3.0.
  QCOMPARE(w->boundaryTolerance, tool == int(ToolMode::Idle) ? 0.01 : tolerance);
  if (tool == int(ToolMode::Idle)) return;
  QCOMPARE(c->boundaryTolerance, tolerance);
  // The focus may come back only after pending events are handled, hence the retrying comparison.
  QTRY_COMPARE(QApplication::focusWidget(), c);
  // Through to the closed outline: the 1 m gap is joined within 2.5 m; the picked set
  // (zero tolerance) closes only when asked to close by force.
  MrvdTestResponder r;
  if (tool == int(ToolMode::TrueBoundarySelectSet)) {
    // The midpoint of each side, well away from the corners, so a click touches one line only.
    for (const QPointF& p : {QPointF(50, 0), QPointF(100, 50), QPointF(50, 100), QPointF(0, 50)})
      CanvasClicks::click(c, p);
    QTest::keyClick(c, Qt::Key_Return);
    // Queued before the click inside the area, since the question about closing by force comes up
    // during the steps that follow.
    r.button(QMessageBox::Yes);
  }
  CanvasClicks::click(c, QPointF(50, 50));
  QTest::keyClick(c, Qt::Key_Return);
  // Closed by force, the outline is shown once more before it is kept.
  if (tool == int(ToolMode::TrueBoundarySelectSet)) QTest::keyClick(c, Qt::Key_Return);
  // The four sides stay in the drawing and the outline is added behind them, which makes five
  // polylines with the outline at index 4.
  QVERIFY2(c->polylines.size() == std::size_t(5),
           qPrintable(WindowTest::newLines(*w, before).join('\n')));
  const CadCanvas::Vertices ring = c->polylines.at(4);
  // A closed outline repeats its first vertex at the end. The area sum below relies on this, as it
  // adds no closing term of its own.
  QVERIFY2(ring.first() == ring.last(), qPrintable(describe(drawingLines(c))));
  QPolygonF poly(QList<QPointF>(ring.begin(), ring.end()));
  // Shoelace sum: twice the signed area, so the outer absolute value accepts either direction of
  // travel. The full square gives 10000; an outline that skipped the corner (0,100) and ran
  // straight to (0,99) would lose a triangle of 50 and fail.
  double area = 0;
  for (int i = 1; i < poly.size(); ++i)
    area += poly[i - 1].x() * poly[i].y() - poly[i].x() * poly[i - 1].y();
  QVERIFY2(qAbs(qAbs(area) / 2 - 10000) < 1e-6, qPrintable(describe(drawingLines(c))));
}

// Opens the dialog three times on one window. Each opening must offer what the previous one
// accepted, so the values seen are 0.01, 4.5 and 1.25, one step behind those entered.
void TestEditToolCommands::boundaryToleranceKept() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QList<double> offered;
  for (double typed : {4.5, 1.25}) {
    WindowTest::onNextDialog(QStringLiteral("Contorno (BO)"), [&offered, typed](QDialog* d) {
      auto* box = d->findChild<QDoubleSpinBox*>();
      offered << box->value();
      box->setValue(typed);
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Selecionar Centro das Polilinhas")) b->click();
    });
    w->activateBoundary();
    // Ends the pick that the accepted dialog started, so the next opening begins from an idle
    // canvas.
    QTest::keyClick(w->canvas(), Qt::Key_Escape);
  }
  // The last dialog is only read and then rejected; it exists to show that 1.25 was kept.
  WindowTest::onNextDialog(QStringLiteral("Contorno (BO)"), [&offered](QDialog* d) {
    offered << d->findChild<QDoubleSpinBox*>()->value();
    d->reject();
  });
  w->activateBoundary();
  QCOMPARE(offered, (QList<double>{0.01, 4.5, 1.25}));
}

void TestEditToolCommands::explodeSurveyPointOnly() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  CadCanvas::SurveyPoint p;
  p.name = QStringLiteral("M-01");
  p.x = 50;
  p.y = 20;
  p.layer = QStringLiteral("Pontos");
  c->addSurveyPoints({p});
  addLines(c, Lines{{{0, 0}, {50, 0}, {50, 40}}});
  c->zoomToWorldRect(QRectF(-10, -30, 130, 80));
  // The survey point lies on the polyline's vertical segment from (50,0) to (50,40), so this click
  // could hit either. The two checks that follow make sure that the point was taken and the
  // polyline was not.
  CanvasClicks::click(c, QPointF(50, 20));
  QVERIFY(c->hasMovableSelection());
  // With something selected but no polyline in it, X must give a different message from the one
  // for an empty selection.
  QVERIFY(c->selectedObjects.empty());
  const int before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("X"));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList(
               {"Comando: X",
                "Explode — nada na seleção pode ser explodido (só polilinha, tabela ou hachura)"}));
  QCOMPARE(drawingLines(c), (Lines{{{0, 0}, {50, 0}, {50, 40}}}));
  QCOMPARE(c->surveyPoints.size(), std::size_t(1));
  QCOMPARE(QApplication::focusWidget(), w->commandLine);
}

// The offset distance typed into the real box as a user types it: the copy of a closed square,
// read back from the saved file, against shapely's mitred buffer of the square by the distance
// the text names, and the line that states the distance read.
void TestEditToolCommands::offsetTypedInTheBox_data() {
  // Each row pairs the keystrokes with the distance they mean and the text the prompt must show
  // for it.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("distance");
  QTest::addColumn<QString>("said");
  QTest::newRow("2.5") << "2.5" << 2.5 << "2,500";
  QTest::newRow("2,5") << "2,5" << 2.5 << "2,500";
  QTest::newRow("1.234,5") << "1.234,5" << 1234.5 << "1.234,500";
  // A dot followed by exactly three digits groups thousands, while the dot in "2.5" is a decimal
  // mark. The same key therefore means 2500 here and two and a half in the first row.
  QTest::newRow("2.500 is thousands") << "2.500" << 2500.0 << "2.500,000";
}

void TestEditToolCommands::offsetTypedInTheBox() {
  QFETCH(QString, typed);
  QFETCH(double, distance);
  QFETCH(QString, said);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Large coordinates of the size used in projected maps, so the copy is also checked where less
  // floating-point precision is left for fractions.
  const QPointF o(612000, 7395000);
  c->addPolylines({{o, o + QPointF(100, 0), o + QPointF(100, 100), o + QPointF(0, 100), o}},
                  QStringLiteral("0"), false);
  // A margin of 20 around the square keeps the later click, 10 units below it, inside the view.
  c->zoomToWorldRect(QRectF(o.x() - 20, o.y() - 20, 140, 140));
  QString shown;
  WindowTest::onNextDialog(QStringLiteral("Offset — distância"), [&](QDialog* d) {
    auto* box = d->findChild<QDoubleSpinBox*>();
    QVERIFY(box);
    // Read before anything is typed, to check the default distance at the end of the test.
    shown = box->text();
    // Selecting the text first makes the keystrokes replace the default instead of being added to
    // it.
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
  });
  const int before = WindowTest::history(*w).size();
  run(*w, {"w:O"});
  CanvasClicks::click(c, o + QPointF(50, 0));
  // The side click must wait for this state: sent earlier, it would still count as the pick of the
  // source line.
  QTRY_COMPARE_WITH_TIMEOUT(c->toolMode, int(ToolMode::OffsetSide), TimeScale::timeout(10000));
  CanvasClicks::click(c, o + QPointF(50, -10));  // outside the square
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("offset.mrvd"));
  QString error;
  QVERIFY2(c->saveToFile(file, &error), qPrintable(error));
  // The script takes a point either as an object with x and y or as a pair. A symmetric difference
  // of zero means that both polygons cover the same area, whatever vertex or direction the copy
  // starts with. The distance is passed with 17 significant digits, enough to reproduce the double
  // exactly.
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import json, sys
from shapely.geometry import Polygon
d = json.load(open(sys.argv[1], encoding='utf-8'))
rings = [[(q['x'], q['y']) if isinstance(q, dict) else (q[0], q[1]) for q in l['points']]
         for l in d['polylines']]
square, copy = Polygon(rings[0]), Polygon(rings[1])
want = square.buffer(float(sys.argv[2]), join_style=2)
print(json.dumps({'lines': len(rings), 'closed': rings[1][0] == rings[1][-1],
                  'area': round(copy.area, 6), 'shapely': round(want.area, 6),
                  'difference': round(copy.symmetric_difference(want).area, 6)}, sort_keys=True))
)"),
                                             {file, QString::number(distance, 'g', 17)});
  QVERIFY2(py.exitCode == 0, py.err.constData());
  // Mitred corners keep the result a square that grows by the distance on both sides: 2.5 gives a
  // side of 105 and an area of 11025.0. One decimal is printed to match how Python writes such a
  // float.
  const double side = 100 + 2 * distance;
  QCOMPARE(QString::fromUtf8(py.out.trimmed()),
           QStringLiteral(R"({"area": %1, "closed": true, "difference": 0.0, "lines": 2, )"
                          R"("shapely": %1})")
               .arg(QString::number(side * side, 'f', 1)));
  QCOMPARE(shown, QStringLiteral("1,000"));
  QVERIFY(WindowTest::newLines(*w, before)
              .contains(QStringLiteral("O — mova o mouse pro lado desejado e clique para inserir "
                                       "(distância: %1 m); Enter/Esc termina")
                            .arg(said)));
}

QTEST_MAIN(TestEditToolCommands)
#include "tst_edit_tool_commands.moc"
