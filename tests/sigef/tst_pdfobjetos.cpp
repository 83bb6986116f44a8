// The PDF reader's lowest layers: object index, dictionary look-ups, string decoders,
// the Flate policy and the fonts' character maps.
#include <QtTest>

#include "pdf/PdfFiltros.h"
#include "pdf/PdfFontes.h"
#include "pdf/PdfInflate.h"
#include "pdf/PdfObjetos.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"

using namespace PdfText::interno;

namespace {
// zlib.compress(b"hello")
const QByteArray kHelloZlib = QByteArray::fromHex("789ccb48cdc9c90700062c0215");

// Pipes dados through Python's zlib module, so the expected bytes come from an encoder independent
// of the reader under test. The result keeps the two-byte zlib header; callers that feed
// inflateRaw cut it off with mid(2). qFatal ends the whole run when Python fails, so callers don't
// check for it.
QByteArray zlibDe(const QByteArray& dados) {
  const RunTool::Result r = RunTool::python(
      QStringLiteral(
          "import sys,zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read()))"),
      {}, dados);
  if (r.exitCode != 0) qFatal("python zlib: %s", r.err.constData());
  return r.out;
}
}  // namespace

// The class has no fields: each slot builds its own bytes, so slots can run alone or in another
// order. A slot whose name ends in _data fills the table for the slot of the same name without
// that ending.
class TstPdfObjetos : public QObject {
  Q_OBJECT
 private slots:
  void objectScan() {
    const QByteArray f =
        "%PDF-1.4\n"
        "5 0 obj << /Length 3 >> stream\r\nabc\r\nendstream endobj\n"
        "6 0 obj << /Title (stream) >> endobj\n"
        "7 0 obj (old) endobj\n"
        "7 0 obj (new) endobj\n"
        "99999999999 0 obj (big) endobj\n"
        // Filters apply in the order the array names them.
        "8 0 obj << /Filter [/ASCII85Decode /FlateDecode] >> stream\n" +
        QByteArray("GhQ.<~") /* placeholder replaced below */ +
        "\nendstream\nendobj\n"
        "9 0 obj << /Filter /FlateDecode >> stream\nx\nendstream\nendobj\n"
        "10 0 obj << /X 1 >>\nstream\ndata\n";  // no endobj: the scan ends here
    QByteArray a85;
    {
      // ASCII85 of the zlib bytes of "hello", built by Python's base64 module.
      const RunTool::Result r = RunTool::python(
          QStringLiteral(
              "import sys,base64; "
              "sys.stdout.buffer.write(base64.a85encode(sys.stdin.buffer.read())+b'~>')"),
          {}, kHelloZlib);
      QCOMPARE(r.exitCode, 0);
      a85 = r.out;
    }
    // f is const, so the real ASCII85 text goes into a copy. It has to be there before the
    // indexing, which reads this buffer.
    QByteArray arquivo = f;
    arquivo.replace("GhQ.<~", a85);
    const IndicePdf idx = indexarObjetos(arquivo);
    const ObjPdf o5 = idx.objeto(5);
    // dict is the raw text between "obj" and "stream", with its outer blanks. The line breaks
    // around "abc" belong to the stream syntax, not to the data.
    QCOMPARE(o5.dict, QByteArray(" << /Length 3 >> "));
    QCOMPARE(o5.stream, QByteArray("abc"));
    QVERIFY(o5.temStream);
    const ObjPdf o6 = idx.objeto(6);
    // The word stream inside a string must not be taken for the keyword that opens stream data.
    QVERIFY(!o6.temStream);
    QCOMPARE(o6.dict, QByteArray(" << /Title (stream) >> "));
    // Two objects carry the number 7. The one later in the file wins, as updates to a PDF are
    // appended at its end.
    QCOMPARE(idx.objeto(7).dict, QByteArray(" (new) "));
    // 99999999999 does not fit in 32 bits, and such an object number is indexed as 0.
    QCOMPARE(idx.objeto(0).dict, QByteArray(" (big) "));
    QCOMPARE(idx.objeto(8).stream, QByteArray("hello"));
    // The single byte "x" is not a complete zlib stream, so decoding gives nothing. temStream
    // stays true, which still tells this object from one that has no stream.
    QVERIFY(idx.objeto(9).temStream);
    QCOMPARE(idx.objeto(9).stream, QByteArray());
    QVERIFY(!idx.contem(10));
    // An absent number gives an empty object rather than a failure.
    QVERIFY(!idx.objeto(42).temStream);
    // The numbers come in ascending order and once each, although the file has 0 between 7 and 8,
    // and 7 twice.
    QCOMPARE(idx.numeros(), QList<qint32>({0, 5, 6, 7, 8, 9}));
  }

