// Dimension texts of perimeters: side texts, placement and the area checked with shapely.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>

#include "canvas/Cotas.h"
#include "tests/common/RunTool.h"

using Ring = std::vector<QPointF>;
// Lets QList<Ring> and test values built on the vector work with Qt's metatype system.
Q_DECLARE_METATYPE(Ring)

namespace {
// Coordinates of map size: products such as 500000 · 7400000 are near 3.7e12, where doubles step
// by about 0.0005. That leaves little room for the 1e-6 centroid tolerance used below.
Ring lShape() {
  return {QPointF(500000, 7400000), QPointF(500080, 7400000), QPointF(500080, 7400030),
          QPointF(500030, 7400030), QPointF(500030, 7400090), QPointF(500000, 7400090)};
}
Ring irregular() {
  Ring r;
  for (int i = 0; i < 37; ++i) {
    const double a = -i * 2 * M_PI / 37;  // clockwise
    // The radius stays between 75 and 165 and the angle runs one way, so the ring is uneven and
    // partly concave but cannot cross itself.
    const double rad = 120 + 35 * std::sin(3 * a) + 10 * std::cos(7 * a);
    r.push_back(QPointF(712345.25 + rad * std::cos(a), 8123456.75 + rad * std::sin(a)));
  }
  return r;
}
}  // namespace

// Compares side texts with fixed strings, placement with a square whose numbers can be worked out
// by hand, and area and centroid with shapely.
class TstCotas : public QObject {
  Q_OBJECT
 private slots:
  void sideTexts_data();
  void sideTexts();
  void placement();
  void areaAndCentroidAgreeWithShapely();
  void degenerateRings();
};

void TstCotas::sideTexts_data() {
  QTest::addColumn<QPointF>("from");
  QTest::addColumn<QPointF>("to");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  // Numbers are grouped with points and take a decimal comma: 12345.678 is rounded to 12.345,68.
  QTest::newRow("length grouped") << QPointF(0, 0) << QPointF(12345.678, 0) << 1 << "12.345,68 m";
  QTest::newRow("length small") << QPointF(0, 0) << QPointF(3, 4) << 1 << "5,00 m";
  QTest::newRow("azimuth north") << QPointF(0, 0) << QPointF(0, 10) << 2 << "0°00'00\"";
  QTest::newRow("azimuth east") << QPointF(0, 0) << QPointF(10, 0) << 2 << "90°00'00\"";
  // Azimuths run clockwise from north through the full circle, so a side going equally south and
  // west gives 180 + 45 = 225 degrees.
  QTest::newRow("azimuth south-west") << QPointF(0, 0) << QPointF(-10, -10) << 2 << "225°00'00\"";
  QTest::newRow("azimuth west") << QPointF(0, 0) << QPointF(-10, 0) << 2 << "270°00'00\"";
  QTest::newRow("bearing SE") << QPointF(0, 0) << QPointF(10, -10) << 3 << "45°00'00\" SE";
  // A bearing is measured from the north-south axis and followed by its quadrant: this side has
  // azimuth 330, which is 30 degrees west of north.
  QTest::newRow("bearing NW") << QPointF(0, 0) << QPointF(-1, std::sqrt(3.0)) << 3
                              << "30°00'00\" NW";
  QTest::newRow("nothing") << QPointF(0, 0) << QPointF(1, 1) << 0 << "";
  QTest::newRow("unknown kind") << QPointF(0, 0) << QPointF(1, 1) << 7 << "";
}

void TstCotas::sideTexts() {
  QFETCH(QPointF, from);
  QFETCH(QPointF, to);
  QFETCH(int, kind);
  QFETCH(QString, text);
  QCOMPARE(Cotas::textFor(kind, from, to), text);
}

