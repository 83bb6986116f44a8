// The shapefile reader on hand-built records and on files written by pyshp and ogr2ogr;
// coordinates checked against cs2cs.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include <unistd.h>

#include "gis/ShpImport.h"
#include "gis/ShpImportInternal.h"
#include "tests/common/RunTool.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/gis/ShpFixture.h"

using ShpImport::Layer;
using Lines = QList<QVector<QPointF>>;
// QtTest moves each data column through the metatype system, so Layer has to be declared to it
// before crafted_data can add a column of that type and crafted can fetch it.
Q_DECLARE_METATYPE(Layer)

namespace {

// Stands for "no elevation" in the expected layers. NaN is unequal even to itself, so a plain
// comparison of two such values fails; the tests go through json(), std::isnan or a small lambda
// instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The note expected where there is no .prj and the numbers are too large for degrees. It is
// compared whole, so a change of wording in the reader has to be repeated here.
const QString kMetres = QStringLiteral("sem .prj — coordenadas tratadas como UTM do desenho");

// Starts from a default Layer, so whatever a row leaves unset is expected at its default, as far
// as layerToJson writes it.
Layer expected(const QString& name, const QString& error = QString()) {
  Layer l;
  l.name = name;
  l.error = error;
  return l;
}

// One compact text for the whole layer, so a single comparison covers every field that layerToJson
// writes, and a failure shows both sides.
QString json(const Layer& l) {
  return QString::fromUtf8(QJsonDocument(ShpImport::layerToJson(l)).toJson(QJsonDocument::Compact));
}

// A file that cannot be opened reads as empty bytes with no report of its own; the trouble shows
// only in what is compared later.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// cs2cs of lon/lat (or x/y) lines from `from` to `to`.
QVector<QPointF> cs2cs(const QStringList& from, const QStringList& to,
                       const QVector<QPointF>& pts) {
  // Seventeen significant digits are enough to bring a double back exactly, so the text handed to
  // cs2cs loses nothing of the point.
  QByteArray in;
  for (const QPointF& p : pts)
    in += QByteArray::number(p.x(), 'g', 17) + ' ' + QByteArray::number(p.y(), 'g', 17) + '\n';
  // The call reads like "cs2cs EPSG:4674 +to EPSG:31983 -f %.6f", with the points on standard
  // input. Six decimals of a metre are far finer than the millimetre the caller allows.
  const RunTool::Result r =
      RunTool::run("cs2cs", from + QStringList{"+to"} + to + QStringList{"-f", "%.6f"}, in);
  QVector<QPointF> out;
  for (const QByteArray& line : r.out.split('\n')) {
    // cs2cs separates its columns with tabs and blanks; simplified() makes each run one blank. The
    // empty piece after the last newline gives a single field and is skipped, so the result has
    // one point per line that held two columns.
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 2) out.append(QPointF(f[0].toDouble(), f[1].toDouble()));
  }
  return out;
}

}  // namespace

// Each test hands the reader bytes or a file and compares the whole outcome, error text included.
// QtTest runs initTestCase first, then each slot once per row of the _data slot of the same name.
// The crafted tests build their records in memory, the others read what initTestCase generated;
// files that tests add go into the same temporary folder, which is removed with the object.
class TstShpImport : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Folder of the generated files, inside dir. It is empty until initTestCase sets it, and the
  // tests that read from it depend on that.
  QString fixtures;

 private slots:
  void initTestCase();
  void crafted_data();
  void crafted();
  void dbfMemoryAndFile_data();
  void dbfMemoryAndFile();
  void dbfElevationFieldCase_data();
  void dbfElevationFieldCase();
  void dbfTextFieldNames_data();
  void dbfTextFieldNames();
  void dbfFieldNames();
  void dbfTextEncoding_data();
  void dbfTextEncoding();
  void dbfHostile_data();
  void dbfHostile();
  void pointsFromProducersMatchCs2cs_data();
  void pointsFromProducersMatchCs2cs();
  void contoursInFeetAndHoles();
  void zipArchives();
  void zipMemberSizes_data();
  void zipMemberSizes();
  void zipWhereAnotherAccountWrites_data();
  void zipWhereAnotherAccountWrites();
  void fileErrors();
};

