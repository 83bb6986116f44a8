// The polygon split: the documented cases as whole results (parts vertex by vertex, areas,
// messages), each also against the plain search of 60 clips a cut; and 300 random polygons
// (star-shaped, spiky, U-shaped, in local and UTM coordinates, random directions and
// targets) whose parts shapely measures as the polygon's intersection with the strip
// between the part's two cuts.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "perimeter/PolygonSplit.h"
#include "tests/common/PolygonSplitPlain.h"
#include "tests/common/RunTool.h"

using Ring = QList<QPointF>;
using Rings = QList<Ring>;

namespace {

// The split API takes std::vector, while the test tables hold QList rings, so data rows are
// converted here just before a call or a comparison.
std::vector<QPointF> vec(const Ring& r) {
  return std::vector<QPointF>(r.begin(), r.end());
}

// 17 significant digits are enough to tell any two different doubles apart, so a failure message
// shows a difference even when it sits in the last bit.
QString text(const std::vector<QPointF>& ring) {
  QStringList out;
  for (const QPointF& p : ring)
    out << QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
  return out.join(' ');
}

// The first difference between two results, or an empty text: vertices within `metres`,
// areas within `relative` of the larger one (or of 1 m² for slivers).
QString difference(const PolygonSplit::Result& got, const PolygonSplit::Result& want, double metres,
                   double relative) {
  if (got.ok != want.ok) return QStringLiteral("ok %1, esperado %2").arg(got.ok).arg(want.ok);
  if (got.message != want.message)
    return QStringLiteral("mensagem \"%1\", esperada \"%2\"").arg(got.message, want.message);
  // Both counts must match before the loop, which reads the areas by part number. An expected
  // result therefore has to carry one area per part, or the loop would run past the shorter list.
  if (got.parts.size() != want.parts.size() || got.areas.size() != want.areas.size())
    return QStringLiteral("%1 partes e %2 áreas, esperadas %3 e %4")
        .arg(got.parts.size())
        .arg(got.areas.size())
        .arg(want.parts.size())
        .arg(want.areas.size());
  for (std::size_t i = 0; i < got.parts.size(); ++i) {
    const auto& a = got.parts[i];
    const auto& b = want.parts[i];
    // Starting from the size test keeps k inside both rings. Vertices are compared by position, so
    // a ring that begins at another corner or runs the other way counts as different, even if it
    // outlines the same shape.
    bool same = a.size() == b.size();
    for (std::size_t k = 0; same && k < a.size(); ++k)
      same = std::hypot(a[k].x() - b[k].x(), a[k].y() - b[k].y()) <= metres;
    if (!same)
      return QStringLiteral("parte %1:\n  %2\nesperada\n  %3").arg(i).arg(text(a), text(b));
    // The floor of 1 keeps the tolerance usable near zero: with relative = 1e-9, a part of 5000 m²
    // may be off by 5e-6 m² and an empty one by 1e-9 m².
    const double scale = std::max({std::fabs(got.areas[i]), std::fabs(want.areas[i]), 1.0});
    if (std::fabs(got.areas[i] - want.areas[i]) > relative * scale)
      return QStringLiteral("área %1: %2, esperada %3")
          .arg(i)
          .arg(got.areas[i], 0, 'g', 17)
          .arg(want.areas[i], 0, 'g', 17);
  }
  return QString();
}

// 10000 m², with the first vertex repeated at the end; rows that need the open form take the first
// four points.
const Ring kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
const Ring kRect{{0, 0}, {100, 0}, {100, 50}, {0, 50}};  // 5000 m², open
// A parallelogram 1000 m long and 1e-10 m high, so 1e-7 m². One row accepts it whole and another
// rejects it, depending on whether a cut is needed.
const Ring kThin{{0, 0}, {1000, 0}, {2000, 1e-10}, {1000, 1e-10}};
// 700 m²: a base of 30 x 10 and two arms of 10 x 20. A horizontal cut above y = 10 crosses both
// arms.
const Ring kU{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};

}  // namespace

