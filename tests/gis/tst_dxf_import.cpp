// The DXF reader over hand-written group lists: the pair reader's line rules, the header,
// colours, every entity reader, tables, texts, blocks and the hostile inputs.
#include <QThread>
#include <QtTest>

#include <atomic>

#include <cmath>

#include "base/MappedFile.h"
#include "canvas/CadCanvas.h"
#include "gis/DxfDrawing.h"
#include "gis/DxfImport.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/gis/DxfText.h"

using DxfText::file;
using DxfText::groups;
using L = QStringList;

// Runs the DXF reader over small documents built in memory and compares what it gives with
// one-line text descriptions. Qt Test calls each private slot in turn; a slot with a _data twin
// runs once for each row and fetches the row's columns by name. Most cases build a document with
// DxfText::file from "code|value" strings (entities first, then header, tables and blocks), read
// it with DxfText::import and turn the result into text with DxfText::describe, so an expected
// string states order and counts too. The cases about size, time, threads and a file that changes
// call DxfImport directly. The slots share no members: each makes its own Result.
class TstDxfImport : public QObject {
  Q_OBJECT
 private slots:
  void pairs_data();
  void pairs();
  void helpers();
  void fontFiles_data();
  void fontFiles();
  void results_data();
  void results();
  void header_data();
  void header();
  void failures();
  void halfCircle();
  void arcsAndCircles();
  void hostile_data();
  void hostile();
  void fuzzSeedsOpen();
  void concurrentImportsWait();
  void largeFile();
  void shortenedWhileRead_data();
  void shortenedWhileRead();
};

// Expected pairs are joined with ";", so an empty string means that no pair was read at all.
void TstDxfImport::pairs_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");  // code=value;...
  QTest::newRow("LF") << QByteArray("0\nLINE\n8\nA\n") << "0=LINE;8=A";
  QTest::newRow("CR LF same") << QByteArray("0\r\nLINE\r\n8\r\nA\r\n") << "0=LINE;8=A";
  QTest::newRow("no final line end") << QByteArray("0\nLINE\n8\nA") << "0=LINE;8=A";
  // A pair needs both its lines: the third line, 8, is a code with no value line after it and is
  // dropped.
  QTest::newRow("odd last line ignored") << QByteArray("0\nLINE\n8\n") << "0=LINE";
  // Lines end at LF only. With bare CRs the whole text is one line, hence a code without a value
  // and no pair.
  QTest::newRow("CR only is one line") << QByteArray("0\rLINE\r8\rA\r") << "";
  QTest::newRow("code trimmed, value not") << QByteArray(" 10 \n  x  \n") << "10=  x  ";
  // The escape needs a capital U, a plus sign and four hex digits. The three rows after this one
  // break one of these rules each, and there the text must come through unchanged.
  QTest::newRow("escape") << QByteArray("1\nA\\U+00E7B\n") << "1=AçB";
  QTest::newRow("escape not hex") << QByteArray("1\n\\U+00G7\n") << "1=\\U+00G7";
  QTest::newRow("escape short") << QByteArray("1\nx\\U+00E\n") << "1=x\\U+00E";
  QTest::newRow("escape lower u stays") << QByteArray("1\n\\u+00E7\n") << "1=\\u+00E7";
  // The BOM is a literal of its own because a hex escape in C++ takes as many hex digits as follow
  // it: written as one literal, "\xBF0" would be read as a single escape.
  QTest::newRow("BOM dropped") << QByteArray(
                                      "\xEF\xBB\xBF"
                                      "0\nA\n")
                               << "0=A";
  QTest::newRow("UTF-8") << QByteArray("1\nS\xC3\xADtio\n") << "1=Sítio";
  // One stray byte makes the whole file Latin-1, its UTF-8 letters included.
  QTest::newRow("Latin-1") << QByteArray("1\n\xE7\n1\n\xC3\xAD\n") << "1=ç;1=Ã\u00AD";
  QTest::newRow("one line") << QByteArray("0\n") << "";
  // Four lines, "0" and three empty ones, make two pairs: code 0 with an empty value, then an
  // empty code with an empty value. Skipping empty lines would shift codes and values against each
  // other.
  QTest::newRow("empty lines kept") << QByteArray("0\n\n\n\n") << "0=;=";
  // The value is longer than 65535 characters, so its length does not fit in 16 bits. The pair
  // after it shows that reading goes on at the right place.
  QTest::newRow("long value") << QByteArray("1\n" + QByteArray(70000, 'a') + "\r\n0\nx\n")
                              << "1=" + QString(70000, 'a') + ";0=x";
}

// Goes through a real file because readPairs takes a path. An empty list alone does not mean
// failure: the error text tells a file without pairs, where it stays empty, from one that could
// not be opened.
void TstDxfImport::pairs() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const QString path = dir.filePath("p.dxf");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // QFile buffers what it writes, so the file must be closed before readPairs opens it, or the
  // bytes might not be there yet.
  f.close();
  QString error;
  const QList<DxfImport::Pair> pairs = DxfImport::readPairs(path, &error);
  QStringList got;
  for (const auto& p : pairs) got << p.code + '=' + p.value;
  QCOMPARE(got.join(';'), expected);
  QVERIFY(error.isEmpty());
  QVERIFY(DxfImport::readPairs(dir.filePath("missing.dxf"), &error).isEmpty());
  QCOMPARE(error, "Não foi possível abrir o arquivo: " + dir.filePath("missing.dxf"));
}

void TstDxfImport::helpers() {
  using namespace DxfImport;
  // 0, 7 and negative numbers share the default drawing colour. A layer with 62 = -3 still comes
  // out green and off in the results rows, so the sign has to be taken away before the colour is
  // looked up.
  QCOMPARE(aciColor(0).name(), "#d7dde5");
  QCOMPARE(aciColor(7).name(), "#d7dde5");
  QCOMPARE(aciColor(-3).name(), "#d7dde5");
  QCOMPARE(aciColor(256).name(), "#ffffff");
  QCOMPARE(aciColor(1).name(), "#ff0000");
  // Styles 1 to 6 are the values of Qt::PenStyle, from solid to custom dash. The names overlap
  // (DASHED, DASHED2, DASHDOT2, DASHDOTDOT), so a match on the beginning of a name alone would mix
  // them up. Case and outer spaces do not count, and an empty name or BYLAYER gives a solid line.
  const struct {
    const char* name;
    int style;
  } lt[] = {{"DASHED2", 6},    {" dashedx2 ", 6}, {"DASHDOTDOT", 5}, {"DIVIDE", 5}, {"DIVIDEX2", 5},
            {"DASHDOT2", 4},   {"DASHED", 2},     {"HIDDEN2", 2},    {"DOT", 3},    {"CENTER", 3},
            {"CONTINUOUS", 1}, {"", 1},           {"BYLAYER", 1}};
  for (const auto& c : lt) QCOMPARE(penStyleFromDxfLinetypeName(c.name), c.style);
  // Braces and the \f, \H, \L and \l codes vanish, the first two up to their semicolon; \P becomes
  // a line break, %%d a degree sign and a doubled backslash a single one. The two spaces, the \~
  // and the space before "1" shrink to one space.
  QCOMPARE(cleanMTextFormatting("{\\fArial|b1;Lote}\\P\\H2.5;área  \\~ 1 \\L%%d\\l\\\\x"),
           QString("Lote\nárea 1 °\\x"));
  QCOMPARE(cleanMTextFormatting("\\{a\\}"), QString("{a}"));
  QCOMPARE(cleanMTextFormatting("%%p5 %%c10"), QString("\u00b15 \u230010"));
  QCOMPARE(decodeDxfUnicodeEscapes("\\U+0041\\U+00e7"), QString("Aç"));
  // read answers whether the group belonged to the extrusion: 230 does, 10 does not. With the
  // normal pointing down the X axis is mirrored, so (5,2) becomes (-5,2) and an angle of 30
  // becomes 180 - 30 = 150.
  Ocs o;
  QVERIFY(o.read(QString("230"), QString("-1")));
  QVERIFY(!o.read(QString("10"), QString("1")));
  QCOMPARE(o.toWcs(QPointF(5, 2), 0), QPointF(-5, 2));
  QCOMPARE(o.angleToWcs(30), 150.0);
  // Without a normal read into it the conversion changes nothing, whatever the second argument is.
  Ocs id;
  QCOMPARE(id.toWcs(QPointF(5, 2), 7), QPointF(5, 2));
  std::vector<QPointF> out;
  // The function adds the points after the start and never the start itself, which the caller must
  // already have. A zero-length chord and a bulge near zero therefore give one point, the end.
  tessellateBulge(out, QPointF(0, 0), QPointF(0, 0), 1);
  QCOMPARE(out.size(), std::size_t(1));
  out.clear();
  tessellateBulge(out, QPointF(0, 0), QPointF(10, 0), 1e-10);
  QCOMPARE(out.size(), std::size_t(1));
  out.clear();
  // A bulge of 0.01 turns through 4·atan(0.01), about 2.3 degrees. That is less than one 5 degree
  // step, yet two points are asked for, and the last must be the given end.
  tessellateBulge(out, QPointF(0, 0), QPointF(10, 0), 0.01);  // tiny arc: at least 2 steps
  QCOMPARE(out.size(), std::size_t(2));
  QCOMPARE(out.back(), QPointF(10, 0));
}

