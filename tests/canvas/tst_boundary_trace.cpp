// Boundary tracing against shapely: on small drawings (street grids, lots split by
// diagonals, T-junctions, stubs, islands, concave parcels, curves as short segments)
// the traced ring must be the exterior of the polygonize face holding the click; then
// gap closing, the search squares and the view, the layer rules and the keys of the
// tool on a real canvas.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

#include "base/MrvdTestResponder.h"
#include "canvas/BoundaryTrace.h"
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/RunTool.h"

namespace {
using Lines = std::vector<std::vector<QPointF>>;

// A line of n points gives n − 1 segments. Separate lines are not joined to each other, and an
// empty or one-point line adds nothing, since the index starts at 1.
std::vector<QLineF> segmentsOf(const Lines& lines) {
  std::vector<QLineF> s;
  for (const auto& l : lines)
    for (std::size_t i = 1; i < l.size(); ++i) s.emplace_back(l[i - 1], l[i]);
  return s;
}

// The first corner is repeated at the end, so segmentsOf yields all four sides; without the repeat
// the left side would be absent.
std::vector<QPointF> box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Angles are in radians and both ends are included: n steps give n + 1 points. Over a full turn
// the last point differs from the first by rounding, so callers that need a closed ring copy the
// first over it.
std::vector<QPointF> arc(double cx, double cy, double r, double a0, double a1, int n) {
  std::vector<QPointF> v;
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + (a1 - a0) * i / n;
    v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return v;
}

// An empty ring becomes an empty array, which the oracle reads as "no contour found".
QJsonArray json(const std::vector<QPointF>& v) {
  QJsonArray a;
  for (const QPointF& p : v) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

// Clicks use the same coordinates as the lines. Some lie outside every closed area on purpose, and
// no expected ring is stored: the oracle works it out from the lines.
struct Fixture {
  const char* name;
  Lines lines;
  std::vector<QPointF> clicks;
};

std::vector<Fixture> fixtures() {
  std::vector<Fixture> f;
  // The click at (15, 5) is outside the square, so the right answer there is no ring.
  f.push_back({"quadrado", {box(0, 0, 10, 10)}, {{5, 5}, {1, 9}, {15, 5}}});
  f.push_back({"diagonais",
               {box(0, 0, 10, 10), {{0, 0}, {10, 10}}, {{10, 0}, {0, 10}}},
               {{5, 1}, {9, 5}, {5, 9}, {1, 5}}});
  {
    // Grid lines at 0, 10, 20 and 30 overhang the outer ones by 2. The clicks at (31, 5) and (−1,
    // −1) fall among those overhanging ends, where nothing closes.
    Lines g;
    for (int i = 0; i <= 3; ++i) {
      g.push_back({{-2, i * 10.0}, {32, i * 10.0}});
      g.push_back({{i * 10.0, -2}, {i * 10.0, 32}});
    }
    f.push_back({"malha de ruas", g, {{5, 5}, {15, 25}, {25, 15}, {31, 5}, {-1, -1}}});
  }
  {
    Lines g{box(0, 0, 30, 20),
            {{10, 0}, {10, 20}},
            {{20, 0}, {20, 20}},
            {{0, 0}, {10, 20}},
            {{20, 20}, {30, 0}}};
    f.push_back({"lotes com diagonais", g, {{2, 10}, {8, 5}, {15, 10}, {28, 10}, {22, 5}}});
  }
  // The divider ends exactly on the bottom side, with no vertex of the box there, so the box's
  // segment has to be split at (10, 0) to give two lots.
  f.push_back({"T", {box(0, 0, 20, 10), {{10, 10}, {10, 0}}}, {{5, 5}, {15, 5}}});
  // Here the divider stops at y = 4 and separates nothing: both clicks belong to the whole 20 × 10
  // box.
  f.push_back({"T solto", {box(0, 0, 20, 10), {{10, 10}, {10, 4}}}, {{5, 5}, {15, 8}}});
  // The vertical piece crosses the top side at (5, 10) and hangs loose at both ends, and the short
  // diagonal touches nothing. Neither may change the ring, which stays the whole square.
  f.push_back(
      {"ponta solta", {box(0, 0, 10, 10), {{5, 5}, {5, 12}}, {{2, 2}, {4, 4}}}, {{3, 7}, {7, 3}}});
  // An island is a hole of the area around it, and only the outer ring is compared: (3, 3) and
  // (15, 10) expect the 20 × 20 square, (10, 10) the 4 × 4 island.
  f.push_back({"ilha", {box(0, 0, 20, 20), box(8, 8, 12, 12)}, {{3, 3}, {10, 10}, {15, 10}}});
  // This island shares part of the bottom side, so it notches the outer ring instead of being a
  // hole: the area at (3, 3) is 400 − 16 = 384.
  f.push_back(
      {"ilha encostada", {box(0, 0, 20, 20), box(8, 0, 12, 4)}, {{3, 3}, {10, 2}, {10, 10}}});
  // The click at (15, 20) is between the arms of the U, inside its bounding box but outside the
  // parcel.
  f.push_back(
      {"parcela côncava",
       {{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}, {0, 0}}},
       {{5, 20}, {25, 25}, {15, 5}, {15, 20}}});
  {
    std::vector<QPointF> circle = arc(0, 0, 10, 0, 2 * M_PI, 72);
    // sin(2π) is not exactly 0 in floating point; copying the first point makes the ring close
    // exactly, as the trace runs with no tolerance.
    circle.back() = circle.front();
    f.push_back({"círculo", {circle}, {{0, 0}, {9.5, 0}, {0, -9.8}, {11, 0}}});
    f.push_back({"círculo cortado", {circle, {{-12, 1}, {12, 1}}}, {{0, 5}, {0, -5}, {0, 0.9}}});
  }
  {
    std::vector<QPointF> semi = arc(0, 0, 5, 0, M_PI, 40);
    // Repeating the first point adds the diameter as the closing side.
    semi.push_back(semi.front());
    f.push_back({"semicírculo", {semi}, {{0, 2}, {0, 4.9}}});
  }
  // Common sides are drawn twice, and the upper box's bottom side runs over the tops of both lower
  // ones. Overlapping pieces must act as one edge, or the walk could go round a sliver without
  // area.
  f.push_back({"vizinhos",
               {box(0, 0, 10, 10), box(10, 0, 20, 10), box(0, 10, 20, 15)},
               {{5, 5}, {15, 5}, {10, 12}}});
  // The outlines cross in mid-segment and share no vertex, so every corner of the middle face is a
  // computed crossing. The five clicks take the five faces in turn.
  f.push_back({"retângulos cruzados",
               {box(0, 0, 20, 10), box(5, -5, 15, 15)},
               {{2, 5}, {10, 5}, {10, -2}, {10, 12}, {17, 8}}});
  f.push_back({"estrela",
               {{{0, 10},
                 {3, 3},
                 {10, 3},
                 {4, -1},
                 {6, -8},
                 {0, -3},
                 {-6, -8},
                 {-4, -1},
                 {-10, 3},
                 {-3, 3},
                 {0, 10}}},
               {{0, 0}, {0, 8}, {-7, 2}}});
  {
    Lines g;
    std::vector<QPointF> hex;
    for (int i = 0; i <= 6; ++i)
      hex.emplace_back(10 * std::cos(i * M_PI / 3), 10 * std::sin(i * M_PI / 3));
    hex.back() = hex.front();
    g.push_back(hex);
    // Six spokes meet at the centre, so the walk has to pick the right turn among six edges at one
    // point.
    for (int i = 0; i < 6; ++i) g.push_back({{0, 0}, hex[std::size_t(i)]});
    f.push_back({"leque", g, {{5, 1}, {-5, 1}, {0, -7}, {1, 7}}});
  }
  // The cross touches no side and encloses nothing, so all three clicks expect the full square.
  f.push_back({"cruz interna",
               {box(0, 0, 10, 10), {{2, 5}, {8, 5}}, {{5, 2}, {5, 8}}},
               {{1, 1}, {4, 4}, {6, 6}}});
  // Each click expects the nearest box around it, with the inner ones ignored: areas 900, 400 and
  // 100.
  f.push_back({"aninhados",
               {box(0, 0, 30, 30), box(5, 5, 25, 25), box(10, 10, 20, 20)},
               {{2, 2}, {7, 7}, {15, 15}}});
  {
    std::vector<QPointF> many;
    // A vertex at every unit of a 20 × 10 rectangle. The loops skip corners already added and end
    // back at (0, 0), giving 61 points and 60 segments.
    for (int i = 0; i <= 20; ++i) many.emplace_back(i, 0);
    for (int i = 1; i <= 10; ++i) many.emplace_back(20, i);
    for (int i = 19; i >= 0; --i) many.emplace_back(i, 10);
    for (int i = 9; i >= 0; --i) many.emplace_back(0, i);
    f.push_back({"colineares", {many}, {{10, 5}, {19.5, 9.5}}});
  }
  {
    Lines g;
    for (int i = 0; i <= 2; ++i) {
      g.push_back({{-5, i * 20.0 - 1}, {45, i * 20.0 - 1}});
      g.push_back({{-5, i * 20.0 + 1}, {45, i * 20.0 + 1}});
      g.push_back({{i * 20.0 - 1, -5}, {i * 20.0 - 1, 45}});
      g.push_back({{i * 20.0 + 1, -5}, {i * 20.0 + 1, 45}});
    }
    f.push_back({"ruas duplas", g, {{10, 10}, {30, 30}, {0, 10}, {0, 0}}});
  }
  // The second click is on the stub itself, outside the square, and no area holds it.
  f.push_back({"toco por fora", {box(0, 0, 10, 10), {{10, 5}, {15, 5}}}, {{5, 5}, {12, 5}}});
  // The zigzag's level pieces coincide with parts of the two long lines; together they close three
  // 10 × 10 lots.
  f.push_back({"lotes em zigue-zague",
               {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {20, 10}, {30, 10}, {30, 0}},
                {{0, 0}, {30, 0}},
                {{0, 10}, {30, 10}}},
               {{5, 5}, {15, 5}, {25, 5}}});
  // The clicks take two teeth and the 2-high spine; the last, at (25, 6), is in the open space
  // between teeth and expects no ring.
  f.push_back({"pente",
               {{{0, 0},
                 {40, 0},
                 {40, 10},
                 {30, 10},
                 {30, 2},
                 {20, 2},
                 {20, 10},
                 {10, 10},
                 {10, 2},
                 {5, 2},
                 {5, 10},
                 {0, 10},
                 {0, 0}}},
               {{35, 5}, {25, 1}, {2, 6}, {25, 6}}});
  // Random lines across a square, the square's sides included, clicked at random.
  QRandomGenerator rng(1234);
  static const char* names[] = {"aleatório 1", "aleatório 2", "aleatório 3", "aleatório 4",
                                "aleatório 5"};
  // The generator's seed is fixed, so a failing drawing comes back the same on the next run.
  for (const char* name : names) {
    Lines g{box(0, 0, 100, 100)};
    for (int k = 0; k < 25; ++k) {
      // Ends range from −10 to 110, so lines may cross the square's sides, stop inside it or miss
      // it.
      const QPointF a(rng.bounded(120.0) - 10, rng.bounded(120.0) - 10),
          b(rng.bounded(120.0) - 10, rng.bounded(120.0) - 10);
      // The midpoint adds a vertex where the line need not meet another: 25 lines give 50
      // segments, plus the square's four.
      g.push_back({a, (a + b) / 2, b});
    }
    std::vector<QPointF> clicks;
    for (int k = 0; k < 10; ++k) clicks.emplace_back(rng.bounded(100.0), rng.bounded(100.0));
    f.push_back({name, g, clicks});
  }
  return f;
}

