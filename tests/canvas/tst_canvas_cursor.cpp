// The painted cursor on QWidget::grab of a shown canvas: the crosshair's arms and
// colours, the vertex tools' hover marks, the snap square, and no cursor on paper.
// The view puts world (0, 0) at pixel (100, 100), 10 pixels a metre.
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"

namespace {
// The view appearance is static, shared by every canvas in the process. The destructor puts it
// back even when a failing QCOMPARE returns early from the test function, so one row's colours
// can't leak into the next.
struct AppearanceGuard {
  CadCanvas::ViewAppearance saved = CadCanvas::viewAppearance();
  ~AppearanceGuard() { CadCanvas::setViewAppearance(saved); }
};

// Whether a pixel within `r` of (x, y) has the colour (each channel within tol).
bool near(const QImage& img, int x, int y, const QColor& c, int r = 1, int tol = 40) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      // Pixels past the image border are skipped, so an area wholly outside the image counts as no
      // match.
      if (!img.rect().contains(x + dx, y + dy)) continue;
      const QColor p = img.pixelColor(x + dx, y + dy);
      if (std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
          std::abs(p.blue() - c.blue()) <= tol)
        return true;
    }
  return false;
}

// RGB32 makes every pixel opaque, so the exact QColor comparisons aren't upset by alpha.
QImage shot(CanvasReplay& r) {
  return r.canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The last two setView arguments shift the world origin from the canvas centre in pixels. With
// zeros on a 200 by 200 canvas it falls on (100, 100).
std::unique_ptr<CanvasReplay> replay() {
  auto r = std::make_unique<CanvasReplay>(QSize(200, 200));
  r->setView(10, 0, 0);
  return r;
}
}  // namespace