  // Each filter and predictor against data encoded by Python (zlib, binascii, base64 and
  // small encoders written out here), alone and chained, named directly or by reference.
  void filters_data() {
    QTest::addColumn<QString>("codificar");  // Python: bytes d -> encoded bytes
    QTest::addColumn<QByteArray>("filtro");  // the dictionary's /Filter and /DecodeParms
    QTest::newRow("flate") << "zlib.compress(d)" << QByteArray("/Filter /FlateDecode");
    // hexlify puts a blank between groups of seven bytes, so the decoder has to skip white space
    // between digits. The ">" ends the data.
    QTest::newRow("ascii hex") << "binascii.hexlify(d, b' ', 7) + b'>'"
                               << QByteArray("/Filter /ASCIIHexDecode");
    QTest::newRow("run length") << "rle(d)" << QByteArray("/Filter /RunLengthDecode");
    QTest::newRow("lzw") << "lzw(d, 1)" << QByteArray("/Filter /LZWDecode");
    // With /EarlyChange 0 the code width grows one code later than by default. Reading with the
    // wrong setting would lose step at the first change of width.
    QTest::newRow("lzw, no early change")
        << "lzw(d, 0)" << QByteArray("/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>");
    QTest::newRow("chain in array order") << "base64.a85encode(zlib.compress(d)) + b'~>'"
                                          << QByteArray("/Filter [/ASCII85Decode /FlateDecode]");
    QTest::newRow("chain, other order") << "zlib.compress(binascii.hexlify(d) + b'>')"
                                        << QByteArray("/Filter [/FlateDecode /ASCIIHexDecode]");
    // png() puts a tag byte before each row, so 9 data bytes take 10 encoded ones. /Columns counts
    // the data bytes only.
    QTest::newRow("png up predictor")
        << "zlib.compress(png(d, 9, 2))"
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 9 >>");
    // Two colours times three columns make rows of 6 bytes, and the left neighbour of a byte is 2
    // bytes back. /Predictor 15 leaves the choice to the row's tag, here 4 for Paeth.
    QTest::newRow("png paeth predictor, two colours")
        << "zlib.compress(png(d, 6, 4, 2))"
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 2 /Columns 3 >>");
    // TIFF rows have no tag byte: each byte after the first is stored as its difference from the
    // one before it.
    QTest::newRow("tiff predictor")
        << "zlib.compress(tiff(d, 9))"
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 2 /Columns 9 >>");
    // Objects 40 and 41 stand after object 1 in the file that filters() builds, so these
    // references point forward.
    QTest::newRow("indirect filter and parameters")
        << "zlib.compress(png(d, 9, 2))" << QByteArray("/Filter 40 0 R /DecodeParms 41 0 R");
    // Parameters pair with filters by position: null goes with ASCII85, and the predictor
    // dictionary with Flate.
    QTest::newRow("parameters in an array")
        << "base64.a85encode(zlib.compress(png(d, 9, 1))) + b'~>'"
        << QByteArray(
               "/Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 11 /Columns "
               "9 >>]");
  }
  // A round trip: Python encodes the text with the row's expression, the result becomes the stream
  // of object 1, and the index has to give the text back.
  void filters() {
    QFETCH(QString, codificar);
    QFETCH(QByteArray, filtro);
    // One line takes 42 bytes in UTF-8, so 40 of them make 1680. Rows of 9 then need 3 bytes of
    // padding (187 * 9 = 1683), and rows of 6 need none.
    const QByteArray original =
        QByteArray("BT /F1 12 Tf (Conteúdo da página) Tj ET\n").repeated(40);
    // The row's expression is pasted in as the argument of the final write(), so it can use d and
    // the helpers. In rle() a run of 5 equal bytes becomes the length byte 252 (257 - 5) and the
    // byte itself, and 0x80 ends the data. In lzw() code 256 opens, 257 closes, and new entries
    // start at 258; the width goes to 10 bits when nxt reaches 512 with early 1, or 513 with early
    // 0. The C++ raw string stops at its first parenthesis followed by a double quote, so the
    // script must not contain that pair earlier.
    const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys, zlib, binascii, base64
def rle(d):
    out = bytearray(); i = 0
    while i < len(d):
        j = i
        while j < len(d) and j - i < 128 and d[j] == d[i]: j += 1
        if j - i >= 3:
            out += bytes([257 - (j - i), d[i]]); i = j
        else:
            k = min(len(d), i + 100); out += bytes([k - i - 1]) + d[i:k]; i = k
    return bytes(out + b'\x80')
def lzw(d, early):
    table = {bytes([i]): i for i in range(256)}
    nxt, width, acc, nbits, out, w = 258, 9, 0, 0, bytearray(), b''
    def emit(code):
        nonlocal acc, nbits
        acc = (acc << width) | code; nbits += width
        while nbits >= 8:
            nbits -= 8; out.append((acc >> nbits) & 255)
    emit(256)
    for byte in d:
        wc = w + bytes([byte])
        if wc in table: w = wc; continue
        emit(table[w])
        if nxt < 4095:
            table[wc] = nxt; nxt += 1
            if nxt + early > (1 << width) and width < 12: width += 1
        w = bytes([byte])
    emit(table[w]); emit(257)
    if nbits: out.append((acc << (8 - nbits)) & 255)
    return bytes(out)
def png(d, row, kind, bpp=1):
    d = d + b'\0' * (-len(d) % row); out = bytearray(); prev = bytes(row)
    for i in range(0, len(d), row):
        cur = d[i:i + row]; enc = bytearray()
        for k in range(row):
            a = cur[k - bpp] if k >= bpp else 0; b = prev[k]; c = prev[k - bpp] if k >= bpp else 0
            if kind == 1: p = a
            elif kind == 2: p = b
            else:
                q = a + b - c; pa, pb, pc = abs(q - a), abs(q - b), abs(q - c)
                p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            enc.append((cur[k] - p) & 255)
        out += bytes([{1: 1, 2: 2, 4: 4}[kind]]) + enc; prev = cur
    return bytes(out)
def tiff(d, row):
    d = d + b'\0' * (-len(d) % row); out = bytearray()
    for i in range(0, len(d), row):
        cur = d[i:i + row]
        out += bytes([cur[0]] + [(cur[k] - cur[k - 1]) & 255 for k in range(1, row)])
    return bytes(out)
d = sys.stdin.buffer.read()
sys.stdout.buffer.write()") + codificar + QStringLiteral(")\n"),
                                              {}, original);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Object 1 has no /Length, so the reader has to find the end of the data by the endstream
    // keyword. Objects 40 and 41 are written for each row, though a single row refers to them.
    const QByteArray arquivo = "%PDF-1.5\n1 0 obj << " + filtro + " >> stream\n" + r.out +
                               "\nendstream\nendobj\n40 0 obj [/FlateDecode] endobj\n"
                               "41 0 obj << /Predictor 12 /Columns 9 >> endobj\n";
    const IndicePdf idx(arquivo);
    const QByteArray lido = idx.objeto(1).stream;
    // Predictors work on whole rows: the padding of the last row may follow the data.
    QCOMPARE(lido.left(original.size()), original);
    // The longest row is 9 bytes, so padding adds at most 8.
    QVERIFY(lido.size() - original.size() < 9);
  }

  // An image filter ends the chain: no text is taken from what it holds.
  void imageFilterGivesNothing() {
    const IndicePdf idx(
        QByteArray("%PDF-1.5\n1 0 obj << /Filter [/FlateDecode /DCTDecode] >> stream\n") +
        kHelloZlib + "\nendstream\nendobj\n");
    // The Flate step alone would give "hello". The result must be empty, not the half-decoded
    // bytes.
    QCOMPARE(idx.objeto(1).stream, QByteArray());
  }

  // Objects kept in an object stream are indexed (one stored plainly wins), with their
  // texts as the stream's header places them.
  void objectStreams() {
    // The header pairs each object number with an offset counted from /First: 11 at 0, 12 at 23
    // (the length of the dictionary and its blank), 13 at 37 (14 bytes further). A change to one
    // of these texts moves the offsets after it.
    const QByteArray dentro =
        "11 0 12 23 13 37 "
        "<< /Type /Page /A 1 >> "
        "(plain loses) "
        "[1 2 3]";
    // The same header again, so that /First can be computed from it (17). It must stay equal to
    // the start of dentro.
    const QByteArray cab = "11 0 12 23 13 37 ";
    const QByteArray z = zlibDe(dentro);
    const QByteArray arquivo =
        "%PDF-1.5\n12 0 obj (plain wins) endobj\n"
        "20 0 obj << /Type /ObjStm /N 3 /First " +
        QByteArray::number(cab.size()) + " /Filter /FlateDecode /Length " +
        QByteArray::number(z.size()) + " >> stream\n" + z + "\nendstream\nendobj\n";
    const IndicePdf idx(arquivo);
    QCOMPARE(idx.numeros(), QList<qint32>({11, 12, 13, 20}));
    // An object's text runs up to the offset of the next one, so its trailing blank stays. The
    // last object runs to the end of the data.
    QCOMPARE(idx.objeto(11).dict, QByteArray("<< /Type /Page /A 1 >> "));
    QVERIFY(!idx.objeto(11).temStream);
    // No cross-reference stream speaks for object 12 here, so the plain copy wins although the
    // object stream comes after it.
    QCOMPARE(idx.objeto(12).dict, QByteArray(" (plain wins) "));
    QCOMPARE(idx.objeto(13).dict, QByteArray("[1 2 3]"));
    // An update that moved object 12 into the object stream says so in its
    // cross-reference stream (type 2 rows, with a PNG predictor as producers write
    // them): the compressed copy wins; a later update with a type 1 row gives it back.
    auto xref = [](const QByteArray& linhas) {
      QByteArray png;
      // /W [1 2 1] makes rows of 4 bytes. Each gets the tag 0 (no prediction) in spite of
      // /Predictor 12, so the decoder has to go by the tag of the row.
      for (qsizetype i = 0; i < linhas.size(); i += 4) png += '\0' + linhas.mid(i, 4);
      const QByteArray z = zlibDe(png);
      return "<< /Type /XRef /W [1 2 1] /Index [11 2] /Filter /FlateDecode /DecodeParms << "
             "/Predictor 12 "
             "/Columns 4 >> /Length " +
             QByteArray::number(z.size()) + " >> stream\n" + z + "\nendstream";
    };
    // /Index [11 2] covers objects 11 and 12. The row 02 0014 01 is for object 12: type 2, kept in
    // object stream 20 (0x14), at position 1.
    const QByteArray comXref =
        arquivo + "30 0 obj " + xref(QByteArray::fromHex("0200140002001401")) + "\nendobj\n";
    QCOMPARE(IndicePdf(comXref).objeto(12).dict, QByteArray("(plain loses) "));
    // In the added stream the row for object 12 is 01 0009 00: type 1, at byte 9, which is where
    // "12 0 obj" starts after the 9 bytes of the first line.
    const QByteArray devolvido =
        comXref + "31 0 obj " + xref(QByteArray::fromHex("0200140001000900")) + "\nendobj\n";
    QCOMPARE(IndicePdf(devolvido).objeto(12).dict, QByteArray(" (plain wins) "));
    // A header that points past the data or claims more objects than it lists.
    const QByteArray ruim =
        "%PDF-1.5\n20 0 obj << /Type /ObjStm /N 999 /First 6 >> stream\n"
        "5 999 (x)\nendstream\nendobj\n";
    // The one listed pair puts object 5 at offset 999, beyond the data, so it gets no entry. The
    // container itself stays indexed.
    QCOMPARE(IndicePdf(ruim).numeros(), QList<qint32>({20}));
  }

  // Crafted files that made the naive scan rescan to the end for every header.
  void hostileScansStayLinear_data() {
    QTest::addColumn<QByteArray>("arquivo");
    // 200000 headers of 8 bytes make 1.6 MB. One search through a filler of that size for each
    // header would take about 3.2e11 steps.
    const int n = 200000;
    QTest::newRow("cabeçalhos sem endobj") << QByteArray("1 0 obj ").repeated(n);
    QTest::newRow("cabeçalhos aninhados") << QByteArray("1 0 obj ").repeated(n) + "<< >> stream\n" +
                                                 QByteArray(n * 8, '\n') + "endstream endobj";
    QTest::newRow("sem stream") << QByteArray("2 0 obj ").repeated(n) + QByteArray(n * 8, ' ') +
                                       "endobj";
  }
  void hostileScansStayLinear() {
    QFETCH(QByteArray, arquivo);
    QElapsedTimer t;
    t.start();
    const IndicePdf idx = indexarObjetos(arquivo);
    QVERIFY2(t.elapsed() < TimeScale::ms(5000), "scan took too long");  // hang guard
    // The headers share at most one endobj, and an object without one is not indexed, so at most
    // one entry can come out.
    QVERIFY(idx.tamanho() <= 1);
  }

  void lookups() {
    // subDict gives the text of a dictionary written in place, and refApos the number of a
    // referenced object. For the same key one of them finds the value and the other reports
    // nothing (empty or -1).
    QCOMPARE(subDict("<< /Font 5 0 R >>", "/Font"), QByteArray());
    QCOMPARE(refApos("<< /Font 5 0 R >>", "/Font"), 5);
    QCOMPARE(subDict("/Resources << /Font << /F1 4 0 R >> >>", "/Resources"),
             QByteArray(" /Font << /F1 4 0 R >> "));
    QCOMPARE(subDict("/FontX 1 /Font << /a 1 >>", "/Font"),
             QByteArray());                                                // plain substring search
    QCOMPARE(subDict("/R << /a << /b 1", "/R"), QByteArray(" /a << /b"));  // unclosed
    // The reference inside the nested dictionary belongs to /F1, so it is not the value of /Font.
    QCOMPARE(refApos("/Font << /F1 4 0 R >>", "/Font"), -1);
    // The first /Contents holds an array, so the search goes on to the next one. subDict, in
    // contrast, stops at the first match of its key.
    QCOMPARE(refApos("/Contents [4 0 R] /Contents 7 0 R", "/Contents"), 7);
    // A number too large for 32 bits gives 0, as in the object scan, and not the -1 of a missing
    // reference.
    QCOMPARE(refApos("/A 99999999999 0 R", "/A"), 0);
  }

  void strings_data() {
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<QString>("literal");
    // Octal 101 is 65, the letter A. The inputs are the inside of a string, without its outer
    // parentheses.
    QTest::newRow("octal e parêntese") << QByteArray("a\\101\\(b") << QStringLiteral("aA(b");
    QTest::newRow("outro byte") << QByteArray("x\\q") << QStringLiteral("xq");
    QTest::newRow("escapes") << QByteArray("\\n\\r\\t\\b\\f\\\\\\)")
                             << QStringLiteral("\n\r\t\b\f\\)");
    // An octal escape takes three digits at most, so the last 1 is plain text.
    QTest::newRow("quatro dígitos") << QByteArray("\\1011") << QStringLiteral("A1");
    // Octal 777 is 511, and only the low byte is kept: 511 - 256 = 255.
    QTest::newRow("módulo 256") << QByteArray("\\777") << QString(QChar(0xFF));
    QTest::newRow("latin1") << QByteArray("\\351") << QStringLiteral("é");
    QTest::newRow("barra no fim") << QByteArray("a\\") << QStringLiteral("a\\");
    QTest::newRow("barra e quebra") << QByteArray("a\\\nb") << QStringLiteral("a\nb");
  }
  void strings() {
    QFETCH(QByteArray, entrada);
    QFETCH(QString, literal);
    QCOMPARE(decodeLiteralString(entrada), literal);
  }

  void ascii85() {
    // Five digits give four bytes, and a last group of n digits gives n - 1: "87cUR" is "Hell" and
    // "DZ" is "o". The "~" alone ends the data.
    QCOMPARE(decodeAscii85("87cURDZ~"), QByteArray("Hello"));
    QCOMPARE(decodeAscii85("87c U\nR\r\nD Z"), QByteArray("Hello"));
    // "z" stands for four zero bytes, and the two digits after it give one more.
    QCOMPARE(decodeAscii85("z!!"), QByteArray(5, '\0'));
    QCOMPARE(decodeAscii85("87cURD"), QByteArray("Hell"));  // one leftover digit gives nothing
    // This group is 4294967295, the largest value that fits in its four bytes.
    QCOMPARE(decodeAscii85("s8W-!"), QByteArray("\xff\xff\xff\xff"));
  }

  void inflatePolicy() {
    const QByteArray corpo = kHelloZlib.mid(2);
    QCOMPARE(inflateRaw(QByteArray()), QByteArray());
    // corpo still ends with zlib's four checksum bytes. Decoding stops after the final block and
    // leaves them alone.
    QCOMPARE(inflateRaw(corpo), QByteArray("hello"));
    // Cut inside the block: the symbols decoded before the cut are kept.
    const QByteArray longo = QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(40);
    const QByteArray z = zlibDe(longo).mid(2);
    const QByteArray parcial = inflateRaw(z.left(z.size() / 2));
    QVERIFY(!parcial.isEmpty());
    QVERIFY(longo.startsWith(parcial));
    // Stored block with a wrong NLEN, then a block announcing more bytes than remain.
    QCOMPARE(inflateRaw(QByteArray::fromHex("0003001234616263")), QByteArray("abc"));
    // The second block announces 10 bytes and holds 2. None of it is output, not even the two that
    // are there.
    QCOMPARE(inflateRaw(QByteArray::fromHex("000300fcff616263"
                                            "010a00f5ff6162")),
             QByteArray("abc"));
    // Type 3 after a complete stored block keeps the first block.
    QCOMPARE(inflateRaw(QByteArray::fromHex("000300fcff616263"
                                            "07")),
             QByteArray("abc"));
    // Fixed block: literal 'a' then a back-reference of distance 2 (past the output).
    // Bits: final fixed block, 'a', length 3, distance code 1 (2 bytes back), end of block.
    QCOMPARE(inflateRaw(QByteArray::fromHex("4b044200")), QByteArray("a"));
    // Over-subscribed code sets (every symbol of every tree one bit long) are taken as
    // they are: each data bit decodes to literal 0 or 1 until the input ends.
    // (The last three literals come from the padding bits of the final byte.)
    QCOMPARE(inflateRaw(QByteArray::fromHex("0de093244992244992fcffffffffffffffffffffffff"
                                            "ffffffffffffffffffffffffffffffffffffffdfe201")),
             QByteArray::fromHex("00010100010000000101010100000000000000"));
  }

  void inflateOutputLimit() {
    // 65 MiB of one letter must expand past kSaidaMaximaStream. If that limit is raised to this
    // size or more, this number has to grow with it.
    const QByteArray z = zlibDe(QByteArray((65 << 20), 'x')).mid(2);
    const QByteArray out = inflateRaw(z);
    QVERIFY(out.size() > kSaidaMaximaStream);
    // One deflate match copies up to 258 bytes, so the output may pass the limit by that much
    // before decoding stops.
    QVERIFY(out.size() <= kSaidaMaximaStream + 258);
  }

  void fonts_data() {
    QTest::addColumn<QByteArray>("cmap");
    QTest::addColumn<quint32>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("bfchar") << QByteArray("1 beginbfchar <0041> <00E9> endbfchar") << 0x41u
                            << QStringLiteral("é");
    // The pair is UTF-16: 0x10000 + 0x35 * 0x400 + 0x9C = 0x1D49C, one character held in two
    // QChars.
    QTest::newRow("surrogates") << QByteArray("beginbfchar\n<03> <D835DC9C>\nendbfchar") << 3u
                                << QString::fromUcs4(U"\U0001D49C");
    QTest::newRow("range") << QByteArray("beginbfrange <0020> <007E> <0020> endbfrange") << 0x7Eu
                           << QStringLiteral("~");
    // The array has three texts for a range of two codes. Code 3 still gets the third, so the
    // array's length decides and not the range's end.
    QTest::newRow("range array")
        << QByteArray("beginbfrange <0001> <0002> [<0061> <0062> <0063>] endbfrange") << 3u
        << QStringLiteral("c");
    // The map stops at 65536 codes, and targets wrap at 16 bits: 0x41 + 0xFFFF = 0x10040, which
    // leaves 0x40, "@".
    QTest::newRow("range grande") << QByteArray("beginbfrange <0000> <FFFFFF> <0041> endbfrange")
                                  << 0xFFFFu << QString(QChar(char16_t((0x41 + 0xFFFF) & 0xFFFF)));
    // The range wins although the bfchar comes later in the text, so the order of the sections
    // does not decide.
    QTest::newRow("range depois de bfchar")
        << QByteArray(
               "beginbfrange <0041> <0041> <0062> endbfrange beginbfchar <0041> <0061> endbfchar")
        << 0x41u << QStringLiteral("b");
    QTest::newRow("hex com brancos")
        << QByteArray("beginbfchar <00 41> <0061> endbfchar") << 0x41u << QString();
  }
  void fonts() {
    QFETCH(QByteArray, cmap);
    QFETCH(quint32, codigo);
    QFETCH(QString, texto);
    const QByteArray arq =
        "1 0 obj << /Type /Font /Subtype /Type0 /ToUnicode 2 0 R >> endobj\n"
        "2 0 obj << /Length 9 >> stream\n" +
        cmap + "\nendstream\nendobj\n";
    const IndicePdf idx(arq);
    Orcamento orc(arq.size());
    const FontePdf f = lerFonte(idx, 1, orc);
    // The width of a code comes from the Type0 font, not from the digits in the map: the row that
    // writes <03> also has two bytes per code.
    QCOMPARE(f.bytesPorCodigo, 2);
    QCOMPARE(f.toUnicode.value(codigo), texto);
    // 0x7E - 0x20 + 1 = 95 codes, both ends included.
    if (QTest::currentDataTag() == QByteArray("range")) QCOMPARE(f.toUnicode.size(), 95);
    if (QTest::currentDataTag() == QByteArray("range grande")) QCOMPARE(f.toUnicode.size(), 65536);
  }

  void widths() {
    // /W has two forms: "1 [500 600]" lists the widths from code 1 on, while "10 12 250" gives 250
    // to codes 10 to 12. Together they fill five entries: 1, 2, 10, 11 and 12.
    const QByteArray arq =
        "1 0 obj << /Type /Font /Subtype /Type0 /DescendantFonts [2 0 R] >> endobj\n"
        "2 0 obj << /W [1 [500 600] 10 12 250] >> endobj\n"
        "3 0 obj << /Type /Font /FirstChar 32 /Widths [250 333] >> endobj\n"
        "4 0 obj << /Type /Font /FirstChar 32 /Widths 9 0 R >> endobj\n"
        "5 0 obj << /Type /Font /Enc << /Base /Type0 >> >> endobj\n";
    const IndicePdf idx(arq);
    Orcamento orc(arq.size());
    const FontePdf f = lerFonte(idx, 1, orc);
    QCOMPARE(f.larguras.value(1), 500.0);
    QCOMPARE(f.larguras.value(2), 600.0);
    QCOMPARE(f.larguras.value(10), 250.0);
    QCOMPARE(f.larguras.value(12), 250.0);
    QCOMPARE(f.larguras.size(), 5);
    const FontePdf s = lerFonte(idx, 3, orc);
    QCOMPARE(s.bytesPorCodigo, 1);
    QCOMPARE(s.larguras.value(32), 250.0);
    QCOMPARE(s.larguras.value(33), 333.0);
    // /Widths points to object 9, which is not in the file: the font is still read, just without
    // widths.
    QVERIFY(lerFonte(idx, 4, orc).larguras.isEmpty());
    // Object 5 names /Type0 only inside its nested /Enc dictionary, and this is enough for two
    // bytes per code.
    QCOMPARE(lerFonte(idx, 5, orc).bytesPorCodigo, 2);
    QCOMPARE(lerFonte(idx, 77, orc).bytesPorCodigo, 1);
  }

  // Many full-size ranges in one map: bounded by the call's budget, not a hang.
  void hostileCmap() {
    QByteArray cmap = "beginbfrange ";
    // Without a bound this would mean 40000 * 65536, about 2.6 billion, assignments.
    for (int i = 0; i < 40000; ++i) cmap += "<0000> <FFFF> <0041>\n";
    cmap += "endbfrange";
    const QByteArray arq = "1 0 obj << /ToUnicode 2 0 R >> endobj\n2 0 obj << >> stream\n" + cmap +
                           "\nendstream\nendobj\n";
    const IndicePdf idx(arq);
    Orcamento orc(arq.size());
    QElapsedTimer t;
    t.start();
    const FontePdf f = lerFonte(idx, 1, orc);
    QVERIFY(t.elapsed() < TimeScale::ms(20000));  // hang guard
    // The ranges repeat the same codes, so the map is complete once one of them has been stored.
    // The budget must leave room for that.
    QCOMPARE(f.toUnicode.size(), 65536);
  }
};

// These tests need no window system, so a QCoreApplication is enough. The moc file is included
// after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TstPdfObjetos)
#include "tst_pdfobjetos.moc"
