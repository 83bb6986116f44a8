// SIGEF figures checked against GeographicLib (GeodSolve, CartConvert) on GRS80.
#include <QStandardPaths>
#include <QtTest>
#include <cmath>

#include "base/SigefCalculator.h"
#include "tests/common/RunTool.h"

using Sigef::GeodeticPoint;
using Sigef::SigefCalculator;

namespace {
// Compares a set of geodetic calculations with an independent reference, by running command-line
// tools on the same coordinates and parsing what they print. The helpers start a tool, turn its
// output into rows of numbers and build test polygons. Each comparison formats its points as text
// lines, sends them through the tool and checks that one row came back per point before indexing
// the rows. The argument list kGrs80 gives every tool call the same ellipsoid and output
// precision, so differences come from the calculation and not from the datum. Other tests need no
// tool and check number formats, ring closure, rounding and heights.
const QStringList kGrs80{QStringLiteral("-e"), QStringLiteral("6378137"),
                         QStringLiteral("1/298.257222101"), QStringLiteral("-p"),
                         QStringLiteral("9")};

// Gives an empty string when the program is not on the search path, which is what initTestCase
// tests for.
QString tool(const char* name) {
  return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Runs a GeographicLib tool over lines of numbers; each output line split into numbers.
QVector<QVector<double>> runLines(const char* name, const QStringList& args,
                                  const QStringList& lines) {
  const RunTool::Result r = RunTool::run(tool(name), args, lines.join(QLatin1Char('\n')).toUtf8());
  QVector<QVector<double>> rows;
  // A tool that did not start or that failed yields no rows, so the callers' size comparison fails
  // before any row is indexed.
  if (!r.started || r.exitCode != 0) return rows;
  for (const QByteArray& l : r.out.split('\n')) {
    const QList<QByteArray> parts = l.simplified().split(' ');
    // Output ends with a newline, so the split leaves an empty last piece. Without this skip it
    // would become an extra row holding a single 0 and upset the row counts.
    if (l.trimmed().isEmpty()) continue;
    QVector<double> row;
    for (const QByteArray& p : parts) row.push_back(p.toDouble());
    rows.push_back(row);
  }
  return rows;
}

GeodeticPoint gp(double lat, double lon, double h = 0, const QString& name = {}) {
  GeodeticPoint p;
  p.latitude = lat;
  p.longitude = lon;
  p.height = h;
  p.name = name;
  return p;
}

// Rounds to the 1e-8 degree grid, about a millimetre on the ground, with halves going away from
// zero. For example, -15.123456784 becomes -15.12345678.
double round8(double v) {
  return std::round(v * 1e8) / 1e8;
}

// An irregular ring of roughly the given area around a centre, coordinates on the 1e-8 grid.
std::vector<GeodeticPoint> ring(double lat0, double lon0, double hectares, int n, double h) {
  // Radius of the circle with the wanted area: 1 ha gives sqrt(10000 / π), about 56.4 m.
  const double radius = std::sqrt(hectares * 10000.0 / M_PI);
  const double mPerDegLat = 110600.0;
  // A degree of longitude shrinks with the cosine of the latitude. Without this factor the ring
  // would be squeezed from east to west away from the equator.
  const double mPerDegLon = 111320.0 * std::cos(lat0 * M_PI / 180.0);
  std::vector<GeodeticPoint> v;
  for (int i = 0; i < n; ++i) {
    // The angle stops one step short of a full turn, so the first vertex is not repeated at the
    // end and callers must close the ring themselves.
    const double t = 2.0 * M_PI * i / n;
    // The two waves keep the radius between 0.65 and 1.35 times the base one, so it stays positive
    // and the outline cannot cross itself. They add only about 4 % to the area of the circle.
    const double r = radius * (1.0 + 0.25 * std::sin(3.0 * t) + 0.1 * std::cos(7.0 * t));
    // Cosine drives latitude and sine longitude, so the ring starts north of the centre and runs
    // clockwise. Heights swing by up to 15 m around h, so the vertices do not share one height.
    v.push_back(gp(round8(lat0 + r * std::cos(t) / mPerDegLat),
                   round8(lon0 + r * std::sin(t) / mPerDegLon), h + 15.0 * std::sin(5.0 * t),
                   QStringLiteral("V-%1").arg(i + 1, 4, 10, QLatin1Char('0'))));
  }
  return v;
}

// Smallest angle between two directions in degrees, whatever range each is given in. 359.9999 and
// 0.0001 differ by 359.9998 directly, but the result is 0.0002. Likewise -90 and 270 give 0.
double angleDiff(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}
}  // namespace

// QtTest runs the private slots in order of declaration. It treats initTestCase as setup and calls
// a slot ending in _data to fill the table for the test of the same name, so those names must stay
// paired.
class TstSigefCalculator : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void formatNumber_data();
  void formatNumber();
  void formatAzimuth_data();
  void formatAzimuth();
  void inverseAgreesWithGeodSolve();
  void coincidentAndEquator();
  void sglAgreesWithCartConvert();
  void areaAgreesWithIndependentShoelace_data();
  void areaAgreesWithIndependentShoelace();
  void tooFewVertices();
  void ringSegmentsAndClosure();
  void orientationAndRounding();
  void heightReduction();
  void textsAreCutNotRounded();
};

