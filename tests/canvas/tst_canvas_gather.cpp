// Tools that gather clicks for a caller: roads, the SIGEF wall, neighbour marks, the
// print window and the export selection, driven as a user drives them. The view puts
// world (x, y) at pixel (100 + 10x, 500 − 10y) unless a case sets its own.
#include <QAction>
#include <QMenu>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/ResultText.h"

namespace {
using ResultText::ints;
using ResultText::withoutSelectionReports;
QString num(double v) {
  return ResultText::number(v);
}
QString pts(const std::vector<QPointF>& v) {
  return ResultText::points(v);
}

// The widget's centre is pixel (400, 300), and the offsets -300 and 200 move the world origin from
// there to (100, 500). At scale 10 a metre is 10 px, so a click 0.2 m away from a vertex is 2 px
// away from it.
std::unique_ptr<CanvasReplay> replay() {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  r->setView(10, -300, 200);
  return r;
}

// The road menu answered by object name, one answer per right click; each menu is
// logged with its actions as text|object name|enabled.
void answerMenus(CanvasReplay& r, const QStringList& answers) {
  // The queue is shared with the callback because the canvas keeps the callback after this
  // function returns, and each menu has to take up the answers where the last one stopped. The
  // callback also holds r by reference, so r must outlive any menu the canvas opens.
  auto queue = std::make_shared<QStringList>(answers);
  r.canvas().execMenuCallback = [&r, queue](QMenu* m) -> QAction* {
    QStringList items;
    for (QAction* a : m->actions())
      items << QStringLiteral("%1|%2|%3").arg(a->text(), a->objectName()).arg(a->isEnabled());
    // Logged before an answer is picked, so the menu stands in the log ahead of whatever the
    // answer sets off.
    r.log << "menu(" + items.join(';') + ")";
    // With the answers used up, neither of the road menu's named actions matches and the callback
    // returns null, as when a user closes the menu without choosing.
    const QString want = queue->isEmpty() ? QString() : queue->takeFirst();
    // The match is by name alone, so a disabled action is returned too. The row with the disabled
    // switch relies on this: the canvas itself must ignore such an answer.
    for (QAction* a : m->actions())
      if (a->objectName() == want) return a;
    return nullptr;
  };
}

const QString kFinish = "Deseja finalizar?|estradaFinalizar|1";
// The switch action keeps one object name and changes its text: it offers the lateral while the
// road follows the axis, and the axis while it follows the lateral.
const QString kToLateral = "Seguir a estrada pela lateral?|estradaTrocar|1";
const QString kToAxis = "Seguir a estrada pelo eixo?|estradaTrocar|1";
const QString kNowLateral =
    "text(Estrada — agora pela LATERAL: clique na beira da estrada (a faixa vai pro lado de dentro "
    "do perímetro) · "
    "botão direito: finalizar ou voltar pro eixo)";
const QString kNowAxis =
    "text(Estrada — agora pelo EIXO: clique no meio da estrada · botão direito: finalizar ou "
    "seguir pela lateral)";
const QString kDefaultPrompt =
    "text(Estrada — desenhe o traçado (pelo eixo ou pela lateral): clique adiciona · Backspace "
    "desfaz o último · "
    "Enter finaliza · Esc cancela)";
}  // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data. The slots here
// follow one order: build a canvas, start the tool with a callback that writes its result to the
// log, drop the start's own messages, play the script, then compare the log and the state the tool
// leaves behind.
class TestCanvasGather : public QObject {
  Q_OBJECT
 private slots:
  // In scripts "click w x y" is in world metres and "click x y" in pixels. The result reads
  // mixed(vertices|kinds), with one kind per segment: 0 for the axis, 1 for the lateral.
  void mixedRoad_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("log");
    // The switch is made with C as the last vertex, so it takes effect from C on: five vertices
    // give four segments, A-B and B-C with kind 0, C-D and D-E with kind 1. The right clicks add
    // no vertex, wherever they fall.
    QTest::newRow("A B C on the axis, D E lateral")
        << "click w 0 0\nclick w 10 0\nclick w 20 0\nclick w 0 0 right\nclick w 30 0\nclick w 40 "
           "0\nclick w 0 0 right"
        << QStringList{"estradaTrocar", "estradaFinalizar"}
        << QStringList{"menu(" + kFinish + ";" + kToLateral + ")", kNowLateral,
                       "menu(" + kFinish + ";" + kToAxis + ")",
                       "mixed(0,0 10,0 20,0 30,0 40,0|0,0,1,1)"};
    // Both switches fall on vertex 1 with no segment drawn between them, so they cancel out and
    // both segments stay 0, though both prompts are still shown.
    QTest::newRow("switching back at the same vertex is no switch")
        << "click w 0 0\nclick w 10 0\nclick w 0 0 right\nclick w 0 0 right\nclick w 20 0\nkey "
           "Enter"
        << QStringList{"estradaTrocar", "estradaTrocar"}
        << QStringList{"menu(" + kFinish + ";" + kToLateral + ")", kNowLateral,
                       "menu(" + kFinish + ";" + kToAxis + ")", kNowAxis,
                       "mixed(0,0 10,0 20,0|0,0)"};
    // Backspace takes the only vertex away, but a switch at vertex 0 says how the road begins. It
    // is kept, and the first segment drawn afterwards is lateral.
    QTest::newRow("a switch at vertex 0 outlives Backspace")
        << "click w 0 0\nclick w 0 0 right\nkey Backspace\nclick w 5 5\nclick w 6 6\nkey Space"
        << QStringList{"estradaTrocar"}
        << QStringList{"menu(" + kFinish + ";" + kToLateral + ")", kNowLateral, "mixed(5,5 6,6|1)"};
    // The switch sits on vertex 2. Two Backspaces leave just vertex 0, so the switch goes with its
    // vertex and the new segment to (10, 10) is an axis one.
    QTest::newRow("Backspace below a switch drops it")
        << "click w 0 0\nclick w 10 0\nclick w 20 0\nclick w 0 0 right\nkey Backspace\nkey "
           "Backspace\n"
           "click w 10 10\nkey Return"
        << QStringList{"estradaTrocar"}
        << QStringList{"menu(" + kFinish + ";" + kToLateral + ")", kNowLateral,
                       "mixed(0,0 10,10|0)"};
    // With no vertex yet the switch is listed as disabled. The test answers with it all the same,
    // and the road must come out as plain axis with no prompt in between.
    QTest::newRow("the switch is disabled before the first vertex")
        << "click w 0 0 right\nclick w 1 1\nclick w 2 2\nkey Enter" << QStringList{"estradaTrocar"}
        << QStringList{"menu(" + kFinish + ";Seguir a estrada pela lateral?|estradaTrocar|0)",
                       "mixed(1,1 2,2|0)"};
    QTest::newRow("no choice changes nothing")
        << "click w 0 0\nclick w 0 0 right\nclick w 1 0\nkey Enter" << QStringList{}
        << QStringList{"menu(" + kFinish + ";" + kToLateral + ")", "mixed(0,0 1,0|0)"};
    // Finishing through the menu meets the same two-point minimum as the keys do. The tool still
    // ends, and the callback is not called.
    QTest::newRow("one vertex accepted is refused")
        << "click w 0 0\nclick w 0 0 right" << QStringList{"estradaFinalizar"}
        << QStringList{"menu(" + kFinish + ";" + kToLateral + ")",
                       "text(Estrada — desenhe pelo menos 2 pontos)", "focusCommandLine()"};
  }
  void mixedRoad() {
    QFETCH(QString, script);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, log);
    auto r = replay();
    CadCanvas& c = r->canvas();
    answerMenus(*r, answers);
    c.startRoadDrawMixed([&r](const std::vector<QPointF>& v, const std::vector<int>& k) {
      r->log << QStringLiteral("mixed(%1|%2)").arg(pts(v), ints(k));
    });
    // A road is drawn with the ordinary polyline tool; the two flags are what send its result to
    // the callback.
    QVERIFY(c.roadDrawing && c.roadMixed);
    QCOMPARE(c.toolMode, int(ToolMode::Polyline));
    r->log.clear();
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    QCOMPARE(withoutSelectionReports(r->log), log);
    // These checks hold for every row, the refused road included: no mode, flag, switch mark or
    // vertex may leak into the next command.
    QCOMPARE(c.toolMode, 0);
    QVERIFY(!c.roadDrawing && !c.roadMixed && c.roadLateralMarks.empty() &&
            c.polylineInProgress.empty());
    // A road belongs to the caller. Even a finished one adds no polyline to the drawing and no
    // undo step.
    QCOMPARE(c.polylines.size(), std::size_t(0));
    QCOMPARE(c.undoDepth(), 0);
  }

  // The two flags change what a road of one vertex does: by default it is refused with a message,
  // emptyIfShort hands the caller an empty list, and pointsMode hands over the single vertex.
  void road_data() {
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("emptyIfShort");
    QTest::addColumn<bool>("pointsMode");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("default prompt, two vertices")
        << "" << false << false << "click w 0 0\nclick w 3 4\nkey Enter"
        << QStringList{kDefaultPrompt, "road(0,0 3,4)"};
    QTest::newRow("own prompt only")
        << "Trace a estrada" << false << false << "click w 0 0\nclick w 3 4\nkey Space"
        << QStringList{"text(Trace a estrada)", "road(0,0 3,4)"};
    QTest::newRow("one vertex refused")
        << "p" << false << false << "click w 0 0\nkey Enter"
        << QStringList{"text(p)", "text(Estrada — desenhe pelo menos 2 pontos)",
                       "focusCommandLine()"};
    QTest::newRow("one vertex, empty list wanted")
        << "p" << true << false << "click w 0 0\nkey Enter" << QStringList{"text(p)", "road()"};
    QTest::newRow("one vertex in points mode")
        << "p" << false << true << "click w 0 0\nkey Enter" << QStringList{"text(p)", "road(0,0)"};
    // The same clicks as in the next row: in points mode (3, 4) arrives as clicked although ortho
    // is on.
    QTest::newRow("points mode takes clicks unbent by ortho")
        << "p" << false << true << "call toggleOrtho\nclick w 0 0\nclick w 3 4\nkey Enter"
        << QStringList{"text(p)", "road(0,0 3,4)"};
    // From (0, 0) the click moves 3 in x and 4 in y. The larger move wins, so the vertex is put at
    // (0, 4).
    QTest::newRow("ortho bends the axis")
        << "p" << false << false << "call toggleOrtho\nclick w 0 0\nclick w 3 4\nkey Enter"
        << QStringList{"text(p)", "road(0,0 0,4)"};
    // Three vertices would be enough for a road, yet Escape drops them and the callback is not
    // called.
    QTest::newRow("Escape after three vertices")
        << "p" << false << false << "click w 0 0\nclick w 1 0\nclick w 2 0\nkey Escape"
        << QStringList{"text(p)", "text(Cancelado)", "focusCommandLine()"};
    QTest::newRow("cancel drops the road silently")
        << "p" << false << false << "click w 0 0\nclick w 1 0\ncall cancelCommand"
        << QStringList{"text(p)", "focusCommandLine()"};
  }
  void road() {
    QFETCH(QString, prompt);
    QFETCH(bool, emptyIfShort);
    QFETCH(bool, pointsMode);
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.startRoadDraw([&r](const std::vector<QPointF>& v) { r->log << "road(" + pts(v) + ")"; },
                    QColor("#00ff00"), prompt, 4, emptyIfShort, pointsMode);
    // Set after the start on purpose. The start runs a cancel of its own, and a cancel empties
    // these guides, so setting them earlier would leave nothing for the last checks to look at.
    c.setRoadReference({{QPointF(0, 0), QPointF(5, 5)}}, {QPointF(1, 1)}, 3);
    // The log is not cleared as in the other slots, because the rows also check the prompt written
    // by the start.
    r->log.removeAll("focusCommandLine()");  // the start's own cancel
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    QCOMPARE(withoutSelectionReports(r->log), log);
    QCOMPARE(c.toolMode, 0);
    QVERIFY(!c.roadDrawing);
    QCOMPARE(c.polylines.size(), std::size_t(0));
    // An abandoned road takes its guides with it; a finished one leaves them to the caller.
    const bool abandoned = log.contains("text(Cancelado)") || script.contains("cancelCommand");
    // A road refused for having one vertex does not count as abandoned here: its row has neither
    // the cancel text nor the cancel call, so the guides must still be there.
    QCOMPARE(c.roadReferenceLines.empty(), abandoned);
    QCOMPARE(c.roadReferenceAxis.empty(), abandoned);
  }

  // The result reads wall(vertices|closed). The last column is the tool mode after the script: 0
  // where the tool has ended, 12 where it still waits for points.
  void sigefWall_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("mode");
    // A (0, 0), B (10, 0), C (10, 10) on layer 0; D (30, 0) on a locked layer.
    QTest::newRow("the same vertex twice is stored once")
        << false << "click w 0 0\nclick w 0.2 0\nclick w 10 0\nkey Space"
        << QStringList{"wall(0,0 10,0|0)"} << 0;
    QTest::newRow("A B A") << false << "click w 0 0\nclick w 10 0\nclick w 0 0\nkey Space"
                           << QStringList{"wall(0,0 10,0 0,0|0)"} << 0;
    // Closing repeats the first point at the end, so three picked points become four.
    QTest::newRow("A B C closed") << false << "click w 0 0\nclick w 10 0\nclick w 10 10\nkey C"
                                  << QStringList{"wall(0,0 10,0 10,10 0,0|1)"} << 0;
    // The list already ends on its first point, so closing appends nothing and just sets the flag.
    QTest::newRow("A B A closed stays") << false << "click w 0 0\nclick w 10 0\nclick w 0 0\nkey C"
                                        << QStringList{"wall(0,0 10,0 0,0|1)"} << 0;
    // The press at (50, 50) is far from any vertex and adds none; it closes the two points A B
    // into A B A.
    QTest::newRow("a right press closes")
        << false << "click w 0 0\nclick w 10 0\nclick w 50 50 right"
        << QStringList{"wall(0,0 10,0 0,0|1)"} << 0;
    // Enter does not finish this tool. Backspace takes C back and Enter takes B back, which leaves
    // A; then C is picked again and Space finishes with A C.
    QTest::newRow("Backspace and Enter take points back")
        << false
        << "click w 0 0\nclick w 10 0\nclick w 10 10\nkey Backspace\nkey Enter\nclick w 10 10\nkey "
           "Space"
        << QStringList{"wall(0,0 10,10|0)"} << 0;
    // Space, C and a right press are all ignored with one point, and the tool goes on waiting
    // instead of cancelling.
    QTest::newRow("one point does not finish")
        << false << "click w 0 0\nkey Space\nkey C\nclick w 40 40 right" << QStringList{} << 12;
    // A is at pixel (100, 500), so the click at 107 misses it. That leaves B alone, and one point
    // is too few for Space to finish.
    QTest::newRow("7 px is too far without wide snapping")
        << false << "click 107 500\nclick w 10 0\nkey Space" << QStringList{} << 12;
    QTest::newRow("5 px is near enough") << false << "click 105 500\nclick w 10 0\nkey Space"
                                         << QStringList{"wall(0,0 10,0|0)"} << 0;
    // A is at pixel 100 and B at pixel 200. The click at 140 is 40 px from A and 60 px from B, the
    // one at 160 the other way round, so each takes the nearer vertex from a distance that normal
    // snapping refuses.
    QTest::newRow("50 px with wide snapping") << true << "click 140 500\nclick 160 500\nkey Space"
                                              << QStringList{"wall(0,0 10,0|0)"} << 0;
    // The first two clicks hit D and the survey point exactly and still add nothing, so the wall
    // starts at B.
    QTest::newRow("a locked vertex or a survey point is no wall point")
        << false << "click w 30 0\nclick w 20 20\nclick w 10 0\nclick w 0 0\nkey Space"
        << QStringList{"wall(10,0 0,0|0)"} << 0;
  }
  void sigefWall() {
    QFETCH(bool, wide);
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(int, mode);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.appendPolyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, Qt::white, "0", {});
    // Locked before the pick starts, so that D is on screen but cannot be picked.
    c.layerLocked.insert("L", true);
    c.appendPolyline({QPointF(30, 0), QPointF(30, 5)}, Qt::white, "L", {});
    CadCanvas::SurveyPoint s;
    s.x = s.y = 20;
    c.surveyPoints.push_back(s);
    c.wideSnap = wide;
    c.startSigefWallPick([&r](const std::vector<QPointF>& v, bool closed) {
      r->log << QStringLiteral("wall(%1|%2)").arg(pts(v)).arg(closed);
    });
    QCOMPARE(c.toolMode, int(ToolMode::SigefWallPick));
    r->log.clear();
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    QCOMPARE(withoutSelectionReports(r->log), log);
    QCOMPARE(c.toolMode, mode);
    // Checked just for the rows that end: while the tool waits, the points picked so far must
    // stay.
    if (mode == 0) QVERIFY(c.sigefWallPoints.empty());
  }

  // The perimeter's vertices are numbered 0 (0, 0), 1 (20, 0), 2 (20, 20) and 3 (0, 20). In the
  // last column 0 means the pick has ended and 40 that it goes on.
  void markers_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("mode");
    const QString one =
        "text(Inserir Confrontantes — 1 marcado(s); Enter/Espaço termina (mín. 2), ESC cancela)";
    const QString two =
        "text(Inserir Confrontantes — 2 marcado(s); Enter/Espaço termina (mín. 2), ESC cancela)";
    const QString fewer =
        "text(Inserir Confrontantes — marque pelo menos 2 vértices antes de terminar)";
    // Vertex 1 is at pixel (300, 500). The second click on it removes its mark, so the count goes
    // 1, 0, 1, 2. Vertex 2 is marked before vertex 0, but the result is a set and comes out
    // ascending.
    QTest::newRow("5 px from vertex 1, twice, then vertices 2 and 0")
        << "click 305 500\nclick 305 500\nclick w 20 20\nclick w 0 0\nkey Enter"
        << QStringList{one, "text(Inserir Confrontantes — marca removida (0 marcado(s)))", one, two,
                       "marks(0,2)"}
        << 0;
    // The first click is on the dashed line, 10 m from the perimeter. It marks the vertex where
    // that line ends, (0, 20), not a vertex near the click.
    QTest::newRow("a dashed line ending on vertex 3")
        << "click w -10 25\nclick w 20 0\nkey Space" << QStringList{one, two, "marks(1,3)"} << 0;
    // The click is on the middle of the line's first segment. The line's nearest end is (20.02,
    // 20), 2 cm from vertex 2, which is too far to count as touching, so no mark is made.
    QTest::newRow("a dashed line 0.02 m short of the perimeter")
        << "click w 35 25.01"
        << QStringList{"text(Inserir Confrontantes — essa linha tracejada não encosta no perímetro selecionado)"} << 40;
    // The click is right on the line, yet the message is the one for an empty spot: a solid line
    // is not considered at all.
    QTest::newRow("a solid line is not a neighbour line")
        << "click w -10 -5"
        << QStringList{"text(Inserir Confrontantes — nenhum vértice do perímetro nem linha tracejada aqui perto)"} << 40;
    QTest::newRow("one mark does not finish")
        << "click w 0 0\nkey Return" << QStringList{one, fewer} << 40;
  }
  void markers() {
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(int, mode);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.appendPolyline({QPointF(-10, 30), QPointF(-10, 20), QPointF(0, 20)}, Qt::white, "0",
                     {2, 0.25});  // dashed, ends on vertex 3
    // Its style type is 6 and that of the line above is 2; both count as dashed, while type 1
    // below is solid.
    c.appendPolyline({QPointF(40, 20.02), QPointF(30, 30), QPointF(20.02, 20)}, Qt::white, "0",
                     {6, 0.25});
    c.appendPolyline({QPointF(-20, -5), QPointF(0, -5)}, Qt::white, "0", {1, 0.25});
    c.startConfrontanteMarkerPick({QPointF(0, 0), QPointF(20, 0), QPointF(20, 20), QPointF(0, 20)},
                                  [&r](const std::set<int>& m) {
                                    r->log << "marks(" +
                                                  ints(std::vector<int>(m.begin(), m.end())) + ")";
                                  });
    r->log.clear();
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    QCOMPARE(withoutSelectionReports(r->log), log);
    QCOMPARE(c.toolMode, mode);
  }

  // The result reads window(x, y, width, height, accepted), in world metres with the lower corner
  // first.
  void printWindow_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("mode");
    QTest::newRow("a drag (0, 0) to (10, 5)")
        << 10.0 << false << "drag w 0 0 w 10 5"
        << QStringList{"focusCommandLine()", "window(0,0,10,5,1)"} << 0;
    // At 2 px/m the two corners are about 1.4 px from the line's ends and snap to (0, 0) and (10,
    // 5). The snapped window then grows by 4 m on every side: x and y become -4, the width 10 + 8
    // = 18 and the height 5 + 8 = 13.
    QTest::newRow("snapped corners at 2 px/m grow by 4 m")
        << 2.0 << true << "drag w 0.5 0.5 w 10.5 5.5"
        << QStringList{"focusCommandLine()", "window(-4,-4,18,13,1)"} << 0;
    // A press and release in one place sets the first corner, and a second click sets the other. A
    // window of height 0 is accepted.
    QTest::newRow("a click, then a second click 300 px away")
        << 10.0 << false << "click w 0 0\nmove w 15 10\nclick w 30 0"
        << QStringList{"focusCommandLine()", "window(0,0,30,0,1)"} << 0;
    QTest::newRow("a click waits")
        << 10.0 << false << "click w 0 0\nmove w 15 10" << QStringList{} << 20;
    // Escape still calls the callback, with an empty window and accepted 0, so the caller is not
    // left waiting. Here the callback comes before the focus change; in the accepted rows it comes
    // after.
    QTest::newRow("Escape") << 10.0 << false << "click w 0 0\nkey Escape"
                            << QStringList{"window(0,0,0,0,0)", "focusCommandLine()"} << 0;
  }
  void printWindow() {
    QFETCH(double, scale);
    QFETCH(bool, snap);
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(int, mode);
    auto r = replay();
    CadCanvas& c = r->canvas();
    // The offsets are in pixels, so the world origin stays at (100, 500) whatever the row's scale.
    r->setView(scale, -300, 200);
    // The line's ends are what the corners can snap to; the rows without snapping show that it
    // does not affect them.
    c.appendPolyline({QPointF(0, 0), QPointF(10, 5)}, Qt::white, "0", {});
    c.snapEnabled = snap;
    c.pickPrintWindow([&r](QRectF w, bool ok) {
      r->log << QStringLiteral("window(%1,%2,%3,%4,%5)")
                    .arg(num(w.x()), num(w.y()), num(w.width()), num(w.height()))
                    .arg(ok);
    });
    r->log.clear();
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    QCOMPARE(withoutSelectionReports(r->log), log);
    QCOMPARE(c.toolMode, mode);
  }

  void exportSelection() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.appendPolyline({QPointF(0, 0), QPointF(10, 0)}, Qt::white, "0", {});
    CadCanvas::TextLabel t;
    t.x = 20;
    t.y = 20;
    t.text = "Rótulo";
    c.textLabels.push_back(t);
    // Selected beforehand to show that the start drops an earlier selection.
    c.selectedObjects.insert(0);
    int calls = 0;
    c.startExportSelection([&] { ++calls; });
    QVERIFY(c.selectedObjects.empty());
    QCOMPARE(c.toolMode, int(ToolMode::ExportSelection));
    // A text label alone is not enough to export. Both ways of finishing, the direct call and
    // Enter, must leave the tool waiting and the callback uncalled.
    c.selectedTextLabels.insert(0);
    QVERIFY(!c.finishExportSelection());
    QVERIFY(r->play("key Enter"));
    QCOMPARE(c.toolMode, int(ToolMode::ExportSelection));
    QCOMPARE(calls, 0);
    // The click falls on the middle of the line and selects it, so now Enter finishes.
    QVERIFY(r->play("click w 5 0\nkey Enter"));
    QCOMPARE(calls, 1);
    QCOMPARE(c.toolMode, 0);
    // The selection is kept after finishing, since it is what the caller goes on to export.
    QCOMPARE(c.selectedObjects, std::set<int>{0});
    // Once the tool has ended, finishing again is refused, so the callback cannot run twice.
    QVERIFY(!c.finishExportSelection());
    QCOMPARE(calls, 1);
  }
};

// The class is declared in this .cpp, so its generated moc code has to be included below it.
QTEST_MAIN(TestCanvasGather)
#include "tst_canvas_gather.moc"
