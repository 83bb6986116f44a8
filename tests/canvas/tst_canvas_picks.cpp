// Point, polyline and rectangle picks driven through the real canvas as a user drives
// them. The view puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/ResultText.h"
#include "tests/common/RunTool.h"

namespace {
// The callbacks write their results as text through these helpers, so a whole run can be compared
// as one list of strings.
QString num(double v) {
  return ResultText::number(v);
}
QString pts(const std::vector<QPointF>& v) {
  return ResultText::points(v);
}
QString rectText(const QRectF& r) {
  return ResultText::rect(r);
}

// The log without the paint's selection reports and the focus hand-backs of the starts.
QStringList results(const CanvasReplay& r) {
  // Everything else stays in the list, so an unexpected message or callback makes the comparison
  // fail.
  QStringList out;
  for (const QString& s : r.log)
    if (s != "selectionChanged()" && s != "focusCommandLine()") out << s;
  return out;
}

std::unique_ptr<CanvasReplay> replay(QSize size = QSize(800, 600)) {
  auto r = std::make_unique<CanvasReplay>(size);
  // The pan is in pixels from the widget's centre: 400 - 300 = 100 and 300 + 200 = 500 put the
  // world origin where the tables expect it. A widget of another width keeps the origin at its
  // centre.
  r->setView(10, size.width() == 800 ? -300 : 0, size.width() == 800 ? 200 : 0);
  return r;
}

// Logs the delivered vertices and, after the bar, the click in world coordinates; pixel (304, 400)
// reads as 20.4,10. The callbacks hold a reference to r, so it must outlive the pick.
void startPolylinePick(CanvasReplay& r, bool closedOnly, bool traceAreas) {
  r.canvas().startPolylinePick(
      [&r](const std::vector<QPointF>& v, const QPointF& p) {
        r.log << QStringLiteral("picked(%1|%2)").arg(pts(v), pts({p}));
      },
      [&r] { r.log << "cancelled()"; }, closedOnly, traceAreas);
}

// Uses the same log format as startPolylinePick(), so one table can serve both kinds of pick.
void startOpenPolylinePick(CanvasReplay& r) {
  r.canvas().startOpenPolylinePick(
      [&r](const std::vector<QPointF>& v, const QPointF& p) {
        r.log << QStringLiteral("picked(%1|%2)").arg(pts(v), pts({p}));
      },
      [&r] { r.log << "cancelled()"; });
}

// These strings are both parsed as input and pasted into the expected log, so their numbers must
// be written just as ResultText writes them. The ring is closed because its first and last
// vertices are equal; its right edge lies at pixel x = 300.
const char* kRing = "0,0 20,0 20,20 0,20 0,0";
// Runs along pixel y = 400 through the ring and on to pixel x = 400, which leaves a stretch far
// from the ring to click on.
const char* kOpen = "-5,10 30,10";
}  // namespace

