/*
 * Makes a throwaway system account with useradd, its login built from the process id and a random
 * number, and removes it with userdel. The constructor sets made only once the account's ids have
 * been read back; until then reachableFolder() and reaches() give up at once and the destructor
 * removes no account. Questions of access go to a forked child that takes on the account's ids, so
 * the test process keeps its own.
 */
#include "tests/common/TestAccount.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/common/TimeScale.h"

namespace {
// A program that cannot start, overruns the stretched limit, crashes or exits non-zero counts as
// failed; err is written only then.
bool run(const QString& program, const QStringList& args, QString* err) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(TimeScale::timeout(60000)) || p.exitStatus() != QProcess::NormalExit ||
      p.exitCode() != 0) {
    *err = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
    return false;
  }
  return true;
}
}  // namespace

TestAccount::TestAccount(long primaryGroup) {
  if (geteuid() != 0) {
    why = QStringLiteral("only root can create the test account");
    return;
  }
  login = QStringLiteral("mrvdt%1_%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QRandomGenerator::global()->bounded(100000));
  QStringList args{QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-s"),
                   QStringLiteral("/bin/false")};
  // With -N and -g the account joins an existing group; -U makes one named after the login.
  if (primaryGroup >= 0)
    args << QStringLiteral("-g") << QString::number(primaryGroup);
  else
    args = QStringList{QStringLiteral("-M"), QStringLiteral("-U"), QStringLiteral("-s"),
                       QStringLiteral("/bin/false")};
  args << login;
  // Another test making or removing its account holds the lock of /etc/passwd for a moment.
  bool added = false;
  for (int attempt = 0; attempt < 20 && !added; ++attempt) {
    added = run(QStringLiteral("useradd"), args, &why);
    if (!added) QThread::msleep(100);
  }
  if (!added) return;
  const passwd* pw = getpwnam(login.toLocal8Bit().constData());
  if (!pw) {
    why = QStringLiteral("useradd made no readable account");
    QString ignored;
    run(QStringLiteral("userdel"), {login}, &ignored);
    return;
  }
  id = pw->pw_uid;
  group = pw->pw_gid;
  made = true;
}

TestAccount::~TestAccount() {
  place.reset();
  if (!made) return;
  QString ignored;
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (run(QStringLiteral("userdel"), {login}, &ignored)) return;
    QThread::msleep(100);
  }
}

QString TestAccount::reachableFolder() {
  if (place) return place->path();
  if (!made) return {};
  auto dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/mrvd-conta-XXXXXX"));
  // QTemporaryDir creates its folder for the owner alone, so other accounts can enter only after
  // the chmod.
  if (!dir->isValid() || ::chmod(QFile::encodeName(dir->path()).constData(), 0755) != 0) {
    why = QStringLiteral("no folder could be made under /tmp for the test account");
    return {};
  }
  if (!reaches(dir->path(), false)) {
    why = QStringLiteral("the test account cannot enter %1").arg(dir->path());
    return {};
  }
  place = std::move(dir);
  return place->path();
}

bool TestAccount::reaches(const QString& folder, bool write) const {
  if (!made) return false;
  // Encoded before the fork, so the child needs nothing but system calls.
  const QByteArray path = QFile::encodeName(folder);
  const pid_t child = fork();
  if (child == 0) {
    // Groups go before the uid: after setuid the child could no longer change them.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(id) != 0) _exit(2);
    _exit(::access(path.constData(), X_OK | (write ? W_OK : 0)) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}
