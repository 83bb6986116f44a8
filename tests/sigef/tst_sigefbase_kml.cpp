// KML parcels and lines, and the KML inside KMZ archives written by Python's zipfile and
// by ogr2ogr.
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "sigef/SigefBase.h"
#include "tests/common/AddressLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace {

QByteArray kml(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml "
         "xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" +
         body + "</Document></kml>";
}

// One document for the parse, line and KMZ cases. It holds a closed outer ring and a hole of four
// points each under one name, an unnamed line of two points and a named point. SigefBase::parseKml
// makes 2 parcels of it, readKmlLines with a minimum of 2 makes 3 lines. The name directly under
// Document belongs to no placemark.
const QByteArray kTalhao = kml(
    "<name>Fazenda</name><Placemark><name>Talhão 1</name><Polygon>"
    "<outerBoundaryIs><LinearRing><coordinates>-47.1,-22.2,0 -47.2,-22.2,0 -47.2,-22.3,0 "
    "-47.1,-22.2,0"
    "</coordinates></LinearRing></outerBoundaryIs>"
    "<innerBoundaryIs><LinearRing><coordinates>-47.15,-22.22 -47.16,-22.22 -47.16,-22.23 "
    "-47.15,-22.22"
    "</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>"
    "<Placemark><LineString><coordinates>-47.3,-22.1 "
    "-47.4,-22.1</coordinates></LineString></Placemark>"
    "<Placemark><name>P</name><Point><coordinates>-47.5,-22.5,0</coordinates></Point></Placemark>");

// Flattens a result to one text, so a failed comparison shows every parcel at once: "A:0,0 1,0 |
// :2,2 3,2" would be a parcel named A and one without a name. No parcels give an empty text.
QString parcelsText(const SigefBase::Result& r) {
  QStringList out;
  for (const auto& p : r.parcels) {
    QStringList pts;
    // Twelve significant digits print -47.1 as it was typed and hide the binary tail of the
    // double.
    for (const QPointF& q : p.ring)
      pts << QString("%1,%2").arg(q.x(), 0, 'g', 12).arg(q.y(), 0, 'g', 12);
    out << p.name + ":" + pts.join(' ');
  }
  return out.join(" | ");
}

// A file that cannot be opened reads as empty, the same as an empty file, so callers check first
// that the tool that should write it ended with exit code 0.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The temporary folder is shared by the cases that write files; each case, and each row of kmz(),
// uses a file name of its own in it.
class TstSigefBaseKml : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void parseKml_data();
  void parseKml();
  void linesForTheImporters();
  void ogrWrittenKml();
  void kmz_data();
  void kmz();
  void limits_data();
  void limits();
  void hostileMemory_data();
  void hostileMemory();
};

