// Hatch order by layer rank, the paint primitives, the label overlap test, the selection
// queries, the highlight zoom and the open-gap flash.
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "base/CrashLog.h"
#include "canvas/CadCanvas.h"
#include "tests/common/TimeScale.h"

using V = std::vector<QPointF>;
using Corners = std::vector<QPointF>;
Q_DECLARE_METATYPE(Corners)

class TstCanvasPrimitives : public QObject {
  Q_OBJECT
 private slots:
  void hatchOrder();
  void overlap_data();
  void overlap();
  void textBlock();
  void markersAndLines();
  void exportFailure();
  void selectionQueries();
  void highlightZoom();
  void openGapFlash();
};

namespace {
CadCanvas::HatchEntity hatch(const QString& layer, double x) {
  CadCanvas::HatchEntity h;
  h.layer = layer;
  h.boundary = {QPointF(x, 0), QPointF(x + 1, 0), QPointF(x, 1)};
  return h;
}
QImage blank(QColor c = Qt::black) {
  QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
  img.fill(c);
  return img;
}
}  // namespace

void TstCanvasPrimitives::hatchOrder() {
  CadCanvas c;
  c.addLayer("A");
  c.addLayer("B");
  c.hatches.push_back(hatch("B", 1));  // b1
  c.hatches.push_back(hatch("A", 2));  // a1
  c.hatches.push_back(hatch("B", 3));  // b2
  c.hatches.push_back(hatch("X", 4));  // not listed
  QCOMPARE(c.hatchPaintOrder(), (std::vector<int>{0, 1, 2, 3}));
  c.layerOrder = {"A", "B"};
  c.hasLayerOrder = true;
  const QStringList ordered = c.orderedLayers();
  QVERIFY(ordered.indexOf("A") < ordered.indexOf("B"));
  QCOMPARE(c.hatchPaintOrder(), (std::vector<int>{0, 2, 1, 3}));
  // Bringing b2 to the front of the container does not lift it over layer A.
  c.selectedHatches = {2};
  c.bringSelectionToFront();
  QCOMPARE(c.hatches[3].layer, QString("B"));
  const auto order = c.hatchPaintOrder();
  QCOMPARE(c.hatches[std::size_t(order[2])].layer, QString("A"));
  QCOMPARE(c.hatches[std::size_t(order[3])].layer, QString("X"));
}

void TstCanvasPrimitives::overlap_data() {
  QTest::addColumn<double>("t");
  QTest::addColumn<Corners>("corners");
  QTest::addColumn<bool>("overlaps");
  const Corners box{QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)};
  QTest::newRow("apart") << 7.0 << box << false;
  QTest::newRow("touching") << 8.0 << box << true;
  QTest::newRow("inside") << 10.0 << box << true;
  QTest::newRow("past") << 13.0 << box << false;
  // A rotated label whose bounding box would touch but whose own edge separates.
  const Corners diamond{QPointF(-2, 0), QPointF(0, -2), QPointF(2, 0), QPointF(0, 2)};
  QTest::newRow("diamond apart") << 6.8 << diamond << false;
  QTest::newRow("diamond in") << 8.5 << diamond << true;
  QTest::newRow("no corners") << 10.0 << Corners{} << true;
  const Corners flat{QPointF(-1, 0), QPointF(1, 0), QPointF(1, 0), QPointF(-1, 0)};
  QTest::newRow("flat label apart") << 7.0 << flat << false;
  QTest::newRow("flat label ends the test") << 10.0 << flat << true;
}

void TstCanvasPrimitives::overlap() {
  QFETCH(double, t);
  QFETCH(Corners, corners);
  QFETCH(bool, overlaps);
  QCOMPARE(CadCanvas::labelOverlapsKeepOut(QPointF(10, 0), QPointF(-1, 0), corners,
                                           QRectF(-1, -1, 2, 2), t),
           overlaps);
}

void TstCanvasPrimitives::textBlock() {
  QFont f("DejaVu Sans");
  f.setPixelSize(20);
  const QFontMetricsF fm(f);
  double w = -1, h = -1;
  CadCanvas::textBlockMetrics(fm, {}, w, h);
  QCOMPARE(w, 1.0);
  QCOMPARE(h, fm.descent());
  CadCanvas::textBlockMetrics(fm, {"um"}, w, h);
  QCOMPARE(h, fm.descent());
  CadCanvas::textBlockMetrics(fm, {"um", "linha bem mais longa", ""}, w, h);
  QCOMPARE(w, fm.horizontalAdvance("linha bem mais longa"));
  QCOMPARE(h, 2 * fm.lineSpacing() + fm.descent());
}

