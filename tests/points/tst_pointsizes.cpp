// Automatic point sizes from the extent of the new points.
#include <QtTest>
#include <limits>

#include "points/PointSizes.h"

// Runs autoPointSize on one diagonal per row and compares the returned pair, marker size first and
// text size second.
class TstPointSizes : public QObject {
  Q_OBJECT
 private slots:
  void sizes_data() {
    QTest::addColumn<double>("diagonal");
    QTest::addColumn<double>("marker");
    QTest::addColumn<double>("text");
    QTest::newRow("100 m") << 100.0 << 0.3 << 0.4;
    // At this rate 100 would give 0.15 and 0.2, raised to 0.3 and 0.4, and 5000 would give 7.5 and
    // 10, cut to 5 and 6.
    QTest::newRow("1 km") << 1000.0 << 1.5 << 2.0;
    QTest::newRow("5 km, capped") << 5000.0 << 5.0 << 6.0;
    QTest::newRow("one point") << 0.0 << 0.3 << 0.4;
    // Comparisons with NaN are false, yet the result must still be the minimum.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.3 << 0.4;
  }
  void sizes() {
    QFETCH(double, diagonal);
    QFETCH(double, marker);
    QFETCH(double, text);
    const auto s = autoPointSize(diagonal);
    QCOMPARE(s.first, marker);
    QCOMPARE(s.second, text);
  }
};

QTEST_MAIN(TstPointSizes)
#include "tst_pointsizes.moc"
