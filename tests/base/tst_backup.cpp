// The backup archive written before a file is overwritten.
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "base/Backup.h"
#include "base/OdsWriter.h"
#include "base/ZipStore.h"
#include "tests/common/RunTool.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"

namespace {

// WriteOnly truncates what was there before. The byte count is compared with the array's size, so
// an empty array passes as 0 == 0 and leaves an empty file behind.
bool writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
// A file that cannot be opened and an empty one both come back as an empty array, so a test that
// compares contents before and after must first know the file had some.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Puts an archive in place without going through Backup, so a test can choose member names, order
// and contents freely.
bool writeArchive(const QString& path, const ZipStore::Members& m) {
  return writeFile(path, ZipStore::build(m, QDateTime::currentDateTime()));
}
// Keeps the order in which readZip returns the members, which lets quota() check how the archive
// is sorted.
QStringList names(const QString& archive) {
  QStringList n;
  for (const auto& m : OdsWriter::readZip(readFile(archive))) n << m.first;
  return n;
}
// The day is padded to two digits so that text order equals date order: ("planta", 2, "mrvd")
// gives planta_2024-03-02_14-07-09.mrvd. An empty extension adds no dot. The base must not hold a
// place marker such as %1, because the second arg() call would fill it in.
QString stamped(const QString& base, int day, const QString& ext) {
  const QString s = QStringLiteral("%1_2024-03-%2_14-07-09").arg(base).arg(day, 2, 10, QChar('0'));
  return ext.isEmpty() ? s : s + "." + ext;
}
// Checks the shape of the stamp alone, not whether the digits form a real date. It is unanchored,
// so it matches in the middle of a member name.
const QRegularExpression kStamp(QStringLiteral("_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}"));

}  // namespace

// Qt Test runs the private slots one by one and feeds each function the rows of the slot that has
// its name plus _data. The tests work in temporary or shared folders of their own; what they share
// is Backup::clock, so a test that sets it has to set it back to null.
class TestBackup : public QObject {
  Q_OBJECT
 private slots:
  void nothingToBackUp();
  void quota_data();
  void quota();
  void memberNames_data();
  void memberNames();
  void sameSecondReplaces();
  void mergesEarlierLayout_data();
  void mergesEarlierLayout();
  void failedWriteKeepsArchive();
  void refusesPastZipLimits();
  void plantedLinksLose_data();
  void plantedLinksLose();
  void archiveNoMoreOpenThanTheFile_data();
  void archiveNoMoreOpenThanTheFile();
  void otherToolsArchive_data();
  void otherToolsArchive();
};

void TestBackup::nothingToBackUp() {
  QTemporaryDir dir;
  // Filled beforehand so that the last comparison proves the message is left alone when there is
  // nothing to copy, rather than cleared.
  QString error = "antes";
  QVERIFY(Backup::backupBeforeSave(dir.filePath("naoexiste.mrvd"), &error));
  QVERIFY(Backup::backupBeforeSave(dir.path(), &error));  // a folder is not backed up
  QCOMPARE(error, QStringLiteral("antes"));
  QVERIFY(!QFileInfo::exists(dir.filePath("Backup.zip")));
}

void TestBackup::quota_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("savedExt");   // extension of the file backed up now
  QTest::addColumn<QString>("otherName");  // members of another file that must all stay
  QTest::newRow("eleventh copy") << "planta"
                                 << "mrvd"
                                 << "outro";
  // "plantas" starts with "planta", so counting by a bare prefix would take the other file's
  // copies into this one's quota.
  QTest::newRow("other extension shares the quota") << "planta"
                                                    << "dxf"
                                                    << "plantas";
  // Used unescaped as a pattern, lote(1)+a matches the text lote1a, so the other file's copies
  // would be counted and dropped as this one's.
  QTest::newRow("regex characters") << "lote(1)+a"
                                    << "dxf"
                                    << "lote1a";
}