// Runs the generator script once, with the folder to fill as its argument. If it fails, QtTest
// runs none of the other tests, so a broken generator shows as one failure carrying the script's
// own error output.
void TstShpImport::initTestCase() {
  fixtures = dir.filePath("shp");
  const RunTool::Result r = RunTool::python(
      QString::fromUtf8(readAll(TestPaths::data("gis/make_shapefiles.py"))), {fixtures});
  QVERIFY2(r.exitCode == 0, r.err.constData());
}

// Each row holds the .shp bytes, the .dbf bytes (empty for no table) and the layer expected back.
// The layers are named "t" because that is the name crafted passes to the reader.
void TstShpImport::crafted_data() {
  using namespace ShpFixture;
  QTest::addColumn<QByteArray>("shp");
  QTest::addColumn<QByteArray>("dbf");
  QTest::addColumn<Layer>("want");

  // A .shp header takes 100 bytes, so 99 is the longest input that cannot hold one.
  QTest::newRow("99 bytes") << Shp().bytes().left(99) << QByteArray()
                            << expected("t", "não é um arquivo .shp válido");
  QByteArray wrongCode = Shp().bytes();
  // The file code is 9994, stored big-endian as 00 00 27 0A. Changing the fourth byte to 0B makes
  // it 9995 and leaves the rest of the header as it was.
  wrongCode[3] = 0x0B;
  QTest::newRow("file code") << wrongCode << QByteArray()
                             << expected("t", "não é um arquivo .shp válido");
  {
    // Both records are well formed but hold nothing to draw, and a layer with nothing in it is
    // reported as an error rather than returned empty.
    Shp s;
    s.add(0);
    s.add(0);
    QTest::newRow("only null shapes")
        << s.bytes() << QByteArray()
        << expected("t", "o arquivo não tem polígonos, linhas nem pontos");
  }
  {
    // Null shapes advance the record index: dBASE record 3 belongs to shape record 3.
    Shp s;
    s.add(0);
    s.add(0);
    s.add(0);
    s.point(330000, 7395000);
    // The point is the fourth record, so it must get "4.5". A reader that counted only the shapes
    // it keeps would give it "1".
    const QByteArray d = dbf({{"COTA", 'N', 8}}, {{"1"}, {"2"}, {"3"}, {"4.5"}});
    Layer w = expected("t");
    w.points = {QPointF(330000, 7395000)};
    w.pointElevations = {4.5};
    w.elevationField = "COTA";
    w.crsNote = kMetres;
    QTest::newRow("null shapes count") << s.bytes() << d << w;
  }
  {
    const QVector<QPointF> closed{
        {330000, 7395000}, {330010, 7395000}, {330010, 7395010}, {330000, 7395000}};
    const QVector<QPointF> open{{331000, 7395000}, {331010, 7395000}, {331010, 7395010}};
    const QVector<QPointF> single{{332000, 7395000}};
    Shp s;
    // Type 5 is a polygon. Its three parts are a ring that already ends on its first point, one
    // that does not, and a lone point.
    s.poly(5, {closed, open, single});
    Layer w = expected("t");
    // The first ring keeps its four points, the second grows from three to four by repeating its
    // front, and the lone point is gone. The lists below run parallel to lines, so they have two
    // entries, not three.
    w.lines = {closed, open + QVector<QPointF>{open.front()}};
    w.lineElevations = {kNaN, kNaN};
    w.lineHoles = {false, false};
    w.crsNote = kMetres;
    QTest::newRow("rings closed once, one-point part dropped") << s.bytes() << QByteArray() << w;
  }
  {
    Shp s;
    s.pointZ(330000, 7395000, 5);
    s.pointZ(330001, 7395001, 7);
    const QByteArray d = dbf({{"COTA", 'N', 8}}, {{"0"}, {""}});
    Layer w = expected("t");
    w.points = {QPointF(330000, 7395000), QPointF(330001, 7395001)};
    // The first point has z 5 but the table says 0, and 0 is a real elevation, so it stays 0. The
    // second has a blank cell and falls back on its z of 7.
    w.pointElevations = {0, 7};
    w.elevationField = "COTA";
    w.crsNote = kMetres;
    QTest::newRow("PointZ: table 0 kept, blank takes z") << s.bytes() << d << w;
  }
  {
    const QVector<QPointF> a{{330000, 7395000}, {330100, 7395000}};
    Shp s;
    s.poly(13, {a}, {0, 0});
    s.poly(13, {a}, {10, 20});
    Layer w = expected("t");
    w.lines = {a, a};
    // A line has one elevation, the mean of its z values: 10 and 20 give 15. All zeros count as no
    // elevation, unlike a 0 written in the table, which the PointZ row keeps.
    w.lineElevations = {kNaN, 15};
    w.lineHoles = {false, false};
    w.crsNote = kMetres;
    QTest::newRow("PolyLineZ: mean z, zero is none") << s.bytes() << QByteArray() << w;
  }
  {
    const QVector<QPointF> a{{330000, 7395000}, {330100, 7395000}};
    Shp s;
    // Each of the four records carries one extreme 32-bit count, either 2^31-1 or -2^31.
    // Multiplied by the 16 bytes of a point in 32-bit arithmetic such a count would wrap round, so
    // it has to be judged before it is used. All four records are dropped, which leaves a layer
    // with nothing in it.
    s.poly(3, {a}, {}, 0x7fffffff);
    s.poly(3, {a}, {}, std::nullopt, 0x7fffffff);
    s.poly(3, {a}, {}, qint32(0x80000000));
    s.poly(3, {a}, {}, std::nullopt, qint32(0x80000000));
    QTest::newRow("counts near 2^31")
        << s.bytes() << QByteArray()
        << expected("t", "o arquivo não tem polígonos, linhas nem pontos");
  }
  {
    Shp s;
    s.point(330000, 7395000);
    s.add(1, QByteArray(16, '\0'), -4);  // negative length ends the reading
    s.point(330001, 7395001);
    // The third record is well formed and still not expected: without a usable length there is no
    // telling where the next record starts. What was read before the bad one is kept, with no
    // error.
    Layer w = expected("t");
    w.points = {QPointF(330000, 7395000)};
    w.pointElevations = {kNaN};
    w.crsNote = kMetres;
    QTest::newRow("negative record length") << s.bytes() << QByteArray() << w;
  }
  {
    Shp s;
    s.point(330000, 7395000);
    QByteArray b = s.bytes();
    // A point's content ends with the eight bytes of y, so four bytes less cut that number in
    // half. The record is dropped whole instead of being read in part.
    b.chop(4);  // the last record runs past the end
    QTest::newRow("truncated record")
        << b << QByteArray() << expected("t", "o arquivo não tem polígonos, linhas nem pontos");
  }
  {
    Shp s;
    s.point(330000, 7395000);
    // One bad coordinate, x here and y in the next record, is enough to drop the point. Its
    // elevation entry goes too, so both lists end with one element.
    s.point(kNaN, 7395000);
    s.point(330002, std::numeric_limits<double>::infinity());
    Layer w = expected("t");
    w.points = {QPointF(330000, 7395000)};
    w.pointElevations = {kNaN};
    w.crsNote = kMetres;
    QTest::newRow("non-finite points dropped") << s.bytes() << QByteArray() << w;
  }
  {
    // Z and COTA: COTA wins; a COTA of character type is no candidate.
    Shp s;
    s.point(330000, 7395000);
    // The rows below reuse this layer and change it step by step. Each newRow takes a copy of it
    // as it stands, so later changes do not reach earlier rows.
    Layer w = expected("t");
    w.points = {QPointF(330000, 7395000)};
    w.pointElevations = {12};
    w.elevationField = "Z";
    w.crsNote = kMetres;
    QTest::newRow("character COTA ignored")
        << s.bytes() << dbf({{"COTA", 'C', 8}, {"Z", 'N', 8}}, {{"99", "12"}}) << w;
    // COTA comes second in this table and still wins, so the choice goes by name and not by
    // position. It also shows that type 'F' counts as numeric like 'N'.
    w.pointElevations = {99};
    w.elevationField = "COTA";
    QTest::newRow("COTA before Z")
        << s.bytes() << dbf({{"Z", 'N', 8}, {"COTA", 'F', 8}}, {{"12", "99"}}) << w;
    // The field name marks the values as feet: 100 x 0.3048 = 30.48 m.
    w.pointElevations = {30.48};
    w.elevationField = "ELEV_FT";
    QTest::newRow("feet") << s.bytes() << dbf({{"ELEV_FT", 'N', 8}}, {{"100"}}) << w;
    // elevationField stays "ELEV_FT" from the row before: the field is chosen and reported even
    // when its value cannot be read, and only the elevation becomes none.
    w.pointElevations = {kNaN};
    QTest::newRow("1.234,5 is no number")
        << s.bytes() << dbf({{"ELEV_FT", 'N', 8}}, {{"1.234,5"}}) << w;
  }
}

