// ZIP reading and writing and ODS spreadsheets, with Python's zipfile, unzip and LibreOffice
// as the outside judges.
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <csignal>

#include "base/OdsWriter.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace {

// A missing or unreadable file gives the same empty array as an empty file, so a test that expects
// empty content has to check separately that the file exists.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as failure too, since the number of bytes written must equal the size asked
// for.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Members as Python's zipfile reads them: one "name<TAB>hex" line each.
OdsWriter::Members pythonRead(const QString& path) {
  // The name travels as hex as well as the bytes, so accents, tabs or line breaks in a member name
  // cannot upset the line format. The exit code is not looked at here: a run that fails leaves a
  // short or empty list, which the callers' comparisons of size or content then turn down.
  const RunTool::Result r = RunTool::python(
      "import sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1])\n"
      "for i in z.infolist(): print(i.filename.encode('utf-8').hex()+'\\t'+z.read(i).hex())",
      {path});
  OdsWriter::Members m;
  for (const QByteArray& line : r.out.split('\n')) {
    const int tab = line.indexOf('\t');
    // The piece after the last line break has no tab and is dropped. An empty member still prints
    // its tab with nothing after it, so it is kept with empty bytes.
    if (tab < 0) continue;
    m.emplace_back(QString::fromUtf8(QByteArray::fromHex(line.left(tab))),
                   QByteArray::fromHex(line.mid(tab + 1)));
  }
  return m;
}

// Python snippet that writes the archive sys.argv[1]; `kind` picks the writer's mode.
const char* kMakeArchive = R"PY(
import io, os, random, sys, zipfile
path, kind = sys.argv[1], sys.argv[2]
rnd = random.Random(7)
members = [("texto.txt", b"linha 1\nlinha 2\n" * 300), ("vazio.txt", b""),
           ("pasta/", None), ("pasta/binario.bin", rnd.randbytes(100000)),
           ("\u00c1rea/medi\u00e7\u00e3o.csv", "v\u00e9rtice;E;N\n".encode() * 50)]
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
method = zipfile.ZIP_STORED if kind == "stored" else zipfile.ZIP_DEFLATED
raw = open(path, "wb")
z = zipfile.ZipFile(Unseekable(raw) if kind == "descriptors" else raw, "w", method)
for name, data in members:
    if data is None:
        z.mkdir(name[:-1]) if hasattr(z, "mkdir") else z.writestr(name, b"")
    else:
        z.writestr(name, data)
if kind == "comment":
    z.comment = b"c" * 65535
if kind == "bzip2":
    z.writestr("comprimido.bz2", b"x" * 1000, compress_type=zipfile.ZIP_BZIP2)
z.close()
raw.close()
if kind == "far end":
    open(path, "ab").write(b"\0" * 65536)
)PY";

bool makeArchive(const QString& path, const QString& kind) {
  const RunTool::Result r = RunTool::python(QString::fromUtf8(kMakeArchive), {path, kind});
  // Python's error output goes to the test log, because the caller only learns that the archive
  // was not made.
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return r.exitCode == 0;
}

