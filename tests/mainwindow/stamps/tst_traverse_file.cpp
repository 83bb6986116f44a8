// The deed traverse typing file: written and read back (Windows-1252 names byte for byte), read by
// Python in Latin-1 and written by it, line endings, the data line and header cases, names that
// cannot be written, hostile sizes and a failed write.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "mainwindow/stamps/TraverseFile.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"

// Holds TraverseFile, the reader and writer of the typing file, to exact bytes, texts and
// messages. Legs go out through write and toBytes and come back through read and parse. Python
// writes or checks some files on its own, so a mistake shared by our writer and reader would still
// show. What was read is flattened by describe into one text, so a single comparison covers the
// header, the legs and the problem lines. Data rows that hold a bad leg line also carry a good
// one, because a file without any readable leg is refused.
Q_DECLARE_METATYPE(std::optional<QPointF>)

namespace {
// A leg line with a field too many: a comma decimal in its distance ("7,25").
const QString kCampos = QStringLiteral(
    "linha %1: %2 campo(s) onde vão 4 (De, Para, Ângulo, Distância) — a vírgula separa os "
    "campos, e a distância vai com ponto decimal, como 123.45");
// %1 is the line number and %2 the field as typed. It is the message when the four fields are
// there but the last is no distance, unlike kCampos, which is about the field count.
const QString kDistancia =
    QStringLiteral("linha %1: distância “%2” não lida — em metros, com ponto decimal, como 123.45");

// Decimal degrees from degrees, minutes and seconds: dms(45, 30, 15) = 45 + 0.5 + 0.0041667 =
// 45.5041667. The parts are simply added, so a negative angle would need the sign on each of them.
double dms(int d, int m, double s) {
  return d + m / 60.0 + s / 3600.0;
}

QString describe(const TraverseFile::Content& c) {
  QStringList out{
      QStringLiteral("mode=") + c.mode, QStringLiteral("first=") + c.firstName,
      c.start
          ? QStringLiteral("start=%1,%2").arg(c.start->x(), 0, 'f', 3).arg(c.start->y(), 0, 'f', 3)
          : QStringLiteral("start=none"),
      QStringLiteral("unreadable=%1").arg(c.unreadable)};
  // The two names go in with one arg call, so neither is searched for the other's marker. The
  // later calls do search the result, so names in the rows must not hold a % followed by a digit.
  for (const TraverseFile::ReadLeg& l : c.legs)
    out << QStringLiteral("%1|%2|%3|%4")
               .arg(l.from, l.to)
               .arg(l.azimuth, 0, 'f', 6)
               .arg(l.distance);
  out << c.problems;
  return out.join(QLatin1Char('\n'));
}
}  // namespace

class TstTraverseFile : public QObject {
  Q_OBJECT
 private slots:
  void writtenAndReadBack();
  void writtenByPython();
  void packed_data();
  void packed();
  void lines_data();
  void lines();
  void refused_data();
  void refused();
  void cp1252Names();
  void unwritableNames_data();
  void unwritableNames();
  void hostileFiles();
  void failedWrite();
};

