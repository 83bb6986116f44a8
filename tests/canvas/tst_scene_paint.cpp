/*
 * Checks the painted scene pixel by pixel: line types and weights, colour changes, hatch order and
 * patterns, hidden layers, selection, text and markers. Each test fills a small canvas through its
 * public lists and paints it with the shared helper, which runs both the reference painter and the
 * fast one, compares them and returns the fast picture. At the default view one world unit is one
 * pixel, the origin is the middle of the canvas and y points up, so expected pixels can be worked
 * out by hand. Lines must go through the helper that extends all the parallel polyline lists
 * together.
 */
#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "tests/common/PictureDiff.h"

namespace {
// Paints with the given painter and then sets the canvas back to Fast, whatever it was before.
QImage paintWith(CadCanvas& c, CadCanvas::ScenePainter painter) {
  c.scenePainter = painter;
  QImage img(c.size(), QImage::Format_ARGB32);
  // Magenta is no colour of these scenes, so a pixel the painter leaves out stands out in the
  // comparisons.
  img.fill(Qt::magenta);
  QPainter p(&img);
  c.paintScene(p);
  p.end();
  c.scenePainter = CadCanvas::ScenePainter::Fast;
  return img;
}

// The canvas's own picture, which every fixture also compares with the straightforward
// painter's: these close views may differ in no more than a thousandth of the pixels.
QImage paint(CadCanvas& c) {
  // Each call paints the scene twice, which matters to tests that count side effects of painting.
  const QImage ref = paintWith(c, CadCanvas::ScenePainter::Reference);
  const QImage img = paintWith(c, CadCanvas::ScenePainter::Fast);
  const PictureDiff::Result r = PictureDiff::compare(img, ref);
  // On a 100 by 100 canvas a thousandth is ten pixels.
  if (r.fraction() > 0.001) {
    // currentDataTag() is null in a test without data rows; fromLatin1 turns that into an empty
    // string.
    const QString name = QStringLiteral("diferenca ") +
                         QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ') +
                         QString::fromLatin1(QTest::currentDataTag());
    // qFail records the failure but does not leave the calling test, so the picture is still
    // returned and the test's own checks run too.
    QTest::qFail(qPrintable(QStringLiteral("against the reference painter: ") +
                            PictureDiff::describe(r, name, true)),
                 __FILE__, __LINE__);
  }
  return img;
}

// Compares red, green and blue separately, each within tol, and ignores alpha. Callers raise tol
// where soft edges mix the colour with the background.
bool near(QRgb a, const QColor& b, int tol = 3) {
  return qAbs(qRed(a) - b.red()) <= tol && qAbs(qGreen(a) - b.green()) <= tol &&
         qAbs(qBlue(a) - b.blue()) <= tol;
}

void addLine(CadCanvas& c, const QList<QPointF>& v, const QColor& col, const QString& layer,
             int type = 1, double mm = 0.25) {
  // The four lists are matched by index, so each line appends one entry to all of them; skipping
  // one would give later lines the wrong colour, layer or style.
  c.polylines.append(v);
  c.polylineColors.append(col);
  c.polylineLayers.append(layer);
  CadCanvas::LineStyle st;
  st.type = type;
  st.weightMm = mm;
  c.polylineStyles.append(st);
}

CadCanvas::HatchEntity square(const QString& layer, const QColor& col, double half = 10) {
  CadCanvas::HatchEntity h;
  // Centred on the world origin: with half = 10 on a 60 by 60 canvas it covers pixels 20 to 40.
  h.boundary = {QPointF(-half, -half), QPointF(half, -half), QPointF(half, half),
                QPointF(-half, half)};
  h.layer = layer;
  h.color = col;
  return h;
}

// Restores the shared appearance after a test that changes it.
struct AppearanceGuard {
  // The appearance is shared by all canvases, so it is saved on construction and put back by the
  // destructor, which also runs when a failed check returns early from the test.
  CadCanvas::ViewAppearance saved = CadCanvas::viewAppearance();
  ~AppearanceGuard() { CadCanvas::setViewAppearance(saved); }
};
}  // namespace

