// The tool protocol, polyline drawing and the keys, driven through the real canvas as
// a user drives it. The view puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QJsonArray>
#include <QMainWindow>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"

namespace {
// "x,y x,y|x,y ..." of every polyline in the dumped document.
QString polylinesText(const QJsonObject& dump) {
  // Numbers go through arg(double), which prints six significant digits, so rounding noise in a
  // coordinate does not show: 1.23 reads "1.23". A document without polylines gives an empty
  // string.
  QStringList lines;
  for (const QJsonValue& p : dump.value("document").toObject().value("polylines").toArray()) {
    QStringList pts;
    for (const QJsonValue& v : p.toObject().value("points").toArray())
      pts << QStringLiteral("%1,%2")
                 .arg(v.toArray().at(0).toDouble())
                 .arg(v.toArray().at(1).toDouble());
    lines << pts.join(' ');
  }
  return lines.join('|');
}

// The log without the paint's selection reports, whose timing is the event loop's.
QStringList callLog(const QJsonObject& dump) {
  // Order and repeats are kept, so a comparison with this list also shows a call made twice or out
  // of turn.
  QStringList out;
  for (const QJsonValue& v : dump.value("log").toArray())
    if (v.toString() != "selectionChanged()") out << v.toString();
  return out;
}

// The drawing of every case: an L of two segments, a survey point and a table.
void fixture(CadCanvas& c) {
  // Appending directly takes no undo step: the cases expect an undo depth of 0 with this drawing
  // already in place.
  c.appendPolyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, QColor("#d7dde5"), "0", {});
  CadCanvas::SurveyPoint s;
  s.name = "P1";
  s.x = 20;
  s.y = 20;
  s.layer = "0";
  c.surveyPoints.push_back(s);
}

// Each case gets its own canvas, so tool state and undo steps do not carry over from one row to
// the next. Pass false for an empty drawing whose polyline indices start at 0.
std::unique_ptr<CanvasReplay> replay(bool withFixture = true) {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  if (withFixture) fixture(r->canvas());
  // Ten pixels per world unit on an 800 x 600 canvas: 400 − 300 gives the 100 and 300 + 200 the
  // 500 of the pixel formula. World (5, 20) is therefore pixel (150, 300).
  r->setView(10, -300, 200);
  return r;
}

// What polylinesText gives for the fixture's L. A row expecting a new polyline appends "|" and its
// points; a row expecting plain kL says that nothing was added.
const QString kL = "0,0 10,0 10,10";
}  // namespace

