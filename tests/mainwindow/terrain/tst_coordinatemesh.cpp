// The coordinate grid inside a perimeter against shapely's line-polygon intersection.
#include "base/EscalaTexto.h"
#include "mainwindow/terrain/CoordinateMesh.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
using Ring = std::vector<QPointF>;

// Keeps the point order and the repeated closing point, so the outer ring and the holes reach the
// script in one form, [[x, y], ...].
QJsonArray ringJson(const Ring& r) {
  QJsonArray a;
  for (const QPointF& p : r) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

// Takes the ring by value and repeats its first point at the end. The ring must have at least one
// point, since front() of an empty vector is undefined.
Ring closed(Ring r) {
  r.push_back(r.front());
  return r;
}
}  // namespace

// Qt Test runs each slot once per row of the _data slot that shares its name, so a new case is
// usually one more row. The pieces are checked against shapely, while labels, scale texts and line
// counts are checked against figures written out here.
class TstCoordinateMesh : public QObject {
  Q_OBJECT
 private slots:
  void piecesAsShapely_data();
  void piecesAsShapely();
  void labels();
  void scaleText_data();
  void scaleText();
  void tooManyLines();
};

// At 50 the lines x = 100 and x = 200 run along the walls of the notch, and y = 150 has to break
// into 0 to 100 and 200 to 300.
void TstCoordinateMesh::piecesAsShapely_data() {
  QTest::addColumn<Ring>("outer");
  QTest::addColumn<std::vector<Ring>>("islands");
  QTest::addColumn<double>("spacing");
  QTest::newRow("U") << closed({{0, 0},
                                {300, 0},
                                {300, 300},
                                {200, 300},
                                {200, 100},
                                {100, 100},
                                {100, 300},
                                {0, 300}})
                     << std::vector<Ring>{} << 50.0;
  // The same U moved by (3, 7): no multiple of 30 equals a vertex coordinate, so each line crosses
  // the edges cleanly.
  QTest::newRow("U, lines off the vertices") << closed({{3, 7},
                                                        {303, 7},
                                                        {303, 307},
                                                        {203, 307},
                                                        {203, 107},
                                                        {103, 107},
                                                        {103, 307},
                                                        {3, 307}})
                                             << std::vector<Ring>{} << 30.0;
  // x = 200 breaks at the island into y 0 to 100 and 300 to 400, while x = 100 and x = 300 run
  // along its walls.
  QTest::newRow("island") << closed({{0, 0}, {400, 0}, {400, 400}, {0, 400}})
                          << std::vector<Ring>{closed(
                                 {{100, 100}, {300, 100}, {300, 300}, {100, 300}})}
                          << 50.0;
  // x = 0 and x = 200 meet the diamond in a single point and must give no piece; x = 100 goes from
  // vertex to vertex, 200 long.
  QTest::newRow("diamond through vertices")
      << closed({{100, 0}, {200, 100}, {100, 200}, {0, 100}}) << std::vector<Ring>{} << 50.0;
  // y = 100 grazes the tip of the notch at (100, 100) and has to stay one piece from 0 to 200. y =
  // 50 leaves the island exactly at its vertex (60, 50).
  QTest::newRow("touching notch vertex")
      << closed({{0, 0}, {200, 0}, {200, 200}, {150, 200}, {100, 100}, {50, 200}, {0, 200}})
      << std::vector<Ring>{closed({{20, 20}, {60, 50}, {20, 80}})} << 10.0;
  // No edge is parallel to an axis, so piece ends have to be interpolated along slanted edges.
  QTest::newRow("skewed, two islands")
      << closed({{13.5, 2.25}, {512, 40}, {470, 390}, {260, 290}, {40, 420}})
      << std::vector<Ring>{closed({{100, 100}, {180, 110}, {150, 200}}),
                           closed({{300, 150}, {400, 140}, {380, 250}, {320, 240}})}
      << 17.0;
}

