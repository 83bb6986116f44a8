// Pointer handling through the real canvas: grips, the selection window, double clicks,
// the context menu and panning. The view puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QJsonArray>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"

namespace {
// Polyline 0 is an open L from (0, 0) over (10, 0) to (10, 10); polyline 1 is a closed square from
// x = 30 to 40 whose last point repeats the first. The scripts rely on these indices, on the empty
// space between the two and on 10 pixels per world unit.
std::unique_ptr<CanvasReplay> replay() {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  CadCanvas& c = r->canvas();
  c.appendPolyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, QColor("#d7dde5"), "0", {});
  c.appendPolyline(
      {QPointF(30, 0), QPointF(40, 0), QPointF(40, 10), QPointF(30, 10), QPointF(30, 0)},
      QColor("#d7dde5"), "0", {});
  r->setView(10, -300, 200);
  return r;
}
}  // namespace

// Each test plays a script of pointer and key events on a fresh canvas from replay() and then
// reads the state of the canvas or the log. In the scripts, "w" marks world coordinates; positions
// without it are pixels.
class TestCanvasPointer : public QObject {
  Q_OBJECT
 private slots:
  // An abandoned grip drag puts the vertex back and leaves the history as before it.
  void abandonedGrip_data() {
    QTest::addColumn<QString>("abandon");
    QTest::newRow("focus loss") << "focusout";
    QTest::newRow("cancel") << "call cancelCommand";
  }
  void abandonedGrip() {
    QFETCH(QString, abandon);
    auto r = replay();
    CadCanvas& c = r->canvas();
    // One step to redo beforehand, and an unmodified drawing.
    c.pushUndo();
    // Changed after pushUndo() and then undone, so the change to (41, 11) waits as the single redo
    // step. The modified flag is cleared last, because the test needs to see that the abandoned
    // drag leaves it false.
    c.polylines[1][2] = QPointF(41, 11);
    c.undo();
    c.modified = false;
    const CadCanvas::Vertices before = c.polylines.at(0);
    // The first click selects the polyline, and the press on its vertex then takes hold of the
    // grip. There is no release, so the drag is still running when the abandoning event arrives.
    QVERIFY(r->play("click w 5 0\npress w 0 0\nmove w 3 0 held\nmove w 3 2 held"));
    QCOMPARE(c.polylines.at(0).at(0), QPointF(3, 2));
    // The running drag has already taken an undo step. Abandoning it must remove that step and
    // also bring back the redo step, otherwise the redo below would have nothing to restore.
    QCOMPARE(c.undoDepth(), 1);
    QVERIFY(r->play(abandon));
    QCOMPARE(c.polylines.at(0), before);
    QCOMPARE(c.undoDepth(), 0);
    QCOMPARE(c.redoDepth(), 1);
    QCOMPARE(c.modified, false);
    QVERIFY(!c.dragging);
    c.redo();  // the step from before the drag, not the drag
    QCOMPARE(c.polylines.at(1).at(2), QPointF(41, 11));
    QCOMPARE(c.polylines.at(0), before);
  }