// Qt Test runs the private slots in the order declared, and calls a slot with the suffix _data
// first to fill the rows that its partner is then run on, one by one.
class TstPolygonSplit : public QObject {
  Q_OBJECT
 private slots:
  void cases_data();
  void cases();
  void equalParts_data();
  void equalParts();
  void area_data();
  void area();
  void randomAgainstShapely();
};

// A row streams its values in the order of the columns below. The expected parts are closed rings
// and must start at the vertex where the split starts them, because the comparison goes by
// position.
void TstPolygonSplit::cases_data() {
  QTest::addColumn<Ring>("points");
  QTest::addColumn<double>("angle");
  QTest::addColumn<QList<double>>("targets");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("message");
  QTest::addColumn<Rings>("parts");
  QTest::addColumn<QList<double>>("areas");
  // Whether a zero-width part between equal cuts keeps a vertex hangs on the last bit of the
  // cut, which the plain search may place one rounding away: that row is not compared.
  QTest::addColumn<bool>("asPlain");
  // Both halves of the square cut at y = 50, counter-clockwise and starting at the western end of
  // the cut.
  const Rings across{{{0, 50}, {0, 0}, {100, 0}, {100, 50}, {0, 50}},
                     {{0, 50}, {100, 50}, {100, 100}, {0, 100}, {0, 50}}};
  const Rings upright{{{0, 0}, {50, 0}, {50, 100}, {0, 100}, {0, 0}},
                      {{50, 0}, {100, 0}, {100, 100}, {50, 100}, {50, 0}}};
  const QList<double> halves{5000, 5000};
  QTest::newRow("square, angle 0: southern half first")
      << kSquare << 0.0 << halves << true << QString() << across << halves << true;
  // A line and its reverse are the same cut, yet turning the direction by half a turn would also
  // turn its normal. The southern half must still come first.
  QTest::newRow("angle 180 as 0") << kSquare << 180.0 << halves << true << QString() << across
                                  << halves << true;
  // Dropping the repeated vertex must change nothing: the parts come back closed whether or not
  // the input was.
  QTest::newRow("given open") << kSquare.mid(0, 4) << 0.0 << halves << true << QString() << across
                              << halves << true;
  QTest::newRow("square, angle 90: western half first")
      << kSquare << 90.0 << halves << true << QString() << upright << halves << true;
  // The one direction whose normal is exact, (1, 0): edges along the cuts have no extent.
  QTest::newRow("angle -90 as 90")
      << kSquare << -90.0 << halves << true << QString() << upright << halves << true;
  // The same line as 90 after removing half a turn, so the order stays west to east.
  QTest::newRow("angle 270 as 90")
      << kSquare << 270.0 << halves << true << QString() << upright << halves << true;
  // The triangle holds 5000 m², and the piece above height y is a triangle with legs 100 - y.
  // Setting (100 - y)² / 2 = 2500 gives y = 29.289..., and the cut meets the sloping side, where x
  // + y = 100, at x = 70.710...
  const double y = 100 - std::sqrt(5000.0), x = 100 - y;
  QTest::newRow("closed triangle: the cut by bisection")
      << Ring{{0, 0}, {100, 0}, {0, 100}, {0, 0}} << 0.0 << QList<double>{2500, 2500} << true
      << QString()
      << Rings{{{0, y}, {0, 0}, {100, 0}, {x, y}, {0, y}}, {{0, y}, {x, y}, {0, 100}, {0, y}}}
      << QList<double>{2500, 2500} << true;
  // The first target puts the cut at y = 10 (1000 / 100 m of width). The second asks for 1000 too,
  // but the last part takes what is left: 5000 - 1000 = 4000.
  QTest::newRow("the last target is not used")
      << kRect << 0.0 << QList<double>{1000, 1000} << true << QString()
      << Rings{{{0, 10}, {0, 0}, {100, 0}, {100, 10}, {0, 10}},
               {{0, 10}, {100, 10}, {100, 50}, {0, 50}, {0, 10}}}
      << QList<double>{1000, 4000} << true;
  // With one target no cut is made, so neither the zero target nor the ring's tiny height matters.
  // The expected 1e-7 m² is still tested in earnest, since the tolerance here is 1e-9 m².
  QTest::newRow("one target: the whole ring, whatever its value and direction")
      << kThin << 0.0 << QList<double>{0} << true << QString() << Rings{kThin + Ring{kThin[0]}}
      << QList<double>{1e-7} << true;
  // The sums are 3000 and 6000, and the second exceeds the 5000 m² available, so its cut stops at
  // the top, y = 50. The middle part gets the remaining 2000 and the last has no height. Repeated
  // vertices at (0, 50) are part of the expected rings.
  QTest::newRow("running sum beyond the area: the later parts are slivers")
      << kRect << 0.0 << QList<double>{3000, 3000, 3000} << true << QString()
      << Rings{{{0, 30}, {0, 0}, {100, 0}, {100, 30}, {0, 30}},
               {{0, 30}, {100, 30}, {100, 50}, {0, 50}, {0, 50}, {0, 30}},
               {{0, 50}, {100, 50}, {100, 50}, {0, 50}, {0, 50}}}
      << QList<double>{3000, 2000, 0} << true;
  // The running sum stays at 1000, so both cuts fall on y = 10 and the middle ring runs along the
  // line and back. It is kept with area 0, so the parts still match the targets by index.
  QTest::newRow("a zero target adds nothing: its part between equal cuts")
      << kRect << 0.0 << QList<double>{1000, 0, 1000} << true << QString()
      << Rings{{{0, 10}, {0, 0}, {100, 0}, {100, 10}, {0, 10}},
               {{0, 10}, {0, 10}, {100, 10}, {100, 10}, {0, 10}},
               {{0, 10}, {100, 10}, {100, 50}, {0, 50}, {0, 10}}}
      << QList<double>{1000, 0, 4000} << true;
  // The sums are 1000, 1000 and 2000, giving cuts at 10, 10 and 20. Adding -500 as it stands would
  // put the second cut at y = 5, below the first, and the strips would overlap.
  QTest::newRow("a negative target counts as zero")
      << kRect << 0.0 << QList<double>{1000, -500, 1000, 1000} << true << QString()
      << Rings{{{0, 10}, {0, 0}, {100, 0}, {100, 10}, {0, 10}},
               {{0, 10}, {0, 10}, {100, 10}, {100, 10}, {0, 10}},
               {{0, 20}, {0, 10}, {100, 10}, {100, 20}, {0, 20}},
               {{0, 20}, {100, 20}, {100, 50}, {0, 50}, {0, 20}}}
      << QList<double>{1000, 0, 1000, 3000} << true;
  // Below 15 the base with both arms' feet; between 15 and 25 both arms, joined along the
  // lower cut; above 25 both arms' tops, joined along the upper cut.
  const Ring base{{0, 15}, {0, 0}, {30, 0}, {30, 15}, {20, 15}, {20, 10}, {10, 10}, {10, 15}};
  const Ring arms{{0, 25}, {0, 15}, {30, 15}, {30, 25}, {20, 25}, {20, 15}, {10, 15}, {10, 25}};
  // The three rings are written open and closed in the row below by appending their own first
  // vertex.
  const Ring tops{{0, 25}, {30, 25}, {30, 30}, {20, 30}, {20, 25}, {10, 25}, {10, 30}, {0, 30}};
  // Cut at 15 the lower part holds 300 + 2 x 50 = 400; up to 25 the arms add 2 x 100 = 200, and
  // their tops leave 100. The edges that join two pieces run over each other along the cut and
  // enclose nothing, so they add no area.
  QTest::newRow("U cut across both arms: the middle part joins two pieces")
      << kU << 0.0 << QList<double>{400, 200, 100} << true << QString()
      << Rings{base + Ring{base[0]}, arms + Ring{arms[0]}, tops + Ring{tops[0]}}
      << QList<double>{400, 200, 100} << true;
  // Two equal cuts inside a trapezoid: the clips between them keep no vertex (the crossings
  // land a rounding above the cut), so the middle part is dropped with the warning.
  const double t0 = 0.30264924180965319 * 4989, y0 = (-827 + std::sqrt(827.0 * 827 + 3 * t0)) / 1.5;
  // The trapezoid holds (827 + 836) / 2 x 6 = 4989 m². At height y it is 827 + 1.5y wide, so the
  // area below is 827y + 0.75y²; solving that for t0 gives y0, about 1.82. The result is still ok
  // although the message is set, and two parts answer three targets, so a caller cannot pair parts
  // with targets by index here.
  QTest::newRow("a part dropped")
      << Ring{{0, 0}, {827, 0}, {869, 6}, {33, 6}} << 0.0 << QList<double>{t0, 0, 4989} << true
      << "Uma ou mais parcelas pedidas ficaram menores que a precisão geométrica e foram "
         "descartadas."
      << Rings{{{5.5 * y0, y0}, {0, 0}, {827, 0}, {827 + 7 * y0, y0}, {5.5 * y0, y0}},
               {{5.5 * y0, y0}, {827 + 7 * y0, y0}, {869, 6}, {33, 6}, {5.5 * y0, y0}}}
      << QList<double>{t0, 4989 - t0} << false;
  // Three points are given, but the last repeats the first and does not count, which leaves two.
  QTest::newRow("fewer than 3 vertices")
      << Ring{{0, 0}, {10, 0}, {0, 0}} << 0.0 << halves << false
      << "A poligonal precisa ter pelo menos 3 vértices." << Rings{} << QList<double>{} << true;
  // Three distinct vertices pass the count, so it is the area of 0 that must stop this one.
  QTest::newRow("collapsed to a line")
      << Ring{{0, 0}, {10, 10}, {20, 20}, {0, 0}} << 0.0 << halves << false
      << "A poligonal selecionada tem área praticamente zero." << Rings{} << QList<double>{}
      << true;
  QTest::newRow("no target") << kSquare << 0.0 << QList<double>{} << false
                             << "É preciso pedir pelo menos 1 parcela." << Rings{}
                             << QList<double>{} << true;
  // The ring accepted whole above fails once a cut is asked for: its extent across the cuts is
  // 1e-10 m. Its area of 1e-7 m² is not what is refused, as the message shows.
  QTest::newRow("thinner than 1e-9 across the cuts")
      << kThin << 0.0 << QList<double>{1, 1} << false
      << "A poligonal é degenerada nessa direção de corte." << Rings{} << QList<double>{} << true;
}