void TstSigefCalculator::initTestCase() {
  // A failure here makes QtTest skip the remaining tests, so a machine without the tools reports
  // one clear reason instead of many size mismatches.
  QVERIFY2(!tool("GeodSolve").isEmpty() && !tool("CartConvert").isEmpty(),
           "GeographicLib tools (geographiclib-tools) are needed");
}

void TstSigefCalculator::formatNumber_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<bool>("thousands");
  QTest::addColumn<QString>("text");
  QTest::newRow("grouped") << 1234567.891 << 2 << true << "1.234.567,89";
  QTest::newRow("plain") << 1234567.891 << 2 << false << "1234567,89";
  QTest::newRow("999") << 999.0 << 0 << true << "999";
  // The smallest value that needs a separator; together with the 999 row it pins where grouping
  // starts.
  QTest::newRow("1000") << 1000.0 << 0 << true << "1.000";
  // 2.5 is exact in binary, so this is a true tie. Rounding ties to even would give 2, and the
  // next row shows that negative ties also move away from zero.
  QTest::newRow("half up") << 2.5 << 0 << false << "3";
  QTest::newRow("negative half") << -2.5 << 0 << false << "-3";
  // The value rounds to zero, and the minus sign must go with it: "-0,00" would be wrong.
  QTest::newRow("negative zero") << -0.004 << 2 << false << "0,00";
  // The fifth decimal, 9, lifts 0.2500 to 0.2501, so this formatter rounds where the azimuth
  // formatter cuts.
  QTest::newRow("ha") << 0.25009 << 4 << false << "0,2501";
  QTest::newRow("big grouped neg") << -12345678.0 << 0 << true << "-12.345.678";
  QTest::newRow("six digits") << 100000.0 << 1 << true << "100.000,0";
}

void TstSigefCalculator::formatNumber() {
  QFETCH(double, value);
  QFETCH(int, decimals);
  QFETCH(bool, thousands);
  QFETCH(QString, text);
  QCOMPARE(SigefCalculator::formatNumberPtBr(value, decimals, thousands), text);
}