// Each row gives a document, whether it reads to the end and the parcels kept. A failed document
// may still have parcels, so the two are stated apart.
void TstSigefBaseKml::parseKml_data() {
  QTest::addColumn<QByteArray>("doc");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("parcels");
  QTest::addColumn<QString>("error");  // after "KML inválido: ", in Portuguese with the line
  // The hole comes out as a second parcel under the same name. The two-point line and the point of
  // the same document add none.
  QTest::newRow("outer and inner boundary")
      << kTalhao << true
      << "Talhão 1:-47.1,-22.2 -47.2,-22.2 -47.2,-22.3 -47.1,-22.2 | "
         "Talhão 1:-47.15,-22.22 -47.16,-22.22 -47.16,-22.23 -47.15,-22.22"
      << "";
  // Three points are the least that make a parcel. The line need not be closed, and the altitude
  // after the second comma is dropped.
  QTest::newRow("three tuples")
      << kml("<Placemark><name>A</name><LineString><coordinates>-47.1,-22.2,0 "
             "-47.2,-22.2,0 -47.2,-22.3,0</coordinates></LineString></Placemark>")
      << true << "A:-47.1,-22.2 -47.2,-22.2 -47.2,-22.3"
      << "";
  // One point fewer than a parcel needs: the line is passed over and the document still counts as
  // read.
  QTest::newRow("two tuples") << kml("<Placemark><LineString><coordinates>-47.1,-22.2 -47.2,-22.2"
                                     "</coordinates></LineString></Placemark>")
                              << true << ""
                              << "";
  // Four of the nine tuples survive. "x,y" has no numbers, "-47.2" no comma, ",1" no longitude,
  // "1e999" overflows a double and "nan" is no finite number. A bad tuple drops only itself, not
  // its line.
  QTest::newRow("invalid tuples skipped")
      << kml("<Placemark><name>B</name><LinearRing><coordinates>\n\t-47.1,-22.2  x,y -47.2 ,1 "
             "-47.2,-22.3,5"
             " 1e999,2 nan,1 -47.3,-22.4 -47.1,-22.2</coordinates></LinearRing></Placemark>")
      << true << "B:-47.1,-22.2 -47.2,-22.3 -47.3,-22.4 -47.1,-22.2"
      << "";
  // The document's own name must not pass to a placemark without one, hence the expected text that
  // starts with the colon.
  QTest::newRow("placemark without name")
      << kml("<name>Doc</name><Placemark><LineString><coordinates>0,0 1,0 1,1"
             "</coordinates></LineString></Placemark>")
      << true << ":0,0 1,0 1,1"
      << "";
  // The closing tag that does not match comes after placemark C is complete, so C is kept although
  // ok is false.
  QTest::newRow("XML error keeps what came before")
      << QByteArray(
             "<kml><Placemark><name>C</name><LineString><coordinates>0,0 1,0 1,1</coordinates>"
             "</LineString></Placemark><Placemark><name>D</x>")
      << false << "C:0,0 1,0 1,1"
      << "o texto não é XML bem formado, na linha 1";
  // A name may hold only text. This XML is well formed, so the message differs from that of the
  // row before.
  QTest::newRow("element inside name")
      << kml("<Placemark><name>E<b/></name></Placemark>") << false << ""
      << "há um elemento fora do lugar, na linha 2";
  QTest::newRow("cut short")
      << QByteArray(
             "<kml>\n<Placemark><name>F</name><LineString><coordinates>0,0 1,0 1,1"
             "</coordinates></LineString></Placemark>\n<Placemark>")
      << false << "F:0,0 1,0 1,1"
      << "o arquivo termina no meio do documento (está cortado?), na linha 3";
}

void TstSigefBaseKml::parseKml() {
  QFETCH(QByteArray, doc);
  QFETCH(bool, ok);
  QFETCH(QString, parcels);
  QFETCH(QString, error);
  const SigefBase::Result r = SigefBase::parseKml(doc);
  QCOMPARE(r.ok, ok);
  // On success the error must be empty; on failure the prefix is added here, so the rows carry
  // only the part that varies.
  QCOMPARE(r.error, ok ? QString() : "KML inválido: " + error);
  QCOMPARE(parcelsText(r), parcels);
  // The counts that a service answer fills stay at their "not known" values: -1 for the totals, 0
  // for the box.
  QCOMPARE(r.totalMatched, -1);
  QCOMPARE(r.returned, -1);
  QCOMPARE(r.boxCount, 0);
}

// Reads the same document through the function that returns lines instead of parcels. With 2 as
// the minimum the two-point line is kept, while the Point with its single tuple still yields
// nothing.
void TstSigefBaseKml::linesForTheImporters() {
  QString err;
  const QVector<SigefBase::KmlLine> lines = SigefBase::readKmlLines(kTalhao, 2, &err);
  QVERIFY(err.isEmpty());
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0].inner, false);
  QCOMPARE(lines[0].ring, true);
  QCOMPARE(lines[1].inner, true);
  // The hole carries the name of the placemark around it, as the outer ring does.
  QCOMPARE(lines[1].name, QString("Talhão 1"));
  QCOMPARE(lines[2].ring, false);
  QCOMPARE(lines[2].inner, false);
  // QPointF compares with a tolerance, so the decimal literals need not match the parsed doubles
  // bit for bit.
  QCOMPARE(lines[2].points, (QVector<QPointF>{{-47.3, -22.1}, {-47.4, -22.1}}));
  QCOMPARE(lines[2].name, QString());  // a placemark of its own, without a name
}

