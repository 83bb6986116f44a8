// Saving through a temporary file: a write the system cuts short, in one large piece or in
// many small ones, never replaces the old file and never reads as a success.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/FolderRule.h"
#include "base/LinkRule.h"
#include "base/SafeFolder.h"
#include "base/ScratchFile.h"
#include "base/StagedFile.h"
#include "base/WriteCause.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TimeScale.h"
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
enum class Cause {
  SizeLimit,
  FullDisk,
  ReadOnlyFolder,
  MissingFolder,
  NameTooLong,
  FolderAtName,
  ReadOnlyFile
};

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
  void linkAtTheName_data();
  void linkAtTheName();
  void sharedFolder_data();
  void sharedFolder();
  void folderOnTheWay_data();
  void folderOnTheWay();
  void folderFlippedWhileWriting();
  void stagingRenamedAway_data();
  void stagingRenamedAway();
  void withoutProc_data();
  void withoutProc();
  void scratchTempFolder_data();
  void scratchTempFolder();
  void killedSaveSweptByTheNext_data();
  void killedSaveSweptByTheNext();
  void causesInPortuguese_data();
  void causesInPortuguese();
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
  QTest::newRow("a folder at the name") << Cause::FolderAtName << Way::OneWrite
                                        << QStringLiteral("já existe uma pasta com esse nome");
  QTest::newRow("read-only old file") << Cause::ReadOnlyFile << Way::OneWrite
                                      << QStringLiteral(
                                             "sem permissão para gravar no arquivo "
                                             "existente");
  // Every error number in Portuguese: the system's own words are English.
  QTest::newRow("name too long") << Cause::NameTooLong << Way::OneWrite
                                 << QStringLiteral("nome de arquivo longo demais");
}

// The cause of the first failing call is the file's error text and errorText, after the
// commit that follows too, and the old file stays as it was.
void TstAtomicFile::failedWriteNamesItsCause() {
  QFETCH(Cause, cause);
  QFETCH(Way, way);
  QFETCH(QString, expected);
  if (cause == Cause::ReadOnlyFile && ::geteuid() == 0) QSKIP("root may write any file");
  QTemporaryDir dir;
  SmallDisk disk(dir.filePath("pequeno"));
  if (cause == Cause::FullDisk && !disk.mounted) QSKIP(qPrintable(disk.why));
  QString folder = cause == Cause::FullDisk ? disk.path : dir.path();
  if (cause == Cause::MissingFolder) folder = dir.filePath("nao/existe");
  const QString path = folder + (cause == Cause::NameTooLong ? QLatin1Char('/') + QString(300, 'n')
                                                             : QStringLiteral("/dados.bin"));
  const QByteArray old = payload(1000);
  if (cause == Cause::FolderAtName) {
    QVERIFY(QDir().mkdir(path));
  } else if (cause != Cause::MissingFolder && cause != Cause::NameTooLong) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(old), old.size());
  }
  if (cause == Cause::ReadOnlyFile) QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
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
  if (cause == Cause::FolderAtName) {
    QVERIFY(QFileInfo(path).isDir());
  } else if (cause != Cause::MissingFolder && cause != Cause::NameTooLong) {
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"dados.bin"});
  }
}

void TstAtomicFile::linkAtTheName_data() {
  QTest::addColumn<QString>("owner");   // of the link at the name: "own" or "other"
  QTest::addColumn<int>("folderMode");  // of the link's folder
  QTest::addColumn<bool>("chain");      // the link leads to a link in a folder open to all
  QTest::addColumn<bool>("missing");    // the file it leads to does not exist yet
  // Of the link's folder: "mine", "theirs" (its group is another account's), or "acl" (its
  // access list lets another account write).
  QTest::addColumn<QString>("group");
  QTest::addColumn<QString>("refusal");  // empty: followed
  const QString shared =
      QStringLiteral("o nome é um link simbólico numa pasta em que outras contas podem gravar");
  QTest::newRow("own link, private folder") << "own" << 0700 << false << false << "mine"
                                            << "";
  QTest::newRow("own link to a missing file") << "own" << 0700 << false << true << "mine"
                                              << "";
  QTest::newRow("own link, folder open to all")
      << "own" << 0777 << false << false << "mine" << shared;
  QTest::newRow("own link, sticky folder open to all")
      << "own" << 01777 << false << false << "mine" << shared;
  QTest::newRow("own link, folder a group with another account writes")
      << "own" << 0775 << false << false << "theirs" << shared;
  QTest::newRow("own link, folder another account writes by its access list")
      << "own" << 0755 << false << false << "acl" << shared;
  QTest::newRow("own link, folder its private group writes")
      << "own" << 0775 << false << false << "mine"
      << "";
  QTest::newRow("another account's link, private folder")
      << "other" << 0755 << false << false << "mine"
      << QStringLiteral("o nome é um link simbólico de outra conta");
  QTest::newRow("own link to a link in a folder open to all")
      << "own" << 0700 << true << false << "mine"
      << QStringLiteral(
             "“%1/comum/elo” é um link simbólico numa pasta em que outras contas "
             "podem gravar");
}

