/*
 * Checks where the canvas puts a survey point's name and elevation labels, how it writes the
 * numbers, and how many entries its label caches hold. The placement tests paint one point at 10
 * px per metre, with its marker in the middle of the canvas, and then search pixel areas for
 * bright ink. The text test paints on a device that records strings instead of pixels. The caches
 * in ScenePasses belong to no single canvas, so they are emptied before each test and their sizes
 * can be compared exactly.
 */
#include <QElapsedTimer>
#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ScenePasses.h"
#include "tests/common/TimeScale.h"

namespace {
QImage paint(CadCanvas& c) {
  // A new QImage has undefined pixels, so the ink searches below rely on paintScene covering the
  // whole background.
  QImage img(c.size(), QImage::Format_ARGB32);
  QPainter p(&img);
  c.paintScene(p);
  p.end();
  return img;
}

// Ink of the labels: white pixels outside the marker square.
QRect inkIn(const QImage& img, const QRect& area) {
  // The bounds start inverted and close in on each pixel whose green exceeds 100. The area is
  // clipped to the image first, and r stays -1 when nothing is found, which gives a null
  // rectangle. A marker inside the area counts as ink too, so callers mask it or choose an area
  // clear of it.
  int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
  for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
      if (qGreen(img.pixel(x, y)) > 100) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// A paint device that keeps the strings drawn on it and nothing else: the texts of the
// labels exactly as the painter writes them.
class TextCatcher : public QPaintDevice {
 public:
  explicit TextCatcher(const QSize& size) : size_(size) {}
  QStringList texts;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  // Describes a 96 dpi, 32-bit device of the given size. The millimetres follow from 25.4 / 96
  // written in integers: 400 px give 400 * 254 / 960 = 105 mm, rounded down.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // The scaled ratio is a fixed-point number, so a ratio of 1 is reported as Qt's own scale
        // factor rather than as 1.
        return int(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  class Engine : public QPaintEngine {
   public:
    // Claiming all features makes QPainter hand its operations to this engine instead of emulating
    // the ones an engine lacks.
    explicit Engine(QStringList* t) : QPaintEngine(AllFeatures), texts(t) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    // The one drawing call that leaves a trace: each text item is appended in drawing order, so
    // the list also shows which label came first.
    void drawTextItem(const QPointF&, const QTextItem& t) override { *texts << t.text(); }
    Type type() const override { return User; }
    QStringList* texts;
  };
  QSize size_;
  // Built from the address of texts, so it has to stay declared after that member. It is mutable
  // because paintEngine() is const but must return a non-const pointer.
  mutable Engine engine_{&texts};
};

// A white point named M12. `positions` is a bit mask with one bit per label position, so 0 asks
// for no name and 255 for all eight. Marker, text height and spacing are in metres.
CadCanvas::SurveyPoint point(int positions, double marker = 4, double spacing = 1) {
  CadCanvas::SurveyPoint p;
  p.name = "M12";
  p.markerSize = marker;
  p.textHeight = 3;  // 30 px at 10 px/m
  p.labelSpacing = spacing;
  p.namePositions = positions;
  p.color = Qt::white;
  return p;
}
}  // namespace

class TestSceneLabels : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before each test function and each data row, so a cache size of 1 afterwards
  // comes from that row alone.
  void init() { ScenePasses::clearLabelCaches(); }

  void positions_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sx");  // -1 left, 0 centred, 1 right of the marker
    QTest::addColumn<int>("sy");  // -1 above, 0 level, 1 below
    QTest::newRow("above left") << 0 << -1 << -1;
    QTest::newRow("above") << 1 << 0 << -1;
    QTest::newRow("above right") << 2 << 1 << -1;
    QTest::newRow("left") << 3 << -1 << 0;
    QTest::newRow("right") << 4 << 1 << 0;
    QTest::newRow("below left") << 5 << -1 << 1;
    QTest::newRow("below") << 6 << 0 << 1;
    QTest::newRow("below right") << 7 << 1 << 1;
  }
  // Paints the name at one position and measures its ink against the square around the marker. The
  // row's code is a bit number: code 7 becomes mask 128, and the ink must then lie right of and
  // below the square.
  void positions() {
    QFETCH(int, code);
    QFETCH(int, sx);
    QFETCH(int, sy);
    CadCanvas c;
    c.resize(400, 400);
    c.viewScale = 10;
    c.surveyPoints.append(point(1 << code));
    const QImage img = paint(c);
    // the marker (40 px) and the spacing (10 px) make the keep-out square 200..250 ± 25
    const double s = 200, k = 20 + 10;
    QRect ink = inkIn(img, QRect(0, 0, 400, 400).adjusted(0, 0, 0, 0));
    // leave out the marker itself
    QImage masked = img;
    // The marker covers about 180 to 220; blacking out two more pixels on each side removes its
    // soft edge as well. The label starts beyond 230 or ends before 170, so none of its ink is
    // lost.
    for (int y = 178; y <= 222; ++y)
      for (int x = 178; x <= 222; ++x) masked.setPixel(x, y, qRgb(0, 0, 0));
    ink = inkIn(masked, QRect(0, 0, 400, 400));
    QVERIFY(!ink.isEmpty());
    // With s = 200 and k = 30 the square runs from 170 to 230 on both axes.
    const QRectF keep(s - k, s - k, 2 * k, 2 * k);
    // Shrinking the ink by half a pixel on each side lets it touch the square's border without
    // counting as an overlap.
    QVERIFY2(!QRectF(ink).adjusted(0.5, 0.5, -0.5, -0.5).intersects(keep),
             "label inside the keep-out square");
    // QRect::right() is the last ink column itself, so the edge lies one further: ink ending in
    // column 160 has its edge at 161 and a gap of 9 to the square at 170. The same holds for
    // bottom() below.
    const double gapX = sx < 0   ? keep.left() - (ink.right() + 1)
                        : sx > 0 ? ink.left() - keep.right()
                                 : 0;
    const double gapY = sy < 0   ? keep.top() - (ink.bottom() + 1)
                        : sy > 0 ? ink.top() - keep.bottom()
                                 : 0;
    if (sx == 0) QVERIFY(qAbs(ink.center().x() - s) < 3);
    if (sy == 0) QVERIFY(qAbs(ink.center().y() - s) < 3);
    if (sx == 0 || sy == 0) {
      // side positions keep 0.3 text heights (9 px) between ink and square
      const double gap = sx == 0 ? gapY : gapX;
      QVERIFY2(qAbs(gap - 9) <= 2, qPrintable(QString::number(gap)));
    } else {
      // corners are pulled in diagonally: the wider of the two gaps is a third of what
      // it was, so both end small
      QVERIFY2(std::max(gapX, gapY) >= 0 && std::max(gapX, gapY) <= 6,
               qPrintable(QString("%1 %2").arg(gapX).arg(gapY)));
    }
    // One label at one position leaves one cached offset; the three positions of the next test
    // leave three.
    QCOMPARE(ScenePasses::pullCacheSize(), 1);
  }