class TestScenePaint : public QObject {
  Q_OBJECT
 private slots:
  void lineTypes_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("pattern");  // on, off, on, off ... in pixels
    QTest::newRow("2 dashes") << 2 << QList<int>{4, 2};
    QTest::newRow("3 dots") << 3 << QList<int>{1, 2};
    QTest::newRow("4 dash-dot") << 4 << QList<int>{4, 2, 1, 2};
    QTest::newRow("5 dash-dot-dot") << 5 << QList<int>{4, 2, 1, 2, 1, 2};
    QTest::newRow("6 long dashes") << 6 << QList<int>{10, 8};
  }
  // Reads the line back as runs of lit and unlit pixels and compares their lengths with the
  // pattern. The line lies at world y 0.5, which is 20 - 0.5 = 19.5 on the 40 px high canvas, the
  // centre of row 19.
  void lineTypes() {
    QFETCH(int, type);
    QFETCH(QList<int>, pattern);
    CadCanvas c;
    c.resize(400, 40);
    addLine(c, {QPointF(-190, 0.5), QPointF(190, 0.5)}, Qt::red, "0", type);
    const QImage img = paint(c);
    QList<QPair<bool, int>> runs;
    // The line spans columns 10 to 390; reading from 20 to 379 stays clear of its ends.
    for (int x = 20; x < 380; ++x) {
      const bool on = qRed(img.pixel(x, 19)) > 128;
      if (!runs.isEmpty() && runs.last().first == on)
        ++runs.last().second;
      else
        runs.append({on, 1});
    }
    // The first and last runs are cut off by the reading window, so their lengths mean nothing.
    runs.removeFirst();
    runs.removeLast();
    int start = -1;
    // The window may open anywhere in the pattern, so this looks for a lit run followed by a gap
    // with the pattern's first two lengths. For 4, 2, 1, 2 the long dash marks the start.
    for (int i = 0; i + 1 < runs.size() && start < 0; ++i)
      if (runs[i].first && runs[i].second == pattern[0] && runs[i + 1].second == pattern[1])
        start = i;
    QVERIFY(start >= 0);
    // Demands more than two whole periods, so that the loop below cannot pass on a few runs.
    QVERIFY(runs.size() - start > 2 * pattern.size());
    for (int i = start; i < runs.size(); ++i) {
      // Even places in the pattern are lit and odd ones are gaps, so k gives both the expected
      // state and the length.
      const int k = (i - start) % pattern.size();
      QCOMPARE(runs[i].first, k % 2 == 0);
      QCOMPARE(runs[i].second, pattern[k]);
    }
  }

  void solidLineIsUnbroken() {
    CadCanvas c;
    c.resize(400, 40);
    addLine(c, {QPointF(-190, 0.5), QPointF(190, 0.5)}, Qt::red, "0", 1);
    const QImage img = paint(c);
    for (int x = 20; x < 380; ++x) QVERIFY(near(img.pixel(x, 19), Qt::red));
  }

  // worldY puts the line where whole rows are covered: a one-pixel line at 0.5 is centred in row
  // 19, while a two-pixel line at 0.0 is centred between rows 19 and 20 and fills both.
  void lineWeights_data() {
    QTest::addColumn<double>("mm");
    QTest::addColumn<bool>("print");
    QTest::addColumn<double>("worldY");
    QTest::addColumn<int>("rows");
    QTest::newRow("0.25 mm cosmetic") << 0.25 << false << 0.5 << 1;
    QTest::newRow("0.35 mm cosmetic") << 0.35 << false << 0.5 << 1;
    QTest::newRow("0.5 mm, 2 px") << 0.5 << false << 0.0 << 2;
    QTest::newRow("1.0 mm, 4 px") << 1.0 << false << 0.0 << 4;
    QTest::newRow("print 0.5 mm at 12 px/mm") << 0.5 << true << 0.0 << 6;
    QTest::newRow("print 0.1 mm at 12 px/mm: 1.2 px") << 0.1 << true << 0.0 << 2;
  }
  void lineWeights() {
    QFETCH(double, mm);
    QFETCH(bool, print);
    QFETCH(double, worldY);
    QFETCH(int, rows);
    CadCanvas c;
    c.resize(100, 40);
    c.printRendering = print;
    // Set for all rows, but it counts when printing: 0.5 mm is 0.5 * 12 = 6 rows there and 2 rows
    // on screen.
    c.pixelsPerMm = 12;
    addLine(c, {QPointF(-40, worldY), QPointF(40, worldY)}, Qt::red, "0", 1, mm);
    const QImage img = paint(c);
    int n = 0;
    // White paper has full red too, so the green limit tells line from paper. The 1.2 px line
    // covers 0.6 of each of two rows, leaving green near 255 * 0.4 = 102, so both count.
    for (int y = 0; y < 40; ++y)
      n += qRed(img.pixel(50, y)) > 100 && qGreen(img.pixel(50, y)) < 150;
    QCOMPARE(n, rows);
  }

  void colourRemap_data() {
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QColor>("input");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("line");
    QTest::newRow("black screen") << false << false << QColor("#d7dde5") << QColor(Qt::black)
                                  << QColor("#d7dde5");
    QTest::newRow("white screen") << true << false << QColor("#d7dde5") << QColor(Qt::white)
                                  << QColor("#101418");
    QTest::newRow("paper") << false << true << QColor("#d7dde5") << QColor(Qt::white)
                           << QColor("#101418");
    // A black line turns the other way: light on the black screen, black on white.
    QTest::newRow("black line, black screen")
        << false << false << QColor("#000000") << QColor(Qt::black) << QColor("#d7dde5");
    QTest::newRow("black line, white screen")
        << true << false << QColor("#000000") << QColor(Qt::white) << QColor("#000000");
    QTest::newRow("black line, paper")
        << false << true << QColor("#000000") << QColor(Qt::white) << QColor("#000000");
  }
  void colourRemap() {
    QFETCH(bool, white);
    QFETCH(bool, print);
    QFETCH(QColor, input);
    QFETCH(QColor, background);
    QFETCH(QColor, line);
    // Must exist before the appearance changes, since it saves the current one.
    AppearanceGuard guard;
    CadCanvas::ViewAppearance a = CadCanvas::viewAppearance();
    a.whiteBackground = white;
    CadCanvas::setViewAppearance(a);
    CadCanvas c;
    c.resize(100, 40);
    c.printRendering = print;
    addLine(c, {QPointF(-40, 0.5), QPointF(40, 0.5)}, input, "0");
    // a polyline beyond the parallel lists gets the default colour too
    c.polylines.append({QPointF(-40, 10.5), QPointF(40, 10.5)});
    const QImage img = paint(c);
    // Below both lines and left of their start at column 10, so plain background.
    QVERIFY(near(img.pixel(5, 35), background));
    QVERIFY(near(img.pixel(50, 19), line));
    QVERIFY(near(img.pixel(50, 9), QColor(white || print ? "#101418" : "#d7dde5")));
  }

  void hatchRanks_data() {
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<bool>("unlisted");
    QTest::addColumn<QColor>("top");
    // container order: A (red), B (green), C (blue), then perhaps X (yellow)
    QTest::newRow("no order: last in container") << false << false << QColor(Qt::blue);
    QTest::newRow("order A,B,C: A on top") << true << false << QColor(Qt::red);
    QTest::newRow("unlisted layer above all") << true << true << QColor(Qt::yellow);
  }
  // All squares cover the same pixels, so the middle one shows which hatch was painted last.
  // Without an order that is the last in the list; with one, the first layer named is on top.
  void hatchRanks() {
    QFETCH(bool, ordered);
    QFETCH(bool, unlisted);
    QFETCH(QColor, top);
    CadCanvas c;
    c.resize(60, 60);
    for (const char* l : {"A", "B", "C"}) c.addLayer(l);
    c.hatches.append(square("A", Qt::red));
    c.hatches.append(square("B", Qt::green));
    c.hatches.append(square("C", Qt::blue));
    if (unlisted) {
      // X is in neither the order nor the visibility table, and it is still painted, above the
      // ordered layers.
      c.hatches.append(square("X", Qt::yellow));
      c.layerVisible.remove("X");
    }
    if (ordered) {
      c.layerOrder = {"A", "B", "C"};
      c.hasLayerOrder = true;
    }
    QVERIFY(near(paint(c).pixel(30, 30), top));
  }

  void hatchesOfOneLayerKeepContainerOrder() {
    CadCanvas c;
    c.resize(60, 60);
    c.addLayer("A");
    c.addLayer("B");
    // Twice as large as the red and blue squares, it covers 10 to 50 against their 20 to 40, so
    // pixel (13, 13) shows it alone. Layer A ranks above B, and within A the later blue hatch
    // covers the red one.
    c.hatches.append(square("B", Qt::green, 20));
    c.hatches.append(square("A", Qt::red));
    c.hatches.append(square("A", Qt::blue));
    c.layerOrder = {"A", "B"};
    c.hasLayerOrder = true;
    const QImage img = paint(c);
    QVERIFY(near(img.pixel(30, 30), Qt::blue));
    QVERIFY(near(img.pixel(13, 13), Qt::green));
  }

  void hatchHolesAndPatterns() {
    CadCanvas c;
    c.resize(100, 100);
    CadCanvas::HatchEntity h = square("0", Qt::red, 40);
    h.extraLoops.append({QPointF(-10, -10), QPointF(10, -10), QPointF(10, 10), QPointF(-10, 10)});
    // This loop would run from pixel (80, 20) to (85, 15); the check at (83, 17) shows that the
    // fill there is unaffected.
    h.extraLoops.append({QPointF(30, 30), QPointF(35, 35)});  // two vertices: ignored
    c.hatches.append(h);
    QImage img = paint(c);
    QVERIFY(near(img.pixel(50, 50), Qt::black));  // the hole
    QVERIFY(near(img.pixel(20, 50), Qt::red));
    QVERIFY(near(img.pixel(83, 17), Qt::red));

    // patterns: some pixels painted, most not, nothing outside the boundary
    for (const char* pat : {"NET", "STEEL", "ANSI31"}) {
      c.hatches[0].pattern = pat;
      c.hatches[0].scale = 5;
      img = paint(c);
      int red = 0;
      for (int y = 11; y < 89; ++y)
        for (int x = 11; x < 89; ++x) red += qRed(img.pixel(x, y)) > 128;
      // The area read is 78 by 78, or 6084 pixels, so between 201 and 3041 of them may be red: a
      // pattern is there, but it is not a solid fill.
      QVERIFY2(red > 200 && red < 78 * 78 / 2, pat);
      QVERIFY(near(img.pixel(5, 5), Qt::black));
      // The middle lies in the hole, which patterns must leave open just as the solid fill does.
      QVERIFY(near(img.pixel(50, 50), Qt::black));
    }
  }

  // Puts a line, a hatch, a survey point and a text on one hidden layer and expects a black
  // picture. The line is also selected, so its highlight must stay hidden with it.
  void hiddenLayersAreNotPainted() {
    CadCanvas c;
    c.resize(100, 100);
    c.addLayer("Oculta");
    c.layerVisible["Oculta"] = false;
    addLine(c, {QPointF(-40, 0.5), QPointF(40, 0.5)}, Qt::red, "Oculta");
    c.selectedObjects = {0};
    c.hatches.append(square("Oculta", Qt::green));
    CadCanvas::SurveyPoint pt;
    pt.layer = "Oculta";
    pt.markerSize = 20;
    pt.color = Qt::red;
    c.surveyPoints.append(pt);
    CadCanvas::TextLabel t;
    t.text = "OCULTO";
    t.height = 20;
    t.layer = "Oculta";
    t.color = Qt::red;
    c.textLabels.append(t);
    const QImage img = paint(c);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) QVERIFY(near(img.pixel(x, y), Qt::black));

    // a label the table does not know is shown
    c.layerVisible.remove("Oculta");
    const QImage shown = paint(c);
    QVERIFY(near(shown.pixel(44, 56), Qt::green));
  }

  // Unlike a line, a selected text on a hidden layer leaves a grey mark, while its red letters
  // stay away.
  void hiddenSelectedLabelShowsItsMarkOnly() {
    CadCanvas c;
    c.resize(200, 100);
    c.addLayer("Oculta");
    c.layerVisible["Oculta"] = false;
    CadCanvas::TextLabel t;
    t.text = "MMMM";
    t.height = 20;
    t.layer = "Oculta";
    t.color = Qt::red;
    t.horizontalAlign = 1;
    t.verticalAlign = 2;
    c.textLabels.append(t);
    c.selectedTextLabels = {0};
    const QImage img = paint(c);
    int red = 0, grey = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        const QRgb p = img.pixel(x, y);
        red += qRed(p) > 150 && qGreen(p) < 80;
        // The wide tolerance takes in the mark's soft edges. The target's green is 164, so a match
        // has at least 124 and cannot also count as red.
        grey += near(p, QColor("#9aa4ad"), 40);
      }
    QCOMPARE(red, 0);
    QVERIFY(grey > 50);
  }

  // The callback runs during painting, when the selection differs from the one last reported.
  // Setting it does not call anything by itself.
  void selectionReportedOncePerChange() {
    CadCanvas c;
    c.resize(50, 50);
    int calls = 0;
    c.selectionChangedCallback = [&] { ++calls; };
    addLine(c, {QPointF(0, 0), QPointF(10, 0)}, Qt::red, "0");
    paint(c);
    QCOMPARE(calls, 0);
    c.selectedObjects = {0};
    paint(c);
    // The helper has painted twice by now, so a count of 1 also shows that the second painting did
    // not report again.
    QCOMPARE(calls, 1);
    paint(c);
    QCOMPARE(calls, 1);
    c.selectedObjects.clear();
    c.selectedObjects = {0};  // changed and changed back before a paint
    paint(c);
    QCOMPARE(calls, 1);
    c.selectedTextLabels = {3};  // out of range still counts as a selection
    paint(c);
    QCOMPARE(calls, 2);
  }

  void textIsPlainText() {
    // "<b>" must be drawn as characters: far wider ink than the word alone
    auto inkWidth = [](const QString& text) {
      CadCanvas c;
      c.resize(600, 80);
      CadCanvas::TextLabel t;
      t.text = text;
      t.height = 20;
      // Puts the anchor at column 300 - 280 = 20, which leaves room for the long text.
      t.x = -280;
      t.color = Qt::white;
      c.textLabels.append(t);
      const QImage img = paint(c);
      int left = 600, right = -1;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 600; ++x)
          if (qRed(img.pixel(x, y)) > 128) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      return right - left;
    };
    // Eight characters against one: if the tags were taken as markup, both widths would be about
    // the same.
    QVERIFY(inkWidth("<b>A</b>") > 3 * inkWidth("A"));
  }

  void multiLineBottomAlignment() {
    CadCanvas c;
    c.resize(200, 200);
    CadCanvas::TextLabel t;
    t.text = "AB\nCD\nEF";
    t.height = 15;
    // Bottom alignment must place the whole block of three lines above the anchor; if it applied
    // to the first line alone, ink would appear below row 100.
    t.verticalAlign = 1;
    t.color = Qt::white;
    c.textLabels.append(t);
    const QImage img = paint(c);
    // Keeps the lowest lit row. It stays -1 when nothing is drawn, which fails the lower limit
    // below.
    int bottom = -1;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (qRed(img.pixel(x, y)) > 128) bottom = std::max(bottom, y);
    // the last baseline lies a descent above the anchor row (100); capitals sit on it
    QVERIFY2(bottom < 100 && bottom > 85, qPrintable(QString::number(bottom)));
  }

  // Shows vertex markers on screen for a layer that asks for them, and none in print. The ring's
  // corners fall on pixels 30 and 70.
  void vertexDisplay() {
    CadCanvas c;
    c.resize(100, 100);
    c.addLayer("V");
    c.layerVerticesShown.insert("V");
    addLine(
        c,
        {QPointF(-20, -20), QPointF(20, -20), QPointF(20, 20), QPointF(-20, 20), QPointF(-20, -20)},
        QColor(0, 200, 0), "V");
    auto markers = [&](bool print) {
      c.printRendering = print;
      const QImage img = paint(c);
      // the marker squares' outer edges beside two vertices, away from the line
      const QColor g(0, 200, 0);
      // Both pixels lie four to five columns outside a corner, (70, 70) and (30, 30), where the
      // thin line does not reach. The sum is the number of markers found.
      return int(near(img.pixel(74, 71), g, 60)) + int(near(img.pixel(25, 31), g, 60));
    };
    QCOMPARE(markers(false), 2);
    QCOMPARE(markers(true), 0);
  }

  void markedPointsNeedNoLayer() {
    CadCanvas c;
    c.resize(100, 100);
    // Hides the default layer, so the red mark has to appear without a visible layer behind it.
    c.layerVisible["0"] = false;
    c.markedPoints = {QPointF(0, 0)};
    const QImage img = paint(c);
    QVERIFY(near(img.pixel(50, 50), QColor("#ff3b30"), 20));
    // Fifteen pixels right of the centre, the mark's outer part, with a wide tolerance for its
    // soft edge.
    QVERIFY(near(img.pixel(65, 50), QColor("#ff3b30"), 90));
  }

  void surveyPointDeclutter() {
    CadCanvas c;
    c.resize(60, 60);
    // The middle is 30, so 30 - 29 = 1 puts the origin at pixel 1 and the second point, at (3,
    // -3), at pixel (4, 4). On screen the later of two points this close is left out.
    c.panX = -29;  // world origin at pixel (1, 1) of the widget
    c.panY = -29;
    for (QPointF w : {QPointF(0, 0), QPointF(3, -3)}) {
      CadCanvas::SurveyPoint pt;
      pt.x = w.x();
      pt.y = w.y();
      pt.markerSize = 1;
      pt.color = Qt::red;
      pt.showName = false;
      c.surveyPoints.append(pt);
    }
    auto dotAt = [](const QImage& img, int x, int y) { return qRed(img.pixel(x, y)) > 100; };
    QImage img = paint(c);
    QVERIFY(dotAt(img, 1, 1));
    QVERIFY(!dotAt(img, 4, 4));
    c.printRendering = true;
    img = paint(c);
    QVERIFY(dotAt(img, 4, 4));
  }
};

// Supplies main() with the application object; the moc file follows because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(TestScenePaint)
#include "tst_scene_paint.moc"
