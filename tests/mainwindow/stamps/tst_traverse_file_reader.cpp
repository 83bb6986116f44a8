// The typing-file reader cuts lines and fields over the 8-bit bytes (Windows-1252) and reads the
// packed angles itself; here it is held against the plain reading (a QString per line and field,
// every angle through MatriculaAngles::parseBearing) on hostile lines and random files,
// whole records compared, azimuths to the bit.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <cstring>

#include "base/MatriculaAngles.h"
#include "base/NumerosColuna.h"
#include "mainwindow/stamps/TraverseFile.h"
#include "tests/common/Windows1252.h"

namespace {

// The plain reading the byte reader must equal: a start coordinate by its own marks (the point
// where they cannot tell), a leg of exactly four fields whose distance is empty or a point
// decimal, every line left out named with its number.
std::optional<double> plainCoordinate(const QString& value) {
  // The judge sees this one value alone, so each coordinate settles its own decimal mark. With
  // 04=512345,5 and 05=8123456.25 in one file, the first is read with a comma and the second with
  // a point.
  NumerosColuna::Juiz juiz;
  juiz.ver(value);
  double v = 0;
  const bool comma = juiz.convencao() == NumerosColuna::Convencao::Virgula;
  // Three checks refuse a value: it does not read under the chosen mark, it is not finite, or its
  // size passes kMaxCoordinate. The finite check has to stand by itself, because a NaN compares
  // false with the limit and would pass it.
  if (!NumerosColuna::ler(
          value, comma ? NumerosColuna::Convencao::Virgula : NumerosColuna::Convencao::Ponto, &v) ||
      !std::isfinite(v) || std::abs(v) > TraverseFile::kMaxCoordinate)
    return std::nullopt;
  return v;
}

// Fills a local Content and copies it to out at the very end, so a refused file leaves the
// caller's object as it was. The error text is set on refusal only. Keys may come in any order and
// may repeat: a later 01, 03, 04 or 05 line replaces the earlier one, while each good 07 line adds
// a leg.
bool plainParse(const QByteArray& latin1, TraverseFile::Content* out, QString* error) {
  TraverseFile::Content c;
  std::optional<double> x, y;
  // The list of problems stops growing at kProblemsSaid, but c.unreadable goes on counting, so the
  // count can be larger than the list. A refused coordinate is named here without being counted as
  // an unreadable line.
  const auto problem = [&c](const QString& why) {
    if (c.problems.size() < TraverseFile::kProblemsSaid) c.problems << why;
  };
  // The pair must come first in the alternation. With a lone \r tried before it, each Windows
  // ending would cut twice and every line number after it would be wrong.
  static const QRegularExpression ends(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = Windows1252::decode(latin1).split(ends);
  for (int n = 0; n < lines.size(); ++n) {
    const QString line = lines[n].trimmed();
    // The line is trimmed but the key is not, and the cut is at the first equals sign. So "
    // 07=..." is a data line, "07 =..." has the key "07 " and matches nothing, and "=07=" has an
    // empty key.
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (line.isEmpty() || eq < 0) continue;
    const QString key = line.left(eq);
    const QString value = line.mid(eq + 1);
    if (key == QLatin1String("01")) {
      // QString::toUpper maps by full Unicode rules and may lengthen the text: a sharp s becomes
      // SS, so "azimuteß" turns into AZIMUTESS and is refused as a mode.
      c.mode = value.trimmed().toUpper();
    } else if (key == QLatin1String("03")) {
      c.firstName = value.trimmed();
    } else if (key == QLatin1String("04") || key == QLatin1String("05")) {
      std::optional<double>& v = key == QLatin1String("04") ? x : y;
      // The assignment comes before the check, so a later line that is empty or does not read
      // clears a coordinate read earlier. An empty value does this without a problem being named.
      v = plainCoordinate(value.trimmed());
      if (!v && !value.trimmed().isEmpty())
        problem(QStringLiteral("linha %1: coordenada inicial “%2” não lida — use ponto decimal, "
                               "como 650123.456")
                    .arg(n + 1)
                    .arg(value.trimmed()));
    } else if (key == QLatin1String("07")) {
      // Empty parts are kept, so ",,," counts as four fields. A decimal comma in the distance
      // makes one too many: "a,b,1.0000,1,5" has five.
      const QStringList f = value.split(QLatin1Char(','));
      if (f.size() != 4) {
        ++c.unreadable;
        problem(QStringLiteral("linha %1: %2 campo(s) onde vão 4 (De, Para, Ângulo, Distância) — "
                               "a vírgula separa os campos, e a distância vai com ponto decimal, "
                               "como 123.45")
                    .arg(n + 1)
                    .arg(f.size()));
        continue;
      }
      // The checks run in the order field count, angle, distance, and each failure leaves the line
      // at once. A line with several faults is therefore counted once and named by its first
      // fault.
      bool ok = false;
      const double az = MatriculaAngles::parseBearing(f[2].trimmed(), &ok);
      if (!ok) {
        ++c.unreadable;
        problem(QStringLiteral("linha %1: ângulo “%2” não lido").arg(n + 1).arg(f[2].trimmed()));
        continue;
      }
      double metres = 0;
      // The number is read just to prove that the text is a point decimal; metres is then dropped
      // and the leg keeps the trimmed text. An empty distance passes and stays empty.
      if (!f[3].trimmed().isEmpty() &&
          !NumerosColuna::ler(f[3].trimmed(), NumerosColuna::Convencao::Ponto, &metres)) {
        ++c.unreadable;
        problem(QStringLiteral("linha %1: distância “%2” não lida — em metros, com ponto "
                               "decimal, como 123.45")
                    .arg(n + 1)
                    .arg(f[3].trimmed()));
        continue;
      }
      c.legs.append({f[0].trimmed(), f[1].trimmed(), az, f[3].trimmed()});
    }
  }
  // The refusals and the header's effects, which the byte reader shares unchanged.
  const bool knownMode =
      c.mode.isEmpty() || c.mode == QLatin1String("AZIMUTE") || c.mode == QLatin1String("RUMO");
  // The missing data lines are tested first, so a file with no leg and an unknown mode gets the
  // message about the data lines.
  if (error && c.legs.isEmpty())
    *error = QStringLiteral("Nenhuma linha de dados (\"07=\") encontrada nesse arquivo.");
  else if (error && !knownMode)
    *error = QStringLiteral("Esse arquivo usa o modo \"%1\" — só AZIMUTE e RUMO são suportados.")
                 .arg(c.mode);
  if (c.legs.isEmpty() || !knownMode) return false;
  // A start needs both coordinates; one alone gives none.
  c.start = x && y ? std::optional<QPointF>(QPointF(*x, *y)) : std::nullopt;
  // The 03 name fills the first leg's From when that is empty. A name typed in the data line wins.
  if (c.legs.first().from.isEmpty() && !c.firstName.isEmpty()) c.legs.first().from = c.firstName;
  if (out) *out = c;
  return true;
}

QString bits(double v) {
  quint64 b;
  std::memcpy(&b, &v, sizeof b);
  return QString::number(b, 16);
}

// Everything a reading gives, azimuths and coordinates by their bits.
QString describe(bool accepted, const TraverseFile::Content& c, const QString& error) {
  QStringList out{accepted ? QStringLiteral("accepted") : QStringLiteral("refused: ") + error,
                  QStringLiteral("mode=") + c.mode, QStringLiteral("first=") + c.firstName,
                  c.start
                      ? QStringLiteral("start=%1,%2").arg(bits(c.start->x()), bits(c.start->y()))
                      : QStringLiteral("start=none"),
                  QStringLiteral("unreadable=%1").arg(c.unreadable)};
  // All four texts go into a single arg() call, which fills the places in one pass. A percent sign
  // inside a name is then not taken for a place to fill.
  for (const TraverseFile::ReadLeg& l : c.legs)
    out << QStringLiteral("[%1|%2|%3|%4]").arg(l.from, l.to, bits(l.azimuth), l.distance);
  out << c.problems;
  return out.join(QLatin1Char('\n'));
}

// Runs both readers on the same bytes, each with a fresh Content, and gives the two descriptions.
// The Content is described after a refusal too, so a reader that left half-read data behind would
// show up as a difference.
QString both(const QByteArray& bytes, QString* plain) {
  TraverseFile::Content a, b;
  QString ea, eb;
  const bool oa = plainParse(bytes, &a, &ea);
  const bool ob = TraverseFile::parse(bytes, &b, &eb);
  *plain = describe(oa, a, ea);
  return describe(ob, b, eb);
}

// Pieces that sit at the edges of the packed form, the bearings, the marks and the trimming.
const QList<QByteArray>& pieces() {
  // A piece listed twice, such as the comma, is drawn twice as often. The high bytes are chosen
  // for their meaning in Windows-1252: 0xa0 is a space that trimming removes, 0x85 is an ellipsis
  // there but a whitespace control in Latin-1, and 0xb2 is a superscript two, which is no decimal
  // digit. 0x1c is a control that Qt does not count as space.
  static const QList<QByteArray> p = {
      "0",    "1",     "5",    "9",         "12",         "60",
      "359",  "360",   "361",  "999999999", "1234567890", "0000000000120",
      ".",    ",",     ",",    "3045",      "5959",       "6000",
      "0060", "30456", "",     " ",         "\t",         "\x85",
      "\xa0", "\x0b",  "\x1c", "\xb2",      "\xb0",       "\xba",
      "'",    "\"",    "''",   "N",         "S",          "s",
      "E",    "W",     "L",    "O",         "o",          "NE",
      "SW",   "1",     "e",    "e9",        "-",          "+",
      "=",    "07=",   "01=",  "03=",       "04=",        "05=",
      "\r",   "\n",    "\r\n", "AZIMUTE",   "rumo",       "\xdf",
      "\xff", "\xb5",  "P1",   "S\xe3o"};
  return p;
}

// One draw in eight is a single raw byte from 0 to 255, NUL included; the rest come from the list.
// Adding or moving a piece changes the files that each seed produces.
QByteArray randomPiece(QRandomGenerator& rng) {
  const QList<QByteArray>& p = pieces();
  if (rng.bounded(8) == 0) return QByteArray(1, char(rng.bounded(256)));
  return p[rng.bounded(int(p.size()))];
}

}  // namespace

class TstTraverseFileReader : public QObject {
  Q_OBJECT
 private slots:
  void hostileLines_data();
  void hostileLines();
  void randomFiles_data();
  void randomFiles();
};

void TstTraverseFileReader::hostileLines_data() {
  QTest::addColumn<QByteArray>("bytes");
  // Where a digit follows a hex escape the literal is cut in two, as in "45\xba" "30'SE", because
  // a hex escape takes in all the hex digits after it. The two halves are one entry, with no comma
  // between them. Entries that hold a comma, such as "120,3045", give their line a fifth field.
  const QList<QByteArray> angles = {"120.3045",
                                    "120,3045",
                                    "0.0000",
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
                                    ",5",
                                    "012.3045",
                                    "999999999.0000",
                                    "999999999",
                                    "1234567890.3045",
                                    "0000000000120.3045",
                                    "00000000120.3045",
                                    " 120.3045 ",
                                    "\xa0 120.3045\x85",
                                    "1 2",
                                    "1.2.3",
                                    "-1.3045",
                                    "+1.3045",
                                    "1e2",
                                    "0x10",
                                    "45 30 15 SW",
                                    "S 45\xb0 30' O",
                                    "45\xba"
                                    "30'SE",
                                    "N 90 E",
                                    "N 90.0001 E",
                                    "120\xb0 30' 45\"",
                                    "120\xb0"
                                    "30",
                                    "",
                                    "NE",
                                    "\xb2",
                                    "1\xb9"};
  // The second data line is good, so the file is accepted even when the angle under test is not,
  // and the comparison then covers the count and the named problem too. The row name is
  // percent-encoded to keep raw bytes out of the test log.
  for (const QByteArray& a : angles)
    QTest::newRow(("angle «" + a.toPercentEncoding() + "»").constData())
        << QByteArray("01=AZIMUTE\r\n07=P1,P2," + a + ",10.50\r\n07=P2,P3,1.0000,1\r\n");
  QTest::newRow("fields") << QByteArray(
      "07=a,b,c\r\n07=,,,\r\n07=,,1.0000,\r\n07= a , b ,1.0000, 1,5 "
      "\r\n07=a,b,1.0000,2,extra,more\r\n"
      "07=a,b,1,5,1\r\n07\r\n07 =a,b,1.0000,1\r\n 07=x,y,2.0000,3\r\n\x85"
      "07=x,y,2.0000,3\xa0\r\n=07=\r\n");
  // The mode has spaces and small letters, the two coordinates use different marks, and the first
  // leg has no From, so it takes the name "Marco 1".
  QTest::newRow("header") << QByteArray(
      "01= rumo \n03= Marco 1 \n04= 512345,678 \n05=8123456.1\n07=,P2,10.0000,1\n");
  // The sharp s alone becomes the mode SS, and the coordinate keys come again after the data line,
  // where the last one counts.
  QTest::newRow("header values") << QByteArray(
      "01=\xdf\n03=\xa0\n04=1e999\n05=1e9\n07=a,b,1.0000,1\n04=nan\n04=-1000000000\n05=0x10\n");
  QTest::newRow("mode refused") << QByteArray("01=graus\r\n07=a,b,1.0000,1\r\n");
  QTest::newRow("mode with sharp s") << QByteArray("01=azimute\xdf\r\n07=a,b,1.0000,1\r\n");
  QTest::newRow("endings") << QByteArray(
      "\r\r\n\n07=a,b,1.0000,1\r07=b,c,2.0000,2\n\r07=c,d,3.0000,3");
  QTest::newRow("no data") << QByteArray("01=AZIMUTE\r\n06=De,Para\r\n07=a,b\r\n");
  QTest::newRow("empty") << QByteArray();
  // The length is given because a QByteArray built from a bare pointer stops at the first NUL; it
  // has to change along with the text. The literal is cut after the second \0 since \007 would be
  // one octal escape.
  QTest::newRow("nul bytes") << QByteArray(
      "07=a\0b,c,1.0000,1\r\n\0"
      "07=x,y,2.0000,2",
      36);
  // The first line keeps its leading 0x1c, so its key is not 07. The vertical tab and form feed
  // before the last line are whitespace and go, which leaves a good leg. The 0xa0 in the second
  // line trims to an empty distance.
  QTest::newRow("control and high bytes") << QByteArray(
      "\x1c"
      "07=a,b,1.0000,1\x1f\r\n07=\x7f,\xff,2.0000,\xa0\r\n\x0b\x0c"
      "07=c,d,3.0000,3\x0b");
}

void TstTraverseFileReader::hostileLines() {
  QFETCH(QByteArray, bytes);
  QString plain;
  QCOMPARE(both(bytes, &plain), plain);
}

void TstTraverseFileReader::randomFiles_data() {
  QTest::addColumn<quint32>("seed");
  QTest::addColumn<bool>("dataLines");
  // The seeds are fixed, so a failing file comes up again on each run.
  QTest::newRow("pieces 1") << quint32(1) << false;
  QTest::newRow("pieces 2") << quint32(2) << false;
  QTest::newRow("data lines 3") << quint32(3) << true;
  QTest::newRow("data lines 4") << quint32(4) << true;
}

void TstTraverseFileReader::randomFiles() {
  QFETCH(quint32, seed);
  QFETCH(bool, dataLines);
  // One generator runs through all 400 files, so a file depends on every draw before it. The
  // failure text carries the bytes themselves, which can be moved into a row of hostileLines.
  QRandomGenerator rng(seed);
  for (int file = 0; file < 400; ++file) {
    QByteArray bytes;
    const int lines = 1 + rng.bounded(20);
    for (int l = 0; l < lines; ++l) {
      if (dataLines) {
        // Data lines whose fields are drawn from the pieces, the angle mostly near-packed.
        bytes += "07=";
        for (int f = 0; f < 4; ++f) {
          // Each field gets zero to three pieces. Half of the angle fields then gain a number with
          // 0 to 399 degrees and four digits from 0000 to 6999, so values past 360 degrees and
          // minutes or seconds of 60 and over turn up beside good ones. The padding matters: 5
          // becomes "0005", five seconds.
          const int n = rng.bounded(4);
          for (int i = 0; i < n; ++i) bytes += randomPiece(rng);
          if (f == 2 && rng.bounded(2))
            bytes += QByteArray::number(rng.bounded(400)) + '.' +
                     QByteArray::number(rng.bounded(7000)).rightJustified(4, '0');
          if (f < 3) bytes += ',';
        }
        bytes += rng.bounded(3) ? "\r\n" : "\n";
      } else {
        // No ending is added in this form. Line breaks come from the drawn pieces and raw bytes
        // alone, so keys, fields and endings meet in any order.
        const int n = rng.bounded(12);
        for (int i = 0; i < n; ++i) bytes += randomPiece(rng);
      }
    }
    QString plain;
    const QString fast = both(bytes, &plain);
    // The encoded bytes and both readings must go into one arg() call. The encoding writes an
    // equals sign as %3D, and in a chained call the %3 in it would be taken for the place of the
    // next text.
    if (fast != plain)
      QFAIL(qPrintable(QStringLiteral("file %1 «%2»:\n%3\n---\n%4")
                           .arg(file)
                           .arg(QString::fromLatin1(bytes.toPercentEncoding()), fast, plain)));
  }
}

// The reader needs no widgets, so this main creates a QCoreApplication and the test runs without a
// display.
QTEST_GUILESS_MAIN(TstTraverseFileReader)
#include "tst_traverse_file_reader.moc"
