// Trim, extend and cut tip on a real canvas, clicked as a user clicks. Trimmed
// geometry is compared with shapely's split of the line by the cutting lines without
// the clicked piece; extended ends with the crossing of the two long lines. The view
// puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/PolylineText.h"
#include "tests/common/RunTool.h"

namespace {
using Lines = std::vector<std::vector<QPointF>>;

// Lines get their indices in the order given, which the tests use to pick cutters and boundaries.
// The red colour and the style with type 3 are markers that show whether pieces made by a trim
// inherit the look of the original.
std::unique_ptr<CanvasReplay> canvasWith(const Lines& lines) {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  for (const auto& l : lines)
    r->canvas().appendPolyline(CadCanvas::Vertices(l.begin(), l.end()), QColor("#ff0000"), "0",
                               {3, 0.5});
  r->setView(10, -300, 200);
  return r;
}

QJsonArray json(const CadCanvas::Vertices& v) {
  QJsonArray a;
  for (const QPointF& p : v) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

QString text(const CadCanvas& c) {
  return PolylineText::all(c);
}

// Copies into a plain vector, so lines written as text can be mixed with the brace lists in Lines.
std::vector<QPointF> parse(const QString& s) {
  const CadCanvas::Vertices v = PolylineText::parse(s);
  return std::vector<QPointF>(v.begin(), v.end());
}

// The stretches of `line` split by the cutters; pieces meeting at a closed line's
// closing vertex are one stretch. The stretch nearest the click goes; the Hausdorff
// distance between what is left and `kept` is printed.
const char* kTrimOracle = R"(
import json, sys
from shapely.geometry import LineString, MultiLineString, Point
from shapely.ops import split, unary_union, linemerge
d = json.load(sys.stdin)
out = []
for case in d:
    line = LineString(case["line"])
    pieces = list(split(line, unary_union([LineString(c) for c in case["cutters"]])).geoms)
    if line.is_ring and len(pieces) > 1:
        merged = linemerge([pieces[-1], pieces[0]])
        pieces = [merged] + pieces[1:-1]
    click = Point(case["click"])
    drop = min(range(len(pieces)), key=lambda i: pieces[i].distance(click))
    rest = [p for i, p in enumerate(pieces) if i != drop]
    kept = [LineString(k) for k in case["kept"]]
    if not rest or not kept:
        out.append(0.0 if not rest and not kept else 1e9)
    else:
        out.append(MultiLineString(rest).hausdorff_distance(MultiLineString(kept)))
print(json.dumps(out))
)";
}  // namespace