void TestBackup::quota() {
  QFETCH(QString, base);
  QFETCH(QString, savedExt);
  QFETCH(QString, otherName);
  QTemporaryDir dir;
  ZipStore::Members old;
  // Written in reverse order: the rewrite sorts by name.
  for (int day = 10; day >= 1; --day) old.emplace_back(stamped(base, day, "mrvd"), "v");
  // Twelve copies are already over the ten a name may keep. They must survive because the file
  // being saved has another name.
  for (int day = 1; day <= 12; ++day) old.emplace_back(stamped(otherName, day, "mrvd"), "o");
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), old));
  QVERIFY(writeFile(dir.filePath(base + "." + savedExt), "novo conteúdo"));

  QString error;
  QVERIFY2(Backup::backupBeforeSave(dir.filePath(base + "." + savedExt), &error),
           qPrintable(error));
  const QStringList n = names(dir.filePath("Backup.zip"));
  // Comparing the list with a sorted copy of itself shows that the rewrite put the reversed days
  // in order.
  QStringList sorted = n;
  std::sort(sorted.begin(), sorted.end());
  QCOMPARE(n, sorted);
  // Ten old copies plus the new one make eleven, so one has to go, and the next two checks show it
  // is the oldest: day 1 is gone and day 2 is still there. The underscore in the pattern keeps
  // plantas_ from counting as planta_.
  QCOMPARE(n.filter(QRegularExpression("^" + QRegularExpression::escape(base) + "_")).size(), 10);
  QVERIFY(!n.contains(stamped(base, 1, "mrvd")));
  QVERIFY(n.contains(stamped(base, 2, "mrvd")));
  QCOMPARE(n.filter(QRegularExpression("^" + otherName + "_")).size(), 12);
  const QStringList fresh = n.filter(QRegularExpression("\\." + savedExt + "$"))
                                .filter(QRegularExpression("^" + QRegularExpression::escape(base)));
  // When the saved file is .mrvd, nine old copies and the new one carry that extension, hence 10.
  // When it is .dxf, the old copies are all .mrvd, so the new one stands alone.
  QCOMPARE(fresh.size(), savedExt == "mrvd" ? 10 : 1);

  // The archive is also read by zip implementations other than the program's own. testzip()
  // returns the name of the first damaged member, or None when the contents match their CRCs.
  const RunTool::Result py = RunTool::python(
      "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\nprint('ok')",
      {dir.filePath("Backup.zip")});
  QCOMPARE(py.out.trimmed(), QByteArray("ok"));
  QCOMPARE(RunTool::run("unzip", {"-tq", dir.filePath("Backup.zip")}).exitCode, 0);
}

// The 19 in the patterns is the stamp's length: 10 characters of date, one underscore and 8 of
// time.
void TestBackup::memberNames_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("pattern");
  QTest::newRow("drawing") << "planta.dxf" << QByteArray("0\nSECTION\n")
                           << "^planta_[0-9_-]{19}\\.dxf$";
  QTest::newRow("no extension") << "LEIAME" << QByteArray("x") << "^LEIAME_[0-9_-]{19}$";
  // Only the last extension moves behind the stamp; the earlier dot stays in the base name.
  QTest::newRow("two dots") << "a.b.mrvd" << QByteArray("x") << "^a\\.b_[0-9_-]{19}\\.mrvd$";
  // A file of zero bytes still gets a member of its own, unlike a missing file, for which no
  // archive is made.
  QTest::newRow("empty file") << "vazio.mrvd" << QByteArray() << "^vazio_[0-9_-]{19}\\.mrvd$";
  QTest::newRow("accented name") << QStringLiteral("área.mrvd") << QByteArray("y")
                                 << QStringLiteral("^área_[0-9_-]{19}\\.mrvd$");
}

void TestBackup::memberNames() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, pattern);
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath(file), content));
  QVERIFY(Backup::backupBeforeSave(dir.filePath(file)));
  const OdsWriter::Members m = OdsWriter::readZip(readFile(dir.filePath("Backup.zip")));
  QCOMPARE(m.size(), size_t(1));
  QVERIFY2(QRegularExpression(pattern).match(m[0].first).hasMatch(), qPrintable(m[0].first));
  // The row's pattern accepts digits, hyphens and underscores in whatever order; this one fixes
  // where each separator stands.
  QVERIFY(kStamp.match(m[0].first).hasMatch());
  QCOMPARE(m[0].second, content);
}