void TstSigefBaseKml::ogrWrittenKml() {
  // A polygon with a hole written by GDAL, read back to the same rings.
  const QString src = dir.filePath("src.geojson"), out = dir.filePath("ogr.kml");
  QFile f(src);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(
      R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"Name":"Gleba"},
    "geometry":{"type":"Polygon","coordinates":[[[-47.1,-22.2],[-47.0,-22.2],[-47.0,-22.1],[-47.1,-22.2]],
    [[-47.06,-22.17],[-47.04,-22.17],[-47.04,-22.15],[-47.06,-22.17]]]}}]})");
  // Closing flushes the text to the disk before ogr2ogr, another process, opens the file.
  f.close();
  const RunTool::Result r = RunTool::run("ogr2ogr", {"-f", "KML", out, src});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QString err;
  const QVector<SigefBase::KmlLine> lines = SigefBase::readKmlLines(readAll(out), 2, &err);
  QVERIFY2(err.isEmpty(), qPrintable(err));
  QCOMPARE(lines.size(), 2);
  // The property "Name" of the GeoJSON comes back as the placemark's name.
  QCOMPARE(lines[0].name, QString("Gleba"));
  QCOMPARE(lines[0].points,
           (QVector<QPointF>{{-47.1, -22.2}, {-47.0, -22.2}, {-47.0, -22.1}, {-47.1, -22.2}}));
  QVERIFY(!lines[0].inner);
  QVERIFY(lines[1].inner);
  QCOMPARE(lines[1].points.size(), 4);
}