void TstShpImport::crafted() {
  QFETCH(QByteArray, shp);
  QFETCH(QByteArray, dbf);
  QFETCH(Layer, want);
  // No .prj text is passed, and the drawing's zone is 23. That is why the rows with points or
  // lines expect the note about metres.
  const Layer got = ShpImport::read(shp, QString(), "t", 23, dbf);
  QCOMPARE(json(got), json(want));
}

// The two readers have an expected value each because they do not accept quite the same text; a
// change to one must not be assumed to hold for the other.
void TstShpImport::dbfMemoryAndFile_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<double>("memory");
  QTest::addColumn<double>("file");
  QTest::newRow("plain") << "12.5" << 12.5 << 12.5;
  QTest::newRow("comma") << "12,5" << 12.5 << 12.5;
  // The one row where the readers differ: a blank between digits spoils the number for the memory
  // reader, while the file reader skips it and gives 1234.
  QTest::newRow("1 234") << "1 234" << kNaN << 1234.0;
  QTest::newRow("1.234,5") << "1.234,5" << kNaN << kNaN;
  QTest::newRow("blank") << "" << kNaN << kNaN;
  QTest::newRow("exponent") << "1e2" << 100.0 << 100.0;
  // This row and the next two hold text that C's strtod accepts as a number. Both readers must
  // give no elevation for it.
  QTest::newRow("hex") << "0x10" << kNaN << kNaN;
  QTest::newRow("nan") << "nan" << kNaN << kNaN;
  QTest::newRow("inf") << "inf" << kNaN << kNaN;
}