// Two kinds of test share this class. The table-driven ones play a script and compare the dumped
// document, while the others also read or set the canvas fields directly to reach states a script
// does not give.
class TestCanvasTools : public QObject {
  Q_OBJECT
 private slots:
  // Start, cancel and typed points.
  void protocol_data() {
    // The column names must match the QFETCH names in protocol(), and each row must stream its
    // values in this order and with these exact types.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("polylines");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("undo");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("cancel with one vertex adds nothing")
        << "call startPolyline\nclick w 0 20\ncall cancelCommand" << kL << 0 << 0
        << QStringList{"focusCommandLine()"};
    // The expected points do not return to 0,20, so the line was left open. Keeping it costs
    // exactly one undo step.
    QTest::newRow("cancel with three vertices keeps an open line")
        << "call startPolyline\nclick w 0 20\nclick w 5 20\nclick w 5 25\ncall cancelCommand"
        << kL + "|0,20 5,20 5,25" << 0 << 1 << QStringList{"focusCommandLine()"};
    // Cancel runs twice but pointPickCancel() is expected once: the first cancel ends the pick,
    // and the second finds none to report.
    QTest::newRow("point pick cancelled once, not twice")
        << "call startPointPick\ncall cancelCommand\ncall cancelCommand" << kL << 0 << 0
        << QStringList{"focusCommandLine()", "pointPickCancel()", "focusCommandLine()",
                       "focusCommandLine()"};
    // A finished pick has given its answer, so the cancel that follows must not report
    // pointPickCancel() as well.
    QTest::newRow("point pick done, then no cancel")
        << "call startPointPick\nclick w 3 4\ncall cancelCommand" << kL << 0 << 0
        << QStringList{"focusCommandLine()", "pointPickDone(3,4)", "focusCommandLine()"};
    QTest::newRow("polyline pick cancelled once")
        << "call startPolylinePick\ncall cancelCommand\ncall cancelCommand" << kL << 0 << 0
        << QStringList{"focusCommandLine()", "polylinePickCancel()", "focusCommandLine()",
                       "focusCommandLine()"};
    QTest::newRow("mesh pick cancelled once")
        << "call startMeshBoundaryPick\ncall cancelCommand\ncall cancelCommand" << kL << 0 << 0
        << QStringList{"focusCommandLine()", "meshCancel()", "focusCommandLine()",
                       "focusCommandLine()"};
    // This pick has no cancel call of its own in the log. The cancel arrives through
    // printWindowDone with five zeros, and again only once.
    QTest::newRow("print window answered with nothing once")
        << "call pickPrintWindow\ncall cancelCommand\ncall cancelCommand" << kL << 0 << 0
        << QStringList{"focusCommandLine()", "printWindowDone(0,0,0,0,0)", "focusCommandLine()",
                       "focusCommandLine()"};
    // The 0 is the logged return value: no tool was waiting for the point.
    QTest::newRow("typed point outside move and copy is not taken")
        << "call submitTypedPoint 1 2" << kL << 0 << 0 << QStringList{"submitTypedPoint=0"};
    // The first click, at (5, 0), lies on the L's lower segment and selects it; (0, 0) is the
    // base. The right click at (40, 40) ends the tool without placing a copy there.
    QTest::newRow("copy ends on a right click")
        << "click w 5 0\ncall startCopy\nclick w 0 0\nclick w 40 40 right" << kL << 0 << 0
        << QStringList{"focusCommandLine()"};
  }
  void protocol() {
    QFETCH(QString, script);
    QFETCH(QString, polylines);
    QFETCH(int, mode);
    QFETCH(int, undo);
    QFETCH(QStringList, log);
    auto r = replay();
    QString error;
    // A script that fails to play stops the case here with its own message, before the document is
    // compared.
    QVERIFY2(r->play(script, &error), qPrintable(error));
    const QJsonObject d = r->dump();
    QCOMPARE(polylinesText(d), polylines);
    QCOMPARE(d.value("mode").toInt(), mode);
    QCOMPARE(d.value("undo").toInt(), undo);
    // Ties the modified flag to the undo depth: a command that leaves no undo step must not mark
    // the drawing as changed either.
    QCOMPARE(d.value("modified").toBool(), undo > 0);
    QCOMPARE(callLog(d), log);
  }

