#pragma once
// A file system of its own, a few megabytes (tmpfs), mounted over a test's folder so that a
// write meets a full disk. Only root mounts one: ok() is false otherwise, with reason() for the
// skip.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

class SmallDisk {
 public:
  SmallDisk(const QString& folder, qint64 bytes) : folder_(folder) {
    QDir().mkpath(folder);
    if (geteuid() != 0) {
      why_ = QStringLiteral("only root may mount a tmpfs");
      return;
    }
    const QByteArray where = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              options.constData()) != 0) {
      why_ = QStringLiteral("tmpfs not mounted: ") + QString::fromLocal8Bit(strerror(errno));
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool ok() const { return mounted_; }
  QString reason() const { return why_; }

 private:
  QString folder_, why_;
  bool mounted_ = false;
};