// Each test sets up lines with canvasWith(), starts a tool, plays Enter and clicks, then checks
// the vertices and the last message logged. For trims and extensions the expected geometry comes
// from a Python script fed the original lines, so the canvas is not checked against its own
// arithmetic.
class TestCanvasTrimExtend : public QObject {
  Q_OBJECT
 private slots:
  // The name selects the geometry inside trimAgainstSplit(), and pieces is the number of polylines
  // that must remain of the trimmed line.
  void trimAgainstSplit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pieces");
    QTest::newRow("cruzada uma vez") << "uma" << 1;
    QTest::newRow("cruzada duas vezes") << "duas" << 2;
    QTest::newRow("em L cruzada duas vezes") << "L" << 2;
    QTest::newRow("retângulo, trecho sem o 1º vértice") << "ret-direita" << 1;
    QTest::newRow("retângulo, trecho com o 1º vértice") << "ret-esquerda" << 1;
  }
  void trimAgainstSplit() {
    QFETCH(QString, name);
    QFETCH(int, pieces);
    Lines lines;
    Lines cutters;
    QPointF click;
    if (name == "uma") {
      // The cut is at x = 10 and the click at x = 5, so 0 to 10 goes and 10 to 20 stays.
      lines = {{{0, 0}, {20, 0}}};
      cutters = {{{10, -5}, {10, 5}}};
      click = {5, 0};
    } else if (name == "duas") {
      lines = {{{0, 0}, {20, 0}}};
      // The second cutter is slanted and crosses the line at x = 15.5, halfway between its ends.
      // What remains is 0 to 5 and 15.5 to 20.
      cutters = {{{5, -5}, {5, 5}}, {{15, -5}, {16, 5}}};
      click = {10, 0};
    } else if (name == "L") {
      lines = {{{0, 0}, {10, 0}, {10, 10}, {20, 10}}};
      // The crossings are (5, 0) and (10, 5), on different segments. The stretch to be removed
      // therefore runs round the corner at (10, 0).
      cutters = {{{5, -5}, {5, 5}}, {{7, 5}, {13, 5}}};
      click = {10, 2};
    } else {
      lines = {{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}};
      // The cutter crosses the closed line at (10, 0) and (10, 10). A click on the right leaves
      // the half holding the first vertex, which has to come out as one polyline and not as two
      // that meet there.
      cutters = {{{10, -5}, {10, 15}}};
      click = name == "ret-direita" ? QPointF(20, 5) : QPointF(0, 5);
    }
    // The line to trim goes first and so is index 0, with the cutters behind it. Any index from
    // all.size() upwards is then a piece created by the trim.
    Lines all = lines;
    all.insert(all.end(), cutters.begin(), cutters.end());
    auto r = canvasWith(all);
    CadCanvas& c = r->canvas();
    c.startTrim();
    QString script;
    for (std::size_t k = 0; k < cutters.size(); ++k) {
      const auto& cut = cutters[k];
      // Nine tenths along the cutter: from (10, -5) to (10, 5) that is (10, 4), which is 40 pixels
      // from the line to trim, so the click cannot pick the wrong one.
      const QPointF mid =
          cut.front() + 0.9 * (cut.back() - cut.front());  // away from the line to trim
      script += QStringLiteral("click w %1 %2\n").arg(mid.x()).arg(mid.y());
    }
    // Enter closes the choice of cutters; the click after it names the stretch to remove.
    script += QStringLiteral("key Enter\nclick w %1 %2\n").arg(click.x()).arg(click.y());
    QVERIFY(r->play(script));
    // Confirms that every cutter was picked. A missed one would show up later as a wrong trim,
    // with the cause harder to see.
    QCOMPARE(c.trimEdges.size(), cutters.size());
    QCOMPARE(c.toolMode, int(ToolMode::TrimCut));
    QCOMPARE(r->log.last(), QStringLiteral("text(TR — trecho aparado)"));
    // The trimmed line keeps its index; further pieces come last, with its look.
    QJsonArray kept;  // (not braced: one array inside braces would be copied, not nested)
    kept.append(json(c.polylines.at(0)));
    for (std::size_t i = all.size(); i < c.polylines.size(); ++i) {
      kept.append(json(c.polylines.at(i)));
      QCOMPARE(c.polylineColors.at(i), QColor("#ff0000"));
      QCOMPARE(c.polylineStyles.at(i).type, 3);
    }
    // The count is checked separately because the distance computed below cannot tell one polyline
    // from two that touch.
    QVERIFY2(kept.size() == pieces, qPrintable(text(c)));
    QJsonArray cuts;
    for (const auto& cut : cutters) cuts.append(json(CadCanvas::Vertices(cut.begin(), cut.end())));
    const QJsonObject input{{"line", json(CadCanvas::Vertices(lines[0].begin(), lines[0].end()))},
                            {"cutters", cuts},
                            {"click", QJsonArray{click.x(), click.y()}},
                            {"kept", kept}};
    // Python gets the line as it was before the trim, together with the cutters, the click and the
    // pieces the canvas kept. The list holds a single case, so the answer is a list with one
    // distance.
    const RunTool::Result res = RunTool::python(QString::fromLatin1(kTrimOracle), {},
                                                QJsonDocument(QJsonArray{input}).toJson());
    QVERIFY2(res.started && res.exitCode == 0, res.err.constData());
    const double h = QJsonDocument::fromJson(res.out).array().at(0).toDouble();
    // The Hausdorff distance compares shapes as sets of points, so the direction and start of a
    // piece do not matter. If just one side is empty the script returns 1e9, which fails here.
    QVERIFY2(h < 1e-9, qPrintable(QStringLiteral("%1: %2").arg(h).arg(text(c))));
    // One undo step gives the line back whole.
    QCOMPARE(c.undoDepth(), 1);
    c.undo();
    QCOMPARE(c.polylines.size(), all.size());
    QCOMPARE(c.polylines.at(0), CadCanvas::Vertices(lines[0].begin(), lines[0].end()));
  }

  // A cutting segment may stop 1 cm (or 1 % of its length) short of the line.
  void trimTolerance_data() {
    // For a 1 m cutter both limits are 1 cm, so a 2 cm gap is refused. For a 10 m cutter 1 % is 10
    // cm: a gap of exactly 10 cm still cuts and 11 cm does not.
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    QTest::newRow("5 mm num corte de 1 m") << 0.005 << 1.0 << "10,0 20,0"
                                           << "TR — trecho aparado";
    QTest::newRow("2 cm num corte de 1 m")
        << 0.02 << 1.0 << "0,0 20,0"
        << "TR — essa linha não cruza nenhuma das linhas de corte escolhidas";
    QTest::newRow("10 cm num corte de 10 m") << 0.1 << 10.0 << "10,0 20,0"
                                             << "TR — trecho aparado";
    QTest::newRow("11 cm num corte de 10 m")
        << 0.11 << 10.0 << "0,0 20,0"
        << "TR — essa linha não cruza nenhuma das linhas de corte escolhidas";
  }
  void trimTolerance() {
    QFETCH(double, gap);
    QFETCH(double, length);
    QFETCH(QString, after);
    QFETCH(QString, message);
    // The cutter stands at x = 10 and begins at the gap above the line, so it never touches it.
    // When the trim works, the click at x = 5 leaves 10 to 20.
    auto r = canvasWith({{{0, 0}, {20, 0}}, {{10, gap}, {10, gap + length}}});
    CadCanvas& c = r->canvas();
    c.startTrim();
    // The cutter is set by index instead of by a click, which keeps the test to the tolerance
    // alone.
    c.trimEdges = {1};
    QVERIFY(r->play("key Enter\nclick w 5 0"));
    QCOMPARE(text(c).section('|', 0, 0), after);
    QCOMPARE(r->log.last(), QStringLiteral("text(%1)").arg(message));
  }

  // Without cutting lines: the end near the click goes, or the line is cut there.
  void quickEndTrim_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    const QString four = "0,0 10,0 10,10 20,10";
    // Removing the last node takes the whole last segment with it: the line ends at (10, 10).
    QTest::newRow("perto da ponta") << four << "w 19 10.5"
                                    << "0,0 10,0 10,10"
                                    << "TR — último nó removido (sem linha de corte)";
    QTest::newRow("perto do início") << four << "w 0.5 0.5"
                                     << "10,0 10,10 20,10"
                                     << "TR — primeiro nó removido (sem linha de corte)";
    // The click is 6 m from the end but on the last segment, and the result is the same: the node
    // goes, and the line is not cut at x = 14.
    QTest::newRow("no último trecho") << four << "w 14 10"
                                      << "0,0 10,0 10,10"
                                      << "TR — último nó removido (sem linha de corte)";
    // On an inner segment the line is cut at the click and the part on the nearer end's side goes.
    // From x = 25 the end is 15 m away and the start 25 m, so 0 to 25 stays.
    QTest::newRow("trecho do meio de 5 nós")
        << "0,0 10,0 20,0 30,0 40,0"
        << "w 25 0"
        << "0,0 10,0 20,0 25,0"
        << "TR — linha cortada no ponto clicado (sem linha de corte)";
    // The mirror case: at x = 15 the start is nearer, so the first part goes and the line begins
    // at the click.
    QTest::newRow("segundo trecho de 5 nós")
        << "0,0 10,0 20,0 30,0 40,0"
        << "w 15 0"
        << "15,0 20,0 30,0 40,0"
        << "TR — linha cortada no ponto clicado (sem linha de corte)";
    // Taking a node from a two-node line would leave a single point, so it stays whole and the
    // message explains why.
    QTest::newRow("dois nós") << "0,0 20,0"
                              << "w 10 0"
                              << "0,0 20,0"
                              << "TR — nenhuma linha de corte escolhida (sem isso, só clicar bem "
                                 "na PONTA de uma polilinha "
                                 "aberta remove aquele nó)";
  }
  void quickEndTrim() {
    QFETCH(QString, line);
    QFETCH(QString, click);
    QFETCH(QString, after);
    QFETCH(QString, message);
    auto r = canvasWith({parse(line)});
    r->canvas().startTrim();
    // Enter without any cutter picked is what leads to this kind of trim.
    QVERIFY(r->play(QStringLiteral("key Enter\nclick %1").arg(click)));
    QCOMPARE(text(r->canvas()), after);
    QCOMPARE(r->log.last(), QStringLiteral("text(%1)").arg(message));
  }

  // A line trimmed away whole lowers the indices after it, in the cutting lines, the
  // selection and the neighbour entries; an undo puts them back on their lines.
  void removalRenumbers() {
    // 0 ends on the cutter 1 and goes whole; 2 crosses the cutter.
    auto r = canvasWith(
        {{{10, 0}, {20, 0}}, {{10, -5}, {10, 15}}, {{0, 10}, {20, 10}}, {{0, 20}, {5, 20}}});
    CadCanvas& c = r->canvas();
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = 3;
    c.confrontantes.push_back(e);
    c.startTrim();
    QVERIFY(r->play("click w 10 12\nkey Enter"));
    // Set after the cutter is picked, so that the lines to be followed are exactly 2 and 3 when
    // the trim happens.
    c.selectedObjects = {2, 3};
    QVERIFY(r->play("click w 15 0"));
    QCOMPARE(c.polylines.size(), std::size_t(3));
    QCOMPARE(c.trimEdges, std::set<int>{0});
    QCOMPARE(c.selectedObjects, (std::set<int>{1, 2}));
    QCOMPARE(c.confrontantes.at(0).perimeterObjectIndex, 2);
    // Ctrl+Z in the tool: the cutter is index 1 again, so the restored line is no cutter.
    QVERIFY(r->play("undo"));
    QCOMPARE(c.polylines.size(), std::size_t(4));
    // If the cutter's index stayed at 0, the restored line would be taken as the cutter and the
    // next trims would use the wrong geometry.
    QCOMPARE(c.trimEdges, std::set<int>{1});
    QCOMPARE(c.toolMode, int(ToolMode::TrimCut));
    QVERIFY(r->play("click w 15 10"));
    QCOMPARE(text(c), QStringLiteral("10,0 20,0|10,-5 10,15|0,10 10,10|0,20 5,20"));
    QVERIFY(r->play("click w 15 0"));
    QCOMPARE(text(c), QStringLiteral("10,-5 10,15|0,10 10,10|0,20 5,20"));
    QVERIFY(r->play("key Enter"));
    QCOMPARE(c.toolMode, 0);
    // Leaving the tool must clear the cutters, because their indices mean nothing once the drawing
    // changes outside it.
    QVERIFY(c.trimEdges.empty());
  }

  // The new end is the nearest crossing ahead of the end with a boundary segment's
  // infinite line; shapely intersects the two long lines.
  void extendAgainstShapely_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("boundaries");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("atEnd");
    // The boundary segment lies well above the line's path. Only when prolonged does it cross,
    // near (20.51, 1.03), where y = 0.05x meets y = 20 + 2(x - 30).
    QTest::newRow("segmento curto fora da direção") << "0,0 10,0.5"
                                                    << "30,20 31,22"
                                                    << "w 9.5 0.5" << true;
    // The crossings are at x = 40.5 and 24.5. The nearer one is listed second, so taking the first
    // boundary found would fail.
    QTest::newRow("o mais próximo de dois") << "0,0 10,0"
                                            << "40,-5 41,5|25,-5 24,5"
                                            << "w 9.5 0" << true;
    QTest::newRow("pelo início") << "0,0 10,0 10,10"
                                 << "-20,-5 -21,5"
                                 << "w 0.5 0" << false;
    // The click is 3 m short of the end along x but past the middle, and that is enough to choose
    // the end at (10, 3).
    QTest::newRow("pela metade da linha") << "0,0 10,3"
                                          << "30,-5 30.5,20"
                                          << "w 7 2.1" << true;
  }
  void extendAgainstShapely() {
    QFETCH(QString, line);
    QFETCH(QString, boundaries);
    QFETCH(QString, click);
    QFETCH(bool, atEnd);
    Lines all{parse(line)};
    for (const QString& b : boundaries.split('|')) all.push_back(parse(b));
    auto r = canvasWith(all);
    CadCanvas& c = r->canvas();
    c.startExtend();
    // No boundary is picked before Enter, so all visible lines serve as boundaries, as the message
    // checked next says.
    QVERIFY(r->play("key Enter"));
    QCOMPARE(
        r->log.last(),
        QStringLiteral(
            "text(EX — todas as linhas visíveis são limite; clique na linha que quer estender)"));
    QCOMPARE(c.toolMode, int(ToolMode::ExtendEnds));
    QVERIFY(r->play(QStringLiteral("click %1").arg(click)));
    QCOMPARE(r->log.last(), QStringLiteral("text(EX — linha estendida até a linha base.)"));
    QJsonArray bs;
    for (std::size_t i = 1; i < all.size(); ++i)
      bs.append(json(CadCanvas::Vertices(all[i].begin(), all[i].end())));
    const auto& v = all[0];
    // E is the end to be extended and N the node next to it; the direction runs from N through E.
    // The "pelo início" row takes them from the front of the line.
    const QPointF E = atEnd ? v.back() : v.front(), N = atEnd ? v[v.size() - 2] : v[1];
    const QJsonObject input{
        {"E", QJsonArray{E.x(), E.y()}}, {"N", QJsonArray{N.x(), N.y()}}, {"b", bs}};
    // The ray starts a millionth of a metre past E, so a crossing at the end itself or behind it
    // does not count. Each boundary segment is lengthened by 10 km both ways to stand in for an
    // infinite line, and the nearest crossing wins.
    const RunTool::Result res = RunTool::python(QStringLiteral(R"(
import json, sys
from shapely.geometry import LineString, Point
d = json.load(sys.stdin)
E, N = d["E"], d["N"]
ux, uy = E[0] - N[0], E[1] - N[1]
l = (ux * ux + uy * uy) ** 0.5
ray = LineString([(E[0] + ux / l * 1e-6, E[1] + uy / l * 1e-6), (E[0] + ux / l * 1e4, E[1] + uy / l * 1e4)])
best = None
for b in d["b"]:
    for (x0, y0), (x1, y1) in zip(b, b[1:]):
        dx, dy = x1 - x0, y1 - y0
        m = (dx * dx + dy * dy) ** 0.5
        long = LineString([(x0 - dx / m * 1e4, y0 - dy / m * 1e4), (x1 + dx / m * 1e4, y1 + dy / m * 1e4)])
        x = ray.intersection(long)
        if not x.is_empty:
            dist = Point(E).distance(x)
            if best is None or dist < best[0]:
                best = (dist, x.x, x.y)
print(json.dumps([best[1], best[2]]))
)"),
                                                {}, QJsonDocument(input).toJson());
    QVERIFY2(res.started && res.exitCode == 0, res.err.constData());
    const QJsonArray p = QJsonDocument::fromJson(res.out).array();
    const QPointF got = atEnd ? c.polylines.at(0).last() : c.polylines.at(0).first();
    QVERIFY2(std::hypot(got.x() - p.at(0).toDouble(), got.y() - p.at(1).toDouble()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2 x %3,%4")
                            .arg(got.x(), 0, 'g', 17)
                            .arg(got.y(), 0, 'g', 17)
                            .arg(p.at(0).toDouble(), 0, 'g', 17)
                            .arg(p.at(1).toDouble(), 0, 'g', 17)));
    // Extending moves the end vertex and must not add a new one behind it.
    QCOMPARE(c.polylines.at(0).size(), qsizetype(v.size()));
  }

  void extendRefusals_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("boundary");
    QTest::addColumn<QString>("message");
    // The end at x = 10 points towards larger x, while the boundary stands at x = -5, so even as
    // an infinite line it is never reached.
    QTest::newRow("limite atrás da ponta")
        << "0,0 10,0"
        << "-5,-5 -5,5"
        << "EX — a direção dessa ponta não cruza com nenhuma das linhas base escolhidas "
           "(nem estendendo a linha base como reta infinita).";
    // The last two nodes are equal, so the end has no direction to follow, although the boundary
    // is straight ahead.
    QTest::newRow("trecho sem comprimento")
        << "0,0 10,0 10,0"
        << "20,-5 20,5"
        << "EX — o último trecho dessa linha não tem comprimento (dois pontos no mesmo "
           "lugar), sem direção pra estender.";
    // The boundary falls by 0.000001 over 2000 m. Coming down from y = 1 to the line at y = 0
    // would take 2e9 m, so a crossing exists but at about x = 2e9.
    QTest::newRow("quase paralela")
        << "0,0 10,0"
        << "-1000,1 1000,0.999999"
        << "EX — a linha base é quase paralela a essa ponta: o ponto estendido cairia fora do "
           "limite de coordenadas; nada alterado.";
  }
  void extendRefusals() {
    QFETCH(QString, line);
    QFETCH(QString, boundary);
    QFETCH(QString, message);
    auto r = canvasWith({parse(line), parse(boundary)});
    CadCanvas& c = r->canvas();
    c.startExtend();
    c.keySelection = {1};
    QVERIFY(r->play("key Enter\nclick w 10 0"));
    QCOMPARE(c.keySelection, std::set<int>{1});
    QCOMPARE(r->log.last(), QStringLiteral("text(%1)").arg(message));
    QCOMPARE(text(c).section('|', 0, 0), line);
    // A refusal must not leave an undo step behind, or the next undo would appear to do nothing.
    QCOMPARE(c.undoDepth(), 0);
  }

  void cutTip_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("after");
    // The click is past the end, so there is no point on the line to cut at, and the last segment
    // is shortened to 95 % of its length: 10 becomes 9.5.
    QTest::newRow("além da ponta: 95 %") << "0,0 10,0"
                                         << "w 11 0"
                                         << "0,0 9.5,0";
    // The same rule from the other side: 5 % goes at the start, which moves it to 0.5.
    QTest::newRow("no começo, além: 95 %") << "0,0 10,0"
                                           << "w -1 0.5"
                                           << "0.5,0 10,0";
    // Within the segment the click itself sets the new end, without the 95 % rule.
    QTest::newRow("perto da ponta, dentro") << "0,0 10,0"
                                            << "w 9 0"
                                            << "0,0 9,0";
    // With more than two nodes, a click past the end removes the whole last segment instead of
    // shortening it to 95 %.
    QTest::newRow("três nós") << "0,0 10,0 10,10"
                              << "w 10 11"
                              << "0,0 10,0";
  }
  void cutTip() {
    QFETCH(QString, line);
    QFETCH(QString, click);
    QFETCH(QString, after);
    auto r = canvasWith({parse(line)});
    r->canvas().startCutTip();
    QVERIFY(r->play(QStringLiteral("click %1").arg(click)));
    QCOMPARE(text(r->canvas()), after);
    QCOMPARE(r->canvas().toolMode, int(ToolMode::CutTip));
    // The tool stays active after a cut, so a second click can follow. This one is far from both
    // ends and must give the message instead of cutting.
    QVERIFY(r->play("click w 50 50"));
    QCOMPARE(
        r->log.last(),
        QStringLiteral(
            "text(Cortar Ponta — nenhuma ponta de polilinha aberta perto o bastante do clique.)"));
  }
};

// The tests paint and click on real widgets, so main() must create the application object before
// any canvas.
QTEST_MAIN(TestCanvasTrimExtend)
#include "tst_canvas_trim_extend.moc"
