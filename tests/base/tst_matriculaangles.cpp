// Deed azimuth and bearing texts: formatting, quadrants and reading typed texts.
#include <QtTest>
#include <cmath>

#include "base/MatriculaAngles.h"

namespace MA = MatriculaAngles;

// Checks the conversions between decimal degrees, degree-minute-second texts and quadrant bearings
// in both directions. Each _data table feeds the slot of the same name, and no state is shared
// between rows. Formatting is compared as exact text, so rounding and carries show, while parsed
// values are compared as numbers with a small tolerance. Input that is refused must give both a
// false flag and the value 0.
class TstMatriculaAngles : public QObject {
  Q_OBJECT
 private slots:
  void formatAzimuth_data();
  void formatAzimuth();
  void formatAngle_data();
  void formatAngle();
  void formatRumo_data();
  void formatRumo();
  void azimuthFromRumo_data();
  void azimuthFromRumo();
  void parseBearing_data();
  void parseBearing();
  void parseAngle_data();
  void parseAngle();
};

void TstMatriculaAngles::formatAzimuth_data() {
  QTest::addColumn<double>("azimuth");
  QTest::addColumn<QString>("text");
  QTest::newRow("negative") << -90.0 << "270°00'00\"";
  // This is 359°59'59.64\", which rounds up to a full turn and must wrap to 0°, not print 360°.
  QTest::newRow("hair below 360") << 359.9999 << "0°00'00\"";
  QTest::newRow("12.5") << 12.5 << "12°30'00\"";
  QTest::newRow("360") << 360.0 << "0°00'00\"";
  QTest::newRow("two turns") << 720.5 << "0°30'00\"";
  // Two turns are added: -360.25 + 720 = 359.75, that is 359°45'.
  QTest::newRow("-360.25") << -360.25 << "359°45'00\"";
  // Rounding 59.6 s gives 60, which carries into the minutes and from there into the degrees, so
  // no text shows 60.
  QTest::newRow("59.6 s carries") << 10.0 + 59.0 / 60.0 + 59.6 / 3600.0 << "11°00'00\"";
  QTest::newRow("59.4 s stays") << 10.0 + 59.0 / 60.0 + 59.4 / 3600.0 << "10°59'59\"";
  QTest::newRow("last second") << 359.0 + 59.0 / 60.0 + 59.4 / 3600.0 << "359°59'59\"";
}

void TstMatriculaAngles::formatAzimuth() {
  QFETCH(double, azimuth);
  QFETCH(QString, text);
  QCOMPARE(MA::formatAzimuth(azimuth), text);
}

void TstMatriculaAngles::formatAngle_data() {
  QTest::addColumn<double>("angle");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << 0.0 << "0°00'00\"";
  QTest::newRow("carry to degree") << 45.99999 << "46°00'00\"";
  // 0.03125 is 1/32 and exact in binary, so this is a true half: 112.5 s becomes 113 s, or 1'53\".
  // Rounding to even would give 52.
  QTest::newRow("half second away from zero") << 0.03125 << "0°01'53\"";  // 112.5 s
  QTest::newRow("no padding of degrees") << 123.25 << "123°15'00\"";
  QTest::newRow("padded seconds") << 7.0 + 5.0 / 3600.0 << "7°00'05\"";
  // Plain angles are not wrapped, unlike azimuths.
  QTest::newRow("above 360 kept") << 400.0 << "400°00'00\"";
}

void TstMatriculaAngles::formatAngle() {
  QFETCH(double, angle);
  QFETCH(QString, text);
  QCOMPARE(MA::formatAngle(angle), text);
}

// Each upper bound belongs to the quadrant it closes: 90 is NE, 180 is SE and 270 is SW. The angle
// is measured from the north-south line, so 135.5 gives 180 - 135.5 = 44.5 SE and 300 gives 360 -
// 300 = 60 NW.
void TstMatriculaAngles::formatRumo_data() {
  QTest::addColumn<double>("azimuth");
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("angle");
  QTest::addColumn<QString>("quadrant");
  QTest::newRow("0") << 0.0 << "0°00'00\" NE" << 0.0 << "NE";
  QTest::newRow("90 stays NE") << 90.0 << "90°00'00\" NE" << 90.0 << "NE";
  QTest::newRow("just past 90") << 90.5 << "89°30'00\" SE" << 89.5 << "SE";
  QTest::newRow("135.5") << 135.5 << "44°30'00\" SE" << 44.5 << "SE";
  QTest::newRow("180 is SE 0") << 180.0 << "0°00'00\" SE" << 0.0 << "SE";
  QTest::newRow("just past 180") << 180.25 << "0°15'00\" SW" << 0.25 << "SW";
  QTest::newRow("270 is SW 90") << 270.0 << "90°00'00\" SW" << 90.0 << "SW";
  QTest::newRow("300") << 300.0 << "60°00'00\" NW" << 60.0 << "NW";
  QTest::newRow("negative") << -45.0 << "45°00'00\" NW" << 45.0 << "NW";
  // Only the text is rounded: the returned angle stays 89.99999, and the quadrant is NE, not the
  // next one.
  QTest::newRow("rounds up to 90") << 89.99999 << "90°00'00\" NE" << 89.99999 << "NE";
}

