#include "tests/common/SharedFolders.h"

#include <QFile>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

SharedFolders::SharedFolders() : dir_(QStringLiteral("/tmp/mrvd-contas-XXXXXX")) {
  if (!dir_.isValid()) {
    why_ = QStringLiteral("no folder of the test's own in /tmp: ") + dir_.errorString();
    return;
  }
  ok_ = ::chmod(QFile::encodeName(dir_.path()).constData(), 0755) == 0;
  if (!ok_) why_ = QStringLiteral("chmod of the base folder in /tmp failed");
}

QString SharedFolders::folder(const QString& name, mode_t mode) {
  const QString path = dir_.filePath(name);
  const QByteArray local = QFile::encodeName(path);
  if (::mkdir(local.constData(), 0700) != 0 || ::chmod(local.constData(), mode) != 0) return {};
  return path;
}

void SharedFolders::plantedRows() {
  QTest::addColumn<QString>("above");
  QTest::addColumn<QString>("refusal");
  QTest::newRow("another account's folder with its link")
      << "theirs"
      << "A pasta %1/comum pertence a outra conta deste computador.";
  QTest::newRow("own folder inside one open to all")
      << "open"
      << "Outra conta deste computador pode gravar na pasta %1/comum.";
}

QString SharedFolders::plantedFolder(const TestAccount& account, const QString& above,
                                     const QString& sub, const QString& link,
                                     const QByteArray& bytes) {
  const bool theirs = above == QLatin1String("theirs");
  const QString comum = folder(QStringLiteral("comum"), above == QLatin1String("sticky") ? 01777
                                                        : theirs                         ? 0755
                                                                                         : 0777);
  const QString casa = folder(QStringLiteral("casa"), 0700);
  if (comum.isEmpty() || casa.isEmpty() || !writeFile(privateFile(), bytes, 0600)) return {};
  QString at = comum;
  QStringList made{comum};
  for (const QString& name : sub.split(QLatin1Char('/'))) {
    at += QLatin1Char('/') + name;
    if (::mkdir(QFile::encodeName(at).constData(), 0755) != 0) return {};
    made << at;
  }
  if (theirs)
    for (const QString& f : made)
      if (::chown(QFile::encodeName(f).constData(), account.uid(), account.gid()) != 0 ||
          ::chmod(QFile::encodeName(f).constData(), 0777) != 0)
        return {};
  if (above != QLatin1String("sticky") &&
      !plantLink(privateFile(), at + QLatin1Char('/') + link, account.uid(), account.gid()))
    return {};
  return at;
}

bool SharedFolders::writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
  f.close();
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QByteArray SharedFolders::readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ilegível)");
}

bool SharedFolders::plantLink(const QString& target, const QString& link, uid_t uid, gid_t gid) {
  const QByteArray l = QFile::encodeName(link);
  if (::symlink(QFile::encodeName(target).constData(), l.constData()) != 0) return false;
  return uid == ::geteuid() || ::lchown(l.constData(), uid, gid) == 0;
}

bool SharedFolders::swapForLink(const QString& folder, const QString& target,
                                const TestAccount& account) {
  return ::rename(QFile::encodeName(folder).constData(),
                  QFile::encodeName(folder + QStringLiteral(".antiga")).constData()) == 0 &&
         plantLink(target, folder, account.uid(), account.gid());
}

