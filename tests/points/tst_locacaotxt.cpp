// The stake-out text: lines per vertex, the start vertex, column choice and the file's
// bytes as Python reads them.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <cmath>

#include "points/LocacaoTxt.h"
#include "sigef/VirtualVertexData.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the two list types
// are declared here, ahead of the data functions that use them as column types.
Q_DECLARE_METATYPE(QList<QPointF>)
Q_DECLARE_METATYPE(QList<LocacaoPoint>)

namespace {

// Takes east before north, like QPointF's x and y, while the text lines print north first.
// Swapping the two in a new row puts the point thousands of kilometres from its vertex, and it
// then matches nothing.
LocacaoPoint point(const QString& name, double e, double n, double alt = 0, double s1 = 0,
                   double s2 = 0, double s3 = 0,
                   const QString& layer = QStringLiteral("Pontos_Importados"),
                   bool visible = true) {
  return LocacaoPoint{name, QPointF(e, n), alt, s1, s2, s3, layer, visible};
}

// A closed ring: the fifth position repeats the first, so four lines are expected from it. The
// fifth decimals show that rounding follows the stored binary value: 500000.12345 prints as
// 500000.1235, but 7000100.98765 prints as 7000100.9876.
const QList<QPointF> kSquare{{500000.12345, 7000000.5},
                             {500100.0, 7000000.5},
                             {500100.0, 7000100.98765},
                             {500000.12345, 7000100.98765},
                             {500000.12345, 7000000.5}};

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without the suffix. Renaming one of a pair without the other leaves the test
// without its rows.
class TstLocacaoTxt : public QObject {
  Q_OBJECT
 private slots:
  void rings_data();
  void rings();
  void lines_data();
  void lines();
  void coordinatesAsPythonFormats();
  void nearestPointsAsAScanFindsThem();
  void columns_data();
  void columns();
  void proposedNames();
  void fileBytes();
  void failedWriteKeepsTheFile();
  void virtualCodes_data();
  void virtualCodes();
};

// Each row gives a ring, a clicked position, the north flag and the ring expected back. The result
// keeps the drawing direction and is closed on its new start vertex.
void TstLocacaoTxt::rings_data() {
  QTest::addColumn<QList<QPointF>>("ring");
  QTest::addColumn<QPointF>("click");
  QTest::addColumn<bool>("north");
  QTest::addColumn<QList<QPointF>>("expected");
  const QList<QPointF> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // From (9, 1) the vertex (10, 0) is about 1.41 away, the nearest of the four, so the ring starts
  // there and ends with it again.
  QTest::newRow("nearest the click") << sq << QPointF(9, 1) << false
                                     << QList<QPointF>{{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}};
  // With the north flag the click no longer matters: (10, 10) and (0, 10) share the largest north,
  // and the smaller east picks (0, 10).
  QTest::newRow("north, smaller E wins")
      << sq << QPointF(9, 1) << true << QList<QPointF>{{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  QTest::newRow("open list closed again")
      << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}} << QPointF(0, 0) << false
      << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  // The click is 5 away from both (0, 0) and (10, 0), so the one that comes first in the list must
  // win.
  QTest::newRow("equal distances: the first")
      << sq << QPointF(5, 0) << false << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // Only two distinct vertices remain once the closing one is set aside, so the ring comes back as
  // it was, although (10, 0) is nearer the click than (0, 0).
  QTest::newRow("too few") << QList<QPointF>{{0, 0}, {10, 0}, {0, 0}} << QPointF(9, 0) << false
                           << QList<QPointF>{{0, 0}, {10, 0}, {0, 0}};
}

void TstLocacaoTxt::rings() {
  QFETCH(QList<QPointF>, ring);
  QFETCH(QPointF, click);
  QFETCH(bool, north);
  QFETCH(QList<QPointF>, expected);
  QCOMPARE(locacaoRingFrom(ring, click, north), expected);
}

// The last two columns are the counters: vertices that took their name from a point, and vertices
// that took altitude and sigmas from one. Generated names and zero data don't count.
void TstLocacaoTxt::lines_data() {
  QTest::addColumn<QList<LocacaoPoint>>("points");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<int>("named");
  QTest::addColumn<int>("withData");
  const QList<QPointF> sq = kSquare;
  QTest::newRow("no points: V1.. and zeros")
      << QList<LocacaoPoint>{}
      << QStringList{"V1,7000000.5000,500000.1235,0.000,0.000,0.000,0.000",
                     "V2,7000000.5000,500100.0000,0.000,0.000,0.000,0.000",
                     "V3,7000100.9876,500100.0000,0.000,0.000,0.000,0.000",
                     "V4,7000100.9876,500000.1235,0.000,0.000,0.000,0.000"}
      << 0 << 0;
  // Commas, line breaks and outer spaces in a name would split or blur the line, so both of the
  // first names become "A B", and the duplicate is kept. The lines print the vertex's coordinates,
  // not those of the nearby point. The hidden point gives no name but still gives its altitude 9,
  // hence 3 named and 2 with data; the second and third points hold only zeros, which counts as no
  // data.
  QTest::newRow("names, commas and line breaks")
      << QList<LocacaoPoint>{point("A,B", 500000.2, 7000000.5, 512.34, 0.01, 0.02, 0.03),
                             point(" A\nB\r ", 500100.0, 7000000.6),
                             point("V2", 500100.0, 7000100.9, 0, 0, 0, 0),
                             point("Hidden", 500000.12345, 7000100.98765, 9, 0, 0, 0, "Outra",
                                   false)}
      << QStringList{"A B,7000000.5000,500000.1235,512.340,0.010,0.020,0.030",
                     "A B,7000000.5000,500100.0000,0.000,0.000,0.000,0.000",
                     "V2,7000100.9876,500100.0000,0.000,0.000,0.000,0.000",
                     "V1,7000100.9876,500000.1235,9.000,0.000,0.000,0.000"}
      << 3 << 2;
  // The point's V2 belongs to the third vertex, yet the second one already gets V3. Names taken
  // from points must therefore be known for the whole ring before any name is generated.
  QTest::newRow("a later named V2 is skipped by the generated names")
      << QList<LocacaoPoint>{point("V2", 500100.0, 7000100.9)}
      << QStringList{"V1,7000000.5000,500000.1235,0.000,0.000,0.000,0.000",
                     "V3,7000000.5000,500100.0000,0.000,0.000,0.000,0.000",
                     "V2,7000100.9876,500100.0000,0.000,0.000,0.000,0.000",
                     "V4,7000100.9876,500000.1235,0.000,0.000,0.000,0.000"}
      << 1 << 0;
  // Layer rank beats distance for the data: the point in "pontos_importados" is about 0.38 m away
  // and still wins over P1 at distance 0. The lower-case spelling shows that case is ignored. The
  // name is chosen separately, so P1, the one point with a name, still supplies it.
  QTest::newRow("imported layer ranks first")
      << QList<LocacaoPoint>{point("P1", 500000.12345, 7000000.5, 100, 0, 0, 0, "Outra"),
                             point("", 500000.3, 7000000.5, 200, 0.1, 0.1, 0.1,
                                   "SIGEF_Importado_X"),
                             point("", 500000.4, 7000000.5, 300, 0.2, 0.2, 0.2,
                                   "sigef_importado_X_confrontantes"),
                             point("", 500000.5, 7000000.5, 400, 0.3, 0.3, 0.3,
                                   "pontos_importados")}
      << QStringList{"P1,7000000.5000,500000.1235,400.000,0.300,0.300,0.300",
                     "V1,7000000.5000,500100.0000,0.000,0.000,0.000,0.000",
                     "V2,7000100.9876,500100.0000,0.000,0.000,0.000,0.000",
                     "V3,7000100.9876,500000.1235,0.000,0.000,0.000,0.000"}
      << 1 << 1;
  // M1 lies 3 m from the vertex, too far to match it in the ordinary way, but the vertex's own
  // point has a virtual code and no data. It keeps its code and takes altitude and sigmas from M1.
  QTest::newRow("virtual vertex inherits within 6 m")
      << QList<LocacaoPoint>{point("ABCD-V-0001", 500100.0, 7000000.5),
                             point("M1", 500103.0, 7000000.5, 800, 0.4, 0.5, 0.6)}
      << QStringList{"V1,7000000.5000,500000.1235,0.000,0.000,0.000,0.000",
                     "ABCD-V-0001,7000000.5000,500100.0000,800.000,0.400,0.500,0.600",
                     "V2,7000100.9876,500100.0000,0.000,0.000,0.000,0.000",
                     "V3,7000100.9876,500000.1235,0.000,0.000,0.000,0.000"}
      << 1 << 1;
}

void TstLocacaoTxt::lines() {
  QFETCH(QList<LocacaoPoint>, points);
  QFETCH(QStringList, expected);
  QFETCH(int, named);
  QFETCH(int, withData);
  // Start at -1, which no row expects, so a counter the call leaves untouched fails the
  // comparison.
  int n = -1, d = -1;
  QCOMPARE(buildLocacaoTxtLines(kSquare, points, &n, &d), expected);
  QCOMPARE(n, named);
  QCOMPARE(d, withData);
  // The second call leaves out the counters, which are optional. Six commas mean seven fields, so
  // a comma let through from a name would show up here.
  for (const QString& l : buildLocacaoTxtLines(kSquare, points))
    QCOMPARE(l.count(QLatin1Char(',')), 6);
}

void TstLocacaoTxt::coordinatesAsPythonFormats() {
  QList<QPointF> ring;
  QJsonArray xs;
  // Forty positions over nearly a full turn (39 * 0.157 is about 6.12 radians). The last stays
  // many metres from the first, so the ring counts as open and each position gets a line.
  for (int i = 0; i < 40; ++i) {
    const double a = i * 0.157;
    const QPointF p(500000 + 123.456789 * std::cos(a) - 0.00005 * i,
                    7000000 - 98.7654321 * std::sin(a));
    ring << p;
    xs.append(QJsonArray{p.x(), p.y()});
  }
  const QStringList lines = buildLocacaoTxtLines(ring, {});
  // Python formats the same doubles with %.4f, north before east, as an independent reference for
  // the rounding.
  const QJsonObject py =
      RunTool::pythonJson(QStringLiteral(R"(
import json, sys
pts = json.loads(sys.argv[1])
print(json.dumps({'ne': ['%.4f,%.4f' % (y, x) for x, y in pts]}))
)"),
                          {QString::fromUtf8(QJsonDocument(xs).toJson(QJsonDocument::Compact))});
  QStringList got;
  // Fields 1 and 2, counted from zero, are north and east; the name and the data are left out of
  // this comparison.
  for (const QString& l : lines) got << l.section(QLatin1Char(','), 1, 2);
  QStringList expected;
  for (const QJsonValue& v : py.value(QStringLiteral("ne")).toArray()) expected << v.toString();
  QCOMPARE(got, expected);
}

// Points drawn around the vertices, some on the same spot and some at equal distances:
// each vertex gets the name and data a plain scan in drawing order gives.
void TstLocacaoTxt::nearestPointsAsAScanFindsThem() {
  // The fixed seed gives the same points on each run, so a failing round can be repeated.
  QRandomGenerator rng(17);
  // Forty small rounds, then one of 10,000 points around 200 vertices.
  for (int round = 0; round < 41; ++round) {
    const int vertexCount = round < 40 ? 12 : 200, pointCount = round < 40 ? 120 : 10000;
    QList<QPointF> ring;
    // Vertices fall on a half-metre grid of 30 by 30 positions, so several may coincide or share
    // the same points.
    for (int i = 0; i < vertexCount; ++i)
      ring << QPointF(1000 + rng.bounded(30) * 0.5, 2000 + rng.bounded(30) * 0.5);
    QList<LocacaoPoint> pts;
    for (int i = 0; i < pointCount; ++i) {
      // Offsets run from -0.5 to 0.5 in steps of 0.125, which binary holds exactly. Equal
      // distances and distances of exactly 0.5 therefore really occur and test both the ties and
      // the edge of the radius.
      const QPointF at = ring[rng.bounded(vertexCount)] +
                         QPointF(rng.bounded(9) * 0.125 - 0.5, rng.bounded(9) * 0.125 - 0.5);
      const char* layers[] = {"Pontos_Importados", "SIGEF_Importado_A", "Outra"};
      pts.append(point(rng.bounded(4) == 0 ? QString() : QStringLiteral("N%1").arg(i), at.x(),
                       at.y(), rng.bounded(3) == 0 ? 0.0 : i + 0.5, 0.01 * (i % 5), 0, 0,
                       QString::fromLatin1(layers[rng.bounded(3)]), rng.bounded(5) != 0));
    }
    QStringList expected;
    QSet<QString> produced;
    int next = 1;
    for (const QPointF& v : ring) {
      // The name and the data come from separate searches and may come from different points. Rank
      // 3 is worse than any real rank, and -1 means nothing found yet.
      int nameAt = -1, dataAt = -1, rankAt = 3;
      double nd = 0, dd = 0;
      for (int i = 0; i < pts.size(); ++i) {
        const double d = std::hypot(pts[i].position.x() - v.x(), pts[i].position.y() - v.y());
        // The strict comparison keeps the earlier point on a tie. The slightly wider radius
        // selects the same points as 0.5 here, because the next distance possible on this grid is
        // about 0.515.
        if (pts[i].visible && d < 0.5000001 && !pts[i].name.isEmpty() && (nameAt < 0 || d < nd)) {
          nameAt = i;
          nd = d;
        }
        const bool data = pts[i].altitude != 0 || pts[i].sigma1 != 0;
        const int rank = pts[i].layer == QLatin1String("Pontos_Importados") ? 0
                         : pts[i].layer.startsWith("SIGEF")                 ? 1
                                                                            : 2;
        // A better rank wins at any distance within the radius, and distance decides only between
        // equal ranks. Visibility isn't asked, so hidden points supply data too.
        if (d <= 0.5 && data && (dataAt < 0 || rank < rankAt || (rank == rankAt && d < dd))) {
          dataAt = i;
          dd = d;
          rankAt = rank;
        }
      }
      QString name;
      // Numbers run on through the ring and are used up only by vertices without a name. The drawn
      // names start with N, so they never collide with generated ones; the lines test covers that
      // case.
      if (nameAt >= 0) {
        name = pts[nameAt].name;
      } else {
        while (produced.contains(QStringLiteral("V%1").arg(next))) ++next;
        name = QStringLiteral("V%1").arg(next++);
      }
      produced.insert(name);
      const LocacaoPoint none;
      const LocacaoPoint& src = dataAt >= 0 ? pts[dataAt] : none;
      expected << QStringLiteral("%1,%2,%3,%4,%5,0.000,0.000")
                      .arg(name, QString::number(v.y(), 'f', 4), QString::number(v.x(), 'f', 4),
                           QString::number(src.altitude, 'f', 3),
                           QString::number(src.sigma1, 'f', 3));
    }
    QList<QPointF> open = ring;
    // A last vertex within 0.01 of the first is taken as the closing one and gets no line.
    // Dropping its line afterwards is harmless, since no later vertex depends on the number it may
    // have used.
    if (QLineF(open.first(), open.last()).length() <= 0.01) expected.removeLast();
    QCOMPARE(buildLocacaoTxtLines(ring, pts), expected);
  }
}

// The setting holds one character per column, in the order of the line's seven fields. The
// storedBack column is the setting after reading and writing it again.
void TstLocacaoTxt::columns_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QString>("storedBack");
  QTest::newRow("name and altitude") << "1001000"
                                     << "M-0001,1.0000,2.0000,512.340,0.1,0.2,0.3"
                                     << "M-0001,512.340"
                                     << "1001000";
  // Only the second column is unchecked; the four characters missing from "101" count as checked,
  // so it is written back at full length as 1011111.
  QTest::newRow("short setting checks the rest") << "101"
                                                 << "a,b,c,d,e,f,g"
                                                 << "a,c,d,e,f,g"
                                                 << "1011111";
  // An empty setting checks all seven columns, and a line with two fields is filled up with five
  // empty ones.
  QTest::newRow("missing fields empty") << ""
                                        << "a,b"
                                        << "a,b,,,,,"
                                        << "1111111";
  // Only "0" unchecks a column, so the "x" counts as checked.
  QTest::newRow("other characters check") << "x0"
                                          << "a,b,c,d,e,f,g"
                                          << "a,c,d,e,f,g"
                                          << "1011111";
  // With no column checked the line becomes an empty string but stays in the list.
  QTest::newRow("none") << "0000000"
                        << "a,b,c,d,e,f,g"
                        << ""
                        << "0000000";
}