// The bytes are checked twice, by Python as raw Latin-1 lines and by our own reader, so the test
// does not rest on the reader agreeing with the writer.
void TstTraverseFile::writtenAndReadBack() {
  QTemporaryDir dir;
  // The last azimuth is within half a second of a full turn, so it is written as 360.0000 and must
  // come back as 0. The 0° 0' 1" leg needs the zeros of 0.0001 kept, or it would read as another
  // angle.
  const std::vector<Leg> legs = {{"P1", "P2", dms(120, 30, 45), 100.0},
                                 {"P2", QStringLiteral("São João"), dms(0, 0, 1), 12.34},
                                 {QStringLiteral("São João"), "P1", dms(359, 59, 59.7), 0.05}};
  const QString path = dir.filePath(QStringLiteral("Digitacao.txt"));
  QString error;
  QVERIFY2(TraverseFile::write(path, legs, QPointF(512345.6786, 8123456.1), &error),
           qPrintable(error));
  // The raw literal leaves the \r\n escapes for Python to interpret. The script removes the CR LF
  // pairs and asserts that no bare LF is left. The [:-1] drops the empty piece after the final
  // line ending, so a file without that ending fails at the assert instead of losing a line.
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import sys
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\r\n') and b'\n' not in data.replace(b'\r\n', b'')
for line in data.decode('latin-1').split('\r\n')[:-1]:
    print(line)
)"),
                                             {path});
  QVERIFY2(py.exitCode == 0, py.err.constData());
  // The start is rounded to millimetres (512345.6786 gives 512345.679) and the distances have two
  // decimals. The 03= line is written empty, so the first vertex name is carried by the first leg
  // alone.
  QCOMPARE(QString::fromUtf8(py.out).split('\n', Qt::SkipEmptyParts),
           QStringList({"01=AZIMUTE", "02=2", "03=", "04=512345.679", "05=8123456.100",
                        QStringLiteral("06=De,Para,Ângulo,Distância"), "07=P1,P2,120.3045,100.00",
                        QStringLiteral("07=P2,São João,0.0001,12.34"),
                        QStringLiteral("07=São João,P1,360.0000,0.05")}));
  TraverseFile::Content c;
  QVERIFY(TraverseFile::read(path, &c, &error));
  // The start comes back as rounded in the file, not as the value passed to write. 120.3045
  // unpacks to 120 + 30/60 + 45/3600 = 120.5125, and 360.0000 to 0.
  QCOMPARE(describe(c),
           QStringLiteral("mode=AZIMUTE\nfirst=\nstart=512345.679,8123456.100\nunreadable=0\n"
                          "P1|P2|%1|100.00\nP2|São João|%2|12.34\nSão João|P1|0.000000|0.05")
               .arg(dms(120, 30, 45), 0, 'f', 6)
               .arg(dms(0, 0, 1), 0, 'f', 6));
  // No first vertex known: zeros.
  QVERIFY(TraverseFile::toBytes({}, std::nullopt).contains("04=0.000\r\n05=0.000\r\n"));
}

void TstTraverseFile::writtenByPython() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Fazenda Boa Vista.txt"));
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import sys
lines = ['01=rumo', '02=2', '03=M-01', '04=700123,456', '05=7400000.5', '06=De,Para,Ângulo,Distância',
         '07=,Córrego,45 30 15 SE,12.5', "07=Córrego,Açude,120°30'00\",7,25"]
open(sys.argv[1], 'wb').write('\r'.join(lines).encode('latin-1'))
)"),
                                             {path});
  QVERIFY2(py.exitCode == 0, py.err.constData());
  TraverseFile::Content c;
  QString error;
  QVERIFY2(TraverseFile::read(path, &c, &error), qPrintable(error));
  QCOMPARE(describe(c),
           QStringLiteral("mode=RUMO\nfirst=M-01\nstart=700123.456,7400000.500\nunreadable=1\n"
                          "M-01|Córrego|%1|12.5\n")
                   .arg(180 - dms(45, 30, 15), 0, 'f', 6) +
               kCampos.arg(8).arg(5));
}

// The packed form is degrees, a point, then two digits of minutes and two of seconds: 120.3045 is
// 120° 30' 45", not a decimal fraction of a degree.
void TstTraverseFile::packed_data() {
  QTest::addColumn<double>("azimuth");
  QTest::addColumn<QString>("text");
  QTest::newRow("120 30 45") << dms(120, 30, 45) << "120.3045";
  // 59.7 seconds round to 60, which carries through minutes and degrees. The result stays 360.0000
  // and is not wrapped to 0.0000.
  QTest::newRow("359 59 59.7") << dms(359, 59, 59.7) << "360.0000";
  // The carry again, below the full turn: 59.6 seconds make 60, then 60 minutes, then 11 degrees.
  // Rounding the seconds without the carry would give 10.5960.
  QTest::newRow("10 59 59.6") << dms(10, 59, 59.6) << "11.0000";
  QTest::newRow("zero") << 0.0 << "0.0000";
  // Minutes and seconds under ten keep their zero; without it 5° 5' 5" would be 5.55, which reads
  // as 55 minutes.
  QTest::newRow("5 05 05.4") << dms(5, 5, 5.4) << "5.0505";
  // Half a second typed, stored a hair below or above by the size of the degrees: both up.
  QTest::newRow("45 30 15.5") << dms(45, 30, 15.5) << "45.3016";
  QTest::newRow("225 30 15.5") << dms(225, 30, 15.5) << "225.3016";
  QTest::newRow("90 00 00.4999") << dms(90, 0, 0.4999) << "90.0000";
}

