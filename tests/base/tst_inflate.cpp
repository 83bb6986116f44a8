// Raw DEFLATE decoding against zlib (Debian's python3 zlib, wbits -15) and hand-built streams.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/Inflate.h"
#include "tests/common/RunTool.h"

namespace {

// Writes DEFLATE bit fields: plain fields LSB first, Huffman codes MSB first.
class BitWriter {
 public:
  // The low bit goes out first: bits(2, 2) writes 0, then 1. Headers, counts and extra bits use
  // this order.
  void bits(quint32 value, int n) {
    for (int i = 0; i < n; ++i) put((value >> i) & 1);
  }
  // The high bit goes out first: code(2, 2) writes 1, then 0. A Huffman code written with bits()
  // would come out reversed and decode as another symbol.
  void code(quint32 code, int len) {
    for (int i = len - 1; i >= 0; --i) put((code >> i) & 1);
  }
  // Fixed-Huffman literal/length symbol.
  void fixedLit(int sym) {
    // 'x' (120) becomes 0x30 + 120 = 168 in 8 bits, 256 becomes seven zero bits, and 285 becomes
    // 0xc0 + 5 = 197 in 8 bits. 286 and 287 get codes as well, which the malformed rows need.
    if (sym < 144)
      code(0x30 + sym, 8);
    else if (sym < 256)
      code(0x190 + sym - 144, 9);
    else if (sym < 280)
      code(sym - 256, 7);
    else
      code(0xc0 + sym - 280, 8);
  }
  // Writes the symbol alone. Symbols 0 to 3 have no extra bits; for higher ones the caller adds
  // them with bits().
  void fixedDist(int sym) { code(sym, 5); }
  void align() {
    while (nbits_ != 0) put(0);
  }
  void byte(int b) { bits(quint32(b), 8); }
  // A partly filled byte is appended to a copy, its unused high bits zero, so the writer itself is
  // unchanged. Those padding bits are real input to the decoder.
  QByteArray data() const {
    QByteArray d = out_;
    if (nbits_) d.append(char(cur_));
    return d;
  }

 private:
  // Takes a single bit, 0 or 1. Bits fill the byte from the low end, and the full byte is moved to
  // out_ at once.
  void put(quint32 b) {
    cur_ |= b << nbits_;
    if (++nbits_ == 8) {
      out_.append(char(cur_));
      cur_ = 0;
      nbits_ = 0;
    }
  }
  QByteArray out_;
  // Holds the pending bits, of which nbits_ (0 to 7 between calls) are used; the rest must be
  // zero, because put() ORs into them.
  quint32 cur_ = 0;
  int nbits_ = 0;
};

// Builds a five-byte header and the payload; "abcdef" with 0x1234 starts 01 06 00 34 12. The nlen
// is written as given, not derived from the size, so a test can pass one that does not match. The
// payload must fit in 16 bits.
QByteArray storedFinal(const QByteArray& payload, quint16 nlen) {
  QByteArray d;
  d.append(char(1));  // BFINAL=1, BTYPE=00
  d.append(char(payload.size() & 0xff));
  d.append(char(payload.size() >> 8));
  d.append(char(nlen & 0xff));
  d.append(char(nlen >> 8));
  return d + payload;
}

// A dynamic block whose only literal codes are 'A' and end-of-block; the last code-length
// instruction repeats 3 zeros where only one length is left.
QByteArray dynamicWithRepeatOverrun() {
  // The header announces 257 + 1 = 258 code lengths. The instructions below give 65 + 1 + 138 + 52
  // + 1 = 257, and the closing repeat of three then runs two past the end.
  BitWriter w;
  w.bits(1, 1);
  w.bits(2, 2);
  w.bits(0, 5);   // HLIT 257
  w.bits(0, 5);   // HDIST 1
  w.bits(14, 4);  // HCLEN 18: reaches symbol 1 in the order table
  // order: 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
  const int lens[18] = {0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  // The positions follow the order above: the 2s at places 1, 2 and 17 belong to symbols 17, 18
  // and 1. The code 11 stays unassigned.
  for (int l : lens) w.bits(quint32(l), 3);
  // Canonical code-length codes: 1 -> 00, 17 -> 01, 18 -> 10.
  auto zeros18 = [&](int n) {
    w.code(2, 2);
    // Symbol 18 carries its count less 11 in seven bits, so n must lie between 11 and 138:
    // zeros18(65) writes 54.
    w.bits(quint32(n - 11), 7);
  };
  zeros18(65);   // 0..64
  w.code(0, 2);  // 'A' = 1
  zeros18(138);  // 66..203
  zeros18(52);   // 204..255
  w.code(0, 2);  // 256 = 1
  w.code(1, 2);  // 17: three zeros, only the one distance length is left
  w.bits(0, 3);
  w.code(0, 1);  // 'A'  (two codes of length 1: 'A' -> 0, 256 -> 1)
  w.code(1, 1);  // end of block
  return w.data();
}

// Writes the header of a final fixed-Huffman block. The body must write the end-of-block symbol
// 256 itself; some malformed rows leave it out on purpose.
QByteArray fixedBlock(const std::function<void(BitWriter&)>& body) {
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  body(w);
  return w.data();
}

// Returns what reached the sink even when decoding fails, so callers must look at *ok. With chunks
// given, the size of each delivery is recorded in order.
QByteArray viaSink(const QByteArray& in, qint64 max, bool* ok, QList<qint64>* chunks = nullptr) {
  QByteArray out;
  *ok = Inflate::rawDeflateToSink(
      in,
      [&](const char* p, qint64 n) {
        out.append(p, int(n));
        if (chunks) chunks->append(n);
        return true;
      },
      max);
  return out;
}

}  // namespace

class TestInflate : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void zlibCorpus_data();
  void zlibCorpus();
  void limits_data();
  void limits();
  void malformed_data();
  void malformed();
  void repeatPolicies();
  void sinkChunks();
  void sinkStops();
  void partialOutputOnFault();