// Gives one number per click: −1 when both sides find no area, 1e9 when only one does or the ring
// has under three points, else the area by which the two polygons differ. polygonize needs lines
// already split at their crossings, which unary_union does, and Polygon(f.exterior) drops the
// holes. The zip pairs clicks and rings by position, so both lists must keep the same order and
// length.
const char* kPolygonizeOracle = R"(
import json, sys
from shapely.geometry import LineString, Point, Polygon
from shapely.ops import polygonize, unary_union
d = json.load(sys.stdin)
out = []
for case in d:
    faces = list(polygonize(unary_union([LineString(l) for l in case["lines"]])))
    res = []
    for click, ring in zip(case["clicks"], case["rings"]):
        p = Point(click)
        face = None
        for f in faces:
            if f.contains(p):
                face = Polygon(f.exterior)
                break
        if face is None:
            res.append(-1.0 if len(ring) == 0 else 1e9)
        elif len(ring) < 3:
            res.append(1e9)
        else:
            res.append(face.symmetric_difference(Polygon(ring)).area)
    out.append(res)
print(json.dumps(out))
)";

// Shoelace sum with the last vertex joined to the first. A ring that repeats its first point gives
// the same result, because the extra term is zero, and the absolute value makes the direction
// irrelevant.
double ringArea(const std::vector<QPointF>& r) {
  double a = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const QPointF& p = r[i];
    const QPointF& q = r[(i + 1) % r.size()];
    a += p.x() * q.y() - q.x() * p.y();
  }
  return std::fabs(a) / 2;
}

