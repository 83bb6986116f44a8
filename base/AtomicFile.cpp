// The count of bytes a caller wrote rides on the file object itself, so that any QSaveFile
// can be written this way without a wrapper type.
#include "base/AtomicFile.h"

#include <QVariant>

namespace AtomicFile {
namespace {

constexpr char kWritten[] = "mrvdAtomicWritten";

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