void TestBackup::sameSecondReplaces() {
  QTemporaryDir dir;
  const QString path = dir.filePath("planta.mrvd");
  // Both copies within one second, whatever the machine's load.
  Backup::clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)); };
  QVERIFY(writeFile(path, "primeira"));
  QVERIFY(Backup::backupBeforeSave(path));
  QVERIFY(writeFile(path, "segunda"));
  QVERIFY(Backup::backupBeforeSave(path));
  const OdsWriter::Members m = OdsWriter::readZip(readFile(dir.filePath("Backup.zip")));
  QCOMPARE(m.size(), size_t(1));
  QCOMPARE(m[0].second, QByteArray("segunda"));
  QCOMPARE(m[0].first, QString("planta_2026-03-04_10-20-30.mrvd"));
  Backup::clock = nullptr;
}

// The rows differ in whether the old Backup folder is empty once its archive has been merged,
// which decides if the folder may be removed.
void TestBackup::mergesEarlierLayout_data() {
  QTest::addColumn<bool>("folderHasOtherFiles");
  QTest::newRow("folder removed") << false;
  QTest::newRow("folder kept") << true;
}

void TestBackup::mergesEarlierLayout() {
  QFETCH(bool, folderHasOtherFiles);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("Backup"));
  const QString legacy = dir.filePath("Backup/planta_Backup.zip");
  // Day 1 is in both archives with different contents, so the test can tell which one wins; day 2
  // is in the old one alone.
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), {{stamped("planta", 1, "mrvd"), "atual"}}));
  QVERIFY(writeArchive(legacy, {{stamped("planta", 1, "mrvd"), "antigo"},
                                {stamped("planta", 2, "mrvd"), "so no antigo"}}));
  if (folderHasOtherFiles) QVERIFY(writeFile(dir.filePath("Backup/outro_Backup.zip"), "x"));
  QVERIFY(writeFile(dir.filePath("planta.mrvd"), "agora"));
  QString error;
  QVERIFY2(Backup::backupBeforeSave(dir.filePath("planta.mrvd"), &error), qPrintable(error));
  const OdsWriter::Members m = OdsWriter::readZip(readFile(dir.filePath("Backup.zip")));
  // Day 1 counted once, day 2 from the old archive and the copy made now: three members. For the
  // shared name the content of Backup.zip is kept, and the new copy comes last because its stamp
  // is later than March 2024.
  QCOMPARE(m.size(), size_t(3));
  QCOMPARE(m[0], std::make_pair(stamped("planta", 1, "mrvd"), QByteArray("atual")));
  QCOMPARE(m[1], std::make_pair(stamped("planta", 2, "mrvd"), QByteArray("so no antigo")));
  QCOMPARE(m[2].second, QByteArray("agora"));
  QVERIFY(!QFileInfo::exists(legacy));
  QCOMPARE(QFileInfo::exists(dir.filePath("Backup")), folderHasOtherFiles);
}

void TestBackup::failedWriteKeepsArchive() {
  QTemporaryDir dir;
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), {{stamped("planta", 1, "mrvd"), "antigo"}}));
  const QByteArray before = readFile(dir.filePath("Backup.zip"));
  // One MiB against a limit of 64 KiB. A run of one repeated byte would deflate to a few KiB at
  // most and fit, so the test relies on the copy being stored at its full size.
  QVERIFY(writeFile(dir.filePath("planta.mrvd"), QByteArray(1 << 20, 'p')));
  // Files may not grow past 64 KiB: the new archive cannot be written completely.
  rlimit saved{};
  QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
  // By default this signal ends the process when a write passes the limit. Ignored, the write
  // fails with EFBIG instead, and the backup gets the chance to report it.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit goes down. The hard one stays, so the old value can be restored without
  // privileges.
  small.rlim_cur = 65536;
  QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
  QString error;
  const bool ok = Backup::backupBeforeSave(dir.filePath("planta.mrvd"), &error);
  // Restored before the checks, since a failing check returns from the function at once and would
  // leave the limit on for the tests that follow.
  setrlimit(RLIMIT_FSIZE, &saved);
  QVERIFY(!ok);
  QCOMPARE(error,
           QStringLiteral(
               "Falha ao gravar o conteúdo do backup: arquivo maior que o limite permitido."));
  QCOMPARE(readFile(dir.filePath("Backup.zip")), before);
  // Beside the untouched archive and the drawing, no half-written file may show up in the folder.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"Backup.zip", "planta.mrvd"}));
}

