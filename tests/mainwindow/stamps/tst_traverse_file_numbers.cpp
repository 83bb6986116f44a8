// The typing file's distance reading, its distance texts (every digit, at least two
// decimals) and its writer put down byte by
// byte, held against the plain QString work (NumerosColuna::ler with the point convention,
// QString::number, QString::arg lines) on hostile and random texts, values and legs.
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/NumerosColuna.h"
#include "mainwindow/stamps/TraverseFile.h"

namespace {

// Comparing the bits is stricter than QCOMPARE on doubles, which allows a small relative
// difference: the last digit counts, and 0.0 differs from -0.0.
QString bits(double v) {
  quint64 b;
  std::memcpy(&b, &v, sizeof b);
  return QString::number(b, 16);
}

// Every digit the distance holds and at least two decimals, through QString's shortest form.
QString plainDigits(double v) {
  // Infinity and NaN have no decimals to count, so they take QString's own text.
  if (!std::isfinite(v)) return QString::number(v, 'f', 2);
  const QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
  const qsizetype point = s.indexOf(QLatin1Char('.'));
  // The shortest form that reads back to the same double is kept when it has more than two
  // decimals: 12.345 stays, 12.5 becomes 12.50 and 7 becomes 7.00.
  return point >= 0 && s.size() - point - 1 > 2 ? s : QString::number(v, 'f', 2);
}

// The file's rule stated plainly: its writer's decimal point, read as the one column reader
// reads a column of that convention ("1,5" and "1e3" refused, "1.234" is 1,234 m).
bool plainReadDistance(const QString& text, double* value) {
  return NumerosColuna::ler(text, NumerosColuna::Convencao::Ponto, value);
}

// A refused reading compares as a word, so whatever is left in the value does not matter.
QString reading(bool ok, double v) {
  return ok ? bits(v) : QStringLiteral("refused");
}

// Checks two things at once: the reading, bit for bit, and the cell text. A text that reads is put
// in the standard form (0.5 gives 0.50), one that is refused comes back unchanged (1,5 stays 1,5).
void compareDistance(const QString& text) {
  double a = 0.0, b = 0.0;
  const bool okA = TraverseFile::readDistance(text, &a);
  const bool okB = plainReadDistance(text, &b);
  QCOMPARE(reading(okA, a), reading(okB, b));
  QCOMPARE(TraverseFile::distanceCell(text), okB ? plainDigits(b) : text);
}

// The header as the writer puts it without legs, then every leg line through QString.
QByteArray plainBytes(const std::vector<Leg>& legs, const std::optional<QPointF>& start) {
  QString text = QString::fromLatin1(TraverseFile::toBytes({}, start));
  // The parts are joined with + and not with arg, so a name such as %1 stays literal.
  for (const Leg& l : legs)
    text += QStringLiteral("07=") + l.from + QLatin1Char(',') + l.to + QLatin1Char(',') +
            TraverseFile::packedAzimuth(l.azimuth) + QLatin1Char(',') + plainDigits(l.distance) +
            QStringLiteral("\r\n");
  // Latin-1 and the file's Windows-1252 agree for the names used here. A name with an en dash
  // would not do: the writer has a byte for it, toLatin1 has none.
  return text.toLatin1();
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values at the edges of the two-decimal shortcut: exact halves, just under and over them,
// zero with its sign, the top of the range.
QList<double> edgeValues() {
  // 0.125 and 0.375 are exact ties in binary, while 1.005 and 2.675 are stored slightly below what
  // they show, so rounding must go by the stored value. 4503599627370495.5 is 2^52 - 0.5, the
  // largest double that still has a fraction.
  QList<double> v = {0.0,        -0.0,           0.005,    0.015,
                     0.125,      0.375,          1.005,    2.675,
                     1.625,      0.045,          10.5,     1e-300,
                     5e-324,     0.994999999999, 0.995,    9999999999999.99,
                     1e13,       1e13 - 0.001,   1e13 + 1, 4503599627370495.5,
                     1e20,       -1.5,           -0.004,   kInf,
                     -kInf,      kNaN,           123.45,   99.995,
                     1234567.125};
  // Adds the nearest double on either side, where a rounding shortcut that is off by one bit would
  // show.
  for (const double base : {0.125, 0.375, 2.675, 9999999999999.99, 1e13, 0.995})
    v << std::nextafter(base, 0.0) << std::nextafter(base, kInf);
  return v;
}

}  // namespace

// The expected results are computed by the plain helpers above, not typed in, so a new row needs
// just its input. The random generators have fixed seeds, so a failure comes back on the next run.
class TstTraverseFileNumbers : public QObject {
  Q_OBJECT
 private slots:
  void distanceTexts_data();
  void distanceTexts();
  void randomDistanceTexts();
  void twoDecimals_data();
  void twoDecimals();
  void writtenFiles_data();
  void writtenFiles();
};

void TstTraverseFileNumbers::distanceTexts_data() {
  QTest::addColumn<QString>("text");
  // Among them are texts around 15 and 16 digits, where a double stops holding every integer
  // exactly, and characters that resemble plain ones: U+0660 and U+FF11 are digits to
  // QChar::isDigit but not ASCII, and U+00A0 is a blank.
  const QStringList texts = {"10.50",
                             "0.50",
                             "0.5",
                             "00.50",
                             "05.50",
                             "1,5",
                             "1,50",
                             "1.",
                             ".5",
                             "1.5.5",
                             "1,5,5",
                             "1e3",
                             "1e999",
                             "-1.50",
                             "+1.50",
                             " 1.50",
                             "1.50 ",
                             "",
                             ".",
                             ",",
                             "nan",
                             "inf",
                             "0x10",
                             "123456789012345",
                             "1234567890123456",
                             "1234567890123.45",
                             "12345678901234.5",
                             "9999999999999.99",
                             "0.000000000000001",
                             "0.0000000000000001",
                             "999999999999999",
                             "000000000000001",
                             "1.234567890123456",
                             "0.10000000000000000001",
                             QStringLiteral("1") + QChar(0x0660),
                             QString(QChar(0xff11)) + ".5",
                             "1.5" + QString(QChar(0xa0)),
                             "1_000"};
  // The quotes make the empty text and the blanks at either end visible in the row's name.
  for (const QString& t : texts) QTest::newRow(qPrintable("«" + t + "»")) << t;
}

void TstTraverseFileNumbers::distanceTexts() {
  QFETCH(QString, text);
  compareDistance(text);
}

void TstTraverseFileNumbers::randomDistanceTexts() {
  QRandomGenerator rng(11);
  // Forty of the 47 characters are digits, so many texts come close to being numbers instead of
  // failing at the first character.
  const QString alphabet = QStringLiteral("0123456789012345678901234567890123456789..,,- e");
  for (int i = 0; i < 20000; ++i) {
    QString text;
    const int n = 1 + rng.bounded(18);
    for (int k = 0; k < n; ++k) text += alphabet[rng.bounded(int(alphabet.size()))];
    compareDistance(text);
    // A QCOMPARE that fails inside compareDistance returns from that helper alone. This check ends
    // the loop and names the text.
    if (QTest::currentTestFailed()) QFAIL(qPrintable("«" + text + "»"));
  }
}

void TstTraverseFileNumbers::twoDecimals_data() {
  QTest::addColumn<double>("value");
  // Seventeen significant digits tell any two doubles apart, so the neighbours from nextafter get
  // names of their own.
  for (const double v : edgeValues()) QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
}

void TstTraverseFileNumbers::twoDecimals() {
  QFETCH(double, value);
  QCOMPARE(TraverseFile::twoDecimals(value), QString::number(value, 'f', 2));
  // Random values of every size around this one.
  QRandomGenerator rng(quint32(std::isfinite(value) ? std::fabs(std::fmod(value, 1e6)) : 3) + 1);
  for (int i = 0; i < 5000; ++i) {
    // Sizes run up to 10^15, and about one value in three is divided by 8.
    const double v =
        rng.generateDouble() * std::pow(10.0, rng.bounded(16)) / (rng.bounded(3) ? 1.0 : 8.0);
    // Rounds to a multiple of 0.005: 0.137 * 200 = 27.4, then 27, then 0.135. The odd multiples
    // lie midway between two cents, or as near as a double gets.
    const double halves = std::round(v * 200.0) / 200.0;  // often an exact tie
    for (const double x : {v, halves, std::nextafter(halves, 0.0), std::nextafter(halves, kInf)})
      QCOMPARE(TraverseFile::twoDecimals(x), QString::number(x, 'f', 2));
  }
}

void TstTraverseFileNumbers::writtenFiles_data() {
  QTest::addColumn<quint32>("seed");
  QTest::newRow("seed 1") << quint32(1);
  QTest::newRow("seed 2") << quint32(2);
  QTest::newRow("seed 3") << quint32(3);
}

void TstTraverseFileNumbers::writtenFiles() {
  QFETCH(quint32, seed);
  QRandomGenerator rng(seed);
  const QList<double> edges = edgeValues();
  // Besides ordinary angles these are negative, beyond a full turn or not finite. The writer must
  // put down the same text as packedAzimuth for each of them.
  const QList<double> angles = {0.0,  359.99999, 359.9999999, 0.5 / 3600, 1.0 / 7200,
                                90.0, 180.25,    -1.0,        360.0,      720.5,
                                1e10, kNaN,      kInf,        -kInf,      120.5125};
  // Empty, blank-edged, with % markers, beyond Latin-1 or looking like a key: the names are
  // compared as bytes here and not read back.
  const QStringList names = {
      "",     "P1",     "V-00001", "S\u00e3o Jo\u00e3o", "Marco 1", " a ", "%", "%1", "P%2x",
      "%9%1", "\u00ff", "\u0100",  "\U0001F600",         "a\tb",    "=07="};
  // Each file has 0 to 29 legs, so files with a header alone occur too.
  for (int file = 0; file < 200; ++file) {
    std::vector<Leg> legs;
    const int n = rng.bounded(30);
    for (int i = 0; i < n; ++i) {
      Leg l;
      l.from = names[rng.bounded(int(names.size()))];
      l.to = names[rng.bounded(int(names.size()))];
      l.azimuth =
          rng.bounded(4) ? rng.generateDouble() * 360.0 : angles[rng.bounded(int(angles.size()))];
      // About one distance in three comes from the edge values, the others run up to 10^7.
      l.distance = rng.bounded(3) ? rng.generateDouble() * std::pow(10.0, rng.bounded(8))
                                  : edges[rng.bounded(int(edges.size()))];
      legs.push_back(l);
    }
    std::optional<QPointF> start;
    if (rng.bounded(2)) start = QPointF(rng.generateDouble() * 1e6, rng.generateDouble() * 1e7);
    QCOMPARE(TraverseFile::toBytes(legs, start), plainBytes(legs, start));
  }
}

// Nothing here needs a window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstTraverseFileNumbers)
#include "tst_traverse_file_numbers.moc"