void TstLocacaoTxt::columns() {
  QFETCH(QString, stored);
  QFETCH(QString, line);
  QFETCH(QString, expected);
  QFETCH(QString, storedBack);
  const QList<bool> checked = LocacaoTxt::columnsFromSetting(stored);
  QCOMPARE(LocacaoTxt::selectColumns({line}, checked), QStringList{expected});
  QCOMPARE(LocacaoTxt::columnsToSetting(checked), storedBack);
}

// A project path supplies both the folder and the base name, and the other two arguments are then
// ignored. Without one, the drawing's name goes into the home folder. The count takes names made
// of V and digits alone, so "V", "XV1" and "M-1" are left out.
void TstLocacaoTxt::proposedNames() {
  QCOMPARE(LocacaoTxt::proposedPath(QStringLiteral("/dados/obra/fazenda.mrvd"), QStringLiteral("x"),
                                    QStringLiteral("/h")),
           QStringLiteral("/dados/obra/fazenda_locacao.txt"));
  QCOMPARE(
      LocacaoTxt::proposedPath(QString(), QStringLiteral("Desenho1"), QStringLiteral("/home/u")),
      QStringLiteral("/home/u/Desenho1_locacao.txt"));
  QCOMPARE(LocacaoTxt::unnamedCount({"V1,1,2", "V7,3", "M-1,2", "V,1", "XV1,2"}), 2);
}

