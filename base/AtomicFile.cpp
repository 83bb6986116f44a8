// The count of bytes a caller wrote rides on the file object itself, so that any QSaveFile
// can be written this way without a wrapper type.
#include "base/AtomicFile.h"

#include <QVariant>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace AtomicFile {
namespace {

constexpr char kWritten[] = "mrvdAtomicWritten";
// Every this many bytes the system is asked to start writing the file out: the commit's
// wait for the disk then covers only the last stretch instead of the whole file.
constexpr int kWriteBackShift = 23;  // 8 MiB

qint64 written(const QSaveFile& file) {
  return file.property(kWritten).toLongLong();
}

}  // namespace

bool write(QSaveFile& file, const char* data, qint64 size) {
  if (size <= 0) return size == 0;
  const qint64 before = written(file);
  file.setProperty(kWritten, before + size);
  if (file.write(data, size) != size) {
    file.cancelWriting();
    return false;
  }
#ifdef Q_OS_LINUX
  // Only starts the write-out (no wait); what is still buffered follows at the commit.
  if ((before >> kWriteBackShift) != ((before + size) >> kWriteBackShift) && file.handle() >= 0)
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return true;
}

bool write(QSaveFile& file, const QByteArray& bytes) {
  return write(file, bytes.constData(), bytes.size());
}

bool commit(QSaveFile& file) {
  const qint64 expected = written(file);
  if (!file.flush() || file.error() != QFileDevice::NoError || file.pos() != expected ||
      file.size() != expected) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

Sink::Sink(QSaveFile& file) : file_(file) {
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Sink::writeData(const char* data, qint64 size) {
  return AtomicFile::write(file_, data, size) ? size : -1;
}

}  // namespace AtomicFile