// One row is checked twice: against the written result, then against the plain search. Rejected
// rows carry no parts or areas, so for them just the flag and the message are compared.
void TstPolygonSplit::cases() {
  QFETCH(Ring, points);
  QFETCH(double, angle);
  QFETCH(QList<double>, targets);
  QFETCH(bool, ok);
  QFETCH(QString, message);
  QFETCH(Rings, parts);
  QFETCH(QList<double>, areas);
  QFETCH(bool, asPlain);
  PolygonSplit::Result want;
  want.ok = ok;
  want.message = message;
  for (const Ring& r : parts) want.parts.push_back(vec(r));
  want.areas.assign(areas.begin(), areas.end());
  const std::vector<double> t(targets.begin(), targets.end());
  const PolygonSplit::Result got = PolygonSplit::splitByDirection(vec(points), angle, t);
  const QString d = difference(got, want, 1e-9, 1e-9);
  QVERIFY2(d.isEmpty(), qPrintable(d));
  // A row that opts out has already been held to its written result, so it loses the second check
  // and not the first.
  if (!asPlain) return;
  const QString plain =
      difference(got, PolygonSplitPlain::splitByDirection(vec(points), angle, t), 1e-9, 1e-9);
  QVERIFY2(plain.isEmpty(), qPrintable(plain));
}

