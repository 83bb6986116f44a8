/*
 * Pins down how CadCanvas picks a label font and lays out the label's box on the screen. A font is
 * chosen so that its capitals, not its em box, have the asked pixel height, which takes a ratio
 * measured per family and kept in the canvas. The box, the alignment offsets and the world width
 * then follow from the metrics of that font, so the tests rebuild them with QFontMetricsF and
 * compare. Each test makes its own canvas.
 */
#include <QFontMetricsF>
#include <QtTest>

#include "canvas/CadCanvas.h"

class TestTextMetrics : public QObject {
  Q_OBJECT
 private slots:
  void capsHaveTheAskedHeight_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("px");
    QTest::newRow("widget font 40") << QString() << 40.0;
    QTest::newRow("widget font 300") << QString() << 300.0;
    QTest::newRow("DejaVu Sans 60") << "DejaVu Sans" << 60.0;
    QTest::newRow("Liberation Serif 25") << "Liberation Serif" << 25.0;
  }
  void capsHaveTheAskedHeight() {
    QFETCH(QString, family);
    QFETCH(double, px);
    CadCanvas c;
    const QFont f = c.textLabelFontForScreen(px, family);
    // QFont::family returns the requested name, not the font the platform matched, so this holds
    // even where the family is not installed.
    if (!family.isEmpty()) QCOMPARE(f.family(), family);
    const double cap = QFontMetricsF(f).capHeight();
    // pixel sizes are whole numbers, so the capitals are within one size step
    QVERIFY2(qAbs(cap - px) <= 1.0 + px * 0.01, qPrintable(QString::number(cap)));
  }

  void pixelSizeLimits_data() {
    QTest::addColumn<double>("px");
    QTest::addColumn<int>("size");
    // Sizes are expected to stay within 1 to 4000. NaN needs its own row because it compares false
    // with both bounds, and turning it into an int has no defined result.
    QTest::newRow("0.3 px") << 0.3 << 1;
    QTest::newRow("zero") << 0.0 << 1;
    QTest::newRow("negative") << -20.0 << 1;
    QTest::newRow("huge") << 1e12 << 4000;
    QTest::newRow("infinite") << qInf() << 4000;
    QTest::newRow("nan") << qQNaN() << 1;
  }
  void pixelSizeLimits() {
    QFETCH(double, px);
    QFETCH(int, size);
    CadCanvas c;
    QCOMPARE(c.textLabelFontForScreen(px, QString()).pixelSize(), size);
  }

  void worldFontNeverBelowOnePixel() {
    CadCanvas c;
    c.viewScale = 10;
    // At scale 10, a height of 0.01 is 0.1 px and is raised to 1 px, while a height of 5 is 50 px
    // and passes unchanged.
    QCOMPARE(c.textLabelFont(0.01, QString()).pixelSize(),
             c.textLabelFontForScreen(1.0, QString()).pixelSize());
    QCOMPARE(c.textLabelFont(5, QString()).pixelSize(),
             c.textLabelFontForScreen(50.0, QString()).pixelSize());
  }

  void familyRatioIsMeasuredOnce() {
    CadCanvas c;
    c.textLabelFontForScreen(10, "DejaVu Sans");
    QVERIFY(c.labelFamilyFactors.contains("DejaVu Sans"));
    const double r = c.labelFamilyFactors.value("DejaVu Sans");
    QVERIFY(r >= 0.05 && r <= 1.0);
    // a forged ratio is used as it stands: the family is not measured again
    c.labelFamilyFactors["DejaVu Sans"] = 0.5;
    // The ratio is capital height over pixel size, so 100 px capitals at 0.5 need a font of 100 /
    // 0.5 = 200.
    QCOMPARE(c.textLabelFontForScreen(100, "DejaVu Sans").pixelSize(), 200);
  }

  void widgetFontChangeMeasuresAgain() {
    CadCanvas c;
    c.textLabelFontForScreen(10, QString());
    const double first = c.labelFontCacheKey;
    QVERIFY(first > 0);
    c.labelFontCacheKey = 0.25;  // stands for a stale measurement
    QFont f("Liberation Serif");
    c.setFont(f);
    c.textLabelFontForScreen(10, QString());
    QVERIFY(c.labelFontCacheKey != 0.25);
    // The cache remembers which widget font its ratio belongs to; that is how a later setFont is
    // noticed.
    QCOMPARE(c.labelFontCache, c.font());
  }

  void quadOutOfRange() {
    CadCanvas c;
    QVERIFY(c.textLabelScreenQuad(-1).isEmpty());
    QVERIFY(c.textLabelScreenQuad(0).isEmpty());
    c.textLabels.append(CadCanvas::TextLabel());
    // A label with default fields still has a box, given as a closed ring of five points; an index
    // outside the list gives an empty polygon.
    QCOMPARE(c.textLabelScreenQuad(0).size(), 5);
    QVERIFY(c.textLabelScreenQuad(1).isEmpty());
  }

  void quadHeightCountsEmptyLines() {
    CadCanvas c;
    c.resize(400, 300);
    c.viewScale = 20;
    CadCanvas::TextLabel t;
    t.height = 2;
    t.text = "A\n\nB";
    c.textLabels.append(t);
    const QFontMetricsF fm(c.textLabelFont(2, QString()));
    const QRectF r = c.textLabelScreenQuad(0).boundingRect();
    // Three lines make one ascent, two line spacings and one descent, so the empty middle line
    // takes its full spacing.
    QVERIFY(qAbs(r.height() - (fm.ascent() + 2 * fm.lineSpacing() + fm.descent())) < 1e-6);
    // baseline on the anchor: the box starts an ascent above it
    const QPointF s = c.toScreen(QPointF(0, 0));
    QVERIFY(qAbs(r.top() - (s.y() - fm.ascent())) < 1e-6);
    QVERIFY(qAbs(r.left() - s.x()) < 1e-6);
  }

  void emptyText() {
    CadCanvas c;
    CadCanvas::TextLabel t;
    t.text = "";
    c.textLabels.append(t);
    // The box of an empty text keeps a width of one pixel, while the world width is a true 0.
    QVERIFY(qAbs(c.textLabelScreenQuad(0).boundingRect().width() - 1.0) < 1e-9);
    QCOMPARE(c.textLabelWidthWorld(t), 0.0);
  }

  void alignments_data() {
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("likeH");
    QTest::addColumn<int>("likeV");
    // Out-of-range codes fall back to a valid one: horizontal 4 acts as 1 and 3 as 0, vertical
    // values outside 0 to 3 act as 0.
    QTest::newRow("h4 like h1") << 4 << 0 << 1 << 0;
    QTest::newRow("h3 like h0") << 3 << 0 << 0 << 0;
    QTest::newRow("v5 like v0") << 0 << 5 << 0 << 0;
    QTest::newRow("v-1 like v0") << 2 << -1 << 2 << 0;
  }
  void alignments() {
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(int, likeH);
    QFETCH(int, likeV);
    CadCanvas c;
    c.viewScale = 10;
    CadCanvas::TextLabel a;
    a.text = "Marco 12\nlinha";
    a.height = 3;
    a.rotation = 30;
    a.horizontalAlign = h;
    a.verticalAlign = v;
    CadCanvas::TextLabel b = a;
    b.horizontalAlign = likeH;
    b.verticalAlign = likeV;
    c.textLabels.append(a);
    c.textLabels.append(b);
    QCOMPARE(c.textLabelScreenQuad(0), c.textLabelScreenQuad(1));
  }

  void alignmentOffsets() {
    CadCanvas c;
    c.viewScale = 10;
    CadCanvas::TextLabel t;
    t.text = "ABC";
    t.height = 4;
    // The vertical code is the outer loop, so a label's index is v * 3 + h: v = 2 and h = 1 is
    // label 7.
    for (int v = 0; v < 4; ++v)
      for (int h = 0; h < 3; ++h) {
        t.horizontalAlign = h;
        t.verticalAlign = v;
        c.textLabels.append(t);
      }
    const QFontMetricsF fm(c.textLabelFont(4, QString()));
    const QPointF s = c.toScreen(QPointF(0, 0));
    const double w = fm.horizontalAdvance("ABC");
    // Offsets from the anchor to the baseline in screen pixels, where positive is down: on the
    // anchor, lifted by the descent, lowered by half the capital height, lowered by all of it.
    const double baseline[4] = {0, -fm.descent(), fm.capHeight() * 0.5, fm.capHeight()};
    const double left[3] = {0, -w / 2, -w};
    for (int v = 0; v < 4; ++v)
      for (int h = 0; h < 3; ++h) {
        const QRectF r = c.textLabelScreenQuad(v * 3 + h).boundingRect();
        QVERIFY(qAbs(r.left() - (s.x() + left[h])) < 1e-6);
        QVERIFY(qAbs(r.top() - (s.y() + baseline[v] - fm.ascent())) < 1e-6);
      }
  }

  void rotationTurnsCounterClockwise() {
    CadCanvas c;
    c.viewScale = 10;
    CadCanvas::TextLabel t;
    t.text = "WIDE TEXT";
    t.height = 2;
    t.rotation = 90;
    c.textLabels.append(t);
    const QPolygonF q = c.textLabelScreenQuad(0);
    const QPointF s = c.toScreen(QPointF(0, 0));
    // reading upward: the top-right corner of the text lies above the anchor
    QVERIFY(q.at(1).y() < s.y() - 10);
    // After a quarter turn counter-clockwise the ascent points left, so this corner lies one
    // ascent left of the anchor.
    QVERIFY(qAbs(q.at(1).x() - (s.x() - QFontMetricsF(c.textLabelFont(2, {})).ascent())) < 1e-6);
  }

  void worldWidthScalesWithHeight() {
    CadCanvas c;
    CadCanvas::TextLabel t;
    t.text = "abc\nlonger line";
    t.height = 1;
    const double w1 = c.textLabelWidthWorld(t);
    t.height = 3;
    QVERIFY(w1 > 0);
    QVERIFY(qAbs(c.textLabelWidthWorld(t) - 3 * w1) < 1e-9);
    const QFontMetricsF fm(c.textLabelFontForScreen(100, QString()));
    // The longest line sets the width. It is measured with capitals of 100 px and divided by 100,
    // which makes the result independent of the view scale and strictly proportional to the
    // height.
    QVERIFY(qAbs(w1 - fm.horizontalAdvance("longer line") / 100.0) < 1e-9);
  }
};

QTEST_MAIN(TestTextMetrics)
#include "tst_text_metrics.moc"