// "x,y x,y ..." of a ring rotated to start at its smallest vertex, in the direction of
// the smaller second vertex, so rings compare regardless of where the walk began.
QString canonical(std::vector<QPointF> r) {
  // The steps below read r[0] and the smallest vertex, so an empty ring leaves first; its empty
  // text also stands for "no ring" in gapClosing.
  if (r.empty()) return {};
  auto less = [](const QPointF& a, const QPointF& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  };
  auto round = [](const QPointF& p) {
    return QPointF(std::round(p.x() * 1e6) / 1e6, std::round(p.y() * 1e6) / 1e6);
  };
  // Rounding to a millionth comes before the ordering, so noise in x cannot decide which of two
  // vertices is the smallest.
  for (QPointF& p : r) p = round(p);
  const std::size_t k = std::size_t(std::min_element(r.begin(), r.end(), less) - r.begin());
  std::rotate(r.begin(), r.begin() + std::ptrdiff_t(k), r.end());
  // After the rotation the smallest vertex is first and its two neighbours are r[1] and r.back().
  // Reversing the rest keeps it in place: 0,0 10,0 10,10 0,10 becomes 0,0 0,10 10,10 10,0, because
  // (0, 10) sorts before (10, 0).
  if (r.size() > 2 && less(r.back(), r[1])) std::reverse(r.begin() + 1, r.end());
  QStringList s;
  for (const QPointF& p : r) s << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
  return s.join(' ');
}

