// Number, measure, angle and coordinate texts against Python's babel (pt_BR) and cs2cs.
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

#include "gis/ShpImportInternal.h"
#include "mainwindow/NumberTexts.h"
#include "tests/common/RunTool.h"

// Checks the number, measure and angle texts and the conversion between geographic and UTM
// coordinates. Random numbers and a grid of points are piped through Python's babel and cs2cs in
// one run per batch, and the answers are compared line by line; tables of fixed rows pin the edge
// cases. A tool that does not start fails its test rather than skipping it. Geographic points hold
// longitude in x and latitude in y, in degrees; UTM points hold easting and northing in metres.
class TstNumberTexts : public QObject {
  Q_OBJECT
 private slots:
  void brGroupedAndFmtBrMatchBabel();
  void fixedCases_data();
  void fixedCases();
  void groupBrMeasure_data();
  void groupBrMeasure();
  void writeDms_data();
  void writeDms();
  void readDms_data();
  void readDms();
  void utmMatchesCs2cs();
  void utmFixedPoints();
  void utmFarFromMeridian_data();
  void utmFarFromMeridian();
  void roundTrip();
};

// Each case goes out as a line "value decimals" and comes back as "grouped|plain", so one Python
// run serves them all. The fixed seed repeats the same cases on every run, so a failure can be
// reproduced.
void TstNumberTexts::brGroupedAndFmtBrMatchBabel() {
  // Random values with their exact binary value written out, so that no decimal tie
  // (where half-even and half-away rounding differ) can occur.
  QRandomGenerator rng(20261226);
  QList<QPair<double, int>> cases;
  for (int i = 0; i < 400; ++i) {
    // bounded(9) gives 0 to 8, so values reach up to 100 million either side of zero, with 0 to 4
    // decimals.
    const double magnitude = std::pow(10.0, rng.bounded(9));
    double v = (rng.generateDouble() * 2 - 1) * magnitude;
    cases.append({v, rng.bounded(5)});
  }
  // These three need no rounding at the decimals asked for, so they cannot be ties either.
  cases.append({0.0, 2});
  cases.append({-1234.5, 1});
  cases.append({1234567.5, 1});
  QByteArray input;
  // Seventeen significant digits are enough to tell any double from its neighbours.
  for (const auto& c : cases)
    input += QByteArray::number(c.first, 'g', 17) + ' ' + QByteArray::number(c.second) + '\n';
  // Patterns are written with a comma for groups and a point for decimals whatever the locale: two
  // decimals give '#,##0.00', which pt_BR prints as 1.234,50. With no decimals the point is left
  // out too.
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys
from decimal import Decimal
from babel.numbers import format_decimal
for line in sys.stdin:
    v, d = line.split()
    d = int(d)
    frac = ('.' + '0' * d) if d else ''
    x = Decimal(v)
    print(format_decimal(x, format='#,##0' + frac, locale='pt_BR', decimal_quantization=True) + '|' +
          format_decimal(x, format='0' + frac, locale='pt_BR', decimal_quantization=True))
)"),
                                            {}, input);
  QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  // Checked before the loop, because the answers are matched to the cases by position.
  QCOMPARE(lines.size(), cases.size());
  for (int i = 0; i < cases.size(); ++i) {
    const QList<QByteArray> two = lines[i].split('|');
    const QString grouped = QString::fromUtf8(two[0]), plain = QString::fromUtf8(two[1]);
    QCOMPARE(brGrouped(cases[i].first, cases[i].second), grouped);
    QCOMPARE(fmtBr(cases[i].first, cases[i].second), plain);
  }
}

void TstNumberTexts::fixedCases_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("grouped");
  QTest::addColumn<QString>("plain");
  QTest::newRow("zero") << 0.0 << 2 << "0,00"
                        << "0,00";
  QTest::newRow("negative") << -1234.5 << 1 << "-1.234,5"
                            << "-1234,5";
  QTest::newRow("no decimals") << 1234.0 << 0 << "1.234"
                               << "1234";
  QTest::newRow("millions") << 1234567.5 << 1 << "1.234.567,5"
                            << "1234567,5";
  QTest::newRow("example") << 1234.5 << 2 << "1.234,50"
                           << "1234,50";
}

void TstNumberTexts::fixedCases() {
  QFETCH(double, value);
  QFETCH(int, decimals);
  QFETCH(QString, grouped);
  QFETCH(QString, plain);
  QCOMPARE(brGrouped(value, decimals), grouped);
  // brNumber must give the same text as brGrouped.
  QCOMPARE(brNumber(value, decimals), grouped);
  QCOMPARE(fmtBr(value, decimals), plain);
}

