// The zone a polygon lies in, by its area: the zone and hemisphere holding most of it, not the
// one of its vertices' mean (dense vertices along an edge in the next zone, a hole, the
// equator).
#include <QtTest>

#include <algorithm>
#include <limits>

#include "base/ZoneOfArea.h"

namespace {

using Rings = QVector<QVector<QPointF>>;

// A rectangle in degrees with `extra` more vertices along its east edge.
QVector<QPointF> rectangle(double west, double east, double south, double north, int extra = 0) {
  QVector<QPointF> r{{west, south}, {east, south}};
  for (int k = 1; k <= extra; ++k) r << QPointF(east, south + (north - south) * k / (extra + 1));
  r << QPointF(east, north) << QPointF(west, north);
  return r;
}

}  // namespace

Q_DECLARE_METATYPE(Rings)

class TstZoneOfArea : public QObject {
  Q_OBJECT
 private slots:
  void zoneOfMostArea_data() {
    QTest::addColumn<Rings>("outer");
    QTest::addColumn<Rings>("holes");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("south");
    QTest::addColumn<int>("meanZone");  // ZoneCheck::placeOf's, from the vertices' mean
    // 91 % in 22 (west of 48° W), 40 vertices on the east edge in 23.
    QTest::newRow("91 % no 22, vértices no 23")
        << Rings{rectangle(-48.0364, -47.9964, -15.03, -15.0, 40)} << Rings{} << 22 << true << 23;
    // Closed ring, clockwise: the same.
    QVector<QPointF> clockwise = rectangle(-48.0364, -47.9964, -15.03, -15.0, 40);
    std::reverse(clockwise.begin(), clockwise.end());
    clockwise << clockwise.first();
    QTest::newRow("horário e fechado") << Rings{clockwise} << Rings{} << 22 << true << 23;
    // A hole taking most of the part in 22: 23 holds most of what is left.
    QTest::newRow("furo no 22") << Rings{rectangle(-48.6, -47.7, -15.1, -15.0)}
                                << Rings{rectangle(-48.55, -48.05, -15.09, -15.01)} << 23 << true
                                << 22;
    // A second part, larger, in 24.
    QTest::newRow("duas partes") << Rings{rectangle(-44.0, -43.9, -10.0, -9.9),
                                          rectangle(-41.5, -41.0, -10.0, -9.8)}
                                 << Rings{} << 24 << true << 23;
    // Across the equator, 70 % north of it.
    QTest::newRow("equador") << Rings{rectangle(-51.2, -51.0, -0.03, 0.07, 30)} << Rings{} << 22
                             << false << 22;
    // No area: the vertices' mean.
    QTest::newRow("sem área") << Rings{{{-47.9, -15.0}, {-47.8, -15.1}}} << Rings{} << 23 << true
                              << 23;
  }

  void zoneOfMostArea() {
    QFETCH(Rings, outer);
    QFETCH(Rings, holes);
    QFETCH(int, zone);
    QFETCH(bool, south);
    QFETCH(int, meanZone);
    const ZoneCheck::Place p = ZoneOfArea::placeOf(outer, holes);
    QCOMPARE(p.zone, zone);
    QCOMPARE(p.south, south);
    QVector<QPointF> all;
    for (const QVector<QPointF>& r : outer) all += r;
    QCOMPARE(ZoneCheck::placeOf(all).zone, meanZone);
    QVERIFY(ZoneCheck::isProgramZone(p));
  }

  void offTheGlobe() {
    QCOMPARE(ZoneOfArea::placeOf({}).zone, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(ZoneOfArea::placeOf({{{nan, nan}, {500000, 7400000}}}).zone, 0);
  }
};

QTEST_GUILESS_MAIN(TstZoneOfArea)
#include "tst_zone_of_area.moc"