  void threePositionsOfOnePoint() {
    CadCanvas c;
    c.resize(400, 400);
    c.viewScale = 10;
    c.surveyPoints.append(point(145));  // bits 0, 4 and 7
    const QImage img = paint(c);
    // The areas stop at 169 and start at 231, just outside the 170 to 230 square, so the marker
    // cannot be taken for a label.
    auto any = [&](int x0, int y0, int x1, int y1) {
      return !inkIn(img, QRect(QPoint(x0, y0), QPoint(x1, y1))).isEmpty();
    };
    QVERIFY(any(0, 0, 169, 169));       // above left
    QVERIFY(any(231, 180, 399, 220));   // right
    QVERIFY(any(231, 231, 399, 399));   // below right
    QVERIFY(!any(180, 0, 220, 169));    // not above
    QVERIFY(!any(0, 180, 169, 220));    // not left
    QVERIFY(!any(180, 231, 220, 399));  // not below
    QCOMPARE(ScenePasses::pullCacheSize(), 3);
  }

  void elevationBelow() {
    CadCanvas c;
    c.resize(400, 400);
    c.viewScale = 10;
    // No name position is set, so ink below the marker can come from the elevation alone. Its mask
    // 64 is bit 6, the position below.
    CadCanvas::SurveyPoint p = point(0);
    p.showElevation = true;
    p.elevation = 812.5;
    p.elevationPositions = 64;
    c.surveyPoints.append(p);
    const QImage img = paint(c);
    const QRect below = inkIn(img, QRect(QPoint(0, 231), QPoint(399, 399)));
    QVERIFY(!below.isEmpty());
    // "812,500" is wider than the name would be
    QVERIFY(below.width() > 60);
    QVERIFY(inkIn(img, QRect(QPoint(0, 0), QPoint(399, 169))).isEmpty());
  }

