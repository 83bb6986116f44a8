// The check of a library file before it is loaded, as the account that loads it: a folder
// of the user's own under a sticky folder open to all (the system's temporary folder) is
// the user's, while a module whose own folder is open to all is not.
//
// Run as root, the check runs in a child process switched to a test account, since root
// owns /tmp and would pass anyway.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/LibraryFileSafety.h"
#include "tests/common/TestAccount.h"

namespace {

// Makes `folder` (mode `folderMode`) with a module file in it under `parent`, owned by
// `uid`/`gid`, and checks it as that account: 1 safe, 0 refused, -1 the child failed.
int checkAs(const QString& parent, uid_t uid, gid_t gid, mode_t folderMode) {
  const QString folder = parent + QStringLiteral("/modulos");
  const QString file = folder + QStringLiteral("/m.so");
  if (!QDir().mkpath(folder)) return -1;
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly) || f.write("\x7f"
                                               "ELF") != 4)
    return -1;
  f.close();
  const QByteArray p = QFile::encodeName(parent), d = QFile::encodeName(folder),
                   m = QFile::encodeName(file);
  if (::chmod(m.constData(), 0644) != 0 || ::chmod(d.constData(), folderMode) != 0 ||
      ::chmod(p.constData(), 0755) != 0)
    return -1;
  if (uid == geteuid()) return LibraryFileSafety::safeToLoad(file) ? 1 : 0;
  if (::chown(p.constData(), uid, gid) != 0 || ::chown(d.constData(), uid, gid) != 0 ||
      ::chown(m.constData(), uid, gid) != 0)
    return -1;
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(3);
    _exit(LibraryFileSafety::safeToLoad(file) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code <= 1 ? code : -1;
}

}  // namespace

class TstLibraryFileSafety : public QObject {
  Q_OBJECT
 private slots:
  void underStickyFolder_data();
  void underStickyFolder();
};

void TstLibraryFileSafety::underStickyFolder_data() {
  QTest::addColumn<int>("folderMode");
  QTest::addColumn<int>("expected");
  QTest::newRow("own folder under the sticky one") << 0755 << 1;
  QTest::newRow("own folder open to all, sticky") << 01777 << 0;
  QTest::newRow("own folder open to all") << 0777 << 0;
}

void TstLibraryFileSafety::underStickyFolder() {
  QFETCH(int, folderMode);
  QFETCH(int, expected);
  struct stat st {};
  if (::stat("/tmp", &st) != 0 || st.st_uid != 0 || (st.st_mode & 07777) != 01777)
    QSKIP("/tmp is not root's sticky folder open to all here");
  std::unique_ptr<TestAccount> account;
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (uid == 0) {
    account = std::make_unique<TestAccount>();
    if (!account->ok()) QSKIP(qPrintable(account->reason()));
    uid = account->uid();
    gid = account->gid();
  }
  // In the system's temporary folder itself: the case is its sticky bit.
  QTemporaryDir parent(QStringLiteral("/tmp/mrvd-modulos-XXXXXX"));
  QVERIFY(parent.isValid());
  QCOMPARE(checkAs(parent.path(), uid, gid, mode_t(folderMode)), expected);
}

QTEST_GUILESS_MAIN(TstLibraryFileSafety)
#include "tst_library_file_safety.moc"
