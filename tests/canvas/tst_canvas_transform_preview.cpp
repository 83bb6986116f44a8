// The ghosts of the transform and placement tools, probed in the painted scene at
// screen positions computed from the world, and their read-outs. The view puts world
// (x, y) at the centre of pixel (100 + 10x, 500 − 10y), so one-pixel lines cover
// whole pixels.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/CanvasToolScript.h"

namespace {
// A pixel painted in `c` over the black background at some opacity (antialiasing
// and the ghosts' opacities blend it with black).
bool tinted(QRgb px, const QColor& c) {
  // k estimates the opacity from the channel sums. For #55b8ff (85, 184, 255) the sum is 524; a
  // half-blended pixel (43, 92, 128) sums to 263, so k is 0.50 and each channel fits. The colour
  // must not be black, as ref would be 0.
  const double sum = qRed(px) + qGreen(px) + qBlue(px);
  const double ref = c.red() + c.green() + c.blue();
  const double k = sum / ref;
  // Near black the tolerance of 14 would accept almost any hue, so faint pixels do not count.
  if (k < 0.25) return false;
  return std::abs(qRed(px) - k * c.red()) <= 14 && std::abs(qGreen(px) - k * c.green()) <= 14 &&
         std::abs(qBlue(px) - k * c.blue()) <= 14;
}

// Whether any pixel of the 5 x 5 square around the world point is tinted (wider than
// the gaps of the dashed pens).
bool seen(const QImage& img, const CadCanvas& c, const QPointF& world, const QColor& colour) {
  const QPointF s = c.toScreen(world);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy) {
      // toScreen gives pixel centres here: world (5, 12) is (150.5, 380.5), and floor picks pixel
      // (150, 380). Points beyond the image count as not seen.
      const int x = int(std::floor(s.x())) + dx, y = int(std::floor(s.y())) + dy;
      if (img.rect().contains(x, y) && tinted(img.pixel(x, y), colour)) return true;
    }
  return false;
}

using CanvasToolScript::paint;

// Setup lines: "line X1 Y1 X2 Y2" (selected), "hatch N" (a selected hatch of N
// boundary vertices around (30, 30)), "clip X1 Y1 X2 Y2" (clipboard line, anchor
// at its first point), "mode N", "base X Y", "cursor X Y", "ortho", "ref L",
// "brush" (the first line is the object brush's model), "table".
void setUp(CadCanvas& c, const QString& setup) {
  for (const QString& line : setup.split('\n')) {
    const QStringList w = line.split(' ', Qt::SkipEmptyParts);
    // A missing or unreadable word counts as 0, so a mistyped setup line does not fail by itself.
    auto d = [&](int i) { return w.value(i).toDouble(); };
    const QString op = w.value(0);
    if (op == "line") {
      c.appendPolyline({QPointF(d(1), d(2)), QPointF(d(3), d(4))}, QColor("#d7dde5"), "0", {});
      c.selectedObjects.insert(int(c.polylines.size()) - 1);
    } else if (op == "hatch") {
      CadCanvas::HatchEntity h;
      const int n = w.value(1).toInt();
      const QPointF corners[] = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
      // With N of 4 the boundary is the full square, its last side left implicit; with 2 it is
      // only the lower edge.
      for (int i = 0; i < n; ++i) h.boundary << corners[i % 4];
      c.hatches.push_back(h);
      c.selectedHatches.insert(int(c.hatches.size()) - 1);
    } else if (op == "clip") {
      // The clipboard is static and outlives the canvas, so it stays filled for the rows that run
      // later.
      CadCanvas::clipboardPolylines_ = {
          {{QPointF(d(1), d(2)), QPointF(d(3), d(4))}, QColor("#d7dde5"), "0", {}}};
      CadCanvas::clipboardAnchor_ = QPointF(d(1), d(2));
      CadCanvas::clipboardHasContent_ = true;
    } else if (op == "mode") {
      c.toolMode = w.value(1).toInt();
    } else if (op == "base") {
      // Moving and rotating start from one field and scaling from the other; setting both lets a
      // single "base" line serve every tool.
      c.basePoint = c.scaleCenter = QPointF(d(1), d(2));
    } else if (op == "cursor") {
      c.cursorWorld = QPointF(d(1), d(2));
    } else if (op == "ortho") {
      c.ortho = true;
    } else if (op == "ref") {
      c.scaleReferenceLength = d(1);
    } else if (op == "brush") {
      // Needs an earlier "line". That line was selected when added, so the selection is cleared to
      // leave it as the model only.
      c.matchObjectIndex = 0;
      c.selectedObjects.clear();
    } else if (op == "table") {
      c.pendingTable = CadCanvas::buildTableEntity("Tab", {}, {"A", "B"}, {{"1", "2"}}, {}, 1.0);
    }
  }
}