// ZIP numbers are little-endian: 0x7ffffff0 is laid down as f0 ff ff 7f. The bytes are overwritten
// in place, so the archive's length and its other offsets stay valid and only the chosen field
// lies.
void wr32(QByteArray& a, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) a[at + i] = char((v >> (8 * i)) & 0xff);
}
// Only the low 16 bits of v are used: 9 becomes 09 00.
void wr16(QByteArray& a, int at, quint32 v) {
  a[at] = char(v & 0xff);
  a[at + 1] = char((v >> 8) & 0xff);
}
// Offset of the n-th central directory record.
int centralRecord(const QByteArray& a, int n) {
  // Starting from -1 makes the first search begin at 0, and each later one begins a byte past the
  // previous hit. The search looks at raw bytes, member data included, so it suits archives whose
  // data does not happen to hold the signature. With no hit the result is -1.
  int at = -1;
  for (int i = 0; i <= n; ++i) at = a.indexOf(QByteArray("PK\x01\x02", 4), at + 1);
  return at;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table of rows for
// the slot of the same name. Each test builds or loads its own input, so none needs another to
// have run first.
class TestOdsWriter : public QObject {
  Q_OBJECT
 private slots:
  void readsPythonArchives_data();
  void readsPythonArchives();
  void readErrors_data();
  void readErrors();
  void zip64Members_data();
  void zip64Members();
  void declaredEmptyDeflated();
  void memberOverMemoryLimit();
  void totalOverMemoryLimit();
  void writeZipPassesOutsideChecks();
  void writeZipOrderAndLimits();
  void cutShortWriteKeepsOldFile_data();
  void cutShortWriteKeepsOldFile();
  void extractFlattensAndSkips();
  void extractRefusesEscapingNames_data();
  void extractRefusesEscapingNames();
  void extractZipSlipFixture();
  void extractReplacesLinks();
  void extractWriteFailureNamesCause_data();
  void extractWriteFailureNamesCause();
  void spreadsheetOpensInLibreOffice();

 private:
  // Shared by several tests, so each must use file names of its own inside it. Tests that compare
  // a whole folder listing make a separate temporary folder instead, where files from other tests
  // cannot show up.
  QTemporaryDir dir_;
};

void TestOdsWriter::readsPythonArchives_data() {
  QTest::addColumn<QString>("kind");
  // The row's tag and its value are the same text. "comment" puts the longest comment the format
  // allows, 65535 bytes, after the 22-byte end record, so a reader must look 65557 bytes back from
  // the end to find it.
  for (const char* k : {"stored", "deflated", "descriptors", "comment"}) QTest::newRow(k) << k;
}

void TestOdsWriter::readsPythonArchives() {
  QFETCH(QString, kind);
  const QString path = dir_.filePath(kind + ".zip");
  QVERIFY(makeArchive(path, kind));
  const QByteArray archive = readFile(path);
  QString error;
  const OdsWriter::Members got = OdsWriter::readZip(archive, &error);
  QVERIFY2(error.isEmpty(), qPrintable(error));
  const OdsWriter::Members expected = pythonRead(path);
  // The folder pasta/ counts as a member with empty bytes, hence five here but only four files
  // after extraction.
  QCOMPARE(got.size(), size_t(5));
  // Compares names, bytes and order at once.
  QVERIFY(got == expected);
  QStringList names;
  for (const auto& m : expected) names << m.first;
  QCOMPARE(OdsWriter::zipEntryNames(archive), names);

  // Extraction gives the same bytes, folders flattened.
  QDir out(dir_.filePath("out-" + kind));
  QVERIFY(out.mkpath("."));
  QStringList written;
  // With an empty filter every file member is extracted.
  QVERIFY2(OdsWriter::extractZipToDir(archive, out.path(), {}, &written, &error),
           qPrintable(error));
  QCOMPARE(written.size(), 4);
  QCOMPARE(readFile(out.filePath("binario.bin")), expected[3].second);
  QCOMPARE(readFile(out.filePath(QStringLiteral("medição.csv"))), expected[4].second);
  // Checked by existence because readFile would return the same empty array for a missing file.
  QVERIFY(QFileInfo(out.filePath("vazio.txt")).exists());
}

// Python's zipfile writes zip64 fields for members past its limit of 2 GiB (a 3 GiB a.shp):
// with the limit lowered, small members get them as a 3 GiB one does (sizes and offset in the
// central directory's extra field, the directory's offset in the zip64 end record), and
// force_zip64 gives one its zip64 local header. Read, named and extracted as Python reads
// them; a zip64 field that lies is refused with its cause.
const char* kMakeZip64 = R"PY(
import sys, zipfile
path, lie = sys.argv[1], sys.argv[2]
zipfile.ZIP64_LIMIT = 16
z = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
with z.open("a.shp", "w", force_zip64=True) as m:
    m.write(b"shape " * 400)
z.writestr("a.dbf", b"dbf " * 50)
z.close()
d = bytearray(open(path, "rb").read())
c = d.find(b"PK\x01\x02")
n = int.from_bytes(d[c + 28:c + 30], "little")
e = c + 46 + n
assert d[c + 20:c + 28] == b"\xff" * 8 and d[e:e + 2] == b"\x01\x00"
if lie == "compressed past the end":
    d[e + 12:e + 20] = (1 << 40).to_bytes(8, "little")
elif lie == "size beyond any file":
    d[e + 4:e + 12] = b"\xff" * 8
elif lie == "field cut":
    d[e + 2:e + 4] = (8).to_bytes(2, "little")
if lie.startswith("end record"):
    # The plain end record saturated, as with more than 65.535 members or 4 GiB before the
    # directory: only the zip64 end record tells.
    q = d.rfind(b"PK\x05\x06")
    d[q + 8:q + 12] = b"\xff" * 4
    d[q + 16:q + 20] = b"\xff" * 4
if lie == "end record count lies":
    r = d.rfind(b"PK\x06\x06")
    d[r + 32:r + 40] = (1 << 50).to_bytes(8, "little")
open(path, "wb").write(bytes(d))
)PY";