void TstDxfImport::fontFiles_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("family");
  QTest::newRow("capitals") << "ARIALBD.TTF"
                            << "Arial";
  QTest::newRow("narrow spaced") << "  arialn.ttf "
                                 << "Arial Narrow";
  QTest::newRow("shx") << "romans.shx"
                       << "";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("unknown ttf") << "romans.ttf"
                               << "Romans";
  QTest::newRow("one letter") << "x.ttf"
                              << "X";
  QTest::newRow("no extension") << "arial"
                                << "Arial";
  QTest::newRow("segoe") << "segoeui.ttf"
                         << "Segoe UI";
}

void TstDxfImport::fontFiles() {
  QFETCH(QString, file);
  QFETCH(QString, family);
  QCOMPARE(DxfImport::familyFromFontFile(file), family);
}

// The expected text groups the result by kind, not by file order: layers, polylines, texts, then
// points, and after them the counts of what was left out or hidden. z=nan means no elevation, o=-1
// no linked number, and for texts a= holds the horizontal and vertical alignment.
void TstDxfImport::results_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");
  // Written with its TABLE and ENDTAB pairs here, while other rows give bare LAYER records; the
  // reader must take both forms.
  const L layerTable{"0|TABLE", "2|LAYER", "0|LAYER", "2|WALLS", "62|3", "70|0", "0|ENDTAB"};

  // Colour 62 = 1 is red and a missing line type gives pen 1.
  QTest::newRow("line red") << file({"0|LINE", "8|A", "62|1", "10|1", "20|2", "11|3", "21|4"})
                            << "pl A #ff0000 pen1 z=nan [1,2 3,4]";
  // A layer that no table declares is kept as the entity's layer name, but adds no "layer" line to
  // the result.
  QTest::newRow("line 62=7 unknown layer")
      << file({"0|LINE", "8|X", "62|7", "10|0", "20|0", "11|1", "21|0"})
      << "pl X #d7dde5 pen1 z=nan [0,0 1,0]";
  // 420 holds a colour as one number: 16711680 is 0xFF0000, pure red, and it wins over the green
  // of 62 = 3. An entity without group 8 is on layer "0".
  QTest::newRow("line 420 beats 62")
      << file({"0|LINE", "62|3", "420|16711680", "10|0", "20|0", "11|1", "21|0"})
      << "pl 0 #ff0000 pen1 z=nan [0,0 1,0]";
  // 62 = 256 means the layer's colour. It must be resolved before aciColor is asked, as
  // aciColor(256) is white and not the green of WALLS.
  QTest::newRow("by layer WALLS")
      << file({"0|LINE", "8|WALLS", "62|256", "6|DASHED", "10|0", "20|0", "11|1", "21|0"}, {},
              layerTable)
      << "layer WALLS #00ff00 on\npl WALLS #00ff00 pen2 z=nan [0,0 1,0]";
  // DXF names do not tell case apart: an entity on "walls" is on the layer WALLS.
  QTest::newRow("by layer other case")
      << file({"0|LINE", "8|walls", "10|0", "20|0", "11|1", "21|0"}, {}, layerTable)
      << "layer WALLS #00ff00 on\npl WALLS #00ff00 pen1 z=nan [0,0 1,0]";
  // A LINE with one of its four coordinates missing is dropped without being counted. The missing
  // 21 is not read as 0.
  QTest::newRow("line without end") << file({"0|LINE", "10|0", "20|0", "11|1"}) << "";
  // The extrusion stands before the vertices here and mirrors each X: 5 and 6 become -5 and -6.
  QTest::newRow("lw extrusion -Z")
      << file({"0|LWPOLYLINE", "230|-1", "10|5", "20|2", "10|6", "20|3"})
      << "pl 0 #d7dde5 pen1 z=nan [-5,2 -6,3]";
  // A 38 that is present gives z=0, which is not the same as the nan of no elevation. The second
  // vertex has no 20 and gets Y = 0, unlike a LINE, which is dropped when a coordinate is missing.
  QTest::newRow("lw elevation 0 kept") << file({"0|LWPOLYLINE", "38|0", "10|0", "20|0", "10|1"})
                                       << "pl 0 #d7dde5 pen1 z=0 [0,0 1,0]";
  // One vertex draws nothing, so the polyline is dropped and not counted as unsupported.
  QTest::newRow("lw one vertex") << file({"0|LWPOLYLINE", "10|0", "20|0"}) << "";
  // A closed polyline has no flag in the result: its first point is repeated at the end, so three
  // vertices become four points.
  QTest::newRow("lw closed") << file({"0|LWPOLYLINE", "70|1", "10|0", "20|0", "10|1", "20|0",
                                      "10|1", "20|1"})
                             << "pl 0 #d7dde5 pen1 z=nan [0,0 1,0 1,1 0,0]";
  // An old-style polyline takes its elevation from its vertices when they agree. When they differ,
  // as 812.5 and 812.6 do in the next row, the header's 30 is used; and when they are all zero, in
  // the row after that, the result is no elevation, not z=0.
  QTest::newRow("polyline flat Z")
      << file({"0|POLYLINE", "8|C", "0|VERTEX", "10|0", "20|0", "30|812.5", "0|VERTEX", "10|1",
               "20|1", "30|812.5", "0|SEQEND"})
      << "pl C #d7dde5 pen1 z=812.5 [0,0 1,1]";
  QTest::newRow("polyline Z differs, header 30")
      << file({"0|POLYLINE", "30|800", "0|VERTEX", "10|0", "20|0", "30|812.5", "0|VERTEX", "10|1",
               "20|1", "30|812.6", "0|SEQEND"})
      << "pl 0 #d7dde5 pen1 z=800 [0,0 1,1]";
  QTest::newRow("polyline Z zero") << file({"0|POLYLINE", "0|VERTEX", "10|0", "20|0", "30|0",
                                            "0|VERTEX", "10|1", "20|1", "30|0", "0|SEQEND"})
                                   << "pl 0 #d7dde5 pen1 z=nan [0,0 1,1]";
  // Without its SEQEND a POLYLINE takes the later vertices and passes over the LINE.
  QTest::newRow("polyline missing SEQEND")
      << file({"0|POLYLINE", "0|VERTEX", "10|0", "20|0", "0|LINE", "10|5", "20|5", "11|6", "21|6",
               "0|VERTEX", "10|2", "20|2", "0|SEQEND", "0|LINE", "10|7", "20|7", "11|8", "21|8"})
      << "pl 0 #d7dde5 pen1 z=nan [0,0 2,2]\npl 0 #d7dde5 pen1 z=nan [7,7 8,8]";
  // The 1040 values are told apart by their order alone: the first goes to m, the second to t, the
  // third to z and the last three to s. The 1071 value goes to o.
  QTest::newRow("point MARVENDO")
      << file({"0|POINT", "8|PTS", "10|500", "20|800", "1001|MARVENDO", "1040|0.2", "1040|0.15",
               "1040|-1", "1040|0.01", "1040|0.02", "1040|0.03", "1071|12"})
      << "point 500,800 #d7dde5 PTS m=0.2 t=0.15 o=12 z=-1 s=0.01/0.02/0.03";
  // The same codes under another application's name are ignored, so the fields keep their "not
  // given" values.
  QTest::newRow("point other app")
      << file({"0|POINT", "10|1", "20|2", "1001|OTHER", "1040|0.2", "1071|3"})
      << "point 1,2 #d7dde5 0 m=-1 t=-1 o=-1 z=nan s=-1/-1/-1";
  // A negative value in a size field becomes -1, not given, but the third value is kept as it is,
  // because -12.5 is a legal number there.
  QTest::newRow("point negative sizes") << file({"0|POINT", "10|1", "20|2", "1001|MARVENDO",
                                                 "1040|-0.2", "1040|-1", "1040|-12.5", "1040|-1"})
                                        << "point 1,2 #d7dde5 0 m=-1 t=-1 o=-1 z=-12.5 s=-1/-1/-1";
  // The path type is a set of bits: 2 and 3 both have the polyline bit, so both loops are read.
  // The second has bulge values (42) between its vertices and a source object (97, 330) after
  // them, and neither may be taken for a coordinate.
  QTest::newRow("hatch solid two loops")
      << file({"0|HATCH", "8|H",  "62|5", "70|1", "91|2", "92|2", "72|0", "93|4",  "10|0",
               "20|0",    "10|1", "20|0", "10|1", "20|1", "10|0", "20|1", "97|0",  "92|3",
               "72|1",    "73|1", "93|4", "10|2", "20|2", "42|0", "10|3", "20|2",  "42|0",
               "10|3",    "20|3", "42|0", "10|2", "20|3", "42|0", "97|1", "330|1F"})
      << "hatch H #0000ff {0,0 1,0 1,1 0,1}{2,2 3,2 3,3 2,3}";
  QTest::newRow("hatch pattern") << file({"0|HATCH", "70|0", "91|1", "92|2", "93|3", "10|0", "20|0",
                                          "10|1", "20|0", "10|1", "20|1"})
                                 << "unsupported 1 HATCH";
  // The first loop could be read, but the second is made of edges (92 = 1, without the polyline
  // bit). The hatch is then left out whole, as filling only some of its loops would show a
  // different shape.
  QTest::newRow("hatch edge path") << file({"0|HATCH", "70|1", "91|2", "92|2", "93|3", "10|0",
                                            "20|0", "10|1", "20|0", "10|1", "20|1", "92|1", "93|1"})
                                   << "unsupported 1 HATCH";
  // The count in 93 is only a claim. Setting aside memory for two billion points of 16 bytes would
  // ask for 32 GB, so the loop has to end with the vertices that are there.
  QTest::newRow("hatch huge count ends with its vertices")
      << file({"0|HATCH", "70|1", "91|1", "92|2", "93|2000000000", "10|0", "20|0", "10|1", "20|0",
               "10|1", "20|1"})
      << "hatch 0 #d7dde5 {0,0 1,0 1,1}";
  // The number counts entities, while each type is named once, in the order first met: three
  // SPLINE and one ELLIPSE give 4.
  QTest::newRow("unsupported kinds")
      << file({"0|SPLINE", "0|SPLINE", "0|ELLIPSE", "0|SPLINE"}) << "unsupported 4 SPLINE,ELLIPSE";
  // 010 is not taken for 10, so the line has no first X and is dropped like one with a missing
  // end.
  QTest::newRow("codes with zeros not read")
      << file({"0|LINE", "010|1", "20|0", "11|2", "21|0"}) << "";
  // 65546 is 65536 + 10: a code cut to 16 bits would pass for group 10 and give the line a second
  // first X.
  QTest::newRow("huge code read as none")
      << file({"0|LINE", "65546|1", "10|0", "20|0", "11|2", "21|0"})
      << "pl 0 #d7dde5 pen1 z=nan [0,0 2,0]";
  QTest::newRow("long text") << file({"0|TEXT", "1|" + QString(70000, 'x')})
                             << "text \"" + QString(70000, 'x') +
                                    "\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=";
  // A number that is not finite refuses its entity (never a 0 that is drawn), and so does a
  // coordinate beyond 1e9 m; both are counted. A number too small for a double is 0.
  QTest::newRow("nan, inf and 1e999 refused")
      << file({"0|LINE",    "10|nan", "20|0", "11|1",   "21|1", "0|LINE",       "10|0",
               "20|inf",    "11|1",   "21|1", "0|LINE", "10|0", "20|0",         "11|1e999",
               "21|1",      "0|LINE", "10|0", "20|0",   "11|1", "21|-Infinity", "0|LINE",
               "10|1e-999", "20|0",   "11|1", "21|1"})
      << "pl 0 #d7dde5 pen1 z=nan [0,0 1,1]\nrefused 4 LINE";
  // One bad number in each of eight kinds, at a vertex, a bulge, a radius, an angle, a height or a
  // position. The LINE at the end is still drawn, which shows that refusing an entity does not
  // lose the place in the file.
  QTest::newRow("nan in each kind refused")
      << file({"0|LWPOLYLINE", "10|0",     "20|0",     "42|nan", "10|1",     "20|0",  //
               "0|POLYLINE",   "0|VERTEX", "10|0",     "20|0",   "0|VERTEX", "10|NaN",
               "20|1",         "0|SEQEND", "0|CIRCLE", "10|0",   "20|0",     "40|inf",  //
               "0|ARC",        "10|0",     "20|0",     "40|1",   "50|0",     "51|nan",  //
               "0|POINT",      "10|5",     "20|nan",                                    //
               "0|TEXT",       "1|t",      "40|nan",                                    //
               "0|MTEXT",      "1|m",      "10|inf",   "20|0",                          //
               "0|HATCH",      "70|1",     "91|1",     "92|2",   "93|3",     "10|0",
               "20|0",         "10|1",     "20|nan",   "10|1",   "20|1",     "0|LINE",
               "10|7",         "20|7",     "11|8",     "21|8"})
      << "pl 0 #d7dde5 pen1 z=nan [7,7 8,8]\n"
         "refused 8 LWPOLYLINE,POLYLINE,CIRCLE,ARC,POINT,TEXT,MTEXT,HATCH";
  QTest::newRow("beyond 1e9 m refused")
      << file({"0|LINE", "10|2e9", "20|0", "11|1", "21|0", "0|POINT", "10|1e300", "20|0"})
      << "refused 2 LINE,POINT";

  // Layers and styles.
  QTest::newRow("layer off and frozen")
      << file({"0|LINE", "8|Walls", "10|0", "20|0", "11|1", "21|0"}, {},
              {"0|LAYER", "2|Walls", "62|-3", "0|LAYER", "2|F", "62|5", "70|1", "0|LAYER", "62|1",
               "0|LAYER", "2|N"})
      << "layer Walls #00ff00 off\nlayer F #0000ff off\nlayer 0 #ff0000 on\nlayer N #d7dde5 on\npl "
         "Walls #00ff00 pen1 z=nan [0,0 1,0]";
  // Both table entries are listed in the result, but the entity takes the colour of the later one.
  QTest::newRow("layer twice, last colour")
      << file({"0|LINE", "8|A", "10|0", "20|0", "11|1", "21|0"}, {},
              {"0|LAYER", "2|A", "62|1", "0|LAYER", "2|A", "62|3"})
      << "layer A #ff0000 on\nlayer A #00ff00 on\npl A #00ff00 pen1 z=nan [0,0 1,0]";
  // Style names are matched without case. "ui" takes the family stored under ACAD rather than the
  // one from its file name. "NOPE" does not exist, and "shx" has neither a usable file nor a name
  // under ACAD, so both fall back to STANDARD's Arial.
  QTest::newRow("style fallback to STANDARD")
      << file({"0|TEXT", "7|standard", "1|a", "40|1", "0|TEXT", "7|NOPE", "1|b", "40|1", "0|TEXT",
               "7|ui", "1|c", "40|1", "0|TEXT", "7|shx", "1|d", "40|1"},
              {},
              {"0|STYLE", "2|Standard", "3|arial.ttf", "0|STYLE", "2|UI", "3|romans.ttf",
               "1001|ACAD", "1000|Segoe UI", "0|STYLE", "2|SHX", "3|txt.shx", "1001|OTHER",
               "1000|Nope"})
      << "text \"a\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=Arial\n"
         "text \"b\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=Arial\n"
         "text \"c\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=Segoe UI\n"
         "text \"d\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=Arial";
  // A layer named like a section must not be taken for it.
  QTest::newRow("layer named ENTITIES")
      << file({"0|LINE", "10|0", "20|0", "11|1", "21|0"}, {},
              {"0|LAYER", "2|ENTITIES", "0|LAYER", "2|BLOCKS"})
      << "layer ENTITIES #d7dde5 on\nlayer BLOCKS #d7dde5 on\npl 0 #d7dde5 pen1 z=nan [0,0 1,0]";

  // Layer names compared without case: one layer, spelt as the table spells it (or as first
  // met), its colour and state; a later table entry in another case replaces them.
  QTest::newRow("layer names without case")
      << file(
             {"0|LINE", "8|CERCA", "10|0", "20|0",   "11|1",   "21|0", "0|LINE", "8|cerca", "10|0",
              "20|1",   "11|1",    "21|1", "0|LINE", "8|RIO",  "10|0", "20|2",   "11|1",    "21|2",
              "0|LINE", "8|Cerca", "10|0", "20|3",   "11|1",   "21|3", "0|LINE", "8|Novo",  "10|0",
              "20|4",   "11|1",    "21|4", "0|LINE", "8|NOVO", "10|0", "20|5",   "11|1",    "21|5"},
             {}, {"0|LAYER", "2|Cerca", "62|1", "70|1", "0|LAYER", "2|Rio", "62|-5"})
      << "layer Cerca #ff0000 off\nlayer Rio #0000ff off\n"
         "pl Cerca #ff0000 pen1 z=nan [0,0 1,0]\npl Cerca #ff0000 pen1 z=nan [0,1 1,1]\n"
         "pl Rio #0000ff pen1 z=nan [0,2 1,2]\npl Cerca #ff0000 pen1 z=nan [0,3 1,3]\n"
         "pl Novo #d7dde5 pen1 z=nan [0,4 1,4]\npl Novo #d7dde5 pen1 z=nan [0,5 1,5]";
  // The first entry is frozen and the later one is not, so the insertion is drawn and nothing is
  // counted as frozen. The block's line has no layer of its own and takes the insertion's, with
  // that layer's later colour.
  QTest::newRow("layer twice in two cases, last state")
      << file({"0|INSERT", "2|X", "8|cerca", "10|10", "20|0"}, {},
              {"0|LAYER", "2|Cerca", "62|1", "70|1", "0|LAYER", "2|CERCA", "62|3", "70|0"},
              {"0|BLOCK", "2|X", "0|LINE", "10|0", "20|0", "11|1", "21|0", "0|ENDBLK"})
      << "layer Cerca #ff0000 off\nlayer Cerca #00ff00 on\npl Cerca #00ff00 pen1 z=nan [10,0 "
         "11,0]";
  // Block names likewise, nested insertions too.
  QTest::newRow("block names without case")
      << file({"0|INSERT", "2|MARCO", "10|10", "20|0", "0|INSERT", "2|marco", "10|20", "20|0",
               "0|INSERT", "2|Marco", "10|30", "20|0", "0|INSERT", "2|LOTE", "10|40", "20|0"},
              {}, {},
              {"0|BLOCK", "2|Marco", "10|0", "20|0", "0|LINE", "10|0", "20|0", "11|1", "21|0",
               "0|ENDBLK", "0|BLOCK", "2|Lote", "0|INSERT", "2|mARCO", "10|1", "20|1", "0|ENDBLK"})
      << "pl 0 #d7dde5 pen1 z=nan [10,0 11,0]\npl 0 #d7dde5 pen1 z=nan [20,0 21,0]\n"
         "pl 0 #d7dde5 pen1 z=nan [30,0 31,0]\npl 0 #d7dde5 pen1 z=nan [41,1 42,1]";

  // Invisible entities (60 = 1), invisible attributes (bit 1 of 70) and what an invisible
  // insertion holds go to a hidden layer of their own; a frozen insertion hides first.
  const L blockInv{"0|BLOCK", "2|B",  "0|LINE", "10|0", "20|0", "11|1", "21|0",
                   "0|LINE",  "60|1", "10|0",   "20|1", "11|1", "21|1", "0|ENDBLK"};
  // The seven invisible items are the first line, the text "t", the hidden line in the block at
  // 100, both lines and the attribute of the insertion at 200, and "hid". The insertion at 300 is
  // on a frozen layer, so its two lines count as frozen, the hidden one included. "preset" has 70
  // = 8, without bit 1, and stays visible. The unsupported INSERT names block C, which is not
  // defined.
  QTest::newRow("invisible entities and attributes")
      << file({"0|LINE",   "60|1",     "8|A",      "10|0",     "20|0",     "11|1",     "21|0",
               "0|LINE",   "8|A",      "10|0",     "20|1",     "11|1",     "21|1",     "0|TEXT",
               "60|1",     "1|t",      "0|INSERT", "2|B",      "10|100",   "20|0",     "0|INSERT",
               "2|B",      "60|1",     "10|200",   "20|0",     "0|ATTRIB", "1|a",      "10|200",
               "20|5",     "0|SEQEND", "0|INSERT", "2|B",      "8|FRZ",    "10|300",   "20|0",
               "0|INSERT", "2|C",      "0|ATTRIB", "70|1",     "1|hid",    "0|ATTRIB", "70|0",
               "1|shown",  "0|ATTRIB", "70|8",     "1|preset", "0|SEQEND"},
              {}, {"0|LAYER", "2|FRZ", "62|3", "70|1"}, blockInv)
      << "layer FRZ #00ff00 off\nlayer Invisíveis #d7dde5 off\n"
         "pl Invisíveis #d7dde5 pen1 z=nan [0,0 1,0]\npl A #d7dde5 pen1 z=nan [0,1 1,1]\n"
         "pl 0 #d7dde5 pen1 z=nan [100,0 101,0]\npl Invisíveis #d7dde5 pen1 z=nan [100,1 101,1]\n"
         "pl Invisíveis #d7dde5 pen1 z=nan [200,0 201,0]\n"
         "pl Invisíveis #d7dde5 pen1 z=nan [200,1 201,1]\n"
         "pl FRZ #00ff00 pen1 z=nan [300,0 301,0]\npl FRZ #00ff00 pen1 z=nan [300,1 301,1]\n"
         "text \"t\" 0,0 h=1 r=0 #d7dde5 Invisíveis a=0/0 o=-1 e=0 f=\n"
         "text \"a\" 200,5 h=1 r=0 #d7dde5 Invisíveis a=0/0 o=-1 e=0 f=\n"
         "text \"hid\" 0,0 h=1 r=0 #d7dde5 Invisíveis a=0/0 o=-1 e=0 f=\n"
         "text \"shown\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=\n"
         "text \"preset\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=\n"
         "unsupported 1 INSERT\nfrozen 2 FRZ\ninvisible 7 Invisíveis";
  // The hidden layer must not share a name with the file's own. The table has the plain name in
  // capitals and an entity uses "invisíveis 2", which no table declares, so the first free name
  // ends in 3. The comparison has to fold the accented letter as well.
  QTest::newRow("invisible layer named apart from the file's")
      << file({"0|LINE", "60|1", "10|0", "20|0", "11|1", "21|0", "0|LINE", "8|invisíveis 2", "10|0",
               "20|1", "11|1", "21|1"},
              {}, {"0|LAYER", "2|INVISÍVEIS"})
      << "layer INVISÍVEIS #d7dde5 on\nlayer Invisíveis 3 #d7dde5 off\n"
         "pl Invisíveis 3 #d7dde5 pen1 z=nan [0,0 1,0]\n"
         "pl invisíveis 2 #d7dde5 pen1 z=nan [0,1 1,1]\ninvisible 1 Invisíveis 3";

  // Array insertions (MINSERT): every copy, the grid turned with the insertion and not
  // scaled; a count whose spacing is 0 gives one; attributes go with each copy; nested too.
  const L blockLine{"0|BLOCK",  "2|B",  "10|0", "20|0",     "0|LINE",  "10|0",
                    "20|0",     "11|1", "21|0", "0|ENDBLK", "0|BLOCK", "2|G",
                    "0|INSERT", "2|B",  "70|2", "44|1",     "0|ENDBLK"};
  // Columns run fastest: 3 columns by 2 rows give X 100, 110, 120 at Y 200 and then at 205. Turned
  // by 90 degrees, the column step (10,0) becomes (0,10) and the row step (0,5) becomes (-5,0);
  // the scale of 2 lengthens the line but not the steps. In the third insertion 71 = 4 has no 45,
  // so there is one row.
  QTest::newRow("array insertions")
      << file({"0|INSERT", "2|B",      "10|100", "20|200",   "70|3",     "71|2",  "44|10",
               "45|5",     "0|INSERT", "2|B",    "10|100",   "20|100",   "50|90", "41|2",
               "70|2",     "71|2",     "44|10",  "45|5",     "0|INSERT", "2|B",   "10|0",
               "20|50",    "70|2",     "71|4",   "44|3",     "0|INSERT", "2|B",   "10|0",
               "20|80",    "70|2",     "44|10",  "0|ATTRIB", "1|q",      "10|0",  "20|79",
               "0|SEQEND", "0|INSERT", "2|G",    "10|0",     "20|300"},
              {}, {}, blockLine)
      << "pl 0 #d7dde5 pen1 z=nan [100,200 101,200]\npl 0 #d7dde5 pen1 z=nan [110,200 111,200]\n"
         "pl 0 #d7dde5 pen1 z=nan [120,200 121,200]\npl 0 #d7dde5 pen1 z=nan [100,205 101,205]\n"
         "pl 0 #d7dde5 pen1 z=nan [110,205 111,205]\npl 0 #d7dde5 pen1 z=nan [120,205 121,205]\n"
         "pl 0 #d7dde5 pen1 z=nan [100,100 100,102]\npl 0 #d7dde5 pen1 z=nan [100,110 100,112]\n"
         "pl 0 #d7dde5 pen1 z=nan [95,100 95,102]\npl 0 #d7dde5 pen1 z=nan [95,110 95,112]\n"
         "pl 0 #d7dde5 pen1 z=nan [0,50 1,50]\npl 0 #d7dde5 pen1 z=nan [3,50 4,50]\n"
         "pl 0 #d7dde5 pen1 z=nan [0,80 1,80]\npl 0 #d7dde5 pen1 z=nan [10,80 11,80]\n"
         "pl 0 #d7dde5 pen1 z=nan [0,300 1,300]\npl 0 #d7dde5 pen1 z=nan [1,300 2,300]\n"
         "text \"q\" 0,79 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=\n"
         "text \"q\" 10,79 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=";

  // Numbers that are not finite in insertions, attributes, block bases and block contents:
  // refused where they are, counted at each insertion, never read as 0.
  const L blocksNan{"0|BLOCK",  "2|B",    "10|0",     "20|0",    "0|LINE",   "10|0",     "20|0",
                    "11|1",     "21|0",   "0|ENDBLK", "0|BLOCK", "2|N",      "10|nan",   "20|0",
                    "0|LINE",   "10|0",   "20|0",     "11|1",    "21|0",     "0|ENDBLK", "0|BLOCK",
                    "2|L",      "0|LINE", "10|nan",   "20|0",    "11|1",     "21|0",     "0|LINE",
                    "10|0",     "20|3",   "11|1",     "21|3",    "0|ENDBLK", "0|BLOCK",  "2|M",
                    "0|INSERT", "2|B",    "42|inf",   "0|ENDBLK"};
  // The nine refusals: $PDSIZE, the insertion with a bad scale, the attribute "bad", the insertion
  // with a bad row spacing, the one of N with a bad base point, the bad line of L at each of its
  // two insertions, and the bad insertion inside M at each of its two. The insertion that holds
  // "bad" is still drawn, with its other attribute.
  QTest::newRow("not finite in insertions and blocks")
      << file({"0|INSERT", "2|B",      "41|nan",   "0|INSERT", "2|B",      "10|5",
               "0|ATTRIB", "1|bad",    "10|inf",   "0|ATTRIB", "1|ok",     "10|1",
               "20|1",     "0|SEQEND", "0|INSERT", "2|B",      "71|2",     "45|nan",
               "0|INSERT", "2|N",      "0|INSERT", "2|L",      "0|INSERT", "2|L",
               "10|10",    "0|INSERT", "2|M",      "0|INSERT", "2|M"},
              {"9|$PDSIZE", "40|-nan"}, {}, blocksNan)
      << "pl 0 #d7dde5 pen1 z=nan [5,0 6,0]\npl 0 #d7dde5 pen1 z=nan [0,3 1,3]\n"
         "pl 0 #d7dde5 pen1 z=nan [10,3 11,3]\n"
         "text \"ok\" 1,1 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=\n"
         "refused 9 $PDSIZE,INSERT,ATTRIB,LINE";

  // Texts.
  QTest::newRow("survey name label")
      << file({"0|TEXT", "8|PTS", "10|500", "20|800", "40|0.5", "1|P12", "1001|MARVENDO",
               "1000|SURVEYLABEL_NAME", "1071|7"})
      << "text \"P12\" 500,800 h=0.5 r=0 #d7dde5 PTS a=0/0 o=7 e=0 f=";
  // The label's kind gives e=1, where a name label gives e=0. The 230 after the application data
  // has no effect here: X stays 5, while in the row "text extrusion -Z" it is mirrored.
  QTest::newRow("survey elevation label")
      << file({"0|TEXT", "10|5", "20|8", "1|812.500", "1001|MARVENDO", "1000|SURVEYLABEL_ELEV",
               "1071|7", "230|-1"})
      << "text \"812.500\" 5,8 h=1 r=0 #d7dde5 0 a=0/0 o=7 e=1 f=";
  // Label data counts only under MARVENDO, so under another name this is a plain text with no
  // linked number.
  QTest::newRow("label data under ACAD")
      << file({"0|TEXT", "1|P", "1001|ACAD", "1000|SURVEYLABEL_ELEV", "1071|7"})
      << "text \"P\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=";
  // With a horizontal (72) or vertical (73) alignment the position is the second point, 11 and 21.
  // "K" is aligned but gives no second point: the position is then 0,0 and not the first point.
  QTest::newRow("justified at second point")
      << file({"0|TEXT", "1|J", "72|1", "10|0", "20|0", "11|100", "21|50", "0|TEXT", "1|K", "73|2",
               "10|3", "20|3"})
      << "text \"J\" 100,50 h=1 r=0 #d7dde5 0 a=1/0 o=-1 e=0 f=\ntext \"K\" 0,0 h=1 r=0 #d7dde5 0 "
         "a=0/2 o=-1 e=0 f=";
  // A height given as 0 drops the text, whereas a missing height becomes 1 in the other rows.
  QTest::newRow("empty or flat text dropped")
      << file({"0|TEXT", "1|x", "40|0", "0|TEXT", "1|"}) << "";
  // X is mirrored to -5 and the rotation becomes 180 - 30 = 150.
  QTest::newRow("text extrusion -Z") << file({"0|TEXT", "230|-1", "10|5", "20|2", "50|30", "1|m"})
                                     << "text \"m\" -5,2 h=1 r=150 #d7dde5 0 a=0/0 o=-1 e=0 f=";
  QTest::newRow("text control codes")
      << file({"0|TEXT", "1|N 45%%d30' %%p0,5 %%c10"})
      << "text \"N 45°30' ±0,5 \u230010\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 f=";
  // Long text comes in pieces: the 3 groups in order, then the 1 group last. Attachment n runs
  // from 1 to 9, row by row from the top left, and gives (n - 1) % 3 across and 3 - (n - 1) / 3
  // up, so 5 is 1/2, 9 is 2/1 and 1 is 0/3.
  QTest::newRow("mtext chunks") << file({"0|MTEXT", "3|abc", "3|def", "1|ghi", "71|5"})
                                << "text \"abcdefghi\" 0,0 h=1 r=0 #d7dde5 0 a=1/2 o=-1 e=0 f=";
  // MTEXT gives group 50 in radians, unlike TEXT: 1.5707… is 90 degrees. In the second one the
  // direction vector (0,1) also gives 90, and the 50 that follows does not replace it.
  QTest::newRow("mtext attachments and rotation")
      << file({"0|MTEXT", "1|a", "71|9", "50|1.5707963267948966", "0|MTEXT", "1|b", "71|1", "11|0",
               "21|1", "50|3"})
      << "text \"a\" 0,0 h=1 r=90 #d7dde5 0 a=2/1 o=-1 e=0 f=\ntext \"b\" 0,0 h=1 r=90 #d7dde5 0 "
         "a=0/3 o=-1 e=0 f=";
  // Emptiness is judged after the formatting is taken out: nothing that can be seen is left here.
  QTest::newRow("mtext only codes") << file({"0|MTEXT", "1|{\\H2;}\\P"}) << "";

  // Blocks. (Circles and arcs in blocks are drawn, against ezdxf, in tst_dxf_oracles.) A hatch
  // without boundary data and a block inserting itself are not drawn, and said so at each
  // insertion.
  const L blockB{"0|BLOCK", "2|B",      "10|10",  "20|10",   "0|LINE", "10|10", "20|10",
                 "11|20",   "21|10",    "0|LINE", "8|DOORS", "10|10",  "20|10", "11|10",
                 "21|20",   "0|TEXT",   "10|10",  "20|10",   "40|2.5", "50|30", "1|t",
                 "0|HATCH", "0|INSERT", "2|B",    "0|POINT", "10|11",  "20|10", "0|ENDBLK"};
  // Each point has the base point taken away, is scaled, turned and then moved: (20,10) becomes
  // (10,0), (20,0), (0,20) and finally (100,220). The text height grows to 2.5 × 2 = 5 and its
  // angle to 30 + 90 = 120. Contents without a layer take WALL, while the line on DOORS keeps its
  // own.
  QTest::newRow("insert rotated scaled")
      << file({"0|INSERT", "2|B", "8|WALL", "10|100", "20|200", "41|2", "42|2", "50|90"}, {}, {},
              blockB)
      << "pl WALL #d7dde5 pen1 z=nan [100,200 100,220]\npl DOORS #d7dde5 pen1 z=nan [100,200 "
         "80,200]\n"
         "text \"t\" 100,200 h=5 r=120 #d7dde5 WALL a=0/0 o=-1 e=0 f=\n"
         "point 100,202 #d7dde5 WALL m=-1 t=-1 o=-1 z=nan s=-1/-1/-1\nunsupported 2 HATCH,INSERT";
  // The attributes are stored with the insertion, so they are kept even though block C does not
  // exist, and once each although the array asks for 3 × 2 copies. They take layer L. An
  // attribute's vertical alignment is in 74, not in 73 as for TEXT.
  QTest::newRow("insert undefined, attribs, array")
      << file({"0|INSERT", "2|C",    "8|L",      "70|3", "71|2", "0|ATTRIB", "1|a1",
               "10|1",     "20|1",   "0|ATTRIB", "1|a2", "74|2", "11|4",     "21|4",
               "0|SEQEND", "0|LINE", "10|0",     "20|0", "11|1", "21|1"})
      << "pl 0 #d7dde5 pen1 z=nan [0,0 1,1]\ntext \"a1\" 1,1 h=1 r=0 #d7dde5 L a=0/0 o=-1 e=0 f=\n"
         "text \"a2\" 4,4 h=1 r=0 #d7dde5 L a=0/2 o=-1 e=0 f=\nunsupported 1 INSERT";

  // A frozen insertion hides all it holds, nested insertions and attributes too: they go to
  // its layer. One on a layer that is off hides only what takes its layer.
  const L frozenTable{"0|TABLE", "2|LAYER", "0|LAYER", "2|FRZ", "62|3",    "70|1",
                      "0|LAYER", "2|OFF",   "62|-5",   "70|0",  "0|ENDTAB"};
  const L blockF{"0|BLOCK", "2|F",  "10|0",     "20|0",    "0|LINE", "8|DOORS",  "10|0", "20|0",
                 "11|1",    "21|0", "0|POINT",  "10|2",    "20|2",   "0|INSERT", "2|G",  "8|DOORS",
                 "10|5",    "20|5", "0|ENDBLK", "0|BLOCK", "2|G",    "10|0",     "20|0", "0|TEXT",
                 "8|0",     "10|0", "20|0",     "40|1",    "1|g",    "0|ENDBLK"};
  // Under FRZ the line, the point, the nested text and the attribute all move to FRZ, which makes
  // the count 4, but the line keeps the colour it would have on DOORS. Under OFF only the point,
  // which has no layer of its own, goes to OFF; the nested insertion is on DOORS, so its text goes
  // there.
  QTest::newRow("insert on a frozen layer")
      << file({"0|INSERT", "2|F", "8|FRZ", "0|ATTRIB", "8|DOORS", "1|at", "10|0", "20|0",
               "0|SEQEND", "0|INSERT", "2|F", "8|OFF", "10|100", "20|0"},
              {}, frozenTable, blockF)
      << "layer FRZ #00ff00 off\nlayer OFF #0000ff off\n"
         "pl FRZ #d7dde5 pen1 z=nan [0,0 1,0]\npl DOORS #d7dde5 pen1 z=nan [100,0 101,0]\n"
         "text \"at\" 0,0 h=1 r=0 #d7dde5 FRZ a=0/0 o=-1 e=0 f=\n"
         "text \"g\" 5,5 h=1 r=0 #d7dde5 FRZ a=0/0 o=-1 e=0 f=\n"
         "text \"g\" 105,5 h=1 r=0 #d7dde5 DOORS a=0/0 o=-1 e=0 f=\n"
         "point 2,2 #00ff00 FRZ m=-1 t=-1 o=-1 z=nan s=-1/-1/-1\n"
         "point 102,2 #0000ff OFF m=-1 t=-1 o=-1 z=nan s=-1/-1/-1\nfrozen 4 FRZ";
  // Paper space is left out with its vertices, attributes and SEQEND, and counted.
  QTest::newRow("paper space left out")
      << file({"0|POLYLINE", "67|1", "0|VERTEX", "10|0",     "20|0",     "0|VERTEX",
               "10|1",       "20|1", "0|SEQEND", "0|LINE",   "67|0",     "10|5",
               "20|5",       "11|6", "21|6",     "0|INSERT", "2|C",      "67|1",
               "0|ATTRIB",   "1|pa", "10|1",     "20|1",     "0|SEQEND", "0|TEXT",
               "67|1",       "1|p",  "40|1",     "0|TEXT",   "1|m",      "40|1"})
      << "pl 0 #d7dde5 pen1 z=nan [5,5 6,6]\ntext \"m\" 0,0 h=1 r=0 #d7dde5 0 a=0/0 o=-1 e=0 "
         "f=\npaper 3";
  // Every layout of paper space: the other layouts are blocks "*Paper_Space…" (any case),
  // one for each entity, its vertices and attributes with it.
  QTest::newRow("paper space of every layout")
      << file({"0|LINE", "67|1", "10|0", "20|0", "11|1", "21|0", "0|LINE", "10|5", "20|5", "11|6",
               "21|6"},
              {}, {},
              {"0|BLOCK",
               "2|*Paper_Space",
               "0|ENDBLK",
               "0|BLOCK",
               "2|*Paper_Space0",
               "0|LINE",
               "67|1",
               "10|0",
               "20|0",
               "11|1",
               "21|0",
               "0|POLYLINE",
               "0|VERTEX",
               "10|0",
               "20|0",
               "0|VERTEX",
               "10|1",
               "20|1",
               "0|SEQEND",
               "0|INSERT",
               "2|X",
               "0|ATTRIB",
               "1|a",
               "0|SEQEND",
               "0|ENDBLK",
               "0|BLOCK",
               "2|*PAPER_SPACE1",
               "0|TEXT",
               "1|p",
               "0|ENDBLK",
               "0|BLOCK",
               "2|X",
               "0|LINE",
               "10|0",
               "20|0",
               "11|1",
               "21|0",
               "0|ENDBLK"})
      << "pl 0 #d7dde5 pen1 z=nan [5,5 6,6]\npaper 5";
}

