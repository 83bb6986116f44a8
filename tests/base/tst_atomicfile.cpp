// Saving through a temporary file: a write the system cuts short, in one large piece or in
// many small ones, never replaces the old file and never reads as a success.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/AtomicFile.h"
#include "tests/common/FileSizeLimit.h"

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A payload that no two offsets share, so a shifted or cut copy never compares equal.
QByteArray payload(int size) {
  QByteArray b(size, Qt::Uninitialized);
  quint32 x = 2463534242u;
  for (int i = 0; i < size; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b[i] = char(x & 0xff);
  }
  return b;
}

enum class Way { OneWrite, SmallWrites, Sink, UncheckedWrite };

}  // namespace

Q_DECLARE_METATYPE(Way)

class TstAtomicFile : public QObject {
  Q_OBJECT
 private slots:
  void cutWriteKeepsTheOldFile_data();
  void cutWriteKeepsTheOldFile();
  void wholeWriteReplacesTheFile_data();
  void wholeWriteReplacesTheFile();
};

void TstAtomicFile::cutWriteKeepsTheOldFile_data() {
  QTest::addColumn<int>("limit");
  QTest::addColumn<Way>("way");
  for (int kib : {4, 16, 64}) {
    const QByteArray k = QByteArray::number(kib) + " KiB: ";
    QTest::newRow(k + "one write of 1 MiB") << kib * 1024 << Way::OneWrite;
    QTest::newRow(k + "1 MiB in writes of 1000 bytes") << kib * 1024 << Way::SmallWrites;
    QTest::newRow(k + "1 MiB through the sink") << kib * 1024 << Way::Sink;
    QTest::newRow(k + "1 MiB written past the check") << kib * 1024 << Way::UncheckedWrite;
  }
}

void TstAtomicFile::cutWriteKeepsTheOldFile() {
  QFETCH(int, limit);
  QFETCH(Way, way);
  QTemporaryDir dir;
  const QString path = dir.filePath("dados.bin");
  const QByteArray old = payload(1000);
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(old), old.size());
  }
  const QByteArray big = payload(1 << 20);
  bool wrote = true;
  bool committed = true;
  {
    FileSizeLimit cap(limit);
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    switch (way) {
      case Way::OneWrite:
        wrote = AtomicFile::write(file, big);
        break;
      case Way::SmallWrites:
        for (int at = 0; at < big.size() && wrote; at += 1000)
          wrote = AtomicFile::write(file, big.mid(at, 1000));
        break;
      case Way::Sink: {
        AtomicFile::Sink sink(file);
        wrote = sink.write(big) == big.size();
        break;
      }
      case Way::UncheckedWrite:
        // A caller that drops write()'s count must still not commit a cut file.
        file.write(big);
        break;
    }
    committed = AtomicFile::commit(file);
  }
  QVERIFY(!committed);
  if (way != Way::UncheckedWrite && way != Way::SmallWrites) QVERIFY(!wrote);
  QCOMPARE(readFile(path), old);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"dados.bin"});
}

void TstAtomicFile::wholeWriteReplacesTheFile_data() {
  QTest::addColumn<Way>("way");
  QTest::newRow("one write") << Way::OneWrite;
  QTest::newRow("writes of 1000 bytes") << Way::SmallWrites;
  QTest::newRow("through the sink") << Way::Sink;
}

void TstAtomicFile::wholeWriteReplacesTheFile() {
  QFETCH(Way, way);
  QTemporaryDir dir;
  const QString path = dir.filePath("dados.bin");
  const QByteArray big = payload(1 << 20);
  QSaveFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  if (way == Way::OneWrite) {
    QVERIFY(AtomicFile::write(file, big));
  } else if (way == Way::SmallWrites) {
    for (int at = 0; at < big.size(); at += 1000)
      QVERIFY(AtomicFile::write(file, big.mid(at, 1000)));
  } else {
    AtomicFile::Sink sink(file);
    QCOMPARE(sink.write(big), qint64(big.size()));
  }
  QVERIFY(AtomicFile::commit(file));
  QCOMPARE(readFile(path), big);
}

QTEST_GUILESS_MAIN(TstAtomicFile)
#include "tst_atomicfile.moc"
