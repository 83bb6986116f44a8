#pragma once
// A name that tells no size, for the readers with a size limit: a link to /dev/zero, a FIFO
// an endless writer feeds, or a FIFO nobody writes. The writer ends when the reader closes
// (SIGPIPE), or with the object.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/common/TimeScale.h"

class NoSizeFile {
 public:
  // `kind`: "zero", "fifo com escritor" or "fifo sem escritor".
  NoSizeFile(const QString& path, const QString& kind) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("zero")) {
      ok_ = ::symlink("/dev/zero", name.constData()) == 0;
      return;
    }
    ok_ = ::mkfifo(name.constData(), 0600) == 0;
    if (ok_ && kind == QLatin1String("fifo com escritor")) {
      // A read end of its own, held while the object lives, lets the writer's open go through
      // at once; the reader under test then finds the writer there and the pipe full.
      held_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      writer_.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec yes '{\"x\": 1}' > \"$0\""), path});
      ok_ = held_ >= 0 && writer_.waitForStarted(TimeScale::timeout(30000));
      int queued = 0;
      QElapsedTimer clock;
      clock.start();
      while (ok_ && (::ioctl(held_, FIONREAD, &queued) != 0 || queued == 0)) {
        if (clock.elapsed() > TimeScale::timeout(30000)) ok_ = false;
        QThread::msleep(5);
      }
    }
  }
  ~NoSizeFile() {
    if (held_ >= 0) ::close(held_);
    if (writer_.state() != QProcess::NotRunning) {
      writer_.kill();
      writer_.waitForFinished(3000);
    }
  }
  NoSizeFile(const NoSizeFile&) = delete;
  NoSizeFile& operator=(const NoSizeFile&) = delete;
  bool ok() const { return ok_; }

 private:
  QProcess writer_;
  int held_ = -1;
  bool ok_ = false;
};