void TstDxfImport::results() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  DxfImport::Result r;
  QString error;
  QVERIFY2(DxfText::import(bytes, &r, &error), qPrintable(error));
  QCOMPARE(DxfText::describe(r), expected);
}

// A forced scale of 0 means that the file's own unit is used, a point size of -1 means none, and
// an empty "line" skips the check of the coordinates.
void TstDxfImport::header_data() {
  QTest::addColumn<QStringList>("header");
  QTest::addColumn<double>("forced");
  QTest::addColumn<double>("scale");
  QTest::addColumn<double>("pointSize");
  QTest::addColumn<QString>("line");
  QTest::newRow("mm") << L{"9|$INSUNITS", "70|4"} << 0.0 << 0.001 << -1.0 << "1,2 3,2";
  // A forced scale replaces the file's unit rather than multiplying it, so the millimetre
  // coordinates come through unchanged.
  QTest::newRow("mm forced 1") << L{"9|$INSUNITS", "70|4"} << 1.0 << 1.0 << -1.0
                               << "1000,2000 3000,2000";
  QTest::newRow("microinch") << L{"9|$INSUNITS", "70|8"} << 0.0 << 2.54e-8 << -1.0 << "";
  QTest::newRow("mil") << L{"9|$INSUNITS", "70|9"} << 0.0 << 2.54e-5 << -1.0 << "";
  QTest::newRow("unitless") << L{"9|$INSUNITS", "70|0"} << 0.0 << 1.0 << -1.0 << "";
  QTest::newRow("not listed") << L{"9|$INSUNITS", "70|15"} << 0.0 << 1.0 << -1.0 << "";
  // The 70 stands five groups after the variable's name and is not taken as its value, so the
  // scale stays 1.
  QTest::newRow("no 70 near") << L{"9|$INSUNITS", "1|a", "1|b", "1|c", "1|d", "70|4"} << 0.0 << 1.0
                              << -1.0 << "";
  QTest::newRow("pdsize") << L{"9|$INSUNITS", "70|6", "9|$PDSIZE", "40|0.5"} << 0.0 << 1.0 << 0.5
                          << "";
  // The point size is a length in the drawing and is scaled too: 500 × 0.001 = 0.5.
  QTest::newRow("pdsize in mm") << L{"9|$INSUNITS", "70|4", "9|$PDSIZE", "40|500"} << 0.0 << 0.001
                                << 0.5 << "";
  // DXF uses a negative $PDSIZE for a size relative to the view, which is no length, so it counts
  // as not given.
  QTest::newRow("pdsize negative") << L{"9|$PDSIZE", "40|-5"} << 0.0 << 1.0 << -1.0 << "";
}