void TstSigefCalculator::formatAzimuth_data() {
  QTest::addColumn<double>("angle");
  QTest::addColumn<QString>("text");
  QTest::newRow("5.25") << 5.25 << "05°15'";
  QTest::newRow("45.5") << 45.5 << "45°30'";
  QTest::newRow("-90") << -90.0 << "270°00'";
  // The value is 1e-9 degrees short of 13. Plain cutting would print 12°59', so a tiny shortfall
  // has to be absorbed before the minutes are cut.
  QTest::newRow("tolerance") << 12.999999999 << "13°00'";
  // 0.99 of a degree is 59.4 minutes, and the 0.4 is dropped.
  QTest::newRow("cut") << 359.99 << "359°59'";
  // The same tolerance lifts this value to a full turn, which must come out as 0 and not as
  // 360°00'.
  QTest::newRow("wraps") << 359.9999999999 << "00°00'";
  QTest::newRow("above 360") << 725.5 << "05°30'";
  QTest::newRow("seconds cut") << 10.0 + 59.9 / 3600.0 << "10°00'";
  // Non-finite or huge input must not spin the normalising loops forever.
  QTest::newRow("infinity") << HUGE_VAL << "00°00'";
  QTest::newRow("nan") << std::nan("") << "00°00'";
  // 1e20 is held exactly by a double and leaves 280 after whole turns of 360, so the expected text
  // is exact. Subtracting 360 repeatedly would never get there, since at this size the subtraction
  // changes nothing.
  QTest::newRow("far above") << 1e20 << "280°00'";
  // 3.6e12 is a whole number of turns, which leaves -90, that is 270.
  QTest::newRow("far below") << -3.6e12 - 90.0 << "270°00'";
}

void TstSigefCalculator::formatAzimuth() {
  QFETCH(double, angle);
  QFETCH(QString, text);
  QCOMPARE(SigefCalculator::formatAzimuthDms(angle), text);
}

void TstSigefCalculator::inverseAgreesWithGeodSolve() {
  // Property sides to long lines, across zones 18-26, both hemispheres, meridians, parallels.
  const QVector<QVector<double>> pairs = {
      {-15.79, -47.88, -15.7901, -47.8799},
      {-15.79, -47.88, -15.80, -47.87},
      {-3.1, -60.02, -3.25, -59.6},
      {-30.03, -51.23, -29.5, -52.4},
      {-9.97, -67.81, -8.76, -63.9},
      {-22.9, -43.2, -23.55, -46.63},
      {4.5, -61.0, 3.8, -60.2},
      {-0.5, -50.0, 0.5, -49.0},
      {-3.85, -32.42, -3.86, -32.41},
      {-10.0, -45.0, -12.0, -45.0},
      {-20.0, -40.0, -20.0, -44.0},
      {0.0, -50.0, 0.0, -50.3},
      {-33.7, -53.4, 5.2, -60.1},
      {-7.1, -34.8, -7.10001, -34.800002},
  };
  QStringList lines;
  for (const auto& p : pairs)
    lines << QStringLiteral("%1 %2 %3 %4")
                 .arg(p[0], 0, 'g', 17)
                 .arg(p[1], 0, 'g', 17)
                 .arg(p[2], 0, 'g', 17)
                 .arg(p[3], 0, 'g', 17);
  // Selects the inverse problem: each input line holds two points, and each output row holds the
  // azimuth at the first, the azimuth at the second and the distance. Hence columns 0 and 2 below.
  QStringList args{QStringLiteral("-i")};
  args += kGrs80;
  const auto ref = runLines("GeodSolve", args, lines);
  QCOMPARE(ref.size(), pairs.size());
  for (int i = 0; i < pairs.size(); ++i) {
    // Both start at a value that is never a valid result, so an output left unwritten fails the
    // checks below.
    double az = -1, s = -1;
    QVERIFY(SigefCalculator::inverseGeodesic(pairs[i][0], pairs[i][1], pairs[i][2], pairs[i][3],
                                             &az, &s));
    QVERIFY2(std::fabs(s - ref[i][2]) < 1e-4, qPrintable(QStringLiteral("line %1: %2 vs %3")
                                                             .arg(i)
                                                             .arg(s, 0, 'f', 6)
                                                             .arg(ref[i][2], 0, 'f', 6)));
    // The range is half open: north must be reported as 0, not 360.
    QVERIFY2(az >= 0 && az < 360, qPrintable(QString::number(az)));
    // GeodSolve gives azimuths from -180 to 180, so a westward line is -90 there and 270 here;
    // angleDiff makes the two comparable. The factor 3600 turns degrees into arc seconds.
    QVERIFY2(angleDiff(az, ref[i][0]) * 3600.0 < 0.01,
             qPrintable(QStringLiteral("line %1: %2 vs %3")
                            .arg(i)
                            .arg(az, 0, 'f', 9)
                            .arg(ref[i][0], 0, 'f', 9)));
    // Null pointers are allowed.
    QVERIFY(SigefCalculator::inverseGeodesic(pairs[i][0], pairs[i][1], pairs[i][2], pairs[i][3],
                                             nullptr, nullptr));
  }
}