// An empty error marks a row that must read well. In the script the extra field holds a 2-byte id,
// a 2-byte length, then the real size and the compressed size at 8 bytes each, which is why the
// lies are written at e + 2, e + 4 and e + 12.
void TestOdsWriter::zip64Members_data() {
  QTest::addColumn<QString>("lie");
  QTest::addColumn<QString>("error");
  QTest::newRow("valid") << ""
                         << "";
  QTest::newRow("end record saturated") << "end record saturated"
                                        << "";
  // The compressed size becomes 2^40, a number that can be parsed but runs past the archive, so
  // the error names the member. The rows below break the directory itself and get an error without
  // a name.
  QTest::newRow("compressed past the end") << "compressed past the end"
                                           << "entrada do zip truncada: a.shp";
  QTest::newRow("size beyond any file") << "size beyond any file"
                                        << "diretório central corrompido";
  // The field's length is set to 8 while both sizes in the record are saturated and need 16 bytes,
  // so the second one has nowhere to come from.
  QTest::newRow("field cut") << "field cut"
                             << "diretório central corrompido";
  QTest::newRow("end record count lies") << "end record count lies"
                                         << "diretório central corrompido";
}

void TestOdsWriter::zip64Members() {
  QFETCH(QString, lie);
  QFETCH(QString, error);
  const QString path = dir_.filePath(QStringLiteral("zip64-%1.zip").arg(QTest::currentDataTag()));
  const RunTool::Result made = RunTool::python(QString::fromUtf8(kMakeZip64), {path, lie});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  const QByteArray archive = readFile(path);
  QString why;
  const OdsWriter::Members got = OdsWriter::readZip(archive, &why);
  QCOMPARE(why, error);
  QDir out(dir_.filePath(QStringLiteral("out-zip64-%1").arg(QTest::currentDataTag())));
  QVERIFY(out.mkpath("."));
  QStringList written;
  // Cleared so that the next comparison sees what the extraction reported and not the text left by
  // readZip.
  why.clear();
  const bool extracted = OdsWriter::extractZipToDir(archive, out.path(), {}, &written, &why);
  QCOMPARE(why, error);
  // The predicate picks a.shp, the member whose directory record the script tampers with, so this
  // third way of reading meets the same lies as the two above.
  const OdsWriter::MemberRead first = OdsWriter::readFirstMember(
      archive, [](const QString& n) { return n.endsWith(QLatin1String(".shp")); }, 1 << 20);
  // Rows with a lie end here: nothing may be returned or reported as read. The checks below hold
  // for the valid rows only.
  if (!error.isEmpty()) {
    QVERIFY(got.empty());
    QVERIFY(!extracted);
    QVERIFY(first.status != OdsWriter::MemberRead::Read);
    return;
  }
  // As Python and unzip read it.
  const OdsWriter::Members expected = pythonRead(path);
  // Without this count, two empty lists would pass as equal if Python had failed to read the
  // archive.
  QCOMPARE(expected.size(), size_t(2));
  QVERIFY(got == expected);
  // "shape " is 6 bytes, written 400 times, so unzip must list 2400 and not the saturated 32-bit
  // value.
  const RunTool::Result listed = RunTool::run("unzip", {"-l", path});
  QVERIFY2(listed.exitCode == 0 && listed.out.contains("2400") && listed.out.contains("a.shp"),
           listed.out.constData());
  QCOMPARE(OdsWriter::zipEntryNames(archive), (QStringList{"a.shp", "a.dbf"}));
  QVERIFY(extracted);
  QCOMPARE(readFile(out.filePath("a.shp")), QByteArray("shape ").repeated(400));
  QCOMPARE(readFile(out.filePath("a.dbf")), QByteArray("dbf ").repeated(50));
  QCOMPARE(first.status, OdsWriter::MemberRead::Read);
  QCOMPARE(first.bytes, QByteArray("shape ").repeated(400));
}

// Each row names the archive kind, the bytes to spoil and the exact message. The names column is 0
// when the directory cannot be located, and 5 or 6 when its records can still be walked though the
// contents cannot be read.
void TestOdsWriter::readErrors_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("mutation");
  QTest::addColumn<QString>("error");
  QTest::addColumn<int>("names");  // what zipEntryNames still lists
  const QString noDir = QStringLiteral("arquivo .ods/.zip inválido (sem diretório central)");
  // 65536 zero bytes follow the 22-byte end record, so it starts 65558 bytes from the end, one
  // more than the longest comment allows. It must count as not found even though it is there.
  QTest::newRow("end record too far") << "far end"
                                      << "" << noDir << 0;
  QTest::newRow("not a zip") << "stored"
                             << "garbage" << noDir << 0;
  QTest::newRow("directory offset outside")
      << "stored"
      << "dir offset" << QStringLiteral("diretório central corrompido") << 0;
  // The end record claims 9 members while 5 records exist. readZip refuses the whole archive, yet
  // the 5 names are still listed.
  QTest::newRow("count above the records")
      << "deflated"
      << "count" << QStringLiteral("diretório central corrompido") << 5;
  QTest::newRow("local header outside")
      << "stored"
      << "local offset" << QStringLiteral("entrada do zip corrompida: texto.txt") << 5;
  QTest::newRow("data past the end")
      << "stored"
      << "size" << QStringLiteral("entrada do zip truncada: texto.txt") << 5;
  // The other five members are readable, but a single unsupported method makes readZip return
  // nothing. The bzip2 member is the sixth name.
  QTest::newRow("bzip2 member") << "bzip2"
                                << ""
                                << QStringLiteral(
                                       "método de compressão não suportado em comprimido.bz2")
                                << 6;
  QTest::newRow("damaged deflate data")
      << "deflated"
      << "damage" << QStringLiteral("falha ao descomprimir: texto.txt") << 5;
}