 private:
  // Holds <size>.raw and <size>_<level>_<name>.bin from initTestCase(). Several tests open these
  // by name, so a change to the sizes or names in the script must be followed there.
  QTemporaryDir dir_;
  QStringList corpus_;
};

void TestInflate::initTestCase() {
  QVERIFY(dir_.isValid());
  // Deterministic mixed text and binary; compressed with every level and strategy.
  const QString script = QStringLiteral(R"PY(
import concurrent.futures, os, random, sys, zlib
out = sys.argv[1]
rnd = random.Random(1951)
words = [b"vertice", b"SIGEF", b"azimute", b"coordenada", b"\n", b"  ", b"123.4567", b"M-0001"]
vocab = [w + str(i).encode() for w in words for i in range(100)]
def mixed(n):
    parts, tot = [], 0
    while tot < n:
        if rnd.random() < 0.6:
            c = b" ".join(rnd.choices(vocab, k=100))
        elif rnd.random() < 0.5:
            c = bytes([rnd.randint(0, 255)]) * rnd.randint(1, 600)
        else:
            c = rnd.randbytes(rnd.randint(1, 4000))
        parts.append(c); tot += len(c)
    return b"".join(parts)[:n]
strategies = {"default": zlib.Z_DEFAULT_STRATEGY, "fixed": zlib.Z_FIXED,
              "huffman": zlib.Z_HUFFMAN_ONLY, "rle": zlib.Z_RLE}
def job(size, data, level, name):
    if name == "syncflush":
        # sync flushes put empty stored blocks between pieces; small memLevel, many blocks
        c = zlib.compressobj(level, zlib.DEFLATED, -15, 1)
        comp = b"".join(c.compress(data[i:i + 5000]) + c.flush(zlib.Z_SYNC_FLUSH)
                        for i in range(0, len(data), 5000)) + c.flush()
    else:
        c = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategies[name])
        comp = c.compress(data) + c.flush()
    assert zlib.decompress(comp, -15) == data
    open(os.path.join(out, "%d_%d_%s.bin" % (size, level, name)), "wb").write(comp)
    return "%d %d %s" % (size, level, name)
jobs = []
for size in [0, 1, 2, 258, 32768, 65535, 65536, 70000, (1 << 20) + 3, 10 << 20]:
    data = mixed(size)
    open(os.path.join(out, "%d.raw" % size), "wb").write(data)
    for level in range(10):
        for name in strategies:
            if size == 10 << 20 and (level not in (0, 1, 6, 9) or (name != "default" and level != 6)):
                continue
            jobs.append((size, data, level, name))
    jobs.append((size, data, 6, "syncflush"))
# zlib lets go of the GIL while it compresses
with concurrent.futures.ThreadPoolExecutor(6) as pool:
    for line in pool.map(lambda j: job(*j), jobs):
        print(line)
)PY");
  // The directory reaches the script as sys.argv[1]. The script also unpacks each stream with zlib
  // and asserts equality, so a bad corpus ends here with a nonzero exit code.
  const RunTool::Result r = RunTool::python(script, {dir_.path()});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  for (const QByteArray& line : r.out.split('\n'))
    if (!line.isEmpty()) corpus_ << QString::fromLatin1(line);
  // Nine sizes give 10 levels times 4 strategies plus one syncflush, 41 each; the 10 MiB size
  // gives 8, so 377 lines are printed. The check catches a script that printed too little.
  QVERIFY(corpus_.size() > 100);
}