void TstShpImport::dbfMemoryAndFile() {
  QFETCH(QString, value);
  QFETCH(double, memory);
  QFETCH(double, file);
  // The first record is always 7, a check that the right column was found. NOME stands in front of
  // COTA, so a wrong field offset would show at once.
  const QByteArray table =
      ShpFixture::dbf({{"NOME", 'C', 5}, {"COTA", 'N', 12}}, {{"a", "7"}, {"b", value}});
  const QString path = dir.filePath("t.dbf");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(table);
  // Closing writes out what QFile still buffers; the reader opens the path by itself and would
  // otherwise risk seeing a shorter table.
  f.close();
  QString n1, n2;
  const QVector<double> m = ShpImport::cotasDoDbf(table, &n1);
  const QVector<double> d = ShpImport::cotasDoDbfArquivo(path, &n2);
  QCOMPARE(n1, QString("COTA"));
  QCOMPARE(n2, QString("COTA"));
  QCOMPARE(m.size(), 2);
  QCOMPARE(d.size(), 2);
  QCOMPARE(m[0], 7.0);
  QCOMPARE(d[0], 7.0);
  // Two NaNs count as equal here, since both mean that there is no elevation.
  const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  QVERIFY2(same(m[1], memory), qPrintable(QString::number(m[1])));
  QVERIFY2(same(d[1], file), qPrintable(QString::number(d[1])));
}

// Tables written by pyshp with field names in other cases: both elevation readers (memory
// and file) take the same field, named in capitals.
void TstShpImport::dbfElevationFieldCase_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QVector<double>>("values");
  QTest::newRow("elevation field in lower case") << "caixa_cota.dbf" << QVector<double>{7, 12.5};
  // The text field comes first and must be passed over, not end the search. The values are the
  // same as in the other table.
  QTest::newRow("text field of the same name first")
      << "caixa_dupla.dbf" << QVector<double>{7, 12.5};
}

void TstShpImport::dbfElevationFieldCase() {
  QFETCH(QString, table);
  QFETCH(QVector<double>, values);
  const QString path = fixtures + "/" + table;
  QString memoryName, fileName;
  QCOMPARE(ShpImport::cotasDoDbf(readAll(path), &memoryName), values);
  QCOMPARE(ShpImport::cotasDoDbfArquivo(path, &fileName), values);
  // The name comes back in capitals although the field of caixa_cota.dbf is written "cota", as
  // dbfFieldNames shows.
  QCOMPARE(memoryName, QString("COTA"));
  QCOMPARE(fileName, QString("COTA"));
}

