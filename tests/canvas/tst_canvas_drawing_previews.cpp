// What the drawing and pick tools show while they run: pixels read back from the scene
// painted into an image at screen positions computed from the view, and the read-out
// texts. The view puts world (x, y) at pixel (100 + 10x, 500 − 10y); the background is
// black, so a colour of alpha a painted alone reads as colour · a / 255.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"

namespace {
QImage render(CadCanvas& c) {
  QImage img(c.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  c.paintScene(p);
  p.end();
  if (qEnvironmentVariableIsSet("DUMP_PREVIEW"))
    img.save(QString("/tmp/pv_%1.png").arg(QTest::currentTestFunction()));
  return img;
}

// A colour of alpha a over black.
QColor overBlack(const QColor& c, int a) {
  return QColor(qRound(c.red() * a / 255.0), qRound(c.green() * a / 255.0),
                qRound(c.blue() * a / 255.0));
}

bool near(const QColor& got, const QColor& want, int tol = 2) {
  return std::abs(got.red() - want.red()) <= tol && std::abs(got.green() - want.green()) <= tol &&
         std::abs(got.blue() - want.blue()) <= tol;
}

QString rgb(const QColor& c) {
  return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

#define PROBE(img, x, y, want)                                                                 \
  do {                                                                                         \
    const QColor got_ = (img).pixelColor(int(x), int(y));                                      \
    QVERIFY2(                                                                                  \
        near(got_, want),                                                                      \
        qPrintable(                                                                            \
            QStringLiteral("(%1, %2): %3, want %4").arg(x).arg(y).arg(rgb(got_), rgb(want)))); \
  } while (0)

std::unique_ptr<CanvasReplay> replay() {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  r->setView(10, -300, 200);
  return r;
}

const QColor kBlack(0, 0, 0);
const QColor kCyan("#22d3ee");
}  // namespace

class TestCanvasDrawingPreviews : public QObject {
  Q_OBJECT
 private slots:
  void readouts_data() {
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("want");
    QTest::newRow("zero rubber band") << CadCanvas::lengthReadout(0) << "0,00 m";
    QTest::newRow("thousands") << CadCanvas::lengthReadout(1234.567) << "1.234,57 m";
    QTest::newRow("typed as typed")
        << CadCanvas::typedDistanceReadout("12,5") << "Distância: 12,5 m";
    QTest::newRow("rectangle") << CadCanvas::rectangleReadout(3, 5.125, false) << "3,00 × 5,13 m";
    QTest::newRow("square") << CadCanvas::rectangleReadout(5, 5, true)
                            << "5,00 × 5,00 m (Shift: quadrado)";
    QTest::newRow("lateral") << CadCanvas::roadModeReadout(true) << "LATERAL";
    QTest::newRow("axis") << CadCanvas::roadModeReadout(false) << "EIXO";
  }
  void readouts() {
    QFETCH(QString, got);
    QFETCH(QString, want);
    QCOMPARE(got, want);
  }

  // The length badge sits at the cursor + (18, 26): its fill shows just left of the
  // text only with the switch on and nothing typed.
  void lengthBadge_data() {
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("badge");
    QTest::newRow("switch on") << true << "" << true;
    QTest::newRow("switch off") << false << "" << false;
    QTest::newRow("typed digits win") << true << "12,5" << false;
  }
  void lengthBadge() {
    QFETCH(bool, switchOn);
    QFETCH(QString, typed);
    QFETCH(bool, badge);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.startPolyline();
    QVERIFY(r->play("click w 20 20\nclick w 25 20\nmove w 25 20"));
    c.showSegmentLength = switchOn;
    c.typedDistance = typed;
    const QImage img = render(c);
    const QPointF at = c.toScreen(QPointF(25, 20)) + QPointF(18 - 3, 26);
    PROBE(img, at.x(), at.y(), badge ? overBlack(QColor(20, 24, 28), 220) : kBlack);
    // The square of the first vertex of the line in progress.
    PROBE(img, 302, 302, c.paintedColor(c.currentColor));
    PROBE(img, 305, 305, kBlack);
  }

  void selectionRectangle_data() {
    QTest::addColumn<bool>("crossing");
    QTest::newRow("crossing") << true;
    QTest::newRow("window") << false;
  }
  void selectionRectangle() {
    QFETCH(bool, crossing);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.cursorWorld = c.toWorld(QPointF(700, 50));
    c.selectionWindowOpen = true;
    c.rubberBandStart = crossing ? QPointF(300, 300) : QPointF(100, 100);
    c.rubberBandEnd = crossing ? QPointF(100, 100) : QPointF(300, 300);
    const QImage img = render(c);
    const QColor sel = CadCanvas::viewAppearance().selectionHighlightColor;
    PROBE(img, 200, 200, overBlack(sel, crossing ? 48 : 32));
    PROBE(img, 350, 200, kBlack);
  }

  void sigefWall() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.appendPolyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, Qt::white, "0", {});
    c.layerVisible.insert("H", false);
    c.appendPolyline({QPointF(20, 0), QPointF(30, 0)}, Qt::white, "H", {});
    c.startSigefWallPick([](const std::vector<QPointF>&, bool) {});
    QVERIFY(r->play("move w 10 30\nclick w 10 0"));
    const QImage img = render(c);
    const QColor red("#ff3b30"), amber("#ffcc33");
    PROBE(img, 150, 500, red);  // along the line
    PROBE(img, 100, 503, red);  // the vertex circle, below the line
    PROBE(img, 100, 494, kBlack);
    PROBE(img, 197, 504, amber);   // the picked point's square over the vertex
    PROBE(img, 250, 500, kBlack);  // the hidden layer's line
    PROBE(img, 200, 350, amber);   // from the picked point to the cursor
  }