void TstSigefCalculator::coincidentAndEquator() {
  double az = -1, s = -1;
  QVERIFY(SigefCalculator::inverseGeodesic(-15.5, -47.5, -15.5, -47.5, &az, &s));
  // QCOMPARE on doubles is relative, so against 0.0 it accepts only zero itself. Two equal points
  // must therefore give exactly zero for both figures, with no leftover noise.
  QCOMPARE(az, 0.0);
  QCOMPARE(s, 0.0);
  // Along the equator cos²α is 0: the distance is the arc of the equator.
  QVERIFY(SigefCalculator::inverseGeodesic(0.0, -50.0, 0.0, -49.0, &az, &s));
  QVERIFY(std::isfinite(az) && std::isfinite(s));
  // One degree of the equator is 6378137 · π / 180, about 111319.491 m.
  QVERIFY(std::fabs(s - 6378137.0 * M_PI / 180.0) < 1e-4);
  QVERIFY(std::fabs(az - 90.0) < 1e-9);
  // A ring on the equator also gives finite figures.
  const Sigef::SigefResult r =
      SigefCalculator::calculate({gp(0, -50.0), gp(0, -49.99), gp(0.01, -49.99), gp(0.01, -50.0)});
  QVERIFY(r.ok);
  for (const auto& seg : r.segments)
    QVERIFY(std::isfinite(seg.distance) && std::isfinite(seg.azimuth));
  // The ring is about 1113 m by 1106 m, roughly 1.23e6 m², so the bound also catches an area that
  // collapses to zero.
  QVERIFY(std::isfinite(r.areaM2) && r.areaM2 > 1e6);
}