// The text reader takes the names its caller lists as they are written ("Nome", "TALHAO").
void TstShpImport::dbfTextFieldNames_data() {
  QTest::addColumn<QStringList>("wanted");
  QTest::addColumn<QStringList>("texts");
  // There is one entry per record, so a record without text gives an empty string instead of being
  // left out.
  QTest::newRow("as written") << QStringList{"Nome"} << QStringList{"Sede", ""};
  // The choice is made record by record in the order asked for: the first has no TALHAO and falls
  // back on its Nome, "Sede", while the second gives "T-7".
  QTest::newRow("first with text wins")
      << QStringList{"TALHAO", "Nome"} << QStringList{"Sede", "T-7"};
  // When none of the names is in the table the result is an empty list, not one blank per record.
  QTest::newRow("another case is another name") << QStringList{"NOME", "Talhao"} << QStringList{};
  QTest::newRow("missing before present")
      << QStringList{"StandID", "Nome"} << QStringList{"Sede", ""};
}

void TstShpImport::dbfTextFieldNames() {
  QFETCH(QStringList, wanted);
  QFETCH(QStringList, texts);
  QCOMPARE(ShpImport::textosDoDbfArquivo(fixtures + "/caixa_nomes.dbf", wanted), texts);
}

// The field names as written, in table order; none for a table that is not there.
void TstShpImport::dbfFieldNames() {
  QCOMPARE(ShpImport::camposDoDbfArquivo(fixtures + "/caixa_nomes.dbf"),
           (QStringList{"Nome", "TALHAO"}));
  QCOMPARE(ShpImport::camposDoDbfArquivo(fixtures + "/caixa_cota.dbf"),
           (QStringList{"NOME", "cota"}));
  // A table that cannot be opened gives no names and no error, so a caller cannot tell it from a
  // table without usable fields.
  QCOMPARE(ShpImport::camposDoDbfArquivo(fixtures + "/nada.dbf"), QStringList());
}

// 8-bit text is Windows-1252 (bytes 0x80-0x9F included), UTF-8 text stays UTF-8.
void TstShpImport::dbfTextEncoding_data() {
  QTest::addColumn<QString>("table");
  QTest::newRow("cp1252") << "nomes_cp1252.dbf";
  QTest::newRow("utf-8") << "nomes_utf8.dbf";
}

void TstShpImport::dbfTextEncoding() {
  QFETCH(QString, table);
  // Both tables must give the same strings. In Windows-1252 the dash, the curly quotes and the
  // euro sign are single bytes between 0x80 and 0x9F; read as Latin-1 they would become control
  // characters.
  QCOMPARE(ShpImport::textosDoDbfArquivo(fixtures + "/" + table, {"Nome"}),
           (QStringList{QString::fromUtf8("Talhão 1 – Sul"), QString::fromUtf8("Gleba “B” € 2")}));
}

// Broken tables from the fuzz corpus: no field and no text, and no crash.
void TstShpImport::dbfHostile_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("header cut short") << "cabecalho_cortado.dbf" << QStringList() << QStringList();
  QTest::newRow("record size 0") << "registro_zero.dbf" << QStringList() << QStringList();
  QTest::newRow("more fields than the header holds")
      << "campos_demais.dbf" << QStringList() << QStringList();
  // Only the field that reaches past the record is lost. Nome is still listed and read in both
  // records.
  QTest::newRow("field past the record")
      << "campo_fora.dbf" << QStringList{"Nome"} << QStringList{"Sede", "Mata"};
}

void TstShpImport::dbfHostile() {
  QFETCH(QString, file);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, texts);
  const QString path = TestPaths::sourceDir() + "/fuzz/corpus/fuzz_dbf_campos/" + file;
  // Needed because a table that is not there also gives empty lists: without this check the first
  // three rows would pass with no file at all.
  QVERIFY(QFileInfo::exists(path));
  QCOMPARE(ShpImport::camposDoDbfArquivo(path), fields);
  QCOMPARE(ShpImport::textosDoDbfArquivo(path, {"Nome", "Longo"}), texts);
}

