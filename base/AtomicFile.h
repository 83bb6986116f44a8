#pragma once
// Committing a QSaveFile only when every byte reached the disk. Qt 6.4's QSaveFile can
// report success for a buffered write that the system cut short (disk full, a file-size
// limit), and the rename would then replace a good file by a truncated one.
#include <QSaveFile>

namespace AtomicFile {

// Flushes, checks that the file holds all that was written, then commits; on any failure
// the write is cancelled and the old file stays.
inline bool commit(QSaveFile& file) {
  if (!file.flush() || file.error() != QFileDevice::NoError || file.size() != file.pos()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace AtomicFile