void TestBackup::refusesPastZipLimits() {
  QTemporaryDir dir;
  ZipStore::Members many;
  // 65535 is the most that the 16-bit member count of a plain zip can hold, so one more copy would
  // make 65536. These names belong to no copy of planta, so the quota cannot make room by dropping
  // one.
  for (int i = 0; i < 65535; ++i) many.emplace_back(QStringLiteral("f%1_x").arg(i), QByteArray());
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), many));
  const QByteArray before = readFile(dir.filePath("Backup.zip"));
  QVERIFY(writeFile(dir.filePath("planta.mrvd"), "p"));
  QString error;
  QVERIFY(!Backup::backupBeforeSave(dir.filePath("planta.mrvd"), &error));
  // The message writes the number with a dot between the thousands, as Portuguese does.
  QVERIFY(error.contains("65.535"));
  QCOMPARE(readFile(dir.filePath("Backup.zip")), before);
}

void TestBackup::plantedLinksLose_data() {
  QTest::addColumn<QString>("attack");
  QTest::addColumn<int>("folderMode");  // of the folder the drawing is saved in
  QTest::addColumn<QString>("error");
  const QString archive =
      QStringLiteral("Não foi possível criar o backup: o nome é um link simbólico de outra conta");
  const QString drawing = QStringLiteral(
      "Não foi possível ler o arquivo pra fazer o backup: o nome é um link simbólico de outra "
      "conta");
  // Five rows for each of two modes. Both let every account create names in the folder; with the
  // sticky bit of 01777, an entry can be renamed or removed only by its owner, the folder's owner
  // or a privileged process.
  for (int mode : {0777, 01777}) {
    const QString folder = mode == 0777 ? QStringLiteral("0777") : QStringLiteral("1777");
    // The name's bytes live until the end of the statement that adds the row.
    const auto row = [&](const char* what) {
      return QStringLiteral("%1, %2").arg(QLatin1String(what), folder).toUtf8();
    };
    QTest::newRow(row("Backup.zip a link to a file of the user's").constData())
        << "user" << mode << archive;
    QTest::newRow(row("Backup.zip a link to the other account's file").constData())
        << "theirs" << mode << archive;
    QTest::newRow(row("the drawing a link to the user's secret").constData())
        << "secret" << mode << drawing;
    QTest::newRow(row("the drawing the user's own link").constData())
        << "own" << mode
        << QStringLiteral(
               "Não foi possível ler o arquivo pra fazer o backup: o nome é um link "
               "simbólico numa pasta em que outras contas podem gravar");
    // The earlier layout's folder, put there as a link to a folder of the user's with an
    // archive of the old layout in it: neither merged nor removed.
    QTest::newRow(row("the earlier layout's folder a link").constData()) << "legacy" << mode << "";
  }
}