void TestInflate::zlibCorpus_data() {
  QTest::addColumn<QString>("size");
  QTest::addColumn<QString>("file");
  for (const QString& c : corpus_) {
    const QStringList p = c.split(QLatin1Char(' '));
    // "258 6 rle" becomes the size "258" and the file "258_6_rle.bin"; the size alone leads to the
    // raw file.
    QTest::newRow(qPrintable(c)) << p[0] << (p[0] + "_" + p[1] + "_" + p[2] + ".bin");
  }
}

void TestInflate::zlibCorpus() {
  QFETCH(QString, size);
  QFETCH(QString, file);
  QFile raw(dir_.filePath(size + ".raw")), comp(dir_.filePath(file));
  QVERIFY(raw.open(QIODevice::ReadOnly) && comp.open(QIODevice::ReadOnly));
  const QByteArray expected = raw.readAll();
  const QByteArray in = comp.readAll();
  // The second argument is not a limit: the last check of this function passes 0 and still expects
  // the whole output. The third one is the limit.
  const QByteArray got = Inflate::rawDeflate(in, expected.size(), 268435456);
  QVERIFY(got == expected);
  bool ok = false;
  // This limit does not fit in 32 bits, so it also shows that the sink path carries its maximum as
  // a 64-bit number.
  QVERIFY(viaSink(in, 8589934592LL, &ok) == expected);
  QVERIFY(ok);
  // Trailing bytes after the final block do not matter.
  QVERIFY(Inflate::rawDeflate(in + QByteArray("\xff\x00garbage", 9), 0, 268435456) == expected);
}

void TestInflate::limits_data() {
  QTest::addColumn<QByteArray>("stream");
  QTest::addColumn<QByteArray>("expected");
  QByteArray m;
  m = fixedBlock([](BitWriter& w) {
    w.fixedLit('x');
    // The copy is longer than its distance, so it must read bytes it has just written: one 'x'
    // plus 258 copies make 259. A block copy from the old output would not do.
    w.fixedLit(285);  // length 258
    w.fixedDist(0);   // distance 1
    w.fixedLit(256);
  });
  QTest::newRow("distance 1, length 258") << m << QByteArray(259, 'x');
  QTest::newRow("stored, NLEN not checked")
      << storedFinal("abcdef", 0x1234) << QByteArray("abcdef");
  QByteArray two = storedFinal("abc", 0);
  // Clears the final flag and leaves the type bits at 00. A stored block ends on a byte boundary,
  // so the next block can simply be appended.
  two[0] = 0;  // not final
  QTest::newRow("stored then fixed") << two + fixedBlock([](BitWriter& w) {
                                          w.fixedLit('d');
                                          w.fixedLit(257);  // length 3
                                          // After "abcd", four bytes back is the 'a' from the
                                          // stored block: the history must survive the change of
                                          // block.
                                          w.fixedDist(3);   // distance 4
                                          w.fixedLit(256);
                                        })
                                     << QByteArray("abcdabc");
  // More than the 32 KiB window and more than 16 bits can count.
  const QByteArray big(70000, 'q');
  const RunTool::Result r = RunTool::python(
      "import sys,zlib;c=zlib.compressobj(9,zlib.DEFLATED,-15);"
      "sys.stdout.buffer.write(c.compress(b'q'*70000)+c.flush())");
  QTest::newRow("70000 bytes, level 9") << r.out << big;
}