// Reads the file back as raw bytes in Python, so no text layer can hide a byte order mark or
// change line ends. The accented name checks the UTF-8 encoding.
void TstLocacaoTxt::fileBytes() {
  const QString path = QDir::temp().filePath(QStringLiteral("fazenda_locacao.txt"));
  const QStringList lines =
      buildLocacaoTxtLines(kSquare, {point("Sítio,A", 500000.12345, 7000000.5, 1, 2, 3, 4)});
  QString error;
  QVERIFY2(LocacaoTxt::write(path, lines, &error), qPrintable(error));
  // The C++ raw string passes the backslashes on for Python to interpret. The final [:-1] drops
  // the empty piece after the last line break.
  const QJsonObject py = RunTool::pythonJson(QStringLiteral(R"(
import json, sys
raw = open(sys.argv[1], 'rb').read()
print(json.dumps({'bom': raw.startswith(b'\xef\xbb\xbf'), 'crlf': raw.count(b'\r\n'), 'cr': raw.count(b'\r'),
                  'lf': raw.count(b'\n'), 'end': raw.endswith(b'\r\n'),
                  'lines': [l.split(',') for l in raw.decode('utf-8').split('\r\n')[:-1]]}))
)"),
                                             {path});
  // Equal counts for CRLF, CR and LF mean there is no stray CR or LF, and four of them mean the
  // last line is ended as well.
  const QJsonObject expected =
      QJsonDocument::fromJson(R"({"bom": false, "crlf": 4, "cr": 4, "lf": 4, "end": true,
    "lines": [["Sítio A","7000000.5000","500000.1235","1.000","2.000","3.000","4.000"],
              ["V1","7000000.5000","500100.0000","0.000","0.000","0.000","0.000"],
              ["V2","7000100.9876","500100.0000","0.000","0.000","0.000","0.000"],
              ["V3","7000100.9876","500000.1235","0.000","0.000","0.000","0.000"]]})")
          .object();
  QCOMPARE(py, expected);
}