void TstDxfImport::header() {
  QFETCH(QStringList, header);
  QFETCH(double, forced);
  QFETCH(double, scale);
  QFETCH(double, pointSize);
  QFETCH(QString, line);
  DxfImport::Result r;
  QVERIFY(DxfText::import(file({"0|LINE", "10|1000", "20|2000", "11|3000", "21|2000"}, header), &r,
                          nullptr, forced));
  QCOMPARE(r.unitScale, scale);
  QCOMPARE(r.pointSize, pointSize);
  if (!line.isEmpty())
    QCOMPARE(
        DxfText::pt(r.polylines.at(0).points[0]) + ' ' + DxfText::pt(r.polylines.at(0).points[1]),
        line);

  // Three pairs only: no header scan at all.
  DxfImport::Result small;
  QVERIFY(DxfText::import(groups({"9|$INSUNITS", "70|4", "2|ENTITIES"}), &small));
  QCOMPARE(small.unitScale, 1.0);
}

void TstDxfImport::failures() {
  QString error;
  DxfImport::Result r;
  QVERIFY(!DxfText::import(QByteArray(), &r, &error));
  QCOMPARE(error, "Arquivo DXF vazio ou ilegível.");
  error.clear();
  QVERIFY(!DxfText::import("0\n", &r, &error));
  QCOMPARE(error, "Arquivo DXF vazio ou ilegível.");
  error.clear();
  DxfImport::Result layers;
  const QByteArray onlyTables = DxfText::section("TABLES", {"0|LAYER", "2|A", "62|1"});
  // The import fails for want of an ENTITIES section, yet the layers already read stay in the
  // result. An import that fails does not imply an empty result.
  QVERIFY(!DxfText::import(onlyTables + DxfText::groups({"0|EOF"}), &layers, &error));
  QCOMPARE(error, "O arquivo DXF não tem uma seção ENTITIES.");
  QCOMPARE(DxfText::describe(layers), "layer A #ff0000 on");
  QVERIFY(!layers.truncated);
  error.clear();
  // The same file cut before its EOF opens with its layers, said to be cut.
  DxfImport::Result cut;
  // Without the EOF pair the missing section is put down to a cut file. That is a success with the
  // truncated flag set, so a caller has to look at the flag and not only at the return value.
  QVERIFY(DxfText::import(onlyTables, &cut, &error));
  QVERIFY(error.isEmpty());
  QCOMPARE(DxfText::describe(cut), "layer A #ff0000 on");
  QVERIFY(cut.truncated);
  QCOMPARE(cut.entitiesRead, 0);
  QVERIFY(!DxfImport::importDxf("/nonexistent/x.dxf", r, &error));
  QCOMPARE(error, "Não foi possível abrir o arquivo: /nonexistent/x.dxf");
  // The bare name pair still finds a section written without its SECTION pair.
  DxfImport::Result bare;
  QVERIFY(DxfText::import(
      groups({"2|ENTITIES", "0|LINE", "10|0", "20|0", "11|1", "21|0", "0|ENDSEC"}), &bare));
  QCOMPARE(bare.polylines.size(), std::size_t(1));
}

