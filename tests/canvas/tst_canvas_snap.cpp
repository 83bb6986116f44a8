// The snap rules one by one on a small drawing. The view puts world (x, y) at pixel
// (400 + 10x, 300 − 10y) of an 800 x 600 canvas.
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

namespace {
// The rule rows share this picture. Layer "0" gets no entry in either layer map here, yet its
// polyline is expected to snap like that of a visible layer.
void drawing(CadCanvas& c) {
  c.resize(800, 600);
  c.viewScale = 10;
  c.panX = 0;
  c.panY = 0;
  c.layerVisible.insert("oculta", false);
  c.layerVisible.insert("travada", true);
  c.layerLocked.insert("travada", true);
  c.appendPolyline({QPointF(0, 0), QPointF(10, 0)}, Qt::white, "0", {});            // 0
  c.appendPolyline({QPointF(0, 20), QPointF(10, 20)}, Qt::white, "oculta", {});     // 1
  c.appendPolyline({QPointF(0, -20), QPointF(10, -20)}, Qt::white, "travada", {});  // 2
  CadCanvas::TableEntity t = CadCanvas::buildTableEntity("T", {}, {"a"}, {{"1"}}, {}, 2);
  t.originX = -20;
  t.originY = 10;
  c.tables.push_back(t);
}
}  // namespace

class TestCanvasSnap : public QObject {
  Q_OBJECT
 private slots:
  // Ten pixels make one world unit at this zoom, so a cursor at x = 1.0 stands 10 px from the
  // vertex (0, 0) and one at 1.2 stands 12 px away. Where no rule should catch, the expected point
  // is the cursor itself.
  void rules_data() {
    QTest::addColumn<QString>(
        "switches");  // letters: s snap, w wide, n nearest, p perpendicular, m midpoint
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPointF>("cursor");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("all off: unchanged") << "" << 0 << QPointF(0.3, 0.4) << QPointF(0.3, 0.4);
    QTest::newRow("nearest alone: nothing") << "n" << 0 << QPointF(5, 0.3) << QPointF(5, 0.3);
    QTest::newRow("10 px: snaps") << "s" << 0 << QPointF(1.0, 0) << QPointF(0, 0);
    QTest::newRow("12 px: does not") << "s" << 0 << QPointF(1.2, 0) << QPointF(1.2, 0);
    QTest::newRow("12 px with perpendicular on: snaps")
        << "sp" << 0 << QPointF(1.2, 0) << QPointF(0, 0);
    QTest::newRow("wide: 70 px") << "w" << 0 << QPointF(-7, 0) << QPointF(0, 0);
    QTest::newRow("hidden layer never") << "s" << 0 << QPointF(0.5, 20) << QPointF(0.5, 20);
    QTest::newRow("locked layer does") << "s" << 0 << QPointF(0.5, -20) << QPointF(0, -20);
    QTest::newRow("nearest point of a segment") << "sn" << 0 << QPointF(5, 0.5) << QPointF(5, 0);
    QTest::newRow("nearest: the vertex itself stays")
        << "sn" << 0 << QPointF(0, 0) << QPointF(0, 0);
    QTest::newRow("a table corner") << "s" << 0 << QPointF(-19.5, 10.2) << QPointF(-20, 10);
    QTest::newRow("perpendicular alone, mode 0: nothing")
        << "p" << 0 << QPointF(4, 1.5) << QPointF(4, 1.5);
    // The line in progress stands at (4, 10). Dropped square onto the segment along y = 0 it lands
    // on (4, 0), 15 px below the cursor.
    QTest::newRow("perpendicular alone, drawing: the foot")
        << "p" << 3 << QPointF(4, 1.5) << QPointF(4, 0);
    // The cursor is 2 units across and 4 units up from the midpoint (5, 0), about 4.47 units or 45
    // px, far outside the 10 px of the plain snap.
    QTest::newRow("midpoint once, 75 px") << "sm" << 3 << QPointF(3, 4) << QPointF(5, 0);
  }
  void rules() {
    QFETCH(QString, switches);
    QFETCH(int, mode);
    QFETCH(QPointF, cursor);
    QFETCH(QPointF, expected);
    CadCanvas c;
    drawing(c);
    c.snapEnabled = switches.contains('s');
    c.wideSnap = switches.contains('w');
    c.nearestSnap = switches.contains('n');
    c.perpendicularSnap = switches.contains('p');
    c.toolMode = mode;
    if (mode == 3) c.polylineInProgress = {QPointF(4, 10)};
    // Arming depends on the current tool, so this must come after toolMode is set;
    // midpointArming() shows the refusal.
    if (switches.contains('m')) QVERIFY(c.armMidpointSnapOverride());
    const QPointF got = c.snapped(cursor);
    QVERIFY2(qAbs(got.x() - expected.x()) < 1e-9 && qAbs(got.y() - expected.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
  }

  void drawnVertices() {
    CadCanvas c;
    drawing(c);
    c.snapEnabled = true;
    c.toolMode = ToolMode::Polyline;
    // Both cursors below stand 5 px from a vertex of the line in progress, so distance alone
    // cannot explain their different results.
    c.polylineInProgress = {QPointF(30, 30), QPointF(40, 30)};
    QCOMPARE(c.snapped(QPointF(30.5, 30)), QPointF(30, 30));    // the first one is a target
    QCOMPARE(c.snapped(QPointF(40.5, 30)), QPointF(40.5, 30));  // the last one is not
  }

  void midpointArming() {
    CadCanvas c;
    drawing(c);
    // A refused request must also leave the flag down. Choosing the Polyline tool is enough to
    // have it accepted, even before the first vertex is placed.
    QVERIFY(!c.armMidpointSnapOverride());
    QVERIFY(!c.midpointSnapArmed);
    c.toolMode = ToolMode::Polyline;
    QVERIFY(c.armMidpointSnapOverride());
  }

  void ortho() {
    CadCanvas c;
    c.ortho = true;
    // Equal offsets count as horizontal. With (4, 5) the vertical offset is larger, so x falls
    // back to that of the anchor.
    QCOMPARE(c.applyOrtho(QPointF(0, 0), QPointF(5, 5)), QPointF(5, 0));
    QCOMPARE(c.applyOrtho(QPointF(0, 0), QPointF(4, 5)), QPointF(0, 5));
    c.polylineInProgress = {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)};
    // Plain ortho from the last vertex (10, 10) would turn this tie into (0, 10) and the outline
    // could not be closed, so an exact hit on the first vertex passes unchanged.
    QCOMPARE(c.polylineNext(QPointF(0, 0)), QPointF(0, 0));  // back on the first vertex
    QCOMPARE(c.polylineNext(QPointF(3, 9)), QPointF(3, 10));
    c.ortho = false;
    QCOMPARE(c.applyOrtho(QPointF(0, 0), QPointF(4, 5)), QPointF(4, 5));
  }
};

QTEST_MAIN(TestCanvasSnap)
#include "tst_canvas_snap.moc"