const QColor kMove("#55b8ff");
const QColor kCopy("#4fd67a");
const QColor kOrange("#ffaa00");
const QColor kHatch("#22d3ee");
}  // namespace

// The tests write the tool state straight into the canvas and paint it once, without mouse events,
// so they check what is drawn for a state and not how the state is reached.
class TestCanvasTransformPreview : public QObject {
  Q_OBJECT
 private slots:
  void ghosts_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("present");  // "X Y #colour"
    QTest::addColumn<QStringList>("absent");
    // The cursor is (5, 5) from the base, a tie that ortho resolves to (5, 0). The ghost then
    // stands at x = 5 from y = 10 to 30. A probe at 5 33 would hit the unbent move, and one at 0
    // 33 a vertical one.
    const QString vertical = "line 0 10 0 30\nbase 0 0\ncursor 5 5\northo\n";
    QTest::newRow("move with ortho at |dx| = |dy| moves horizontally")
        << vertical + "mode 7" << QStringList{"5 12 #55b8ff", "5 28 #55b8ff"}
        << QStringList{"5 33 #55b8ff", "0 33 #55b8ff", "5 12 #4fd67a"};
    QTest::newRow("copy ghost in its own colour")
        << vertical + "mode 23" << QStringList{"5 12 #4fd67a", "5 28 #4fd67a"}
        << QStringList{"5 33 #4fd67a", "5 12 #55b8ff"};
    // Same geometry, but the base is still being chosen, so there is no displacement to show.
    QTest::newRow("no ghost at the base step")
        << vertical + "mode 6" << QStringList{} << QStringList{"5 12 #55b8ff", "5 28 #55b8ff"};
    // The full (5, 5) applies: the ghost runs from y = 15 to 35, so 33 is on it and 12 is below
    // it.
    QTest::newRow("move without ortho follows the cursor")
        << "line 0 10 0 30\nbase 0 0\ncursor 5 5\nmode 7" << QStringList{"5 33 #55b8ff"}
        << QStringList{"5 12 #55b8ff"};
    // Moved by 5 the square spans x 25 to 45. The probe at 25 21 is on the side from the last
    // vertex back to the first, which an open outline would lack.
    QTest::newRow("a hatch moves as a closed outline")
        << "hatch 4\nbase 0 0\ncursor 5 0\nmode 7" << QStringList{"45 30 #22d3ee", "25 21 #22d3ee"}
        << QStringList{};
    QTest::newRow("a hatch of two vertices has no ghost")
        << "hatch 2\nbase 0 0\ncursor 5 0\nmode 7" << QStringList{}
        << QStringList{"25 20 #22d3ee", "35 20 #22d3ee"};
    // The cursor straight above the base means 90°, so the line from x = 10 to 30 turns to y = 10
    // to 30. The probe at 0 1.5 is on the line from base to cursor, and 0.4 0 is 4 px beside the
    // base, on its marker.
    QTest::newRow("rotate a quarter turn, base line and marker")
        << "line 10 0 30 0\nbase 0 0\ncursor 0 9\nmode 27"
        << QStringList{"0 16 #55b8ff", "0 25 #55b8ff", "0 1.5 #ffaa00", "0.4 0 #ffaa00"}
        << QStringList{"0 33 #55b8ff"};
    // Base and cursor coincide and give no direction; the angle is then 0 and the ghost covers the
    // original.
    QTest::newRow("rotate with the cursor on the base lies on the selection")
        << "line 10 0 30 0\nbase 0 0\ncursor 0 0\nmode 27"
        << QStringList{"15 0 #55b8ff", "25 0 #55b8ff"} << QStringList{"0 15 #55b8ff"};
    // The cursor is 20 from the base and the reference is 10, so the factor is 2 and x 10 to 20
    // becomes 20 to 40.
    QTest::newRow("scale twice the reference")
        << "line 10 0 20 0\nbase 0 0\nref 10\ncursor 0 20\nmode 19"
        << QStringList{"25 0 #55b8ff", "35 0 #55b8ff", "0.4 0 #ffaa00"}
        << QStringList{"15 0 #55b8ff", "45 0 #55b8ff"};
    // A reference of 0 cannot be divided by; the factor falls back to 1 and the ghost stays at x
    // 10 to 20.
    QTest::newRow("scale without a reference lies on the selection")
        << "line 10 0 20 0\nbase 0 0\nref 0\ncursor 0 20\nmode 19" << QStringList{"15 0 #55b8ff"}
        << QStringList{"25 0 #55b8ff"};
    // The reference is still being measured, so only the line from base to cursor is drawn and no
    // scaled ghost.
    QTest::newRow("scale reference line")
        << "line 10 0 20 0\nbase 0 0\ncursor 0 20\nmode 18" << QStringList{"0 10 #ffaa00"}
        << QStringList{"15 0 #55b8ff"};
    // The anchor (100, 100) goes to the cursor (5, 5), which puts the line at x = 5 from y = 5 to
    // 25.
    QTest::newRow("paste ghost at the cursor")
        << "clip 100 100 100 120\ncursor 5 5\nmode 11"
        << QStringList{"5 10 #55b8ff", "5 20 #55b8ff"} << QStringList{"5 28 #55b8ff"};
    QTest::newRow("object brush model")
        << "line 0 10 0 30\nbrush\nmode 49" << QStringList{"0.2 20 #f2994a"} << QStringList{};
  }
  void ghosts() {
    QFETCH(QString, setup);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    // The extra half pixel moves world points from pixel corners to pixel centres; without it a
    // one-pixel line would be spread over two pixels and look fainter.
    r.setView(10, -299.5, 200.5);
    setUp(c, setup);
    const QImage img = paint(c);
    auto probe = [&](const QString& s) {
      const QStringList w = s.split(' ');
      return seen(img, c, QPointF(w[0].toDouble(), w[1].toDouble()), QColor(w[2]));
    };
    for (const QString& s : present) QVERIFY2(probe(s), qPrintable("missing: " + s));
    for (const QString& s : absent) QVERIFY2(!probe(s), qPrintable("unexpected: " + s));
  }

  // The table ghost covers the table's world box at the cursor and nothing beside it.
  void tableGhost() {
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    r.setView(10, -299.5, 200.5);
    setUp(c, "table\ncursor 10 30\nmode 10");
    // A copy placed at the cursor gives the expected box without changing the pending table that
    // is painted.
    CadCanvas::TableEntity at = c.pendingTable;
    at.originX = 10;
    at.originY = 30;
    const QRectF box = c.tableWorldBounds(at);
    // World y goes up and screen y down, so the corners swap and the rectangle has to be
    // normalized.
    const QRect inside = QRectF(c.toScreen(box.topLeft()), c.toScreen(box.bottomRight()))
                             .normalized()
                             .toAlignedRect();
    const QImage img = paint(c);
    c.toolMode = 0;
    const QImage without = paint(c);  // the same scene and cursor without the ghost
    int in = 0, out = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        if (img.pixel(x, y) == without.pixel(x, y)) continue;
        // The 2 px margin allows for pen width and antialiasing at the border.
        if (inside.adjusted(-2, -2, 2, 2).contains(x, y))
          ++in;
        else
          ++out;
      }
    // Without this check a ghost that is not painted at all would pass, as it leaves nothing
    // outside either.
    QVERIFY(in > 50);
    QCOMPARE(out, 0);
  }

  // The scale read-out is written right of and above the snapped cursor.
  void readoutPlace() {
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    r.setView(10, -299.5, 200.5);
    setUp(c, "line 10 0 20 0\nbase 0 0\nref 10\ncursor 30 20\nmode 19");
    const QImage img = paint(c);
    const QPointF s = c.toScreen(QPointF(30, 20));
    const QFontMetrics fm(c.font());
    // The text is computed by the same function as the painted one: hypot(30, 20) / 10 is about
    // 3.606. Its box is relative to the baseline start, 10 px right of and 10 px above the cursor.
    const QRect text = fm.boundingRect(CadCanvas::scaleFactorReadout(std::hypot(30, 20) / 10))
                           .translated((s + QPointF(10, -10)).toPoint());
    int inText = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
      for (int x = text.left(); x <= text.right(); ++x)
        if (tinted(img.pixel(x, y), kMove)) ++inText;
    // One tinted pixel is enough, since glyph shapes depend on the font. The scaled ghost lies
    // along y = 0, far from this box.
    QVERIFY(inText > 0);
  }

  void readouts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Factors have three decimals and angles one, with a decimal comma and a dot between
    // thousands, so 1250 reads 1.250,000.
    QTest::newRow("1.25") << CadCanvas::scaleFactorReadout(1.25) << "Escala: 1,250x";
    QTest::newRow("factor without reference")
        << CadCanvas::scaleFactorReadout(1) << "Escala: 1,000x";
    QTest::newRow("1250") << CadCanvas::scaleFactorReadout(1250) << "Escala: 1.250,000x";
    QTest::newRow("0 degrees") << CadCanvas::rotationAngleReadout(0) << "Ângulo: 0,0°";
    // atan2 gives −90° here; the read-out brings negative angles into the range from 0 to 360.
    QTest::newRow("straight below")
        << CadCanvas::rotationAngleReadout(std::atan2(-1.0, 0.0)) << "Ângulo: 270,0°";
    QTest::newRow("45 degrees") << CadCanvas::rotationAngleReadout(std::atan2(1.0, 1.0))
                                << "Ângulo: 45,0°";
    QTest::newRow("a tenth") << CadCanvas::rotationAngleReadout(12.5 * M_PI / 180)
                             << "Ângulo: 12,5°";
  }
  void readouts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
  }
};

QTEST_MAIN(TestCanvasTransformPreview)
#include "tst_canvas_transform_preview.moc"
