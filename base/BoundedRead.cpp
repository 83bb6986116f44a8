#include "base/BoundedRead.h"

#include "base/NumeroBr.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedRead {

bool open(QFile& f, const QString& path, QIODevice::OpenMode mode) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // The same open through Qt, for its error text; it fails alike and, refused above, waits
    // on nothing.
    f.setFileName(path);
    return f.open(mode);
  }
  // The name stays the file's (for its messages and those who ask it).
  f.setFileName(path);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      !f.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    f.setFileName(path);
    return f.open(mode);
  }
  return true;
}

bool isRegular(const QFile& f) {
  struct stat st {};
  return f.handle() >= 0 && ::fstat(f.handle(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readAll(QIODevice& f, qint64 limit, QByteArray* bytes, bool* over) {
  *over = false;
  bytes->clear();
  constexpr qint64 kPiece = qint64(1) << 20;
  for (;;) {
    const qint64 room = limit - bytes->size();
    // One byte past the limit tells a file of exactly the limit from a longer one.
    const qint64 want = std::min(kPiece, room + 1);
    const qsizetype at = bytes->size();
    // Room grows by doubling (never past the limit's), so a long read copies little.
    if (bytes->capacity() < at + want)
      bytes->reserve(qsizetype(
          std::min<qint64>(std::max<qint64>(2 * bytes->capacity(), at + want), limit + 1)));
    bytes->resize(at + qsizetype(want));
    const qint64 n = f.read(bytes->data() + at, want);
    if (n < 0) {
      bytes->resize(at);
      return false;
    }
    bytes->resize(at + qsizetype(n));
    if (n == 0) return true;
    if (bytes->size() > limit) {
      bytes->resize(qsizetype(limit));
      *over = true;
      return true;
    }
  }
}

QString bytesText(qint64 bytes) {
  return NumeroBr::texto(double(bytes), 0) + QStringLiteral(" bytes");
}

}  // namespace BoundedRead