// A link at the name is written through only when this account made it in a folder nobody
// else writes; any other is refused with its reason, and neither the file it leads to nor the
// link changes.
void TstAtomicFile::linkAtTheName() {
  QFETCH(QString, owner);
  QFETCH(int, folderMode);
  QFETCH(bool, chain);
  QFETCH(bool, missing);
  QFETCH(QString, group);
  QFETCH(QString, refusal);
  if (folderMode == 0775 && group == "mine" && !FolderRule::groupPrivate(::getegid()))
    QSKIP("this account's group has other members");
  std::unique_ptr<TestAccount> other;
  if (owner == "other" || group != "mine") {
    other = std::make_unique<TestAccount>();
    if (!other->ok()) QSKIP(qPrintable(other->reason()));
  }
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  refusal.replace(QStringLiteral("%1"), place.base());
  const QString target = place.base() + "/alvo.txt";
  const QByteArray mine("conteúdo do usuário\n");
  if (!missing) QVERIFY(SharedFolders::writeFile(target, mine, 0644));
  const QString folder = place.folder("pasta", mode_t(folderMode));
  QVERIFY(!folder.isEmpty());
  if (group == "theirs")
    QVERIFY(::chown(QFile::encodeName(folder).constData(), uid_t(-1), other->gid()) == 0);
  if (group == "acl") {
    // user::rwx user:<other>:rwx group::r-x mask::rwx other::r-x
    QByteArray acl;
    const auto entry = [&acl](quint16 tag, quint16 perm, quint32 id) {
      acl.append(reinterpret_cast<const char*>(&tag), 2);
      acl.append(reinterpret_cast<const char*>(&perm), 2);
      acl.append(reinterpret_cast<const char*>(&id), 4);
    };
    const quint32 version = 2;
    acl.append(reinterpret_cast<const char*>(&version), 4);
    entry(0x01, 7, quint32(-1));
    entry(0x02, 7, other->uid());
    entry(0x04, 5, quint32(-1));
    entry(0x10, 7, quint32(-1));
    entry(0x20, 5, quint32(-1));
    if (::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_access",
                   acl.constData(), size_t(acl.size()), 0) != 0)
      QSKIP("the disk of /tmp takes no access lists");
  }
  QString leadsTo = target;
  if (chain) {
    const QString shared = place.folder("comum", 0777);
    QVERIFY(!shared.isEmpty());
    leadsTo = shared + "/elo";
    QVERIFY(SharedFolders::plantLink(target, leadsTo, ::geteuid(), ::getegid()));
  }
  const QString name = folder + "/dados.bin";
  QVERIFY(SharedFolders::plantLink(leadsTo, name, owner == "other" ? other->uid() : ::geteuid(),
                                   owner == "other" ? other->gid() : ::getegid()));
  const QByteArray data = payload(5000);
  QSaveFile file(name);
  bool written = AtomicFile::open(file);
  written = written && AtomicFile::write(file, data) && AtomicFile::commit(file);
  if (refusal.isEmpty()) {
    QVERIFY2(written, qPrintable(AtomicFile::errorText(file)));
    QCOMPARE(readFile(target), data);
  } else {
    QVERIFY(!written);
    QCOMPARE(AtomicFile::errorText(file), refusal);
    QCOMPARE(file.errorString(), refusal);
    QCOMPARE(QFileInfo::exists(target), !missing);
    if (!missing) QCOMPARE(readFile(target), mine);
  }
  QCOMPARE(QFileInfo(name).symLinkTarget(), QFileInfo(leadsTo).absoluteFilePath());
  QCOMPARE(
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"dados.bin"});
}

