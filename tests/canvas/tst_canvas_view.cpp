// The view transform, zooming, fitting and the off-screen render size.
#include <QWheelEvent>
#include <QtTest>

#include "canvas/CadCanvas.h"

using V = std::vector<QPointF>;

// Each private slot is run by QtTest as a test of its own and builds its own canvas, so no view
// state passes from one to another. A slot ending in _data fills the rows for the test of the same
// name, which then runs once per row. Tests that check screen positions first size the canvas to
// 800 by 600, which puts the view centre at (400, 300).
class TstCanvasView : public QObject {
  Q_OBJECT
 private slots:
  void transformRoundTrip();
  void wheel_data();
  void wheel();
  void zoomLimits();
  void zoomToWorldRect();
  void zoomExtents();
  void zoomExtentsLeavesStrayObjectsOut();
  void zoomExtentsShowsWholeTexts_data();
  void zoomExtentsShowsWholeTexts();
  void drawingBounds();
  void printRenderSize_data();
  void printRenderSize();
  void printPreviewCache();
};

void TstCanvasView::transformRoundTrip() {
  CadCanvas c;
  c.resize(800, 600);
  QCOMPARE(c.toScreen(QPointF(0, 0)), QPointF(400, 300));
  QVERIFY(c.toScreen(QPointF(0, 10)).y() < 300);  // y grows upward
  // The pans nearly cancel the point's scaled coordinates: 512345.678 * 0.0137 is about 7019 and
  // 7012345.432 * 0.0137 about 96069. Large terms are thus added and subtracted, and the way back
  // must still land within a millionth of a unit.
  c.viewScale = 0.0137;
  c.panX = -6853.25;
  c.panY = 96010.5;
  const QPointF p(512345.678, 7012345.432);
  const QPointF back = c.toWorld(c.toScreen(p));
  QVERIFY(std::abs(back.x() - p.x()) < 1e-6 && std::abs(back.y() - p.y()) < 1e-6);
}

void TstCanvasView::wheel_data() {
  QTest::addColumn<int>("delta");
  QTest::addColumn<double>("factor");
  QTest::newRow("up") << 120 << 1.15;
  // The step depends on the sign of the delta, not on its size.
  QTest::newRow("up 240, one step") << 240 << 1.15;
  QTest::newRow("down") << -120 << 1 / 1.15;
  // A vertical delta of 0 counts as not positive, so a purely horizontal turn zooms out.
  QTest::newRow("horizontal only") << 0 << 1 / 1.15;
}