void TstTraverseFile::packed() {
  QFETCH(double, azimuth);
  QFETCH(QString, text);
  QCOMPARE(TraverseFile::packedAzimuth(azimuth), text);
  // The file's leg line writes the same angle.
  const QByteArray file = TraverseFile::toBytes({{"A", "B", azimuth, 1.0}}, std::nullopt);
  // The line endings on both sides pin the whole line, so an extra digit or field around the angle
  // would fail as well.
  QVERIFY2(file.contains("\r\n07=A,B," + text.toLatin1() + ",1.00\r\n"), file.constData());
}

void TstTraverseFile::lines_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("read");
  // The good line that accompanies the bad ones, so that parse succeeds and the row can look at
  // the unreadable count and the problem text.
  const QByteArray legs = "07=P1,P2,120.3045,100.00";
  const QString oneLeg = QStringLiteral("P1|P2|%1|100.00").arg(dms(120, 30, 45), 0, 'f', 6);
  const QString plain = QStringLiteral("mode=\nfirst=\nstart=none\nunreadable=0\n") + oneLeg;
  // Blank lines before and after the data are skipped without a count or a problem, whichever line
  // ending is used.
  QTest::newRow("CR LF") << QByteArray("\r\n" + legs + "\r\n\r\n") << plain;
  QTest::newRow("LF") << QByteArray("\n\n" + legs + "\n") << plain;
  QTest::newRow("CR") << QByteArray(legs + "\r\r") << plain;
  const QString oneUnreadable = QStringLiteral("mode=\nfirst=\nstart=none\nunreadable=1\n");
  QTest::newRow("three fields") << QByteArray("07=P1,P2,120.3045\n" + legs)
                                << oneUnreadable + oneLeg + "\n" + kCampos.arg(1).arg(3);
  // 400 is a number but no angle of a circle. The line is left out and the message quotes the
  // field as typed.
  QTest::newRow("bad angle") << QByteArray("07=P1,P2,400,10\n" + legs)
                             << oneUnreadable + oneLeg + "\nlinha 1: ângulo “400” não lido";
  // A fifth field is no field of a leg: the line is unreadable, never read as its first four.
  QTest::newRow("fifth field") << QByteArray("07=P1,P2,120.3045,50,x\n" + legs)
                               << oneUnreadable + oneLeg + "\n" + kCampos.arg(1).arg(5);
  // Blanks around each field are trimmed, the one before SE is part of the bearing. The angle is
  // in packed form here, 45.3015 for 45° 30' 15", and gives 134.495833.
  QTest::newRow("bearing and spaces")
      << QByteArray("07= P1 , P2 , 45.3015 SE , 12.5")
      << QStringLiteral("mode=\nfirst=\nstart=none\nunreadable=0\nP1|P2|%1|12.5")
             .arg(180 - dms(45, 30, 15), 0, 'f', 6);
  QTest::newRow("rumo lower case")
      << QByteArray("01=rumo\n" + legs)
      << QStringLiteral("mode=RUMO\nfirst=\nstart=none\nunreadable=0\n") + oneLeg;
  // "01 " is not the key "01", so the line is ignored and the mode stays empty. Were it taken as
  // the mode line, ANGULO would have the whole file refused.
  QTest::newRow("key with a space") << QByteArray("01 =ANGULO\n" + legs) << plain;
  QTest::newRow("comma easting, point northing")
      << QByteArray("04=500000,25\n05=7500000.75\n" + legs)
      << QStringLiteral("mode=\nfirst=\nstart=500000.250,7500000.750\nunreadable=0\n") + oneLeg;
  // Thousands points beside a comma decimal: the start is read, not dropped.
  QTest::newRow("start with thousands")
      << QByteArray("04=650.123,456\n05=7.412.345,678\n" + legs)
      << QStringLiteral("mode=\nfirst=\nstart=650123.456,7412345.678\nunreadable=0\n") + oneLeg;
  // A start needs both coordinates. With one left empty there is no start, and no problem is
  // reported, since nothing typed was misread.
  QTest::newRow("northing empty") << QByteArray("04=500000\n05=\n" + legs) << plain;
  // Starts with a line break because it is appended to the plain text. A coordinate that cannot be
  // read drops the whole start, though the northing is good, but the legs are still read and the
  // unreadable count stays 0: it counts leg lines.
  const QString noStart = QStringLiteral(
      "\nlinha 1: coordenada inicial “%1” não lida — use ponto decimal, como 650123.456");
  QTest::newRow("infinite easting")
      << QByteArray("04=1e999\n05=7500000\n" + legs) << plain + noStart.arg("1e999");
  QTest::newRow("easting beyond 1e9 m")
      << QByteArray("04=2e9\n05=7500000\n" + legs) << plain + noStart.arg("2e9");
  QTest::newRow("not a number") << QByteArray("04=nan\n05=7500000\n" + legs)
                                << plain + noStart.arg("nan");
  QTest::newRow("exponent easting")
      << QByteArray("04=1e3\n05=7500000\n" + legs) << plain + noStart.arg("1e3");
  QTest::newRow("first name used")
      << QByteArray("03= M-01 \n07=,P2,120.3045,100.00")
      << QStringLiteral("mode=\nfirst=M-01\nstart=none\nunreadable=0\nM-01|P2|%1|100.00")
             .arg(dms(120, 30, 45), 0, 'f', 6);
  QTest::newRow("first name not used")
      << QByteArray("03=M-01\n" + legs)
      << QStringLiteral("mode=\nfirst=M-01\nstart=none\nunreadable=0\n") + oneLeg;
  // Windows tools write Windows-1252: 0x96 is the en dash, 0x85 the ellipsis (no blank).
  QTest::newRow("cp1252 en dash in the names")
      << QByteArray(
             "03=Marco \x96 1\n07=P\x96"
             "1,P\x96"
             "2,120.3045,100.00")
      << QStringLiteral("mode=\nfirst=Marco – 1\nstart=none\nunreadable=0\nP–1|P–2|%1|100.00")
             .arg(dms(120, 30, 45), 0, 'f', 6);
  // In Latin-1 the byte 0x85 is U+0085, which QString::trimmed strips as white space. Read as
  // Windows-1252 it is a visible character: it stays in the name and makes the angle unreadable.
  QTest::newRow("cp1252 ellipsis is no blank")
      << QByteArray("03=M\x85\n07=P1,P2,120.3045\x85,100.00\n" + legs)
      << QStringLiteral("mode=\nfirst=M…\nstart=none\nunreadable=1\n") + oneLeg +
             "\nlinha 2: ângulo “120.3045…” não lido";
  // The texts people type, as a leg's distance: the file's point decimal reads, a comma makes
  // a field too many, anything else is no distance; each line left out is counted and named.
  const QString leg =
      QStringLiteral("mode=\nfirst=\nstart=none\nunreadable=0\nM1|M2|90.000000|%1\n") + oneLeg;
  const QString left = oneUnreadable + oneLeg + "\n";
  // A leg line up to its distance; each row below appends the text under test. With 2,5 the fields
  // are M1, M2, 90.0000, 2 and 5, hence the count of five.
  const QByteArray m = "07=M1,M2,90.0000,";
  QTest::newRow("distance 2.5") << QByteArray(m + "2.5\n" + legs) << leg.arg("2.5");
  QTest::newRow("distance 2,5") << QByteArray(m + "2,5\n" + legs) << left + kCampos.arg(1).arg(5);
  QTest::newRow("distance 1.234,5")
      << QByteArray(m + "1.234,5\n" + legs) << left + kCampos.arg(1).arg(5);
  // The point is a decimal point even before three digits: 1.234 is a little over a metre, not
  // 1234 m.
  QTest::newRow("distance 1.234") << QByteArray(m + "1.234\n" + legs) << leg.arg("1.234");
  QTest::newRow("distance 0.75") << QByteArray(m + "0.75\n" + legs) << leg.arg("0.75");
  QTest::newRow("distance -3,2") << QByteArray(m + "-3,2\n" + legs) << left + kCampos.arg(1).arg(5);
  QTest::newRow("distance 1e3") << QByteArray(m + "1e3\n" + legs)
                                << left + kDistancia.arg(1).arg("1e3");
  // A trailing comma counts too: the empty text after it is the fifth field.
  QTest::newRow("distance 5,") << QByteArray(m + "5,\n" + legs) << left + kCampos.arg(1).arg(5);
  QTest::newRow("distance abc") << QByteArray(m + "abc\n" + legs)
                                << left + kDistancia.arg(1).arg("abc");
  QTest::newRow("distance 123,45")
      << QByteArray(m + "123,45\n" + legs) << left + kCampos.arg(1).arg(5);
  QTest::newRow("distance 1.234,56")
      << QByteArray(m + "1.234,56\n" + legs) << left + kCampos.arg(1).arg(5);
  QTest::newRow("line numbers past blank lines")
      << QByteArray("01=AZIMUTE\r\n\r\n" + legs + "\r\n" + m + "123,45\r\n")
      << QStringLiteral("mode=AZIMUTE\nfirst=\nstart=none\nunreadable=1\n") + oneLeg + "\n" +
             kCampos.arg(4).arg(5);
}