// A small file is written first, then a larger write to the same path is made to fail; the old
// content must survive it.
void TstLocacaoTxt::failedWriteKeepsTheFile() {
  const QString path = QDir::temp().filePath(QStringLiteral("limite_locacao.txt"));
  QVERIFY(LocacaoTxt::write(path, {QStringLiteral("antigo")}));
  QStringList many;
  // At 51 characters or more per line, the 500 lines come to over 25,000 bytes, far beyond the
  // limit of 200.
  for (int i = 0; i < 500; ++i)
    many << QStringLiteral("V%1,7000000.0000,500000.0000,0.000,0.000,0.000,0.000").arg(i);
  QString error;
  bool written = true;
  {
    // The inner block ends the guard's life right after the write, before the checks and the later
    // file access.
    const FileSizeLimit limit(200);
    written = LocacaoTxt::write(path, many, &error);
  }
  QVERIFY(!written);
  QCOMPARE(error, QStringLiteral("Não foi possível salvar o arquivo: arquivo maior que o limite "
                                 "permitido."));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("antigo\r\n"));
  // A missing folder is reported with its own message, which replaces the one left in error by the
  // failed write above.
  QVERIFY(!LocacaoTxt::write(QStringLiteral("/nao/existe/x.txt"), many, &error));
  QCOMPARE(error, QStringLiteral("Não foi possível criar o arquivo: pasta inexistente."));
}

// Case and outer spaces don't matter. A V with a number, with or without a space between, is
// virtual, but "AV1" shows that the V must not follow another letter.
void TstLocacaoTxt::virtualCodes_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("isVirtual");
  QTest::newRow("SIGEF code") << "ABCD-V-0001" << true;
  QTest::newRow("lower case") << " abcd-v-12 " << true;
  QTest::newRow("V1") << "V1" << true;
  QTest::newRow("V 7") << "V 7" << true;
  QTest::newRow("marker") << "ABCD-M-0001" << false;
  QTest::newRow("word") << "Vila" << false;
  QTest::newRow("inside a word") << "AV1" << false;
}

void TstLocacaoTxt::virtualCodes() {
  QFETCH(QString, code);
  QFETCH(bool, isVirtual);
  QCOMPARE(isVirtualVertexCode(code), isVirtual);
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TstLocacaoTxt)
#include "tst_locacaotxt.moc"