void TstMatriculaAngles::formatRumo() {
  QFETCH(double, azimuth);
  QFETCH(QString, text);
  QFETCH(double, angle);
  QFETCH(QString, quadrant);
  QCOMPARE(MA::formatRumo(azimuth), text);
  // No row expects -1, so an output left unwritten fails the check.
  double a = -1;
  QString q;
  MA::rumoFromAzimuth(azimuth, &a, &q);
  QVERIFY(std::fabs(a - angle) < 1e-9);
  QCOMPARE(q, quadrant);
  // Both outputs are optional; the call only has to return.
  MA::rumoFromAzimuth(azimuth, nullptr, nullptr);
}

void TstMatriculaAngles::azimuthFromRumo_data() {
  QTest::addColumn<double>("angle");
  QTest::addColumn<QString>("quadrant");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("azimuth");
  // O stands for west and L for east, in either case: SO gives 180 + 30 = 210 and SL gives 180 -
  // 30 = 150. Digits 1 to 4 mean NE, SE, SW and NW.
  QTest::newRow("SO") << 30.0 << "SO" << true << 210.0;
  QTest::newRow("sl") << 30.0 << "sl" << true << 150.0;
  QTest::newRow("digit 3") << 30.0 << "3" << true << 210.0;
  QTest::newRow("digit 1") << 30.0 << "1" << true << 30.0;
  QTest::newRow("digit 2") << 30.0 << "2" << true << 150.0;
  QTest::newRow("digit 4") << 30.0 << "4" << true << 330.0;
  // 360 - 0 must come back as 0, not 360.
  QTest::newRow("NW 0") << 0.0 << "NW" << true << 0.0;
  QTest::newRow("spaced NO") << 30.0 << "  n o " << true << 330.0;
  QTest::newRow("NE 90 bound") << 90.0 << "NE" << true << 90.0;
  QTest::newRow("SW 90") << 90.0 << "SW" << true << 270.0;
  QTest::newRow("91") << 91.0 << "NE" << false << 0.0;
  QTest::newRow("negative") << -1.0 << "NE" << false << 0.0;
  QTest::newRow("nan") << std::nan("") << "NE" << false << 0.0;
  // The north or south letter has to come first.
  QTest::newRow("EN") << 30.0 << "EN" << false << 0.0;
  QTest::newRow("digit 5") << 30.0 << "5" << false << 0.0;
  QTest::newRow("empty") << 30.0 << "" << false << 0.0;
  QTest::newRow("three letters") << 30.0 << "NEE" << false << 0.0;
}

void TstMatriculaAngles::azimuthFromRumo() {
  QFETCH(double, angle);
  QFETCH(QString, quadrant);
  QFETCH(bool, ok);
  QFETCH(double, azimuth);
  // Starts as the opposite of the expected flag, so the function must write it on success and on
  // failure alike.
  bool got = !ok;
  QCOMPARE(MA::azimuthFromRumo(angle, quadrant, &got), azimuth);
  QCOMPARE(got, ok);
  // The flag pointer may be null, and the result must stay the same.
  QCOMPARE(MA::azimuthFromRumo(angle, quadrant, nullptr), azimuth);
}

