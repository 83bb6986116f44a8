#pragma once
// Ways to make a write fail for real, as a user's machine does: a small file system that
// fills up, and a read-only folder met by an ordinary account.
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace WriteFailures {

// While it lives, the calling thread's file accesses are checked as an ordinary account's:
// root's file capabilities go with a file uid other than 0, so a read-only folder stops
// root's writes too. Nothing changes for an ordinary account.
struct OrdinaryFileAccess {
  uid_t old = ::geteuid();
  OrdinaryFileAccess() {
    if (old == 0) ::setfsuid(65534);
  }
  ~OrdinaryFileAccess() {
    if (old == 0) ::setfsuid(0);
  }
  OrdinaryFileAccess(const OrdinaryFileAccess&) = delete;
  OrdinaryFileAccess& operator=(const OrdinaryFileAccess&) = delete;
};

// A small file system of its own at `at`; only root can mount one (`why` says so otherwise).
struct SmallDisk {
  QString path;
  bool mounted = false;
  QString why;
  explicit SmallDisk(const QString& at, const char* size = "size=256k") : path(at) {
    QDir().mkpath(at);
    if (::geteuid() != 0) {
      why = QStringLiteral("montar um sistema de arquivos pequeno exige root");
      return;
    }
    mounted = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, size) == 0;
    if (!mounted)
      why = QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    if (mounted) ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
  }
  // Takes every free byte with one file of its own, so the next write finds the disk full.
  bool fill() const {
    QFile f(path + QStringLiteral("/.enchimento"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size()) {
    }
    return true;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
};

}  // namespace WriteFailures