// The rows fix three rules: the whole part gets its points, exactly one blank stands before the
// unit, and the decimals stay as typed. Text that does not start with a digit comes back
// unchanged.
void TstNumberTexts::groupBrMeasure_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::newRow("area") << "1234567,891 m²"
                        << "1.234.567,891 m²";
  QTest::newRow("unit glued") << "12,5ha"
                              << "12,5 ha";
  QTest::newRow("integer") << "1234"
                           << "1.234";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("leading comma") << ",5"
                                 << ",5";
  QTest::newRow("letter first") << "ha 12"
                                << "ha 12";
  QTest::newRow("two decimals kept") << "10,50 m"
                                     << "10,50 m";
  QTest::newRow("blanks") << "   1234,5    m"
                          << "1.234,5 m";
  // Grouping a text twice must change nothing.
  QTest::newRow("grouped already") << "1.234.567,8 ha"
                                   << "1.234.567,8 ha";
  // A point before other than three digits is no thousands point: leave the text alone.
  QTest::newRow("point decimal") << "1.5"
                                 << "1.5";
  QTest::newRow("point decimal with unit") << "12.50 ha"
                                           << "12.50 ha";
  QTest::newRow("four after point") << "1.2345"
                                    << "1.2345";
  QTest::newRow("trailing point") << "12."
                                  << "12.";
}

void TstNumberTexts::groupBrMeasure() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  // The leading :: is needed: inside this class the plain name means the test slot, which hides
  // the function under test.
  QCOMPARE(::groupBrMeasure(text), expected);
}

// The sign of the angle is shown only by the letter: pos for zero and above, neg below.
void TstNumberTexts::writeDms_data() {
  QTest::addColumn<double>("angle");
  QTest::addColumn<QString>("pos");
  QTest::addColumn<QString>("neg");
  QTest::addColumn<QString>("expected");
  QTest::newRow("south") << -23.5 << "N"
                         << "S"
                         << "23°30'00,000\"S";
  // 10.9999999° lies 0.00036" short of 11°, so its seconds, 59.99964, round to 60.000 and must
  // carry through the minutes into the degrees instead of printing 60.
  QTest::newRow("carry") << 10.9999999 << "E"
                         << "W"
                         << "11°00'00,000\"E";
  // -0.0 is not less than zero, so it takes the positive letter.
  QTest::newRow("negative zero") << -0.0 << "N"
                                 << "S"
                                 << "0°00'00,000\"N";
  QTest::newRow("360") << 360.0 << "E"
                       << "W"
                       << "360°00'00,000\"E";
  // 360 itself is still written; anything above it, like NaN and infinity, gives a dash.
  QTest::newRow("beyond 360") << 360.0001 << "E"
                              << "W"
                              << "—";
  QTest::newRow("nan") << std::nan("") << "E"
                       << "W"
                       << "—";
  QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "E"
                       << "W"
                       << "—";
  // 0.633° is 37.98 minutes, and 0.98 of a minute is 58.8 seconds.
  QTest::newRow("seconds") << -46.633 << "E"
                           << "W"
                           << "46°37'58,800\"W";
  // Minutes and seconds always on two digits, as the azimuths are.
  QTest::newRow("seconds below ten") << -(22 + 36 / 60.0 + 0.922 / 3600) << "N"
                                     << "S"
                                     << "22°36'00,922\"S";
  QTest::newRow("minutes below ten") << 45 + 6 / 60.0 + 9.5 / 3600 << "E"
                                     << "W"
                                     << "45°06'09,500\"E";
}

void TstNumberTexts::writeDms() {
  QFETCH(double, angle);
  QFETCH(QString, pos);
  QFETCH(QString, neg);
  QFETCH(QString, expected);
  QCOMPARE(degreesMinutesSeconds(angle, pos.at(0), neg.at(0)), expected);
}

