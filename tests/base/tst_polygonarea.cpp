// The plane area of rings at UTM coordinates, against shapely's area and orientation.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>
#include <map>

#include "base/PolygonArea.h"
#include "tests/common/RunTool.h"

namespace {

using Ring = std::vector<QPointF>;

// Takes the ring by value, so the shift works on a copy. The tables keep small offsets that can be
// checked by hand, and this brings them to full coordinate size.
Ring moved(Ring r, double e, double n) {
  for (QPointF& p : r) p += QPointF(e, n);
  return r;
}

// The rings of the table, by row name.
std::map<QString, Ring> rings() {
  // Built anew on each call with the same contents. The map also keeps the names in one order, and
  // those names are the keys shared with the script's answer.
  std::map<QString, Ring> m;
  m["clockwise quadrilateral"] = moved(
      {{0, 0}, {12.347, 803.912}, {617.205, 745.031}, {590.118, -21.774}}, 350123.456, 7400987.654);
  m["counter-clockwise hexagon"] = moved({{0, 0},
                                          {431.25, -12.5},
                                          {702.875, 298.375},
                                          {655.125, 701.625},
                                          {214.5, 812.25},
                                          {-93.75, 405.125}},
                                         781234.567, 9865432.109);
  m["concave, a comb of teeth"] = moved({{0, 0},
                                         {900.5, 0},
                                         {900.5, 610.25},
                                         {700.125, 610.25},
                                         {700.125, 150.75},
                                         {500.5, 150.75},
                                         {500.5, 610.25},
                                         {300.875, 610.25},
                                         {300.875, 150.75},
                                         {100.25, 150.75},
                                         {100.25, 610.25},
                                         {0, 610.25}},
                                        166543.21, 8123456.789);
  // The radius stays between 752.5 and 847.5 (800 less or plus 35 and 12.5), so it never reaches
  // zero and the ring does not cross itself.
  Ring wobbly;
  for (int k = 0; k < 2000; ++k) {
    const double t = -2 * M_PI * k / 2000;  // clockwise
    const double r = 800 + 35 * std::sin(7 * t) + 12.5 * std::cos(31 * t);
    wobbly.emplace_back(r * std::cos(t), r * std::sin(t));
  }
  m["2,000 vertices"] = moved(wobbly, 512345.678, 7654321.098);
  // The third vertex lies 4 mm off the middle of the long side, at 0.504 against 0.5. The doubled
  // area is 1500 * 0.504 - 750 * 1.0 = 6, so about 3 square metres. One product of full
  // coordinates is near 3e12, where neighbouring doubles are about 0.0005 apart.
  m["sliver 1.5 km long, 4 mm wide"] =
      moved({{0, 0}, {1500.0, 1.0}, {750.0, 0.504}}, 423456.789, 7401234.567);
  // Must come after the quadrilateral's row is filled: on a missing key the map would give an
  // empty ring, and front() on that is undefined.
  Ring closed = m["clockwise quadrilateral"];
  closed.push_back(closed.front());
  m["closing vertex repeated"] = closed;
  return m;
}

// Reads one object of name to list of [x, y] pairs and prints one object under the same names. The
// area has no sign, so the orientation travels apart as "ccw".
const char* kShapely = R"(
import json, sys
from shapely.geometry import Polygon, LinearRing
out = {}
for name, ring in json.load(sys.stdin).items():
    out[name] = {"area": Polygon(ring).area, "ccw": LinearRing(ring).is_ccw}
print(json.dumps(out))
)";

}  // namespace

class TstPolygonArea : public QObject {
  Q_OBJECT
  QJsonObject oracle_;

 private slots:
  // QtTest runs this once before the test functions, so a single Python process serves every row.
  // A failed check here keeps the rows from running against an empty oracle_.
  void initTestCase() {
    QJsonObject in;
    for (const auto& [name, ring] : rings()) {
      QJsonArray a;
      for (const QPointF& p : ring) a.append(QJsonArray{p.x(), p.y()});
      in.insert(name, a);
    }
    const RunTool::Result r =
        RunTool::python(kShapely, {}, QJsonDocument(in).toJson(QJsonDocument::Compact));
    QVERIFY2(r.exitCode == 0, r.err.constData());
    oracle_ = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(oracle_.size(), int(rings().size()));
  }

  void areaAndOrientation_data() {
    QTest::addColumn<QString>("name");
    for (const auto& [name, ring] : rings()) QTest::newRow(qPrintable(name)) << name;
  }

  void areaAndOrientation() {
    QFETCH(QString, name);
    const Ring ring = rings().at(name);
    const QJsonObject want = oracle_.value(name).toObject();
    const double area = want.value("area").toDouble();
    // A name missing from the answer reads as 0 and stops here. It also keeps the relative
    // tolerance below from being zero.
    QVERIFY(area > 0);
    const double ours = PolygonArea::area(ring);
    // The tolerance is relative: for the sliver's 3 square metres it is about 3e-9. The 17 digits
    // in the message are enough to tell any two doubles apart.
    QVERIFY2(
        std::abs(ours - area) <= 1e-9 * area,
        qPrintable(QStringLiteral("%1 against %2").arg(ours, 0, 'g', 17).arg(area, 0, 'g', 17)));
    // A positive doubled area means counter-clockwise.
    QCOMPARE(PolygonArea::twiceSigned(ring) > 0, want.value("ccw").toBool());
    QCOMPARE(PolygonArea::area(ring.data(), ring.size()), ours);
  }

  void fewerThanThreeVertices() {
    const Ring two{{350000, 7400000}, {350100, 7400050}};
    // Comparing doubles with 0.0 leaves no slack here, so the result has to be exactly zero.
    QCOMPARE(PolygonArea::area(two), 0.0);
    QCOMPARE(PolygonArea::area(Ring{}), 0.0);
  }
};

QTEST_GUILESS_MAIN(TstPolygonArea)
#include "tst_polygonarea.moc"