// A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. At 5 degrees a
// step that is 36 steps and 37 points, with index 18 at the middle, (5,-5), and index 36 at the
// end. Closing the polyline adds the start once more.
void TstDxfImport::halfCircle() {
  for (bool closed : {false, true}) {
    DxfImport::Result r;
    QStringList e{"0|LWPOLYLINE", "10|0", "20|0", "42|1", "10|10", "20|0"};
    // The closed flag is put after the vertices, so the reader can close the ring only once it has
    // seen the whole entity.
    if (closed) e << "70|1";
    QVERIFY(DxfText::import(file(e), &r));
    const auto& p = r.polylines.at(0).points;
    QCOMPARE(p.size(), std::size_t(closed ? 38 : 37));
    QCOMPARE(p.front(), QPointF(0, 0));
    QVERIFY(std::hypot(p[36].x() - 10, p[36].y()) < 1e-9);
    QVERIFY(std::hypot(p[18].x() - 5, p[18].y() + 5) < 1e-9);  // counter-clockwise: below
    if (closed) QCOMPARE(p.back(), QPointF(0, 0));
  }
}

// The arc from 350 to 10 crosses zero and must sweep 20 degrees forward, not 340 back. It has 9
// points, 8 steps, where steps of 5 degrees would give only 4, so short arcs have a least number
// of steps. Point 4 is then the middle, at angle 0. The circle has 72 steps, and the one of radius
// 0 is dropped.
void TstDxfImport::arcsAndCircles() {
  DxfImport::Result r;
  QVERIFY(
      DxfText::import(file({"0|ARC", "10|0", "20|0", "40|1", "50|350", "51|10", "0|CIRCLE", "10|5",
                            "20|5", "40|2", "0|CIRCLE", "40|0", "0|ARC", "40|1", "50|0", "51|720"}),
                      &r));
  QCOMPARE(r.polylines.size(), std::size_t(3));
  QCOMPARE(r.polylines[0].points.size(), std::size_t(9));
  QVERIFY(std::fabs(r.polylines[0].points[4].x() - 1) < 1e-12);
  QCOMPARE(r.polylines[1].points.size(), std::size_t(73));
  QVERIFY(std::hypot(r.polylines[1].points.back().x() - 7, r.polylines[1].points.back().y() - 5) <
          1e-9);
  QCOMPARE(r.polylines[2].points.size(), std::size_t(145));  // a sweep of 720 is kept
}