void TstSigefCalculator::sglAgreesWithCartConvert() {
  const QVector<GeodeticPoint> origins = {gp(-15.79, -47.88, 1100.0), gp(-30.03, -51.23, 12.5),
                                          gp(2.8, -60.67, 85.0), gp(-3.85, -32.42, -5.0)};
  for (const GeodeticPoint& o : origins) {
    const Sigef::ECEFPoint oe = SigefCalculator::geodeticToECEF(o);
    // The cartesian origin round-trips through the fixed iteration.
    const GeodeticPoint back = SigefCalculator::ecefToGeodetic(oe);
    // 1e-11 degrees is about a micrometre on the ground.
    QVERIFY(std::fabs(back.latitude - o.latitude) < 1e-11);
    QVERIFY(std::fabs(back.longitude - o.longitude) < 1e-11);
    QVERIFY(std::fabs(back.height - o.height) < 1e-5);
    // Cartesian coordinates carry no name, so the converted point must come back without one.
    QVERIFY(back.name.isEmpty());
    QVector<GeodeticPoint> pts;
    QStringList lines;
    for (int k = 0; k < 9; ++k) {
      const GeodeticPoint p =
          gp(o.latitude + 0.04 * (k % 3 - 1) + 0.003 * k,
             o.longitude + 0.05 * (k / 3 - 1) - 0.002 * k, o.height + 40.0 * (k - 4));
      pts << p;
      lines << QStringLiteral("%1 %2 %3")
                   .arg(p.latitude, 0, 'g', 17)
                   .arg(p.longitude, 0, 'g', 17)
                   .arg(p.height, 0, 'g', 17);
    }
    // Asks for local coordinates around this origin, so the output columns are east, north and up.
    QStringList args{QStringLiteral("-l"), QString::number(o.latitude, 'g', 17),
                     QString::number(o.longitude, 'g', 17), QString::number(o.height, 'g', 17)};
    args += kGrs80;
    const auto ref = runLines("CartConvert", args, lines);
    QCOMPARE(ref.size(), pts.size());
    for (int k = 0; k < pts.size(); ++k) {
      const Sigef::LocalPoint l =
          SigefCalculator::ecefToSGL(SigefCalculator::geodeticToECEF(pts[k]), oe, o);
      QVERIFY2(std::fabs(l.east - ref[k][0]) < 1e-4 && std::fabs(l.north - ref[k][1]) < 1e-4 &&
                   std::fabs(l.up - ref[k][2]) < 1e-4,
               qPrintable(QStringLiteral("%1 %2 %3 vs %4 %5 %6")
                              .arg(l.east, 0, 'f', 6)
                              .arg(l.north, 0, 'f', 6)
                              .arg(l.up, 0, 'f', 6)
                              .arg(ref[k][0], 0, 'f', 6)
                              .arg(ref[k][1], 0, 'f', 6)
                              .arg(ref[k][2], 0, 'f', 6)));
      // The expected length uses east and north only, so the distance is horizontal and the height
      // differences of up to 160 m must not enter it.
      QVERIFY(std::fabs(SigefCalculator::calculateSigefDistance(pts[k], o, oe, o) -
                        std::hypot(ref[k][0], ref[k][1])) < 1e-4);
      // East comes first in atan2, so the angle runs clockwise from north: east 1 and north 0 give
      // 90. East -1 gives -90, which the next line turns into 270.
      double az = std::atan2(ref[k][0], ref[k][1]) * 180.0 / M_PI;
      if (az < 0) az += 360.0;
      QVERIFY(angleDiff(SigefCalculator::calculateGeodeticAzimuth(o, pts[k], oe, o), az) * 3600 <
              0.01);
    }
  }
}

void TstSigefCalculator::areaAgreesWithIndependentShoelace_data() {
  QTest::addColumn<double>("lat");
  QTest::addColumn<double>("lon");
  QTest::addColumn<double>("hectares");
  QTest::addColumn<int>("vertices");
  QTest::newRow("1 ha, Goias") << -16.6869 << -49.2648 << 1.0 << 7;
  QTest::newRow("48 ha, Rio Grande do Sul") << -29.68 << -53.81 << 48.0 << 23;
  QTest::newRow("730 ha, Amazonas") << -3.12 << -60.02 << 730.0 << 60;
  QTest::newRow("10000 ha, Mato Grosso") << -12.64 << -55.42 << 10000.0 << 211;
  QTest::newRow("2500 ha, Roraima") << 2.82 << -60.67 << 2500.0 << 40;
}