// Each test starts a pick on a fresh CanvasReplay, plays a script of clicks, drags and keys, and
// checks what the callbacks delivered. A toolMode of 0 means the pick has ended; any other value
// means it still waits for input.
class TestCanvasPicks : public QObject {
  Q_OBJECT
 private slots:
  // In the 1000 × 500 widget the 100 m × 50 m preview fills the view at 10 px/m, and 85 % of that
  // is 8.5. At 5 px/m it takes only 500 × 250 pixels, so the view is left alone and not zoomed in.
  void pointPickZoom_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("expected");
    QTest::newRow("20 px/m zooms out to 8.5") << 20.0 << 8.5;
    QTest::newRow("5 px/m left alone") << 5.0 << 5.0;
  }
  // The view zooms about its centre so the 100 m × 50 m preview fits; only the view
  // changes, the drawing is not marked changed.
  void pointPickZoom() {
    QFETCH(double, scale);
    QFETCH(double, expected);
    auto r = replay(QSize(1000, 500));
    CadCanvas& c = r->canvas();
    c.viewScale = scale;
    // Multiplying by the scale puts world point (-40, -30) at the centre in both rows. With no
    // pan, a zoom that changed only the scale would still pass the centre check.
    c.panX = 40 * scale;
    c.panY = -30 * scale;
    const QPointF centre = c.toWorld(QPointF(500, 250));
    c.startPointPick([&r](const QPointF& p) { r->log << "point(" + pts({p}) + ")"; },
                     [&r] { r->log << "cancel()"; }, QSizeF(100, 50), {});
    QCOMPARE(c.viewScale, expected);
    QCOMPARE(c.toWorld(QPointF(500, 250)), centre);
    QCOMPARE(c.modified, false);
    QCOMPARE(c.toolMode, int(ToolMode::PointPick));
    QVERIFY(r->play("click 600 250"));
    // The expected point is worked out with the view after the zoom, so the click must use the new
    // scale as well.
    QCOMPARE(results(*r), QStringList{"point(" + pts({c.toWorld(QPointF(600, 250))}) + ")"});
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(c.modified, false);
  }

  void polylinePick_data() {
    QTest::addColumn<QStringList>(
        "lines");  // vertex lists; a trailing "L" puts the line on locked layer L
    QTest::addColumn<int>(
        "kind");  // 0 closed only, 1 any, 2 closed only + traced areas, 3 near a click
    QTest::addColumn<QString>("click");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("selected");
    const QString msgClosed =
        "text(Nenhuma polilinha FECHADA nesse local — clique bem dentro da área ou em cima da "
        "borda de um perímetro "
        "fechado (1º e último vértice no mesmo ponto))";
    const QString msgNear =
        "text(Nenhuma polilinha perto o bastante do clique (clique bem em cima da linha))";
    QTest::newRow("closed only: 4 px outside the border")
        << QStringList{kRing} << 0 << "304 400"
        << QStringList{QString("picked(%1|20.4,10)").arg(kRing)} << 0 << QList<int>{0};
    // Together with the row above this puts the reach between 4 and 7 pixels. A miss does not end
    // the pick: the mode stays 9 and the user can click again.
    QTest::newRow("closed only: 7 px outside writes the message")
        << QStringList{kRing} << 0 << "307 400" << QStringList{msgClosed} << 9 << QList<int>{};
    // The open line lies at pixel x = 305, nearer to the click than the ring and added later, yet
    // the closed ring wins.
    QTest::newRow("closed only: an open line on top, the ring 4 px away")
        << QStringList{kRing, "20.5,-5 20.5,30"} << 0 << "304 400"
        << QStringList{QString("picked(%1|20.4,10)").arg(kRing)} << 0 << QList<int>{0};
    // Closed only is a preference: an open line is delivered when no ring is in reach, here 50
    // pixels away.
    QTest::newRow("closed only: an open line with no ring near is taken")
        << QStringList{kRing, kOpen} << 0 << "350 400"
        << QStringList{QString("picked(%1|25,10)").arg(kOpen)} << 0 << QList<int>{1};
    QTest::newRow("closed only: a locked ring is not taken")
        << QStringList{QString(kRing) + " L"} << 0 << "304 400" << QStringList{msgClosed} << 9
        << QList<int>{};
    QTest::newRow("any: the open line")
        << QStringList{kRing, kOpen} << 1 << "350 401"
        << QStringList{QString("picked(%1|25,9.9)").arg(kOpen)} << 0 << QList<int>{1};
    QTest::newRow("any: nothing near")
        << QStringList{kRing} << 1 << "450 450" << QStringList{msgClosed} << 9 << QList<int>{};
    // The inner line splits the ring in two, but the click falls 2 pixels outside both halves, so
    // the border under it gives the whole ring.
    QTest::newRow("traced areas: the perimeter's own line takes the perimeter")
        << QStringList{kRing, "10,0 10,20"} << 2 << "302 400"
        << QStringList{QString("picked(%1|20.2,10)").arg(kRing)} << 0 << QList<int>{0};
    // The lines lie at pixel y = 400 and 398, so a click at 399 is equally far from both and the
    // index decides.
    QTest::newRow("near a click: the higher index of two")
        << QStringList{kOpen, "-5,10.2 30,10.2"} << 3 << "350 399"
        << QStringList{"picked(-5,10.2 30,10.2|25,10.1)"} << 0 << QList<int>{1};
    QTest::newRow("near a click: a locked line never")
        << QStringList{QString(kOpen) + " L"} << 3 << "350 400" << QStringList{msgNear} << 45
        << QList<int>{};
    QTest::newRow("near a click: 9 px is too far")
        << QStringList{kOpen} << 3 << "350 409" << QStringList{msgNear} << 45 << QList<int>{};
  }
  void polylinePick() {
    QFETCH(QStringList, lines);
    QFETCH(int, kind);
    QFETCH(QString, click);
    QFETCH(QStringList, log);
    QFETCH(int, mode);
    QFETCH(QList<int>, selected);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.layerLocked.insert("L", true);
    for (const QString& l : lines) {
      QStringList words = l.split(' ');
      // The trailing "L" is a marker and not a vertex, so it has to go before the words are parsed
      // as coordinates.
      const bool locked = words.last() == "L";
      if (locked) words.removeLast();
      CadCanvas::Vertices v;
      for (const QString& w : words)
        v << QPointF(w.section(',', 0, 0).toDouble(), w.section(',', 1, 1).toDouble());
      c.appendPolyline(v, Qt::white, locked ? "L" : "0", {});
    }
    if (kind == 3)
      startOpenPolylinePick(*r);
    else
      startPolylinePick(*r, kind != 1, kind == 2);
    QVERIFY(r->play("click " + click));
    QCOMPARE(results(*r), log);
    QCOMPARE(c.toolMode, mode);
    QCOMPARE(c.selectedObjects, std::set<int>(selected.begin(), selected.end()));
    // Escape afterwards: the cancel callback only while the pick still runs, and once.
    QVERIFY(r->play("key Escape\nkey Escape"));
    QCOMPARE(results(*r).count("cancelled()"), mode == 0 ? 0 : 1);
  }

  // The area traced around a click inside a perimeter: a parcel cut off by a separate
  // line comes back as its own closed ring with nothing selected; an area of 98 % of the
  // perimeter or more gives the perimeter itself. Rings are compared with shapely.
  void tracedAreas_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("expected");  // WKT of the delivered area
    QTest::addColumn<QList<int>>("selected");
    const QString perimeter = "0,0 40,0 40,20 0,20 0,0";
    // The line cuts the 40 × 20 perimeter into halves of 400 m². The traced half is no object of
    // the drawing, so there is nothing to select.
    QTest::newRow("a parcel cut by a separate line")
        << QStringList{perimeter, "20,0 20,20"} << "w 10 10"
        << "POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0))" << QList<int>{};
    QTest::newRow("the perimeter alone")
        << QStringList{perimeter} << "w 10 10"
        << "POLYGON ((0 0, 40 0, 40 20, 0 20, 0 0))" << QList<int>{0};
    // The cut takes 0.5 m² of 800 and leaves about 99.94 %, above the 98 % limit, so the perimeter
    // comes back with its corner and is selected.
    QTest::newRow("a corner cut off leaves 99.9 %")
        << QStringList{perimeter, "0,1 1,0"} << "w 10 10"
        << "POLYGON ((0 0, 40 0, 40 20, 0 20, 0 0))" << QList<int>{0};
  }
  void tracedAreas() {
    QFETCH(QStringList, lines);
    QFETCH(QString, click);
    QFETCH(QString, expected);
    QFETCH(QList<int>, selected);
    auto r = replay();
    CadCanvas& c = r->canvas();
    for (const QString& l : lines) {
      CadCanvas::Vertices v;
      for (const QString& w : l.split(' '))
        v << QPointF(w.section(',', 0, 0).toDouble(), w.section(',', 1, 1).toDouble());
      c.appendPolyline(v, Qt::white, "0", {});
    }
    // Stays empty if the callback never runs, which the size check below catches before front() is
    // called.
    std::vector<QPointF> ring;
    c.startPolylinePick([&](const std::vector<QPointF>& v, const QPointF&) { ring = v; }, [] {},
                        true, true);
    QVERIFY(r->play("click " + click));
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(c.selectedObjects, std::set<int>(selected.begin(), selected.end()));
    // Even a triangle needs four points here, since the first one is repeated at the end.
    QVERIFY(ring.size() >= 4);
    QCOMPARE(ring.front(), ring.back());
    QStringList coords;
    for (const QPointF& p : ring) coords << QStringLiteral("[%1, %2]").arg(num(p.x()), num(p.y()));
    // Shapely's equals() compares the shapes, so the start vertex and the direction of the ring do
    // not matter.
    const QJsonObject o = RunTool::pythonJson(
        "import json, sys\nfrom shapely import wkt\nfrom shapely.geometry import Polygon\n"
        "got = Polygon(json.loads(sys.argv[1]))\nwant = wkt.loads(sys.argv[2])\n"
        "print(json.dumps({'equal': bool(got.equals(want)), 'area': got.area}))",
        {"[" + coords.join(", ") + "]", expected});
    QVERIFY2(o.value("equal").toBool(), qPrintable(QString::number(o.value("area").toDouble())));
  }

  void rectangle_data() {
    QTest::addColumn<bool>("draw");  // the drawing tool, else the plain pick
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("mode");
    // The longer side wins: 10 against 4 gives a side of 10. The log shows x, y, width and height.
    QTest::newRow("Shift drag (0, 0) to (10, 4) gives a square")
        << true << "drag w 0 0 w 10 4 shift" << QStringList{"rect(0,0,10,10)"} << 0;
    QTest::newRow("plain drag (0, 0) to (10, 4)")
        << true << "drag w 0 0 w 10 4" << QStringList{"rect(0,0,10,4)"} << 0;
    // The side is |dy| = 5 and the signs are kept, so the corner moves from (-3, 5) to (-5, 5).
    QTest::newRow("Shift clicks (0, 0) then (-3, 5)")
        << true << "click w 0 0 shift\nclick w -3 5 shift" << QStringList{"rect(-5,0,5,5)"} << 0;
    QTest::newRow("|dx| equal to |dy| takes |dx|")
        << true << "click w 0 0 shift\nclick w 4 -4 shift" << QStringList{"rect(0,-4,4,4)"} << 0;
    // Such a short drag sets only the first corner, and mode 37 waits for the second.
    QTest::newRow("a drag of 8 px is a click")
        << true << "drag 100 500 108 500" << QStringList{} << 37;
    // The corner comes from the press at pixel (100, 500), not from the release 8 pixels further
    // on; otherwise x would start at 0.8.
    QTest::newRow("a drag of 8 px, then the second click")
        << true << "drag 100 500 108 500\nclick w 6 3" << QStringList{"rect(0,0,6,3)"} << 0;
    QTest::newRow("two clicks on one point end in the cancel callback")
        << true << "click w 2 2\nclick w 2 2" << QStringList{"cancel()"} << 0;
    // Zero height alone is enough to end in the cancel callback instead of a flat rectangle.
    QTest::newRow("two clicks on one horizontal line")
        << true << "click w 2 2\nclick w 9 2" << QStringList{"cancel()"} << 0;
    QTest::newRow("Escape after the first corner")
        << true << "click w 2 2\nkey Escape\nkey Escape" << QStringList{"cancel()"} << 0;
    // This drag is 100 pixels long, so it is the plain pick and not the short distance that keeps
    // it from finishing.
    QTest::newRow("pick: a drag does not give the second corner")
        << false << "drag w 0 0 w 10 4 shift" << QStringList{} << 37;
    QTest::newRow("pick: Shift does not square")
        << false << "click w 0 0 shift\nclick w -3 5 shift" << QStringList{"rect(-3,0,3,5)"} << 0;
    QTest::newRow("pick: Escape before any corner")
        << false << "key Escape" << QStringList{"cancel()"} << 0;
  }
  void rectangle() {
    QFETCH(bool, draw);
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(int, mode);
    auto r = replay();
    CadCanvas& c = r->canvas();
    auto onRect = [&r](const QRectF& rc) { r->log << "rect(" + rectText(rc) + ")"; };
    auto onCancel = [&r] { r->log << "cancel()"; };
    if (draw)
      c.startRectangleDraw(onRect, onCancel);
    else
      c.startRectanglePick(onRect, onCancel);
    // Both tools run in mode 37; this flag is what tells them apart.
    QCOMPARE(c.rectangleDrawMode, draw);
    QString error;
    QVERIFY2(r->play(script, &error), qPrintable(error));
    QCOMPARE(results(*r), log);
    QCOMPARE(c.toolMode, mode);
    // A finished or cancelled run must clear both flags, or the next start would inherit them.
    if (mode == 0) {
      QVERIFY(!c.rectangleCornerSet);
      QVERIFY(!c.rectangleDrawMode);
    }
  }

  // A new start cancels the rectangle before it: its cancel callback runs once.
  void rectangleCancelledByAnotherStart() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.startRectangleDraw([&r](const QRectF&) { r->log << "first rect"; },
                         [&r] { r->log << "first cancel"; });
    QVERIFY(r->play("click w 1 1"));
    c.startRectanglePick([&r](const QRectF& rc) { r->log << "rect(" + rectText(rc) + ")"; },
                         [&r] { r->log << "cancel()"; });
    QVERIFY(!c.rectangleDrawMode);
    // The first click repeats the old corner on purpose. Had that corner been kept, the click
    // would have closed a rectangle of zero size and run the cancel callback.
    QVERIFY(r->play("click w 1 1\nclick w 3 4"));
    QCOMPARE(results(*r), (QStringList{"first cancel", "rect(1,1,2,3)"}));
  }
};

QTEST_MAIN(TestCanvasPicks)
#include "tst_canvas_picks.moc"
