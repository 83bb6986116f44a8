/*
 * Writes under an advisory lock, looping over short writes, and truncates back to the starting
 * size on error.
 */
#include "base/AppendWhole.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace AppendWhole {

Outcome append(int fd, const QByteArray& bytes) {
  Outcome out;
  const bool locked = ::flock(fd, LOCK_EX) == 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Nothing is written yet, so cutBack keeps its default true.
    out.error = errno ? errno : EIO;
    if (locked) ::flock(fd, LOCK_UN);
    return out;
  }
  const off_t before = st.st_size;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero return sets no errno, so it is reported as ENOSPC, ending a loop that could
      // otherwise spin.
      out.error = n < 0 && errno ? errno : ENOSPC;
      break;
    }
    done += n;
  }
  if (out.error != 0) {
    int rc;
    do rc = ::ftruncate(fd, before);
    while (rc != 0 && errno == EINTR);
    out.cutBack = rc == 0;
  }
  if (locked) ::flock(fd, LOCK_UN);
  return out;
}

}  // namespace AppendWhole