// Counts below 2 must be refused with a message, including zero and negatives, before any area is
// divided by them.
void TstPolygonSplit::equalParts_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("message");
  QTest::addColumn<Rings>("parts");
  const QString fewer = QStringLiteral("É preciso dividir em pelo menos 2 partes iguais.");
  QTest::newRow("1") << 1 << false << fewer << Rings{};
  QTest::newRow("0") << 0 << false << fewer << Rings{};
  QTest::newRow("-3") << -3 << false << fewer << Rings{};
  // The 10000 m² square gives 2500 m² a strip, so the cuts are at 25, 50 and 75. The last ring
  // starts on its lower cut, the others on their upper one.
  QTest::newRow("4 strips") << 4 << true << QString()
                            << Rings{{{0, 25}, {0, 0}, {100, 0}, {100, 25}, {0, 25}},
                                     {{0, 50}, {0, 25}, {100, 25}, {100, 50}, {0, 50}},
                                     {{0, 75}, {0, 50}, {100, 50}, {100, 75}, {0, 75}},
                                     {{0, 75}, {100, 75}, {100, 100}, {0, 100}, {0, 75}}};
}

void TstPolygonSplit::equalParts() {
  QFETCH(int, count);
  QFETCH(bool, ok);
  QFETCH(QString, message);
  QFETCH(Rings, parts);
  PolygonSplit::Result want;
  want.ok = ok;
  want.message = message;
  for (const Ring& r : parts) want.parts.push_back(vec(r));
  // The strips share the square's 10000 m² evenly. A refused count has no parts, so the vector
  // stays empty and no division is made.
  want.areas.assign(parts.size(), parts.isEmpty() ? 0 : 10000.0 / parts.size());
  const PolygonSplit::Result got = PolygonSplit::splitEqualParts(vec(kSquare), 0, count);
  const QString d = difference(got, want, 1e-9, 1e-9);
  QVERIFY2(d.isEmpty(), qPrintable(d));
}