void TestOdsWriter::readErrors() {
  QFETCH(QString, kind);
  QFETCH(QString, mutation);
  QFETCH(QString, error);
  QFETCH(int, names);
  const QString path = dir_.filePath("err-" + QString(QTest::currentDataTag()) + ".zip");
  QVERIFY(makeArchive(path, kind));
  QByteArray a = readFile(path);
  // Both positions are taken before any change, since "garbage" replaces the whole array. From the
  // end record, +10 is the member count and +16 the directory offset; from a central record, +20
  // is the compressed size, +24 the uncompressed size and +42 the local header offset.
  const int end = a.lastIndexOf(QByteArray("PK\x05\x06", 4));
  const int first = centralRecord(a, 0);
  if (mutation == "garbage") a = QByteArray(5000, 'z');
  if (mutation == "dir offset") wr32(a, end + 16, 0x7ffffff0);
  if (mutation == "count") wr16(a, end + 10, 9);
  // 0xfffffff0 here and 0xffffff00 for the size stay below 0xffffffff, which in zip64 means "look
  // in the extra field". They are therefore taken as plain values that point outside the file.
  if (mutation == "local offset") wr32(a, first + 42, 0xfffffff0u);
  if (mutation == "size") wr32(a, first + 20, 0xffffff00u);
  if (mutation == "damage") {
    // A local header has 30 fixed bytes, then the name: "texto.txt" is 9 long, so the data starts
    // at 39. The low bits of 0xff announce a deflate block of type 3, which the format reserves,
    // so inflating fails at the very first block.
    const int data = 30 + 9;  // first member's data, no extra field
    for (int i = 0; i < 12; ++i) a[data + i] = char(0xff);
  }
  // Starts with old text to show that a failing read replaces whatever the caller's string held.
  QString got = QStringLiteral("previous");
  QVERIFY(OdsWriter::readZip(a, &got).empty());
  QCOMPARE(got, error);
  QCOMPARE(OdsWriter::zipEntryNames(a).size(), names);
  QTemporaryDir out;
  QString extractError;
  // Extraction words its errors a little differently, so only the part before the first colon is
  // compared, with ".ods/.zip" turned into ".zip". For example "entrada do zip corrompida:
  // texto.txt" is compared as "entrada do zip corrompida".
  if (mutation != "damage" && kind != "bzip2") {
    QVERIFY(!OdsWriter::extractZipToDir(a, out.path(), {}, nullptr, &extractError));
    QCOMPARE(extractError.section(QLatin1Char(':'), 0, 0),
             QString(error).replace(".ods/.zip", ".zip").section(QLatin1Char(':'), 0, 0));
  }
}

void TestOdsWriter::declaredEmptyDeflated() {
  const QString path = dir_.filePath("declared-empty.zip");
  QVERIFY(makeArchive(path, "deflated"));
  QByteArray a = readFile(path);
  const int rec = centralRecord(a, 0);
  wr32(a, rec + 24, 0);  // declared uncompressed size 0: read as empty, never inflated
  // The same damage at offset 39 makes the "damage" row of readErrors fail, so a read without
  // error here shows that the data was never put through the inflater.
  for (int i = 0; i < 12; ++i) a[39 + i] = char(0xff);
  QString error;
  const OdsWriter::Members m = OdsWriter::readZip(a, &error);
  QVERIFY2(error.isEmpty(), qPrintable(error));
  QCOMPARE(m.size(), size_t(5));
  QVERIFY(m[0].second.isEmpty());
}