// The replay owns the canvas, so a test must keep the returned pointer for as long as it uses the
// reference from canvas(). Lines get indices in the order given, from 0, and the tests rely on
// that.
std::unique_ptr<CanvasReplay> canvasWith(const Lines& lines) {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  for (const auto& l : lines)
    r->canvas().appendPolyline(CadCanvas::Vertices(l.begin(), l.end()), QColor("#d7dde5"), "0", {});
  // The offsets count from the middle of the 800 × 600 window: 400 − 300 = 100 and 300 + 200 =
  // 500. World (5, 5) is thus at pixel (150, 450).
  r->setView(10, -300, 200);  // world (x, y) at pixel (100 + 10x, 500 − 10y)
  return r;
}
}  // namespace

// Some tests hand segments straight to BoundaryTrace, so geometry alone decides. The others go
// through a canvas, where the search square, layer state and keys also count. Rings are compared
// as canonical text, by vertex count or by area, because their starting vertex is not fixed.
class TestBoundaryTrace : public QObject {
  Q_OBJECT
 private slots:
  // All drawings are traced first and sent in one batch, so Python and shapely start once for the
  // whole set. Results are matched back by position.
  void facesMatchPolygonize() {
    const std::vector<Fixture> all = fixtures();
    QJsonArray cases;
    std::vector<std::vector<std::vector<QPointF>>> rings;
    for (const Fixture& f : all) {
      QJsonArray lines, clicks, found;
      for (const auto& l : f.lines) lines.append(json(l));
      std::vector<std::vector<QPointF>> rs;
      for (const QPointF& c : f.clicks) {
        std::vector<QPointF> ring;
        QString error;
        // The return value is not checked, as some clicks have no area around them; the oracle
        // judges whether an empty ring is right. The ring is declared per click, so nothing
        // carries over from the one before.
        BoundaryTrace::trace(segmentsOf(f.lines), c, 0, false, ring, &error, nullptr);
        clicks.append(QJsonArray{c.x(), c.y()});
        found.append(json(ring));
        rs.push_back(ring);
      }
      rings.push_back(rs);
      cases.append(QJsonObject{{"lines", lines}, {"clicks", clicks}, {"rings", found}});
    }
    const RunTool::Result res =
        RunTool::python(QString::fromLatin1(kPolygonizeOracle), {}, QJsonDocument(cases).toJson());
    // Without a working Python and shapely the test fails here instead of being skipped.
    QVERIFY2(res.started && res.exitCode == 0, res.err.constData());
    const QJsonArray out = QJsonDocument::fromJson(res.out).array();
    // An absent entry would read as 0 below and pass as a perfect match, so the number of cases is
    // checked first.
    QCOMPARE(out.size(), int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i)
      for (std::size_t k = 0; k < all[i].clicks.size(); ++k) {
        const double diff = out.at(int(i)).toArray().at(int(k)).toDouble();
        const QString what = QStringLiteral("%1, clique %2: %3")
                                 .arg(QString::fromUtf8(all[i].name))
                                 .arg(k)
                                 .arg(canonical(rings[i][k]));
        // The limit is an area in square units. It leaves room for rounding at computed crossings,
        // while the oracle's 1e9 is far beyond it.
        QVERIFY2(diff == -1.0 || diff < 1e-6,
                 qPrintable(what + QStringLiteral(" (diferença %1)").arg(diff)));
      }
  }