void TstCanvasView::wheel() {
  QFETCH(int, delta);
  CadCanvas c;
  c.resize(800, 600);
  c.viewScale = 2;
  c.panX = 30;
  const QPointF at(123, 456);
  // The world point under the cursor is taken before the event, because the zoom must keep it at
  // the same pixel. The cursor is off centre, so a zoom about the view centre would fail here.
  const QPointF world = c.toWorld(at);
  // For the row with delta 0 the event carries a horizontal delta of 120, so it is a real wheel
  // turn and not an empty one.
  QWheelEvent e(at, c.mapToGlobal(at), QPoint(), QPoint(delta == 0 ? 120 : 0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&c, &e);
  QFETCH(double, factor);
  QVERIFY(qFuzzyCompare(c.viewScale, 2 * factor));
  const QPointF again = c.toScreen(world);
  QVERIFY(std::abs(again.x() - at.x()) < 1e-9 && std::abs(again.y() - at.y()) < 1e-9);
}

void TstCanvasView::zoomLimits() {
  CadCanvas c;
  c.resize(800, 600);
  for (int i = 0; i < 200; ++i) c.zoomIn();
  QCOMPARE(c.viewScale, 1e7);
  // Going down crosses twelve decades, from 1e7 to 1e-5, against seven on the way up from 1, hence
  // the larger number of steps.
  for (int i = 0; i < 400; ++i) c.zoomOut();
  QCOMPARE(c.viewScale, 1e-5);
}

void TstCanvasView::zoomToWorldRect() {
  CadCanvas c;
  c.resize(800, 600);
  // A rectangle with zero or negative width is ignored and leaves the scale at 1.
  c.zoomToWorldRect(QRectF(0, 0, 0, 10));
  c.zoomToWorldRect(QRectF(0, 0, -5, 10));
  QCOMPARE(c.viewScale, 1.0);
  c.zoomToWorldRect(QRectF(1000, 2000, 100, 10));
  // The fit uses 95% of the view: 800 * 0.95 / 100 = 7.6 across and 600 * 0.95 / 10 = 57 down, and
  // the smaller one wins.
  QVERIFY(qFuzzyCompare(c.viewScale, 7.6));
  const QPointF centre = c.toScreen(QPointF(1050, 2005));
  QVERIFY(std::abs(centre.x() - 400) < 1e-9 && std::abs(centre.y() - 300) < 1e-9);
  c.zoomToWorldRect(QRectF(0, 0, 1e-5, 1e-5));
  QVERIFY(qFuzzyCompare(c.viewScale, 5.7e7));  // not clamped to 1e7
}

void TstCanvasView::zoomExtents() {
  CadCanvas c;
  c.resize(800, 600);
  c.viewScale = 3;
  // With nothing to fit, the view goes back to scale 1 and no pan.
  c.zoomExtents();
  QCOMPARE(c.viewScale, 1.0);
  QCOMPARE(c.panX, 0.0);
  CadCanvas::SurveyPoint p;
  p.x = 500000;
  p.y = 7000000;
  c.addSurveyPoints({p});
  // Adding the point has already fitted the view. A single point has no extent, so it is fitted as
  // if 1 unit wide and high: with 20 pixels taken off each dimension, min(780, 580) / 1 = 580.
  QCOMPARE(c.viewScale, 580.0);
  QCOMPARE(c.toScreen(QPointF(500000, 7000000)), QPointF(400, 300));
  // Every layer hidden: the hidden content is fitted.
  c.toggleLayer("");
  c.viewScale = 1;
  c.zoomExtents();
  QCOMPARE(c.viewScale, 580.0);
  // An online layer never counts; a local raster alone is fitted to its bounds.
  CadCanvas r;
  r.resize(800, 600);
  CadCanvas::RasterLayer online;
  online.path = "WMS:https://x";
  online.bounds = QRectF(0, 0, 1e6, 1e6);
  r.rasters.push_back(online);
  r.zoomExtents();
  QCOMPARE(r.viewScale, 1.0);
  CadCanvas::RasterLayer file;
  file.path = "/x.tif";
  // The size equals the view less those 20 pixels, so the scale comes out at exactly 1. Only the
  // centre check, 100 + 780 / 2 = 490 and 100 + 580 / 2 = 390, shows that the view moved.
  file.bounds = QRectF(100, 100, 780, 580);
  r.rasters.push_back(file);
  r.zoomExtents();
  QCOMPARE(r.viewScale, 1.0);
  QCOMPARE(r.toScreen(QPointF(490, 390)), QPointF(400, 300));
}

void TstCanvasView::zoomExtentsLeavesStrayObjectsOut() {
  CadCanvas c;
  c.resize(800, 600);
  std::vector<std::vector<QPointF>> lines;
  for (int i = 0; i < 20; ++i)
    lines.push_back(V{QPointF(500000 + i * 10, 7000000), QPointF(500000 + i * 10, 7000100)});
  // Kept in the fit, this line near the origin would stretch the height to about 7,000,000 units,
  // and the visible width would far exceed the 1000 allowed below.
  lines.push_back(V{QPointF(0, 0), QPointF(1, 1)});
  c.addPolylines(lines, "0", true);
  const QRectF vis = c.visibleWorldRect();
  QVERIFY(vis.contains(QPointF(500100, 7000050)));
  QVERIFY(!vis.contains(QPointF(0, 0)));
  QVERIFY(vis.width() < 1000);
}

void TstCanvasView::zoomExtentsShowsWholeTexts_data() {
  QTest::addColumn<double>("rotation");
  QTest::addColumn<int>("hAlign");
  QTest::addColumn<int>("vAlign");
  QTest::newRow("left, base line") << 0.0 << 0 << 0;
  QTest::newRow("right, top") << 0.0 << 2 << 3;
  QTest::newRow("rotated 90, centred") << 90.0 << 1 << 2;
  QTest::newRow("rotated 210") << 210.0 << 0 << 1;
}

// A long text beside a small outline: after zoom extents every text is painted inside the
// view, as measured by the painter's own outline of it.
void TstCanvasView::zoomExtentsShowsWholeTexts() {
  QFETCH(double, rotation);
  QFETCH(int, hAlign);
  QFETCH(int, vAlign);
  CadCanvas c;
  c.resize(800, 600);
  c.addPolylines({V{QPointF(500000, 7000000), QPointF(500020, 7000015)}}, "0", false);
  CadCanvas::TextLabel t;
  // The text is anchored at the outline's upper right corner, so a fit that took only its
  // insertion point would leave much of it outside the view.
  t.x = 500020;
  t.y = 7000015;
  t.height = 3;
  t.rotation = rotation;
  t.horizontalAlign = hAlign;
  t.verticalAlign = vAlign;
  t.text = "FAZENDA BOA VISTA DO RIBEIRÃO\nMatrícula 12.345";
  // The label goes straight into the list, so the view has to be fitted explicitly afterwards.
  c.textLabels.push_back(t);
  c.zoomExtents();
  const QRectF painted = c.textLabelScreenQuad(0).boundingRect();
  QVERIFY2(QRectF(c.rect()).contains(painted), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                              .arg(painted.left())
                                                              .arg(painted.top())
                                                              .arg(painted.right())
                                                              .arg(painted.bottom())));
  // The outline stays in view too.
  for (const QPointF& p : c.polylines.at(0)) QVERIFY(QRectF(c.rect()).contains(c.toScreen(p)));
}