  // The elevation label in the Brazilian form with three decimals: "650.000" would read as
  // six hundred fifty thousand metres.
  void elevationText_data() {
    QTest::addColumn<double>("elevation");
    QTest::addColumn<QString>("text");
    QTest::newRow("650") << 650.0 << "650,000";
    QTest::newRow("812,5") << 812.5 << "812,500";
    QTest::newRow("thousands") << 1740.176 << "1.740,176";
    QTest::newRow("below the datum") << -12.25 << "-12,250";
  }
  void elevationText() {
    QFETCH(double, elevation);
    QFETCH(QString, text);
    CadCanvas c;
    c.resize(400, 400);
    c.viewScale = 10;
    // The name goes above (bit 1) and the elevation below (bit 6), one label each, so the recorded
    // list has exactly two entries.
    CadCanvas::SurveyPoint p = point(2);
    p.showElevation = true;
    p.elevation = elevation;
    p.elevationPositions = 64;
    c.surveyPoints.append(p);
    TextCatcher catcher(c.size());
    QPainter painter(&catcher);
    c.paintScene(painter);
    painter.end();
    // Comparing the whole list also fixes the order, name before elevation, and rules out further
    // text in the scene.
    QCOMPARE(catcher.texts, (QStringList{"M12", text}));
  }

  void offsetsAreKeptInTextHeights() {
    CadCanvas c;
    c.resize(400, 400);
    c.viewScale = 10;
    CadCanvas::SurveyPoint p = point(16);
    p.textHeight = 2;  // 20 px, then 22 px: both drawn with the 24 px font
    c.surveyPoints.append(p);
    paint(c);
    QCOMPARE(ScenePasses::pullCacheSize(), 1);
    c.viewScale = 11;  // zooming reuses the offset
    paint(c);
    QCOMPARE(ScenePasses::pullCacheSize(), 1);
    // Both zoom steps share one text measurement as well, since they use the same font size.
    QCOMPARE(ScenePasses::measureCacheSize(), 1);
  }

  void tinyLabelsAreNotDrawn() {
    CadCanvas c;
    c.resize(100, 100);
    c.viewScale = 10;
    CadCanvas::SurveyPoint p = point(2, 4, 0);
    p.textHeight = 0.05;  // 0.5 px
    c.surveyPoints.append(p);
    const QImage img = paint(c);
    // Rows 0 to 27 end above the 40 px marker, which starts near row 30, so a name drawn above it
    // would show here.
    QVERIFY(inkIn(img, QRect(0, 0, 100, 28)).isEmpty());
    QVERIFY(!inkIn(img, QRect(20, 20, 60, 60)).isEmpty());  // the marker is there
  }

  void hostileSizesRenderQuickly() {
    CadCanvas c;
    c.resize(800, 600);
    c.viewScale = 10;
    const double bad[] = {qQNaN(), qInf(), -qInf(), 1e300, -1e300, 1e12, 0};
    int n = 0;
    // Seven by seven marker and spacing values with two text heights each make 98 points. The
    // heights are picked through n, which advances by two per pair, so they cycle through the list
    // as well.
    for (double a : bad)
      for (double b : bad)
        for (double d : {bad[n % 7], bad[(n + 3) % 7]}) {
          CadCanvas::SurveyPoint p = point(255, a, b);
          p.textHeight = d;
          p.textRotation = (n % 3 == 0) ? qQNaN() : n * 7.0;
          // Spreads the points over 20 columns and 5 rows, 3 m apart. The view covers 80 by 60 m
          // around the origin, so being out of view does not excuse a point from painting.
          p.x = (n % 20) * 3 - 30;
          p.y = (n / 20) * 3 - 30;
          p.showElevation = true;
          p.elevationPositions = 255;
          p.elevation = a;
          c.surveyPoints.append(p);
          ++n;
        }
    CadCanvas::TextLabel t;
    for (double h : bad) {
      t.text = "Texto";
      t.height = h;
      // Height and rotation are bad together, so each label tests both at once.
      t.rotation = h;
      c.textLabels.append(t);
    }
    CadCanvas::HatchEntity hatch;
    hatch.boundary = {QPointF(-10, -10), QPointF(10, -10), QPointF(10, 10)};
    for (double s : bad) {
      hatch.pattern = "NET";
      hatch.scale = s;
      c.hatches.append(hatch);
    }
    QElapsedTimer timer;
    timer.start();
    // Just the time is checked here, not the picture.
    paint(c);
    // A hang guard: absurd sizes must not turn into endless loops or huge allocations.
    QVERIFY2(timer.elapsed() < TimeScale::ms(10000), qPrintable(QString::number(timer.elapsed())));
  }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSceneLabels)
#include "tst_scene_labels.moc"