void TstDxfImport::hostile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");
  // One block of 1000 records, a line and 999 points, inserted 6000 times below: a short file that
  // asks for six million copies.
  QStringList bomb{"0|BLOCK", "2|B", "0|LINE", "10|0", "20|0", "11|1", "21|1"};
  for (int i = 0; i < 999; ++i)
    bomb << "0|POINT"
         << "10|0"
         << "20|0";
  bomb << "0|ENDBLK";
  QStringList inserts;
  for (int i = 0; i < 6000; ++i)
    inserts << "0|INSERT"
            << "2|B";
  QTest::newRow("block bomb") << file(inserts, {}, {}, bomb) << "";
  // Thirty levels, each block inserting the next twice: 2^30 lines asked by one insertion.
  QStringList nest;
  // The second insertion at each level is moved by 1, so the copies do not coincide. N30, built
  // after the loop, holds only a line and ends the chain.
  for (int i = 0; i < 30; ++i)
    nest << "0|BLOCK" << QStringLiteral("2|N%1").arg(i) << "0|INSERT"
         << QStringLiteral("2|N%1").arg(i + 1) << "0|INSERT" << QStringLiteral("2|N%1").arg(i + 1)
         << "10|1"
         << "0|LINE"
         << "10|0"
         << "20|0"
         << "11|1"
         << "21|1"
         << "0|ENDBLK";
  nest << "0|BLOCK"
       << "2|N30"
       << "0|LINE"
       << "10|0"
       << "20|0"
       << "11|1"
       << "21|1"
       << "0|ENDBLK";
  QTest::newRow("nested block bomb") << file({"0|INSERT", "2|N0"}, {}, {}, nest) << "";
  QTest::newRow("blocks inserting each other")
      << file({"0|INSERT", "2|A"}, {}, {},
              {"0|BLOCK", "2|A", "0|INSERT", "2|B", "0|LINE", "10|0", "20|0", "11|1", "21|1",
               "0|ENDBLK", "0|BLOCK", "2|B", "0|INSERT", "2|A", "0|ENDBLK"})
      << "";
  // The sweeps of the first and second arc are 2e300 and -2e300, still finite, while the third has
  // an angle that is not a number.
  QTest::newRow("arc angles 1e300")
      << file({"0|ARC", "40|1", "50|-1e300", "51|1e300", "0|ARC", "40|1", "50|1e300", "51|-1e300",
               "0|ARC", "40|1", "50|nan", "51|1e308"})
      << "";
  // An array of 32767 × 32767 copies, of a block with a line and of an empty one, and empty
  // blocks inserting each other 200 times a level: cut at the copy limit, not endless.
  QTest::newRow("array bomb") << file({"0|INSERT", "2|E", "70|32767", "71|32767", "44|1", "45|1",
                                       "0|INSERT", "2|A", "70|32767", "71|32767", "44|1", "45|1",
                                       "0|INSERT", "2|B", "0|ATTRIB", "1|a", "0|SEQEND"},
                                      {}, {},
                                      {"0|BLOCK",  "2|E",      "0|ENDBLK", "0|BLOCK",  "2|A",
                                       "0|LINE",   "10|0",     "20|0",     "11|1",     "21|1",
                                       "0|ENDBLK", "0|BLOCK",  "2|B",      "0|INSERT", "2|E",
                                       "70|30000", "71|30000", "44|1",     "45|1",     "0|ENDBLK"})
                              << "";
  // Four levels of 200 insertions each ask for 200^4 = 1.6 billion copies of an empty block.
  // Nothing is ever drawn, so a limit that counted only drawn entities would never stop this.
  QStringList empties{"0|BLOCK", "2|E0", "0|ENDBLK"};
  for (int level = 1; level <= 4; ++level) {
    empties << "0|BLOCK" << QStringLiteral("2|E%1").arg(level);
    for (int k = 0; k < 200; ++k) empties << "0|INSERT" << QStringLiteral("2|E%1").arg(level - 1);
    empties << "0|ENDBLK";
  }
  QTest::newRow("empty blocks nested") << file({"0|INSERT", "2|E4"}, {}, {}, empties) << "";
  // Each part of the normal is finite, but its square overflows to infinity, so a length worked
  // out the plain way would spoil the coordinates.
  QTest::newRow("huge normal") << file({"0|CIRCLE", "40|1", "210|1e300", "220|1e300", "230|1e300",
                                        "0|LWPOLYLINE", "210|1e308", "10|0", "10|1"})
                               << "";
}