void TestOdsWriter::totalOverMemoryLimit() {
  // Under a megabyte on disk, 800 MiB inflated: each member passes alone, the third one
  // takes the whole past 512 MiB.
  const QString path = dir_.filePath("bomba.zip");
  const RunTool::Result r = RunTool::python(
      "import sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED,compresslevel=9)\n"
      "b=b'\\0'*(200<<20)\n"
      "[z.writestr('parte%d.bin'%i, b) for i in range(1,5)]; z.close()",
      {path});
  QCOMPARE(r.exitCode, 0);
  const QByteArray a = readFile(path);
  QVERIFY(a.size() < 1 << 20);
  QString error;
  // Two members add up to 400 MiB and the third would make 600, so the error names parte3.bin and
  // the fourth is not reached. The two members that fitted are not returned either.
  QVERIFY(OdsWriter::readZip(a, &error).empty());
  QCOMPARE(error, QStringLiteral("o conteúdo do zip passa do limite de 512 MiB: parte3.bin"));
}

// The member is 256 MiB plus one byte of zeros. readZip, which returns contents in memory, refuses
// it, while extraction to disk must still write all of it.
void TestOdsWriter::memberOverMemoryLimit() {
  const QString path = dir_.filePath("big.zip");
  const RunTool::Result r = RunTool::python(
      "import sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED,compresslevel=1)\n"
      "z.writestr('grande.bin', b'\\0'*(268435456+1)); z.close()",
      {path});
  QCOMPARE(r.exitCode, 0);
  const QByteArray a = readFile(path);
  QString error;
  QVERIFY(OdsWriter::readZip(a, &error).empty());
  QCOMPARE(error, QStringLiteral("falha ao descomprimir: grande.bin"));
  QTemporaryDir out;
  QStringList written;
  QVERIFY2(OdsWriter::extractZipToDir(a, out.path(), {}, &written, &error), qPrintable(error));
  // Only the size is compared, which spares loading 256 MiB back into the test.
  QCOMPARE(QFileInfo(out.filePath("grande.bin")).size(), qint64(268435457));
}

void TestOdsWriter::writeZipPassesOutsideChecks() {
  const QString path = dir_.filePath("escrito.zip");
  QByteArray binary;
  // 70000 bytes go past what 16 bits can count. The product peaks at about 554 million, within a
  // 32-bit int.
  for (int i = 0; i < 70000; ++i) binary.append(char((i * 7919) >> 3));
  // mimetype is deliberately fourth here, so finding it first in the result shows that the writer
  // moved it.
  const OdsWriter::Members members = {{"content.xml", "<x/>"},
                                      {QStringLiteral("pasta/ção.txt"), "acentuado"},
                                      {"vazio", {}},
                                      {"mimetype", "application/zip"},
                                      {"dados.bin", binary}};
  QString error;
  QVERIFY2(OdsWriter::writeZip(path, members, &error), qPrintable(error));
  // mimetype must come first and uncompressed, as OpenDocument files need it. The CRC of no bytes
  // is 0, and a compressed size of 0 shows the empty member was stored, since even an empty
  // deflate stream takes 2 bytes.
  const RunTool::Result t = RunTool::python(
      "import sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None\n"
      "i=z.infolist(); assert i[0].filename=='mimetype' and i[0].compress_type==0\n"
      "v=z.getinfo('vazio'); assert v.CRC==0 and v.file_size==0 and v.compress_size==0\n"
      "print('ok')",
      {path});
  QVERIFY2(t.out.trimmed() == "ok", t.err.constData());
  const RunTool::Result u = RunTool::run("unzip", {"-t", path});
  QVERIFY2(u.exitCode == 0, u.out.constData());
  const OdsWriter::Members back = pythonRead(path);
  QCOMPARE(back.size(), members.size());
  QCOMPARE(back[0].first, QStringLiteral("mimetype"));
  // Looked up by value and not by position, because moving mimetype to the front shifts the
  // members that stood before it.
  for (const auto& m : members) QVERIFY(std::find(back.begin(), back.end(), m) != back.end());
  QVERIFY(OdsWriter::readZip(readFile(path)) == back);
}

void TestOdsWriter::writeZipOrderAndLimits() {
  const QString path = dir_.filePath("ordem.zip");
  // Only the exact lower-case name moves to the front; "MimeType" is an ordinary member, and the
  // others keep their order.
  QVERIFY(OdsWriter::writeZip(path, {{"content.xml", "a"}, {"MimeType", "b"}, {"mimetype", "c"}}));
  QCOMPARE(OdsWriter::zipEntryNames(readFile(path)),
           QStringList({"mimetype", "content.xml", "MimeType"}));

  QVERIFY(OdsWriter::writeZip(path, {}));
  // An archive without members is just the end record: 4 signature bytes and 18 zeros, 22 in all.
  QCOMPARE(readFile(path), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));

  // Past the format's limits: refused, the earlier file stays.
  QVERIFY(OdsWriter::writeZip(path, {{"a", "1"}}));
  const QByteArray before = readFile(path);
  // The plain end record counts members in 16 bits, so 65536 is the first number that does not
  // fit.
  OdsWriter::Members many(65536, {QString("x"), QByteArray()});
  QString error;
  QVERIFY(!OdsWriter::writeZip(path, many, &error));
  QVERIFY(error.contains("65.535"));
  QCOMPARE(readFile(path), before);

  // The folder "falta" does not exist, and the writer must report that instead of creating it.
  QVERIFY(!OdsWriter::writeZip(dir_.filePath("falta/a.zip"), {{"a", "1"}}, &error));
  QVERIFY(error.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")));
}