void TstAtomicFile::sharedFolder_data() {
  QTest::addColumn<int>("folderMode");
  QTest::addColumn<QString>("before");  // what stands at the name: "", "file" (0640), "folder"
  QTest::addColumn<bool>("cut");        // the write is cut short by the file-size limit
  QTest::addColumn<QString>("cause");   // empty: written
  // A folder its private group may write is this account's alone: no private folder there.
  QTest::newRow("open to all, new file") << 0777 << "" << false << "";
  QTest::newRow("open to all, over a file") << 0777 << "file" << false << "";
  QTest::newRow("sticky, over a file") << 01777 << "file" << false << "";
  QTest::newRow("a group with another account writes, new file") << 0775 << "" << false << "";
  QTest::newRow("its private group writes, new file") << 0770 << "" << false << "";
  QTest::newRow("open to all, a folder at the name")
      << 0777 << "folder" << false << QStringLiteral("já existe uma pasta com esse nome");
  QTest::newRow("open to all, write cut short")
      << 0777 << "file" << true << QStringLiteral("arquivo maior que o limite permitido");
}

// In a folder others may write the file is written in a private folder of this account's and
// renamed into place: a regular file of this account's with the old file's permissions, or the
// old file as it was; nothing stays behind either way.
void TstAtomicFile::sharedFolder() {
  QFETCH(int, folderMode);
  QFETCH(QString, before);
  QFETCH(bool, cut);
  QFETCH(QString, cause);
  // 0775: the group of another account; 0770: this account's own group.
  if (folderMode == 0770 && !FolderRule::groupPrivate(::getegid()))
    QSKIP("this account's group has other members");
  std::unique_ptr<TestAccount> other;
  if (folderMode == 0775) {
    other = std::make_unique<TestAccount>();
    if (!other->ok()) QSKIP(qPrintable(other->reason()));
  }
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString folder = place.folder("comum", mode_t(folderMode));
  QVERIFY(!folder.isEmpty());
  if (other) QVERIFY(::chown(QFile::encodeName(folder).constData(), uid_t(-1), other->gid()) == 0);
  const QString name = folder + "/dados.bin";
  const QByteArray old = payload(700);
  if (before == "file") QVERIFY(SharedFolders::writeFile(name, old, 0640));
  if (before == "folder") QVERIFY(QDir().mkdir(name));
  const mode_t savedMask = ::umask(022);
  const QByteArray data = payload(1 << 18);
  bool written = false;
  QString text;
  QStringList during;
  {
    FileSizeLimit cap(cut ? 16 * 1024 : RLIM_INFINITY);
    QSaveFile file(name);
    written = AtomicFile::open(file);
    if (written) {
      // While it is written, all that shows beside the name is a folder only this account
      // may enter.
      for (const QFileInfo& e :
           QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat st {};
        ::lstat(QFile::encodeName(e.filePath()).constData(), &st);
        during << (e.fileName() == "dados.bin"
                       ? QStringLiteral("dados.bin")
                       : QStringLiteral("%1 %2 %3")
                             .arg(e.fileName().startsWith(".dados.bin-") ? "oculta" : e.fileName(),
                                  S_ISDIR(st.st_mode) ? "pasta" : "arquivo")
                             .arg(st.st_mode & 07777, 0, 8));
      }
      written = AtomicFile::write(file, data) && AtomicFile::commit(file);
    }
    text = AtomicFile::errorText(file);
  }
  ::umask(savedMask);
  QCOMPARE(
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"dados.bin"});
  if (!cause.isEmpty()) {
    QVERIFY(!written);
    QCOMPARE(text, cause);
    if (before == "file") QCOMPARE(readFile(name), old);
    if (before == "folder") QVERIFY(QFileInfo(name).isDir());
    return;
  }
  QVERIFY2(written, qPrintable(text));
  QStringList expected;
  if (folderMode != 0770) expected << "oculta pasta 700";
  if (before == "file") expected.append("dados.bin");
  QCOMPARE(during, expected);
  QCOMPARE(readFile(name), data);
  struct stat st {};
  QVERIFY(::lstat(QFile::encodeName(name).constData(), &st) == 0);
  QVERIFY(S_ISREG(st.st_mode));
  QCOMPARE(st.st_uid, ::geteuid());
  QCOMPARE(int(st.st_mode & 07777), before == "file" ? 0640 : 0644);
}