void TstDxfImport::hostile() {
  QFETCH(QByteArray, bytes);
  QElapsedTimer t;
  t.start();
  DxfImport::Result r;
  // A small copy limit keeps the case light; the limit works the same at its full size.
  QVERIFY(DxfImport::importDxfData(bytes, r, nullptr, 0, 100000));
  // The time is part of the test: a limit that trimmed the result only after all the copies had
  // been made would pass the counts below and fail here.
  QVERIFY(t.elapsed() < TimeScale::ms(20000));
  // The checks are chosen by the row's name. If a row is renamed in hostile_data and not here, it
  // falls through to the last branch, which only looks for finite coordinates, and its own counts
  // go unchecked.
  if (QByteArray(QTest::currentDataTag()) == "block bomb") {
    QVERIFY(r.blockCopiesCut);
    // 100 whole copies of 1000 records fit under the limit; the other 5900 are refused.
    QCOMPARE(r.polylines.size(), std::size_t(100));
    QCOMPARE(r.points.size(), std::size_t(100 * 999));
    QCOMPARE(r.unsupportedCount, 5900);
    QCOMPARE(r.unsupportedTypes, QStringList{"INSERT"});
  } else if (QByteArray(QTest::currentDataTag()) == "nested block bomb") {
    QVERIFY(r.blockCopiesCut);
    QVERIFY(r.polylines.size() <= std::size_t(100000));
  } else if (QByteArray(QTest::currentDataTag()) == "array bomb") {
    // The arrays of the empty block and of the line are refused whole; the block holding an
    // array of empty copies gives its attribute and stops at the limit.
    QVERIFY(r.blockCopiesCut);
    QVERIFY(r.polylines.empty());
    QCOMPARE(r.texts.size(), std::size_t(1));
    QCOMPARE(r.unsupportedCount, 2);
    QCOMPARE(r.unsupportedTypes, QStringList{"INSERT"});
  } else if (QByteArray(QTest::currentDataTag()) == "empty blocks nested") {
    QVERIFY(r.blockCopiesCut);
    QVERIFY(r.polylines.empty());
  } else if (QByteArray(QTest::currentDataTag()) == "blocks inserting each other") {
    // A's line once; B's insertion of A, which would start again, is not expanded.
    QCOMPARE(r.polylines.size(), std::size_t(1));
    QCOMPARE(r.unsupportedTypes, QStringList{"INSERT"});
    QCOMPARE(r.unsupportedCount, 1);
  } else if (QByteArray(QTest::currentDataTag()) == "arc angles 1e300") {
    // 1e300 - (-1e300) overflows to no sweep at all; the other two are odd but finite.
    QCOMPARE(r.polylines.size(), std::size_t(2));
    for (const auto& p : r.polylines)
      for (const QPointF& q : p.points) QVERIFY(std::isfinite(q.x()) && std::isfinite(q.y()));
  } else {
    for (const auto& p : r.polylines)
      for (const QPointF& q : p.points) QVERIFY(std::isfinite(q.x()) && std::isfinite(q.y()));
  }
}