void TestOdsWriter::extractFlattensAndSkips() {
  const QString path = dir_.filePath("achatar.zip");
  QVERIFY(OdsWriter::writeZip(path, {{"a/x.txt", "primeiro"},
                                     {"b/c/x.txt", "segundo"},
                                     {"pasta/", {}},
                                     {"fica.txt", "fica"},
                                     {"pula.dat", "pula"}}));
  QTemporaryDir out;
  QStringList written;
  QString error;
  auto accept = [](const QString& name) { return !name.endsWith(".dat"); };
  QVERIFY2(OdsWriter::extractZipToDir(readFile(path), out.path(), accept, &written, &error),
           qPrintable(error));
  const QString x = out.filePath("x.txt");
  // x.txt is listed twice, once for each member written to it, though one file remains and the
  // later member's bytes win. The folder entry and the filtered .dat appear neither in the list
  // nor on disk.
  QCOMPARE(written, QStringList({x, x, out.filePath("fica.txt")}));
  QCOMPARE(readFile(x), QByteArray("segundo"));
  QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
           QStringList({"fica.txt", "x.txt"}));
  QVERIFY(!OdsWriter::extractZipToDir(readFile(path), out.filePath("falta"), {}, nullptr, &error));
  QCOMPARE(error, QStringLiteral("não foi possível gravar ") + out.filePath("falta") +
                      "/x.txt: pasta inexistente");
}

// Flattening keeps what follows the last slash, so "a/.." comes down to ".." and still has to be
// refused. Backslashes and a drive prefix contain no slash to cut at and are refused as they
// stand.
void TestOdsWriter::extractRefusesEscapingNames_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("dot dot") << "..";
  QTest::newRow("folder then dot dot") << "a/..";
  QTest::newRow("dot") << "a/.";
  QTest::newRow("backslashes") << "..\\..\\fora.txt";
  QTest::newRow("drive") << "c:fora.txt";
  QTest::newRow("control character") << "fo\x01ra.txt";
  QTest::newRow("line break") << "fora\n.txt";
}

void TestOdsWriter::extractRefusesEscapingNames() {
  QFETCH(QString, name);
  QTemporaryDir outer;
  // The target sits one level inside the temporary folder, so a file that climbed out of it would
  // show up in the listing of the outer one.
  QDir(outer.path()).mkdir("alvo");
  const QString zip = outer.filePath("hostil.zip");
  QVERIFY(OdsWriter::writeZip(zip, {{"boa.txt", "ok"}, {name, "fora"}}));
  QStringList written;
  QString error;
  QVERIFY(!OdsWriter::extractZipToDir(readFile(zip), outer.filePath("alvo"), {}, &written, &error));
  QCOMPARE(error, QStringLiteral("nome de arquivo inválido no zip: ") + name);
  // The good member comes first in the archive and stays on disk and in the list: a refused name
  // stops the extraction but does not undo what was already written.
  QCOMPARE(written, QStringList({outer.filePath("alvo/boa.txt")}));
  QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList({"alvo", "hostil.zip"}));
  QCOMPARE(QDir(outer.filePath("alvo")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList({"boa.txt"}));
}

void TestOdsWriter::extractZipSlipFixture() {
  // Written by Python's zipfile: climbing, absolute and Windows-style names.
  const QByteArray a = readFile(TestPaths::data("zip/zipslip.zip"));
  // readFile gives an empty array for a missing fixture, so this tells a missing file apart from a
  // wrong extraction result.
  QVERIFY(!a.isEmpty());
  QTemporaryDir outer;
  QDir(outer.path()).mkdir("alvo");
  const QDir target(outer.filePath("alvo"));
  QStringList written;
  QString error;
  QVERIFY(!OdsWriter::extractZipToDir(a, target.path(), {}, &written, &error));
  QCOMPARE(error, QStringLiteral("nome de arquivo inválido no zip: C:\\Windows\\mal.txt"));
  // The climbing and absolute names are not errors in themselves: flattened, they land inside the
  // target. Only the Windows-style name stops the run, after three files are written.
  QCOMPARE(written, QStringList({target.filePath("boa.txt"), target.filePath("fora.txt"),
                                 target.filePath("absoluto.txt")}));
  QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList({"alvo"}));
  QCOMPARE(readFile(target.filePath("fora.txt")), QByteArray("fora"));
}