void TstCanvasPrimitives::markersAndLines() {
  CadCanvas c;
  c.resize(100, 100);
  const QRectF clip = QRectF(0, 0, 100, 100).adjusted(-6, -6, 6, 6);
  QImage img(120, 100, QImage::Format_ARGB32_Premultiplied);  // wider than the widget
  img.fill(Qt::black);
  QPainter p(&img);
  // The world origin is the widget centre; a vertex on the clip edge gets its marker.
  c.drawVertexMarker(p, clip, QPointF(0, 0), Qt::red);
  c.drawVertexMarker(p, clip, QPointF(56, 0), Qt::green);  // on the edge (x = 106)
  c.drawVertexMarker(p, clip, QPointF(57, 0), Qt::blue);   // 7 px outside
  p.end();
  auto rowHas = [&](int x0, int x1, int y, const QColor& c) {
    for (int x = x0; x <= x1; ++x)
      if (QColor(img.pixel(x, y)) == c) return true;
    return false;
  };
  QVERIFY(rowHas(44, 47, 50, Qt::red));  // left side of the square at x = 45.5
  QVERIFY(rowHas(53, 56, 50, Qt::red));
  QCOMPARE(QColor(img.pixel(50, 50)), QColor(Qt::black));  // no fill
  QVERIFY(rowHas(100, 103, 50, Qt::green));                // left side at 106 - 4.5
  bool blue = false;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 100; ++y) blue |= QColor(img.pixel(x, y)) == QColor(Qt::blue);
  QVERIFY(!blue);

  // One point draws nothing, neither as a polyline nor as a hatch loop.
  QImage one = blank();
  QPainter p1(&one);
  p1.setPen(Qt::white);
  c.drawWorldPolyline(p1, V{QPointF(0, 0)});
  c.drawHatchSelectionOutline(p1, CadCanvas::Vertices{QPointF(0, 0)});
  p1.end();
  QCOMPARE(one, blank());

  // A road-width circle of radius 0 still draws its centre dot; the pick box keeps the painter.
  QImage dot = blank();
  QPainter p2(&dot);
  c.drawRoadWidthCircle(p2, QPointF(0, 0), 0, 200);
  const QPen before = p2.pen();
  CadCanvas::drawPickBox(p2, QPointF(20.7, 20.2));
  QCOMPARE(p2.pen(), before);
  p2.end();
  QCOMPARE(QColor(dot.pixel(50, 50)), QColor("#1e88e5"));
  QVERIFY(QColor(dot.pixel(15, 20)) != QColor(Qt::black));  // left edge of the pick box

  // A polyline is drawn open through its points with the caller's pen.
  QImage line = blank();
  QPainter p3(&line);
  p3.setPen(QPen(Qt::white, 1));
  c.drawWorldPolyline(p3, V{QPointF(-40, 0), QPointF(40, 0), QPointF(40, 40)});
  p3.end();
  QCOMPARE(QColor(line.pixel(20, 50)), QColor(Qt::white));
  QCOMPARE(QColor(line.pixel(90, 30)), QColor(Qt::white));
  QCOMPARE(QColor(line.pixel(50, 30)), QColor(Qt::black));  // not closed
}

