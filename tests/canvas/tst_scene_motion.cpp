// Panning and wheel zooming on the canvas: while the pan drags, the last picture is
// shifted and only the uncovered strips are painted; the wheel shows the last picture
// scaled until the exact frame follows; any other change in between paints whole.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

#include "bench/BenchDrawing.h"
#include "canvas/CadCanvas.h"
#include "canvas/SceneFrameCache.h"
#include "tests/common/PictureDiff.h"
#include "tests/common/TimeScale.h"

namespace {
using Kind = SceneFrameCache::Kind;
constexpr double kSide = 5000;

// 1:N is N metres on one metre of a 96 dpi screen; 0 shows the whole drawing.
std::unique_ptr<CadCanvas> shownDrawing(int scaleDenominator) {
  auto c = std::make_unique<CadCanvas>();
  c->resize(960, 540);
  BenchDrawing::build(*c, 20000, kSide);
  if (scaleDenominator > 0) {
    const double s = 3.78 * 1000.0 / scaleDenominator;
    c->viewScale = s;
    c->panX = std::round(-(400000 + kSide / 2) * s);
    c->panY = std::round((7000000 + kSide / 2) * s);
  } else {  // the whole drawing
    c->zoomExtents();
    c->panX = std::round(c->panX);
    c->panY = std::round(c->panY);
  }
  c->frameCache_->setShiftAlways(true);
  c->show();
  if (!QTest::qWaitForWindowExposed(c.get())) return nullptr;
  return c;
}

// The frame as paintEvent starts it, painted in one go by `painter`.
QImage fromScratch(CadCanvas& c, CadCanvas::ScenePainter painter) {
  const CadCanvas::ScenePainter keep = c.scenePainter;
  c.scenePainter = painter;
  QImage img(c.sceneFrame_.size(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(c.sceneFrame_.devicePixelRatio());
  img.fill(Qt::magenta);
  QPainter p(&img);
  p.setFont(c.font());
  p.setPen(c.palette().color(c.foregroundRole()));
  p.setBackground(c.palette().brush(c.backgroundRole()));
  c.paintScene(p);
  p.end();
  c.scenePainter = keep;
  return img;
}

QImage frame(CadCanvas& c) {
  c.repaint();
  return c.sceneFrame_.copy();
}

void mouse(CadCanvas& c, QEvent::Type type, const QPointF& pos) {
  QMouseEvent e(type, pos, c.mapToGlobal(pos), Qt::MiddleButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MiddleButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(&c, &e);
}

void wheel(CadCanvas& c, const QPointF& pos, int steps) {
  QWheelEvent e(pos, c.mapToGlobal(pos), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&c, &e);
}

QString differ(const QImage& a, const QImage& b, const QString& name, int levels = 0) {
  const PictureDiff::Result r = PictureDiff::compare(a, b, levels);
  return r.differing == 0 ? QString() : PictureDiff::describe(r, name, true);
}

// The first polyline whose first vertex lies in the middle of the view.
int polylineInView(const CadCanvas& c) {
  const QRectF mid = QRectF(c.rect()).adjusted(c.width() / 4.0, c.height() / 4.0, -c.width() / 4.0,
                                               -c.height() / 4.0);
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    if (mid.contains(c.toScreen(c.polylines.at(i).front()))) return int(i);
  return -1;
}
}  // namespace

class TestSceneMotion : public QObject {
  Q_OBJECT
 private slots:
  void panShiftsThenEndsExact_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("extra");  // "", "small hatches" or "crowded labels"
    const QString none;
    QTest::newRow("1:1000 right and down") << 1000 << QPoint(37, 21) << false << none;
    QTest::newRow("1:1000 left and up") << 1000 << QPoint(-50, -13) << false << none;
    QTest::newRow("1:1000 across only") << 1000 << QPoint(64, 0) << false << none;
    QTest::newRow("1:1000 with a selection") << 1000 << QPoint(-31, 26) << true << none;
    QTest::newRow("1:200 up only") << 200 << QPoint(0, -45) << false << none;
    QTest::newRow("1:200 left and down") << 200 << QPoint(-23, 31) << false << none;
    QTest::newRow("whole drawing, right and up") << 0 << QPoint(29, -17) << false << none;
    QTest::newRow("whole drawing with a selection") << 0 << QPoint(-19, 23) << true << none;
    // Hatches of a few pixels all over: those just inside and just outside each strip.
    const QString hatches = QStringLiteral("small hatches");
    QTest::newRow("1:5000 small hatches, right and down")
        << 5000 << QPoint(13, 7) << false << hatches;
    QTest::newRow("1:5000 small hatches, left and up")
        << 5000 << QPoint(-9, -5) << false << hatches;
    // Labelled survey points every few metres, long names among them, whose labels reach
    // into the strips from well outside them.
    const QString labels = QStringLiteral("crowded labels");
    QTest::newRow("1:1000 crowded labels, right and down")
        << 1000 << QPoint(23, 11) << false << labels;
    QTest::newRow("1:1000 crowded labels, left and up")
        << 1000 << QPoint(-17, -9) << false << labels;
  }
  void panShiftsThenEndsExact() {
    QFETCH(int, scale);
    QFETCH(QPoint, step);
    QFETCH(bool, selection);
    QFETCH(QString, extra);
    const bool smallHatches = extra == QLatin1String("small hatches");
    auto c = shownDrawing(scale);
    QVERIFY(c);
    if (extra == QLatin1String("crowded labels")) {
      const QPointF mid(400000 + kSide / 2, 7000000 + kSide / 2);
      for (int i = 0; i < 3000; ++i) {
        CadCanvas::SurveyPoint pt = c->surveyPoints.at(std::size_t(i));
        pt.x = mid.x() - 150 + (i % 60) * 5;
        pt.y = mid.y() - 100 + (i / 60) * 4;
        pt.name =
            i % 11 ? QStringLiteral("P-%1").arg(i) : QStringLiteral("Marco de divisa %1").arg(i);
        pt.namePositions = 1 << (i % 8);
        c->surveyPoints[std::size_t(i)] = pt;
      }
      c->frameCache_->invalidate();
    }
    if (smallHatches) {
      c->hatches.clear();
      const char* patterns[] = {"SOLIDO", "NET", "STEEL"};
      for (int i = 0; i < 4000; ++i) {
        CadCanvas::HatchEntity h;
        const double x = 400000 + (i % 80) * kSide / 80 + (i % 7) * 3,
                     y = 7000000 + (i / 80) * kSide / 50 + (i % 5) * 4;
        h.boundary = {QPointF(x, y), QPointF(x + 22, y), QPointF(x + 22, y + 16),
                      QPointF(x, y + 16)};
        h.pattern = patterns[i % 3];
        h.scale = 1;
        h.layer = QStringLiteral("Areas");
        h.color = QColor(10, 120, 200);
        c->hatches.push_back(h);
      }
      c->frameCache_->invalidate();
    }
    // Selected polylines inside and outside the strips, drawn wider.
    if (selection)
      for (int i = 0; i < 20000; i += 97) c->selectedObjects.insert(i);
    QPointF pos(c->width() / 2.0, c->height() / 2.0);
    mouse(*c, QEvent::MouseButtonPress, pos);
    int shifts = 0;
    for (int k = 0; k < 4; ++k) {
      pos += step;
      mouse(*c, QEvent::MouseMove, pos);
      const QImage shown = frame(*c);
      if (c->frameCache_->lastKind() != Kind::Shift) continue;
      ++shifts;
      const QRegion strips = c->frameCache_->lastStrips();
      QVERIFY(!strips.isEmpty());
      // The strips are held to the canvas's own painter from scratch, pixel for pixel.
      const QImage reference = fromScratch(*c, CadCanvas::ScenePainter::Fast);
      for (const QRect& r : strips) {
        if (smallHatches) {
          // Where a hatch's edge meets the strip's clip the two clips round its edge
          // row apart; everything else is the whole frame's.
          const PictureDiff::Result e = PictureDiff::compare(shown.copy(r), reference.copy(r));
          QVERIFY2(e.fraction() <= 0.005,
                   qPrintable(PictureDiff::describe(e, QStringLiteral("pan_strip"), true)));
          continue;
        }
        const QString d = differ(shown.copy(r), reference.copy(r), QStringLiteral("pan_strip"));
        QVERIFY2(d.isEmpty(), qPrintable(d));
      }
    }
    QVERIFY2(shifts >= 3, "the pan did not shift the picture");
    // The release alone brings the exact frame.
    const auto fulls = c->frameCache_->fullFrames();
    mouse(*c, QEvent::MouseButtonRelease, pos);
    QTRY_VERIFY_WITH_TIMEOUT(c->frameCache_->fullFrames() > fulls, TimeScale::timeout(5000));
    const QString d = differ(c->sceneFrame_, fromScratch(*c, CadCanvas::ScenePainter::Fast),
                             QStringLiteral("pan_end"));
    QVERIFY2(d.isEmpty(), qPrintable(d));
  }

  // Layer symbols are not shifted: each pan frame is whole and equal to one from scratch.
  void panWithSymbolsPaintsWhole() {
    auto c = shownDrawing(1000);
    QVERIFY(c);
    for (const Simbologia::Simbolo& k : Simbologia::biblioteca()) {
      if (k.nome == QStringLiteral("Cerca")) c->setLayerSymbol(QStringLiteral("Lotes"), k);
      if (k.nome == QStringLiteral("Vegetação nativa")) c->setLayerSymbol(QStringLiteral("0"), k);
    }
    QCOMPARE(c->layerSymbols.size(), 2);
    QPointF pos(c->width() / 2.0, c->height() / 2.0);
    mouse(*c, QEvent::MouseButtonPress, pos);
    for (int k = 0; k < 3; ++k) {
      pos += QPointF(-31, 26);
      mouse(*c, QEvent::MouseMove, pos);
      const QImage shown = frame(*c);
      QCOMPARE(c->frameCache_->lastKind(), Kind::Full);
      const QString d = differ(shown, fromScratch(*c, CadCanvas::ScenePainter::Fast),
                               QStringLiteral("pan_symbols"));
      QVERIFY2(d.isEmpty(), qPrintable(d));
    }
    mouse(*c, QEvent::MouseButtonRelease, pos);
  }

  // Each way a change reaches the canvas while the pan drags: the frame after it is
  // painted whole and shows the change.
  void changeDuringPanPaintsWhole_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("queued call, as a raster tile lands") << QStringLiteral("queued");
    QTest::newRow("timer") << QStringLiteral("timer");
    QTest::newRow("Delete key on the selection") << QStringLiteral("key");
  }
  void changeDuringPanPaintsWhole() {
    QFETCH(QString, how);
    auto c = shownDrawing(1000);
    QVERIFY(c);
    const int victim = polylineInView(*c);
    QVERIFY(victim >= 0);
    CadCanvas* cp = c.get();
    auto edit = [cp, victim] {
      cp->polylineColors[std::size_t(victim)] = QColor(10, 220, 30);
      cp->update();
    };
    if (how == QStringLiteral("key")) cp->selectedObjects.insert(victim);
    QPointF pos(c->width() / 2.0, c->height() / 2.0);
    mouse(*c, QEvent::MouseButtonPress, pos);
    for (int k = 0; k < 2; ++k) {
      pos += QPointF(11, 7);
      mouse(*c, QEvent::MouseMove, pos);
      frame(*c);
    }
    QCOMPARE(c->frameCache_->lastKind(), Kind::Shift);
    const QImage before = fromScratch(*c, CadCanvas::ScenePainter::Fast);
    const auto fulls = c->frameCache_->fullFrames();
    if (how == QStringLiteral("queued")) {
      QMetaObject::invokeMethod(qApp, edit, Qt::QueuedConnection);
    } else if (how == QStringLiteral("timer")) {
      QTimer::singleShot(0, cp, edit);
    } else {
      QKeyEvent e(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QCoreApplication::sendEvent(cp, &e);
    }
    QCoreApplication::processEvents();
    // The change's own repaint may have come already: either way one frame was whole.
    const QImage changed = frame(*c);
    QVERIFY2(PictureDiff::compare(changed, before, 0).differing > 0, "the change does not show");
    QString d = differ(changed, fromScratch(*c, CadCanvas::ScenePainter::Fast),
                       QStringLiteral("pan_change"));
    QVERIFY2(d.isEmpty(), qPrintable(d));
    QVERIFY(c->frameCache_->fullFrames() > fulls);
    // The pan goes on shifting from the new picture.
    pos += QPointF(11, 7);
    mouse(*c, QEvent::MouseMove, pos);
    frame(*c);
    QCOMPARE(c->frameCache_->lastKind(), Kind::Shift);
    mouse(*c, QEvent::MouseButtonRelease, pos);
    d = differ(frame(*c), fromScratch(*c, CadCanvas::ScenePainter::Fast),
               QStringLiteral("pan_change_end"));
    QVERIFY2(d.isEmpty(), qPrintable(d));
  }

  void wheelPreviewThenExact_data() {
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<bool>("changeBetween");
    QTest::newRow("one turn in") << QList<int>{1} << false;
    QTest::newRow("one turn out") << QList<int>{-1} << false;
    QTest::newRow("two turns in") << QList<int>{1, 1} << false;
    QTest::newRow("a change before the zoom settles") << QList<int>{1} << true;
  }
  void wheelPreviewThenExact() {
    QFETCH(QList<int>, turns);
    QFETCH(bool, changeBetween);
    auto c = shownDrawing(1000);
    QVERIFY(c);
    const QImage last = frame(*c);
    const double pan0x = c->panX, pan0y = c->panY, scale0 = c->viewScale;
    const QPointF at(c->width() * 0.3, c->height() * 0.6);
    for (int t : turns) {
      wheel(*c, at, t);
      const QImage preview = frame(*c);
      QCOMPARE(c->frameCache_->lastKind(), Kind::ZoomPreview);
      // The last picture moved from its view to the new one, the background around it
      // (the pointer's overlays lie far off the drawing here).
      QImage expected(last.size(), QImage::Format_ARGB32_Premultiplied);
      expected.setDevicePixelRatio(last.devicePixelRatio());
      expected.fill(Qt::black);
      {
        QPainter p(&expected);
        const double hx = c->width() / 2.0, hy = c->height() / 2.0;
        p.translate(hx + c->panX, hy + c->panY);
        p.scale(c->viewScale / scale0, c->viewScale / scale0);
        p.translate(-(hx + pan0x), -(hy + pan0y));
        p.drawImage(QPointF(0, 0), last);
      }
      const QString d = differ(preview, expected, QStringLiteral("wheel_preview"));
      QVERIFY2(d.isEmpty(), qPrintable(d));
    }
    if (changeBetween) {
      c->polylineColors[std::size_t(polylineInView(*c))] = QColor(10, 220, 30);
      QMetaObject::invokeMethod(
          qApp, [c = c.get()] { c->update(); }, Qt::QueuedConnection);
      const auto fulls = c->frameCache_->fullFrames();
      QCoreApplication::processEvents();
      frame(*c);
      QVERIFY(c->frameCache_->fullFrames() > fulls);
    } else {
      // The exact frame follows by itself.
      QTRY_VERIFY_WITH_TIMEOUT(c->frameCache_->lastKind() == Kind::Full, TimeScale::timeout(5000));
    }
    const QString d = differ(c->sceneFrame_, fromScratch(*c, CadCanvas::ScenePainter::Fast),
                             QStringLiteral("wheel_settled"));
    QVERIFY2(d.isEmpty(), qPrintable(d));
  }
};

QTEST_MAIN(TestSceneMotion)
#include "tst_scene_motion.moc"
