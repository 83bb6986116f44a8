// Join, explode, the mesh boundary pick and offset on a real canvas. Joined chains are
// compared with shapely's linemerge, offsets of open lines with parallel_offset (mitre joins)
// and of closed ones with the mitred buffer.
// The view puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/PolylineText.h"
#include "tests/common/RunTool.h"

namespace {
using V = CadCanvas::Vertices;

using PolylineText::all;
using PolylineText::parse;
using PolylineText::text;

// The hue moves on by 40 for each line, so the first nine lines have different colours and a test
// can tell which line a result took its colour from. The layer, the style type 2 and the width
// 0.35 are the same for all.
std::unique_ptr<CanvasReplay> canvasWith(const QStringList& lines) {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  int k = 0;
  for (const QString& l : lines)
    r->canvas().appendPolyline(parse(l), QColor::fromHsv((k++ * 40) % 360, 200, 200), "L",
                               {2, 0.35});
  r->setView(10, -300, 200);
  return r;
}

QJsonArray json(const V& v) {
  QJsonArray a;
  for (const QPointF& p : v) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

// Feeds the input to a Python script as JSON on stdin and reads an array from its stdout. A script
// that fails only writes a warning here, and its empty output turns into an empty array, so
// callers have to check what they get back. The scripts need shapely installed.
QJsonValue oracle(const QString& code, const QJsonValue& input) {
  // A JSON document holds either an array or an object at its top, so the two kinds of input are
  // wrapped separately.
  const QByteArray in = input.isArray() ? QJsonDocument(input.toArray()).toJson()
                                        : QJsonDocument(input.toObject()).toJson();
  const RunTool::Result res = RunTool::python(code, {}, in);
  if (!res.started || res.exitCode != 0) qWarning("%s", res.err.constData());
  return QJsonDocument::fromJson(res.out).array();
}
}  // namespace

// The tests fill the canvas and its selection directly, run the command or play clicks, and then
// compare the whole drawing as text. Commands that change the drawing must add exactly one undo
// step, and refused ones none.
class TestCanvasJoinExplodeOffset : public QObject {
  Q_OBJECT
 private slots:
  // An empty error means the join must succeed and give the line in "after"; otherwise the join
  // must fail with exactly that message.
  void join_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("error");
    // The second line runs from 2 to 1 and has to be turned round before it fits between the
    // others. The result keeps the direction of the first one.
    QTest::newRow("B invertida") << QStringList{"0,0 1,0", "2,0 1,0", "2,0 3,0"}
                                 << QList<int>{0, 1, 2} << "0,0 1,0 2,0 3,0"
                                 << "";
    // This row and the next fix the tolerance: ends 0.0001 apart do not touch, ends 0.00009 apart
    // do. When they do, the two ends become one vertex, here (1, 0), so no tiny segment is left
    // behind.
    QTest::newRow("0,0001 não encosta")
        << QStringList{"-1,0 0,0", "0.0001,0 1,0"} << QList<int>{0, 1} << ""
        << "as polilinhas selecionadas não formam uma sequência contínua (alguma ponta "
           "não encosta em nenhuma outra)";
    QTest::newRow("0,00009 encosta")
        << QStringList{"0,0 1,0", "1.00009,0 2,0"} << QList<int>{0, 1} << "0,0 1,0 2,0"
        << "";
    // The two pieces touch at both ends. The result is a closed line whose first vertex is
    // repeated at the end.
    QTest::newRow("anel") << QStringList{"0,0 10,0 10,10", "10,10 0,10 0,0"} << QList<int>{0, 1}
                          << "0,0 10,0 10,10 0,10 0,0"
                          << "";
    // Nothing continues the first line at its end (9, 0), so the chain must also grow at its
    // start, first to (0, 0) and then to (-3, 0).
    QTest::newRow("pelo início") << QStringList{"5,0 9,0", "0,0 5,0", "-3,0 0,0"}
                                 << QList<int>{0, 1, 2} << "-3,0 0,0 5,0 9,0"
                                 << "";
    // A single vertex has no two ends to join, so the whole selection is refused, not just that
    // line.
    QTest::newRow("um nó") << QStringList{"0,0 1,0", "1,0"} << QList<int>{0, 1} << ""
                           << "seleção inválida";
    // Once the first two lines are joined, the chain's ends are (0, 0) and (2, 0). The third line
    // starts at (1, 0), now inside the chain, and has nothing left to touch.
    QTest::newRow("T") << QStringList{"0,0 1,0", "1,0 2,0", "1,0 1,1"} << QList<int>{0, 1, 2} << ""
                       << "as polilinhas selecionadas não formam uma sequência contínua (alguma "
                          "ponta não encosta em "
                          "nenhuma outra)";
    QTest::newRow("uma só") << QStringList{"0,0 1,0"} << QList<int>{0} << ""
                            << "selecione pelo menos 2 polilinhas";
  }
  void join() {
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, selected);
    QFETCH(QString, after);
    QFETCH(QString, error);
    QStringList withOther = lines;
    // An unselected line after the joined ones. The join removes lines before it, so its index
    // changes, and what refers to it must follow.
    withOther << "50,50 60,60";
    auto r = canvasWith(withOther);
    CadCanvas& c = r->canvas();
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = int(lines.size());  // the line after the joined ones
    c.confrontantes.push_back(e);
    c.selectedObjects = std::set<int>(selected.begin(), selected.end());
    const QString before = all(c);
    // Taken before the join, because the indices no longer mean the same lines afterwards.
    const QColor color = c.polylineColors.at(std::size_t(selected.first()));
    QString why;
    const bool ok = c.joinSelected(&why);
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(why, error);
    // A refused join must leave no trace: the same lines in the same order and no undo step.
    if (!ok) {
      QCOMPARE(all(c), before);
      QCOMPARE(c.undoDepth(), 0);
      return;
    }
    // The selected lines are replaced by one. With three joined and the extra one, 4 - 3 + 1 = 2
    // lines remain.
    QCOMPARE(c.polylines.size(), withOther.size() - std::size_t(selected.size()) + 1);
    QCOMPARE(text(c.polylines.back()), after);
    QCOMPARE(c.polylineColors.back(), color);
    QCOMPARE(c.polylineLayers.back(), QStringLiteral("L"));
    QCOMPARE(c.polylineStyles.back().type, 2);
    // The joined line is appended at the end and becomes the selection, with the colour of the
    // first selected line.
    QCOMPARE(c.selectedObjects, std::set<int>{int(c.polylines.size()) - 1});
    QCOMPARE(text(c.polylines.at(0)), QStringLiteral("50,50 60,60"));
    // With three lines joined, the entry pointed to index 3; the other line is now at 0 and the
    // entry must say so.
    QCOMPARE(c.confrontantes.at(0).perimeterObjectIndex, 0);
    QCOMPARE(c.undoDepth(), 1);
    QCOMPARE(r->log.last(), QStringLiteral("focusCommandLine()"));
  }

  // Random chains cut into pieces, some reversed, selected in shuffled index order.
  void joinAgainstLinemerge() {
    // A fixed seed, so each run cuts the same chains into the same pieces before they are
    // shuffled.
    QRandomGenerator rng(20261226);
    for (int round = 0; round < 5; ++round) {
      std::vector<QPointF> chain{{0, 0}};
      // Each step goes at least 1 to the right, so a chain cannot meet itself and there is a
      // single way to put its pieces together.
      for (int i = 0; i < 40; ++i)
        chain.push_back(chain.back() + QPointF(1 + rng.bounded(10.0), rng.bounded(10.0) - 5));
      QStringList pieces;
      std::size_t at = 0;
      while (at + 1 < chain.size()) {
        // One to three segments per piece. The next piece starts at the vertex where this one
        // ends, so neighbours share that vertex exactly.
        const std::size_t len = 1 + rng.bounded(3);
        const std::size_t end = std::min(chain.size() - 1, at + len);
        V piece(chain.begin() + std::ptrdiff_t(at), chain.begin() + std::ptrdiff_t(end) + 1);
        if (rng.bounded(2)) std::reverse(piece.begin(), piece.end());
        pieces << text(piece);
        at = end;
      }
      std::shuffle(pieces.begin(), pieces.end(), std::mt19937(round));
      auto r = canvasWith(pieces);
      CadCanvas& c = r->canvas();
      QJsonArray in;
      for (int i = 0; i < pieces.size(); ++i) {
        c.selectedObjects.insert(i);
        // Read back from the canvas rather than from the chain, so that shapely gets the very
        // numbers the join works on, after their trip through text.
        in.append(json(c.polylines.at(std::size_t(i))));
      }
      QString why;
      QVERIFY2(c.joinSelected(&why), qPrintable(why));
      // linemerge gives one LineString when everything connects. Were pieces left over, the result
      // would be a MultiLineString, which has no coords, and the script would fail.
      const QJsonArray merged = oracle(QStringLiteral(R"(
import json, sys
from shapely.geometry import LineString
from shapely.ops import linemerge
m = linemerge([LineString(l) for l in json.load(sys.stdin)])
print(json.dumps([list(p) for p in m.coords]))
)"),
                                       in)
                                    .toArray();
      V expected;
      for (const QJsonValue& p : merged)
        expected.push_back(QPointF(p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble()));
      V got = c.polylines.back();
      // The two results may run in opposite directions: ours follows the first selected piece, and
      // linemerge picks its own. Turning ours when the first vertices differ lets the rest be
      // compared in order.
      if (got.first() != expected.first()) std::reverse(got.begin(), got.end());
      QCOMPARE(text(got), text(expected));
    }
  }

  void explode_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("polylines");
    QTest::addColumn<int>("texts");
    // Five vertices give four separate segments, appended after the line that stays.
    QTest::newRow("polilinha de 5 nós")
        << "poly5" << 1 << "9,9 8,8|0,0 1,0|1,0 1,1|1,1 0,1|0,1 0,0" << 0;
    // One vertex has no segment to give, so the polyline is left as it is and nothing is counted.
    QTest::newRow("polilinha de 1 nó") << "poly1" << 0 << "3,3|9,9 8,8" << 0;
    // The outer boundary already ends on its first vertex and is taken as it is. The inner loop
    // has three vertices and gets its first one repeated, so both come out closed.
    QTest::newRow("hachura fechada e aberta")
        << "hatch" << 1 << "9,9 8,8|0,0 4,0 4,4 0,0|1,1 2,1 2,2 1,1" << 0;
    // The row has three values but the table two columns, so the third value is dropped: two
    // headers and two cells give 4 texts. The column of width 0 comes out 2 wide, which puts the
    // right edge at 100 + 10 + 2 = 112.
    QTest::newRow("tabela de 2 colunas") << "table2" << 1
                                         << "9,9 8,8|100,200 112,200 112,198 100,198 100,200|"
                                            "100,198 112,198 112,196 100,196 100,198"
                                         << 4;
    // Without headers there is nothing to draw, yet the table is removed and still counts as
    // exploded.
    QTest::newRow("tabela sem cabeçalho") << "table0" << 1 << "9,9 8,8" << 0;
    // The header box is 2 wide and 1 high. Below it the label box is as high as the three values
    // together, from -1 to -4, with a box for each value beside it. That makes five boxes and five
    // texts.
    QTest::newRow("rodapé de três valores")
        << "footer" << 1
        << "9,9 8,8|0,0 2,0 2,-1 0,-1 0,0|0,-1 8,-1 8,-4 0,-4 0,-1|"
           "8,-1 16,-1 16,-2 8,-2 8,-1|8,-2 16,-2 16,-3 8,-3 8,-2|"
           "8,-3 16,-3 16,-4 8,-4 8,-3"
        << 5;
  }
  void explode() {
    QFETCH(QString, what);
    QFETCH(int, count);
    QFETCH(QString, polylines);
    QFETCH(int, texts);
    auto r = canvasWith({"9,9 8,8"});
    CadCanvas& c = r->canvas();
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = 1;
    c.confrontantes.push_back(e);
    if (what == "poly5" || what == "poly1") {
      c.appendPolyline(parse(what == "poly5" ? "0,0 1,0 1,1 0,1 0,0" : "3,3"), QColor("#00ff00"),
                       "L", {});
      c.selectedObjects = {1};
      // After the swap the line to explode is at 0 and the other at 1, which is where the entry
      // points. Removing index 0 must then move the entry to 0 as well; without the swap the other
      // line would keep its index and this would go untested.
      std::swap(c.polylines[0], c.polylines[1]);  // the exploded one first, so the other moves down
      c.confrontantes[0].perimeterObjectIndex = 1;
      c.selectedObjects = {0};
    } else if (what == "hatch") {
      CadCanvas::HatchEntity h;
      h.boundary = parse("0,0 4,0 4,4 0,0");
      // Left open on purpose, to see the explode close it.
      h.extraLoops = {parse("1,1 2,1 2,2")};
      c.hatches.push_back(h);
      c.selectedHatches = {0};
    } else {
      CadCanvas::TableEntity t;
      t.textHeight = 2;
      t.rowHeight = 2;
      t.originX = 100;
      t.originY = 200;
      if (what == "table2") {
        t.headers = {"A", "B"};
        t.columnWidths = {10, 0};
        t.rows = {{"1", "2", "3"}};
      } else if (what == "footer") {
        t.originX = 0;
        t.originY = 0;
        t.textHeight = 2;
        t.rowHeight = 1;
        t.headers = {"X"};
        t.columnWidths = {2};
        t.footer = {{"Total", {"a", "b", "c"}}};
      }
      c.tables.push_back(t);
      c.selectedTables = {0};
    }
    // Taken once the object to explode is in place, so it is the state that undo has to bring
    // back.
    const QString before = all(c);
    const int n = c.explodeSelected();
    QCOMPARE(n, count);
    if (what == "poly5")
      QCOMPARE(c.confrontantes.at(0).perimeterObjectIndex, 0);  // the other line moved down
    QCOMPARE(all(c), polylines);
    QCOMPARE(int(c.textLabels.size()), texts);
    // All the pieces and texts together make one undo step; an explode that does nothing makes
    // none.
    QCOMPARE(c.undoDepth(), count > 0 ? 1 : 0);
    // The new pieces become the selection. Index 0 is the line that was not exploded, so they
    // start at 1. When nothing was exploded the selection must be empty too, although the
    // one-vertex line was selected before.
    std::set<int> fresh;
    if (count > 0)
      for (std::size_t i = 1; i < c.polylines.size(); ++i) fresh.insert(int(i));
    QCOMPARE(c.selectedObjects, fresh);
    QCOMPARE(c.selectedTextLabels.size(), std::size_t(texts));
    QVERIFY(c.selectedHatches.empty() && c.selectedTables.empty());
    // Each text is written as text@x,y/height/ and its two alignments, and sits in the middle of
    // its box. A is at x 100 + 5 and y 200 - 1; B is at x 110 + 1, in the column that came out 2
    // wide.
    if (what == "table2") {
      QStringList t;
      for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
        const auto& l = c.textLabels.at(i);
        t << QStringLiteral("%1@%2,%3/%4/%5%6")
                 .arg(l.text)
                 .arg(l.x)
                 .arg(l.y)
                 .arg(l.height)
                 .arg(l.horizontalAlign)
                 .arg(l.verticalAlign);
      }
      QCOMPARE(t.join(' '),
               QStringLiteral("A@105,199/2/12 B@111,199/2/12 1@105,197/2/12 2@111,197/2/12"));
    }
    // One undo step brings everything back.
    if (count > 0) {
      // The pieces and texts go away and the exploded object returns in the same step.
      c.undo();
      QCOMPARE(all(c), before);
      QCOMPARE(c.hatches.size(), std::size_t(what == "hatch" ? 1 : 0));
      QCOMPARE(c.tables.size(), std::size_t(what.startsWith("table") || what == "footer" ? 1 : 0));
      QVERIFY(c.textLabels.empty());
    }
  }

  // The objects are 0 the outer rectangle, 1 a triangle inside it, 2 an open line off to the right
  // and 3 a square inside the rectangle. The first accepted click sets the outer boundary, later
  // ones switch islands on and off, and Space hands both to the caller.
  void meshPick() {
    auto r = canvasWith({"0,0 40,0 40,30 0,30 0,0", "5,5 10,5 10,10 5,5",
                         "50,5 60,5 60,10 50,10 50,5.02", "15,15 25,15 25,25 15,25 15,15"});
    CadCanvas& c = r->canvas();
    QList<QString> got;
    c.startMeshBoundaryPick(
        [&](int outer, const std::vector<int>& islands) {
          QStringList s;
          for (int i : islands) s << QString::number(i);
          got << QStringLiteral("%1:%2").arg(outer).arg(s.join(','));
        },
        [&] { got << QStringLiteral("cancel"); });
    QCOMPARE(c.toolMode, int(ToolMode::MeshBoundaryPick));
    // The open one (0.02 m gap) is refused; the triangle of 4 vertices is accepted.
    QVERIFY(r->play("click w 55 5"));
    QCOMPARE(c.toolMode, int(ToolMode::MeshBoundaryPick));
    QCOMPARE(
        r->log.last(),
        QStringLiteral(
            "text(Inserir Malha — clique numa polilinha FECHADA pra ser o perímetro externo)"));
    // This point is 1 m, or 10 px, inside the rectangle's corner, not on its line. It settles the
    // boundary and moves the tool on to the islands.
    QVERIFY(r->play("click w 1 29"));
    QCOMPARE(c.toolMode, int(ToolMode::MeshIslands));
    QCOMPARE(c.meshBoundaryObject, 0);
    QCOMPARE(c.selectedObjects, std::set<int>{0});
    // The clicks on the boundary's own edge and on the open line are ignored. Then the square goes
    // on, the triangle goes on, the square goes off, and the square goes on again, which leaves 1
    // and 3.
    QVERIFY(r->play(
        "click w 0 15\nclick w 55 5\nclick w 20 20\nclick w 8 6\nclick w 20 20\nclick w 20 20"));
    QCOMPARE(c.meshBoundaryIndices, (std::vector<int>{1, 3}));
    QVERIFY(r->play("key Space"));
    QCOMPARE(got, QList<QString>{"0:1,3"});
    // Finishing ends the tool and also drops the highlight selection of the boundary.
    QCOMPARE(c.toolMode, 0);
    QVERIFY(c.selectedObjects.empty());
    c.startMeshBoundaryPick([&](int, const std::vector<int>&) { got << "again"; },
                            [&] { got << "cancel"; });
    // Escape before a boundary is chosen calls the cancel callback once and not the result
    // callback.
    QVERIFY(r->play("key Escape"));
    QCOMPARE(got, (QList<QString>{"0:1,3", "cancel"}));
  }

  // The clicked point decides the side and the distance only how far. "after" is the copy, and an
  // empty one means that none is made.
  void offsetExamples_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("distance");
    QTest::addColumn<QPointF>("side");
    QTest::addColumn<QString>("after");
    // The two offset lines y = 1 and x = 9 meet at (9, 1), the new corner. The open ends just move
    // square to their segment, to (0, 1) and (9, 10).
    QTest::newRow("para dentro") << "0,0 10,0 10,10" << 1.0 << QPointF(5, 5) << "0,1 9,1 9,10";
    QTest::newRow("para fora") << "0,0 10,0 10,10" << 1.0 << QPointF(5, -5) << "0,-1 11,-1 11,10";
    // The two segments lie on one line, so their offsets have no single crossing point. The middle
    // vertex must simply move with them to (5, 2), and it is kept.
    QTest::newRow("colineares") << "0,0 5,0 10,0" << 2.0 << QPointF(1, 1) << "0,2 5,2 10,2";
    // The sign is ignored: the click above the line puts the copy at y = 2.
    QTest::newRow("distância negativa") << "0,0 10,0" << -2.0 << QPointF(1, 1) << "0,2 10,2";
    QTest::newRow("distância zero") << "0,0 10,0" << 0.0 << QPointF(1, 1) << "";
    // The repeated vertex makes a segment of no length and so without a direction. It is left out,
    // and the copy has three vertices.
    QTest::newRow("nó repetido") << "0,0 10,0 10,0 10,10" << 1.0 << QPointF(5, 5) << "0,1 9,1 9,10";
    // A closed source gives a closed copy, its closing corner mitred as the others.
    QTest::newRow("quadrado fechado para fora")
        << "0,0 10,0 10,10 0,10 0,0" << 1.0 << QPointF(5, -3) << "-1,-1 11,-1 11,11 -1,11 -1,-1";
    QTest::newRow("quadrado fechado para dentro")
        << "0,0 10,0 10,10 0,10 0,0" << 1.0 << QPointF(5, 3) << "1,1 9,1 9,9 1,9 1,1";
    // The last vertex is 5 mm from the first, which counts as closed. The copy ends exactly on its
    // first vertex, without the 5 mm gap.
    QTest::newRow("fechado a menos de 1 cm")
        << "0,0 10,0 10,10 0,10 0,0.005" << 1.0 << QPointF(5, 3) << "1,1 9,1 9,9 1,9 1,1";
    // A 2 cm gap makes the line open. Its two ends are moved square to their own segments, to (0,
    // 1) and (1, 0.02), instead of meeting in a corner at (1, 1).
    QTest::newRow("aberta a 2 cm do início")
        << "0,0 10,0 10,10 0,10 0,0.02" << 1.0 << QPointF(5, 3) << "0,1 9,1 9,9 1,9 1,0.02";
  }
  void offsetExamples() {
    QFETCH(QString, line);
    QFETCH(double, distance);
    QFETCH(QPointF, side);
    QFETCH(QString, after);
    auto r = canvasWith({line});
    CadCanvas& c = r->canvas();
    int picked = -1;
    // The callback receives the picked line and the tool stays in its source mode: it is up to the
    // caller to get a distance and then call beginOffsetPlacement.
    c.startOffset([&](int i) { picked = i; });
    QVERIFY(r->play("click w 2 0"));
    QCOMPARE(picked, 0);
    QCOMPARE(c.toolMode, int(ToolMode::OffsetSource));
    c.beginOffsetPlacement(distance);
    QCOMPARE(c.toolMode, int(ToolMode::OffsetSide));
    // Stored without its sign, since the side comes from the next click.
    QCOMPARE(c.offsetDistance, std::fabs(distance));
    QVERIFY(r->play(QStringLiteral("click w %1 %2").arg(side.x()).arg(side.y())));
    QCOMPARE(c.polylines.size(), std::size_t(after.isEmpty() ? 1 : 2));
    if (!after.isEmpty()) {
      QCOMPARE(text(c.polylines.at(1)), after);
      // The copy looks like its source: same colour and same line style.
      QCOMPARE(c.polylineColors.at(1), c.polylineColors.at(0));
      QCOMPARE(c.polylineStyles.at(1).type, 2);
      QCOMPARE(c.undoDepth(), 1);
    }
    // Placing a copy, or making none for distance 0, does not end the tool. Enter does, and it
    // also forgets the source line.
    QCOMPARE(c.toolMode, int(ToolMode::OffsetSide));
    QVERIFY(r->play("key Enter"));
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(c.offsetObject, -1);
  }

  // Random gentle open lines: the offset equals shapely's mitred parallel offset.
  void offsetAgainstShapely() {
    QRandomGenerator rng(7);
    QJsonArray cases;
    std::vector<std::vector<QPointF>> ours;
    CanvasReplay r;
    for (int k = 0; k < 40; ++k) {
      std::vector<QPointF> v{{rng.bounded(100.0), rng.bounded(100.0)}};
      double heading = rng.bounded(2 * M_PI);
      const int n = 2 + int(rng.bounded(8));
      for (int i = 0; i < n; ++i) {
        // The limits keep all segments alive. A turn is at most 0.6 rad, so a corner shortens a
        // segment by at most 1.7 × tan(0.3), about 0.53, at either end, while segments are at
        // least 5 long.
        heading += rng.bounded(1.2) - 0.6;
        const double len = 5 + rng.bounded(15.0);
        v.push_back(v.back() + len * QPointF(std::cos(heading), std::sin(heading)));
      }
      const double d = 0.2 + rng.bounded(1.5);
      const bool left = rng.bounded(2);
      const QPointF mid = (v[0] + v[1]) / 2,
                    dir = (v[1] - v[0]) / std::hypot(v[1].x() - v[0].x(), v[1].y() - v[0].y());
      // The direction turned a quarter to the left: (1, 0) gives (0, 1). This matches shapely's
      // "left", seen along the line.
      const QPointF normal(-dir.y(), dir.x());
      // The side point is just 0.01 off the middle of the first segment, so that segment is surely
      // the nearest and the side is not in doubt.
      const QPointF side = mid + (left ? 0.01 : -0.01) * normal;
      ours.push_back(r.canvas().computeOffsetPolyline(v, d, side));
      QJsonArray line;
      for (const QPointF& p : v) line.append(QJsonArray{p.x(), p.y()});
      QJsonArray mine;
      for (const QPointF& p : ours.back()) mine.append(QJsonArray{p.x(), p.y()});
      cases.append(
          QJsonObject{{"line", line}, {"d", d}, {"side", left ? "left" : "right"}, {"ours", mine}});
    }
    // The large mitre limit keeps shapely from cutting corners off. The Hausdorff distance
    // compares the two lines as shapes, so their direction does not matter. A reference that falls
    // into several parts is reported as -1, which the check below refuses.
    const QJsonArray h = oracle(QStringLiteral(R"(
import json, sys
from shapely.geometry import LineString
out = []
for c in json.load(sys.stdin):
    ref = LineString(c["line"]).parallel_offset(c["d"], c["side"], join_style=2, mitre_limit=1e6)
    out.append(ref.hausdorff_distance(LineString(c["ours"])) if ref.geom_type == "LineString" else -1)
print(json.dumps(out))
)"),
                                cases)
                             .toArray();
    // Needed before the loop: a failed script gives an empty array, and the loop would then pass
    // without checking anything.
    QCOMPARE(h.size(), cases.size());
    for (int k = 0; k < h.size(); ++k)
      QVERIFY2(h.at(k).toDouble() >= 0 && h.at(k).toDouble() < 1e-6,
               qPrintable(QString::number(k)));
  }

  // A closed 10,87 ha gleba of eight corners, offset 10 m inside and outside with the tool,
  // closed by the polyline tool's close or given with its first vertex repeated: the copy is
  // closed and equals shapely's mitred buffer vertex by vertex, in order, and in area.
  void offsetClosedAgainstShapely_data() {
    QTest::addColumn<bool>("closedByTool");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<double>("area");  // shapely's buffer(∓10, join_style=2).area
    QTest::newRow("PL fechada (C), para dentro") << true << true << 96829.30362753921;
    QTest::newRow("PL fechada (C), para fora") << true << false << 121249.12416221213;
    QTest::newRow("primeiro = último, para dentro") << false << true << 96829.30362753921;
    QTest::newRow("primeiro = último, para fora") << false << false << 121249.12416221213;
  }
  void offsetClosedAgainstShapely() {
    QFETCH(bool, closedByTool);
    QFETCH(bool, inside);
    QFETCH(double, area);
    // Puts the coordinates in the hundreds of thousands and millions. Near 7395000 neighbouring
    // doubles are about 1e-9 apart, which leaves room for the 1e-6 allowed below.
    const QPointF o(612000, 7395000);
    const QList<QPointF> corners{{0, 0},     {180, -20}, {340, 40}, {380, 160},
                                 {330, 290}, {170, 330}, {30, 280}, {-20, 130}};
    CanvasReplay r;
    CadCanvas& c = r.canvas();
    if (closedByTool) {
      // The vertices are put straight into the line being drawn and closed by the tool's own
      // finish, so the repeated last vertex is made by the canvas. The other branch supplies it by
      // hand.
      c.polylineInProgress.clear();
      for (const QPointF& p : corners) c.polylineInProgress.push_back(o + p);
      c.finishPolyline(true);
    } else {
      V ring;
      for (const QPointF& p : corners) ring << o + p;
      ring << o + corners.first();
      c.appendPolyline(ring, QColor(Qt::red), "Gleba", {0, 0.35});
    }
    QCOMPARE(c.polylines.size(), std::size_t(1));
    const V source = c.polylines.at(0);
    // Both ways must store the same form, nine vertices for eight corners, since the offset tells
    // a closed line by its ends.
    QCOMPARE(source.size(), corners.size() + 1);
    QCOMPARE(source.last(), source.first());
    // Brings the far-off coordinates into view, as the clicks below are given in world metres but
    // go through the screen.
    c.zoomExtents();
    c.startOffset([](int) {});
    // The middle of the first side, which runs from (0, 0) to (180, -20).
    const QPointF onEdge = o + QPointF(90, -10);
    QVERIFY(r.play(
        QStringLiteral("click w %1 %2").arg(onEdge.x(), 0, 'f', 3).arg(onEdge.y(), 0, 'f', 3)));
    QCOMPARE(c.offsetObject, 0);
    c.beginOffsetPlacement(10);
    // Inside near the first side, or 30 m outside of it.
    const QPointF side = o + (inside ? QPointF(90, 20) : QPointF(90, -45));
    QVERIFY(
        r.play(QStringLiteral("click w %1 %2").arg(side.x(), 0, 'f', 3).arg(side.y(), 0, 'f', 3)));
    QCOMPARE(c.polylines.size(), std::size_t(2));
    const V ours = c.polylines.at(1);
    // A mitred copy has one corner for each source corner, so the number of vertices must not
    // change.
    QCOMPARE(ours.size(), source.size());
    QCOMPARE(ours.last(), ours.first());
    // The script drops the repeated last vertex from both rings, finds our vertex nearest to the
    // reference's first one, and walks round from there in both directions, because the rings may
    // start elsewhere or run the other way. "dev" is the largest gap in the better direction, or
    // -1 when the vertex counts differ. A negative buffer distance shrinks the polygon.
    const QJsonObject h =
        oracle(
            QStringLiteral(R"(
import json, sys
from shapely.geometry import Polygon
c = json.load(sys.stdin)
ref = Polygon(c["source"]).buffer(c["d"], join_style=2)
want = list(ref.exterior.coords)[:-1]
ours = c["ours"][:-1]
gap = lambda a, b: ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5
best = -1
if len(ours) == len(want):
    k = min(range(len(ours)), key=lambda i: gap(ours[i], want[0]))
    for step in (1, -1):
        dev = max(gap(ours[(k + step * j) % len(ours)], want[j]) for j in range(len(want)))
        best = dev if best < 0 else min(best, dev)
print(json.dumps([{"n": len(want), "dev": best, "ours": Polygon(c["ours"]).area,
                   "ref": ref.area, "valid": Polygon(c["ours"]).is_valid}]))
)"),
            QJsonObject{{"source", json(source)}, {"d", inside ? -10 : 10}, {"ours", json(ours)}})
            .toArray()
            .at(0)
            .toObject();
    QCOMPARE(h.value("n").toInt(), int(corners.size()));
    QVERIFY2(h.value("dev").toDouble() >= 0 && h.value("dev").toDouble() < 1e-6,
             qPrintable(QString::number(h.value("dev").toDouble())));
    QVERIFY(h.value("valid").toBool());
    // Checks the reference itself against the recorded area first, so a change in shapely's result
    // shows up apart from an error in ours.
    QVERIFY(std::fabs(h.value("ref").toDouble() - area) < 1e-4);
    QVERIFY2(std::fabs(h.value("ours").toDouble() - area) < 1e-4,
             qPrintable(QString::number(h.value("ours").toDouble(), 'f', 6)));
  }

  // The line goes 10 m out and comes back almost on top of itself, so its two segments differ in
  // direction by about 1e-10 rad. The mitred corner then lies about 2 × 1 / 1e-10 = 2e10 m away.
  void offsetRefusesAbsurdMitre() {
    auto r = canvasWith({"0,0 10,0 0,0.000000001"});
    CadCanvas& c = r->canvas();
    c.startOffset([](int) {});
    // Set by hand in place of a click on the line, since the tool now needs only its source and a
    // distance.
    c.offsetObject = 0;
    c.beginOffsetPlacement(1);
    const std::vector<QPointF> off =
        c.computeOffsetPolyline({{0, 0}, {10, 0}, {0, 1e-9}}, 1, {5, 3});
    // The calculation itself still returns the far corner. It is the tool that refuses it when the
    // copy is placed, with a message, no new line and no undo step.
    QVERIFY(std::fabs(off.at(1).x()) > 1e9);
    QVERIFY(r->play("click w 5 3"));
    QCOMPARE(c.polylines.size(), std::size_t(1));
    QCOMPARE(c.undoDepth(), 0);
    QCOMPARE(r->log.last(), QStringLiteral("text(Offset — a cópia teria um canto fora do limite de "
                                           "coordenadas do desenho; nada foi criado)"));
  }
};

QTEST_MAIN(TestCanvasJoinExplodeOffset)
#include "tst_canvas_join_explode_offset.moc"