void TstAtomicFile::folderOnTheWay_data() {
  QTest::addColumn<bool>("staged");      // written by StagedFile (a library's file), not QSaveFile
  QTest::addColumn<QString>("swapped");  // "theirs": another account's link in place of the
                                         // folder; "own": this account's link there
  QTest::addColumn<QString>("leadsTo");  // "attacker": the other account's folder; "home": a
                                         // private folder of this account's
  QTest::addColumn<QString>("refusal");  // %1: the shared folder holding the link; empty: followed
  const QString theirs = QStringLiteral("“%1/vdir” é um link simbólico de outra conta");
  const QString shared =
      QStringLiteral("“%1/vdir” é um link simbólico numa pasta em que outras contas podem gravar");
  for (bool staged : {false, true}) {
    const QByteArray w = staged ? "staged, " : "";
    QTest::newRow(w + "another account's link to its folder") << staged << "theirs"
                                                              << "attacker" << theirs;
    QTest::newRow(w + "another account's link to the private home") << staged << "theirs"
                                                                    << "home" << theirs;
    QTest::newRow(w + "own link in the shared folder") << staged << "own"
                                                       << "home" << shared;
    // Where nobody else can have put it, this account's link is the user's own way there.
    QTest::newRow(w + "own link in a private folder") << staged << "own"
                                                      << "home"
                                                      << "";
  }
}

// "Salvar como" into <shared folder>/vdir/novo.bin, the folder vdir moved aside by another
// account and a link put in its place before the write: refused, naming the link, and
// neither the folder it leads to nor this account's own folder changes.
void TstAtomicFile::folderOnTheWay() {
  QFETCH(bool, staged);
  QFETCH(QString, swapped);
  QFETCH(QString, leadsTo);
  QFETCH(QString, refusal);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString common = place.folder("comum", refusal.isEmpty() ? 0755 : 0777);
  const QString attacker = place.folder("deles", 0755);
  const QString home = place.folder("casa", 0700);
  QVERIFY(!common.isEmpty() && !attacker.isEmpty() && !home.isEmpty());
  const QString mine = common + "/vdir";
  QVERIFY(QDir().mkdir(mine));
  const QByteArray old("desenho anterior\n"), theirs("arquivo da outra conta\n"),
      private_("arquivo da casa\n");
  QVERIFY(SharedFolders::writeFile(mine + "/novo.bin", old));
  QVERIFY(SharedFolders::writeFile(attacker + "/novo.bin", theirs));
  QVERIFY(SharedFolders::writeFile(home + "/novo.bin", private_, 0600));
  QVERIFY(::chown(QFile::encodeName(attacker).constData(), other.uid(), other.gid()) == 0);
  const QString target = leadsTo == "attacker" ? attacker : home;
  if (swapped == "theirs") {
    QVERIFY(SharedFolders::swapForLink(mine, target, other));
  } else {
    QVERIFY(QFile::rename(mine, mine + ".antiga"));
    QVERIFY(SharedFolders::plantLink(target, mine, ::geteuid(), ::getegid()));
  }
  const QByteArray data = payload(3000);
  bool written = false;
  QString text;
  if (staged) {
    StagedFile file(mine + "/novo.bin");
    written = file.open(&text);
    if (written) {
      QFile out(file.tempPath());
      written = out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
      out.close();
      written = written && file.commit(&text);
    }
  } else {
    QSaveFile file(mine + "/novo.bin");
    written = AtomicFile::open(file) && AtomicFile::write(file, data) && AtomicFile::commit(file);
    text = AtomicFile::errorText(file);
  }
  const auto listing = [](const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
  };
  QCOMPARE(SharedFolders::readFile(attacker + "/novo.bin"), theirs);
  QCOMPARE(listing(attacker), QStringList{"novo.bin"});
  if (refusal.isEmpty()) {
    QVERIFY2(written, qPrintable(text));
    QCOMPARE(SharedFolders::readFile(home + "/novo.bin"), data);
    return;
  }
  QVERIFY(!written);
  QCOMPARE(text, refusal.arg(common));
  QCOMPARE(SharedFolders::readFile(home + "/novo.bin"), private_);
  QCOMPARE(SharedFolders::readFile(mine + ".antiga/novo.bin"), old);
  QCOMPARE(listing(home), QStringList{"novo.bin"});
  QCOMPARE(listing(mine + ".antiga"), QStringList{"novo.bin"});
  QCOMPARE(listing(common), (QStringList{"vdir", "vdir.antiga"}));
}