namespace {
// Watches with inotify where the system has it, and lists the folder besides (a name made and
// renamed away between two events still shows): each new entry is acted on once.
const char kPlanter[] = R"(
import ctypes, ctypes.util, os, select, stat, struct, sys, time
folder, victim, stop = sys.argv[1], sys.argv[2], sys.argv[3]
deadline = time.monotonic() + float(sys.argv[4])
names = sys.argv[5:]
known = set(os.listdir(folder))
libc = ctypes.CDLL(ctypes.util.find_library('c') or 'libc.so.6', use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
if fd >= 0 and libc.inotify_add_watch(fd, folder.encode(), 0x100 | 0x80) < 0:
    fd = -1
mine = set()
seen = set()
acts = 0
def act(name):
    global acts
    if name in known or name in mine:
        return
    seen.add(name)
    path = os.path.join(folder, name)
    try:
        st = os.lstat(path)
    except OSError:
        return
    try:
        if stat.S_ISDIR(st.st_mode):
            os.rmdir(path)
            os.mkdir(path, 0o777)
            mine.add(name)
            for n in names:
                os.symlink(victim, os.path.join(path, n))
            acts += 1
        elif not stat.S_ISLNK(st.st_mode):
            os.unlink(path)
            os.symlink(victim, path)
            mine.add(name)
            acts += 1
    except OSError:
        pass
print('ready', flush=True)
while time.monotonic() < deadline and not os.path.exists(stop):
    if fd >= 0:
        ready, _, _ = select.select([fd], [], [], 0.02)
        if ready:
            try:
                buf = os.read(fd, 65536)
            except OSError:
                buf = b''
            at = 0
            while at + 16 <= len(buf):
                _, _, _, length = struct.unpack_from('iIII', buf, at)
                act(buf[at + 16:at + 16 + length].rstrip(b'\0').decode(errors='surrogateescape'))
                at += 16 + length
    try:
        for n in os.listdir(folder):
            act(n)
    except OSError:
        pass
print(len(seen), acts, flush=True)
)";
}  // namespace

namespace {
// A script of Python run as `account` from `dir`, with a deadline of its own among its
// arguments: it never outlives the test when it cannot see the file that tells it to stop.
void startAs(QProcess& process, const TestAccount& account, const QString& dir, const char* script,
             const QStringList& args) {
  const uid_t uid = account.uid();
  const gid_t gid = account.gid();
  process.setWorkingDirectory(dir);
  process.setChildProcessModifier([uid, gid] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(97);
  });
  process.start(TestPaths::python(),
                QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + args);
}

// Whether it said "ready"; else false with its words.
bool saidReady(QProcess& process, QString* why) {
  if (process.waitForStarted(TimeScale::timeout(10000)) &&
      process.waitForReadyRead(TimeScale::timeout(10000)) &&
      process.readLine().trimmed() == "ready")
    return true;
  if (why)
    *why = QStringLiteral("the other account's process did not start: ") +
           QString::fromLocal8Bit(process.readAllStandardError());
  return false;
}

// Tells it to stop, kills it past the wait, and gives what it printed last; empty when it had
// stopped already.
QByteArray stopped(QProcess& process, const QString& stopFile) {
  if (process.state() == QProcess::NotRunning) return {};
  QFile(stopFile).open(QIODevice::WriteOnly);
  if (!process.waitForFinished(TimeScale::timeout(10000))) {
    process.kill();
    process.waitForFinished(TimeScale::timeout(5000));
  }
  QFile::remove(stopFile);
  return process.readAllStandardOutput().trimmed();
}
}  // namespace

LinkPlanter::LinkPlanter(const TestAccount& account, const QString& folder, const QString& victim,
                         const QStringList& names)
    : stopFile_(folder + QStringLiteral("/../.pare-") + QString::number(::getpid())) {
  // The checkout may lie under a folder the other account cannot enter. Never longer than a
  // test may run, on a slow machine too.
  const QString deadline = QString::number(TimeScale::ms(120000) / 1000.0);
  startAs(process_, account, folder, kPlanter,
          QStringList{folder, victim, stopFile_, deadline} + names);
}

LinkPlanter::~LinkPlanter() {
  stop();
}

bool LinkPlanter::started(QString* why) {
  return saidReady(process_, why);
}

LinkPlanter::Outcome LinkPlanter::stop() {
  const QList<QByteArray> counts = stopped(process_, stopFile_).split(' ');
  if (counts.size() == 2) {
    outcome_.seen = counts[0].toInt();
    outcome_.planted = counts[1].toInt();
  }
  return outcome_;
}

