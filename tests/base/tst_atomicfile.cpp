// Saving through a temporary file: a write the system cuts short, in one large piece or in
// many small ones, never replaces the old file and never reads as a success.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <optional>

#include "base/AtomicFile.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/WriteFailures.h"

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

// How the write is made to fail.
enum class Cause { SizeLimit, FullDisk, ReadOnlyFolder, MissingFolder, NameTooLong };

using WriteFailures::OrdinaryFileAccess;
using WriteFailures::SmallDisk;

}  // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Cause)

class TstAtomicFile : public QObject {
  Q_OBJECT
 private slots:
  void cutWriteKeepsTheOldFile_data();
  void cutWriteKeepsTheOldFile();
  void wholeWriteReplacesTheFile_data();
  void wholeWriteReplacesTheFile();
  void failedWriteNamesItsCause_data();
  void failedWriteNamesItsCause();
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

void TstAtomicFile::failedWriteNamesItsCause_data() {
  QTest::addColumn<Cause>("cause");
  QTest::addColumn<Way>("way");
  QTest::addColumn<QString>("expected");
  const QString limit = QStringLiteral("arquivo maior que o limite permitido");
  const QString full = QStringLiteral("disco cheio");
  for (Way w : {Way::OneWrite, Way::SmallWrites, Way::Sink, Way::UncheckedWrite}) {
    const QByteArray name = w == Way::OneWrite      ? "one write"
                            : w == Way::SmallWrites ? "writes of 1000 bytes"
                            : w == Way::Sink        ? "the sink"
                                                    : "a write past the check";
    QTest::newRow("size limit, " + name) << Cause::SizeLimit << w << limit;
    QTest::newRow("full disk, " + name) << Cause::FullDisk << w << full;
  }
  QTest::newRow("read-only folder")
      << Cause::ReadOnlyFolder << Way::OneWrite << QStringLiteral("sem permissão na pasta");
  QTest::newRow("missing folder") << Cause::MissingFolder << Way::OneWrite
                                  << QStringLiteral("pasta inexistente");
  // Any other error: the system's own words.
  QTest::newRow("name too long") << Cause::NameTooLong << Way::OneWrite
                                 << QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
}

// The cause of the first failing call is the file's error text and errorText, after the
// commit that follows too, and the old file stays as it was.
void TstAtomicFile::failedWriteNamesItsCause() {
  QFETCH(Cause, cause);
  QFETCH(Way, way);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  SmallDisk disk(dir.filePath("pequeno"));
  if (cause == Cause::FullDisk && !disk.mounted) QSKIP(qPrintable(disk.why));
  QString folder = cause == Cause::FullDisk ? disk.path : dir.path();
  if (cause == Cause::MissingFolder) folder = dir.filePath("nao/existe");
  const QString path = folder + (cause == Cause::NameTooLong ? QLatin1Char('/') + QString(300, 'n')
                                                             : QStringLiteral("/dados.bin"));
  const QByteArray old = payload(1000);
  if (cause != Cause::MissingFolder && cause != Cause::NameTooLong) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(old), old.size());
  }
  if (cause == Cause::ReadOnlyFolder)
    QVERIFY(QFile::setPermissions(
        folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  const QByteArray big = payload(1 << 20);
  QString text;
  QString errorString;
  {
    FileSizeLimit cap(cause == Cause::SizeLimit ? 16 * 1024 : RLIM_INFINITY);
    std::optional<OrdinaryFileAccess> ordinary;
    if (cause == Cause::ReadOnlyFolder) ordinary.emplace();
    QSaveFile file(path);
    bool ok = AtomicFile::open(file);
    if (ok) {
      switch (way) {
        case Way::OneWrite:
          ok = AtomicFile::write(file, big);
          break;
        case Way::SmallWrites:
          for (int at = 0; at < big.size() && ok; at += 1000)
            ok = AtomicFile::write(file, big.mid(at, 1000));
          break;
        case Way::Sink: {
          AtomicFile::Sink sink(file);
          ok = sink.write(big) == big.size();
          break;
        }
        case Way::UncheckedWrite:
          file.write(big);
          break;
      }
      QVERIFY(!AtomicFile::commit(file));
    }
    text = AtomicFile::errorText(file);
    errorString = file.errorString();
  }
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(text, expected);
  QCOMPARE(errorString, expected);
  if (cause != Cause::MissingFolder && cause != Cause::NameTooLong) {
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"dados.bin"});
  }
}

QTEST_GUILESS_MAIN(TstAtomicFile)
#include "tst_atomicfile.moc"