void TstShpImport::pointsFromProducersMatchCs2cs_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("from");
  QTest::addColumn<QString>("note");
  QTest::newRow("SIRGAS 2000 geographic with .prj")
      << "pontos4674.shp" << QStringList{"EPSG:4674"} << "SIRGAS 2000";
  // With no .prj the size of the numbers decides: these are taken as degrees, while values such as
  // 330000 are taken as metres.
  QTest::newRow("degrees without .prj")
      << "pontos_sem_prj.shp" << QStringList{"EPSG:4674"}
      << "sem .prj — coordenadas em graus, tratadas como SIRGAS 2000";
  QTest::newRow("SAD69 / UTM 23S")
      << "sad69.shp" << QStringList{"EPSG:29193"} << "SAD 1969 UTM Zone 23S";
}

void TstShpImport::pointsFromProducersMatchCs2cs() {
  QFETCH(QString, file);
  QFETCH(QStringList, from);
  QFETCH(QString, note);
  QString err;
  // Zone 23 makes the reader deliver SIRGAS 2000 / UTM 23S, which is EPSG:31983, the system the
  // expected points are converted to below.
  const QList<Layer> layers = ShpImport::readFile(fixtures + "/" + file, 23, &err);
  QCOMPARE(layers.size(), 1);
  const Layer& l = layers[0];
  QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
  QCOMPARE(l.crsNote, note);
  // The source points as the producer wrote them, through cs2cs.
  const QVector<QPointF> lonLat{{-47.9, -15.8}, {-45.25, -23.5}, {-44.1, -2.5}};
  // Takes as many source points as the layer has, so a file may hold fewer than the three listed.
  QVector<QPointF> src = lonLat.mid(0, l.points.size());
  // This file holds projected coordinates, so its source points are easting and northing already
  // and must not be swapped below.
  if (from[0] == "EPSG:29193") {
    QVector<QPointF> latLon;
    for (const QPointF& p : src) latLon.append(QPointF(p.y(), p.x()));
    src = cs2cs({"EPSG:4674"}, {"EPSG:29193"}, latLon);  // as ogr2ogr made the file
  }
  // cs2cs with EPSG codes takes latitude first for geographic systems.
  QVector<QPointF> in = src;
  if (from[0] == "EPSG:4674")
    for (QPointF& p : in) p = QPointF(p.y(), p.x());
  const QVector<QPointF> want = cs2cs(from, {"EPSG:31983"}, in);
  // Guards the loop, which indexes both lists: a line that cs2cs answered with fewer than two
  // columns is absent from want.
  QCOMPARE(want.size(), l.points.size());
  for (int i = 0; i < want.size(); ++i) {
    // One millimetre in each axis; the message gives both points, so a shift of datum can be told
    // from a swap of axes.
    QVERIFY2(std::abs(l.points[i].x() - want[i].x()) < 1e-3 &&
                 std::abs(l.points[i].y() - want[i].y()) < 1e-3,
             qPrintable(QString("%1: %2 %3 vs %4 %5")
                            .arg(i)
                            .arg(l.points[i].x(), 0, 'f', 4)
                            .arg(l.points[i].y(), 0, 'f', 4)
                            .arg(want[i].x(), 0, 'f', 4)
                            .arg(want[i].y(), 0, 'f', 4)));
  }
  if (file == "pontos4674.shp") {
    QCOMPARE(l.elevationField, QString("COTA"));
    QCOMPARE(l.pointElevations, (QVector<double>{100, 101, 102}));
  }
}

void TstShpImport::contoursInFeetAndHoles() {
  QString err;
  const QList<Layer> c = ShpImport::readFile(fixtures + "/curvas_pes.shp", 23, &err);
  QCOMPARE(c.size(), 1);
  QCOMPARE(c[0].elevationField, QString("ELEV_FT"));
  QCOMPARE(c[0].lineElevations.size(), 2);
  QCOMPARE(c[0].lineElevations[0], 30.48);
  // A contour without an elevation keeps its entry in the list, so elevations and lines go on
  // matching by index.
  QVERIFY(std::isnan(c[0].lineElevations[1]));
  QCOMPARE(c[0].crsNote, kMetres);

  const QList<Layer> h = ShpImport::readFile(fixtures + "/furo.shp", 23, &err);
  QCOMPARE(h.size(), 1);
  QCOMPARE(h[0].lines.size(), 2);
  // The outer ring comes first and the hole second. Both are plain lines of the layer, told apart
  // only by this flag.
  QCOMPARE(h[0].lineHoles, (QVector<bool>{false, true}));
  QCOMPARE(h[0].lines[1].front(), QPointF(330100, 7395100));
}

