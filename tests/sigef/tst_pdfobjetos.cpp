// The PDF reader's lowest layers: object index, dictionary look-ups, string decoders,
// the Flate policy and the fonts' character maps.
#include <QtTest>

#include "sigef/PdfFontes.h"
#include "sigef/PdfInflate.h"
#include "sigef/PdfObjetos.h"
#include "tests/common/RunTool.h"

using namespace PdfText::interno;

namespace {
// zlib.compress(b"hello")
const QByteArray kHelloZlib = QByteArray::fromHex("789ccb48cdc9c90700062c0215");

QByteArray zlibDe(const QByteArray& dados) {
  const RunTool::Result r = RunTool::python(
      QStringLiteral("import sys,zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read()))"),
      {}, dados);
  if (r.exitCode != 0) qFatal("python zlib: %s", r.err.constData());
  return r.out;
}
}  // namespace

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
        QByteArray("GhQ.<~") /* placeholder replaced below */ + "\nendstream\nendobj\n"
        "9 0 obj << /Filter /FlateDecode >> stream\nx\nendstream\nendobj\n"
        "10 0 obj << /X 1 >>\nstream\ndata\n";  // no endobj: the scan ends here
    QByteArray a85;
    {
      // ASCII85 of the zlib bytes of "hello", built by Python's base64 module.
      const RunTool::Result r = RunTool::python(
          QStringLiteral("import sys,base64; sys.stdout.buffer.write(base64.a85encode(sys.stdin.buffer.read())+b'~>')"),
          {}, kHelloZlib);
      QCOMPARE(r.exitCode, 0);
      a85 = r.out;
    }
    QByteArray arquivo = f;
    arquivo.replace("GhQ.<~", a85);
    const IndicePdf idx = indexarObjetos(arquivo);
    const ObjPdf o5 = idx.objeto(5);
    QCOMPARE(o5.dict, QByteArray(" << /Length 3 >> "));
    QCOMPARE(o5.stream, QByteArray("abc"));
    QVERIFY(o5.temStream);
    const ObjPdf o6 = idx.objeto(6);
    QVERIFY(!o6.temStream);
    QCOMPARE(o6.dict, QByteArray(" << /Title (stream) >> "));
    QCOMPARE(idx.objeto(7).dict, QByteArray(" (new) "));
    QCOMPARE(idx.objeto(0).dict, QByteArray(" (big) "));
    QCOMPARE(idx.objeto(8).stream, QByteArray("hello"));
    QVERIFY(idx.objeto(9).temStream);
    QCOMPARE(idx.objeto(9).stream, QByteArray());
    QVERIFY(!idx.contem(10));
    QVERIFY(!idx.objeto(42).temStream);
    QCOMPARE(idx.numeros(), QList<qint32>({0, 5, 6, 7, 8, 9}));
  }

  // Crafted files that made the naive scan rescan to the end for every header.
  void hostileScansStayLinear_data() {
    QTest::addColumn<QByteArray>("arquivo");
    const int n = 200000;
    QTest::newRow("cabeçalhos sem endobj") << QByteArray("1 0 obj ").repeated(n);
    QTest::newRow("cabeçalhos aninhados")
        << QByteArray("1 0 obj ").repeated(n) + "<< >> stream\n" + QByteArray(n * 8, '\n') + "endstream endobj";
    QTest::newRow("sem stream") << QByteArray("2 0 obj ").repeated(n) + QByteArray(n * 8, ' ') + "endobj";
  }
  void hostileScansStayLinear() {
    QFETCH(QByteArray, arquivo);
    QElapsedTimer t;
    t.start();
    const IndicePdf idx = indexarObjetos(arquivo);
    QVERIFY2(t.elapsed() < 5000, "scan took too long");
    QVERIFY(idx.tamanho() <= 1);
  }

  void lookups() {
    QCOMPARE(subDict("<< /Font 5 0 R >>", "/Font"), QByteArray());
    QCOMPARE(refApos("<< /Font 5 0 R >>", "/Font"), 5);
    QCOMPARE(subDict("/Resources << /Font << /F1 4 0 R >> >>", "/Resources"), QByteArray(" /Font << /F1 4 0 R >> "));
    QCOMPARE(subDict("/FontX 1 /Font << /a 1 >>", "/Font"), QByteArray());  // plain substring search
    QCOMPARE(subDict("/R << /a << /b 1", "/R"), QByteArray(" /a << /b"));   // unclosed
    QCOMPARE(refApos("/Font << /F1 4 0 R >>", "/Font"), -1);
    QCOMPARE(refApos("/Contents [4 0 R] /Contents 7 0 R", "/Contents"), 7);
    QCOMPARE(refApos("/A 99999999999 0 R", "/A"), 0);
  }

  void strings_data() {
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<QString>("literal");
    QTest::newRow("octal e parêntese") << QByteArray("a\\101\\(b") << QStringLiteral("aA(b");
    QTest::newRow("outro byte") << QByteArray("x\\q") << QStringLiteral("xq");
    QTest::newRow("escapes") << QByteArray("\\n\\r\\t\\b\\f\\\\\\)") << QStringLiteral("\n\r\t\b\f\\)");
    QTest::newRow("quatro dígitos") << QByteArray("\\1011") << QStringLiteral("A1");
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
    QCOMPARE(decodeAscii85("87cURDZ~"), QByteArray("Hello"));
    QCOMPARE(decodeAscii85("87c U\nR\r\nD Z"), QByteArray("Hello"));
    QCOMPARE(decodeAscii85("z!!"), QByteArray(5, '\0'));
    QCOMPARE(decodeAscii85("87cURD"), QByteArray("Hell"));  // one leftover digit gives nothing
    QCOMPARE(decodeAscii85("s8W-!"), QByteArray("\xff\xff\xff\xff"));
  }

  void inflatePolicy() {
    const QByteArray corpo = kHelloZlib.mid(2);
    QCOMPARE(inflateRaw(QByteArray()), QByteArray());
    QCOMPARE(inflateRaw(corpo), QByteArray("hello"));
    // Cut inside the block: the symbols decoded before the cut are kept.
    const QByteArray longo = QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(40);
    const QByteArray z = zlibDe(longo).mid(2);
    const QByteArray parcial = inflateRaw(z.left(z.size() / 2));
    QVERIFY(!parcial.isEmpty());
    QVERIFY(longo.startsWith(parcial));
    // Stored block with a wrong NLEN, then a block announcing more bytes than remain.
    QCOMPARE(inflateRaw(QByteArray::fromHex("0003001234616263")), QByteArray("abc"));
    QCOMPARE(inflateRaw(QByteArray::fromHex("000300fcff616263" "010a00f5ff6162")), QByteArray("abc"));
    // Type 3 after a complete stored block keeps the first block.
    QCOMPARE(inflateRaw(QByteArray::fromHex("000300fcff616263" "07")), QByteArray("abc"));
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
    const QByteArray z = zlibDe(QByteArray((65 << 20), 'x')).mid(2);
    const QByteArray out = inflateRaw(z);
    QVERIFY(out.size() > kSaidaMaximaStream);
    QVERIFY(out.size() <= kSaidaMaximaStream + 258);
  }

  void fonts_data() {
    QTest::addColumn<QByteArray>("cmap");
    QTest::addColumn<quint32>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("bfchar") << QByteArray("1 beginbfchar <0041> <00E9> endbfchar") << 0x41u << QStringLiteral("é");
    QTest::newRow("surrogates") << QByteArray("beginbfchar\n<03> <D835DC9C>\nendbfchar") << 3u
                                << QString::fromUcs4(U"\U0001D49C");
    QTest::newRow("range") << QByteArray("beginbfrange <0020> <007E> <0020> endbfrange") << 0x7Eu << QStringLiteral("~");
    QTest::newRow("range array") << QByteArray("beginbfrange <0001> <0002> [<0061> <0062> <0063>] endbfrange")
                                 << 3u << QStringLiteral("c");
    QTest::newRow("range grande") << QByteArray("beginbfrange <0000> <FFFFFF> <0041> endbfrange") << 0xFFFFu
                                  << QString(QChar(char16_t((0x41 + 0xFFFF) & 0xFFFF)));
    QTest::newRow("range depois de bfchar") << QByteArray(
        "beginbfrange <0041> <0041> <0062> endbfrange beginbfchar <0041> <0061> endbfchar") << 0x41u << QStringLiteral("b");
    QTest::newRow("hex com brancos") << QByteArray("beginbfchar <00 41> <0061> endbfchar") << 0x41u << QString();
  }
  void fonts() {
    QFETCH(QByteArray, cmap);
    QFETCH(quint32, codigo);
    QFETCH(QString, texto);
    const QByteArray arq = "1 0 obj << /Type /Font /Subtype /Type0 /ToUnicode 2 0 R >> endobj\n"
                           "2 0 obj << /Length 9 >> stream\n" + cmap + "\nendstream\nendobj\n";
    const IndicePdf idx(arq);
    Orcamento orc(arq.size());
    const FontePdf f = lerFonte(idx, 1, orc);
    QCOMPARE(f.bytesPorCodigo, 2);
    QCOMPARE(f.toUnicode.value(codigo), texto);
    if (QTest::currentDataTag() == QByteArray("range")) QCOMPARE(f.toUnicode.size(), 95);
    if (QTest::currentDataTag() == QByteArray("range grande")) QCOMPARE(f.toUnicode.size(), 65536);
  }

  void widths() {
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
    QVERIFY(lerFonte(idx, 4, orc).larguras.isEmpty());
    QCOMPARE(lerFonte(idx, 5, orc).bytesPorCodigo, 2);
    QCOMPARE(lerFonte(idx, 77, orc).bytesPorCodigo, 1);
  }

  // Many full-size ranges in one map: bounded by the call's budget, not a hang.
  void hostileCmap() {
    QByteArray cmap = "beginbfrange ";
    for (int i = 0; i < 40000; ++i) cmap += "<0000> <FFFF> <0041>\n";
    cmap += "endbfrange";
    const QByteArray arq = "1 0 obj << /ToUnicode 2 0 R >> endobj\n2 0 obj << >> stream\n" + cmap +
                           "\nendstream\nendobj\n";
    const IndicePdf idx(arq);
    Orcamento orc(arq.size());
    QElapsedTimer t;
    t.start();
    const FontePdf f = lerFonte(idx, 1, orc);
    QVERIFY(t.elapsed() < 20000);
    QCOMPARE(f.toUnicode.size(), 65536);
  }
};

QTEST_GUILESS_MAIN(TstPdfObjetos)
#include "tst_pdfobjetos.moc"