void TstCotas::placement() {
  // Square drawn clockwise from the top-left: the top side runs east, the right side south,
  // the bottom side west, the left side north.
  const Ring sq{QPointF(0, 100), QPointF(100, 100), QPointF(100, 0), QPointF(0, 0)};
  Cotas::Options o;
  o.above = Cotas::Distancia;
  o.below = Cotas::Azimute;
  o.area = true;
  o.textHeight = 2;
  o.layer = "Cotas";
  const auto labels = Cotas::build(sq, o);
  // Two texts for each of the four sides plus the area text. Side i owns labels 2i and 2i + 1, the
  // "above" text first, and the area comes last.
  QCOMPARE(int(labels.size()), 9);
  // Texts sit 0.85 text heights off the side's midpoint, here 1.7.
  const double d = 0.85 * 2;
  // Bottom side drawn east to west: rotation 0, "above" text north of it.
  const auto& bottomAbove = labels[4];
  QCOMPARE(bottomAbove.text, QString("100,00 m"));
  QCOMPARE(bottomAbove.rotation, 0.0);
  QVERIFY(std::abs(bottomAbove.x - 50) < 1e-9 && std::abs(bottomAbove.y - d) < 1e-9);
  // The text is turned to stay readable, but the azimuth follows the drawing direction: the bottom
  // side runs west and gives 270 while its rotation is 0.
  QCOMPARE(labels[5].text, QString("270°00'00\""));
  QVERIFY(std::abs(labels[5].y + d) < 1e-9);
  // Right side drawn north to south: rotation 90.
  QCOMPARE(labels[2].rotation, 90.0);
  // For text turned 90 degrees "above" points west, so the label lies inside the square at 100 -
  // 1.7 = 98.3.
  QVERIFY(std::abs(labels[2].x - (100 - d)) < 1e-9);
  QCOMPARE(labels[3].text, QString("180°00'00\""));
  for (const auto& l : labels) {
    QCOMPARE(l.layer, QString("Cotas"));
    QCOMPARE(l.color, QColor("#d7dde5"));
    QCOMPARE(l.horizontalAlign, 1);
    QCOMPARE(l.verticalAlign, 2);
    QVERIFY(l.infoRole.isEmpty() && l.fontFamily.isEmpty());
  }
  const auto& area = labels.back();
  QCOMPARE(area.text, QString("10.000,00 m²"));
  // The area text is one and a half times the side text height.
  QCOMPARE(area.height, 3.0);
  QCOMPARE(area.rotation, 0.0);
  QCOMPARE(QPointF(area.x, area.y), QPointF(50, 50));

  // Reversing the ring turns azimuths by 180 degrees, the places stay.
  Ring rev(sq.rbegin(), sq.rend());
  const auto r = Cotas::build(rev, o);
  QCOMPARE(int(r.size()), 9);
  bool found = false;
  // Reversing the ring also changes which side comes first, so the bottom side's label is looked
  // up by its place, (50, 1.7), and not by index. The last label, the area, is left out of the
  // pairs.
  for (std::size_t i = 0; i + 1 < r.size(); i += 2)
    if (std::abs(r[i].y - d) < 1e-9 && std::abs(r[i].x - 50) < 1e-9) {
      QCOMPARE(r[i + 1].text, QString("90°00'00\""));
      found = true;
    }
  QVERIFY(found);

  // A zero height is taken as 0.01, the offset then 0.0085.
  o.textHeight = 0;
  o.below = Cotas::Nada;
  o.area = false;
  const auto tiny = Cotas::build(sq, o);
  QCOMPARE(int(tiny.size()), 4);
  QCOMPARE(tiny[0].height, 0.01);
  QVERIFY(std::abs(tiny[0].y - 100.0085) < 1e-12);
  o.textHeight = std::nan("");
  // NaN must end at the same floor as zero; a plain less-than test would let it through.
  QCOMPARE(Cotas::build(sq, o)[0].height, 0.01);
}

void TstCotas::areaAndCentroidAgreeWithShapely() {
  const QList<Ring> rings{
      Ring{QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)}, lShape(),
      irregular(),
      Ring{QPointF(250000.5, 6900000.5), QPointF(250010, 6900300), QPointF(249700, 6900120)}};
  QJsonArray all;
  for (const Ring& r : rings) {
    QJsonArray pts;
    for (const QPointF& p : r) pts.append(QJsonArray{p.x(), p.y()});
    all.append(pts);
  }
  const auto res = RunTool::python(
      "import sys, json\n"
      "from shapely.geometry import Polygon\n"
      "out = []\n"
      "for r in json.load(sys.stdin):\n"
      "    p = Polygon(r)\n"
      "    c = p.centroid\n"
      "    out.append([p.area, c.x, c.y])\n"
      "print(json.dumps(out))\n",
      {}, QJsonDocument(all).toJson());
  QVERIFY2(res.exitCode == 0, res.err.constData());
  const QJsonArray expected = QJsonDocument::fromJson(res.out).array();
  QCOMPARE(expected.size(), rings.size());
  for (int i = 0; i < rings.size(); ++i) {
    const QJsonArray e = expected[i].toArray();
    const double area = Cotas::polygonArea(rings[i]);
    // Shapely's area has no sign, and the irregular ring is clockwise, so polygonArea must be
    // positive for either direction. The tolerance grows with the area.
    QVERIFY2(std::abs(area - e[0].toDouble()) < 1e-6 * std::max(1.0, area),
             qPrintable(QString::number(i)));
    Cotas::Options o;
    o.above = Cotas::Nada;
    o.area = true;
    const auto labels = Cotas::build(rings[i], o);
    QCOMPARE(int(labels.size()), 1);
    QVERIFY(std::abs(labels[0].x - e[1].toDouble()) < 1e-6);
    QVERIFY(std::abs(labels[0].y - e[2].toDouble()) < 1e-6);
    QCOMPARE(labels[0].text, Cotas::formatNumber(e[0].toDouble()) + " m²");
  }
}

void TstCotas::degenerateRings() {
  Cotas::Options o;
  o.above = Cotas::Nada;
  o.below = Cotas::Nada;
  // With both side texts off and the area not requested, a valid ring gives no labels.
  QVERIFY(Cotas::build({QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}, o).empty());
  o.above = Cotas::Distancia;
  QVERIFY(Cotas::build({QPointF(0, 0), QPointF(1, 0)}, o).empty());
  // A repeated vertex: its zero side has no text, the others keep theirs.
  const auto rep =
      Cotas::build({QPointF(0, 0), QPointF(10, 0), QPointF(10, 0), QPointF(10, 10)}, o);
  QCOMPARE(int(rep.size()), 3);
  // Collinear vertices: the area text at the mean of the vertices.
  o.area = true;
  o.above = Cotas::Nada;
  // The centroid formula divides by the area, which is zero here. The fallback is the mean vertex,
  // (0 + 3 + 9) / 3 = 4.
  const auto col = Cotas::build({QPointF(0, 0), QPointF(3, 0), QPointF(9, 0)}, o);
  QCOMPARE(QPointF(col[0].x, col[0].y), QPointF(4, 0));
  QCOMPARE(Cotas::polygonCentroid({}), QPointF(0, 0));
  QCOMPARE(Cotas::polygonArea({}), 0.0);
}

QTEST_GUILESS_MAIN(TstCotas)
#include "tst_cotas.moc"