void TstTraverseFile::lines() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, read);
  TraverseFile::Content c;
  QString error;
  QVERIFY2(TraverseFile::parse(bytes, &c, &error), qPrintable(error));
  QCOMPARE(describe(c), read);
}

void TstTraverseFile::refused_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  // The 07= line is there but has two fields, so no leg results and the message is the same as for
  // an empty file.
  QTest::newRow("no data line") << QByteArray("01=AZIMUTE\n07=P1,P2\n")
                                << "Nenhuma linha de dados (\"07=\") encontrada nesse arquivo.";
  QTest::newRow("empty") << QByteArray()
                         << "Nenhuma linha de dados (\"07=\") encontrada nesse arquivo.";
  // The mode decides before the legs do: the leg here has four good fields, yet the file is
  // refused.
  QTest::newRow("other mode")
      << QByteArray("01=ANGULO\n07=P1,P2,10,10")
      << QStringLiteral("Esse arquivo usa o modo \"ANGULO\" — só AZIMUTE e RUMO são suportados.");
}

// The mode is filled beforehand to show that a refused file leaves the caller's content as it was.
void TstTraverseFile::refused() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  TraverseFile::Content c;
  c.mode = QStringLiteral("kept");
  QString error;
  QVERIFY(!TraverseFile::parse(bytes, &c, &error));
  QCOMPARE(error, message);
  QCOMPARE(c.mode, QStringLiteral("kept"));
}