// Another account flips the folder between itself and a link to a private folder of this
// account's while the file is written over and over: each write lands in the folder itself or
// fails with a cause, and the private folder never changes.
void TstAtomicFile::folderFlippedWhileWriting() {
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString common = place.folder("comum", 0777);
  const QString home = place.folder("casa", 0700);
  QVERIFY(!common.isEmpty() && !home.isEmpty());
  const QString mine = common + "/vdir";
  QVERIFY(QDir().mkdir(mine));
  const QByteArray private_("arquivo da casa\n");
  QVERIFY(SharedFolders::writeFile(home + "/novo.bin", private_, 0600));
  struct stat real {};
  QVERIFY(::stat(QFile::encodeName(mine).constData(), &real) == 0);
  FolderFlipper flipper(other, mine, home, 20000);
  QString why;
  if (!flipper.started(&why)) QSKIP(qPrintable(why));
  QElapsedTimer clock;
  clock.start();
  QByteArray last;
  int failed = 0;
  for (int i = 0; i < 300 && clock.elapsed() < TimeScale::ms(30000); ++i) {
    const QByteArray data = payload(2000 + i);
    QSaveFile file(mine + "/novo.bin");
    if (AtomicFile::open(file) && AtomicFile::write(file, data) && AtomicFile::commit(file)) {
      last = data;
    } else {
      ++failed;
      QVERIFY2(!AtomicFile::errorText(file).isEmpty(), "a failed write names its cause");
    }
  }
  const int flips = flipper.stop();
  QVERIFY2(flips > 0, "the other account flipped the folder");
  QCOMPARE(SharedFolders::readFile(home + "/novo.bin"), private_);
  QCOMPARE(
      QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"novo.bin"});
  struct stat now {};
  QVERIFY(::lstat(QFile::encodeName(mine).constData(), &now) == 0);
  QVERIFY(S_ISDIR(now.st_mode) && now.st_ino == real.st_ino);
  if (!last.isEmpty()) QCOMPARE(SharedFolders::readFile(mine + "/novo.bin"), last);
  QVERIFY(QDir(mine)
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
              .size() <= 1);
  qInfo("%d flips, %d writes refused", flips, failed);
}

void TstAtomicFile::stagingRenamedAway_data() {
  QTest::addColumn<bool>("staged");
  QTest::newRow("QSaveFile") << false;
  QTest::newRow("StagedFile") << true;
}

// The private folder a file of a shared folder is written in, renamed by another account while
// the file is written: the write fails with that cause, the old file stays, and the folder is
// gone from where it was moved to.
void TstAtomicFile::stagingRenamedAway() {
  QFETCH(bool, staged);
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString folder = place.folder("comum", 0777);
  QVERIFY(!folder.isEmpty());
  const QString name = folder + "/dados.bin";
  const QByteArray old = payload(900);
  QVERIFY(SharedFolders::writeFile(name, old));
  const auto listing = [&folder] {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
  };
  // What another account may do in a folder everyone writes: move the folder to a name of its
  // choosing.
  const auto moveStaging = [&] {
    for (const QString& e : listing())
      if (e.startsWith(".dados.bin-")) return QDir(folder).rename(e, "levada");
    return false;
  };
  const QByteArray data = payload(4000);
  bool written = false;
  QString text;
  if (staged) {
    StagedFile file(name);
    QVERIFY(file.open(&text));
    QFile out(file.tempPath());
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(data), data.size());
    out.close();
    QVERIFY(moveStaging());
    written = file.commit(&text);
  } else {
    QSaveFile file(name);
    QVERIFY(AtomicFile::open(file));
    QVERIFY(AtomicFile::write(file, data));
    QVERIFY(moveStaging());
    written = AtomicFile::commit(file);
    text = AtomicFile::errorText(file);
  }
  QVERIFY(!written);
  QCOMPARE(text, QStringLiteral("a pasta de trabalho foi trocada por outra conta"));
  QCOMPARE(SharedFolders::readFile(name), old);
  QCOMPARE(listing(), QStringList{"dados.bin"});
}

void TstAtomicFile::withoutProc_data() {
  QTest::addColumn<bool>("staged");     // StagedFile (a library's file), else QSaveFile
  QTest::addColumn<bool>("sticky");     // the folder holding the project is sticky (else open to
                                        // all): no other account can move the project then
  QTest::addColumn<bool>("otherDisk");  // the temporary folder on a disk of its own (a tmpfs)
  QTest::newRow("QSaveFile, folder open to all above") << false << false << false;
  QTest::newRow("StagedFile, folder open to all above") << true << false << false;
  QTest::newRow("QSaveFile, open to all, temporary folder on another disk")
      << false << false << true;
  QTest::newRow("StagedFile, open to all, temporary folder on another disk")
      << true << false << true;
  QTest::newRow("QSaveFile, sticky folder above") << false << true << false;
  QTest::newRow("StagedFile, sticky folder above") << true << true << false;
}

