// Angle, sigma and height texts of the SIGEF spreadsheet.
#include <QtTest>
#include <cstdio>

#include "sigef/SigefExport.h"
#include "sigef/SigefExportInternal.h"
#include "tests/common/RunTool.h"

namespace {

// The reference texts, from Python's decimal on the shortest text of each value (sent as
// exact hexadecimal doubles): angles rounded once to the thousandth of a second, sigmas
// and heights half away from zero at two and three decimals.
const char kReference[] = R"(
import sys
from decimal import Decimal, ROUND_HALF_UP
def shortest(x):
    return Decimal(repr(abs(float.fromhex(x))))
def dms(x, pos, neg):
    v = float.fromhex(x)
    t = int((shortest(x) * 3600000).quantize(Decimal(1), rounding=ROUND_HALF_UP))
    d, r = divmod(t, 3600000)
    m, ms = divmod(r, 60000)
    return '%d %02d %02d,%03d %s' % (d, m, ms // 1000, ms % 1000, pos if v >= 0 else neg)
def dec(x, n):
    q = shortest(x).quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP)
    sign = '-' if float.fromhex(x) < 0 and q != 0 else ''
    return sign + ('{:f}'.format(q)).replace('.', ',')
for line in sys.stdin.read().split():
    print(dms(line, 'E', 'W'), '|', dms(line, 'N', 'S'), '|', dec(line, 2), '|', dec(line, 3))
)";

}  // namespace