void TestInflate::limits() {
  QFETCH(QByteArray, stream);
  QFETCH(QByteArray, expected);
  const int n = expected.size();
  // Exactly the maximum is accepted, one byte less of room is refused.
  QCOMPARE(Inflate::rawDeflate(stream, n, n), expected);
  // An empty result stands for refusal here, which works because no row expects empty output. For
  // "abcdef" a limit of 6 passes and 5 fails.
  QVERIFY(Inflate::rawDeflate(stream, n, n - 1).isEmpty());
  bool ok = false;
  QCOMPARE(viaSink(stream, n, &ok), expected);
  QVERIFY(ok);
  viaSink(stream, n - 1, &ok);
  QVERIFY(!ok);
}

void TestInflate::malformed_data() {
  QTest::addColumn<QByteArray>("stream");
  QTest::newRow("empty input") << QByteArray();
  // 0x07 is binary 111: the final flag and both type bits set.
  QTest::newRow("block type 3") << QByteArray("\x07\x00", 2);
  // A complete, empty, non-final stored block; the input ends where the next block header should
  // start.
  QTest::newRow("no final block") << QByteArray("\x00\x00\x00\xff\xff", 5);
  // Five header bytes and two of the three payload bytes.
  QTest::newRow("stored LEN past the end") << storedFinal("abc", 0).left(7);
  QTest::newRow("stored header cut") << QByteArray("\x01\x05\x00", 3);
  QTest::newRow("distance before the start") << fixedBlock([](BitWriter& w) {
    w.fixedLit('a');
    w.fixedLit(257);
    w.fixedDist(1);  // distance 2 with one byte out
    w.fixedLit(256);
  });
  // The fixed table has a code for this symbol, but it stands for no length, so the decoder must
  // refuse it after a successful table lookup.
  QTest::newRow("literal/length 286") << fixedBlock([](BitWriter& w) { w.fixedLit(286); });
  QTest::newRow("literal/length 287") << fixedBlock([](BitWriter& w) { w.fixedLit(287); });
  QTest::newRow("distance 30") << fixedBlock([](BitWriter& w) {
    w.fixedLit('a');
    w.fixedLit(257);
    w.fixedDist(30);
    w.fixedLit(256);
  });
  // Three header bits and nine 8-bit letters make 75 bits, which leaves 5 bits of zero padding.
  // End of block needs 7 zero bits, so the padding cannot pass for it.
  QTest::newRow("cut before end of block") << fixedBlock([](BitWriter& w) {
    for (char c : QByteArray("truncated")) w.fixedLit(c);
  });
  {
    BitWriter w;  // first code length is a repeat of nothing
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(0, 5);
    w.bits(0, 5);
    w.bits(0, 4);  // HCLEN 4: 16 17 18 0
    for (int l : {1, 0, 0, 1}) w.bits(quint32(l), 3);
    w.code(1, 1);  // symbol 16 (codes: 0 -> 0, 16 -> 1)
    // Symbol 16 repeats the previous length three times here, but it comes first and there is
    // none.
    w.bits(0, 2);
    QTest::newRow("repeat with no previous length") << w.data();
  }
  {
    BitWriter w;  // every code length zero: no literal can be decoded
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(0, 5);
    w.bits(0, 5);
    w.bits(0, 4);
    for (int l : {0, 0, 1, 0}) w.bits(quint32(l), 3);  // only symbol 18 -> code 0
    for (int i = 0; i < 2; ++i) {
      w.code(0, 1);
      // Two runs give 276 zeros for 258 lengths. The default options let a repeat overrun pass, so
      // the fault left is the empty literal code.
      w.bits(127, 7);  // 138 zeros
    }
    // Further input, so that the data does not end just where the first literal should be read.
    for (int i = 0; i < 4; ++i) w.bits(0xff, 8);
    QTest::newRow("undecodable literal") << w.data();
  }
}