// Each script is Python source that kmz() runs with KML already set to the bytes of kTalhao and
// the archive's path in sys.argv[1]. A row expects either these bytes back or an error, never
// both.
void TstSigefBaseKml::kmz_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QByteArray>("want");
  QTest::addColumn<QString>("error");
  const QString big = "import zipfile, sys, io\n";
  // The image of 256 × 4000 = 1,024,000 bytes lies before the document, so the search has to step
  // over a whole member to reach it.
  QTest::newRow("deflated, image first")
      << big +
             "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
             "z.writestr('img/foto.png', bytes(range(256)) * 4000)\nz.writestr('doc.kml', "
             "KML)\nz.close()\n"
      << kTalhao << "";
  // The document lies two folders deep with its extension in capitals: neither may hide it.
  QTest::newRow("stored") << big +
                                 "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)\n"
                                 "z.writestr('a/b/Doc.KML', KML)\nz.close()\n"
                          << kTalhao << "";
  // Written to a stream that cannot seek: local headers carry sizes 0, data descriptors
  // follow the data; only the central directory knows the sizes.
  QTest::newRow("data descriptors")
      << big +
             "class W(io.RawIOBase):\n"
             "  def __init__(s, f): s.f = f\n"
             "  def writable(s): return True\n"
             "  def write(s, b): return s.f.write(b)\n"
             "with open(sys.argv[1], 'wb') as f:\n"
             "  z = zipfile.ZipFile(W(f), 'w', zipfile.ZIP_DEFLATED)\n"
             "  with z.open('leia.txt', 'w') as m: m.write(b'x' * 5000)\n"
             "  with z.open('doc.kml', 'w') as m: m.write(KML)\n"
             "  z.close()\n"
      << kTalhao << "";
  // The inner rfind finds the last directory entry, the outer one the entry before it. With two
  // members that is the first entry, so the cut leaves only local headers and data, and the
  // document must be found from these alone.
  QTest::newRow("no central directory")
      << big +
             "b = io.BytesIO()\nz = zipfile.ZipFile(b, 'w', zipfile.ZIP_DEFLATED)\n"
             "z.writestr('x.txt', b'abc')\nz.writestr('doc.kml', KML)\nz.close()\n"
             "d = b.getvalue()\nopen(sys.argv[1], 'wb').write(d[:d.rfind(b'PK\\x01\\x02', 0, "
             "d.rfind(b'PK\\x01\\x02'))])\n"
      << kTalhao << "";
  QTest::newRow("no kml")
      << big +
             "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('a.txt', b'abc' * 20)\nz.close()\n"
      << QByteArray()
      << "nenhum arquivo .kml encontrado dentro do .kmz (ou o .kmz está corrompido)";
  // The member is found but its method, 12, is not one the reader unpacks. The message has to give
  // the code instead of saying that no .kml exists.
  QTest::newRow("bzip2") << big +
                                "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_BZIP2)\n"
                                "z.writestr('doc.kml', KML)\nz.close()\n"
                         << QByteArray()
                         << "método de compressão do .kmz não suportado (código 12)";
  // Sizes announced in the directory: 256 MiB passes, one byte more stops the walk even
  // for a member that is not the KML.
  const QString announce =
      big +
      "b = io.BytesIO()\nz = zipfile.ZipFile(b, 'w')\nz.writestr('grande.bin', b'abc')\n"
      "z.writestr('doc.kml', KML)\nz.close()\nd = bytearray(b.getvalue())\n"
      "c = d.find(b'PK\\x01\\x02')\nd[c+24:c+28] = (SIZE).to_bytes(4, 'little')\n"
      "l = d.find(b'PK\\x03\\x04')\nd[l+22:l+26] = (SIZE).to_bytes(4, 'little')\n"
      "open(sys.argv[1], 'wb').write(bytes(d))\n";
  // 268,435,456 is 256 × 1024 × 1024. Only the unpacked size is changed, in both headers; the
  // packed size stays 3, so the walk still lands on doc.kml. The copy is needed because replace
  // edits the string in place.
  QTest::newRow("256 MiB announced")
      << QString(announce).replace("SIZE", "268435456") << kTalhao << "";
  QTest::newRow("over 256 MiB announced")
      << QString(announce).replace("SIZE", "268435457") << QByteArray()
      << "arquivo KMZ grande demais (limite 256 MB)";
  // The member's header and its data disagree: told as such, never as a KMZ without a .kml
  // (a doc.kml of 300 MiB declared as 1.000 bytes, here one of 5.000 and some).
  const QString sizes =
      big +
      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
      "z.writestr('doc.kml', KML + b' ' * 5000)\nz.close()\nd = bytearray(open(sys.argv[1], "
      "'rb').read())\n"
      "c = d.find(b'PK\\x01\\x02')\nl = d.find(b'PK\\x03\\x04')\nFIELD\n"
      "open(sys.argv[1], 'wb').write(bytes(d))\n";
  // The member's true size as the message prints it, with dots between thousands. It is worked out
  // from kTalhao, so the document can change without this text going wrong.
  const QString kmlSize =
      QLocale(QLocale::Portuguese, QLocale::Brazil).toString(kTalhao.size() + 5000);
  // Both headers say 1,000 while the data unpack to more than 5,000 bytes. Unpacking may stop once
  // the announced size is passed, so the message says only "more than that".
  QTest::newRow("header claims fewer bytes")
      << QString(sizes).replace("FIELD",
                                "d[c+24:c+28] = (1000).to_bytes(4, 'little'); "
                                "d[l+22:l+26] = (1000).to_bytes(4, 'little')")
      << QByteArray()
      << "o doc.kml do KMZ está danificado: o cabeçalho diz 1.000 bytes, mas os dados têm mais "
         "do que isso (os tamanhos do membro não conferem).";
  // Only the central directory is changed here, and the message quotes its 900,000: where the two
  // headers differ, the directory's size is the one held against the data. These end normally, so
  // their real size can be told.
  QTest::newRow("header claims more bytes")
      << QString(sizes).replace("FIELD", "d[c+24:c+28] = (900000).to_bytes(4, 'little')")
      << QByteArray()
      << "o doc.kml do KMZ está danificado: o cabeçalho diz 900.000 bytes, mas os dados têm " +
             kmlSize + " (os tamanhos do membro não conferem).";
  // Halving the packed size in the directory makes the compressed data end half-way, before the
  // end of the stream.
  QTest::newRow("member cut") << QString(sizes).replace(
                                     "FIELD",
                                     "s = int.from_bytes(d[c+20:c+24], 'little') // 2; "
                                     "d[c+20:c+24] = s.to_bytes(4, 'little')")
                              << QByteArray()
                              << "o doc.kml do KMZ está cortado (os dados terminam antes do fim).";
  // Four signature bytes and twenty zeros make 24, fewer than the 30 fixed bytes of a local
  // header, so there is no member to read. This script does its own import, as it does not start
  // with the shared line.
  QTest::newRow("too short")
      << "open(__import__('sys').argv[1], 'wb').write(b'PK\\x03\\x04' + b'\\0' * 20)\n"
      << QByteArray()
      << "nenhum arquivo .kml encontrado dentro do .kmz (ou o .kmz está corrompido)";
}