void TstShpImport::zipArchives() {
  const QDir tmp(QDir::tempPath());
  // Taken before the archive is read, so that anything the extraction leaves in the temporary
  // folder shows as a difference later.
  const QStringList before = tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QString err;
  const QList<Layer> layers = ShpImport::readFile(fixtures + "/camadas.zip", 23, &err);
  QCOMPARE(layers.size(), 2);
  QStringList names;
  for (const Layer& l : layers) names << l.name;
  // Sorted because the order of the layers is not part of what is checked. The name "fuga" shows
  // that a member whose path climbs out of the archive is reduced to its bare file name.
  names.sort();
  QCOMPARE(names, (QStringList{"fuga", "pontos4674"}));
  for (const Layer& l : layers)
    if (l.name == "pontos4674") QCOMPARE(l.pointElevations, (QVector<double>{100, 101, 102}));
  // Nothing left behind, and nothing written where the climbing member pointed.
  QCOMPARE(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  QVERIFY(!QFileInfo::exists(QDir::cleanPath(QDir::tempPath() + "/../../fuga.shp")));
  QVERIFY(!QFileInfo::exists(fixtures + "/../../fuga.shp"));

  // A readable archive without a shapefile and a file that is no archive give different messages,
  // so the user learns which it was.
  QVERIFY(ShpImport::readFile(fixtures + "/sem_shp.zip", 23, &err).isEmpty());
  QCOMPARE(err, QString("O .zip não tem nenhum .shp."));
  QFile bad(dir.filePath("ruim.zip"));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write("PK nada");
  bad.close();
  QVERIFY(ShpImport::readFile(bad.fileName(), 23, &err).isEmpty());
  QVERIFY2(err.startsWith("Não foi possível abrir o .zip"), qPrintable(err));
}

// A member's sizes judged before and while it is unpacked: one that declares more than the
// reader takes is refused before a byte is written, one whose data run past what it declares
// stops there; each says why, not that the .zip holds no .shp.
void TstShpImport::zipWhereAnotherAccountWrites_data() {
  QTest::addColumn<int>("mode");  // the temporary folder's
  QTest::addColumn<bool>("refused");
  // In a folder of mode 0777 any account may rename or delete entries that belong to others. The
  // sticky bit of 01777 reserves that to the owners of the entry and of the folder.
  QTest::newRow("open to all") << 0777 << true;
  QTest::newRow("sticky") << 01777 << false;
}

// Another account that may write the temporary folder takes every new folder and file it can
// for its own, with links to its own shapefile in them: the extraction is refused in a folder
// it could swap, saying why; where it cannot (sticky) the layers are the zip's, whole.
void TstShpImport::zipWhereAnotherAccountWrites() {
  QFETCH(int, mode);
  QFETCH(bool, refused);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  QString err;
  QJsonArray expected;
  // What the archive gives in the ordinary temporary folder is the measure for the sticky case.
  for (const Layer& l : ShpImport::readFile(fixtures + "/camadas.zip", 23, &err))
    expected.append(ShpImport::layerToJson(l));
  QCOMPARE(expected.size(), 2);
  const QString temp = place.folder("tmp", mode_t(mode));
  const QString theirs = place.folder("deles", 0755);
  QVERIFY(!temp.isEmpty() && !theirs.isEmpty());
  const QString parcel = theirs + "/parcela.shp";
  QVERIFY(QFile::copy(fixtures + "/furo.shp", parcel));
  QVERIFY(::chown(QFile::encodeName(parcel).constData(), other.uid(), other.gid()) == 0);
  // The names are those the extraction creates, so the links compete for the very files the reader
  // is about to write.
  LinkPlanter planter(other, temp, parcel,
                      {"fuga.shp", "pontos4674.shp", "pontos4674.dbf", "pontos4674.prj"});
  QString why;
  // The planter must be at work before the archive is read; otherwise the test would pass without
  // any contest.
  QVERIFY2(planter.started(&why), qPrintable(why));
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp));
  QJsonArray got;
  for (const Layer& l : ShpImport::readFile(fixtures + "/camadas.zip", 23, &err))
    got.append(ShpImport::layerToJson(l));
  // Put back before the first comparison: a failing QCOMPARE leaves the function at once, and the
  // tests that follow would inherit the special folder.
  qputenv("TMPDIR", oldTemp);
  planter.stop();
  if (refused) {
    QCOMPARE(got, QJsonArray());
    QCOMPARE(err, QString("Não foi possível criar a pasta temporária para abrir o .zip: a pasta "
                          "temporária %1 não serve para trabalho, outra conta poderia trocar o "
                          "que se põe nela: Outra conta deste computador pode gravar na pasta %1")
                      .arg(temp));
  } else {
    QCOMPARE(got, expected);
  }
  // Hidden entries are counted too: neither outcome may leave a working folder behind.
  QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList());
}