void TstSigefCalculator::areaAgreesWithIndependentShoelace() {
  QFETCH(double, lat);
  QFETCH(double, lon);
  QFETCH(double, hectares);
  QFETCH(int, vertices);
  // These vertices already lie on the 1e-8 grid, so rounding inside calculate does not move them
  // and both area functions can be held to the same reference.
  const std::vector<GeodeticPoint> v = ring(lat, lon, hectares, vertices, 640.0);
  QStringList lines;
  for (const GeodeticPoint& p : v)
    lines << QStringLiteral("%1 %2 %3")
                 .arg(p.latitude, 0, 'f', 8)
                 .arg(p.longitude, 0, 'f', 8)
                 .arg(p.height, 0, 'g', 17);
  // Centroid of the cartesian vertices and its geodetic position, all by GeographicLib.
  const auto ecef = runLines("CartConvert", kGrs80, lines);
  QCOMPARE(ecef.size(), int(v.size()));
  long double sx = 0, sy = 0, sz = 0;
  for (const auto& e : ecef) {
    sx += e[0];
    sy += e[1];
    sz += e[2];
  }
  const double cx = double(sx / v.size()), cy = double(sy / v.size()), cz = double(sz / v.size());
  // Reverses the conversion, from cartesian to latitude, longitude and height, to obtain the
  // origin of the local plane.
  QStringList rargs{QStringLiteral("-r")};
  rargs += kGrs80;
  const auto org = runLines(
      "CartConvert", rargs,
      {QStringLiteral("%1 %2 %3").arg(cx, 0, 'f', 9).arg(cy, 0, 'f', 9).arg(cz, 0, 'f', 9)});
  QCOMPARE(org.size(), 1);
  QStringList largs{QStringLiteral("-l"), QString::number(org[0][0], 'g', 17),
                    QString::number(org[0][1], 'g', 17), QString::number(org[0][2], 'g', 17)};
  largs += kGrs80;
  const auto local = runLines("CartConvert", largs, lines);
  QCOMPARE(local.size(), int(v.size()));
  long double twice = 0, perimeter = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    // Wraps to 0 after the last vertex, which closes the ring.
    const size_t j = (i + 1) % v.size();
    // Each term is twice the signed area of a triangle with the origin. The ring runs clockwise,
    // so the sum is negative, hence the absolute value and the halving below.
    twice += (long double)local[i][0] * local[j][1] - (long double)local[j][0] * local[i][1];
    perimeter += std::hypot(local[j][0] - local[i][0], local[j][1] - local[i][1]);
  }
  const double expected = double(std::fabs(twice) / 2);
  // Checks the reference itself before it is used: a mistake in the ring or the parsing would
  // otherwise only show up as a puzzling mismatch.
  QVERIFY(expected > hectares * 10000.0 * 0.5 && expected < hectares * 10000.0 * 2.0);

  const double area = SigefCalculator::calculateSGLArea(v);
  QVERIFY2(std::fabs(area - expected) / expected < 1e-6,
           qPrintable(QStringLiteral("%1 vs %2").arg(area, 0, 'f', 6).arg(expected, 0, 'f', 6)));
  const Sigef::SigefResult r = SigefCalculator::calculate(v);
  QVERIFY(r.ok);
  QVERIFY(r.errorMessage.isEmpty());
  QVERIFY(std::fabs(r.areaM2 - expected) / expected < 1e-6);
  QCOMPARE(r.areaHa, r.areaM2 / 10000.0);
  QVERIFY(std::fabs(r.perimeter - double(perimeter)) / double(perimeter) < 1e-6);
  QVERIFY(std::fabs(r.originEcef.x - cx) < 1e-4 && std::fabs(r.originEcef.y - cy) < 1e-4 &&
          std::fabs(r.originEcef.z - cz) < 1e-4);
  QVERIFY(std::fabs(r.originGeodetic.latitude - org[0][0]) < 1e-10);
  QVERIFY(std::fabs(r.originGeodetic.longitude - org[0][1]) < 1e-10);
  QVERIFY(std::fabs(r.originGeodetic.height - org[0][2]) < 1e-4);
  QVERIFY(r.originGeodetic.name.isEmpty());
}

void TstSigefCalculator::tooFewVertices() {
  // Zero, one and two vertices, all below the minimum for a polygon. A failed result must also
  // leave the figures at zero and the texts empty, so a caller cannot show stale numbers.
  for (const auto& v : {std::vector<GeodeticPoint>{}, std::vector<GeodeticPoint>{gp(-15, -47)},
                        std::vector<GeodeticPoint>{gp(-15, -47), gp(-15.01, -47)}}) {
    const Sigef::SigefResult r = SigefCalculator::calculate(v);
    QVERIFY(!r.ok);
    QCOMPARE(r.errorMessage,
             QStringLiteral("É necessário pelo menos 3 vértices com Longitude/Latitude "
                            "preenchidas para calcular no modo SIGEF."));
    QVERIFY(r.segments.empty());
    QCOMPARE(r.areaM2, 0.0);
    QCOMPARE(r.perimeter, 0.0);
    QVERIFY(r.areaM2Text.isEmpty() && r.perimeterText.isEmpty());
    QCOMPARE(SigefCalculator::calculateSGLArea(v), 0.0);
  }
}