  // A line stopping 5 cm short of another: bridged at 0.10 m by the foot on that line,
  // open at 0; the opening is reported when its piece of line is at least 3 m long.
  void gapClosing_data() {
    QTest::addColumn<double>("stub");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("ring");
    QTest::addColumn<int>("openings");
    // The bridge ends at the foot (4.95, 0), closing the left part. The openings left are the two
    // ends of the U and the top of the stub, reported even though the trace succeeds.
    QTest::newRow("ponte de 5 cm")
        << 5.0 << 0.10 << false << "0,0 0,10 4.95,10 4.95,0.05 4.95,0" << 3;
    // With no bridge the lower end at (4.95, 0.05) counts too, which makes four.
    QTest::newRow("sem tolerância") << 5.0 << 0.0 << false << "" << 4;
    // The 2 m top piece is under the 3 m limit, so it drops out of the four.
    QTest::newRow("toco curto não é abertura") << 2.0 << 0.0 << false << "" << 3;
    // Forcing joins loose ends to each other: from (4.95, 0.05) the ring goes to the U's end at
    // (10, 0), not to the foot on the line, and no opening is reported.
    QTest::newRow("forçado") << 5.0 << 0.0 << true << "0,0 0,10 4.95,10 4.95,0.05 10,0" << 0;
  }
  void gapClosing() {
    QFETCH(double, stub);
    QFETCH(double, tolerance);
    QFETCH(bool, force);
    QFETCH(QString, ring);
    QFETCH(int, openings);
    // An open U of three sides; the fourth side (x = 4.95) runs from y = 10 down to
    // 5 cm short of the bottom line, with the stub's top piece `stub` metres above it.
    Lines lines{{{10, 0}, {0, 0}, {0, 10}, {10, 10}}, {{4.95, 10 + stub}, {4.95, 0.05}}};
    std::vector<QPointF> out, gaps;
    QString error;
    const bool ok =
        BoundaryTrace::trace(segmentsOf(lines), {2, 5}, tolerance, force, out, &error, &gaps);
    // An empty expected ring stands for a trace that has to fail.
    QCOMPARE(ok, !ring.isEmpty());
    QCOMPARE(canonical(out), ring);
    if (!ok)
      QCOMPARE(
          error,
          QStringLiteral(
              "Nenhuma área fechada encontrada nesse ponto (precisa estar cercado por linhas por "
              "todos os lados)."));
    // The ends of the U (10 m pieces) stay open too; the top stub counts from 3 m.
    QCOMPARE(int(gaps.size()), openings);
  }

