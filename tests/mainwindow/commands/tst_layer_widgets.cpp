// The properties bar's boxes and the layer list's row painting, without a main window.
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/commands/EnsureLayerColored.h"
#include "mainwindow/commands/LayerRowDelegate.h"
#include "mainwindow/commands/LineTypeButton.h"
#include "mainwindow/commands/LineWeightButton.h"
#include "mainwindow/commands/StyleBoxSizeKeeper.h"
#include "mainwindow/commands/ZeroPaddedSpinBox.h"
#include "tests/common/TimeScale.h"

namespace {

// The runs of the sample line along its middle row: lengths of drawn and blank stretches.
QList<int> runsAlongRow(const QImage& img, int y, int x0, int x1, const QColor& ink) {
  // Drawn runs are positive and blank ones negative: eight ink pixels followed by four empty ones
  // give 8, -4. The range includes x0 and excludes x1, and the absolute lengths add up to x1 - x0.
  QList<int> runs;
  bool on = false;
  int len = 0;
  for (int x = x0; x < x1; ++x) {
    const QColor px = img.pixelColor(x, y);
    // Red and green may differ from the ink by up to 59 and the pixel must be mostly opaque, so
    // slightly blended pixels still count as drawn. Blue is not looked at.
    const bool drawn = px.alpha() > 100 && std::abs(px.red() - ink.red()) < 60 &&
                       std::abs(px.green() - ink.green()) < 60;
    // The first pixel decides the starting state; otherwise a row beginning with ink would start
    // with a run of length 0.
    if (x == x0) on = drawn;
    if (drawn == on) {
      ++len;
    } else {
      runs << (on ? len : -len);
      on = drawn;
      len = 1;
    }
  }
  // The last run is still open when the loop ends and is added here.
  runs << (on ? len : -len);
  return runs;
}

// Paints one row through the delegate without a view: the option carries the rectangle and the
// hover or enabled state, and a one-cell model supplies the name.
QImage rowImage(LayerRowDelegate& d, const QString& name, QStyle::State state, int height = 28,
                int width = 240) {
  QImage img(width, height, QImage::Format_ARGB32);
  // Magenta makes an area the delegate failed to paint stand out in the pixel checks.
  img.fill(Qt::magenta);
  QPainter p(&img);
  QStyleOptionViewItem opt;
  opt.rect = QRect(0, 0, width, height);
  opt.state = state;
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), name);
  d.paint(&p, opt, model.index(0, 0));
  return img;
}

// Compares channel by channel and ignores alpha. The tolerance is for spots where antialiasing
// blends neighbouring colours.
bool near(const QColor& a, const QColor& b, int tol = 24) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

}  // namespace

// Widgets are grabbed, or rows painted, into images and checked at fixed pixel positions. Those
// positions follow the layout of boxes and rows 28 px high, so moving an element in the painting
// code means moving it here as well.
class TestLayerWidgets : public QObject {
  Q_OBJECT