  void typedPointIsExact() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    QString error;
    // Select the L, move it: the typed base lies 0.3 px from a vertex, with snap and ortho on.
    QVERIFY2(r->play("click w 5 0\ncall startMove\ncall toggleSnap\ncall toggleOrtho\n"
                     "call submitTypedPoint 10.03 0.02",
                     &error),
             qPrintable(error));
    // The typed point was taken as the base, so the tool has gone on to wait for the target.
    QCOMPARE(c.toolMode, int(ToolMode::MoveTarget));
    QCOMPARE(c.basePoint, QPointF(10.03, 0.02));
    // Equality of QPointF is fuzzy, so the line above would accept a tiny deviation. Comparing the
    // doubles themselves demands the very values typed.
    QVERIFY(c.basePoint.x() == 10.03 && c.basePoint.y() == 0.02);
    // The same point clicked is snapped.
    QVERIFY(r->play("call cancelCommand\nclick w 5 0\ncall startMove\nclick w 10.03 0.02", &error));
    // Snap is still on from the first script. The click is 0.3 px right of and 0.2 px above the
    // vertex (10, 0), and lands on it.
    QCOMPARE(c.basePoint, QPointF(10, 0));
    // Not a finite point, or one far beyond the drawing's limit: refused, nothing moves.
    QVERIFY(r->play("call cancelCommand\nclick w 5 0\ncall startMove", &error));
    QVERIFY(c.submitTypedPoint(QPointF(qInf(), 0)));
    QVERIFY(c.submitTypedPoint(QPointF(2e9, 0)));
    // The two calls above returned true although the points were refused: true means that the move
    // tool dealt with the input. The mode shows that it is still waiting for a base.
    QCOMPARE(c.toolMode, int(ToolMode::MoveBase));
    QVERIFY(r->log.contains("text(Ponto digitado fora do limite de coordenadas — ignorado)"));
  }

  void startMoveAsks_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    // The test starts in Polyline mode, so finding that mode afterwards shows that a No leaves the
    // running tool alone.
    QTest::newRow("one point, no")
        << 1 << int(QMessageBox::No)
        << "Tem certeza que deseja mover este ponto de levantamento? Isso altera a posição "
           "real dele no desenho."
        << int(ToolMode::Polyline);
    // With more than one point the question changes to the plural and states the count.
    QTest::newRow("three points, yes")
        << 3 << int(QMessageBox::Yes)
        << "Tem certeza que deseja mover estes 3 pontos de levantamento? Isso altera a "
           "posição real deles no desenho."
        << int(ToolMode::MoveBase);
  }
  void startMoveAsks() {
    QFETCH(int, points);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(int, mode);
    auto r = replay();
    CadCanvas& c = r->canvas();
    // Starts at 1 because the fixture already holds one survey point: for 3 points the loop adds
    // two copies, giving indices 0 to 2 for the selection below.
    for (int i = 1; i < points; ++i) c.surveyPoints.push_back(c.surveyPoints.at(0));
    for (int i = 0; i < points; ++i) c.selectedSurveyPoints.insert(i);
    c.toolMode = ToolMode::Polyline;
    // The responder has to be in place before startMove(), which asks its question and needs the
    // answer before it can return.
    MrvdTestResponder responder;
    responder.button(QMessageBox::StandardButton(answer));
    QCOMPARE(c.startMove(), answer == QMessageBox::Yes);
    QCOMPARE(c.toolMode, mode);
    // One question for the whole selection, not one for each point.
    QCOMPARE(responder.calls().size(), 1);
    QCOMPARE(responder.calls().at(0).title, QString("Mover ponto de levantamento"));
    QCOMPARE(responder.calls().at(0).text, text);
    // Only the refusal gives the focus back to the command line; after a Yes the log stays empty.
    QCOMPARE(r->log,
             answer == QMessageBox::Yes ? QStringList() : QStringList{"focusCommandLine()"});
  }

  // Polyline drawing from the mouse and the keyboard.
  void polyline_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("polylines");
    QTest::addColumn<int>("mode");
    QTest::newRow("Escape with one vertex leaves nothing") << "click w 0 20\nkey Escape" << kL << 0;
    QTest::newRow("Escape with three vertices keeps them")
        << "click w 0 20\nclick w 5 20\nclick w 5 25\nkey Escape" << kL + "|0,20 5,20 5,25" << 0;
    // The comma is the decimal mark. The cursor at (30, 20) gives only the direction, due right of
    // (0, 20); Enter places the vertex 12.5 along it and Space ends the polyline.
    QTest::newRow("12,5 typed adds 12.5 m")
        << "click w 0 20\nmove w 30 20\ntype 12,5\nkey Enter\nkey Space" << kL + "|0,20 12.5,20"
        << 0;
    // The text stays "1,2" at the second comma and the 3 still follows, giving 1,23, that is 1.23
    // along x.
    QTest::newRow("second comma not taken: 1,23")
        << "click w 0 20\nmove w 30 20\ntype 1,2,3\nkey Enter\nkey Space" << kL + "|0,20 1.23,20"
        << 0;
    // The leading mark needs no digit before it: ",5" is 0.5, here upwards because the cursor is
    // above the first vertex.
    QTest::newRow("full stop reads as comma")
        << "click w 0 20\nmove w 0 30\ntype .5\nkey Return\nkey Space" << kL + "|0,20 0,20.5" << 0;
    // There is no vertex to measure from yet. Were the 7 kept, Enter would place a vertex at 7,20
    // and Space would keep a polyline.
    QTest::newRow("digits before the first vertex are not taken")
        << "type 7\nclick w 0 20\nmove w 30 20\nkey Enter\nkey Space" << kL << 0;
    QTest::newRow("typed 0 adds nothing")
        << "click w 0 20\nmove w 30 20\ntype 0\nkey Enter\nkey Space" << kL << 0;
    // 400 nines exceed the largest double, about 1.8e308, so the number cannot be read as a finite
    // distance and no vertex may come of it.
    QTest::newRow("typed infinity refused")
        << "click w 0 20\nmove w 30 20\ntype " + QString(400, '9') + "\nkey Enter\nkey Space" << kL
        << 0;
    // From (0, 20) the cursor is 10 across and 3 up. Across is larger, so the direction becomes
    // horizontal and 5 ends at 5,20.
    QTest::newRow("ortho bends the typed direction")
        << "call toggleOrtho\nclick w 0 20\nmove w 10 23\ntype 5\nkey Enter\nkey Space"
        << kL + "|0,20 5,20" << 0;
    QTest::newRow("ortho bends clicks")
        << "call toggleOrtho\nclick w 0 20\nclick w 10 23\nkey Space" << kL + "|0,20 10,20" << 0;
    // Closing repeats the first vertex at the end of the list and also ends the command, hence
    // mode 0.
    QTest::newRow("C closes two vertices: A B A")
        << "click w 0 20\nclick w 5 20\nkey C" << kL + "|0,20 5,20 0,20" << 0;
    // The last click is 3 px and 2 px off the first vertex and snaps onto it, even with ortho on.
    // The line is then closed already, and C must not add 0,20 a second time.
    QTest::newRow("C after snapping onto the first vertex adds no copy")
        << "call toggleSnap\ncall toggleOrtho\nclick w 0 20\nclick w 5 20\nclick w 5 25\nclick w "
           "0.3 20.2\nkey C"
        << kL + "|0,20 5,20 5,25 0,20" << 0;
    // With no typed distance Enter takes back a vertex. The third Enter finds none left, and the
    // tool keeps running in mode 3.
    QTest::newRow("Enter removes vertices, mode stays")
        << "click w 0 20\nclick w 5 20\nkey Enter\nkey Enter\nkey Enter" << kL << 3;
    // The first Backspace only empties the typed 3; the second, with nothing typed, removes 5,20.
    // The next click then continues from 0,20.
    QTest::newRow("Backspace takes a digit, then a vertex")
        << "click w 0 20\nclick w 5 20\ntype 3\nkey Backspace\nkey Backspace\nclick w 0 30\nkey "
           "Space"
        << kL + "|0,20 0,30" << 0;
    // While drawing, undo works on the vertices in progress and not on the document, so the
    // shortened polyline still ends as a single undo step.
    QTest::newRow("Ctrl+Z removes one vertex")
        << "click w 0 20\nclick w 5 20\nclick w 5 25\nundo\nkey Space" << kL + "|0,20 5,20" << 0;
    // The click is 5 px right of and 4 px above the L's end at (10, 10), which is near enough to
    // snap.
    QTest::newRow("snap to a vertex of the drawing")
        << "call toggleSnap\nclick w 0 20\nclick w 10.5 10.4\nkey Space" << kL + "|0,20 10,10" << 0;
  }
  void polyline() {
    QFETCH(QString, script);
    QFETCH(QString, polylines);
    QFETCH(int, mode);
    auto r = replay();
    QString error;
    // Every row starts with the tool running, so the scripts hold only what the user does after
    // that.
    QVERIFY2(r->play("call startPolyline\n" + script, &error), qPrintable(error));
    const QJsonObject d = r->dump();
    QCOMPARE(polylinesText(d), polylines);
    QCOMPARE(d.value("mode").toInt(), mode);
    // One undo step per polyline added, none otherwise.
    QCOMPARE(d.value("undo").toInt(), polylines == kL ? 0 : 1);
  }

  void polylineOnHiddenLayerShowsIt() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    // The layer must be off before the drawing starts, and current, so that the new polyline would
    // otherwise be invisible.
    c.layerVisible.insert("B", false);
    c.currentLayer = "B";
    QVERIFY(r->play("call startPolyline\nclick w 0 20\nclick w 5 20\nkey Space"));
    QVERIFY(c.layerVisible.value("B"));
    // Index 0 is the fixture's L, so the new polyline is at 1.
    QCOMPARE(c.polylineLayers.at(1), QString("B"));
    QVERIFY(r->log.contains(
        "text(A camada atual \"B\" estava desligada — foi ligada para o desenho novo aparecer)"));
  }

  // The new polyline's colour, layer and style are its own even when side lists are short.
  void appendPadsShortLists() {
    auto r = replay(false);
    CadCanvas& c = r->canvas();
    // Pushed straight into the list, past appendPolyline, so the side lists lag behind: two
    // polylines, one layer, no colours and no styles.
    c.polylines.push_back({QPointF(0, 0), QPointF(1, 1)});
    c.polylines.push_back({QPointF(2, 2), QPointF(3, 3)});
    c.polylineLayers.push_back("0");
    c.currentLayer = "N";
    c.layerVisible.insert("N", true);
    c.currentColor = QColor("#ff0000");
    QVERIFY(r->play("call startPolyline\nclick w 0 20\nclick w 5 20\nkey Space"));
    // All lists must be filled up to the new index. A plain push_back onto the layers would put
    // "N" at 1, giving it to the second old polyline and leaving index 2 without a layer.
    QCOMPARE(c.polylines.size(), std::size_t(3));
    QCOMPARE(c.polylineLayers.size(), std::size_t(3));
    QCOMPARE(c.polylineColors.size(), std::size_t(3));
    QCOMPARE(c.polylineStyles.size(), std::size_t(3));
    QCOMPARE(c.polylineLayers.at(2), QString("N"));
    QCOMPARE(c.polylineColors.at(2), QColor("#ff0000"));
  }

  void closeOperations() {
    auto r = replay(false);
    CadCanvas& c = r->canvas();
    c.appendPolyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 0.01)}, Qt::white,
                     "0", {});
    // The last vertex is 0.01 from the first. closeObjectPolyline returns false for such a line,
    // while closeOpenPolyline appends the exact first vertex as a fifth.
    QVERIFY(!c.closeObjectPolyline(0));
    QVERIFY(c.closeOpenPolyline(0));
    QCOMPARE(c.polylines.at(0).size(), 5);
    QCOMPARE(c.polylines.at(0).last(), QPointF(0, 0));
    QCOMPARE(c.selectedObjects, std::set<int>{0});
    // The refused call took no undo step, so only the successful closing is counted.
    QCOMPARE(c.undoDepth(), 1);
  }

  // Delete in one undo step; the neighbour entry stays on its perimeter.
  void deleteSelection() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.appendPolyline({QPointF(30, 0), QPointF(40, 0)}, Qt::white, "0", {});
    c.appendPolyline({QPointF(0, 30), QPointF(10, 30), QPointF(10, 40), QPointF(0, 30)}, Qt::white,
                     "0", {});
    c.tables.push_back(CadCanvas::buildTableEntity("T", {}, {"a"}, {{"1"}}, {}, 2));
    c.surveyPoints.push_back(c.surveyPoints.at(0));
    CadCanvas::ConfrontanteEntry e;
    // The entry refers to its polyline by index: 0 is the L, 1 the short line and 2 this closed
    // outline. Deleting 0 and 1 moves the outline to 0, and the entry has to follow.
    e.perimeterObjectIndex = 2;
    e.nome = "Vizinho";
    c.confrontantes.push_back(e);
    CadCanvas::ConfrontanteEntry gone;
    // This entry's polyline is deleted. The entry itself stays in the list, with −1 in place of an
    // index.
    gone.perimeterObjectIndex = 1;
    c.confrontantes.push_back(gone);
    c.selectedObjects = {0, 1};
    c.selectedTables = {0};
    c.selectedSurveyPoints = {0, 1};
    QVERIFY(r->play("key Delete"));
    QCOMPARE(polylinesText(r->dump()), QString("0,30 10,30 10,40 0,30"));
    QCOMPARE(c.tables.size(), std::size_t(0));
    QCOMPARE(c.surveyPoints.size(), std::size_t(0));
    QCOMPARE(c.confrontantes.at(0).perimeterObjectIndex, 0);
    QCOMPARE(c.confrontantes.at(1).perimeterObjectIndex, -1);
    QCOMPARE(c.undoDepth(), 1);
    QVERIFY(!c.anySelected());
    QVERIFY(r->play("undo"));
    QCOMPARE(c.polylines.size(), std::size_t(3));
    QCOMPARE(c.tables.size(), std::size_t(1));
    QCOMPARE(c.surveyPoints.size(), std::size_t(2));
    // Undo must restore the indices along with the objects, or the entry would point at the L,
    // which is 0 again.
    QCOMPARE(c.confrontantes.at(0).perimeterObjectIndex, 2);
    // Nothing selected: Delete changes nothing.
    QVERIFY(r->play("key Delete"));
    QCOMPARE(c.undoDepth(), 0);
  }

  void undoOnEmptyStackChangesNothing() {
    auto r = replay();
    // Two presses, with only the fixture present, which left no undo step to take back.
    QVERIFY(r->play("undo\nundo"));
    const QJsonObject d = r->dump();
    QCOMPARE(d.value("modified").toBool(), false);
    QCOMPARE(polylinesText(d), kL);
  }

  // Inside a window whose Undo action holds Ctrl+Z, one press is one step.
  void undoInsideMainWindow() {
    QMainWindow w;
    // Allocated without a parent: setCentralWidget hands it to the window, which deletes it.
    auto* c = new CadCanvas;
    fixture(*c);
    w.setCentralWidget(c);
    w.resize(800, 600);
    // Declared after its parent w, so it is destroyed first and the window does not try to delete
    // an object on the stack.
    QAction undo("Desfazer", &w);
    undo.setShortcut(QKeySequence::Undo);
    QObject::connect(&undo, &QAction::triggered, c, [c] { c->stepBackOrUndo(); });
    w.addAction(&undo);
    w.show();
    // Shortcuts go only to the active window, so sending keys earlier would test nothing.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    c->setFocus();
    c->startPolyline();
    c->polylineInProgress = {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)};
    QTest::keySequence(c, QKeySequence::Undo);
    // Three vertices less one press. If both the action and the canvas's own key handling answered
    // the press, just one would be left.
    QCOMPARE(c->polylineInProgress.size(), std::size_t(2));
    c->cancelCommand();  // keeps the two vertices as a polyline: one undo step
    // Saves the state before the direct edit below; the depth is then 2, and the undo has the old
    // corner (0, 0) to bring back.
    c->pushUndo();
    c->polylines[0][0] = QPointF(-5, -5);
    QCOMPARE(c->undoDepth(), 2);
    QTest::keySequence(c, QKeySequence::Undo);
    QCOMPARE(c->undoDepth(), 1);
    QCOMPARE(c->polylines.at(0).at(0), QPointF(0, 0));
  }

  void functionKeysReachTheParent() {
    // Qt passes a key event that a widget ignores on to its parent, so this list records what the
    // canvas did not keep for itself.
    struct Parent : QWidget {
      QList<int> keys;
      void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
    } parent;
    auto* c = new CadCanvas(&parent);
    fixture(*c);
    parent.resize(400, 300);
    c->resize(400, 300);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    c->startPolyline();
    // A vertex and a typed distance are pending, so a function key wrongly treated as drawing
    // input would show in one of them.
    c->polylineInProgress = {QPointF(0, 0)};
    c->typedDistance = "25";
    QTest::keyClick(c, Qt::Key_F3);
    QTest::keyClick(c, Qt::Key_F8);
    QCOMPARE(parent.keys, (QList<int>{Qt::Key_F3, Qt::Key_F8}));
    QCOMPARE(c->typedDistance, QString("25"));
    QCOMPARE(c->polylineInProgress.size(), std::size_t(1));
  }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(TestCanvasTools)
#include "tst_canvas_tools.moc"