void TstSigefBaseKml::kmz() {
  QFETCH(QString, script);
  QFETCH(QByteArray, want);
  QFETCH(QString, error);
  // One archive per row, named after it: "256 MiB announced" gives "t256_MiB_announced.kmz".
  const QString path =
      dir.filePath(QString("t%1.kmz").arg(QTest::currentDataTag()).replace(' ', '_'));
  // The document travels as hex digits, so its quotes, line break and accented letters need no
  // escaping inside the Python source.
  const QString code =
      "KML = " +
      QString::fromLatin1("bytes.fromhex('%1')\n").arg(QString::fromLatin1(kTalhao.toHex())) +
      script;
  const RunTool::Result r = RunTool::python(code, {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // A text put there beforehand shows that success leaves the caller's error string alone: it must
  // still read "antes" afterwards.
  QString err = "antes";
  const QByteArray got = SigefBase::extractKmlFromKmz(readAll(path), &err);
  QCOMPARE(got, want);
  QCOMPARE(err, error.isEmpty() ? QString("antes") : error);
  // The extracted bytes are also parsed: the outer ring and the hole make the two parcels.
  if (!want.isEmpty()) QCOMPARE(SigefBase::parseKml(got).parcels.size(), size_t(2));
}

namespace {
// An unnamed placemark with one line of the given number of points. Longitudes run from 0 to 89
// and start over, so they stay in range however long the line: lineOf(3) holds "0,-1 1,-1 2,-1 ".
QByteArray lineOf(int points) {
  QByteArray t;
  for (int i = 0; i < points; ++i) t += QByteArray::number(i % 90) + ",-1 ";
  return "<Placemark><LineString><coordinates>" + t + "</coordinates></LineString></Placemark>";
}
}  // namespace

// Each limit at work, lowered: past it nothing is kept (not even the faulty lines) and the
// reason is said; at it the document reads whole. A document that declares entities is
// refused, whatever it holds.
void TstSigefBaseKml::limits_data() {
  QTest::addColumn<QByteArray>("doc");
  QTest::addColumn<QString>("limit");
  QTest::addColumn<QString>("want");  // the lines read ("2 linhas"), or the error
  // Only "1,1" is a valid tuple, one fewer than the minimum of 2, so the line lands in the faulty
  // list. The "x,y" also serves limits() as the mark of a document that holds such a line.
  const QByteArray faulty =
      "<Placemark><LineString><coordinates>x,y 1,1</coordinates>"
      "</LineString></Placemark>";
  // 3 + 3 points equal the limit of 6, which is still allowed.
  QTest::newRow("vertices at the limit") << kml(lineOf(3) + lineOf(3)) << "points"
                                         << "2 linhas";
  // 3 + 4 points pass the limit at the second good line. The first, already read, must be dropped
  // as well.
  QTest::newRow("vertices past the limit") << kml(faulty + lineOf(3) + lineOf(4)) << "points"
                                           << "KML grande demais (mais de 6 vértices)";
  // The placemark of the faulty line counts towards the three, though only two lines come out.
  QTest::newRow("placemarks at the limit") << kml(faulty + lineOf(2) + lineOf(2)) << "placemarks"
                                           << "2 linhas";
  // The fourth placemark is empty and yields no line, yet it counts.
  QTest::newRow("placemarks past the limit")
      << kml(faulty + lineOf(2) + lineOf(2) + "<Placemark/>") << "placemarks"
      << "KML grande demais (mais de 3 feições (Placemark))";
  // Renaming the wrapper tags to "x" puts both lines inside one placemark. With the faulty one
  // they make three against a limit of 2, so faulty lines count too.
  QTest::newRow("lines past the limit")
      << kml(faulty + "<Placemark><MultiGeometry>" +
             QByteArray(lineOf(2)).replace("Placemark", "x") +
             QByteArray(lineOf(2)).replace("Placemark", "x") + "</MultiGeometry></Placemark>")
      << "lines"
      << "KML grande demais (mais de 2 linhas e anéis)";
  const QByteArray mega = QByteArray("0,0 ").repeated(300000);  // 1,2 MB
  // 300,000 × 4 = 1,200,000 bytes in one text, against a limit of 1,048,576.
  QTest::newRow("one text past the limit") << kml("<Placemark><LineString><coordinates>" + mega +
                                                  "</coordinates></LineString>"
                                                  "</Placemark>")
                                           << "text"
                                           << "KML grande demais (um texto com mais de 1 MiB)";
  // Each piece between comments has only 8 bytes, but 160,000 of them make 1,280,000 for the one
  // element: the count must not start again at a comment.
  QTest::newRow("a text split by comments") << kml("<Placemark><LineString><coordinates>" +
                                                   QByteArray("0,0 0,0 <!-- -->").repeated(160000) +
                                                   "</coordinates></LineString>"
                                                   "</Placemark>")
                                            << "text"
                                            << "KML grande demais (um texto com mais de 1 MiB)";
  // Attribute values fall under the same limit as element text.
  QTest::newRow("an attribute past the limit")
      << kml("<Placemark id=\"" + QByteArray(1200000, 'a') + "\"/>") << "text"
      << "KML grande demais (um texto com mais de 1 MiB)";
  // Inside CDATA a "<" is plain text and starts no tag, so 250,000 × 5 bytes count as one run.
  QTest::newRow("a CDATA section holding <")
      << kml("<Placemark><LineString><coordinates><![CDATA[" +
             QByteArray("0,0 <").repeated(250000) + "]]></coordinates></LineString></Placemark>")
      << "text"
      << "KML grande demais (um texto com mais de 1 MiB)";
  // The same for a comment: the "<a>" in it are no tags, and its 1,200,000 bytes are held to the
  // limit although no line comes from them.
  QTest::newRow("a comment holding <")
      << kml("<!-- " + QByteArray("<a> ").repeated(300000) + " -->" + lineOf(2)) << "text"
      << "KML grande demais (um texto com mais de 1 MiB)";
  // The comment's 900,000 bytes stay under 1,048,576, so the lines on both sides of it are read.
  QTest::newRow("texts each within the limit")
      << kml(lineOf(2) + "<!-- " + mega.left(900000) + " -->" + lineOf(2)) << "text"
      << "2 linhas";
  QTest::newRow("entities")
      << QByteArray(
             "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY a \"0,0 1,1 2,2 \">]>"
             "<kml><Placemark><LineString><coordinates>&a;&a;</coordinates>"
             "</LineString></Placemark></kml>")
      << ""
      << "KML inválido: o documento declara entidades, o que um KML não usa";
  // Empty fields cost memory like full ones: counted over the document.
  const QByteArray fields =
      "<ExtendedData><SchemaData><SimpleData name=\"a\"/><SimpleData "
      "name=\"b\"></SimpleData></SchemaData><Data name=\"c\"><value/>"
      "</Data></ExtendedData>";
  // Two SimpleData and one Data make three. The value element and the wrappers are not counted.
  QTest::newRow("fields at the limit")
      << kml(QByteArray(lineOf(2)).replace("<LineString>", fields + "<LineString>")) << "fields"
      << "1 linhas";
  // A fourth field in another placemark, one without a line, passes the limit: the count runs over
  // the document and not per placemark.
  QTest::newRow("fields past the limit")
      << kml(QByteArray(lineOf(2)).replace("<LineString>", fields + "<LineString>") +
             "<Placemark><ExtendedData><SchemaData><SimpleData/></SchemaData></ExtendedData>"
             "</Placemark>")
      << "fields"
      << "KML grande demais (mais de 3 campos (SimpleData e Data))";
  // The "]>" inside the comment does not end the document type. Without an entity declaration the
  // document is accepted.
  QTest::newRow("document type without entities")
      << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE kml [<!-- ]> -->]><kml>") + lineOf(2) +
             "</kml>"
      << ""
      << "1 linhas";
}

void TstSigefBaseKml::limits() {
  QFETCH(QByteArray, doc);
  QFETCH(QString, limit);
  QFETCH(QString, want);
  // A reference to the limits the whole process shares, so what is lowered here is seen by both
  // readers below.
  SigefBase::KmlLimits& l = SigefBase::kmlLimits();
  const SigefBase::KmlLimits before = l;
  // Serves as a scope guard: a shared_ptr calls its deleter even for a null pointer. The limits
  // are put back also when a QCOMPARE returns early, so no row passes its own on to the next.
  const std::shared_ptr<void> restore(nullptr, [&](void*) { l = before; });
  if (limit == "points") l.points = 6;
  if (limit == "placemarks") l.placemarks = 3;
  if (limit == "lines") l.lines = 2;
  if (limit == "text") l.textBytes = 1 << 20;
  if (limit == "fields") l.fields = 3;
  QString error;
  QVector<SigefBase::KmlLine> faulty{SigefBase::KmlLine()};  // the caller's, kept
  const QVector<SigefBase::KmlLine> lines = SigefBase::readKmlLines(doc, 2, &error, &faulty);
  QCOMPARE(error.isEmpty() ? QStringLiteral("%1 linhas").arg(lines.size()) : error, want);
  if (!error.isEmpty()) QVERIFY(lines.isEmpty());
  // The entry the caller already had must survive. A second one joins it only if the document was
  // read whole and holds the faulty line; with an error the count stays 1.
  QCOMPARE(faulty.size(), !error.isEmpty() || !doc.contains("x,y") ? 1 : 2);
  // The parcel reader must refuse with the same words, or accept with none, under the same lowered
  // limits.
  const SigefBase::Result r = SigefBase::parseKml(doc);
  QCOMPARE(r.error, error);
}

// A KMZ of 250 kB whose doc.kml inflates to 256 MiB (one line of "0,0 " repeated), and a
// plain KML of 128 MiB holding 33 million vertices in short lines: refused while they are
// read, in a child process whose address space may grow only so far: the document unpacked
// and 32 MiB for the bomb (its one text is refused before the XML reader would hold it
// whole), three times the document and 32 MiB for the vertices (kept up to the limit).
void TstSigefBaseKml::hostileMemory_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("times");  // the growth allowed, in documents, besides 32 MiB
  QTest::addColumn<QString>("want");
  QTest::newRow("KMZ bomb") << "kmz" << 1 << "KML grande demais (um texto com mais de 64 MiB)";
  QTest::newRow("plain KML, many vertices")
      << "kml" << 3 << "KML grande demais (mais de 20.000.000 vértices)";
}