// In a folder other accounts may write (sticky or not), the backup follows neither the
// drawing's name nor the archive's through a link another account made, or through any link:
// no file of the user's is replaced, nothing the user wrote reaches the other account's file,
// and no file the other account points at is copied into an archive.
void TestBackup::plantedLinksLose() {
  QFETCH(QString, attack);
  QFETCH(int, folderMode);
  QFETCH(QString, error);
  // Stays null for the "own" row, where the link belongs to the account running the test. That row
  // therefore runs even where no second account can be had, while the others are skipped.
  std::unique_ptr<TestAccount> other;
  if (attack != "own") {
    other = std::make_unique<TestAccount>();
    if (!other->ok()) QSKIP(qPrintable(other->reason()));
  }
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  // The drawing is saved in the first folder. The other three hold the places a link could lead
  // to: the user's ordinary files, a private folder, and a folder handed to the other account
  // below.
  const QString shared = place.folder("comum", mode_t(folderMode));
  const QString own = place.folder("proprio", 0755);
  const QString vault = place.folder("cofre", 0700);
  const QString theirs = place.folder("outra", 0777);
  QVERIFY(!shared.isEmpty() && !own.isEmpty() && !vault.isEmpty() && !theirs.isEmpty());
  const QString userFile = own + "/lista.txt", secret = vault + "/segredo.txt",
                trap = theirs + "/colhe.txt";
  const QByteArray list("lista do usuário\n"), secretText("SEGREDO DO CLIENTE\n"),
      drawingText("{\"desenho\": \"SEGREDO DO CLIENTE\"}\n");
  QVERIFY(SharedFolders::writeFile(userFile, list, 0644));
  QVERIFY(SharedFolders::writeFile(secret, secretText, 0600));
  QVERIFY(SharedFolders::writeFile(trap, QByteArray(), 0666));
  // Carries the name the earlier layout used, so a Backup link that points at this folder makes
  // shared/Backup/planta_Backup.zip resolve to a real old archive.
  QVERIFY(writeArchive(own + "/planta_Backup.zip", {{stamped("planta", 1, "mrvd"), "antigo"}}));
  const QByteArray userArchive = readFile(own + "/planta_Backup.zip");
  if (other) {
    const QByteArray t = QFile::encodeName(theirs), f = QFile::encodeName(trap);
    // The folder and the file in it go to the other account, and the file stays writable by all,
    // so that a write through the link would succeed and be seen.
    QVERIFY(::chown(t.constData(), other->uid(), other->gid()) == 0);
    QVERIFY(::chown(f.constData(), other->uid(), other->gid()) == 0);
    QVERIFY(::chmod(f.constData(), 0666) == 0);
  }
  // The owner given to the planted links: the other account where there is one, otherwise the
  // account running the test.
  const uid_t uid = other ? other->uid() : ::geteuid();
  const gid_t gid = other ? other->gid() : ::getegid();
  const QString path = shared + "/planta.mrvd", archive = shared + "/Backup.zip";
  // In these two rows the drawing's own name is the link. In the others the drawing is a regular
  // file, and the link, if there is one, stands at the archive's or the old folder's name.
  if (attack == "secret" || attack == "own")
    QVERIFY(SharedFolders::plantLink(secret, path, uid, gid));
  else
    QVERIFY(SharedFolders::writeFile(path, drawingText, 0644));
  if (attack == "user") QVERIFY(SharedFolders::plantLink(userFile, archive, uid, gid));
  if (attack == "theirs") QVERIFY(SharedFolders::plantLink(trap, archive, uid, gid));
  if (attack == "legacy") QVERIFY(SharedFolders::plantLink(own, shared + "/Backup", uid, gid));

  QString said;
  const bool ok = Backup::backupBeforeSave(path, &said);
  // Compared before looking at the result, so these files must be unchanged whether the save was
  // refused or went through.
  QCOMPARE(SharedFolders::readFile(userFile), list);
  QCOMPARE(SharedFolders::readFile(secret), secretText);
  QCOMPARE(SharedFolders::readFile(trap), QByteArray());
  QCOMPARE(SharedFolders::readFile(own + "/planta_Backup.zip"), userArchive);
  // This is the one kind where the save must succeed: the linked folder is passed over and the
  // backup goes on without it. Had it been followed, the day 1 copy would be a second member.
  if (attack == "legacy") {
    QVERIFY2(ok, qPrintable(said));
    // The new archive holds the drawing alone.
    const OdsWriter::Members m = OdsWriter::readZip(readFile(archive));
    QCOMPARE(m.size(), size_t(1));
    QCOMPARE(m[0].second, drawingText);
    return;
  }
  QVERIFY(!ok);
  QCOMPARE(said, error);
  // After a refusal the folder holds exactly what was planted. Hidden and system entries are
  // listed too, so a leftover temporary file or a dangling link would show. Backup.zip goes in
  // front to match the sorted listing.
  QStringList expected{"planta.mrvd"};
  if (attack == "user" || attack == "theirs") expected.prepend("Backup.zip");
  QCOMPARE(
      QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      expected);
  // The link itself must still be there with its old target, neither replaced by a regular file
  // nor removed.
  if (attack == "user") QCOMPARE(QFileInfo(archive).symLinkTarget(), userFile);
  if (attack == "theirs") QCOMPARE(QFileInfo(archive).symLinkTarget(), trap);
}