void TstSigefCalculator::ringSegmentsAndClosure() {
  std::vector<GeodeticPoint> v = {gp(-15.80, -47.90, 0, "A"), gp(-15.80, -47.89, 0, "B"),
                                  gp(-15.81, -47.89, 0, "C")};
  Sigef::SigefResult r = SigefCalculator::calculate(v);
  QVERIFY(r.ok);
  QCOMPARE(int(r.segments.size()), 3);
  // The last pair runs from C back to A, so a ring of n vertices has n segments without its first
  // vertex being repeated.
  const QStringList from{"A", "B", "C"}, to{"B", "C", "A"};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(r.segments[i].fromName, from[i]);
    QCOMPARE(r.segments[i].toName, to[i]);
    QCOMPARE(r.segments[i].distanceText,
             SigefCalculator::formatNumberPtBr(r.segments[i].distance, 2, false));
    QCOMPARE(r.segments[i].azimuthText, SigefCalculator::formatAzimuthDms(r.segments[i].azimuth));
  }
  // A to B follows a parallel, but the shortest line between them bends slightly towards the pole,
  // so the azimuth starts near 90.001 and not at exactly 90.
  QVERIFY(r.segments[0].azimuth > 89.9 && r.segments[0].azimuth < 90.1);
  QVERIFY(r.segments[1].azimuth > 179.9 && r.segments[1].azimuth < 180.1);

  // Repeating the first vertex adds a side of length zero and moves the centroid.
  std::vector<GeodeticPoint> closed = v;
  closed.push_back(gp(-15.80, -47.90, 0, "A"));
  const Sigef::SigefResult c = SigefCalculator::calculate(closed);
  QVERIFY(c.ok);
  QCOMPARE(int(c.segments.size()), 4);
  QCOMPARE(c.segments[3].distance, 0.0);
  QCOMPARE(c.segments[3].distanceText, QStringLiteral("0,00"));
  QCOMPARE(c.segments[3].azimuthText, QStringLiteral("00°00'"));
  // A now counts twice in the mean of the vertices, which pulls the origin towards it. The area
  // hardly changes because the extra side has no length; only the local plane shifts a little.
  QVERIFY(c.originEcef.x != r.originEcef.x);
  QVERIFY(std::fabs(c.areaM2 - r.areaM2) / r.areaM2 < 1e-6);
}

void TstSigefCalculator::orientationAndRounding() {
  std::vector<GeodeticPoint> v = ring(-22.3, -48.1, 150.0, 17, 500.0);
  const Sigef::SigefResult a = SigefCalculator::calculate(v);
  std::reverse(v.begin(), v.end());
  const Sigef::SigefResult b = SigefCalculator::calculate(v);
  QVERIFY(a.ok && b.ok);
  // Reversing the ring flips the sign of the shoelace sum, so this pins that the reported area
  // does not depend on the direction.
  QVERIFY(std::fabs(a.areaM2 - b.areaM2) < 1e-6 * a.areaM2);
  QCOMPARE(a.areaM2Text, b.areaM2Text);

  // Differences after the eighth decimal vanish in calculate, not in calculateSGLArea.
  std::vector<GeodeticPoint> nudged = v;
  for (GeodeticPoint& p : nudged) {
    // Half a grid step is 5e-9, so a shift of 4e-9 rounds back to the original coordinate.
    p.latitude += 4e-9;
    p.longitude -= 4e-9;
  }
  nudged[3].latitude += 0.9e-9;  // 4.9e-9 from the grid, still rounds back
  const Sigef::SigefResult c = SigefCalculator::calculate(nudged);
  QCOMPARE(c.areaM2, b.areaM2);
  QCOMPARE(c.perimeter, b.perimeter);
  for (size_t i = 0; i < c.segments.size(); ++i)
    QCOMPARE(c.segments[i].distance, b.segments[i].distance);
  // The unequal shift of vertex 3 changes the shape slightly, and calculateSGLArea must show it
  // because it works on the coordinates as given.
  QVERIFY(SigefCalculator::calculateSGLArea(nudged) != SigefCalculator::calculateSGLArea(v));
}