void TestInflate::malformed() {
  QFETCH(QByteArray, stream);
  QVERIFY(Inflate::rawDeflate(stream, 100, 1 << 20).isEmpty());
  bool ok = true;
  viaSink(stream, 1 << 20, &ok);
  QVERIFY(!ok);
  // Every prefix of a valid stream is refused, never read past its end.
  if (QTest::currentDataTag() == QByteArray("empty input")) {
    // Tied to one row so that it runs once rather than for every malformed stream.
    QFile f(dir_.filePath("65536_6_default.bin"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray full = f.readAll();
    // Cuts go in steps of 997 bytes, from 0 up to below the full size, so the complete stream is
    // never among them.
    for (int cut = 0; cut < full.size(); cut += 997)
      QVERIFY(Inflate::rawDeflate(QByteArray(full.constData(), cut), 0, 1 << 20).isEmpty());
  }
}

void TestInflate::repeatPolicies() {
  const QByteArray s = dynamicWithRepeatOverrun();
  // The default options drop the surplus zeros and decode the block; strictRepeats makes the same
  // stream an error.
  QCOMPARE(Inflate::rawDeflate(s, 0, 100), QByteArray("A"));
  QByteArray out;
  Inflate::Options strict;
  strict.strictRepeats = true;
  QCOMPARE(Inflate::decode(s.constData(), s.size(), strict, &out, nullptr),
           Inflate::Status::RepeatOverrun);
  // The code lengths come before the first symbol, so a fault in them leaves no output.
  QVERIFY(out.isEmpty());
}

void TestInflate::sinkChunks() {
  QFile raw(dir_.filePath(QString::number(10 << 20) + ".raw"));
  QFile comp(dir_.filePath(QString::number(10 << 20) + "_6_default.bin"));
  QVERIFY(raw.open(QIODevice::ReadOnly) && comp.open(QIODevice::ReadOnly));
  const QByteArray expected = raw.readAll();
  QList<qint64> chunks;
  bool ok = false;
  QVERIFY(viaSink(comp.readAll(), 8589934592LL, &ok, &chunks) == expected);
  QVERIFY(ok);
  QVERIFY(chunks.size() >= 3);
  // Every chunk but the last holds at least 4 MiB, and the last holds less. A change of the buffer
  // size in the decoder must be followed in these lines.
  for (int i = 0; i + 1 < chunks.size(); ++i) QVERIFY(chunks[i] >= 4194304);
  QVERIFY(chunks.last() < 4194304);

  // An empty stored final block: nothing decoded, the sink is never called.
  chunks.clear();
  QVERIFY(viaSink(storedFinal({}, 0xffff), 10, &ok, &chunks).isEmpty());
  QVERIFY(ok);
  QVERIFY(chunks.isEmpty());
  // rawDeflate() gives an empty array for this valid stream just as it does for a refused one; the
  // flag from the sink form is what tells them apart.
  QVERIFY(Inflate::rawDeflate(storedFinal({}, 0xffff), 10, 10).isEmpty());
}

void TestInflate::sinkStops() {
  QFile comp(dir_.filePath(QString::number(10 << 20) + "_1_default.bin"));
  QVERIFY(comp.open(QIODevice::ReadOnly));
  int calls = 0;
  const bool ok = Inflate::rawDeflateToSink(
      comp.readAll(), [&](const char*, qint64) { return ++calls, false; }, 8589934592LL);
  QVERIFY(!ok);
  QCOMPARE(calls, 1);
}

void TestInflate::partialOutputOnFault() {
  // The core keeps every complete symbol before a fault, for lenient callers.
  const QByteArray s = fixedBlock([](BitWriter& w) {
    for (char c : QByteArray("abc")) w.fixedLit(c);
    w.fixedLit(257);
    w.fixedDist(29);  // far beyond the output
    // Symbol 29 takes 13 extra bits; as zeros they give distance 24577 against 3 bytes of output.
    // Without them the input could run out before the distance is judged.
    w.bits(0, 13);
  });
  QByteArray out;
  Inflate::Options opt;
  QCOMPARE(Inflate::decode(s.constData(), s.size(), opt, &out, nullptr),
           Inflate::Status::BadDistance);
  QCOMPARE(out, QByteArray("abc"));
  // With room for two bytes the limit is hit before the bad distance, so the status changes. The
  // output is still expected to hold all three letters: maxOutput decides the status and is no
  // exact cut of what is kept.
  opt.maxOutput = 2;
  QCOMPARE(Inflate::decode(s.constData(), s.size(), opt, &out, nullptr),
           Inflate::Status::OutputLimit);
  QCOMPARE(out, QByteArray("abc"));
}

QTEST_GUILESS_MAIN(TestInflate)
#include "tst_inflate.moc"
