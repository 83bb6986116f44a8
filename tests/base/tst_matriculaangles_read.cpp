// The quick angle readers and the direct angle texts, held against the general readers and
// the plain QString::arg formatting on hostile and random texts and values, to the bit.
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/MatriculaAngles.h"
#include "tests/common/Windows1252.h"

namespace {

// Reads each text with a quick reader and its general counterpart and fails if they differ in
// acceptance or in one bit of the value, then holds the formatted angles against a reference built
// here from whole seconds. compareReadings carries the reading tests: a fixed list and a random
// generator feed it texts, and it turns each outcome into a string, so one comparison covers value
// and refusal alike. The random runs start from fixed seeds, so a failing text turns up again on
// the next run.
QString bits(double v) {
  quint64 b;
  std::memcpy(&b, &v, sizeof b);
  return QString::number(b, 16);
}

// Comparing bit patterns keeps QCOMPARE's fuzzy match for doubles out of it and tells -0.0 from
// 0.0. The refusal word is not a hex number, so it can't equal a value, and whatever number comes
// with a refusal is left out of the comparison.
QString result(bool ok, double v) {
  return ok ? bits(v) : QStringLiteral("refused");
}

// Every reading of one text: the quick ones and the general ones side by side.
void compareReadings(const QString& text) {
  bool okA = false, okB = false;
  const double quickAngle = MatriculaAngles::readAngle(text, &okA);
  const double angle = MatriculaAngles::parseAngle(text, &okB);
  QCOMPARE(result(okA, quickAngle), result(okB, angle));
  const double quickBearing = MatriculaAngles::readBearing(QStringView(text), &okA);
  const double bearing = MatriculaAngles::parseBearing(text, &okB);
  QCOMPARE(result(okA, quickBearing), result(okB, bearing));
  // toLatin1 can't carry a character above 0xff, so such a text would not survive as bytes and
  // skips the byte reader. An empty text passes the check and is read as bytes too.
  bool latin1 = true;
  for (const QChar c : text) latin1 = latin1 && c.unicode() <= 0xff;
  if (latin1) {
    // The bytes are read as Windows-1252: 0x80-0x9F are its characters, not controls.
    const QByteArray bytes = text.toLatin1();
    const double quickBytes = MatriculaAngles::readBearing(QByteArrayView(bytes), &okA);
    const double bytesBearing = MatriculaAngles::parseBearing(Windows1252::decode(bytes), &okB);
    QCOMPARE(result(okA, quickBytes), result(okB, bytesBearing));
  }
}

// The angle text as QString::arg puts it down.
QString plainDms(double angle) {
  // The angle is rounded to seconds once, before it is split, so a carry reaches the minutes and
  // degrees: 359.99999 gives 1295999.964, rounds to 1296000 and reads 360°00'00". In the plain
  // case 120.5125 is 433845 seconds: 120 degrees with 1845 left, hence 30 minutes and 45 seconds.
  const long long total = std::llround(angle * 3600.0);
  return QStringLiteral("%1°%2'%3\"")
      .arg(total / 3600)
      .arg((total % 3600) / 60, 2, 10, QLatin1Char('0'))
      .arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString plainAzimuth(double azimuth) {
  // fmod keeps the sign of its input, so a negative azimuth needs a turn added: -90.5 becomes
  // 269.5, written 269°30'00", while 720.25 becomes 0.25, written 0°15'00".
  double a = std::fmod(azimuth, 360.0);
  if (a < 0) a += 360.0;
  const QString text = plainDms(a);
  // Rounding comes after the reduction, so a value just under a full turn can still read 360
  // degrees. -0.0001 goes this way: 359.9999 is 1295999.64 seconds, which rounds to 1296000.
  return text.startsWith(QStringLiteral("360°")) ? QStringLiteral("0°00'00\"") : text;
}

// Fragments that are awkward for a scanner when joined at random: numbers on both sides of 60 and
// 360, runs of nine and ten digits, look-alike marks. U+0660 and U+FF10 are digits outside ASCII.
// U+FFB0 and U+01B0 end in the byte 0xB0, so cutting them down to eight bits would make a degree
// sign of them.
const QStringList& pieces() {
  static const QStringList p = {"0",
                                "1",
                                "5",
                                "9",
                                "12",
                                "59",
                                "60",
                                "99",
                                "359",
                                "360",
                                "361",
                                "999999999",
                                "1234567890",
                                "0000000000",
                                ".",
                                ",",
                                "3045",
                                "5959",
                                "6000",
                                "0060",
                                "30456",
                                " ",
                                "\t",
                                QString(QChar(0xa0)),
                                QString(QChar(0x85)),
                                QString(QChar(0xb0)),
                                QString(QChar(0xba)),
                                QString(QChar(0x2032)),
                                QString(QChar(0x2033)),
                                QString(QChar(0x2019)),
                                QString(QChar(0x201d)),
                                QString(QChar(0x0660)),
                                QString(QChar(0xff10)),
                                QString(QChar(0xffb0)),
                                QString(QChar(0x01b0)),
                                "'",
                                "\"",
                                "''",
                                "N",
                                "S",
                                "s",
                                "E",
                                "W",
                                "L",
                                "O",
                                "NE",
                                "SW",
                                "e",
                                "-",
                                "+"};
  return p;
}

}  // namespace

class TstMatriculaAnglesRead : public QObject {
  Q_OBJECT
 private slots:
  void hostileTexts_data();
  void hostileTexts();
  void randomTexts_data();
  void randomTexts();
  void angleTexts_data();
  void angleTexts();
};

void TstMatriculaAnglesRead::hostileTexts_data() {
  QTest::addColumn<QString>("text");
  // Many entries sit around a limit: 360.0000 and 360.0001, 12.6000 and 12.0060 with 60 in the
  // minutes or the seconds, degrees of nine and of ten digits. No expected value is listed,
  // because the general reader's answer is the expectation.
  const QStringList texts = {"120.3045",
                             "120,3045",
                             "0.0000",
                             "0",
                             "360",
                             "360.0000",
                             "360.0001",
                             "359.5959",
                             "12.6000",
                             "12.0060",
                             "12.5960",
                             "12.30456",
                             "12.304",
                             "12.3",
                             "12.",
                             "12,",
                             ".5",
                             "012.3045",
                             "999999999.0000",
                             "999999999",
                             "1234567890.3045",
                             "0000000000120.3045",
                             "000000120.3045",
                             " 120.3045",
                             "120.3045 ",
                             "1 2",
                             "1.2.3",
                             "-1.3045",
                             "+1.3045",
                             "1e2",
                             "0x10",
                             "",
                             " ",
                             "120°30'45\"",
                             "0°00'00\"",
                             "360°00'00\"",
                             "360°00'01\"",
                             "359°59'59\"",
                             "120°60'00\"",
                             "120°00'60\"",
                             "120°3'45\"",
                             "120°30'4\"",
                             "120°30'45",
                             "120°30'45\"\"",
                             "120°30′45″",
                             "120º30'45\"",
                             "120° 30' 45\"",
                             "°30'45\"",
                             "999999999°00'00\"",
                             "1234567890°00'00\"",
                             "12°30'45\" SW",
                             "S 45°30' O",
                             "N 90 E",
                             "45 30 15 SW",
                             "120°3a'45\"",
                             "120°30'4a\"",
                             "120°30\"45'",
                             "120" + QString(QChar(0x0660)) + ".3045",
                             QString(QChar(0xff11)) + "20.3045",
                             "120" + QString(QChar(0xffb0)) + "30'45\"",
                             "120" + QString(QChar(0x01b0)) + "30'45\""};
  // The guillemets show where a text begins and ends, so the empty text, a lone space and a
  // trailing space can be told apart in the log.
  for (const QString& t : texts) QTest::newRow(qPrintable("«" + t + "»")) << t;
}

void TstMatriculaAnglesRead::hostileTexts() {
  QFETCH(QString, text);
  compareReadings(text);
}

void TstMatriculaAnglesRead::randomTexts_data() {
  QTest::addColumn<quint32>("seed");
  QTest::addColumn<bool>("writtenForms");
  QTest::newRow("pieces 1") << quint32(1) << false;
  QTest::newRow("pieces 2") << quint32(2) << false;
  QTest::newRow("written forms 3") << quint32(3) << true;
  QTest::newRow("written forms 4") << quint32(4) << true;
}

void TstMatriculaAnglesRead::randomTexts() {
  QFETCH(quint32, seed);
  QFETCH(bool, writtenForms);
  QRandomGenerator rng(seed);
  for (int i = 0; i < 3000; ++i) {
    QString text;
    if (writtenForms) {
      // Near the two written forms: any degrees, minutes and seconds up to 99, a digit or mark
      // now and then put in or left out.
      const QString d = QString::number(rng.bounded(rng.bounded(2) ? 400 : 2000000000));
      const QString m = QString::number(rng.bounded(100))
                            .rightJustified(rng.bounded(4) ? 2 : 1, QLatin1Char('0'));
      const QString s = QString::number(rng.bounded(100))
                            .rightJustified(rng.bounded(4) ? 2 : 1, QLatin1Char('0'));
      // The compact form keeps 0 to 5 characters of the joined minutes and seconds, so they may be
      // missing, cut short or complete. With 120, 30 and 45, keeping three gives 120.304; the
      // other form gives 120°30'45".
      text = rng.bounded(2) ? d + (rng.bounded(2) ? "." : ",") + (m + s).left(rng.bounded(6))
                            : d + QChar(0xb0) + m + "'" + s + "\"";
      if (rng.bounded(6) == 0)
        text.insert(rng.bounded(int(text.size()) + 1), pieces()[rng.bounded(int(pieces().size()))]);
      // Both forms hold at least a digit and a mark, so the text is not empty here and the bound
      // stays above zero.
      if (rng.bounded(8) == 0) text.remove(rng.bounded(int(text.size())), 1);
    } else {
      const int n = rng.bounded(7);
      for (int k = 0; k < n; ++k) text += pieces()[rng.bounded(int(pieces().size()))];
    }
    compareReadings(text);
    // A failing QCOMPARE returns from compareReadings alone, so the loop has to ask about it.
    // Stopping here names the random text and keeps one defect from being reported over and over.
    if (QTest::currentTestFailed()) QFAIL(qPrintable("«" + text + "»"));
  }
}

void TstMatriculaAnglesRead::angleTexts_data() {
  QTest::addColumn<double>("value");
  const double inf = std::numeric_limits<double>::infinity();
  // 2.5e15 degrees is 9.0e18 seconds, still under the 64-bit limit of about 9.22e18; 1e300 is far
  // past it.
  const QList<double> values = {0.0,
                                -0.0,
                                1.0 / 7200,
                                -1.0 / 7200,
                                0.5 / 3600,
                                359.99999,
                                359.9999999,
                                360.0,
                                720.25,
                                -90.5,
                                -0.0001,
                                1e6,
                                1e15,
                                2.5e15,
                                1e300,
                                -1e300,
                                inf,
                                -inf,
                                std::numeric_limits<double>::quiet_NaN(),
                                120.5125,
                                45.0 + 30.0 / 60 + 15.5 / 3600};
  // Seventeen digits keep close values apart in the row names: with six, 359.99999 and 359.9999999
  // would both read 360.
  for (const double v : values) QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
}

void TstMatriculaAnglesRead::angleTexts() {
  QFETCH(double, value);
  QCOMPARE(MatriculaAngles::formatAngle(value), plainDms(value));
  QCOMPARE(MatriculaAngles::formatAzimuth(value), plainAzimuth(value));
  // The seed comes from the row's value. The remainder by 1000 keeps the product within a quint32,
  // so 1e300 can be used too; -90.5 gives 90500 + 7. Infinity and NaN can't be converted to an
  // integer and take 3 + 7.
  QRandomGenerator rng(
      quint32(std::isfinite(value) ? std::fabs(std::fmod(value, 1000.0)) * 1000 : 3) + 7);
  for (int i = 0; i < 2000; ++i) {
    // One draw in four is shifted down by 500, which with the 360 span makes it negative
    // throughout, from -500 to below -140.
    const double v =
        rng.generateDouble() * (rng.bounded(2) ? 360.0 : 1e6) - (rng.bounded(4) ? 0.0 : 500.0);
    QCOMPARE(MatriculaAngles::formatAngle(v), plainDms(v));
    QCOMPARE(MatriculaAngles::formatAzimuth(v), plainAzimuth(v));
  }
}

QTEST_GUILESS_MAIN(TstMatriculaAnglesRead)
#include "tst_matriculaangles_read.moc"