// Pieces are compared index by index, so order and direction count too: vertical lines from west
// to east, then horizontal ones from south to north, each piece starting at its lower or left end.
void TstCoordinateMesh::piecesAsShapely() {
  QFETCH(Ring, outer);
  QFETCH(std::vector<Ring>, islands);
  QFETCH(double, spacing);
  const CoordinateMesh m = buildCoordinateMesh(outer, islands, spacing, 1.5, false, 22);
  QJsonArray ours, holes;
  for (const auto& l : m.lines) ours.append(QJsonArray{l[0].x(), l[0].y(), l[1].x(), l[1].y()});
  for (const Ring& h : islands) holes.append(ringJson(h));
  // The script starts at the multiple at or below the minimum and skips what lies outside: with
  // minx 13.5 and spacing 17 it passes over 0 and begins at 17. linemerge joins parts that only
  // meet at a vertex, and lengths up to 1e-6 are dropped.
  const RunTool::Result r = RunTool::python(
      QStringLiteral(R"(
import sys, json, math
from shapely.geometry import Polygon, LineString, MultiLineString
from shapely.ops import linemerge
d = json.load(sys.stdin)
poly = Polygon(d['outer'], d['holes'])
s = d['s']
minx, miny, maxx, maxy = Polygon(d['outer']).bounds
out = []
def pieces(a, b):
    g = poly.intersection(LineString([a, b]))
    parts = [g] if g.geom_type == 'LineString' else [p for p in getattr(g, 'geoms', []) if p.geom_type == 'LineString']
    parts = [p for p in parts if p.length > 0]
    if len(parts) > 1:
        m = linemerge(MultiLineString(parts))
        parts = list(m.geoms) if hasattr(m, 'geoms') else [m]
    res = []
    for p in parts:
        if p.length <= 1e-6: continue
        c = sorted(p.coords)
        res.append([c[0][0], c[0][1], c[-1][0], c[-1][1]])
    return sorted(res)
x = math.floor(minx / s) * s
while x <= maxx:
    if x >= minx: out += pieces((x, miny), (x, maxy))
    x += s
y = math.floor(miny / s) * s
while y <= maxy:
    if y >= miny: out += pieces((minx, y), (maxx, y))
    y += s
print(json.dumps(out))
)"),
      {},
      QJsonDocument(QJsonObject{{"outer", ringJson(outer)}, {"holes", holes}, {"s", spacing}})
          .toJson(),
      static_cast<int>(TimeScale::ms(120000)));
  QCOMPARE(r.exitCode, 0);
  const QJsonArray want = QJsonDocument::fromJson(r.out).array();
  // Equal sizes keep ours[i] within range in the loop below.
  QCOMPARE(ours.size(), want.size());
  for (int i = 0; i < want.size(); ++i)
    for (int k = 0; k < 4; ++k)
      QVERIFY2(
          std::fabs(ours[i].toArray()[k].toDouble() - want[i].toArray()[k].toDouble()) < 1e-6,
          qPrintable(QStringLiteral("piece %1: %2 vs %3")
                         .arg(i)
                         .arg(QString::fromUtf8(
                             QJsonDocument(ours[i].toArray()).toJson(QJsonDocument::Compact)))
                         .arg(QString::fromUtf8(
                             QJsonDocument(want[i].toArray()).toJson(QJsonDocument::Compact)))));
}

