// The one-click placements on the real canvas: hatch boundaries (against shapely for
// the closed-area rule), named points, paste, tables, texts, bitmaps and
// identification blocks. The view puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/CanvasToolScript.h"
#include "tests/common/RunTool.h"

namespace {
using CanvasToolScript::callLog;

// One test polyline and the layer it is drawn on. Its position in hatchLines() is also the index
// the oracle returns, so both sides of the comparison must read the same list in the same order.
struct Line {
  CadCanvas::Vertices points;
  QString layer;
};

// Nested, overlapping, locked, hidden, nearly closed and open polylines.
const std::vector<Line>& hatchLines() {
  // By index: 0 is the outer rectangle (area 2400), 1 a square in it (100), 2 the locked one
  // inside that (36), 3 and 4 the overlapping pair (300 and 340), 5 the hidden one, 6 a triangle
  // whose ends lie 0.005 apart and 7 one whose ends lie 0.5 apart. Moving or resizing an entry can
  // change which one a click in hatchInside_data() should find.
  static const std::vector<Line> lines = {
      {{{0, 0}, {60, 0}, {60, 40}, {0, 40}, {0, 0}}, "0"},
      {{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}, "0"},
      {{{12, 12}, {18, 12}, {18, 18}, {12, 18}, {12, 12}}, "trava"},
      {{{30, 5}, {45, 5}, {45, 25}, {30, 25}, {30, 5}}, "0"},
      {{{38, 15}, {55, 15}, {55, 35}, {38, 35}, {38, 15}}, "0"},
      {{{48, 28}, {52, 28}, {52, 32}, {48, 32}, {48, 28}}, "oculta"},
      {{{2, 30}, {8, 30}, {5, 36}, {2.005, 30}}, "0"},
      {{{22, 30}, {28, 30}, {25, 36}, {22.5, 30}}, "0"},
  };
  return lines;
}

// Builds the canvas for hatchInside() from the same list the oracle gets. The current layer is one
// that holds no polyline, so a hatch that took its layer from the boundary instead of the current
// layer would show up in the comparison.
std::unique_ptr<CanvasReplay> hatchCanvas() {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  CadCanvas& c = r->canvas();
  for (const Line& l : hatchLines()) {
    c.ensureLayer(l.layer);
    c.appendPolyline(l.points, QColor("#d7dde5"), l.layer, {});
  }
  c.layerLocked.insert("trava", true);
  c.layerVisible.insert("oculta", false);
  c.addLayer("Hachuras");
  c.setCurrentLayer("Hachuras");
  // The widget centre is pixel (400, 300), so scale 10 and pan (-300, 200) give x = 400 - 300 +
  // 10x and y = 300 + 200 - 10y; world (15, 15) is clicked at pixel (250, 350).
  r->setView(10, -300, 200);
  return r;
}

// Points as "x,y" separated by spaces, so a failed comparison prints readable coordinates. arg()
// writes a double with six significant digits: 2.005 survives, while smaller rounding noise
// disappears from the comparison.
QString pointsText(const CadCanvas::Vertices& v) {
  QStringList out;
  for (const QPointF& p : v) out << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
  return out.join(' ');
}

// Whether the canvas can trace a boundary through loose lines.
template <class C>
constexpr auto canTrace(int) -> decltype(std::declval<const C&>().traceBoundaryAt(
                                             QPointF(), std::declval<std::vector<QPointF>&>(),
                                             static_cast<QString*>(nullptr), -1.0,
                                             static_cast<std::vector<QPointF>*>(nullptr), false),
                                         true) {
  return true;
}
// Fallback for a canvas on which the call above does not compile. The literal 0 matches int
// exactly and long only by conversion, so this overload is chosen just when the first one drops
// out of overload resolution. Calling canTrace with a long would defeat that.
template <class C>
constexpr bool canTrace(long) {
  return false;
}

// Expected log entry for a click that finds no area, shared by hatchInside() and hatchTraced().
// The adjacent literals join into one string that is compared character by character, so it has to
// change together with the canvas text.
const QString kHatchMessage =
    "text(Hachura — nenhuma área fechada aqui: clique na linha do contorno ou dentro de uma área "
    "fechada (polilinha "
    "fechada ou linhas que se fecham). ESC encerra.)";
}  // namespace