// A link already in the target folder under a member's name is replaced by the member; the
// file it pointed to, outside the folder, stays as it was.
void TestOdsWriter::extractReplacesLinks() {
  QTemporaryDir outer;
  QDir(outer.path()).mkdir("alvo");
  const QString outside = outer.filePath("fora.txt");
  QVERIFY(writeFile(outside, "original"));
  QVERIFY(QFile::link(outside, outer.filePath("alvo/a.txt")));
  const QString zip = outer.filePath("z.zip");
  QVERIFY(OdsWriter::writeZip(zip, {{"pasta/a.txt", "do zip"}}));
  QStringList written;
  QString error;
  QVERIFY2(OdsWriter::extractZipToDir(readFile(zip), outer.filePath("alvo"), {}, &written, &error),
           qPrintable(error));
  // Had the member been written through the link, this outside file would now hold "do zip".
  QCOMPARE(readFile(outside), QByteArray("original"));
  const QFileInfo member(outer.filePath("alvo/a.txt"));
  QVERIFY(!member.isSymLink());
  QCOMPARE(readFile(member.filePath()), QByteArray("do zip"));
  QCOMPARE(written, QStringList({member.filePath()}));
}

void TestOdsWriter::spreadsheetOpensInLibreOffice() {
  QTemporaryDir work;
  const QString ods = work.filePath("planilha.ods");
  OdsWriter::Sheet sheet;
  // The names and cells carry &, <, both kinds of quotes, accents and an empty cell, the values
  // that XML escaping and CSV quoting are most likely to spoil.
  sheet.name = QStringLiteral("Vértices & <limites>");
  sheet.rows = {{"Código", "E", "N"},
                {"M-0001", "512345.67", "7456789.01"},
                {"a<b & c", "", QStringLiteral("ção 'x' \"y\"")}};
  OdsWriter::Sheet second{"Outra", {{"z"}}};
  QString error;
  QVERIFY2(OdsWriter::writeSpreadsheet(ods, {sheet, second}, &error), qPrintable(error));

  const OdsWriter::Members m = OdsWriter::readZip(readFile(ods), &error);
  QCOMPARE(m.size(), size_t(5));
  QCOMPARE(m[0], std::make_pair(QString("mimetype"),
                                QByteArray("application/vnd.oasis.opendocument.spreadsheet")));
  QVERIFY(m[2].second.contains("<text:p>a&lt;b &amp; c</text:p>"));
  QVERIFY(m[2].second.contains("table:name=\"Vértices &amp; &lt;limites&gt;\""));
  const RunTool::Result z = RunTool::python(
      "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
      "i=z.infolist()[0]; assert z.testzip() is None\n"
      "print(i.filename, i.compress_type, i.header_offset)",
      {ods});
  QCOMPARE(z.out.trimmed(), QByteArray("mimetype 0 0"));

  // A profile inside the temporary folder keeps the conversion apart from the user's own
  // LibreOffice settings and from an instance already running.
  const QString profile = QUrl::fromLocalFile(work.filePath("perfil")).toString();
  const RunTool::Result lo = RunTool::run(
      "soffice",
      {"-env:UserInstallation=" + profile, "--headless", "--convert-to",
       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false", "--outdir", work.path(), ods},
      {}, 180000);
  // Tells a program that could not be started from a conversion that ran and produced nothing,
  // which the next check reports.
  QVERIFY2(lo.started, "soffice is missing (libreoffice-calc-nogui)");
  const QByteArray csv = readFile(work.filePath("planilha.csv"));
  QVERIFY2(!csv.isEmpty(), lo.err.constData());
  // The empty cell shows as two commas in a row, and the cell holding double quotes is quoted with
  // those doubled. Only the first sheet is expected, so the "z" of the second one must not appear.
  QCOMPARE(QString::fromUtf8(csv).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
           QStringList({QStringLiteral("Código,E,N"), QStringLiteral("M-0001,512345.67,7456789.01"),
                        QStringLiteral("a<b & c,,\"ção 'x' \"\"y\"\"\"")}));

  // And what LibreOffice itself writes (deflated members) reads back through readZip.
  QDir(work.path()).mkdir("lo");
  // Converts the CSV back into a folder of its own, so the new planilha.ods does not overwrite the
  // one written above.
  const RunTool::Result back =
      RunTool::run("soffice",
                   {"-env:UserInstallation=" + profile, "--headless", "--convert-to", "ods",
                    "--outdir", work.filePath("lo"), work.filePath("planilha.csv")},
                   {}, 180000);
  const OdsWriter::Members loZip =
      OdsWriter::readZip(readFile(work.filePath("lo/planilha.ods")), &error);
  QVERIFY2(!loZip.empty(), qPrintable(error + back.err));
  QCOMPARE(loZip[0].first, QStringLiteral("mimetype"));
  const auto content = std::find_if(loZip.begin(), loZip.end(),
                                    [](const auto& m) { return m.first == "content.xml"; });
  QVERIFY(content != loZip.end());
  QVERIFY(content->second.contains("7456789.01"));
  QVERIFY(content->second.contains("a&lt;b &amp; c"));
}

// Both sizes exceed the 1024-byte limit only as long as writeZip stores the data as it is: a run
// of one letter would deflate to well under 1 KiB, and the write would then succeed.
void TestOdsWriter::cutShortWriteKeepsOldFile_data() {
  QTest::addColumn<int>("size");
  QTest::newRow("small, buffered") << 3000;
  QTest::newRow("large, written through") << 200000;
}

void TestOdsWriter::cutShortWriteKeepsOldFile() {
  // Files may not grow past 1 KiB: the archive cannot be written whole, and the old file
  // must stay as it was, whether the bytes sat in the buffer or went straight to disk.
  QFETCH(int, size);
  QTemporaryDir dir;
  const QString path = dir.filePath("velho.zip");
  QVERIFY(OdsWriter::writeZip(path, {{"a.txt", "antigo"}}));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  rlimit saved{};
  QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
  // By default this signal ends the process when a file passes the limit. Ignored, the write fails
  // with an error that the writer can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard one stays, which is what lets the process raise the
  // soft limit again afterwards.
  small.rlim_cur = 1024;
  QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
  QString error;
  const bool ok = OdsWriter::writeZip(path, {{"b.bin", QByteArray(size, 'x')}}, &error);
  // Restored before any check, because a failing QVERIFY returns at once and would leave the limit
  // on for the tests that follow.
  setrlimit(RLIMIT_FSIZE, &saved);
  QVERIFY(!ok);
  QCOMPARE(error,
           QStringLiteral(
               "Falha ao gravar o conteúdo do arquivo: arquivo maior que o limite permitido."));
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), before);
  // The old archive must be the only file left, with no partial or temporary one beside it.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"velho.zip"});
}