void TstPolygonSplit::area_data() {
  QTest::addColumn<Ring>("points");
  QTest::addColumn<double>("area");
  QTest::newRow("two points") << Ring{{0, 0}, {10, 5}} << 0.0;
  QTest::newRow("counter-clockwise, closed") << kSquare << 10000.0;
  // Clockwise order must give the same positive value: the area carries no sign.
  QTest::newRow("clockwise, open") << Ring{{0, 0}, {0, 100}, {100, 100}, {100, 0}} << 10000.0;
  // Products of UTM coordinates lose the millimetres; from the first vertex they do not.
  QTest::newRow("UTM square of 1 ha, exactly") << Ring{{512345.678, 7412345.678},
                                                       {512445.678, 7412345.678},
                                                       {512445.678, 7412445.678},
                                                       {512345.678, 7412445.678}}
                                               << 10000.0;
}

void TstPolygonSplit::area() {
  QFETCH(Ring, points);
  QFETCH(double, area);
  // QCOMPARE on doubles allows a relative error of about 1e-12, so the hectare must be right to
  // 1e-8 m² and the two-point row must give exactly 0.
  QCOMPARE(PolygonSplit::polygonArea(vec(points)), area);
}

void TstPolygonSplit::randomAgainstShapely() {
  // The fixed seed makes the same 300 polygons in each run, so a failing case number can be
  // reproduced. Adding or moving a draw changes all the cases after it.
  QRandomGenerator g(113);
  QJsonArray cases;
  // Inputs are kept beside their results so that Python is started once for the whole batch
  // instead of once a polygon.
  struct Case {
    std::vector<QPointF> points;
    double angle;
    std::vector<double> targets;
    PolygonSplit::Result result;
  };
  std::vector<Case> all;
  for (int k = 0; k < 300; ++k) {
    // The shape repeats every 3 cases, and the coordinates and the closing vertex every 4, so the
    // 12 combinations turn up 25 times each.
    const int kind = k % 3;
    std::vector<QPointF> local;
    if (kind < 2) {
      // Star-shaped around the origin; spiky ones are far from convex.
      const int n = 3 + int(g.bounded(40));
      // Gaps below half a turn keep the origin inside, so the ring is simple.
      for (int i = 0; i < n; ++i) {
        // The widest gap is 1.4 / n of a turn. For the smallest n, 3, that is 168°, still under
        // 180°.
        const double t = 2 * M_PI * (i + g.bounded(0.4)) / n;
        const double r = kind == 0 ? 60 + g.bounded(40.0) : 5 + g.bounded(95.0);
        local.emplace_back(r * std::cos(t), r * std::sin(t));
      }
    } else {
      // A U of random arms, turned by a random angle.
      const double w = 20 + g.bounded(80.0), h = 20 + g.bounded(80.0);
      // An arm takes 20% to 40% of the width, leaving at least 20% between the two, and the base
      // stays below half the height. The outline therefore cannot touch itself.
      const double arm = w * (0.2 + g.bounded(0.2)), base = h * (0.1 + g.bounded(0.4));
      const double turn = g.bounded(2 * M_PI), c = std::cos(turn), s = std::sin(turn);
      for (const QPointF& p : std::vector<QPointF>{{0, 0},
                                                   {w, 0},
                                                   {w, h},
                                                   {w - arm, h},
                                                   {w - arm, base},
                                                   {arm, base},
                                                   {arm, h},
                                                   {0, h}})
        local.emplace_back(c * p.x() - s * p.y(), s * p.x() + c * p.y());
    }
    const QPointF at = k % 2 ? QPointF(200000 + g.bounded(600000.0), 7000000 + g.bounded(1000000.0))
                             : QPointF(g.bounded(100.0), g.bounded(100.0));
    Case one;
    for (const QPointF& p : local) one.points.push_back(p + at);
    if (k % 4 < 2) one.points.push_back(one.points.front());
    one.angle = g.bounded(360.0);
    const double a = PolygonSplit::polygonArea(one.points);
    const int parts = 2 + int(g.bounded(7));
    // Positive shares of 50% to 100% of the area for the cuts; the last value unused.
    std::vector<double> w;
    double sum = 0;
    // One weight for each part but the last. None is below 0.1, so no target is close to zero and
    // no part should be dropped.
    for (int i = 0; i + 1 < parts; ++i) sum += w.emplace_back(0.1 + g.bounded(1.0));
    // Staying below the whole area leaves something for the last part. With a = 1000, weights 0.2
    // and 0.6 and a share of 0.5, the targets are 125 and 375, and the last part gets 500.
    const double share = 0.5 + g.bounded(0.5);
    for (double v : w) one.targets.push_back(a * share * v / sum);
    one.targets.push_back(g.bounded(a));
    one.result = PolygonSplit::splitByDirection(one.points, one.angle, one.targets);
    all.push_back(one);
  }
  for (const Case& one : all) {
    const PolygonSplit::Result& r = one.result;
    const std::size_t n = one.targets.size();
    QVERIFY(r.ok);
    // A message here would be the warning about dropped parts, and the index-by-index checks below
    // need one part per target.
    QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
    QCOMPARE(r.parts.size(), n);
    QCOMPARE(r.areas.size(), n);
    const double a = PolygonSplit::polygonArea(one.points);
    double sum = 0, running = 0;
    for (std::size_t j = 0; j < n; ++j) {
      QCOMPARE(r.parts[j].front(), r.parts[j].back());
      sum += r.areas[j];
      if (j + 1 < n) {
        running += one.targets[j];
        QVERIFY(std::fabs(r.areas[j] - one.targets[j]) <= 1e-9 * a);
      }
    }
    QVERIFY2(std::fabs(sum - a) <= 1e-9 * a, qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                            .arg(sum, 0, 'g', 17)
                                                            .arg(a, 0, 'g', 17)
                                                            .arg(text(one.points))
                                                            .arg(one.angle)));
    // The last part is held to the remainder and not to its own random target, which the split
    // must ignore.
    QVERIFY(std::fabs(r.areas[n - 1] - (a - running)) <= 1e-9 * a);
    // Near a northing of 7 000 000 m doubles are 9.3e-10 m apart, so 1e-9 m allows hardly more
    // than one rounding step between the two methods.
    const QString plain = difference(
        r, PolygonSplitPlain::splitByDirection(one.points, one.angle, one.targets), 1e-9, 1e-9);
    QVERIFY2(plain.isEmpty(), qPrintable(plain));
    // For shapely, from the first vertex (areas do not move; UTM digits would blur them). The
    // cut between parts j and j+1 is where part j ends along the normal.
    const QPointF o = one.points.front(), nrm = PolygonSplit::cutNormal(one.angle);
    QJsonArray ring, cuts;
    for (const QPointF& p : PolygonSplit::stripClosingDuplicate(one.points))
      ring.append(QJsonArray{p.x() - o.x(), p.y() - o.y()});
    for (std::size_t j = 0; j + 1 < n; ++j) {
      // The parts come in rising order along the normal, so the farthest vertex of part j lies on
      // its upper cut. The last part has no such cut, hence n - 1 values.
      double top = -INFINITY;
      for (const QPointF& p : r.parts[j])
        top = std::max(top, nrm.x() * (p.x() - o.x()) + nrm.y() * (p.y() - o.y()));
      cuts.append(top);
    }
    cases.append(QJsonObject{{"ring", ring}, {"n", QJsonArray{nrm.x(), nrm.y()}}, {"cuts", cuts}});
  }
  // In the script, at(u, s) goes u along the normal and s along the cut, so a strip is a rectangle
  // between two neighbouring edges. The outer edges at 1e4 lie well beyond polygons less than 200
  // m across, and n - 1 cuts give n areas.
  const RunTool::Result py = RunTool::python(
      "import sys, json\n"
      "from shapely.geometry import Polygon\n"
      "out = []\n"
      "for c in json.load(sys.stdin):\n"
      "  poly = Polygon(c['ring'])\n"
      "  nx, ny = c['n']\n"
      "  far = 1e4\n"
      "  edges = [-far] + c['cuts'] + [far]\n"
      "  def at(u, s): return (nx * u - ny * s, ny * u + nx * s)\n"
      "  out.append([poly.intersection(Polygon([at(lo, -far), at(hi, -far), at(hi, far),\n"
      "                                          at(lo, far)])).area\n"
      "              for lo, hi in zip(edges, edges[1:])])\n"
      "print(json.dumps(out))\n",
      {}, QJsonDocument(cases).toJson(QJsonDocument::Compact));
  QVERIFY2(py.exitCode == 0, py.err.constData());
  const QJsonArray expected = QJsonDocument::fromJson(py.out).array();
  QCOMPARE(expected.size(), qsizetype(all.size()));
  for (std::size_t k = 0; k < all.size(); ++k) {
    const QJsonArray areas = expected.at(qsizetype(k)).toArray();
    const PolygonSplit::Result& r = all[k].result;
    QCOMPARE(areas.size(), qsizetype(r.areas.size()));
    for (std::size_t j = 0; j < r.areas.size(); ++j) {
      const double want = areas.at(qsizetype(j)).toDouble();
      // Looser than the checks above because the cuts were recovered from rounded vertices: about
      // 1e-9 m of error over 200 m of width is already 2e-7 m².
      QVERIFY2(std::fabs(r.areas[j] - want) <= 1e-6 * std::max(want, 1.0),
               qPrintable(QStringLiteral("caso %1, parte %2: %3, shapely %4")
                              .arg(k)
                              .arg(j)
                              .arg(r.areas[j], 0, 'g', 17)
                              .arg(want, 0, 'g', 17)));
    }
  }
}

QTEST_APPLESS_MAIN(TstPolygonSplit)
#include "tst_polygon_split.moc"
