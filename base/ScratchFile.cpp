#include "base/ScratchFile.h"

#include <QDir>
#include <QFile>

#include "base/LinkRule.h"
#include "base/PrivateFolder.h"
#include "base/WriteCause.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

ScratchFile::ScratchFile(const LinkRule::Reached& destination) : leaf_(destination.leaf) {
  destination_ = destination.folder < 0 ? -1 : ::fcntl(destination.folder, F_DUPFD_CLOEXEC, 0);
  if (destination_ < 0) {
    why_ = WriteCause::fromErrno(destination.folder < 0 ? ENOENT : errno);
    return;
  }
  // The temporary folder passes when no other account can change its path (a sticky one
  // included): its private folder's name then leads where its descriptor does. A TMPDIR that
  // names no folder gives Qt no path at all, which must not become the root's.
  const QString tempDir = QDir::tempPath();
  if (tempDir.isEmpty()) {
    const QString named = qEnvironmentVariable("TMPDIR");
    why_ = QStringLiteral("a pasta temporária %1 (TMPDIR) não existe")
               .arg(QDir::toNativeSeparators(named.isEmpty() ? QStringLiteral("/tmp") : named));
    return;
  }
  LinkRule::Reached temp;
  if (!LinkRule::reach(tempDir + QLatin1Char('/') + QFile::decodeName(leaf_), &temp, &why_)) return;
  if (!temp.unsteadyAt.isEmpty()) {
    // What is refused is the temporary folder: it is named, not the destination's.
    why_ = QStringLiteral(
               "sem o /proc do sistema o arquivo seria gravado pela pasta temporária %1, e outra "
               "conta pode mudar aonde ela leva (%2)")
               .arg(QDir::toNativeSeparators(tempDir), temp.unsteady());
    return;
  }
  auto scratch = std::make_unique<PrivateFolder>(temp);
  if (!scratch->ok(&why_)) return;
  scratch_ = std::move(scratch);
  why_.clear();
}

ScratchFile::~ScratchFile() {
  if (destination_ >= 0) ::close(destination_);
}

bool ScratchFile::ok(QString* why) const {
  if (scratch_) return true;
  if (why) *why = why_.isEmpty() ? WriteCause::fromErrno(EACCES) : why_;
  return false;
}

QString ScratchFile::filePath() const {
  return scratch_ ? scratch_->filePath() : QString();
}

bool ScratchFile::createFile(QString* why) {
  return ok(why) && scratch_->createFile(why);
}

bool ScratchFile::publish(QString* why) {
  if (!ok(why)) return false;
  const auto fail = [why](int err) {
    if (why) *why = WriteCause::fromErrno(err);
    return false;
  };
  const int from = scratch_->folder();
  const int in = ::openat(from, leaf_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = in < 0 ? errno : EINVAL;
    if (in >= 0) ::close(in);
    return fail(err);
  }
  const int synced = ::fsync(in) == 0 ? 0 : errno;
  if (synced != 0 && synced != EINVAL) {
    ::close(in);
    return fail(synced);
  }
  // One disk: one rename through both descriptors.
  if (::renameat(from, leaf_.constData(), destination_, leaf_.constData()) == 0) {
    ::close(in);
    return true;
  }
  if (errno != EXDEV) {
    const int err = errno;
    ::close(in);
    return fail(err);
  }
  // Another disk: a whole copy in a private folder made in the destination's, then one rename.
  LinkRule::Reached there;
  there.folder = ::fcntl(destination_, F_DUPFD_CLOEXEC, 0);
  there.leaf = leaf_;
  PrivateFolder beside(there, false);
  if (!beside.ok(why)) {
    ::close(in);
    return false;
  }
  const int out = ::openat(beside.folder(), leaf_.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return fail(err);
  }
  int err = 0;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) err = errno;
      break;
    }
    for (ssize_t done = 0; done < n && err == 0;) {
      const ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0)
        err = w < 0 ? errno : ENOSPC;
      else
        done += w;
    }
    if (err != 0) break;
  }
  ::close(in);
  if (err == 0 && ::fchmod(out, st.st_mode & 0777) != 0) err = errno;
  if (::close(out) != 0 && err == 0) err = errno;
  if (err != 0) return fail(err);
  return beside.publish(why);
}