void TstCoordinateMesh::labels() {
  // A 250 m square 10 m east and 40 m north of a multiple of 100 m, every 100 m.
  const Ring sq =
      closed({{700010, 7400040}, {700260, 7400040}, {700260, 7400290}, {700010, 7400290}});
  const CoordinateMesh u = buildCoordinateMesh(sq, {}, 100, 1.5, false, 22);
  QStringList got;
  for (const auto& l : u.labels)
    got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
               .arg(l.text)
               .arg(l.x, 0, 'f', 2)
               .arg(l.y, 0, 'f', 2)
               .arg(l.rotation)
               .arg(l.height)
               .arg(l.layer)
               .arg(l.color.name());
  // One label per line, verticals first, each 0.60 m in from the line's start; text on vertical
  // lines is turned by 90 degrees.
  QCOMPARE(got, QStringList({"700100,00 E 700100.00 7400040.60 90 1.5 MALHA_ROTULOS #808080",
                             "700200,00 E 700200.00 7400040.60 90 1.5 MALHA_ROTULOS #808080",
                             "7400100,00 N 700010.60 7400100.00 0 1.5 MALHA_ROTULOS #808080",
                             "7400200,00 N 700010.60 7400200.00 0 1.5 MALHA_ROTULOS #808080"}));
  QCOMPARE(u.lines.size(), size_t(4));
  // With the flag set the same four lines carry geographic texts: labels[0] sits on a vertical
  // line and gives a longitude, labels[2] on a horizontal one and gives a latitude.
  const CoordinateMesh g = buildCoordinateMesh(sq, {}, 100, 1.5, true, 22);
  QCOMPARE(g.labels.size(), size_t(4));
  QVERIFY(g.labels[0].text.endsWith('W'));
  QVERIFY(g.labels[2].text.endsWith('S'));
  // No multiple of 1000 falls in 700010 to 700260 or in 7400040 to 7400290, so there is nothing to
  // draw.
  QVERIFY(buildCoordinateMesh(sq, {}, 1000, 1.5, false, 22).lines.empty());
  // Local figures in a drawing set to 23S have no longitude or latitude: "—", never a place
  // near the South Pole.
  const Ring local = closed({{10, 40}, {260, 40}, {260, 290}, {10, 290}});
  QStringList texts;
  for (const auto& l : buildCoordinateMesh(local, {}, 100, 1.5, true, 23).labels) texts << l.text;
  QCOMPARE(texts, QStringList({"—", "—", "—", "—"}));
}

// The dot groups thousands, so "2.500" is 2500, and the digit in "(A1)" must not leak into the
// result. 0 is the answer when no usable denominator is found.
void TstCoordinateMesh::scaleText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("denominator");
  QTest::newRow("1:2.500") << "1:2.500" << 2500.0;
  QTest::newRow("1 / 2.500 (A1)") << "1 / 2.500 (A1)" << 2500.0;
  QTest::newRow("1:2.500 (A1)") << "1:2.500 (A1)" << 2500.0;
  QTest::newRow("Escala: 1:2.500") << "Escala: 1:2.500" << 2500.0;
  QTest::newRow("1 / 1.000") << "1 / 1.000" << 1000.0;
  QTest::newRow("1:1000") << "1:1000" << 1000.0;
  QTest::newRow("1 : 500") << "1 : 500" << 500.0;
  QTest::newRow("1/5000") << "1/5000" << 5000.0;
  QTest::newRow("bare") << "2500" << 2500.0;
  QTest::newRow("zero") << "1:0" << 0.0;
  QTest::newRow("nothing after") << "1:" << 0.0;
  QTest::newRow("words after") << "1: mil" << 0.0;
  // Above 4294967295, the largest unsigned 32-bit value, yet still exact in a double.
  QTest::newRow("beyond 32 bits") << "1:99999999999" << 99999999999.0;
}

// QTEST fetches the expected column by the type of the actual value, so the function's return type
// and the column type must agree.
void TstCoordinateMesh::scaleText() {
  QFETCH(QString, text);
  QTEST(denominadorDaEscalaTexto(text), "denominator");
}

void TstCoordinateMesh::tooManyLines() {
  const Ring sq = closed({{0, 0}, {10001, 0}, {10001, 10001}, {0, 10001}});
  // Both ends count: 0 to 10001 holds 10002 multiples of 1 in each direction, 20004 in all. The
  // count is still reported although the mesh for it comes back empty.
  QCOMPARE(coordinateMeshLineCount(sq, 1.0), 20004LL);
  QVERIFY(buildCoordinateMesh(sq, {}, 1.0, 1.5, false, 22).lines.empty());
  // Multiples of 2 from 0 to 10000 are 5001 in each direction.
  QCOMPARE(coordinateMeshLineCount(sq, 2.0), 10002LL);
}

QTEST_GUILESS_MAIN(TstCoordinateMesh)
#include "tst_coordinatemesh.moc"