 private slots:
  // The dash period of the pen pattern along the sample: pen width 2, so the pattern units
  // are 2 px each.
  void lineTypePattern_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    // Zero for `on` marks an unbroken line, which the test checks as one single run.
    QTest::newRow("solid") << 1 << 0 << 0;
    QTest::newRow("dash") << 2 << 8 << 4;     // Qt's dash: 4 on, 2 off
    QTest::newRow("dot") << 3 << 2 << 4;      // 1 on, 2 off
    QTest::newRow("custom") << 6 << 10 << 8;  // 5 on, 4 off
    // Numbers outside 1 to 6 fall back to type 1, the solid line.
    QTest::newRow("outside the range") << 9 << 0 << 0;
  }
  void lineTypePattern() {
    QFETCH(int, type);
    QFETCH(int, on);
    QFETCH(int, off);
    LineTypeButton b;
    // A black, borderless background is far from the light ink, so only the sample line counts as
    // drawn.
    b.setStyleSheet(QStringLiteral("QToolButton{background:#000000;border:0;}"));
    b.setFixedSize(165, 28);
    const QColor ink(0xe7, 0xed, 0xf3);
    b.setLineType(type, ink);
    QCOMPARE(b.lineType(), type >= 1 && type <= 6 ? type : 1);
    const QImage img = b.grab().toImage();
    // Row 14 is the middle of the 28 px box. The sample runs from x = 7 to 18 px before the right
    // edge, 140 px in all, which is the single run expected for a solid line.
    const QList<int> runs = runsAlongRow(img, 14, 7, 165 - 18, ink);
    if (on == 0) {
      QCOMPARE(runs, QList<int>{165 - 18 - 7});
      return;
    }
    // Whole periods inside the line (the ends may be cut).
    QVERIFY2(runs.size() > 4, qPrintable(QString::number(runs.size())));
    // Skips the first and last run. The sign tells which length applies: for the dash, inner runs
    // must be 8 or -4.
    for (int i = 1; i + 1 < runs.size(); ++i) QCOMPARE(runs[i], runs[i] > 0 ? on : -off);
  }

  void lineBoxesDisabledAreGrey() {
    LineTypeButton t;
    t.setStyleSheet(QStringLiteral("QToolButton{background:#000000;border:0;}"));
    t.setFixedSize(165, 28);
    t.setLineType(1, QColor(0xe7, 0xed, 0xf3));
    t.setEnabled(false);
    const QImage ti = t.grab().toImage();
    // A solid line is used so that this pixel surely lies on it. The light ink passed to
    // setLineType must give way to grey.
    QCOMPARE(ti.pixelColor(60, 14), QColor(128, 128, 128));

    LineWeightButton w;
    w.setStyleSheet(QStringLiteral("QToolButton{background:#262b31;border:0;}"));
    w.setFixedSize(165, 28);
    w.setText(QStringLiteral("0,35 mm ▾"));
    // Collects every colour that is not the background. Text is antialiased and yields many
    // shades, so the checks ask only whether the pure ink colour is among them.
    auto inkColours = [](const QImage& img) {
      QSet<QRgb> s;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (img.pixelColor(x, y) != QColor(0x26, 0x2b, 0x31)) s.insert(img.pixel(x, y));
      return s;
    };
    const QSet<QRgb> enabled = inkColours(w.grab().toImage());
    // Shows that white is found while enabled, which gives its absence after disabling a meaning.
    QVERIFY(enabled.contains(qRgb(255, 255, 255)));
    w.setEnabled(false);
    const QSet<QRgb> disabled = inkColours(w.grab().toImage());
    QVERIFY(disabled.contains(qRgb(128, 128, 128)));
    QVERIFY(!disabled.contains(qRgb(255, 255, 255)));
  }

  // The weight's label is drawn from x = 7; the same label painted by hand matches.
  void lineWeightLabel() {
    LineWeightButton w;
    w.setStyleSheet(QStringLiteral("QToolButton{background:#262b31;border:0;}"));
    w.setFixedSize(165, 28);
    w.setText(QStringLiteral("0,35 mm ▾"));
    // Both images use the same format without alpha, because the final comparison is exact.
    const QImage got = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage want(got.size(), QImage::Format_RGB32);
    want.fill(QColor(0x26, 0x2b, 0x31));
    {
      QPainter p(&want);
      QFont bold = w.font();
      bold.setWeight(QFont::Bold);
      p.setFont(bold);
      p.setPen(Qt::white);
      // The text set on the button is drawn in two parts: the weight at the left, in a rectangle
      // ending at 145, and the arrow centred in its own 17 px column from 146.
      p.drawText(QRect(7, 0, 165 - 27, 28), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("0,35 mm"));
      p.drawText(QRect(165 - 19, 0, 17, 28), Qt::AlignCenter, QStringLiteral("▾"));
    }
    QCOMPARE(got, want);
  }

  // A visible layer has a yellow bulb and a hidden one a black bulb; an unlocked padlock is grey
  // and a locked one red.
  void delegateStates_data() {
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QColor>("bulb");
    QTest::addColumn<QColor>("lock");
    QTest::newRow("visible, unlocked")
        << true << false << QColor(0xf5, 0xc5, 0x42) << QColor(0x6d, 0x73, 0x7a);
    QTest::newRow("hidden, locked")
        << false << true << QColor(Qt::black) << QColor(0xe5, 0x48, 0x4d);
  }
  void delegateStates() {
    QFETCH(bool, visible);
    QFETCH(bool, locked);
    QFETCH(QColor, bulb);
    QFETCH(QColor, lock);
    CadCanvas c;
    QVERIFY(c.addLayer(QStringLiteral("Cerca")));
    c.setLayerColor(QStringLiteral("Cerca"), QColor(0x20, 0xc0, 0x40));
    // Both calls flip a state, so this relies on a new layer being visible and unlocked.
    if (!visible) c.toggleLayer(QStringLiteral("Cerca"));
    if (locked) c.toggleLayerLock(QStringLiteral("Cerca"));
    // The delegate gets functions for the theme and the canvas. The second refers to `c`, which is
    // declared first and so outlives the delegate.
    LayerRowDelegate d([] { return true; }, [&c] { return &c; });
    const QImage img = rowImage(d, QStringLiteral("Cerca"), QStyle::State_Enabled);
    const int cy = 14;
    QVERIFY(near(img.pixelColor(12, cy - 2), bulb));             // bulb's inside
    QVERIFY(near(img.pixelColor(26, cy + 2), lock, 40));         // padlock body's left side
    // Far enough inside to be the exact layer colour. At the edge, x = 46, border and fill mix:
    // red (89 + 32) / 2 = 60, green 144, blue 85.
    QCOMPARE(img.pixelColor(54, cy), QColor(0x20, 0xc0, 0x40));  // swatch
    // The swatch's 1 px border, antialiased on the pixel edge: half border, half fill.
    QVERIFY(near(img.pixelColor(46, cy),
                 QColor((0x59 + 0x20) / 2, (0x61 + 0xc0) / 2, (0x6a + 0x40) / 2), 2));
    QCOMPARE(img.pixelColor(3, 3), QColor(0x20, 0x23, 0x27));  // row background
    // The name starts at 68: nothing but background between the swatch and it.
    for (int x = 63; x < 68; ++x) QCOMPARE(img.pixelColor(x, cy), QColor(0x20, 0x23, 0x27));
  }

  void delegateCurrentRow_data() {
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("dark");
    QTest::newRow("plain") << false << true;
    QTest::newRow("hover") << true << true;
    QTest::newRow("classic hover") << true << false;
  }
  // Layer 0 is the current one in a new canvas. Its row keeps the same blue in both themes, with
  // or without the pointer over it.
  void delegateCurrentRow() {
    QFETCH(bool, hover);
    QFETCH(bool, dark);
    CadCanvas c;
    LayerRowDelegate d([dark] { return dark; }, [&c] { return &c; });
    const QImage img =
        rowImage(d, QStringLiteral("0"), hover ? QStyle::State_MouseOver : QStyle::State_Enabled);
    QCOMPARE(img.pixelColor(3, 3), QColor(0x0e, 0x63, 0x9c));
    // The name's ink is white.
    bool white = false;
    // Only some pixels of antialiased letters are pure white, so the start of the name is searched
    // until one turns up.
    for (int x = 68; x < 90 && !white; ++x)
      for (int y = 0; y < 28; ++y)
        if (img.pixelColor(x, y) == QColor(Qt::white)) white = true;
    QVERIFY(white);
    // A row that is not current under the pointer takes the hover colour.
    QVERIFY(c.addLayer(QStringLiteral("B")));
    // B was added without becoming current, so its row shows the hover colour of the theme.
    const QImage other = rowImage(d, QStringLiteral("B"), QStyle::State_MouseOver);
    QCOMPARE(other.pixelColor(3, 3), dark ? QColor(0x26, 0x2b, 0x31) : QColor(0xee, 0xf0, 0xf2));
  }

  void delegateWithoutCanvasPaintsNamesOnly() {
    // A null canvas is accepted: the columns for bulb, padlock and swatch stay plain background,
    // and row 0 is not painted as current.
    LayerRowDelegate d([] { return true; }, [] { return static_cast<CadCanvas*>(nullptr); });
    const QImage img = rowImage(d, QStringLiteral("0"), QStyle::State_Enabled);
    for (int x = 0; x < 66; ++x)
      for (int y = 0; y < 28; ++y) QCOMPARE(img.pixelColor(x, y), QColor(0x20, 0x23, 0x27));
  }

  void delegateRowHeight_data() {
    QTest::addColumn<double>("points");
    QTest::newRow("8 pt") << 8.0;
    QTest::newRow("20 pt") << 20.0;
  }
  void delegateRowHeight() {
    QFETCH(double, points);
    // Both functions are left empty, so sizeHint has to work without theme or canvas. The width
    // comes from the rectangle; its height of 10 and the font size have no effect.
    LayerRowDelegate d({}, {});
    QStyleOptionViewItem opt;
    opt.rect = QRect(0, 0, 200, 10);
    QFont f;
    f.setPointSizeF(points);
    opt.font = f;
    QCOMPARE(d.sizeHint(opt, QModelIndex()), QSize(200, 28));
  }

  void styleBoxSizes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("classic") << false;
  }
  void styleBoxSizes() {
    QFETCH(bool, dark);
    QToolButton colour, type, weight;
    colour.setIconSize(QSize(16, 16));
    // A much wider icon than the colour box has, yet the common width is worked out from the
    // colour box alone.
    type.setIconSize(QSize(118, 12));
    applyStyleBoxSizes(&colour, &type, &weight, dark);
    QFont bold = colour.font();
    bold.setWeight(QFont::Bold);
    // Icon, bold caption and 28 px: a caption 110 px wide would give 16 + 110 + 28 = 154. The
    // style sheet then asks for 14 px less, as its widths leave out the padding of 6 px on each
    // side.
    const int w =
        16 + QFontMetrics(bold).horizontalAdvance(QStringLiteral("Selecionar Cor ▾")) + 28;
    for (QToolButton* b : {&colour, &type, &weight}) {
      QCOMPARE(b->minimumSize(), QSize(w, 28));
      QCOMPARE(b->maximumSize(), QSize(w, 28));
      QCOMPARE(b->property("styleBoxWidth").toInt(), w);
      QCOMPARE(b->styleSheet(),
               accentToolButtonStyle(dark) +
                   QStringLiteral("QToolButton{padding:0 6px;min-width:%1px;max-width:%1px;"
                                  "min-height:26px;max-height:26px;}")
                       .arg(w - 14));
    }
    // Without one of the three nothing happens.
    QToolButton lone;
    // One null box is enough to leave the other two untouched.
    applyStyleBoxSizes(&lone, nullptr, &weight, dark);
    QVERIFY(lone.styleSheet().isEmpty());
  }

  void keeperReappliesOnce() {
    QWidget host;
    auto* colour = new QToolButton(&host);
    auto* type = new QToolButton(&host);
    auto* weight = new QToolButton(&host);
    // The same theme as in the call below, because the sheet expected back is the dark one.
    colour->setProperty("styleBoxDark", true);
    applyStyleBoxSizes(colour, type, weight, true);
    const QString sheet = colour->styleSheet();
    const int w = colour->property("styleBoxWidth").toInt();
    StyleBoxSizeKeeper keeper(colour, type, weight);
    for (QToolButton* b : {colour, type, weight}) b->installEventFilter(&keeper);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host, TimeScale::timeout(5000)));
    // A foreign sheet and size undo the common size; the keeper puts it back.
    type->setMinimumWidth(40);
    type->setStyleSheet(QStringLiteral("QToolButton{background:red;}"));
    // The three boxes share one sheet, so the colour box's copy serves as the expected value. The
    // wait allows for the size being restored later, from the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(type->styleSheet(), sheet, TimeScale::timeout(5000));
    QCOMPARE(type->minimumSize(), QSize(w, 28));
    QCOMPARE(type->maximumSize(), QSize(w, 28));
  }

  // Padding reaches four digits. Longer numbers are not cut and negative ones get no zeros.
  void zeroPadded_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("7") << 7 << "0007";
    QTest::newRow("0") << 0 << "0000";
    QTest::newRow("12345") << 12345 << "12345";
    QTest::newRow("-3") << -3 << "-3";
  }
  void zeroPadded() {
    QFETCH(int, value);
    QFETCH(QString, text);
    ZeroPaddedSpinBox box;
    // The default range of a spin box, 0 to 99, would turn 12345 into 99 and -3 into 0 before the
    // text is made.
    box.setRange(-10, 999999999);
    box.setValue(value);
    QCOMPARE(box.text(), text);
  }

  void ensureLayerColoredKeepsCurrentAndCase() {
    CadCanvas c;
    QVERIFY(c.addLayer(QStringLiteral("Cerca")));
    c.setLayerColor(QStringLiteral("Cerca"), QColor(1, 2, 3));
    c.setCurrentLayer(QStringLiteral("0"));
    // "CERCA" matches the existing Cerca, so no layer is added and its colour stays. Curvas below
    // is new and takes the given colour. Layer 0 was made current beforehand to show that neither
    // call changes that.
    ensureLayerColored(&c, QStringLiteral("CERCA"), QColor(200, 0, 0));
    QCOMPARE(c.layerNames(), (QStringList{"0", "Cerca"}));
    QCOMPARE(c.layerColor(QStringLiteral("Cerca")), QColor(1, 2, 3));
    ensureLayerColored(&c, QStringLiteral("Curvas"), QColor(200, 0, 0));
    QCOMPARE(c.layerNames(), (QStringList{"0", "Cerca", "Curvas"}));
    QCOMPARE(c.layerColor(QStringLiteral("Curvas")), QColor(200, 0, 0));
    QCOMPARE(c.currentLayer, QStringLiteral("0"));
  }
};

// QTEST_MAIN provides the QApplication without which the widgets could not be created.
QTEST_MAIN(TestLayerWidgets)
#include "tst_layer_widgets.moc"