class TestCanvasPlacement : public QObject {
  Q_OBJECT
 private slots:
  // A click inside closed polylines hatches the smallest shown, unlocked one that
  // contains it, as shapely finds it.
  void hatchInside_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // The locked square (12 to 18) also contains this point and is the smaller of the two, 36
    // against 100, so ignoring the lock would give index 2 instead of 1.
    QTest::newRow("nested: the inner square, the locked one inside it passed over") << 15.0 << 15.0;
    QTest::newRow("only the outer square") << 5.0 << 5.0;
    // The point lies in both overlapping rectangles and in the outer one; 300 is the smallest area
    // against 340 and 2400, which gives index 3.
    QTest::newRow("overlap of two: the smaller") << 40.0 << 20.0;
    // The hidden square would win with area 16; passing over it leaves index 4, with area 340,
    // ahead of the outer rectangle.
    QTest::newRow("a hidden square passed over") << 50.0 << 30.0;
    QTest::newRow("ends 5 mm apart count as closed") << 5.0 << 32.0;
    // The triangle around this point is rejected because its gap of 0.5 exceeds 0.01, but the
    // outer rectangle still contains the click, so a hatch is expected with index 0 and not the
    // failure message.
    QTest::newRow("ends 50 cm apart do not") << 25.0 << 32.0;
    QTest::newRow("outside every closed polyline") << 65.0 << 45.0;
  }
  void hatchInside() {
    QFETCH(double, x);
    QFETCH(double, y);
    QJsonArray lines;
    for (const Line& l : hatchLines()) {
      QJsonArray pts;
      for (const QPointF& p : l.points) pts.append(QJsonArray{p.x(), p.y()});
      lines.append(QJsonObject{{"points", pts}, {"layer", l.layer}});
    }
    // The oracle receives the click and the lines as one JSON argument and returns the index of
    // the smallest polygon containing the point, or -1. It also reports whether a line that is not
    // hidden passes within 1 world unit, which is 10 pixels in this view.
    const QJsonObject oracle = RunTool::pythonJson(
        R"(
import json, sys, math
from shapely.geometry import Polygon, Point, LineString
d = json.loads(sys.argv[1])
p = Point(d["click"])
near = any(LineString(l["points"]).distance(p) < 1.0 for l in d["lines"] if l["layer"] != "oculta")
best, area = -1, None
for i, l in enumerate(d["lines"]):
    pts = l["points"]
    if len(pts) < 4 or l["layer"] in ("trava", "oculta"):
        continue
    if math.dist(pts[0], pts[-1]) > 0.01:
        continue
    poly = Polygon(pts)
    if poly.contains(p) and (area is None or poly.area < area):
        best, area = i, poly.area
print(json.dumps({"index": best, "near": near}))
)",
        {QString::fromUtf8(QJsonDocument(QJsonObject{{"click", QJsonArray{x, y}}, {"lines", lines}})
                               .toJson(QJsonDocument::Compact))});
    // A missing key would read as 0 through toInt(), which is a valid answer (the outer
    // rectangle), so a script that returned nothing has to be caught here.
    QVERIFY(oracle.contains("index"));
    // A click on a line takes that line whatever contains the point, as hatchOnLine() shows, so a
    // row too close to a line would not test the containment rule.
    QVERIFY2(!oracle.value("near").toBool(), "the click must lie away from every line");
    const int expected = oracle.value("index").toInt();
    auto r = hatchCanvas();
    QString error;
    QVERIFY2(CanvasToolScript::play(
                 *r, QStringLiteral("call startHatch\nclick w %1 %2").arg(x).arg(y), &error),
             qPrintable(error));
    CadCanvas& c = r->canvas();
    // Nothing found: the tool stays active for another click, no undo step is taken, and the log
    // holds the focus call from the start followed by the message.
    if (expected < 0) {
      QCOMPARE(c.hatches.size(), std::size_t(0));
      QCOMPARE(c.toolMode, int(ToolMode::Hatch));
      QCOMPARE(c.undoDepth(), 0);
      QCOMPARE(callLog(*r), (QStringList{"focusCommandLine()", kHatchMessage}));
      return;
    }
    QCOMPARE(c.hatches.size(), std::size_t(1));
    const CadCanvas::HatchEntity& h = c.hatches.at(0);
    // The boundary keeps the points as drawn. For the triangle with the 5 mm gap the last point is
    // still 2.005,30, not pulled onto the first one.
    QCOMPARE(pointsText(h.boundary), pointsText(hatchLines()[std::size_t(expected)].points));
    QCOMPARE(h.extraLoops.size(), 0);
    QCOMPARE(h.pattern, QStringLiteral("SOLIDO"));
    QCOMPARE(h.scale, 2.0);
    QCOMPARE(h.color, QColor("#ff0000"));
    QCOMPARE(h.layer, QStringLiteral("Hachuras"));
    QCOMPARE(c.selectedHatches, std::set<int>{0});
    // Unlike the failed click, a placed hatch ends the tool: mode 0 means that no tool is running.
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(c.undoDepth(), 1);
    QVERIFY(c.modified);
  }

  // A click on a line takes that line, open or closed; an open A, B, C is closed.
  void hatchOnLine() {
    auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
    CadCanvas& c = r->canvas();
    c.appendPolyline({QPointF(0, 0), QPointF(20, 0), QPointF(20, 15)}, QColor("#d7dde5"), "0", {});
    c.selectedTextLabels = {0};
    r->setView(10, -300, 200);
    QString error;
    QVERIFY(CanvasToolScript::play(*r, "call startHatch\nclick w 10 0", &error));
    QCOMPARE(c.hatches.size(), std::size_t(1));
    // The boundary gets its first point repeated at the end, so three drawn points become four.
    QCOMPARE(pointsText(c.hatches.at(0).boundary), QStringLiteral("0,0 20,0 20,15 0,0"));
    QCOMPARE(c.selectedHatches, std::set<int>{0});
    // One focus call comes from starting the tool and the second with the placed hatch; a click
    // that finds nothing logs only the first, as in hatchInside().
    QCOMPARE(callLog(*r), (QStringList{"focusCommandLine()", "focusCommandLine()"}));
  }

  // Four loose lines that close a square: the traced boundary is hatched.
  void hatchTraced() {
    auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
    CadCanvas& c = r->canvas();
    const QPointF corners[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    // Each side is a polyline of its own, so no single one encloses the click. The modulo joins
    // the last corner back to the first: k = 3 runs from (0, 20) to (0, 0).
    for (int k = 0; k < 4; ++k)
      c.appendPolyline({corners[k], corners[(k + 1) % 4]}, QColor("#d7dde5"), "0", {});
    r->setView(10, -300, 200);
    QString error;
    QVERIFY(CanvasToolScript::play(*r, "call startHatch\nclick w 10 10", &error));
    // Without tracing, the click must end in the ordinary failure message; that is checked before
    // the skip, because QSKIP leaves the function.
    if (!canTrace<CadCanvas>(0)) {
      QCOMPARE(callLog(*r), (QStringList{"focusCommandLine()", kHatchMessage}));
      QSKIP("the canvas traces no boundary through loose lines yet");
    }
    QCOMPARE(c.hatches.size(), std::size_t(1));
    CadCanvas::Vertices ring = c.hatches.at(0).boundary;
    // Four corners plus the first one repeated to close the ring.
    QCOMPARE(ring.size(), 5);
    QCOMPARE(ring.front(), ring.back());
    // The repeated point goes before sorting, otherwise one corner would appear twice. Sorting by
    // x and then y makes the result independent of the corner the trace starts from and of its
    // direction.
    ring.removeLast();
    std::sort(ring.begin(), ring.end(), [](const QPointF& a, const QPointF& b) {
      return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    QCOMPARE(pointsText(ring), QStringLiteral("0,0 0,20 20,0 20,20"));
  }

  void individualPoints_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("names");
    // The width pads the number with zeros: 7 with width 3 becomes 007, while width 0 leaves it as
    // 7.
    QTest::newRow("prefix P, width 3, next 7") << "P007"
                                               << "P" << 3 << QStringList{"P007", "P008"};
    QTest::newRow("prefix M, width 0, next 7") << "M7"
                                               << "M" << 0 << QStringList{"M7", "M8"};
    QTest::newRow("no prefix, width 0") << "7"
                                        << "" << 0 << QStringList{"7", "8"};
  }
  void individualPoints() {
    QFETCH(QString, start);
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(QStringList, names);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    c.currentColor = QColor("#123456");
    QStringList named;
    c.pointNameCallback = [&named](const QString& n) { named << n; };
    r.setView(10, -300, 200);
    QString error;
    QVERIFY(CanvasToolScript::play(r, "call startIndividualPoints " + start, &error));
    // Set after the tool has started and before the clicks, so the expected names rest on these
    // three values and not on how the start text is read.
    c.individualPrefix = prefix;
    c.individualNumberWidth = width;
    c.individualNextNumber = 7;
    QVERIFY(CanvasToolScript::play(r, "click w 1 2\nclick w 3 4", &error));
    QCOMPARE(named, names);
    // The tool stays active after each point, and every click is an undo step of its own. The next
    // number advances once per point, from 7 to 9.
    QCOMPARE(c.toolMode, int(ToolMode::IndividualPoints));
    QCOMPARE(c.undoDepth(), 2);
    QCOMPARE(c.individualNextNumber, 9);
    // The marker size and text height are read from the canvas, so changing their defaults does
    // not break this test; the other values are fixed in the expected text.
    QCOMPARE(CanvasToolScript::drawingText(c),
             QStringLiteral("P %1 1,2 m=%3 t=%4 s=0.05 z=3.5 Pontuacao_SIGEF\nP %2 3,4 m=%3 t=%4 "
                            "s=0.05 z=3.5 Pontuacao_SIGEF")
                 .arg(names[0], names[1], QString::number(c.individualMarkerSize),
                      QString::number(c.individualTextHeight)));
    for (const CadCanvas::SurveyPoint& p : c.surveyPoints) {
      QCOMPARE(p.color, QColor("#123456"));
      QCOMPARE(p.textRotation, 45.0);
      QCOMPARE(p.namePositions, 2);
      QCOMPARE(p.showName, true);
      QCOMPARE(p.showElevation, false);
      QCOMPARE(p.sigmaX + p.sigmaY + p.sigmaZ, 0.0);
    }
    // value() gives false for a missing key, so this shows both that the layer was created and
    // that it is switched on.
    QVERIFY(c.layerVisible.value("Pontuacao_SIGEF"));
  }

  // Objects copied around (100, 100) and pasted with a click at (150, 120).
  void paste() {
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    // An object already drawn and selected; the paste has to leave it in place and move the
    // selection from it to the pasted objects.
    c.appendPolyline({QPointF(0, 0), QPointF(1, 1)}, QColor("#d7dde5"), "0", {});
    c.selectedObjects = {0};
    // The clipboard members are static and so shared by all canvases. The test fills them directly
    // instead of copying, which fixes every coordinate.
    CadCanvas::clipboardPolylines_ = {
        {{QPointF(90, 95), QPointF(110, 105)}, QColor("#ff0000"), "Copiada", {3, 0.5}}};
    CadCanvas::TableEntity t;
    t.originX = 100;
    t.originY = 90;
    t.layer = "Tabela";
    CadCanvas::clipboardTables_ = {t};
    CadCanvas::SurveyPoint s;
    s.name = "V9";
    s.x = 101;
    s.y = 102;
    s.layer = "Pontos";
    CadCanvas::clipboardPoints_ = {s};
    CadCanvas::TextLabel tl;
    tl.x = 99;
    tl.y = 98;
    tl.text = "X";
    CadCanvas::clipboardTextLabels_ = {tl};
    CadCanvas::HatchEntity h;
    h.boundary = {QPointF(100, 100), QPointF(102, 100), QPointF(101, 102), QPointF(100, 100)};
    // The inner loop must move with the boundary: its first point 100.5,100.5 is expected at
    // 150.5,120.5.
    h.extraLoops = {
        {QPointF(100.5, 100.5), QPointF(101, 100.5), QPointF(101, 101), QPointF(100.5, 100.5)}};
    CadCanvas::clipboardHatches_ = {h};
    CadCanvas::ImageEntity img;
    img.pixmap = QPixmap(2, 2);
    img.centerX = 100;
    img.centerY = 100;
    CadCanvas::clipboardImages_ = {img};
    // The clipboard outlives a single canvas, so rasters left from elsewhere would be pasted too
    // and upset the expected drawing and selection.
    CadCanvas::clipboardRasters_.clear();
    // Pasting shifts everything by click minus anchor, here (150, 120) - (100, 100) = (50, 20).
    // The polyline point (90, 95) lands on (140, 115) and the table origin (100, 90) on (150,
    // 110).
    CadCanvas::clipboardAnchor_ = QPointF(100, 100);
    CadCanvas::clipboardHasContent_ = true;
    // At scale 10 the click at (150, 120) would fall on pixel (1600, -700), outside the 800 x 600
    // widget; at scale 1 it is pixel (250, 380).
    r.setView(1, -300, 200);  // world (x, y) at pixel (100 + x, 500 − y)
    QString error;
    QVERIFY(CanvasToolScript::play(r, "call startPaste\nclick w 150 120", &error));
    QCOMPARE(CanvasToolScript::drawingText(c),
             QStringLiteral("L 0,0 1,1 0\nL 140,115 160,125 Copiada\nB 150,110 th=2 rh=3.6 cw= "
                            "Tabela\nT 149,118 h=1 r=0 X 0\n"
                            "P V9 151,122 m=0.1 t=0.1 s=0.01 z=0 Pontos\n"
                            "H 150,120 152,120 151,122 150,120|150.5,120.5 151,120.5 151,121 "
                            "150.5,120.5 s=1 SOLIDO 0\n"
                            "I 150,120 w=50 h=0"));
    QCOMPARE(c.polylineColors.at(1), QColor("#ff0000"));
    QCOMPARE(c.polylineStyles.at(1).type, 3);
    // Index 1 is the pasted polyline; the old selection {0} is replaced, not extended.
    QCOMPARE(c.selectedObjects, std::set<int>{1});
    QCOMPARE(c.selectedTables, std::set<int>{0});
    QCOMPARE(c.selectedSurveyPoints, std::set<int>{0});
    QCOMPARE(c.selectedTextLabels, std::set<int>{0});
    QCOMPARE(c.selectedHatches, std::set<int>{0});
    QCOMPARE(c.selectedImages, std::set<int>{0});
    // None of these layers was added by the test, so the paste has to create them and switch them
    // on.
    for (const char* layer : {"Copiada", "Tabela", "Pontos"}) QVERIFY(c.layerVisible.value(layer));
    QCOMPARE(c.toolMode, 0);
    // All six objects form one undo step.
    QCOMPARE(c.undoDepth(), 1);
    QCOMPARE(callLog(r), (QStringList{"focusCommandLine()", "focusCommandLine()"}));
  }

  void tablePlacement_data() {
    QTest::addColumn<int>("existing");  // -1 none, 0 hidden, 1 shown
    QTest::newRow("no Tabela layer yet") << -1;
    QTest::newRow("a hidden Tabela stays hidden") << 0;
  }
  void tablePlacement() {
    QFETCH(int, existing);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    // This table takes index 0 and sits on another layer, so the tables placed below get indices 1
    // and 2.
    CadCanvas::TableEntity older;
    older.originX = -5;
    older.layer = "0";
    c.tables.push_back(older);
    if (existing >= 0) c.layerVisible.insert("Tabela", existing == 1);
    r.setView(10, -300, 200);
    QString error;
    // The table tool starts while a polyline with one point is still being drawn, which tests the
    // switch between running tools.
    QVERIFY(CanvasToolScript::play(
        r, "call startPolyline\nclick w 1 1\ncall startTable Vértices\nclick w 3 4", &error));
    QCOMPARE(c.polylines.size(), std::size_t(0));  // the running tool ended first, adding nothing
    QVERIFY(CanvasToolScript::play(r, "call startTable Outra\nclick w 6 7", &error));
    // mid(1) drops the line of the older table, and the pattern masks the column widths so that
    // the comparison does not depend on them.
    QCOMPARE(CanvasToolScript::drawingText(c).split('\n').mid(1).join('\n').replace(
                 QRegularExpression("cw=[0-9./]+"), "cw"),
             QStringLiteral("B 3,4 th=2 rh=2.7 cw Tabela\nB 6,7 th=2 rh=2.7 cw Tabela"));
    QCOMPARE(c.tables.at(1).title, QStringLiteral("Vértices"));
    QCOMPARE(c.tables.at(1).headers, (QList<QString>{"Vértice", "E"}));
    // A layer created for the table is shown, while one that the user had hidden keeps its state;
    // placing a table does not switch it on.
    QCOMPARE(c.layerVisible.value("Tabela"), existing != 0);
    // The second table reuses the layer instead of listing it again.
    QCOMPARE(c.layerNames().count("Tabela"), 1);
    QCOMPARE(c.toolMode, 0);
    // One step per table; the abandoned polyline took none.
    QCOMPARE(c.undoDepth(), 2);
    c.undo();
    QCOMPARE(c.tables.size(), std::size_t(2));
    QCOMPARE(c.tables.at(1).originX, 3.0);
    // An index out of range yields a default table instead of failing. Its row height is 3.6, not
    // the 2.7 of a placed table, which tells the two apart.
    const CadCanvas::TableEntity none = c.tableAt(-1);
    QCOMPARE(none.originX, 0.0);
    QCOMPARE(none.originY, 0.0);
    QCOMPARE(none.textHeight, 2.0);
    QCOMPARE(none.rowHeight, 3.6);
    QCOMPARE(none.escala, 0.0);
    QVERIFY(none.headers.isEmpty() && none.rows.isEmpty() && none.groups.isEmpty() &&
            none.footer.isEmpty() && none.title.isEmpty() && none.columnWidths.isEmpty());
    // The undo left two tables, so index 2 is one past the end and index 1 is the last valid one.
    QCOMPARE(c.tableAt(2).headers.size(), 0);
    QCOMPARE(c.tableAt(1).originX, 3.0);
  }

  void tablePlacementCancelled() {
    CanvasReplay r(QSize(800, 600));
    QString error;
    QVERIFY(CanvasToolScript::play(r, "call startTable T\nkey Escape", &error));
    QCOMPARE(r.canvas().tables.size(), std::size_t(0));
    QCOMPARE(r.canvas().undoDepth(), 0);
  }

  // A text on a switched-off layer switches it on; a bitmap of width 0 adds nothing
  // and still ends the tool; an identification block is selected alone and edited.
  void otherPlacements_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("undo");
    QTest::addColumn<QStringList>("log");
    const QString on =
        "text(A camada atual \"Desligada\" estava desligada — foi ligada para o desenho novo "
        "aparecer)";
    QTest::newRow("text") << "call startText Rio\nclick w 2 3"
                          << "T 2,3 h=1.5 r=10 Rio Desligada" << 1
                          << QStringList{on, "focusCommandLine()"};
    QTest::newRow("bitmap") << "call startImage 12\nclick w 2 3"
                            << "I 2,3 w=12 h=0" << 1
                            << QStringList{"focusCommandLine()", on, "focusCommandLine()"};
    // With nothing to draw, the layer stays off: the log lacks the message about switching it on,
    // but the tool still ends and returns the focus.
    QTest::newRow("bitmap of width 0")
        << "call startImage 0\nclick w 2 3"
        << "" << 0 << QStringList{"focusCommandLine()", "focusCommandLine()"};
    // Opening the editor takes the place of the closing focus call that the text and bitmap rows
    // log.
    QTest::newRow("identification block")
        << "call startInfoBlock\nclick w 2 3"
        << "K 2,3" << 1 << QStringList{"focusCommandLine()", on, "editInfoBlock(0)"};
  }
  void otherPlacements() {
    QFETCH(QString, script);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    c.addLayer("Desligada");
    c.setCurrentLayer("Desligada");
    // Switched off after it became the current layer, so that a new object would be drawn where it
    // cannot be seen.
    c.layerVisible.insert("Desligada", false);
    // There is no polyline 3; the entry exists only so that the identification block row can show
    // that the earlier selection is emptied.
    c.selectedObjects = {3};
    r.setView(10, -300, 200);
    QString error;
    QVERIFY(CanvasToolScript::play(r, script, &error));
    QFETCH(QString, drawing);
    QFETCH(int, undo);
    QCOMPARE(CanvasToolScript::drawingText(c), drawing);
    QCOMPARE(c.undoDepth(), undo);
    QCOMPARE(c.toolMode, 0);
    QFETCH(QStringList, log);
    QCOMPARE(callLog(r), log);
    // The rows share this function, so these checks run only where the script placed a text.
    if (!c.textLabels.empty()) {
      QVERIFY(c.layerVisible.value("Desligada"));
      QCOMPARE(c.textLabels.at(0).color, QColor("#00ff00"));
      QCOMPARE(c.textLabels.at(0).horizontalAlign, 1);
      QCOMPARE(c.textLabels.at(0).verticalAlign, 2);
    }
    if (!c.infoBlocks.empty()) {
      QCOMPARE(c.selectedInfoBlocks, std::set<int>{0});
      QVERIFY(c.selectedObjects.empty());
      QCOMPARE(c.infoBlocks.at(0).layer, QStringLiteral("Desligada"));
    }
  }
};

QTEST_MAIN(TestCanvasPlacement)
#include "tst_canvas_placement.moc"