void TstCanvasView::drawingBounds() {
  CadCanvas c;
  QCOMPARE(c.drawingBounds(), QRectF(0, 0, 0, 0));
  // An image given a centre and a width but no pixmap adds nothing to the bounds.
  c.images.push_back({});
  c.images[0].centerX = 99;
  c.images[0].widthMetres = 10;
  QCOMPARE(c.drawingBounds(), QRectF(0, 0, 0, 0));
  CadCanvas::TextLabel t;
  t.x = 10;
  t.y = 20;
  t.text = "a very long text that is not measured";
  c.textLabels.push_back(t);
  c.addPolylines({V{QPointF(30, 40), QPointF(50, 45)}}, "Oculta", false);
  c.toggleLayer("Oculta");
  // The text counts as its insertion point alone, which gives a rectangle of zero size at (10,
  // 20).
  QCOMPARE(c.drawingBounds(),
           QRectF(10, 20, 0, 0));  // hidden layers count only when nothing else does
}

void TstCanvasView::printRenderSize_data() {
  QTest::addColumn<double>("w");
  QTest::addColumn<double>("h");
  QTest::addColumn<bool>("cap");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QSize>("expected");
  // The cap brings 1200 dpi down to 300, a quarter: 9921 / 4 = 2480 and 14031 / 4 = 3508, rounded.
  QTest::newRow("capped printer") << 9921.0 << 14031.0 << true << 1200 << QSize(2480, 3508);
  // 9921 * 14031 is about 139.2 million pixels, so both sides shrink by sqrt(100 / 139.2), about
  // 0.8476.
  QTest::newRow("pdf, 100 Mpx") << 9921.0 << 14031.0 << false << 1200 << QSize(8409, 11892);
  // 80 million pixels pass the area limit, but the long side is held to 12000, a factor of 0.6
  // that also applies to the short side.
  QTest::newRow("long side") << 4000.0 << 20000.0 << false << 600 << QSize(2400, 12000);
  // Neither side goes below 10 pixels.
  QTest::newRow("tiny") << 5.0 << 5.0 << false << 96 << QSize(10, 10);
}

void TstCanvasView::printRenderSize() {
  QFETCH(double, w);
  QFETCH(double, h);
  QFETCH(bool, cap);
  QFETCH(int, dpi);
  QTEST(CadCanvas::printRenderSize(w, h, cap, dpi), "expected");
}

void TstCanvasView::printPreviewCache() {
  CadCanvas c;
  c.setPrintPreviewCache(true);
  c.printPreviewCanvas = std::make_unique<CadCanvas>();
  // Enabling the cache again must keep the canvas already held; only disabling it releases the
  // canvas.
  c.setPrintPreviewCache(true);
  QVERIFY(c.printPreviewCanvas);
  c.setPrintPreviewCache(false);
  QVERIFY(!c.printPreviewCanvas);
  QVERIFY(!c.printPreviewCacheEnabled);
}

// CadCanvas is a widget, so an application object has to exist before any test constructs one;
// this macro creates it and then runs the slots.
QTEST_MAIN(TstCanvasView)
#include "tst_canvas_view.moc"
