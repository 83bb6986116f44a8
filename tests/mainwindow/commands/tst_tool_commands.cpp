// The tool-starting commands on a real main window: the lines they write, the word an
// empty Enter repeats, where the focus goes, and what the rectangle and close commands
// leave in the drawing.
#include <QtTest>

#include "base/MrvdTestResponder.h"

#include "mainwindow/NumberTexts.h"
#include "tests/common/CanvasToolScript.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

using CanvasClicks::click;
using CanvasClicks::dragRectangle;

// Each test function builds its own main window, so nothing one row types, draws or leaves in
// lastCommand reaches the next. Qt Test pairs a slot with the slot of the same name plus _data and
// runs it once for each row that one adds; noDrawing has no table and runs once.
class TestToolCommands : public QObject {
  Q_OBJECT
 private slots:
  void starts_data();
  void starts();
  void rectangle_data();
  void rectangle();
  void closePolyline_data();
  void closePolyline();
  void noDrawing();
  void declinedMoveTypesNoPoint_data();
  void declinedMoveTypesNoPoint();
};

// The expected line is spelled out in each row because it can't be built from the word: M answers
// with a line that starts with MOVE. The rows marked "sem seleção" rely on starts() selecting
// nothing before it types.
void TestToolCommands::starts_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("canvasFocus");
  QTest::newRow("PL") << QStringLiteral("PL") << QStringLiteral("PL — especifique o primeiro ponto")
                      << true;
  QTest::newRow("CO sem seleção") << QStringLiteral("CO")
                                  << QStringLiteral(
                                         "CO — selecione os objetos e pressione Enter ou Espaço")
                                  << true;
  QTest::newRow("RO sem seleção") << QStringLiteral("RO")
                                  << QStringLiteral(
                                         "RO — selecione os objetos e pressione Enter ou Espaço")
                                  << true;
  QTest::newRow("SC sem seleção") << QStringLiteral("SC")
                                  << QStringLiteral(
                                         "SC — selecione os objetos e pressione Enter ou Espaço")
                                  << true;
  QTest::newRow("M sem seleção") << QStringLiteral("M")
                                 << QStringLiteral(
                                        "MOVE — selecione os objetos e pressione Enter ou Espaço")
                                 << true;
  QTest::newRow("FP") << QStringLiteral("FP")
                      << QStringLiteral("FP — clique em cima da polilinha que será fechada")
                      << true;
}

void TestToolCommands::starts() {
  QFETCH(QString, word);
  QFETCH(QString, line);
  QFETCH(bool, canvasFocus);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  int before = WindowTest::history(*w).size();
  WindowTest::type(*w, word);
  // Only the last new line is compared, so lines written before it, such as the echo of the typed
  // word, don't matter here.
  QCOMPARE(WindowTest::newLines(*w, before).last(), line);
  QCOMPARE(w->lastCommand, word);
  QCOMPARE(QApplication::focusWidget() == w->canvas(), canvasFocus);
  // Esc ends the tool; an empty Enter starts the same command again.
  QTest::keyClick(w->canvas(), Qt::Key_Escape);
  // Counted again after Esc. With the old count, the line from the first start would still be
  // among the new ones and the check below would pass even if the empty Enter did nothing.
  before = WindowTest::history(*w).size();
  WindowTest::type(*w, QString());
  QVERIFY(WindowTest::newLines(*w, before).contains(line));
  // The repeat must leave the word in place, not replace it with the empty text just entered.
  QCOMPARE(w->lastCommand, word);
}

// The second row checks the number format as well as the size: 1250 × 40 gives 50000, written
// 50.000,00 with a dot for thousands and a comma for decimals. An empty layer name means the test
// leaves the current layer alone and expects layer 0.
void TestToolCommands::rectangle_data() {
  QTest::addColumn<QString>("layer");
  QTest::addColumn<QPointF>("to");
  QTest::addColumn<QString>("line");
  QTest::newRow("camada vazia") << QString() << QPointF(10, 5)
                                << QStringLiteral(
                                       "RETÂNGULO — 10,00 × 5,00 m, área 50,00 m², camada 0");
  QTest::newRow("milhares")
      << QStringLiteral("Divisas") << QPointF(1250, 40)
      << QStringLiteral("RETÂNGULO — 1.250,00 × 40,00 m, área 50.000,00 m², camada Divisas");
}