// Either outcome of the read is accepted, as a fixture may be refused. What is checked is that a
// drawing that does open has finite coordinates once it is on the canvas, and that each file is
// done in time.
void TstDxfImport::fuzzSeedsOpen() {
  // The hostile fixtures of the fuzz target, opened as the window opens a file.
  const QDir seeds(TestPaths::sourceDir() + "/fuzz/corpus/fuzz_dxf_import");
  const QStringList files = seeds.entryList(QDir::Files);
  // QDir gives an empty list for a folder that is not there. Without this check a wrong path would
  // leave the loop with nothing to do and the test would pass.
  QVERIFY(files.size() >= 8);
  for (const QString& name : files) {
    QElapsedTimer t;
    t.start();
    DxfDrawing::Opened o;
    QString error;
    if (DxfDrawing::read(seeds.filePath(name), &o, &error)) {
      CadCanvas c;
      DxfDrawing::apply(c, o, seeds.filePath(name));
      for (std::size_t i = 0; i < c.polylines.size(); ++i)
        for (const QPointF& p : c.polylines.at(i))
          QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    }
    QVERIFY2(t.elapsed() < TimeScale::ms(20000), qPrintable(name));
  }
}

void TstDxfImport::concurrentImportsWait() {
  // Two imports on two threads: each sees only its own styles.
  const QByteArray a = file({"0|TEXT", "1|a", "7|S"}, {}, {"0|STYLE", "2|S", "3|arial.ttf"});
  const QByteArray b = file({"0|TEXT", "1|b", "7|S"}, {}, {"0|STYLE", "2|S", "3|tahoma.ttf"});
  // The threads count mismatches instead of using QCOMPARE, which on failure would only return
  // from the lambda. The counter is atomic because both threads add to it, and it is compared once
  // both are done.
  std::atomic<int> wrong{0};
  // Both files call their style S but give it a different font, so a style table shared between
  // the imports would show up as the wrong family. The 200 rounds give the two threads time to
  // overlap.
  auto run = [&](const QByteArray& bytes, const QString& family) {
    for (int i = 0; i < 200; ++i) {
      DxfImport::Result r;
      DxfImport::importDxfData(bytes, r);
      if (r.texts.size() != 1 || r.texts[0].fontFamily != family) ++wrong;
    }
  };
  QThread* t1 = QThread::create([&] { run(a, "Arial"); });
  QThread* t2 = QThread::create([&] { run(b, "Tahoma"); });
  t1->start();
  t2->start();
  // wait returns false when the time runs out, so a deadlock between the imports fails the test
  // instead of hanging it.
  QVERIFY(t1->wait(TimeScale::ms(60000)));
  QVERIFY(t2->wait(TimeScale::ms(60000)));
  // QThread::create leaves the object to its caller. It is deleted only after the wait, since
  // destroying a QThread that is still running ends the program.
  delete t1;
  delete t2;
  QCOMPARE(wrong.load(), 0);
}

// A file of millions of groups, larger than the part of the index the reader keeps at once:
// one polyline whose vertices span many parts (read twice over, as its reader walks its groups
// again), many lines after it, and a stray Latin-1 byte far into the file that makes the whole
// file Latin-1, the text near its start included. Read from the file and from memory alike.
void TstDxfImport::largeFile() {
  const int vertices = 1100000, lines = 100000;
  // The file opens with a UTF-8 BOM and its first text is valid UTF-8, yet the lone \xE7 near the
  // end decides: the BOM is still dropped, and the bytes C3 AD must come out as two Latin-1
  // letters.
  QByteArray bytes("\xEF\xBB\xBF");
  auto pair = [&](const char* code, const QByteArray& value) {
    bytes += code;
    bytes += "\r\n";
    bytes += value;
    bytes += "\r\n";
  };
  pair("0", "SECTION");
  pair("2", "ENTITIES");
  pair("0", "TEXT");
  pair("1", "S\xC3\xADtio");
  pair("10", "1");
  pair("20", "2");
  pair("0", "LWPOLYLINE");
  pair("8", "A");
  pair("90", QByteArray::number(vertices));
  for (int i = 0; i < vertices; ++i) {
    pair("10", QByteArray::number(i));
    // Y is 2i + 0.5, for example 6.5 for vertex 3. X and Y both grow with the index, so a vertex
    // lost, repeated or swapped where two parts meet shows up at its own place.
    pair("20", QByteArray::number(2 * i) + ".5");
  }
  for (int k = 0; k < lines; ++k) {
    pair("0", "LINE");
    pair("8", "B");
    pair("10", QByteArray::number(k));
    pair("20", QByteArray::number(k));
    pair("11", QByteArray::number(k + 1));
    pair("21", QByteArray::number(k));
  }
  pair("0", "TEXT");
  pair("1", "\xE7");
  pair("10", "3");
  pair("20", "4");
  pair("0", "ENDSEC");
  pair("0", "EOF");
  // Guards the case itself: 3 × 8 MiB is 25165824 bytes, and with smaller numbers above the file
  // might no longer span several parts of the index.
  QVERIFY(bytes.size() > 3 * (8 << 20));
  QTemporaryDir dir;
  const QString path = dir.filePath("large.dxf");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
  f.close();

  for (const bool fromFile : {true, false}) {
    DxfImport::Result r;
    QString error;
    QVERIFY2(fromFile ? DxfImport::importDxf(path, r, &error)
                      : DxfImport::importDxfData(bytes, r, &error),
             qPrintable(error));
    QVERIFY(!r.truncated);
    // Two texts, one polyline and the lines. Vertices are groups of their polyline and do not
    // count as entities.
    QCOMPARE(r.entitiesRead, 2 + 1 + lines);
    QCOMPARE(r.texts.size(), std::size_t(2));
    QCOMPARE(r.texts[0].text, QString::fromUtf8("S\u00C3\u00ADtio"));
    QCOMPARE(r.texts[0].pos, QPointF(1, 2));
    QCOMPARE(r.texts[1].text, QString::fromUtf8("\u00E7"));
    QCOMPARE(r.texts[1].pos, QPointF(3, 4));
    QCOMPARE(r.polylines.size(), std::size_t(1 + lines));
    const DxfImport::Polyline& p = r.polylines[0];
    QCOMPARE(p.layer, QString("A"));
    QCOMPARE(p.points.size(), std::size_t(vertices));
    // Compared in a plain loop that reports only the first wrong index, which tells where in the
    // file the reading went astray.
    for (int i = 0; i < vertices; ++i)
      if (p.points[std::size_t(i)] != QPointF(i, 2 * i + 0.5))
        QFAIL(qPrintable(QString("vértice %1").arg(i)));
    // The long polyline comes first in the file, so line k is polyline 1 + k and runs from (k,k)
    // to (k + 1,k).
    for (int k = 0; k < lines; ++k) {
      const DxfImport::Polyline& l = r.polylines[std::size_t(1 + k)];
      if (l.layer != "B" || l.points != std::vector<QPointF>{QPointF(k, k), QPointF(k + 1, k)})
        QFAIL(qPrintable(QString("linha %1").arg(k)));
    }
  }
}

void TstDxfImport::shortenedWhileRead_data() {
  QTest::addColumn<double>("keep");  // share of the file left
  QTest::newRow("nada") << 0.0;
  QTest::newRow("metade") << 0.5;
  // Not a share of the file: a negative value stands for the full size less one byte.
  QTest::newRow("menos um byte") << -1.0;
}

// Another program shortens the file just after it is mapped: the reader says so instead of
// ending the program on the pages gone from under it.
void TstDxfImport::shortenedWhileRead() {
  QFETCH(double, keep);
  QStringList body;
  for (int k = 0; k < 20000; ++k)
    body << "0|LINE"
         << "8|B"
         << "10|" + QString::number(k) << "20|0"
         << "11|" + QString::number(k + 1) << "21|0";
  const QByteArray bytes = DxfText::section("ENTITIES", body) + DxfText::groups({"0|EOF"});
  QTemporaryDir dir;
  const QString path = dir.filePath("cortado.dxf");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
  f.close();
  // Taking one byte off usually leaves every mapped page readable, so no access fails. The change
  // has to be noticed in another way than by a failed read, which is what sets this row apart from
  // the other two.
  const qint64 left = keep < 0 ? bytes.size() - 1 : qint64(bytes.size() * keep);
  // The hook is shared by the whole program and holds a reference to a local variable, so it must
  // be taken out before this function returns.
  MappedFile::setAfterMapHook([&](const QString& p) { QFile::resize(p, left); });
  DxfImport::Result r;
  QString error;
  const bool ok = DxfImport::importDxf(path, r, &error);
  // Cleared before the first check, and the outcome kept in ok until then: a failing QVERIFY
  // returns at once and would leave the hook in place for later imports, with a reference to a
  // variable that is gone.
  MappedFile::setAfterMapHook({});
  QVERIFY(!ok);
  // The message gives the file's name without its folder, unlike the one for a file that cannot be
  // opened, which gives the whole path.
  QCOMPARE(error, QString("O arquivo cortado.dxf mudou durante a leitura."));
  // Nothing half read may stay behind: groups taken from a changing file cannot be relied on, even
  // those from before the cut.
  QVERIFY(r.polylines.empty());
  QCOMPARE(r.entitiesRead, 0);
}

// Makes the main function that runs the slots. The .moc file is included after it because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstDxfImport)
#include "tst_dxf_import.moc"