  void gripDrag_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("geometry");  // polyline 1 after the script
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<int>("undo");
    // The first and last points of the closed square coincide at (30, 0). Both must move to (20,
    // 0), or the square would come open.
    QTest::newRow("vertex 0 of a closed square takes the last along")
        << "click w 35 0\npress w 30 0\nmove w 25 0 held\nmove w 20 0 held\nrelease w 20 0"
        << "20,0 40,0 40,10 30,10 20,0" << false << 1;
    QTest::newRow("a middle vertex moves alone")
        << "click w 35 0\npress w 40 0\nmove w 40 -5 held\nmove w 40 -6 held\nrelease w 40 -6"
        << "30,0 40,-6 40,10 30,10 30,0" << false << 1;
    // 1.5 world units are 15 pixels. The grip stays attached, so the later move without a button
    // still carries the vertex to x = 45.
    QTest::newRow("released 15 px away: sticky, follows without the button")
        << "click w 35 0\npress w 40 0\nmove w 41.5 0 held\nrelease w 41.5 0\nmove w 45 0"
        << "30,0 45,0 40,10 30,10 30,0" << true << 1;
    // At 25 pixels the release ends the drag: the vertex stays at 42.5 and the move to 45 no
    // longer affects it.
    QTest::newRow("released 25 px away: the grip ends")
        << "click w 35 0\npress w 40 0\nmove w 42.5 0 held\nrelease w 42.5 0\nmove w 45 0"
        << "30,0 42.5,0 40,10 30,10 30,0" << false << 1;
    // A press and release on the spot picks the vertex up, the move carries it to 44 and the next
    // press puts it down, so the move to 50 changes nothing.
    QTest::newRow("sticky grip put down by the next press, nothing selected by it")
        << "click w 35 0\npress w 40 0\nrelease w 40 0\nmove w 44 0\npress w 44 0\nrelease w 44 "
           "0\nmove w 50 0"
        << "30,0 44,0 40,10 30,10 30,0" << false << 1;
    // The grip is still held after the release, since the pointer did not travel, but no undo step
    // is taken until the point really moves.
    QTest::newRow("a drag that never moves the point takes no undo step")
        << "click w 35 0\npress w 40 0\nmove w 40 0 held\nrelease w 40 0"
        << "30,0 40,0 40,10 30,10 30,0" << true << 0;
    QTest::newRow("Ctrl-click on the vertex deselects instead")
        << "click w 35 0\nclick w 40 0 ctrl\nmove w 45 0"
        << "30,0 40,0 40,10 30,10 30,0" << false << 0;
  }
  void gripDrag() {
    QFETCH(QString, script);
    QFETCH(QString, geometry);
    QFETCH(bool, dragging);
    QFETCH(int, undo);
    auto r = replay();
    CadCanvas& c = r->canvas();
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    QStringList pts;
    for (const QPointF& p : c.polylines.at(1)) pts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    QCOMPARE(pts.join(' '), geometry);
    QCOMPARE(c.dragging, dragging);
    QCOMPARE(c.undoDepth(), undo);
  }

  void selection_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("windowOpen");
    QTest::newRow("clicks add") << "click w 5 0\nclick w 35 0" << QList<int>{0, 1} << false;
    QTest::newRow("Shift-click removes a selected one")
        << "click w 5 0\nclick w 35 0\nclick w 5 0 shift" << QList<int>{1} << false;
    QTest::newRow("Shift-click adds an unselected one")
        << "click w 35 0 shift" << QList<int>{1} << false;
    // Dragging from left to right asks for whole objects: the rectangle ends at x = 36 and the
    // square reaches 40. The next row drags the same rectangle from right to left, where touching
    // is enough.
    QTest::newRow("window over half a line selects nothing")
        << "drag w 28 -2 w 36 12" << QList<int>{} << false;
    QTest::newRow("crossing over half a line selects it")
        << "drag w 36 12 w 28 -2" << QList<int>{1} << false;
    // The rectangle spans x = 34 to 36, between the corners at 30 and 40, so only the sides at y =
    // 0 and y = 10 pass through it.
    QTest::newRow("crossing with no vertex inside, a segment across")
        << "drag w 36 12 w 34 -2" << QList<int>{1} << false;
    QTest::newRow("window around the square selects it")
        << "drag w 28 -2 w 42 12" << QList<int>{1} << false;
    QTest::newRow("a window started with Shift removes")
        << "click w 5 0\nclick w 35 0\ndrag w 28 -2 w 42 12 shift" << QList<int>{0} << false;
    // 0.9 world units are 9 pixels, too short to count as a drag, so the window waits for a second
    // click.
    QTest::newRow("release after 9 px keeps the window open")
        << "drag w 20 20 w 20.9 20" << QList<int>{} << true;
    QTest::newRow("second click within 10 px empties the selection in mode 0")
        << "click w 5 0\nclick w 20 20\nclick w 20.5 20" << QList<int>{} << false;
    QTest::newRow("two clicks make a window")
        << "click w 28 -2\nclick w 42 12" << QList<int>{1} << false;
  }
  void selection() {
    QFETCH(QString, script);
    QFETCH(QList<int>, selected);
    QFETCH(bool, windowOpen);
    auto r = replay();
    CadCanvas& c = r->canvas();
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    // A std::set iterates in ascending order, so the expected lists are sorted by index and not by
    // the order of the clicks.
    QCOMPARE(QList<int>(c.selectedObjects.begin(), c.selectedObjects.end()), selected);
    QCOMPARE(c.selectionWindowOpen, windowOpen);
  }

  void closeClickKeepsSelectionInMove() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    QVERIFY(r->play("click w 5 0"));
    // The same two close clicks empty the selection in mode 0. While objects are being picked for
    // a move, they must leave it alone.
    c.toolMode = ToolMode::MoveSelect;
    QVERIFY(r->play("click w 20 20\nclick w 20.5 20"));
    QCOMPARE(c.selectedObjects, std::set<int>{0});
  }

  void doubleClick() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    CadCanvas::TableEntity t =
        CadCanvas::buildTableEntity("T", {}, {"a", "b"}, {{"1", "2"}}, {}, 2);
    t.originX = 50;
    t.originY = 30;
    c.tables.push_back(t);
    CadCanvas::SurveyPoint s;
    s.x = 51;
    s.y = 29;
    c.surveyPoints.push_back(s);
    // The survey point lies 1 unit right of and below the table origin, and the log must show its
    // edit and none for the table. The second double click falls inside the square, away from its
    // sides; the third hits empty space, logs nothing and keeps the square selected.
    QVERIFY(r->play("dclick w 51 29\ndclick w 35 5\ndclick w 20 40"));
    QStringList log;
    for (const QString& l : r->log)
      if (l != "selectionChanged()") log << l;
    QCOMPARE(log, (QStringList{"editSurveyPoint(0)", "perimeterInfo(1)"}));
    QCOMPARE(c.selectedObjects, std::set<int>{1});
  }

  void contextMenu() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    // The flag is static and shared with the other tests, so its value is kept here and put back
    // after the scripts.
    const bool had = CadCanvas::clipboardHasContent_;
    CadCanvas::clipboardHasContent_ = false;
    // With an empty clipboard the first request, over empty space, opens no menu, while the one on
    // the line does. The same empty spot gives a menu once there is something to paste, hence two
    // log entries for three requests.
    QVERIFY(r->play("context 700 50\ncontext w 5 0"));
    CadCanvas::clipboardHasContent_ = true;
    QVERIFY(r->play("context 700 50"));
    CadCanvas::clipboardHasContent_ = had;
    // The menu is reported in global coordinates, so both expected positions are mapped from the
    // widget.
    const QPoint g1 = c.mapToGlobal(c.toScreen(QPointF(5, 0)).toPoint()),
                 g2 = c.mapToGlobal(QPoint(700, 50));
    QStringList log;
    for (const QString& l : r->log)
      if (l != "selectionChanged()") log << l;
    QCOMPARE(log, (QStringList{QStringLiteral("contextMenu(%1,%2)").arg(g1.x()).arg(g1.y()),
                               QStringLiteral("contextMenu(%1,%2)").arg(g2.x()).arg(g2.y())}));
  }

  void middleDoublePress_data() {
    QTest::addColumn<int>("apart");
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("5 px apart: extents") << 5 << true;
    QTest::newRow("13 px apart: two pans") << 13 << false;
  }
  void middleDoublePress() {
    QFETCH(int, apart);
    QFETCH(bool, zoomed);
    auto r = replay();
    CadCanvas& c = r->canvas();
    // The second press is not released, so a press that counts as a new pan leaves panning on,
    // while one taken as a double press changes the scale from 10 instead.
    QVERIFY(
        r->play(QStringLiteral("press 300 300 middle\nrelease 300 300 middle\npress %1 300 middle")
                    .arg(300 + apart)));
    QCOMPARE(c.viewScale != 10, zoomed);
    QCOMPARE(c.panning, !zoomed);
  }

  void escapeClearsHighlightAndSelection() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.highlightPolylines = {{QPointF(0, 0), QPointF(1, 1)}};
    QVERIFY(r->play("click w 5 0\nkey Escape"));
    QVERIFY(c.highlightPolylines.empty());
    QVERIFY(c.selectedObjects.empty());
  }

  void panFollowsThePointer() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    // Two moves show that the pan follows the total distance from the press: (20, -20) pixels turn
    // (-300, 200) into (-280, 180). The move after the release must not shift it further.
    QVERIFY(r->play(
        "press 300 300 middle\nmove 317 289\nmove 320 280\nrelease 320 280 middle\nmove 400 400"));
    QCOMPARE(c.panX, -280.0);
    QCOMPARE(c.panY, 180.0);
    QVERIFY(!c.panning);
  }
};

QTEST_MAIN(TestCanvasPointer)
#include "tst_canvas_pointer.moc"