void TestBackup::archiveNoMoreOpenThanTheFile_data() {
  QTest::addColumn<int>("folderMode");
  QTest::addColumn<int>("fileMode");
  QTest::addColumn<int>("archiveBefore");  // 0: no archive yet
  QTest::addColumn<int>("archiveAfter");
  QTest::newRow("private drawing, shared folder") << 0777 << 0600 << 0 << 0600;
  QTest::newRow("private drawing, archive open to all") << 01777 << 0600 << 0644 << 0600;
  // 0664 comes down to 0640: other accounts lose reading because the drawing denies it to them,
  // and the group loses writing.
  QTest::newRow("drawing the group reads") << 0755 << 0640 << 0664 << 0640;
  QTest::newRow("drawing all read") << 0777 << 0644 << 0 << 0644;
}

// The archive is written as every other file (a private folder where others may write), and
// it lets no other account read copies it could not read in the file itself.
void TestBackup::archiveNoMoreOpenThanTheFile() {
  QFETCH(int, folderMode);
  QFETCH(int, fileMode);
  QFETCH(int, archiveBefore);
  QFETCH(int, archiveAfter);
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString folder = place.folder("pasta", mode_t(folderMode));
  QVERIFY(!folder.isEmpty());
  const QString path = folder + "/planta.mrvd", archive = folder + "/Backup.zip";
  QVERIFY(SharedFolders::writeFile(path, "desenho", mode_t(fileMode)));
  // The mode is set by chmod because a file created through QFile gets its permissions from the
  // umask.
  if (archiveBefore)
    QVERIFY(writeArchive(archive, {{stamped("planta", 1, "mrvd"), "antigo"}}) &&
            ::chmod(QFile::encodeName(archive).constData(), mode_t(archiveBefore)) == 0);
  // A fixed mask makes the resulting modes independent of the environment the test is started
  // from. It is put back before the first check that could leave the function.
  const mode_t savedMask = ::umask(022);
  QString error;
  const bool ok = Backup::backupBeforeSave(path, &error);
  ::umask(savedMask);
  QVERIFY2(ok, qPrintable(error));
  struct stat st {};
  // lstat describes the name itself, so a link in the archive's place would fail the regular-file
  // check instead of being followed.
  QVERIFY(::lstat(QFile::encodeName(archive).constData(), &st) == 0);
  QVERIFY(S_ISREG(st.st_mode));
  QCOMPARE(st.st_uid, ::geteuid());
  // The mask strips the file type and keeps the permissions along with the setuid, setgid and
  // sticky bits, none of which may appear.
  QCOMPARE(int(st.st_mode & 07777), archiveAfter);
  const OdsWriter::Members m = OdsWriter::readZip(readFile(archive));
  // Tightening the mode must not cost the earlier copy: with an archive already there, the old
  // member and the new one make two. The new one is last because its stamp is the later.
  QCOMPARE(m.size(), size_t(archiveBefore ? 2 : 1));
  QCOMPARE(m.back().second, QByteArray("desenho"));
  // Nothing used while writing may remain, hidden entries included.
  QCOMPARE(
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      (QStringList{"Backup.zip", "planta.mrvd"}));
}