void TstMatriculaAngles::parseBearing_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("azimuth");
  QTest::newRow("prefixed oeste") << "S 45°30' O" << true << 225.5;
  QTest::newRow("lower case spaced") << "s45 30 w" << true << 225.5;
  QTest::newRow("suffixed") << "45°30' SW" << true << 225.5;
  QTest::newRow("with seconds") << " S 45°30'36\" W " << true << 225.51;
  QTest::newRow("N 0 E") << "N 0 E" << true << 0.0;
  QTest::newRow("N 90 W") << "N 90 W" << true << 270.0;
  QTest::newRow("leste") << "S 30 L" << true << 150.0;
  // Digits after the separator are read as minutes and seconds: 45,3015 is 45°30'15\", taken from
  // 360 for the north-west quadrant.
  QTest::newRow("packed NO") << "45,3015 NO" << true << 360.0 - (45.0 + 30.0 / 60 + 15.0 / 3600);
  QTest::newRow("tight") << "N45E" << true << 45.0;
  // Without quadrant letters the number is an azimuth, where 360 is accepted as 0 but 400 is
  // refused. With letters the limit is 90, so 95 fails.
  QTest::newRow("azimuth 400") << "400" << false << 0.0;
  QTest::newRow("bearing 95") << "N 95 E" << false << 0.0;
  QTest::newRow("packed azimuth") << "45.3015" << true << 45.0 + 30.0 / 60 + 15.0 / 3600;
  QTest::newRow("azimuth with marks") << "310°15'30\"" << true << 310.0 + 15.5 / 60;
  QTest::newRow("360 is 0") << "360" << true << 0.0;
  QTest::newRow("empty") << "   " << false << 0.0;
  QTest::newRow("letters only") << "N E" << false << 0.0;
  QTest::newRow("quadrant first") << "NE 45" << false << 0.0;
  QTest::newRow("bad minutes") << "N 45°75' E" << false << 0.0;
  QTest::newRow("words") << "norte" << false << 0.0;
}

void TstMatriculaAngles::parseBearing() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(double, azimuth);
  bool got = !ok;
  const double v = MA::parseBearing(text, &got);
  QCOMPARE(got, ok);
  // The value is checked on refused texts too, where it must be 0. A failure prints 17 digits,
  // enough to tell any two doubles apart.
  QVERIFY2(std::fabs(v - azimuth) < 1e-9, qPrintable(QString::number(v, 'g', 17)));
}

void TstMatriculaAngles::parseAngle_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("angle");
  const double a = 12.0 + 30.0 / 60 + 15.5 / 3600;
  const double b = 12.0 + 30.0 / 60 + 15.0 / 3600;
  // The closing mark of the seconds is optional, and a comma works as the decimal separator.
  QTest::newRow("comma seconds open") << "12°30'15,5" << true << a;
  QTest::newRow("comma seconds closed") << "12°30'15,5\"" << true << a;
  QTest::newRow("primes") << "12°30′15.5″" << true << a;
  QTest::newRow("typographic quotes") << " 12º30’15” " << true << b;
  QTest::newRow("two apostrophes") << "12°30'15''" << true << b;
  QTest::newRow("spaces") << "12 30 15" << true << b;
  QTest::newRow("degrees minutes") << "12 30" << true << 12.5;
  QTest::newRow("decimal degrees with mark") << "12,5°" << true << 12.5;
  // The same digits mean different things with and without a degree mark: 12,5° is 12.5 degrees,
  // while a bare 12.5 is packed, its 5 read as 50 minutes, so 12.8333.
  QTest::newRow("packed 12.5") << "12.5" << true << 12.0 + 50.0 / 60;
  QTest::newRow("packed comma") << "45,3" << true << 45.5;
  QTest::newRow("packed whole") << "45" << true << 45.0;
  // Two digits of minutes, two of seconds, then decimals of the second: 30, 15 and .5.
  QTest::newRow("packed decimals of seconds")
      << "45.30155" << true << 45.0 + 30.0 / 60 + 15.5 / 3600;
  QTest::newRow("packed trailing point") << "45." << true << 45.0;
  // Minutes and seconds must stay below 60 in the marked and the packed form alike.
  QTest::newRow("61 minutes") << "12°61'" << false << 0.0;
  QTest::newRow("60 seconds") << "12°30'60" << false << 0.0;
  QTest::newRow("packed 61 minutes") << "12.6100" << false << 0.0;
  QTest::newRow("packed 60 seconds") << "12.3060" << false << 0.0;
  QTest::newRow("empty") << "" << false << 0.0;
  QTest::newRow("sign") << "-12" << false << 0.0;
  QTest::newRow("minutes without degrees mark") << "12'30" << false << 0.0;
  QTest::newRow("four numbers") << "1 2 3 4" << false << 0.0;
  QTest::newRow("text") << "doze" << false << 0.0;
}

void TstMatriculaAngles::parseAngle() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(double, angle);
  bool got = !ok;
  const double v = MA::parseAngle(text, &got);
  QCOMPARE(got, ok);
  QVERIFY2(std::fabs(v - angle) < 1e-9, qPrintable(QString::number(v, 'g', 17)));
}

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstMatriculaAngles)
#include "tst_matriculaangles.moc"
