#pragma once
// Appends whole lines to a log-like file opened with O_APPEND: a write the disk cuts short is
// cut back to the size the file had, so the file never ends in half a line that the next one
// would be glued to.
#include <QByteArray>

namespace AppendWhole {

struct Outcome {
  int error = 0;        // 0 when every byte landed; the first failing call's errno
  bool cutBack = true;  // on failure: the file holds exactly what it held before
};

// Writes `bytes` at the end of `fd` (opened O_APPEND, a regular file). Other writers that take
// the same lock (flock) wait while this append runs, so the size cut back to is this one's.
Outcome append(int fd, const QByteArray& bytes);

}  // namespace AppendWhole
