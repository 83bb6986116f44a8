// The location sketch preview while panning: each frame, whether blitted from the composed
// layers or drawn piece by piece, equals to the pixel the frame a fresh preview in the same
// view draws directly; the composite is used for whole-pixel pans only.
#include <QPainter>
#include <QtTest>

#include <memory>

#include "mainwindow/imagery/CroquiPreviewWidget.h"
#include "tests/common/PictureDiff.h"

namespace {

// Busy pictures, so any sub-pixel or resampling difference shows; `alpha` adds translucent
// stripes.
QPixmap pattern(int w, int h, int seed, bool alpha) {
  QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int a = alpha && (x / 7) % 2 ? 90 + (y % 120) : 255;
      row[x] = qRgba((x * 3 + seed * 37) & 255, (y * 5 + seed * 11) & 255, ((x ^ y) * 7) & 255, a);
    }
  }
  return QPixmap::fromImage(img);
}

std::unique_ptr<CroquiPreviewWidget> preview(bool farVertex) {
  auto p = std::make_unique<CroquiPreviewWidget>();
  p->resize(640, 447);
  const QRectF base(-47.02, -23.01, 0.04, 0.02);
  p->setImage(pattern(900, 630, 0, false), base, CroquiPreviewWidget::Reset);
  for (int i = 1; i < 6; ++i) {
    const double f = 1.0 - 0.13 * i;
    const QRectF b(base.center().x() - base.width() * f / 2 + 0.001 * i,
                   base.center().y() - base.height() * f / 2, base.width() * f, base.height() * f);
    p->setImage(pattern(700 - 60 * i, 490 - 40 * i, i, i == 3), b, CroquiPreviewWidget::Add);
  }
  // A perimeter reaching past the pictures, and a label.
  p->perimeter = {
      {-47.0213, -23.0013}, {-46.991, -23.0047}, {-46.9993, -22.9891}, {-47.0071, -22.9977}};
  if (farVertex) p->perimeter.insert(p->perimeter.begin() + 2, QPointF(-46.5, -23.0));
  p->addAnnotation(QStringLiteral("Rodovia SP-330"), 14);
  return p;
}

// The same view in a preview that never drew: its frame is drawn piece by piece.
QImage canvas(const QSize& size, double ratio) {
  QImage out(size * ratio, QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(ratio);
  return out;
}

QImage direct(const CroquiPreviewWidget& from, bool farVertex, double ratio) {
  auto p = preview(farVertex);
  p->scale = from.scale;
  p->offset = from.offset;
  p->annotations = from.annotations;
  QImage out = canvas(from.size(), ratio);
  p->render(&out);
  return out;
}

}  // namespace

class TstCroquiPreviewPan : public QObject {
  Q_OBJECT
 private slots:
  void panFrames_data();
  void panFrames();
};

void TstCroquiPreviewPan::panFrames_data() {
  QTest::addColumn<double>("zoom");          // times the fitted scale, about the centre
  QTest::addColumn<QPointF>("start");        // added to the fitted offset
  QTest::addColumn<QList<QPointF>>("pans");  // one frame after each
  QTest::addColumn<bool>("farVertex");       // a perimeter vertex thousands of pixels off
  QTest::addColumn<int>("labelMovedAt");     // the pan at which the label is dragged, or -1
  QTest::addColumn<double>("ratio");         // device pixels per widget pixel
  QTest::addColumn<bool>("composed");        // whether the last frame came from the composite
  const QList<QPointF> whole{{1, 0}, {1, 0}, {5, -3}, {17, 11}, {-40, 25}};
  QTest::newRow("fitted, whole pixels")
      << 1.0 << QPointF(0, 0) << whole << false << -1 << 1.0 << true;
  QTest::newRow("fitted at a quarter pixel, whole pixels")
      << 1.0 << QPointF(0.25, 0.75) << whole << false << -1 << 1.0 << true;
  QTest::newRow("zoomed, past the composite")
      << 1.15 * 1.15 * 1.15 << QPointF(0.4, 0.1)
      << QList<QPointF>{{1, 1}, {2, 0}, {330, 0}, {0, -240}, {-700, 300}, {1, 0}} << false << -1
      << 1.0 << true;
  QTest::newRow("half pixels") << 1.0 << QPointF(0, 0)
                               << QList<QPointF>{{0.5, 0}, {0.5, 0.5}, {0.25, 0}} << false << -1
                               << 1.0 << false;
  QTest::newRow("whole after a half")
      << 1.0 << QPointF(0, 0) << QList<QPointF>{{0.5, 0}, {3, 0}, {3, 1}} << false << -1 << 1.0
      << true;
  QTest::newRow("layers beyond 4096 px")
      << 12.0 << QPointF(0, 0) << QList<QPointF>{{1, 0}, {1, 0}, {9, 4}} << false << -1 << 1.0
      << false;
  QTest::newRow("perimeter far off")
      << 1.0 << QPointF(0, 0) << QList<QPointF>{{1, 0}, {1, 0}, {2, 3}} << true << -1 << 1.0
      << false;
  QTest::newRow("label dragged, then panned")
      << 1.0 << QPointF(0, 0) << whole << false << 1 << 1.0 << true;
  QTest::newRow("label dragged on the last pan")
      << 1.0 << QPointF(0, 0) << whole << false << 4 << 1.0 << false;
  QTest::newRow("high-density screen")
      << 1.0 << QPointF(0, 0) << whole << false << -1 << 2.0 << false;
  QTest::newRow("off the pictures")
      << 1.0 << QPointF(0, 0) << QList<QPointF>{{1, 0}, {2000, 0}, {1, 0}} << false << -1 << 1.0
      << false;
}

void TstCroquiPreviewPan::panFrames() {
  QFETCH(double, zoom);
  QFETCH(QPointF, start);
  QFETCH(QList<QPointF>, pans);
  QFETCH(bool, farVertex);
  QFETCH(int, labelMovedAt);
  QFETCH(double, ratio);
  QFETCH(bool, composed);
  auto p = preview(farVertex);
  const QPointF centre(p->width() / 2.0, p->height() / 2.0);
  p->offset = centre - (centre - p->offset) * zoom + start;
  p->scale *= zoom;
  QImage frame = canvas(p->size(), ratio);
  p->render(&frame);
  QCOMPARE(PictureDiff::compare(frame, direct(*p, farVertex, ratio), 0).differing, 0);
  for (int i = 0; i < pans.size(); ++i) {
    p->offset += pans[i];
    if (i == labelMovedAt) p->annotations[0].position = p->screenToGeo(QPointF(200.5, 150));
    p->render(&frame);
    const PictureDiff::Result r = PictureDiff::compare(frame, direct(*p, farVertex, ratio), 0);
    QVERIFY2(r.differing == 0,
             qPrintable(QStringLiteral("pan %1: ").arg(i + 1) +
                        PictureDiff::describe(r, QStringLiteral("pan_%1").arg(i + 1), true)));
  }
  QCOMPARE(p->composedFrame, composed);
}

QTEST_MAIN(TstCroquiPreviewPan)
#include "tst_croqui_preview_pan.moc"