void TstTraverseFile::cp1252Names() {
  // Windows-1252 bytes: 0x96 en dash, 0x93/0x94 curly quotes, 0x80 euro, 0xE7 c cedilla.
  QTemporaryDir dir;
  const QString dash = QStringLiteral("Sítio – Norte"), quotes = QStringLiteral("“Marco”"),
                euro = QStringLiteral("€1"), cedilla = QStringLiteral("Açude");
  const std::vector<Leg> legs = {{dash, quotes, 90.0, 10.0}, {euro, cedilla, 180.0, 20.5}};
  // -1 means that every name can be written.
  QCOMPARE(TraverseFile::unwritableLeg(legs), -1);
  const QString path = dir.filePath(QStringLiteral("Digitacao.txt"));
  QString error;
  QVERIFY2(TraverseFile::write(path, legs, QPointF(1, 2), &error), qPrintable(error));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The 1 after the euro byte is spelled \x31, since a hex escape takes in every hex digit that
  // follows and \x801 would be a single escape.
  QCOMPARE(f.readAll(), QByteArray("01=AZIMUTE\r\n02=2\r\n03=\r\n04=1.000\r\n05=2.000\r\n"
                                   "06=De,Para,\xc2ngulo,Dist\xe2ncia\r\n"
                                   "07=S\xedtio \x96 Norte,\x93Marco\x94,90.0000,10.00\r\n"
                                   "07=\x80\x31,A\xe7ude,180.0000,20.50\r\n"));
  TraverseFile::Content c;
  QVERIFY(TraverseFile::read(path, &c, &error));
  // The size is checked first: a failed QCOMPARE leaves the function, so the indexes below are not
  // reached with fewer legs.
  QCOMPARE(c.legs.size(), 2);
  QCOMPARE(QStringList({c.legs[0].from, c.legs[0].to, c.legs[1].from, c.legs[1].to}),
           QStringList({dash, quotes, euro, cedilla}));
}