// Saves in a mount namespace where /proc is not mounted (a child run of this program), while
// another account exchanges the project folder with its links to a private folder of this
// account's and to a folder of its own, where it links every name it sees in the project to
// the private folder. Under a folder open to all each save is written under the temporary
// folder and moved into the project through its descriptor, or refused naming the link the
// walk met; under a sticky one each is saved by its path, which no other account can change.
// The private folder stays byte for byte, and a folder of this account's is reached without
// /proc.
void TstAtomicFile::withoutProc() {
  QFETCH(bool, staged);
  QFETCH(bool, sticky);
  QFETCH(bool, otherDisk);
  if (::geteuid() != 0) QSKIP("only root may make a mount namespace and unmount /proc in it");
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString common = place.folder("comum", sticky ? 01777 : 0777);
  const QString secret = place.folder("secreta", 0700);
  const QString theirs = place.folder("deles", 0777);
  QVERIFY(!common.isEmpty() && !secret.isEmpty() && !theirs.isEmpty());
  QVERIFY(::chown(QFile::encodeName(theirs).constData(), other.uid(), other.gid()) == 0);
  const QString proj = common + "/proj";
  QVERIFY(QDir().mkdir(proj));
  const QByteArray private_("desenho secreto\n");
  QVERIFY(SharedFolders::writeFile(secret + "/x.mrvd", private_, 0600));
  FolderExchanger racer(other, proj, secret, theirs, 200000);
  QString why;
  if (!racer.started(&why)) QSKIP(qPrintable(why));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The leak checker reads /proc at the end.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--sem-proc", staged ? "staged" : "qsavefile", proj, place.base() + "/feita",
               otherDisk ? place.folder("disco", 0700) : QString()});
  if (!child.waitForFinished(TimeScale::timeout(60000))) {
    child.kill();
    child.waitForFinished();
    QFAIL("the child did not end within its time");
  }
  const int exchanges = racer.stop();
  const QStringList lines =
      QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  if (child.exitCode() == 77) QSKIP(qPrintable("no namespace without /proc: " + lines.join(' ')));
  QCOMPARE(child.exitCode(), 0);
  QVERIFY(exchanges >= 0);
  QCOMPARE(SharedFolders::readFile(secret + "/x.mrvd"), private_);
  QCOMPARE(
      QDir(secret).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"x.mrvd"});
  QVERIFY(lines.size() >= 101 && lines.size() <= 201);
  QCOMPARE(lines[0], "feita: " + place.base() + "/feita");
  // The exchange met by the walk itself: the link at the name, or the folder swapped between
  // its look and its opening. Any other save reaches the project itself.
  const QStringList met{QStringLiteral("“%1” é um link simbólico de outra conta").arg(proj),
                        QStringLiteral("a pasta %1 foi trocada enquanto era aberta").arg(proj)};
  QByteArray last;
  int saved = 0;
  for (int i = 1; i < lines.size(); ++i) {
    if (lines[i] == QStringLiteral("salvo")) {
      last = payload(2000 + i - 1);
      ++saved;
    } else {
      QVERIFY2(!sticky && met.contains(lines[i]), qPrintable(lines[i]));
    }
  }
  QVERIFY2(saved > 0, "some save met no exchange");
  QCOMPARE(SharedFolders::readFile(proj + "/x.mrvd"), last);
  QCOMPARE(
      QDir(proj).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"x.mrvd"});
  // Nothing left in the temporary folder the files were written in.
  if (!otherDisk)
    QCOMPARE(QDir(QDir::tempPath())
                 .entryList({".x.mrvd-*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{});
  qInfo("%d of %d saved", saved, int(lines.size()) - 1);
  qInfo("%d exchanges", exchanges);
}

namespace {
// The child's side: in a mount namespace of its own, /proc unmounted (a tmpfs mounted on
// <disk> for the temporary folder when given), the folder made and 100 saves to <proj>/x.mrvd
// (up to 200 until five were made), one line each ("salvo" or the cause). Exit 77: no such
// namespace.
int withoutProcChild(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::umount2("/proc", MNT_DETACH) != 0 || ::access("/proc/self/fd", F_OK) == 0) {
    out << "unshare/umount: " << std::strerror(errno) << '\n';
    return 77;
  }
  const QByteArray disk = argc > 5 ? QByteArray(argv[5]) : QByteArray();
  if (!disk.isEmpty()) {
    if (::mount("tmpfs", disk.constData(), "tmpfs", 0, "mode=0700,size=16m") != 0) {
      out << "tmpfs: " << std::strerror(errno) << '\n';
      return 77;
    }
    qputenv("TMPDIR", disk);
  }
  const QString mode = QString::fromLocal8Bit(argv[2]);
  const QString proj = QString::fromLocal8Bit(argv[3]);
  QString why;
  const QString made = SafeFolder::make(QString::fromLocal8Bit(argv[4]), &why);
  out << "feita: " << (made.isEmpty() ? why : made) << '\n';
  for (int i = 0, saved = 0; i < 200 && (saved < 5 || i < 100); ++i) {
    const QByteArray data = payload(2000 + i);
    const QString name = proj + "/x.mrvd";
    bool written = false;
    QString text;
    if (mode == "staged") {
      StagedFile file(name);
      written = file.open(&text);
      if (written) {
        QFile f(file.tempPath());
        written = f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
        f.close();
        if (!written) text = f.errorString();
        written = written && file.commit(&text);
      }
    } else {
      QSaveFile file(name);
      written = AtomicFile::open(file) && AtomicFile::write(file, data) && AtomicFile::commit(file);
      text = AtomicFile::errorText(file);
    }
    saved += written;
    out << (written ? QStringLiteral("salvo") : text) << '\n';
    out.flush();
  }
  return 0;
}
}  // namespace

void TstAtomicFile::scratchTempFolder_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("TMPDIR inexistente") << "falta";
  QTest::newRow("TMPDIR de outra conta") << "outra";
}