  void segmentCap() {
    std::vector<QLineF> many;
    // Segments in a straight row enclose nothing, so the trace fails either way and the message
    // tells which check stopped it.
    for (int i = 0; i < 40001; ++i) many.emplace_back(QPointF(i, 0), QPointF(i + 1, 0));
    std::vector<QPointF> out;
    QString error;
    QVERIFY(!BoundaryTrace::trace(many, {0, 1}, 0, false, out, &error, nullptr));
    QCOMPARE(error,
             QStringLiteral(
                 "Essa área tem 40001 segmentos de linha visíveis — mais que o Contorno consegue "
                 "considerar de uma vez. Dê mais zoom (Contorno usa só o que está na tela) ou use "
                 "\"Selecionar as Polilinhas\" pra restringir."));
    // One fewer leaves 40000, which passes the cap; the failure is then the ordinary "no closed
    // area".
    many.pop_back();
    QVERIFY(!BoundaryTrace::trace(many, {0, 1}, 0, false, out, &error, nullptr));
    QVERIFY(error.startsWith(QStringLiteral("Nenhuma área fechada")));
  }

  // The canvas counts every segment of the lines it would take, not only up to the cap.
  void segmentCapOnCanvas() {
    auto r = canvasWith({});
    CadCanvas& c = r->canvas();
    CadCanvas::Vertices longLine, shortLine;
    // 40003 points make 40002 segments and the short line adds 10, hence 40012 in the message. The
    // first line alone is over the cap, so a count that stopped there would never reach the
    // second. At 1 mm a step both lie within the 150 m square.
    for (int i = 0; i <= 40002; ++i) longLine.push_back(QPointF(i * 0.001, 0));
    for (int i = 0; i <= 10; ++i) shortLine.push_back(QPointF(i * 0.001, 1));
    c.appendPolyline(longLine, QColor("#d7dde5"), "0", {});
    c.appendPolyline(shortLine, QColor("#d7dde5"), "0", {});
    std::vector<QPointF> out;
    QString error;
    QVERIFY(!c.traceBoundaryAt({1, 0.5}, out, &error, 150, nullptr, false));
    QVERIFY2(error.startsWith(QStringLiteral("Essa área tem 40012 segmentos de linha visíveis")),
             qPrintable(error));
  }

  // The lines a trace takes follow every edit between two traces.
  void tracesFollowEdits() {
    auto r = canvasWith({box(0, 0, 10, 10), box(20, 0, 30, 10)});
    CadCanvas& c = r->canvas();
    std::vector<QPointF> out;
    QString error;
    // Traced once before any edit, so a result kept from here would show up as wrong in the traces
    // below.
    QVERIFY(c.traceBoundaryAt({25, 5}, out, &error, 150, nullptr, false));
    // Written straight into the vector, with no canvas method called: the next trace has to notice
    // this kind of edit as well.
    c.polylines[1] =
        CadCanvas::Vertices{QPointF(200, 0), QPointF(210, 0), QPointF(210, 10), QPointF(200, 0)};
    // With a half side of 14 the search starts at x = 25 − 14 = 11, past the first box, which ends
    // at 10. With the second one moved to x = 200, no line is left in reach.
    QVERIFY(!c.traceBoundaryAt({25, 5}, out, &error, 14, nullptr, false));
    QCOMPARE(error, QStringLiteral("Nenhuma linha visível nessa área do desenho."));
    c.appendPolyline(CadCanvas::Vertices{QPointF(22, 2), QPointF(28, 2), QPointF(28, 8),
                                         QPointF(22, 8), QPointF(22, 2)},
                     QColor("#d7dde5"), "0", {});
    QVERIFY(c.traceBoundaryAt({25, 5}, out, &error, 14, nullptr, false));
    QCOMPARE(canonical(out), QStringLiteral("22,2 22,8 28,8 28,2"));
    // Index 2 is the square just appended, after the first box and the moved triangle.
    c.removePolylineIndices({2});
    QVERIFY(!c.traceBoundaryAt({25, 5}, out, &error, 14, nullptr, false));
  }