void TstSigefBaseKml::hostileMemory() {
  if (AddressLimit::sanitized())
    QSKIP("the sanitizer reserves far more address space than the limit allows");
  QFETCH(QString, kind);
  QFETCH(int, times);
  QFETCH(QString, want);
  QByteArray input;
  qint64 document = 0;
  if (kind == "kmz") {
    const QString path = dir.filePath("bomba.kmz");
    // The opening and closing tags take 72 + 56 = 128 bytes, a multiple of 4, so the repeated "0,0
    // " fills the document to exactly 268,435,456 bytes, the largest that extraction accepts.
    const RunTool::Result r = RunTool::python(
        "import zipfile, sys\n"
        "head = b'<?xml version=\"1.0\"?><kml><Document><Placemark><LineString><coordinates>'\n"
        "tail = b'</coordinates></LineString></Placemark></Document></kml>'\n"
        "body = b'0,0 ' * ((268435456 - len(head) - len(tail)) // 4)\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9)\n"
        "z.writestr('doc.kml', head + body + tail)\nz.close()\n",
        {path});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    input = readAll(path);
    // Confirms that the archive is tiny beside its content; otherwise the row would not show the
    // growth it is meant to.
    QVERIFY2(input.size() < 300000, qPrintable(QString::number(input.size())));
    document = 268435456;
  } else {
    const QByteArray line = "<Placemark><LineString><coordinates>" +
                            QByteArray("0,0 ").repeated(1000) +
                            "</coordinates></LineString></Placemark>\n";
    // One line takes 4,076 bytes, so 32,928 of them fit into 128 MiB: 32,928,000 vertices against
    // the limit of 20,000,000.
    input = kml(line.repeated(int((128 << 20) / line.size())));
    QVERIFY(input.size() > (127 << 20));
    document = input.size();
  }
  // The growth allowed is 256 + 32 = 288 MiB for the archive and about 3 × 128 + 32 = 416 MiB for
  // the plain document. The input is built before this call, so it is not part of the growth.
  const QString got = AddressLimit::comLimite(times * document + (32 << 20), [&] {
    QString error;
    QByteArray doc = input;
    if (kind == "kmz") doc = SigefBase::extractKmlFromKmz(input, &error);
    // If extraction failed or came out short, the size is reported instead. That text cannot equal
    // the one expected below, so a failed extraction does not pass for a refusal by the reader.
    if (doc.size() != document) return QByteArray("documento de ") + QByteArray::number(doc.size());
    const QVector<SigefBase::KmlLine> lines = SigefBase::readKmlLines(doc, 2, &error);
    return (QString::number(lines.size()) + ' ' + error).toUtf8();
  });
  // The leading 0 is the number of lines returned: a refused document gives none, not the ones
  // read before the limit.
  QCOMPARE(got, "0 " + want);
}

QTEST_MAIN(TstSigefBaseKml)
#include "tst_sigefbase_kml.moc"