// Compares the three formatters with fixed texts and, in the sweep, with texts from Python's
// decimal module. The fixed rows show the rules one at a time; the sweep looks for values where a
// rounding, a carry or a sign goes astray. The formatters must agree with decimal arithmetic on a
// value's shortest text, not on its binary value.
class TestSigefNumberText : public QObject {
  Q_OBJECT
 private slots:
  // The longitude flag chooses the letter pair, E and W or N and S. In the "south" row,
  // 0.123456789 degree is 7.40740734 minutes, and 0.40740734 minute is 24.444 seconds.
  void dms_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("longitude");
    QTest::addColumn<QString>("text");
    QTest::newRow("half degree west") << -51.5 << true << "51 30 00,000 W";
    QTest::newRow("south") << -23.123456789 << false << "23 07 24,444 S";
    QTest::newRow("north") << 12.5 << false << "12 30 00,000 N";
    QTest::newRow("zero is positive") << 0.0 << false << "0 00 00,000 N";
    // The angle is 0.000036 second short of 46 degrees. Rounding has to come before the split into
    // parts, or the text would read 45 59 60,000.
    QTest::newRow("carry into degrees") << -45.99999999 << false << "46 00 00,000 S";
    QTest::newRow("tiny remainder") << -47.0000001 << true << "47 00 00,000 W";
    // 0.000138888 degree is 0.4999968 second, which rounds to 0,500. Minutes and whole seconds
    // take two digits, degrees as many as they need.
    QTest::newRow("degrees unpadded, seconds padded") << -8.000138888 << false << "8 00 00,500 S";
    QTest::newRow("seconds 9.9997 round to 10")
        << -(10 + 9.9997 / 3600.0) << false << "10 00 10,000 S";
    QTest::newRow("east") << 33.25 << true << "33 15 00,000 E";
    // 59.9996 seconds round to 60.000, so the minute goes from 15 to 16 and the seconds return to
    // zero.
    QTest::newRow("carry into minutes")
        << -(20 + 15 / 60.0 + 59.9996 / 3600.0) << true << "20 16 00,000 W";
  }
  void dms() {
    QFETCH(double, angle);
    QFETCH(bool, longitude);
    QFETCH(QString, text);
    const QString got = longitude ? SigefExport::formatDmsSigefOds(angle, 'E', 'W')
                                  : SigefExport::formatDmsSigefOds(angle, 'N', 'S');
    QCOMPARE(got, text);
  }

  // Values a hair either side of every carry: whole degrees, whole minutes, the
  // half-thousandth of a second, in both hemispheres, against Python's decimal.
  void sweep_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("texts");  // E/W, N/S, sigma, height
    // Starts with values for the decimal formatters: ties such as 0.025 and 1.0005, whose binary
    // value lies a little to one side of the tie, and numbers small enough to round to zero.
    QList<double> values{45.99999999999, 0.015, 0.025, 2.675, 1.0005, 0.0004, 1e-7, 0.0};
    for (const double d : {0.0, 1.0, 8.0, 23.0, 45.0, 51.0, 89.0, 179.0}) {
      // The last three steps are 0.5, 0.4 and 0.6 thousandths of a second in degrees: one on the
      // rounding tie, one below it and one above.
      for (const double eps :
           {1e-12, 1e-11, 1e-9, 1e-8, 0.0005 / 3600, 0.0004 / 3600, 0.0006 / 3600}) {
        values << d + 1 - eps << d + eps;
        for (const int m : {1, 30, 59}) values << d + m / 60.0 - eps << d + m / 60.0 + eps;
        // 59 minutes 59.9995 seconds is the tie that carries all the way into the next degree;
        // with 59.9994999 it must stay at 59,999.
        values << d + (59 + 59.9995 / 60) / 60 << d + (59 + 59.9994999 / 60) / 60;
      }
    }
    QList<double> all;
    // The negated copy also yields -0.0, for which the reference gives the positive letter, as for
    // 0.0.
    for (const double v : values) all << v << -v;
    QByteArray input;
    for (const double v : all) {
      // The %a form carries the exact bits to Python, so both sides format the same double. A
      // rounded decimal could land on the other side of a tie.
      char hex[64];
      std::snprintf(hex, sizeof hex, "%a\n", v);
      input += hex;
    }
    const RunTool::Result r = RunTool::python(QString::fromLatin1(kReference), {}, input);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), all.size());
    for (int i = 0; i < all.size(); ++i) {
      QStringList texts;
      for (const QByteArray& t : lines[i].split('|')) texts << QString::fromUtf8(t.trimmed());
      // Seventeen significant digits tell neighbouring doubles apart, so a failing row names its
      // exact value.
      QTest::addRow("%s", QString::asprintf("%.17g", all[i]).toLatin1().constData())
          << all[i] << texts;
    }
  }
  void sweep() {
    QFETCH(double, value);
    QFETCH(QStringList, texts);
    // The outer parentheses keep the commas of the braced list from being read as extra macro
    // arguments.
    QCOMPARE((QStringList{SigefExport::formatDmsSigefOds(value, 'E', 'W'),
                          SigefExport::formatDmsSigefOds(value, 'N', 'S'),
                          SigefExport::formatSigma(value), SigefExport::formatHeight(value)}),
             texts);
  }

  // NaN and the infinities must give an empty text, not a word such as "nan" in a cell.
  void notFinite() {
    for (const double v : {qQNaN(), qInf(), -qInf()}) {
      QCOMPARE(SigefExport::formatDmsSigefOds(v, 'N', 'S'), QString());
      QCOMPARE(SigefExport::formatSigma(v), QString());
    }
  }

  // One value, two texts: sigma with two decimals and height with three, both with a decimal
  // comma. Each is rounded from the value itself: 812.3456 gives 812,35 and 812,346.
  void decimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sigma");
    QTest::addColumn<QString>("height");
    QTest::newRow("0.05") << 0.05 << "0,05"
                          << "0,050";
    QTest::newRow("1.234") << 1.234 << "1,23"
                           << "1,234";
    QTest::newRow("812.3456") << 812.3456 << "812,35"
                              << "812,346";
    QTest::newRow("-3.5") << -3.5 << "-3,50"
                          << "-3,500";
    QTest::newRow("large, no exponent") << 12345678.9 << "12345678,90"
                                        << "12345678,900";
    // Rounded as typed, not as stored: 0.015 is a hair below 0.015 in binary.
    QTest::newRow("0.015") << 0.015 << "0,02"
                           << "0,015";
    // The same value falls below half of the last sigma digit but on the tie of the height digit,
    // and ties go away from zero.
    QTest::newRow("0.0005") << 0.0005 << "0,00"
                            << "0,001";
    QTest::newRow("-0.0004 is no negative zero") << -0.0004 << "0,00"
                                                 << "0,000";
  }
  void decimals() {
    QFETCH(double, value);
    QFETCH(QString, sigma);
    QFETCH(QString, height);
    QCOMPARE(SigefExport::formatSigma(value), sigma);
    QCOMPARE(SigefExport::formatHeight(value), height);
  }
};

// The formatters need no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestSigefNumberText)
#include "tst_sigefnumbertext.moc"