// Accepted texts give signed decimal degrees, negative for S and W; refused ones must give false
// and 0.
void TstNumberTexts::readDms_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("value");
  const double a = -(23 + 30 / 60.0 + 15.5 / 3600.0);
  QTest::newRow("compact") << "23°30'15,5\"S" << true << a;
  // Blanks between the parts, a decimal point and a small letter are all accepted.
  QTest::newRow("blanks") << " 23 ° 30 ' 15.5 \" s " << true << a;
  // Without a letter the angle is positive, hence -a.
  QTest::newRow("no letter") << "23°30'15,5" << true << -a;
  QTest::newRow("west") << "46°37'58.8\"W" << true << -(46 + 37 / 60.0 + 58.8 / 3600.0);
  QTest::newRow("no seconds") << "23°30'S" << false << 0.0;
  // A minus sign is refused even beside a letter; the direction comes from the letter alone.
  QTest::newRow("minus") << "-23°30'15\"S" << false << 0.0;
  QTest::newRow("letter L") << "23°30'15\"L" << false << 0.0;
  QTest::newRow("letter O") << "23°30'15\"O" << false << 0.0;
  // The ordinal sign º looks like the degree sign ° but is another character, and is refused.
  QTest::newRow("ordinal sign") << "23º30'15\"S" << false << 0.0;
  // Minutes and seconds must stay below 60: 60 is refused, 59,999 is read.
  QTest::newRow("sixty minutes") << "23°60'0\"S" << false << 0.0;
  QTest::newRow("sixty seconds") << "23°30'60\"S" << false << 0.0;
  QTest::newRow("seconds just under sixty")
      << "23°59'59,999\"S" << true << -(23 + 59 / 60.0 + 59.999 / 3600.0);
}

void TstNumberTexts::readDms() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(double, value);
  // Starts as the opposite of the expected answer, so a parser that never sets the flag fails.
  bool got = !ok;
  const double v = parseDegreesMinutesSeconds(text, &got);
  QCOMPARE(got, ok);
  // Runs for refused texts too, which must return 0.
  QVERIFY2(std::fabs(v - value) < 1e-12, qPrintable(QString::number(v, 'g', 17)));
}

namespace {
// Zones 18 to 25 have consecutive codes, 23 giving 31983; zone 26 falls outside that run.
int epsgOf(int zone) {
  return zone == 26 ? 5396 : 31960 + zone;
}
}  // namespace

void TstNumberTexts::utmMatchesCs2cs() {
  for (int zone = 18; zone <= 26; ++zone) {
    QList<QPointF> points;
    // Central meridian of the zone: 23 gives -45. Offsets of 3° either way reach the zone's edges.
    const double cm = 6.0 * zone - 183.0;
    for (double lat : {-33.5, -23.55, -10.0, -1.0, 0.0, 2.0, 5.2})
      for (double off : {-3.0, -1.7, 0.0, 0.9, 3.0}) points.append(QPointF(cm + off, lat));
    QByteArray input;
    // Latitude goes first, the axis order EPSG:4674 defines, although the points hold longitude in
    // x.
    for (const QPointF& p : points)
      input += QByteArray::number(p.y(), 'f', 10) + ' ' + QByteArray::number(p.x(), 'f', 10) + '\n';
    const RunTool::Result r =
        RunTool::run(QStringLiteral("cs2cs"),
                     {QStringLiteral("-f"), QStringLiteral("%.6f"), QStringLiteral("EPSG:4674"),
                      QStringLiteral("EPSG:%1").arg(epsgOf(zone))},
                     input);
    QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), points.size());
    for (int i = 0; i < points.size(); ++i) {
      // simplified() turns tabs and repeated blanks into one space, so the first two fields are
      // easting and northing.
      const QList<QByteArray> f = lines[i].simplified().split(' ');
      const double e = f[0].toDouble(), n = f[1].toDouble();
      const QPointF got = geographicToUtmSouth(points[i], zone);
      QVERIFY2(std::fabs(got.x() - e) < 1e-3 && std::fabs(got.y() - n) < 1e-3,
               qPrintable(QStringLiteral("zona %1 ponto %2,%3: %4 %5 contra %6 %7")
                              .arg(zone)
                              .arg(points[i].x())
                              .arg(points[i].y())
                              .arg(got.x(), 0, 'f', 4)
                              .arg(got.y(), 0, 'f', 4)
                              .arg(e, 0, 'f', 4)
                              .arg(n, 0, 'f', 4)));
    }
  }
}