void TstShpImport::zipMemberSizes_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("error");
  // 4,000,000,000 is above the limit of 2,147,483,646, so the declared size alone is enough to
  // refuse the member, however little data it really has.
  QTest::newRow("declara 4 GB")
      << "declara"
      << "Não foi possível abrir o .zip: a.shp passa de 2.147.483.646 bytes descompactado, o "
         "limite do que se importa";
  QTest::newRow("dados além do declarado")
      << "encolhe"
      << "Não foi possível abrir o .zip: entrada do zip com tamanho errado: a.shp (os dados "
         "passam do tamanho que o cabeçalho declara)";
}

void TstShpImport::zipMemberSizes() {
  QFETCH(QString, how);
  QFETCH(QString, error);
  // The row's key is part of the name, so the rows do not overwrite each other's archive.
  const QString zip = dir.filePath("tamanhos_" + how + ".zip");
  // Python writes a valid archive and then changes the uncompressed size in both places that state
  // it: 22 bytes into the local header and 24 bytes into the central directory entry. The two
  // agree, so the refusal cannot come from a mismatch between them. With "encolhe" they declare 10
  // bytes, while furo.shp, like any .shp, has a header of 100.
  const RunTool::Result made = RunTool::python(
      "import struct, sys, zipfile\n"
      "out, how, src = sys.argv[1:4]\n"
      "data = open(src, 'rb').read()\n"
      "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.writestr('a.shp', data)\n"
      "b = bytearray(open(out, 'rb').read())\n"
      "size = {'declara': 4000000000, 'encolhe': 10}.get(how)\n"
      "if size is not None:\n"
      "    struct.pack_into('<I', b, 22, size)\n"
      "    struct.pack_into('<I', b, b.rfind(b'PK\\x01\\x02') + 24, size)\n"
      "open(out, 'wb').write(b)\n",
      {zip, how, fixtures + "/furo.shp"});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  const QDir tmp(QDir::tempPath());
  const QStringList before = tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QString err;
  QVERIFY(ShpImport::readFile(zip, 23, &err).isEmpty());
  QCOMPARE(err, error);
  // The second row is stopped after unpacking has begun, so this also checks that what was already
  // written is removed.
  QCOMPARE(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TstShpImport::fileErrors() {
  QString err;
  QVERIFY(ShpImport::readFile(dir.filePath("nada.shp"), 23, &err).isEmpty());
  // The message gives the file name alone, without its folder.
  QCOMPARE(err, QString("Não foi possível abrir nada.shp"));
  // A projected .prj GDAL cannot read, not naming the drawing's zone: the layer says why.
  ShpFixture::Shp s;
  s.point(330000, 7395000);
  const Layer l = ShpImport::read(s.bytes(), "PROJCS[\"Inventado\",UNIT[\"metre\",1]]", "t", 23);
  QVERIFY2(l.error.startsWith("Não foi possível converter as coordenadas: "), qPrintable(l.error));
  // Named as our own zone in the south: taken as they are.
  const Layer ok =
      ShpImport::read(s.bytes(), "PROJCS[\"SIRGAS_2000_UTM_Zone_23S\",UNIT[\"metre\",1]]", "t", 23);
  QVERIFY2(ok.error.isEmpty(), qPrintable(ok.error));
  // The coordinates come through unchanged: matching the zone by name means that nothing is
  // converted, even though GDAL cannot read this text.
  QCOMPARE(ok.points, (QVector<QPointF>{QPointF(330000, 7395000)}));
}

QTEST_MAIN(TstShpImport)
#include "tst_shpimport.moc"