// QtTest runs each slot once for each row of the _data slot of the same name. Each run builds its
// own canvas.
class TestCanvasCursor : public QObject {
  Q_OBJECT
 private slots:
  void crosshair_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("white");
    QTest::newRow("10, black") << 10 << false;
    QTest::newRow("10, white") << 10 << true;
    QTest::newRow("4000, black") << 4000 << false;
    QTest::newRow("4000, white") << 4000 << true;
  }
  void crosshair() {
    QFETCH(int, size);
    QFETCH(bool, white);
    // Declared before the replay, so it is destroyed after it and the canvas never outlives the
    // changed appearance.
    AppearanceGuard guard;
    CadCanvas::ViewAppearance a = CadCanvas::viewAppearance();
    a.crosshairSize = size;
    a.whiteBackground = white;
    CadCanvas::setViewAppearance(a);
    auto r = replay();
    QVERIFY(r->play("move 100 100"));
    const QImage img = shot(*r);
    const QColor line(white ? "#20252b" : "#f2f5f8"), back(white ? Qt::white : Qt::black);
    // The arms run along row and column 100; the halo beside them is the background's.
    QCOMPARE(img.pixelColor(100 + 8, 100), line);
    QCOMPARE(img.pixelColor(100 - 8, 100), line);
    QCOMPARE(img.pixelColor(100, 100 - 8), line);
    QCOMPARE(img.pixelColor(100 + 8, 99), back);
    QCOMPARE(img.pixelColor(100 + 8, 101), back);
    // Size 10 must end between 8 and 13 pixels from the centre. Size 4000 overshoots the 200 pixel
    // canvas, so its arms must reach the border pixels 0 and 199.
    if (size == 10) {
      QCOMPARE(img.pixelColor(100 + 13, 100), back);
      QCOMPARE(img.pixelColor(100, 100 + 13), back);
    } else {
      QCOMPARE(img.pixelColor(199, 100), line);
      QCOMPARE(img.pixelColor(0, 100), line);
      QCOMPARE(img.pixelColor(100, 199), line);
    }
    // Nowhere else but the cross and its small square.
    QCOMPARE(img.pixelColor(150, 150), back);
    QCOMPARE(img.pixelColor(20, 30), back);
  }

  void noCursorOnPaper() {
    auto r = replay();
    QVERIFY(r->play("move 100 100"));
    r->canvas().printRendering = true;
    const QImage img = shot(*r);
    // The 80 pixels of the cursor's row, where the horizontal arm would lie, must be exactly
    // white.
    for (int x = 60; x < 140; ++x) QCOMPARE(img.pixelColor(x, 100), QColor(Qt::white));
  }

  void hoverMarks_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QPointF>("from");  // world ends of the one polyline
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("marked");
    const QColor red("#ff453a"), green("#34c759");
    // World 0.7 is 7 pixels right of the cursor, hence probe x 107. The other end, at y -10, lands
    // on row 200, just off the image and far out of reach.
    QTest::newRow("remove: vertex 7 px away")
        << 2 << false << QPointF(0.7, 0) << QPointF(0.7, -10) << QPoint(107, 100) << red << true;
    QTest::newRow("remove: vertex 9 px away")
        << 2 << false << QPointF(0.9, 0) << QPointF(0.9, -10) << QPoint(109, 100) << red << false;
    QTest::newRow("remove keeps 8 px with wide snap")
        << 2 << true << QPointF(0.9, 0) << QPointF(0.9, -10) << QPoint(109, 100) << red << false;
    // World y points up, so y -6 is row 160. The ends are about 78 pixels from the cursor, but the
    // segment's nearest point is straight below it, at 60.
    QTest::newRow("insert: segment 60 px away with wide snap")
        << 1 << true << QPointF(-5, -6) << QPointF(5, -6) << QPoint(100, 160) << green << true;
    QTest::newRow("insert: 80 px away with wide snap")
        << 1 << true << QPointF(-5, -8) << QPointF(5, -8) << QPoint(100, 180) << green << false;
    QTest::newRow("insert: 60 px away without wide snap")
        << 1 << false << QPointF(-5, -6) << QPointF(5, -6) << QPoint(100, 160) << green << false;
  }
  void hoverMarks() {
    QFETCH(int, mode);
    QFETCH(bool, wide);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    QFETCH(bool, marked);
    auto r = replay();
    CadCanvas& c = r->canvas();
    // The line's own colour differs from both mark colours by more than 50 in some channel, so it
    // can't pass for a mark.
    c.appendPolyline({from, to}, QColor("#d7dde5"), "0", {});
    c.toolMode = mode;
    c.wideSnap = wide;
    QVERIFY(r->play("move 100 100"));
    const QImage img = shot(*r);
    QCOMPARE(near(img, probe.x(), probe.y(), colour, 0, 50), marked);
    // The pick box is there in both modes, and no crosshair.
    QVERIFY(near(img, 95, 100, QColor("#dfe6ee"), 0, 60));
    // The pick box check would also accept the crosshair's colour, at most 19 away in a channel,
    // so this looks for an arm beyond the box, with a tight tolerance.
    QVERIFY(!near(img, 100 + 30, 100, QColor("#f2f5f8"), 0, 10));
  }

  void snapSquare_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<double>("vertexX");  // world x of a vertex at world y 0
    QTest::addColumn<int>("side");        // 0: no square
    QTest::newRow("snap 5 px: 12") << 3 << true << false << 0.5 << 12;
    QTest::newRow("wide 5 px: 12 in the snap colour") << 3 << false << true << 0.5 << 12;
    QTest::newRow("wide 30 px: 18 in the wide colour") << 3 << false << true << 3.0 << 18;
    QTest::newRow("idle: none") << 0 << true << true << 0.5 << 0;
    QTest::newRow("only perpendicular: none") << 3 << false << false << 0.5 << 0;
  }
  void snapSquare() {
    QFETCH(int, mode);
    QFETCH(bool, snap);
    QFETCH(bool, wide);
    QFETCH(double, vertexX);
    QFETCH(int, side);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.surveyPoints.push_back(CadCanvas::SurveyPoint());
    c.surveyPoints[0].x = vertexX;
    // A tiny marker and no name keep the point's own drawing away from the probed edges.
    c.surveyPoints[0].markerSize = 0.01;
    c.surveyPoints[0].showName = false;
    c.toolMode = mode;
    c.snapEnabled = snap;
    c.wideSnap = wide;
    // Perpendicular snap is on only when the other two are off, which makes the last row test it
    // alone.
    c.perpendicularSnap = !snap && !wide;
    QVERIFY(r->play("move 100 100"));
    const QImage img = shot(*r);
    const int bx = 100 + int(vertexX * 10);
    const QColor snapColour = CadCanvas::viewAppearance().snapColor,
                 wideColour = CadCanvas::viewAppearance().wideSnapColor;
    // For a vertex at 0.5, bx is 105 and a 12 pixel square has edges near rows 94 and 106, an 18
    // pixel one near 91 and 109. With a radius of 1 the searched rows don't overlap, so one size
    // can't pass for the other.
    auto edge = [&](int s, const QColor& col) {
      // antialiased edges: partly covered pixels, hence the wide tolerance
      return near(img, bx + 3, 100 - s / 2, col, 1, 100) &&
             near(img, bx + 3, 100 + s / 2, col, 1, 100);
    };
    // Both sizes are checked in every row, so the wrong square fails as well as a missing one.
    // With side 0 neither may appear.
    QCOMPARE(edge(12, snapColour), side == 12);
    QCOMPARE(edge(18, wideColour), side == 18);
  }
};

// The widget grab needs an application object, which this main creates.
QTEST_MAIN(TestCanvasCursor)
#include "tst_canvas_cursor.moc"