// The temporary folder a scratch file would use, refused in words that name it: one TMPDIR
// that does not exist (never the root folder in its place, root or not), one of another
// account's (what is refused is that folder, not the destination's).
void TstAtomicFile::scratchTempFolder() {
  QFETCH(QString, kind);
  QTemporaryDir dir;
  const QString proj = dir.filePath("proj");
  QVERIFY(QDir().mkpath(proj));
  std::optional<TestAccount> other;
  QString temp = dir.filePath("falta");
  QString expected = QString("a pasta temporária %1 (TMPDIR) não existe").arg(temp);
  if (kind == "outra") {
    other.emplace();
    if (!other->ok()) QSKIP(qPrintable(other->reason()));
    temp = other->reachableFolder();
    QVERIFY2(!temp.isEmpty(), qPrintable(other->reason()));
    temp += "/tmp";
    QVERIFY(QDir().mkpath(temp));
    QVERIFY(::chown(QFile::encodeName(temp).constData(), other->uid(), other->gid()) == 0);
    ::chmod(QFile::encodeName(temp).constData(), 0700);
    temp = QFileInfo(temp).canonicalFilePath();
    expected = QString(
                   "sem o /proc do sistema o arquivo seria gravado pela pasta temporária %1, e "
                   "outra conta pode mudar aonde ela leva (A pasta %1 pertence a outra conta "
                   "deste computador.)")
                   .arg(temp);
  }
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", temp.toUtf8());
  LinkRule::Reached place;
  QString why;
  QVERIFY2(LinkRule::reach(proj + "/x.mrvd", &place, &why), qPrintable(why));
  QString refused;
  bool ok = false;
  {
    ScratchFile scratch(place);
    ok = scratch.ok(&refused);
  }
  qputenv("TMPDIR", oldTemp);
  QVERIFY(!ok);
  QCOMPARE(refused, expected);
  QCOMPARE(QDir("/").entryList({".x.mrvd-*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
           QStringList{});
  QCOMPARE(
      QDir(proj).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{});
}

void TstAtomicFile::killedSaveSweptByTheNext_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<bool>("inTemp");  // where the killed save's folder lies
  QTest::newRow("pasta ao lado do arquivo") << "ao lado" << false;
  QTest::newRow("pasta temporária") << "temporaria" << true;
}

// A save killed half-way leaves its private folder with the partial copy; the next save of
// that name in that folder sweeps it, and leaves a living save's folder alone.
void TstAtomicFile::killedSaveSweptByTheNext() {
  QFETCH(QString, way);
  QFETCH(bool, inTemp);
  QTemporaryDir dir;
  const QString proj = dir.filePath("proj");
  QVERIFY(QDir().mkpath(proj));
  const QString file = proj + "/x.mrvd";
  const QString stagingAt = inTemp ? QDir::tempPath() : proj;
  const auto leftovers = [&] {
    return QDir(stagingAt).entryList(
        {".x.mrvd-*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  QCOMPARE(leftovers(), QStringList{});
  const auto halfway = [&](QProcess& child) {
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--parar-no-meio", way, file});
    return child.waitForStarted(TimeScale::timeout(30000)) &&
           child.waitForReadyRead(TimeScale::timeout(30000)) && child.readAll() == "pronto\n";
  };
  // A save of that name still running: its folder is no leftover.
  QProcess living;
  QVERIFY(halfway(living));
  const QStringList ofTheLiving = leftovers();
  QCOMPARE(ofTheLiving.size(), 1);
  QProcess killed;
  QVERIFY(halfway(killed));
  killed.kill();
  QVERIFY(killed.waitForFinished(TimeScale::timeout(30000)));
  QCOMPARE(leftovers().size(), 2);

  const QByteArray bytes = payload(5000);
  if (inTemp) {
    LinkRule::Reached place;
    QString why;
    QVERIFY2(LinkRule::reach(file, &place, &why), qPrintable(why));
    ScratchFile next(place);
    QVERIFY2(next.createFile(&why), qPrintable(why));
    QFile f(next.filePath());
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    QVERIFY2(next.publish(&why), qPrintable(why));
  } else {
    StagedFile next(file);
    QString why;
    QVERIFY2(next.open(&why), qPrintable(why));
    QFile f(next.tempPath());
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    QVERIFY2(next.commit(&why), qPrintable(why));
  }
  QCOMPARE(readFile(file), bytes);
  // The killed one's folder is gone; the living one's stays whole until it ends.
  const QStringList left = leftovers();
  QCOMPARE(left, ofTheLiving);
  QCOMPARE(QFileInfo(stagingAt + "/" + left[0] + "/x.mrvd").size(), qint64(1) << 20);
  living.kill();
  QVERIFY(living.waitForFinished(TimeScale::timeout(30000)));
  QVERIFY(QDir(stagingAt + "/" + left[0]).removeRecursively());
}

namespace {
// The killed save's side: "--parar-no-meio <way> <file>": the staged copy of <file> made and
// half written (a private folder beside it for "ao lado", one under the temporary folder for
// "temporaria"), "pronto" on standard output, then a wait for the kill.
int stopHalfwayChild(char** argv) {
  const QByteArray way = argv[2];
  const QString file = QString::fromLocal8Bit(argv[3]);
  QString why;
  std::optional<StagedFile> staged;
  std::optional<ScratchFile> scratch;
  LinkRule::Reached place;
  QString written;
  if (way == "ao lado") {
    staged.emplace(file);
    if (!staged->open(&why)) return 2;
    written = staged->tempPath();
  } else {
    if (!LinkRule::reach(file, &place, &why)) return 2;
    scratch.emplace(place);
    if (!scratch->createFile(&why)) return 2;
    written = scratch->filePath();
  }
  QFile f(written);
  if (!f.open(QIODevice::WriteOnly) || f.write(payload(1 << 20)) != 1 << 20 || !f.flush()) return 3;
  std::fputs("pronto\n", stdout);
  std::fflush(stdout);
  for (;;) ::pause();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && qstrcmp(argv[1], "--parar-no-meio") == 0) return stopHalfwayChild(argv);
  if (argc >= 5 && qstrcmp(argv[1], "--sem-proc") == 0) return withoutProcChild(argc, argv);
  QCoreApplication app(argc, argv);
  TstAtomicFile tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}
// A failure with no cause recorded, and a file that does not open for reading, are said in
// Portuguese, never in the system's English ("Unknown error", "No such file or directory").
void TstAtomicFile::causesInPortuguese_data() {
  QTest::addColumn<QString>("what");
  QTest::addColumn<QString>("expected");
  QTest::newRow("save, nothing recorded") << "save"
                                          << "causa desconhecida";
  QTest::newRow("read, missing file") << "missing"
                                      << "o arquivo não existe";
  QTest::newRow("read, a folder") << "folder"
                                  << "é uma pasta";
}

void TstAtomicFile::causesInPortuguese() {
  QFETCH(QString, what);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QString text;
  if (what == "save") {
    QSaveFile file(dir.filePath("nunca.bin"));
    text = AtomicFile::errorText(file);
  } else {
    QFile file(what == "folder" ? dir.path() : dir.filePath("sumiu.bin"));
    QVERIFY(!WriteCause::openForReading(file, &text));
  }
  QCOMPARE(text, expected);
}

#include "tst_atomicfile.moc"