  void pointPickGhosts() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    CadCanvas::PointPickGhostTemplate g;
    g.fills = {{QPointF(-2, -2), QPointF(2, -2), QPointF(2, 2), QPointF(-2, 2)}};
    c.startPointPick([](const QPointF&) {}, [] {}, QSizeF(20, 10), g);
    QCOMPARE(c.viewScale, 10.0);
    QVERIFY(r->play("move w 30 30"));
    const QImage img = render(c);
    PROBE(img, 410, 210, overBlack(kCyan, 40));  // the fill, beside the crosshair
    PROBE(img, 300, 249, kCyan);                 // the size ghost's corner (20, 25)
    PROBE(img, 450, 220, kBlack);
  }

  // An aimed ghost turns its +y axis toward the cursor: a template line along +x from
  // the anchor (20, 20) with the cursor west of it points north.
  void aimedGhost() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    CadCanvas::PointPickGhostTemplate g;
    g.polylines = {{QPointF(0, 0), QPointF(5, 0)}};
    g.aimed = true;
    g.pivotX = 20.05;  // on a pixel's middle
    g.pivotY = 20;
    c.startPointPick([](const QPointF&) {}, [] {}, QSizeF(-1, -1), g);
    QVERIFY(r->play("move w 0 20"));
    const QImage img = render(c);
    PROBE(img, 300, 275, overBlack(kCyan, 130));  // (20, 22.5)
    PROBE(img, 325, 300, kBlack);                 // (22.5, 20) would be the unturned line
  }

  void rectangleRubberBand() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.startRectangleDraw([](const QRectF&) {}, [] {});
    QVERIFY(r->play("click w 0 0\nmove w 20 10"));
    const QImage img = render(c);
    PROBE(img, 150, 470, overBlack(kCyan, 25));
    PROBE(img, 150, 520, kBlack);
  }

  void markersAndPrintWindow() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.startConfrontanteMarkerPick({QPointF(0, 0), QPointF(20, 0)}, [](const std::set<int>&) {});
    QVERIFY(r->play("click w 20 0\nmove w 40 40"));
    QImage img = render(c);
    PROBE(img, 300, 500, QColor("#ff9f0a"));
    PROBE(img, 100, 500, kBlack);
    c.pickPrintWindow([](QRectF, bool) {});
    QVERIFY(r->play("click w 0 0\nmove w 20 10"));
    img = render(c);
    PROBE(img, 150, 450, overBlack(QColor("#ffaa00"), 32));
    PROBE(img, 150, 550, kBlack);
  }

  // A road in points mode shows the dashed circles only: no band to the cursor.
  void roadPointsMode() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.startRoadDraw([](const std::vector<QPointF>&) {}, QColor("#00ff00"), "p", 2, false, true);
    QVERIFY(r->play("click w 0 0\nmove w 30 0"));
    const QImage img = render(c);
    PROBE(img, 250, 500, kBlack);             // the would-be rubber band
    PROBE(img, 100, 500, QColor("#1e88e5"));  // the dot at the clicked point
    PROBE(img, 110, 505, overBlack(QColor("#4fc3f7"), 230 / 6));
  }

  void roadMixedBand_data() {
    QTest::addColumn<bool>("lateral");
    QTest::newRow("lateral: amber band") << true;
    QTest::newRow("axis: road-coloured band") << false;
  }
  void roadMixedBand() {
    QFETCH(bool, lateral);
    auto r = replay();
    CadCanvas& c = r->canvas();
    c.startRoadDrawMixed([](const std::vector<QPointF>&, const std::vector<int>&) {});
    QVERIFY(r->play("click w 0 0\nclick w 10 0\nmove w 10 30"));
    if (lateral) c.roadLateralMarks.emplace_back(1, true);
    const QImage img = render(c);
    // A dash of the band from the cursor down to the last vertex, 10 px from the vertex.
    PROBE(img, 200, 490,
          lateral ? overBlack(QColor(0xff, 0xb3, 0x00), 220) : overBlack(QColor("#ff3b30"), 210));
  }
};

QTEST_MAIN(TestCanvasDrawingPreviews)
#include "tst_canvas_drawing_previews.moc"