namespace {
const char kFlipper[] = R"(
import os, sys, time
folder, target, stop = sys.argv[1], sys.argv[2], sys.argv[3]
deadline = time.monotonic() + float(sys.argv[4])
count = int(sys.argv[5])
aside = folder + '.fora'
flips = 0
print('ready', flush=True)
while flips < count and time.monotonic() < deadline and not os.path.exists(stop):
    try:
        os.rename(folder, aside)
        os.symlink(target, folder)
        os.unlink(folder)
        os.rename(aside, folder)
        flips += 1
    except OSError:
        pass
    if os.path.islink(folder):
        os.unlink(folder)
    if os.path.isdir(aside) and not os.path.lexists(folder):
        os.rename(aside, folder)
print(flips, flush=True)
)";
}  // namespace

FolderFlipper::FolderFlipper(const TestAccount& account, const QString& folder,
                             const QString& target, int flips)
    : stopFile_(folder + QStringLiteral("/../../.pare-flip-") + QString::number(::getpid())) {
  const QString deadline = QString::number(TimeScale::ms(60000) / 1000.0);
  startAs(process_, account, QStringLiteral("/"), kFlipper,
          {folder, target, stopFile_, deadline, QString::number(flips)});
}

FolderFlipper::~FolderFlipper() {
  stop();
}

bool FolderFlipper::started(QString* why) {
  return saidReady(process_, why);
}

int FolderFlipper::stop() {
  bool ok = false;
  const int n = stopped(process_, stopFile_).toInt(&ok);
  if (ok) flips_ = n;
  return flips_;
}

namespace {
const char kExchanger[] = R"(
import ctypes, ctypes.util, os, sys, time
folder, target, theirs, stop = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
deadline = time.monotonic() + float(sys.argv[5])
count = int(sys.argv[6])
libc = ctypes.CDLL(ctypes.util.find_library('c') or 'libc.so.6', use_errno=True)
def exchange(a, b):
    return libc.renameat2(-100, a.encode(), -100, b.encode(), 2) == 0
links = []
for n, to in (('.elo-casa', target), ('.elo-deles', theirs)):
    path = os.path.join(os.path.dirname(folder), n)
    try:
        os.unlink(path)
    except OSError:
        pass
    os.symlink(to, path)
    links.append(path)
planted = set()
def plant():
    try:
        names = os.listdir(folder)
    except OSError:
        return
    for n in names:
        if n not in planted:
            planted.add(n)
            try:
                os.symlink(target, os.path.join(theirs, n))
            except OSError:
                pass
if not exchange(links[0], links[1]) or not exchange(links[0], links[1]):
    print('renameat2 refused: %s' % os.strerror(ctypes.get_errno()), file=sys.stderr, flush=True)
    sys.exit(1)
print('ready', flush=True)
done = 0
while done < count and time.monotonic() < deadline and not os.path.exists(stop):
    plant()
    for link in links:
        if exchange(folder, link):
            done += 1
            exchange(folder, link)
print(done, flush=True)
)";
}  // namespace

FolderExchanger::FolderExchanger(const TestAccount& account, const QString& folder,
                                 const QString& target, const QString& theirs, int exchanges)
    : stopFile_(folder + QStringLiteral("/../../.pare-troca-") + QString::number(::getpid())) {
  const QString deadline = QString::number(TimeScale::ms(60000) / 1000.0);
  startAs(process_, account, QStringLiteral("/"), kExchanger,
          {folder, target, theirs, stopFile_, deadline, QString::number(exchanges)});
}

FolderExchanger::~FolderExchanger() {
  stop();
}

bool FolderExchanger::started(QString* why) {
  return saidReady(process_, why);
}

int FolderExchanger::stop() {
  bool ok = false;
  const int n = stopped(process_, stopFile_).toInt(&ok);
  if (ok) exchanges_ = n;
  return exchanges_;
}