void TstCanvasPrimitives::exportFailure() {
  CrashLog::init();
  QString err;
  CadCanvas::reportExportFailure(&err, "Tamanho de papel inválido.");
  QCOMPARE(err, QString("Tamanho de papel inválido."));
  CadCanvas::reportExportFailure(nullptr, "Não foi possível preparar o desenho.");
  QFile log(CrashLog::logFilePath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  QVERIFY(text.contains("exportDrawingImage — Tamanho de papel inválido."));
  QVERIFY(text.contains("exportDrawingImage — Não foi possível preparar o desenho."));
}

void TstCanvasPrimitives::selectionQueries() {
  CadCanvas c;
  c.addPolylines({V{QPointF(0, 0), QPointF(1, 0)}}, "Linhas", false);
  c.polylineColors[0] = Qt::red;
  c.polylineStyles[0] = CadCanvas::LineStyle{3, 0.5};
  CadCanvas::TextLabel t;
  t.color = Qt::red;
  t.layer = "Textos";
  c.textLabels.push_back(t);
  CadCanvas::TableEntity tab;
  tab.layer = "Tabela";
  c.tables.push_back(tab);
  c.currentLineStyle = CadCanvas::LineStyle{2, 0.35};

  c.selectedTables = {0};
  QVERIFY(!c.selectionColor().isValid());
  QCOMPARE(c.selectionLayer(), QString("Tabela"));
  QCOMPARE(c.selectionLineStyle().type, 2);
  QVERIFY(!c.selectionColorsMixed());

  c.selectedObjects = {0};
  c.selectedTextLabels = {5};  // out of range: skipped in the mixed test
  QCOMPARE(c.selectionColor(), QColor(Qt::red));
  QCOMPARE(c.selectionLayer(), QString("Linhas"));
  QCOMPARE(c.selectionLineStyle().type, 3);
  c.selectedTextLabels = {0};
  QVERIFY(!c.selectionColorsMixed());
  c.textLabels[0].color = QColor(255, 0, 0, 128);
  QVERIFY(c.selectionColorsMixed());

  c.selectedObjects = {4};  // beyond the polylines
  QCOMPARE(c.selectionColor(), QColor("#d7dde5"));
  QVERIFY(c.selectionLayer().isNull());
  QCOMPARE(c.selectionLineStyle().type, 1);
  QCOMPARE(c.selectionLineStyle().weightMm, 0.25);
  c.textLabels[0].color = QColor("#d7dde5");
  QVERIFY(!c.selectionColorsMixed());
  c.selectedObjects.clear();
  QCOMPARE(c.selectionColor(), QColor("#d7dde5"));
  QCOMPARE(c.selectionLayer(), QString("Tabela"));
}

void TstCanvasPrimitives::highlightZoom() {
  CadCanvas c;
  c.resize(800, 600);
  c.viewScale = 3;
  c.setHighlight({{QPointF(7, 7)}}, Qt::yellow, true);
  QCOMPARE(c.highlightPolylines.size(), std::size_t(1));
  QCOMPARE(c.highlightColor, QColor(Qt::yellow));
  QCOMPARE(c.viewScale, 3.0);
  c.setHighlight(
      {{QPointF(1000, 2000), QPointF(1100, 2000), QPointF(1100, 2040), QPointF(1000, 2040)}},
      Qt::cyan, true);
  // Zoomed to 170 m x 74 m around the same centre.
  const QRectF v = c.visibleWorldRect();
  QVERIFY(std::abs(v.center().x() - 1050) < 1e-6 && std::abs(v.center().y() - 2020) < 1e-6);
  QVERIFY(std::abs(c.viewScale - 0.95 * std::min(800 / 170.0, 600 / 74.0)) < 1e-9);
  // The overlay is drawn in the highlight colour, unremapped.
  QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  c.drawHighlightOverlays(p);
  p.end();
  const QPointF edge = c.toScreen(QPointF(1000, 2020));
  QCOMPARE(QColor(img.pixel(int(edge.x()), int(edge.y()))), QColor(Qt::cyan));
  c.clearHighlight();
  QVERIFY(c.highlightPolylines.empty());
  QCOMPARE(c.highlightColor, QColor(Qt::cyan));
}

void TstCanvasPrimitives::openGapFlash() {
  // The interval is read at each call: a short first timer and a very long second one
  // show, by order alone, that the earliest timer hides the marker (none is cancelled)
  // and that the point stays the second call's.
  CadCanvas::openGapFlashMs = 200;
  CadCanvas c;
  c.flashOpenGap(QPointF(1, 1));
  QVERIFY(c.openGapFlashing);
  CadCanvas::openGapFlashMs = 1000 * 1000 * 1000;
  c.flashOpenGap(QPointF(2, 2));
  QVERIFY(c.openGapFlashing);
  QCOMPARE(c.openGapPoint, QPointF(2, 2));
  QTRY_VERIFY_WITH_TIMEOUT(!c.openGapFlashing, TimeScale::timeout(20000));
  QCOMPARE(c.openGapPoint, QPointF(2, 2));
  // A destroyed canvas takes its timers with it: the timer must not touch freed memory.
  CadCanvas::openGapFlashMs = 50;
  {
    CadCanvas gone;
    gone.flashOpenGap(QPointF());
  }
  bool fired = false;
  QTimer::singleShot(100, Qt::PreciseTimer, [&] { fired = true; });
  QTRY_VERIFY_WITH_TIMEOUT(fired, TimeScale::timeout(20000));
  CadCanvas::openGapFlashMs = 4000;
}

QTEST_MAIN(TstCanvasPrimitives)
#include "tst_canvas_primitives.moc"