void TstNumberTexts::utmFixedPoints() {
  // Where the central meridian meets the equator the result is exactly the false origin: 500 000
  // east, 10 000 000 north.
  QPointF p = geographicToUtmSouth(QPointF(-45, 0), 23);
  QVERIFY(std::fabs(p.x() - 500000) < 1e-6 && std::fabs(p.y() - 10000000) < 1e-6);
  QPointF g = utmSouthToGeographic(QPointF(500000, 10000000), 23);
  QVERIFY(std::fabs(g.x() + 45) < 1e-12 && std::fabs(g.y()) < 1e-12);
  p = geographicToUtmSouth(QPointF(-46.633, -23.55), 23);
  QCOMPARE(QString::number(p.x(), 'f', 3), QStringLiteral("333317.911"));
  QCOMPARE(QString::number(p.y(), 'f', 3), QStringLiteral("7394644.037"));
  // North of the equator the southern grid simply goes on past 10 000 000; the northing must not
  // start again from zero, and the way back must give +2°.
  p = geographicToUtmSouth(QPointF(-51, 2), 22);
  QCOMPARE(QString::number(p.y(), 'f', 3), QStringLiteral("10221060.994"));
  g = utmSouthToGeographic(p, 22);
  QVERIFY(std::fabs(g.y() - 2) < 1e-8);
}

// Far from the central meridian, where a short series drifts: both ways, and the shapefile
// reader's own conversion, against cs2cs (EPSG:4674 +to EPSG:31983).
void TstNumberTexts::utmFarFromMeridian_data() {
  // Distances are from -45, the meridian of zone 23. Negative eastings are right here: 7° west
  // lies beyond the 500 000 m offset.
  QTest::addColumn<QPointF>("lonLat");
  QTest::addColumn<QPointF>("utm");
  QTest::newRow("0°") << QPointF(-45, -16.5) << QPointF(500000.0000, 8175756.1148);
  QTest::newRow("3° W") << QPointF(-48, -16.5) << QPointF(179712.0697, 8173373.0449);
  QTest::newRow("7° W") << QPointF(-52, -16.5) << QPointF(-248623.4438, 8162721.1357);
  QTest::newRow("9° W") << QPointF(-54, -16.5) << QPointF(-463842.5749, 8154127.8785);
  QTest::newRow("7° E") << QPointF(-38, -5.25) << QPointF(1277595.9962, 9415338.1260);
}

void TstNumberTexts::utmFarFromMeridian() {
  QFETCH(QPointF, lonLat);
  QFETCH(QPointF, utm);
  const auto near = [](const QPointF& a, const QPointF& b, double tol) {
    return std::fabs(a.x() - b.x()) < tol && std::fabs(a.y() - b.y()) < tol;
  };
  const auto text = [](const QPointF& p) {
    return QStringLiteral("%1 %2").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4);
  };
  // The zone is the caller's choice: -52 belongs to zone 22 by longitude, yet must be converted in
  // 23 as asked.
  const QPointF got = geographicToUtmSouth(lonLat, 23);
  QVERIFY2(near(got, utm, 1e-3), qPrintable(text(got)));
  // A separate function from the one above, held to the same figures and tolerance.
  const QPointF shp = ShpImport::interno::geographicToUtmSouth(lonLat, 23);
  QVERIFY2(near(shp, utm, 1e-3), qPrintable(text(shp)));
  // 1e-8° is about a millimetre.
  const QPointF back = utmSouthToGeographic(utm, 23);
  // The way back starts from the table's UTM value, not from got, so an error in the forward
  // conversion cannot cancel out here.
  QVERIFY2(near(back, lonLat, 1e-8),
           qPrintable(QStringLiteral("%1 %2").arg(back.x(), 0, 'f', 10).arg(back.y(), 0, 'f', 10)));
}

// Shows only that the two directions undo each other; an error shared by both would pass, which is
// why the tests above compare with outside figures. Latitudes run from -33.5 to 4.2, crossing the
// equator.
void TstNumberTexts::roundTrip() {
  for (int zone = 18; zone <= 26; ++zone) {
    const double cm = 6.0 * zone - 183.0;
    for (double lat = -33.5; lat <= 5.3; lat += 1.3)
      for (double off = -3.0; off <= 3.0; off += 0.75) {
        const QPointF geo(cm + off, lat);
        const QPointF back = utmSouthToGeographic(geographicToUtmSouth(geo, zone), zone);
        QVERIFY2(std::fabs(back.x() - geo.x()) < 1e-8 && std::fabs(back.y() - geo.y()) < 1e-8,
                 qPrintable(QStringLiteral("zona %1 %2,%3").arg(zone).arg(geo.x()).arg(geo.y())));
      }
  }
}

// Creates no GUI application, so this test runs without a display; code that needs widgets cannot
// be tested here.
QTEST_GUILESS_MAIN(TstNumberTexts)
#include "tst_numbertexts.moc"