  // Coordinates no drawing holds are left out rather than overflowing the lattice.
  void unusableCoordinates() {
    // The sound square comes first and each bad segment has one usable end in it or a finite
    // value, so dropping the whole segment is what keeps the ring at four corners.
    std::vector<QLineF> s = segmentsOf({box(0, 0, 10, 10)});
    s.emplace_back(QPointF(std::nan(""), 0), QPointF(5, 5));
    s.emplace_back(QPointF(1e300, 0), QPointF(-1e300, 5));
    s.emplace_back(QPointF(std::numeric_limits<double>::infinity(), 2), QPointF(5, 2));
    std::vector<QPointF> out;
    QString error;
    QVERIFY(BoundaryTrace::trace(s, {5, 5}, 0, false, out, &error, nullptr));
    QCOMPARE(canonical(out), QStringLiteral("0,0 0,10 10,10 10,0"));
  }

  // The clicks of mode 42: squares of 150, 600 and 2400 m, then the view.
  void searchSquares_data() {
    QTest::addColumn<double>("half");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("attempt150");
    QTest::addColumn<bool>("found");
    // The value is half the square's side: 100 fits the first search and 500 needs the second.
    QTest::newRow("cabe em 150 m") << 100.0 << 0.1 << "" << true;
    QTest::newRow("cabe em 600 m")
        << 500.0 << 0.1 << "Contorno maior que a área de busca rápida." << true;
    // 3000 exceeds even the 2400 m search. At 0.05 pixels per metre the window shows 16000 × 12000
    // m, so the view holds the whole square.
    QTest::newRow("só na vista") << 3000.0 << 0.05 << "Contorno maior que a área de busca rápida."
                                 << true;
  }
  void searchSquares() {
    QFETCH(double, half);
    QFETCH(double, scale);
    QFETCH(QString, attempt150);
    QFETCH(bool, found);
    auto r = canvasWith({box(-half, -half, half, half)});
    r->setView(scale, 0, 0);
    CadCanvas& c = r->canvas();
    std::vector<QPointF> out;
    QString error;
    // Tried directly first, to show that the 150 m search alone fails for the larger squares
    // before the tool widens it.
    const bool in150 = c.traceBoundaryAt({0, 0}, out, &error, 150, nullptr, false);
    QCOMPARE(in150 ? QString() : error, attempt150);
    c.startTrueBoundaryPick(0.01);
    // The view is centred on the origin, so the middle pixel is world (0, 0).
    QVERIFY(r->play("click 400 300"));
    // The pending result has four corners with no repeated point; the polyline made by Enter has
    // five, its first repeated to close it.
    QCOMPARE(c.boundaryResult.size(), std::size_t(found ? 4 : 0));
    QCOMPARE(r->log.last().startsWith(QStringLiteral("text(BO — contorno encontrado")), found);
    if (found) {
      QVERIFY(r->play("key Enter"));
      QCOMPARE(c.polylines.size(), std::size_t(2));
      QCOMPARE(c.polylines.at(1).size(), 5);
      QCOMPARE(c.polylines.at(1).first(), c.polylines.at(1).last());
      // The side is twice the half, hence four times its square: 40000 for a half of 100.
      QCOMPARE(ringArea(std::vector<QPointF>(c.polylines.at(1).begin(), c.polylines.at(1).end())),
               4 * half * half);
      // The new polyline has index 1, after the square drawn at the start. It becomes the whole
      // selection, the tool stays ready for another click, and one undo step covers the addition.
      QCOMPARE(c.selectedObjects, std::set<int>{1});
      QCOMPARE(c.toolMode, int(ToolMode::TrueBoundaryPick));
      QCOMPARE(c.undoDepth(), 1);
    }
  }

