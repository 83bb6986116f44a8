// The previews of the geometry-edit tools in the painted scene: each row sets a tool's
// state and looks for its pen colour along the shape the preview must draw, and for
// none of it where nothing is drawn. The view puts world (x, y) at pixel
// (100 + 10x, 500 − 10y).
#include <QPainter>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/PolylineText.h"

namespace {
QImage paint(CadCanvas& c) {
  QImage img(c.size(), QImage::Format_ARGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  c.paintScene(p);
  p.end();
  return img;
}

bool near(QRgb a, const QColor& b) {
  return qAbs(qRed(a) - b.red()) <= 12 && qAbs(qGreen(a) - b.green()) <= 12 &&
         qAbs(qBlue(a) - b.blue()) <= 12;
}

// How many of the pixels on the straight run from world a to world b (one per pixel
// step) have the colour.
int countOn(const QImage& img, const CadCanvas& c, QPointF a, QPointF b, const QColor& color) {
  const QPointF sa = c.toScreen(a), sb = c.toScreen(b);
  const int n = int(std::max(std::fabs(sb.x() - sa.x()), std::fabs(sb.y() - sa.y())));
  int hits = 0;
  for (int k = 0; k <= n; ++k) {
    const QPointF f = sa + (sb - sa) * (n ? double(k) / n : 0);
    const QPoint q(int(std::floor(f.x())), int(std::floor(f.y())));  // the pixel holding the point
    if (img.rect().contains(q) && near(img.pixel(q), color)) ++hits;
  }
  return hits;
}
}  // namespace

class TestCanvasEditPreviews : public QObject {
  Q_OBJECT
 private slots:
  void previews_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("atLeast");
    QTest::newRow("corte escolhido") << "trim"
                                     << "#ffaa00" << QPointF(2, 0) << QPointF(18, 0) << 150;
    QTest::newRow("limite escolhido") << "extend"
                                      << "#ffaa00" << QPointF(2, 0) << QPointF(18, 0) << 150;
    QTest::newRow("ponta livre") << "extend"
                                 << "#22d3ee" << QPointF(29.7, 20) << QPointF(30.3, 20) << 5;
    QTest::newRow("fechada sem ponta") << "extend"
                                       << "#22d3ee" << QPointF(-0.3, 30) << QPointF(0.3, 30) << 0;
    QTest::newRow("contorno tracejado") << "boundary"
                                        << "#ffd60a" << QPointF(1, 30) << QPointF(9, 30) << 30;
    QTest::newRow("abertura em vermelho")
        << "boundary"
        << "#ff3b30" << QPointF(30.9, 20) << QPointF(30.9, 20) << 1;
    QTest::newRow("malha: perímetro") << "mesh"
                                      << "#2ecc71" << QPointF(2, 0) << QPointF(18, 0) << 150;
    QTest::newRow("malha: ilha") << "mesh"
                                 << "#ff4d4d" << QPointF(1, 34) << QPointF(9, 34) << 70;
    QTest::newRow("offset sob o cursor")
        << "offset"
        << "#22d3ee" << QPointF(2, 2.05) << QPointF(18, 2.05) << 60;
    QTest::newRow("alongar: linha tracejada")
        << "lengthen"
        << "#ffd60a" << QPointF(20.5, 0) << QPointF(24.5, 0) << 15;
    QTest::newRow("alongar: nada sem alvo")
        << "lengthen-none"
        << "#ffd60a" << QPointF(20.5, 0) << QPointF(24.5, 0) << 0;
  }
  void previews() {
    QFETCH(QString, tool);
    QFETCH(QString, color);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, atLeast);
    CanvasReplay r;
    CadCanvas& c = r.canvas();
    r.setView(10, -300, 200);
    // 0: a straight line, 1: an open L, 2: a closed square, 3: a square above.
    for (const char* l :
         {"0,0 20,0", "25,20 30,20", "0,30 10,30 10,40 0,40 0,30", "0,34 10,34 10,36 0,36 0,34"})
      c.appendPolyline(PolylineText::parse(QString::fromLatin1(l)), QColor("#404040"), "0", {});
    c.cursorWorld = QPointF(60, -20);
    if (tool == "trim") {
      c.toolMode = ToolMode::TrimCut;
      c.trimEdges = {0};
    } else if (tool == "extend") {
      c.toolMode = ToolMode::ExtendEnds;
      c.keySelection = {0};
    } else if (tool == "boundary") {
      c.toolMode = ToolMode::TrueBoundaryPick;
      c.boundaryResult = {{0, 30}, {10, 30}, {10, 40}, {0, 40}};
      c.boundaryGaps = {{30, 20}};
    } else if (tool == "mesh") {
      c.toolMode = ToolMode::MeshIslands;
      c.meshBoundaryObject = 0;
      c.meshBoundaryIndices = {3, 99};
    } else if (tool == "offset") {
      c.toolMode = ToolMode::OffsetSide;
      c.offsetObject = 0;
      c.offsetDistance = 2.05;  // a pixel row's middle, so a thin pen covers it whole
      c.cursorWorld = QPointF(10, 5);
    } else if (tool == "lengthen" || tool == "lengthen-none") {
      c.startLengthen(0, 5);
      c.cursorWorld = tool == "lengthen" ? QPointF(19, 0) : QPointF(60, -20);
    }
    const QImage img = paint(c);
    const int hits = countOn(img, c, from, to, QColor(color));
    if (atLeast == 0)
      QCOMPARE(hits, 0);
    else
      QVERIFY2(hits >= atLeast, qPrintable(QString::number(hits)));
  }
};

QTEST_MAIN(TestCanvasEditPreviews)
#include "tst_canvas_edit_previews.moc"