void TestOdsWriter::extractWriteFailureNamesCause_data() {
  QTest::addColumn<int>("method");
  // 0 and 8 are the ZIP method numbers for stored and deflated; Python takes them directly as the
  // compression argument.
  QTest::newRow("stored") << 0;
  QTest::newRow("deflated") << 8;
}

void TestOdsWriter::extractWriteFailureNamesCause() {
  // A member the disk will not take (here a file-size limit, on a machine a full disk) is
  // told as a refused write with its cause, never as damaged zip data, and the file already
  // at that name stays whole.
  QFETCH(int, method);
  QTemporaryDir dir;
  const QString zip = dir.filePath("m.zip");
  // grande.bin is 256 × 8192 bytes, 2 MiB, twice the limit set below. pequeno.txt comes first and
  // fits, so it must be extracted before the failure.
  const RunTool::Result r = RunTool::python(
      "import sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1],'w',int(sys.argv[2]))\n"
      "z.writestr('pequeno.txt', b'cabe'); z.writestr('grande.bin', bytes(range(256))*8192)\n"
      "z.close()",
      {zip, QString::number(method)});
  QCOMPARE(r.exitCode, 0);
  const QByteArray archive = readFile(zip);
  QDir out(dir.filePath("saida"));
  QVERIFY(out.mkpath("."));
  {
    // The block closes the file, and so flushes "antigo" to disk, before the extraction tries to
    // replace it.
    QFile old(out.filePath("grande.bin"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    QCOMPARE(old.write("antigo"), qint64(6));
  }
  QStringList written;
  QString error;
  bool ok = true;
  {
    const FileSizeLimit limit(1 << 20);
    ok = OdsWriter::extractZipToDir(archive, out.path(), {}, &written, &error);
  }
  QVERIFY(!ok);
  QCOMPARE(error, QStringLiteral("não foi possível gravar %1: arquivo maior que o limite permitido")
                      .arg(out.filePath("grande.bin")));
  QCOMPARE(written, QStringList{out.filePath("pequeno.txt")});
  QCOMPARE(readFile(out.filePath("pequeno.txt")), QByteArray("cabe"));
  QCOMPARE(readFile(out.filePath("grande.bin")), QByteArray("antigo"));
  // No temporary or half-written file may remain next to the two expected ones.
  QCOMPARE(out.entryList(QDir::Files), QStringList({"grande.bin", "pequeno.txt"}));
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOdsWriter)
#include "tst_odswriter.moc"