void TstSigefCalculator::heightReduction() {
  std::vector<GeodeticPoint> flat = {gp(-15.80, -47.90), gp(-15.80, -47.89), gp(-15.81, -47.89)};
  std::vector<GeodeticPoint> high = flat;
  // Chosen for a round ratio: 637.1 m over a radius of 6371000 m is 0.0001, so each distance must
  // grow by the factor 1.0001 while azimuths stay the same.
  for (GeodeticPoint& p : high) p.height = 637.1;
  const Sigef::SigefResult a = SigefCalculator::calculate(flat);
  const Sigef::SigefResult b = SigefCalculator::calculate(high);
  for (int i = 0; i < 3; ++i) {
    QVERIFY(std::fabs(b.segments[i].distance / a.segments[i].distance - 1.0001) < 1e-12);
    QCOMPARE(b.segments[i].azimuth, a.segments[i].azimuth);
  }
  // The reduction uses the mean of the two ends.
  high[1].height = 0.0;
  const Sigef::SigefResult c = SigefCalculator::calculate(high);
  QVERIFY(std::fabs(c.segments[0].distance / a.segments[0].distance - 1.00005) < 1e-12);
}

void TstSigefCalculator::textsAreCutNotRounded() {
  // Grow a square until its area and perimeter both have fractions above one half, where cutting
  // and rounding differ.
  bool areaSeen = false, perimeterSeen = false;
  for (int k = 0; k < 4000 && !(areaSeen && perimeterSeen); ++k) {
    // The side starts near 55 m and grows by about 1.4 cm per step, so the fractions of area and
    // perimeter keep changing and soon fall inside the windows below.
    const double d = 0.0005 + k * 1.3e-7;
    const Sigef::SigefResult r = SigefCalculator::calculate(
        {gp(-15.8, -47.9), gp(-15.8, -47.9 + d), gp(-15.8 - d, -47.9 + d), gp(-15.8 - d, -47.9)});
    QVERIFY(r.ok);
    const double af = r.areaM2 - std::floor(r.areaM2);
    // Above 0.55 rounding would go up, and below 0.95 numeric noise cannot reach the next whole
    // number. An area of 2963.72 must read "2.963", not "2.964". The lower bound of 1000 ensures
    // there is a thousands group to build.
    if (!areaSeen && r.areaM2 > 1000 && af > 0.55 && af < 0.95) {
      areaSeen = true;
      const qint64 whole = qint64(std::floor(r.areaM2));
      QCOMPARE(
          r.areaM2Text,
          QStringLiteral("%1.%2").arg(whole / 1000).arg(whole % 1000, 3, 10, QLatin1Char('0')));
    }
    const double pc = r.perimeter * 100.0;
    const double pf = pc - std::floor(pc);
    if (!perimeterSeen && pf > 0.55 && pf < 0.95) {
      perimeterSeen = true;
      // The perimeter is cut at whole centimetres: 219.768 m is 21976 cm and reads "219,76". The
      // remainder is padded to two digits, so 5 cm reads "05".
      const qint64 cm = qint64(std::floor(pc));
      QCOMPARE(r.perimeterText,
               QStringLiteral("%1,%2").arg(cm / 100).arg(cm % 100, 2, 10, QLatin1Char('0')));
    }
    // Hectares are rounded, unlike the other two texts: 2963.72 m² gives "0,2964".
    QCOMPARE(r.areaHaText, SigefCalculator::formatNumberPtBr(r.areaM2 / 10000.0, 4, false));
  }
  // Without this check the test could pass with no text compared, if no size fell inside the
  // windows.
  QVERIFY(areaSeen && perimeterSeen);
}

QTEST_GUILESS_MAIN(TstSigefCalculator)
#include "tst_sigefcalculator.moc"