void TestToolCommands::rectangle() {
  QFETCH(QString, layer);
  QFETCH(QPointF, to);
  QFETCH(QString, line);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The layer is chosen as a user does, from the drawing's own layers: a current layer the
  // table does not hold falls back to the first when the layers panel refreshes.
  if (!layer.isEmpty()) {
    QVERIFY(c->addLayer(layer));
    c->setCurrentLayer(layer);
  }
  // A margin of one unit keeps both corners inside the view for the mouse: for a corner at 10,5
  // the view runs from -1,-1 to 11,6.
  c->zoomToWorldRect(QRectF(QPointF(-1, -1), to + QPointF(1, 1)));
  // Taken after the layer is added, so the undo below has to come back to this state and not to
  // the one before the layer.
  const QString emptyDrawing = CanvasToolScript::drawingText(*c);
  w->activateRectangle();
  QCOMPARE(w->lastCommand, QStringLiteral("REC"));
  QCOMPARE(QApplication::focusWidget(), c);
  // Counted after the tool has started, so the finished drag must account for exactly one line.
  int before = WindowTest::history(*w).size();
  dragRectangle(c, QPointF(0, 0), to);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList({line}));
  QCOMPARE(QApplication::focusWidget(), w->commandLine);
  QCOMPARE(c->polylines.size(), 1);
  QCOMPARE(c->polylineLayers.at(0), layer.isEmpty() ? QStringLiteral("0") : layer);
  const CadCanvas::Vertices ring = c->polylines.at(0);
  QCOMPARE(ring.size(), 5);
  // The outline is stored closed and runs along x first: for 10,5 it is 0,0, then 10,0, then 10,5,
  // then 0,5 and 0,0 again. The size check above returns from the test on failure, so the loop
  // can't index past the end.
  const QList<QPointF> expected{{0, 0}, {to.x(), 0}, to, {0, to.y()}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    QVERIFY2(
        qAbs(ring.at(i).x() - expected.at(i).x()) < 1e-6 &&
            qAbs(ring.at(i).y() - expected.at(i).y()) < 1e-6,
        qPrintable(QStringLiteral("%1: %2,%3").arg(i).arg(ring.at(i).x()).arg(ring.at(i).y())));
  }
  // One undo step takes the rectangle away again.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(CanvasToolScript::drawingText(*c), emptyDrawing);

  // Esc instead of the corners.
  w->activateRectangle();
  before = WindowTest::history(*w).size();
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("RETÂNGULO — cancelado")}));
}

// Only the open polyline changes: its 3 vertices become 4. The one with two vertices and the one
// already closed are refused and keep their counts of 2 and 4.
void TestToolCommands::closePolyline_data() {
  QTest::addColumn<QList<QPointF>>("vertices");
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("vertexCountAfter");
  QTest::newRow("dois vértices")
      << QList<QPointF>{{0, 0}, {100, 0}}
      << QStringLiteral("FP — a polilinha clicada precisa ter pelo menos 3 vértices") << 2;
  QTest::newRow("aberta") << QList<QPointF>{{0, 0}, {100, 0}, {100, 60}}
                          << QStringLiteral("FP — polilinha fechada (1º vértice repetido no fim)")
                          << 4;
  QTest::newRow("já fechada") << QList<QPointF>{{0, 0}, {100, 0}, {100, 60}, {0, 0}}
                              << QStringLiteral(
                                     "FP — essa polilinha já está fechada (ou não foi encontrada)")
                              << 4;
}

void TestToolCommands::closePolyline() {
  QFETCH(QList<QPointF>, vertices);
  QFETCH(QString, line);
  QFETCH(int, vertexCountAfter);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({std::vector<QPointF>(vertices.begin(), vertices.end())}, QStringLiteral("0"),
                  false);
  c->zoomToWorldRect(QRectF(-10, -10, 120, 80));
  w->activateClosePolyline();
  const int before = WindowTest::history(*w).size();
  // The middle of the segment from 0,0 to 100,0, which all three rows share, so the same click
  // hits the polyline in each of them.
  click(c, QPointF(50, 0));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList({line}));
  QCOMPARE(c->polylines.at(0).size(), vertexCountAfter);
  QCOMPARE(c->polylines.at(0).at(0), vertices.first());
  // A grown count means the first vertex was appended: 4 > 3 expects 0,0 at the end. Otherwise the
  // end must be untouched: 2 > 2 is false, so 100,0 stays last.
  QCOMPARE(c->polylines.at(0).last(),
           vertexCountAfter > vertices.size() ? vertices.first() : vertices.last());
  QCOMPARE(QApplication::focusWidget(), w->commandLine);
}