  // Hidden and locked lines count only when chosen in mode 43.
  void layers_data() {
    QTest::addColumn<QString>("layerState");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("found");
    QTest::newRow("visível") << "" << false << true;
    QTest::newRow("oculta") << "hidden" << false << false;
    QTest::newRow("travada") << "locked" << false << false;
    QTest::newRow("travada escolhida") << "locked" << true << true;
  }
  void layers() {
    QFETCH(QString, layerState);
    QFETCH(bool, choose);
    QFETCH(bool, found);
    auto r = canvasWith({});
    CadCanvas& c = r->canvas();
    c.appendPolyline(
        {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10), QPointF(0, 0)},
        QColor("#d7dde5"), "L", {});
    c.layerVisible.insert("L", layerState != "hidden");
    c.layerLocked.insert("L", layerState == "locked");
    if (choose) {
      c.startTrueBoundarySelectSet(0);
      c.boundarySelection.insert(0);  // a locked line is not clickable; the set takes it as chosen
      // Enter ends the choosing of lines and moves on to picking the point, with the chosen set as
      // the lines to trace.
      QVERIFY(r->play("key Enter"));
      QCOMPARE(c.toolMode, int(ToolMode::TrueBoundaryPick));
    } else {
      c.startTrueBoundaryPick(0);
    }
    QVERIFY(r->play("click w 5 5"));
    QCOMPARE(c.boundaryResult.size(), std::size_t(found ? 4 : 0));
  }

  // Enter with openings asks, showing the tolerance; Yes closes by force.
  void enterQuestion_data() {
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QString>("shown");
    // Below a metre the tolerance is shown in centimetres without needless decimals, from a metre
    // up in metres with two; both use a decimal comma.
    QTest::newRow("5 cm") << 0.05 << "5 cm";
    QTest::newRow("0,4 cm") << 0.004 << "0,4 cm";
    QTest::newRow("1,50 m") << 1.5 << "1,50 m";
  }
  void enterQuestion() {
    QFETCH(double, tolerance);
    QFETCH(QString, shown);
    // A U whose mouth is 5 m wide: no tolerance here bridges it.
    auto r = canvasWith({{{10, 0}, {0, 0}, {0, 10}, {10, 10}}});
    CadCanvas& c = r->canvas();
    c.startTrueBoundaryPick(tolerance);
    QVERIFY(r->play("click w 5 5"));
    // The openings are the U's ends at (10, 0) and (10, 10), 10 m apart against a largest
    // tolerance of 1.5 m.
    QCOMPARE(c.boundaryGaps.size(), std::size_t(2));
    QCOMPARE(r->log.last(),
             QStringLiteral(
                 "text(BO — Nenhuma área fechada encontrada nesse ponto (precisa estar cercado "
                 "por linhas por todos os lados). 2 abertura(s) marcada(s) em vermelho no "
                 "desenho — Enter pergunta se quer fechar mesmo assim.)"));
    MrvdTestResponder responder;
    // The answer is queued before the key is played, because the question is asked while Enter is
    // being handled. No answer left pending and a single call show that it was asked exactly once.
    responder.button(QMessageBox::Yes);
    QVERIFY(r->play("key Enter"));
    QCOMPARE(responder.pending(), 0);
    QCOMPARE(responder.calls().size(), 1);
    QCOMPARE(responder.calls().at(0).title, QStringLiteral("Contorno (BO)"));
    QVERIFY2(responder.calls().at(0).text.contains(QStringLiteral("tolerância de ") + shown),
             qPrintable(responder.calls().at(0).text));
    // Forcing joins the two ends with a straight side, completing the 10 × 10 square.
    QCOMPARE(canonical(c.boundaryResult), QStringLiteral("0,0 0,10 10,10 10,0"));
    QVERIFY(c.boundaryGaps.empty());
    QVERIFY(r->log.contains(
        QStringLiteral("text(BO — perímetro fechado forçando a(s) abertura(s) marcada(s); Enter "
                       "confirma, Esc cancela)")));
    // Enter confirms; Enter again with nothing pending ends the tool.
    QVERIFY(r->play("key Enter\nkey Enter"));
    QCOMPARE(c.polylines.size(), std::size_t(2));
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(r->log.last(), QStringLiteral("focusCommandLine()"));
  }
};

QTEST_MAIN(TestBoundaryTrace)
#include "tst_boundary_trace.moc"