void TestBackup::otherToolsArchive_data() {
  QTest::addColumn<QString>("kind");    // how tests/data/zip/terceiros.py writes Backup.zip
  // The text goes into the notice word for word, in the place of its %1, so each row also fixes
  // the reason the user is shown.
  QTest::addColumn<QString>("unread");  // why it cannot be read whole; empty: it can
  QTest::newRow("deflated") << "deflated"
                            << "";
  QTest::newRow("streamed with data descriptors") << "transmitido"
                                                  << "";
  QTest::newRow("stored") << "armazenado"
                          << "";
  QTest::newRow("zip64 local headers") << "zip64"
                                       << "";
  QTest::newRow("bzip2") << "bzip2"
                         << QStringLiteral(
                                "o membro “contrato do cliente.txt” usa um método de "
                                "compressão que o programa não lê");
  QTest::newRow("cut") << "cortado"
                       << QStringLiteral("não é um arquivo .zip legível (sem diretório central)");
  QTest::newRow("wrong CRC") << "crc"
                             << QStringLiteral(
                                    "o membro “contrato do cliente.txt” não confere com o seu CRC");
  // The message cannot show a byte that is not valid UTF-8, so U+FFFD, the replacement character,
  // stands where the accented letter was.
  QTest::newRow("name in the code page")
      << "cp437"
      << QStringLiteral(
             "o nome do membro “contrato do client\uFFFD.txt” não "
             "está em UTF-8");
  QTest::newRow("password") << "senha"
                            << QStringLiteral(
                                   "o membro “contrato do cliente.txt” é protegido por senha");
}

// A Backup.zip another zip tool wrote: its members stay byte for byte, dates included, beside
// the new copy; one this reader cannot take whole is left as it was and the copy goes to an
// archive of its own, said in the notice.
void TestBackup::otherToolsArchive() {
  QFETCH(QString, kind);
  QFETCH(QString, unread);
  if (kind == "senha" && QStandardPaths::findExecutable("zip").isEmpty())
    QSKIP("Info-ZIP's zip, which writes the password-protected archive, is not installed");
  QTemporaryDir dir;
  const QString script = TestPaths::data("zip/terceiros.py");
  const QString archive = dir.filePath("Backup.zip");
  // Dropping the first argument puts the script's path in sys.argv[0], so the script sees "make",
  // the kind and the archive as if it had been started directly.
  const RunTool::Result made = RunTool::python(
      "import runpy,sys\nsys.argv=sys.argv[1:]\nrunpy.run_path(sys.argv[0],run_name='__main__')",
      {script, "make", kind, archive});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  const QByteArray before = readFile(archive);
  // Without this, an unreadable archive would give an empty array here and again after the save,
  // and the comparison below would pass without proving anything.
  QVERIFY(!before.isEmpty());
  QVERIFY(writeFile(dir.filePath("planta.mrvd"), "desenho anterior"));
  // Both saves in the same second, however busy the machine: the second copy replaces the
  // first in the program's own archive.
  Backup::clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)); };
  // The guard resets the clock on every way out, including the early return of a failing check
  // inside the loop.
  const auto systemClock = qScopeGuard([] { Backup::clock = nullptr; });
  // The second pass shows that the outcome is stable: a readable archive is still used with no
  // notice, and an unreadable one is again left alone, with the same notice given once more.
  for (int save = 0; save < 2; ++save) {
    QString error, notice;
    QVERIFY2(Backup::backupBeforeSave(dir.filePath("planta.mrvd"), &error, &notice),
             qPrintable(error));
    const QString own = dir.filePath("Backup de planta.mrvd.zip");
    if (unread.isEmpty()) {
      QCOMPARE(notice, QString());
      QVERIFY(!QFileInfo::exists(own));
    } else {
      QCOMPARE(notice, QStringLiteral("Backup — Backup.zip não pôde ser lido por inteiro (%1) e "
                                      "foi mantido como estava; a cópia foi guardada em Backup "
                                      "de planta.mrvd.zip.")
                           .arg(unread));
      QCOMPARE(readFile(archive), before);
      // Still one member after the second save, as both copies carry the same stamp.
      QCOMPARE(names(own).size(), 1);
      QCOMPARE(OdsWriter::readZip(readFile(own)).at(0).second, QByteArray("desenho anterior"));
    }
  }
  // Only the readable kinds had the new copy written into Backup.zip, so only they are handed back
  // to the script, which must exit with 0 and print ok.
  if (unread.isEmpty()) {
    const RunTool::Result back = RunTool::python(
        "import runpy,sys\nsys.argv=sys.argv[1:]\nrunpy.run_path(sys.argv[0],run_name='__main__')",
        {script, "check", archive, archive + ".orig", dir.filePath("planta.mrvd")});
    QVERIFY2(back.exitCode == 0, back.err.constData());
    QCOMPARE(back.out.trimmed(), QByteArray("ok"));
  }
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc output is included below
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