// leg is the index that unwritableLeg returns, -1 with an empty name and reason when all can be
// written. A refused row has 1, since the test puts a writable leg at index 0.
void TstTraverseFile::unwritableNames_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<int>("leg");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("reason");
  QTest::newRow("Latin-1 accents") << QStringLiteral("São") << QStringLiteral("Açude") << -1 << ""
                                   << "";
  QTest::newRow("Windows-1252") << QStringLiteral("A – B") << QStringLiteral("“€”") << -1 << ""
                                << "";
  // Windows-1252 gives the byte 0x81 no character, so U+0081 passes as that byte and does not
  // clash with another name.
  QTest::newRow("undefined byte kept") << QStringLiteral("A\u0081") << "P2" << -1 << ""
                                       << "";
  QTest::newRow("comma") << "P1"
                         << "P2,A" << 1 << "P2,A" << QStringLiteral("tem vírgula");
  // The count takes repeats, the list does not: Ω, Ω and ж are three characters, shown as two.
  QTest::newRow("outside Windows-1252")
      << QStringLiteral("Ω1Ωж") << "P2" << 1 << QStringLiteral("Ω1Ωж")
      << QStringLiteral("tem 3 caractere(s) fora do Windows-1252 (\"Ω\", \"ж\")");
  // U+0096 would be written as 0x96 and read back as an en dash.
  QTest::newRow("C1 control") << "P1" << QStringLiteral("A\u0096,") << 1
                              << QStringLiteral("A\u0096,")
                              << QStringLiteral(
                                     "tem vírgula e 1 caractere(s) fora do Windows-1252 "
                                     "(\"\u0096\")");
  // The character takes two UTF-16 units in a QString but must be counted and shown as one.
  QTest::newRow("outside the BMP")
      << QStringLiteral("P\U0001F332") << "P2" << 1 << QStringLiteral("P\U0001F332")
      << QStringLiteral("tem 1 caractere(s) fora do Windows-1252 (\"\U0001F332\")");
}

void TstTraverseFile::unwritableNames() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(int, leg);
  QFETCH(QString, name);
  QFETCH(QString, reason);
  const std::vector<Leg> legs = {{"A", "B", 10, 1}, {from, to, 20, 2}};
  QString got;
  QCOMPARE(TraverseFile::unwritableLeg(legs, &got), leg);
  QCOMPARE(got, name);
  QCOMPARE(TraverseFile::unwritableReason(name), reason);
}

void TstTraverseFile::hostileFiles() {
  QTemporaryDir dir;
  const QString big = dir.filePath(QStringLiteral("grande.txt"));
  QFile f(big);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // One byte over the limit, the smallest size that must be refused. Resizing sets the length
  // without the test having to build the content.
  QVERIFY(f.resize(TraverseFile::kMaxBytes + 1));
  f.close();
  TraverseFile::Content c;
  QString error;
  QVERIFY(!TraverseFile::read(big, &c, &error));
  QCOMPARE(error, QStringLiteral(
                      "O arquivo selecionado passa de 16 MiB — não é um arquivo de digitação."));
  QVERIFY(!TraverseFile::read(dir.filePath(QStringLiteral("falta.txt")), &c, &error));
  QCOMPARE(error, QStringLiteral("Não foi possível abrir o arquivo selecionado."));
  // Binary junk reads as no data line, never as legs.
  QByteArray junk(4096, '\0');
  // 131 is odd, so each run of 256 bytes holds every byte value once, line endings and digits
  // included. Neighbours differ by 131 modulo 256, so the sequence 07= cannot turn up by chance.
  for (int i = 0; i < junk.size(); ++i) junk[i] = char((i * 131) & 0xFF);
  QVERIFY(!TraverseFile::parse(junk, &c, &error));
}

// A write that fails halfway must leave the earlier file whole, report why, and leave nothing else
// in the folder.
void TstTraverseFile::failedWrite() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Digitacao.txt"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  std::vector<Leg> legs;
  // Each line takes at least 24 bytes, so the file comes to 4800 or more, well past the limit of
  // 100 set below.
  for (int i = 0; i < 200; ++i)
    legs.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("P%1").arg(i + 1), 10, 10});
  QString error;
  {
    FileSizeLimit limit(100);
    const bool ok = TraverseFile::write(path, legs, std::nullopt, &error);
    QVERIFY(!ok);
  }
  // The first line with its break is 34 characters, so a size above 35 demands that a reason
  // follows it.
  QVERIFY2(
      error.startsWith(QStringLiteral("Não foi possível criar o arquivo.\n")) && error.size() > 35,
      qPrintable(error));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("antigo"));
  // The listing catches a partial or temporary file left beside the old one.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Digitacao.txt")});
}

QTEST_MAIN(TstTraverseFile)
#include "tst_traverse_file.moc"