void TestToolCommands::noDrawing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  for (QMdiSubWindow* sub : WindowTest::drawings(*w)) delete sub;
  // Runs the event loop until the window reports no canvas, or fails at the timeout; the commands
  // below must not start before that.
  QTRY_VERIFY(w->canvas() == nullptr);
  const QStringList before = WindowTest::history(*w);
  // Emptied so that any command that records itself without a drawing shows up in the check at the
  // end.
  w->lastCommand.clear();
  w->activatePolyline();
  w->activateRectangle();
  w->activateMove();
  w->activateCopy();
  w->activateRotate();
  w->activateScale();
  w->activateClosePolyline();
  w->activateMatchObject();
  // The list compiles only while all its methods have the same signature, since one pointer type
  // is deduced for the loop.
  for (auto fn : {&MainWindow::activateExtend, &MainWindow::activateLengthen,
                  &MainWindow::activateTrim, &MainWindow::activateCutTip,
                  &MainWindow::activateInsertVertex, &MainWindow::activateRemoveVertex,
                  &MainWindow::activateOffset, &MainWindow::activateBoundary}) {
    w->setFocus();
    (w.get()->*fn)();
    QVERIFY(QApplication::focusWidget() != w->commandLine);
  }
  // Join and explode still hand the keys to the command line.
  for (auto fn :
       {&MainWindow::activateJoin, &MainWindow::activateExplode, &MainWindow::performJoin}) {
    // Focus is moved away before each call; otherwise the command line would still hold it from
    // the previous round and the check would prove nothing.
    w->setFocus();
    (w.get()->*fn)();
    QCOMPARE(QApplication::focusWidget(), w->commandLine);
  }
  QCOMPARE(WindowTest::history(*w), before);
  QCOMPARE(w->lastCommand, QString());
  QCOMPARE(w->alongarAguardando, 0);
}

// Both ways of declining must give the same result, so the rows differ only in the reply.
void TestToolCommands::declinedMoveTypesNoPoint_data() {
  QTest::addColumn<bool>("esc");
  QTest::newRow("Esc") << true;
  QTest::newRow("Não") << false;
}

// The question before moving a survey point declined: the destination typed next, meant for
// the move, neither moves anything nor creates a point; typed again, it creates one.
void TestToolCommands::declinedMoveTypesNoPoint() {
  QFETCH(bool, esc);
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->fusoUtm = 23;
  CadCanvas::SurveyPoint p;
  p.name = QStringLiteral("M-01");
  p.x = 306200;
  p.y = 7399600;
  c->addSurveyPoints(std::vector<CadCanvas::SurveyPoint>{p});
  c->selectedSurveyPoints = {0};
  // The reply has to be set before M is typed, because the question is asked and answered while
  // that line is being entered.
  if (esc)
    responder.cancel();
  else
    responder.button(QMessageBox::No);
  int before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("M"));
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls().first().title, QStringLiteral("Mover ponto de levantamento"));
  WindowTest::type(*w, QStringLiteral("306253,7399654"));
  QCOMPARE(c->surveyPoints.size(), 1);
  QCOMPARE(c->surveyPoint(0).x, 306200.0);
  // The one step belongs to the point added above; neither the declined move nor the coordinate
  // may add another.
  QCOMPARE(c->undoDepth(), 1);
  QStringList lines = WindowTest::newLines(*w, before);
  // The echoes of the typed text are dropped, so what remains must be exactly the two messages, in
  // this order.
  lines.removeAll(QStringLiteral("Comando: M"));
  lines.removeAll(QStringLiteral("Comando: 306253,7399654"));
  QCOMPARE(lines,
           (QStringList{"MOVE — cancelado: nada foi movido (os pontos de levantamento ficam onde "
                        "estão)",
                        "MOVE foi cancelado — a coordenada 306253,7399654 não criou ponto nem "
                        "moveu nada; para criar um ponto, digite-a de novo"}));
  // The refusal holds for one entry only: the same text now takes the count from 1 to 2.
  WindowTest::type(*w, QStringLiteral("306253,7399654"));
  QCOMPARE(c->surveyPoints.size(), 2);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestToolCommands)
#include "tst_tool_commands.moc"
