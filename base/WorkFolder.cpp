/*
 * Makes a private folder with a random name under the temporary folder and removes it with its
 * contents at the end. The constructor does not throw on failure: it leaves folderFd_ at -1 and
 * the cause in why_, which ok hands on, so callers ask ok before using the path or descriptors.
 * Work goes through the two held descriptors rather than by path, so a renamed parent cannot
 * redirect it.
 */
#include "base/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "base/LinkRule.h"
#include "base/WriteCause.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Folders within folders are removed to this depth; deeper ones stay (no job makes them).
constexpr int kMaxDepth = 16;

// Everything in the open folder `fd`, through descriptors (a link is removed, never followed).
void emptyFolder(int fd, int depth) {
  // closedir closes the descriptor it was given, so a copy is listed and `fd` stays open for
  // unlinkat. The copy shares its read position with `fd`, hence the rewind.
  const int listing = ::dup(fd);
  DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!d) {
    if (listing >= 0) ::close(listing);
    return;
  }
  ::rewinddir(d);
  // Names are gathered before the first removal, since deleting while readdir runs may upset the
  // listing.
  std::vector<QByteArray> names;
  while (const dirent* e = ::readdir(d))
    if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  ::closedir(d);
  for (const QByteArray& n : names) {
    // Plain files and links go at this call; a folder makes it fail and is then opened, emptied
    // and removed. A folder left at the depth limit also keeps its parents, as they are not empty.
    if (::unlinkat(fd, n.constData(), 0) == 0 || depth >= kMaxDepth) continue;
    const int inner = ::openat(fd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    emptyFolder(inner, depth + 1);
    ::close(inner);
    ::unlinkat(fd, n.constData(), AT_REMOVEDIR);
  }
}

}  // namespace

WorkFolder::WorkFolder(const QString& stem) {
  const QString temp = QDir::tempPath();
  LinkRule::Reached place;
  QString cause;
  if (!LinkRule::reach(temp + QLatin1Char('/') + stem, &place, &cause)) {
    why_ = QStringLiteral("a pasta temporária %1 não pôde ser usada: %2")
               .arg(QDir::toNativeSeparators(temp), cause);
    return;
  }
  if (!place.unsteadyAt.isEmpty()) {
    // A clause of the caller's sentence: its own full stop goes.
    QString folder = place.unsteady();
    if (folder.endsWith(QLatin1Char('.'))) folder.chop(1);
    why_ = QStringLiteral(
               "a pasta temporária %1 não serve para trabalho, outra conta poderia trocar o que "
               "se põe nela: %2")
               .arg(QDir::toNativeSeparators(temp), folder);
    return;
  }
  // A descriptor of its own, which does not depend on `place` and is closed when an outside
  // program is started.
  tempFd_ = ::fcntl(place.folder, F_DUPFD_CLOEXEC, 0);
  if (tempFd_ < 0) {
    why_ = WriteCause::fromErrno(errno);
    return;
  }
  const QByteArray base = "." + QFile::encodeName(stem) + "-";
  // Starts as EEXIST to enter the loop; only a name already taken is tried again, any other error
  // ends it.
  int err = EEXIST;
  for (int i = 0; i < 100 && err == EEXIST; ++i) {
    name_ = base + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    err = ::mkdirat(tempFd_, name_.constData(), 0700) == 0 ? 0 : errno;
  }
  if (err != 0) {
    name_.clear();
    why_ = QStringLiteral("não foi possível criar a pasta de trabalho em %1: %2")
               .arg(QDir::toNativeSeparators(temp), WriteCause::fromErrno(err));
    return;
  }
  // The name is opened again after mkdirat, so the owner is checked on the descriptor itself. If
  // this fails folderFd_ stays -1, and the destructor leaves whatever bears that name alone.
  const int fd =
      ::openat(tempFd_, name_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::fchmod(fd, 0700) != 0) {
    if (fd >= 0) ::close(fd);
    why_ = WriteCause::folderTakenOver();
    return;
  }
  folderFd_ = fd;
  path_ = place.path.left(place.path.lastIndexOf(QLatin1Char('/')) + 1) + QFile::decodeName(name_);
}

WorkFolder::~WorkFolder() {
  if (folderFd_ >= 0) {
    emptyFolder(folderFd_, 0);
    ::close(folderFd_);
    ::unlinkat(tempFd_, name_.constData(), AT_REMOVEDIR);
  }
  if (tempFd_ >= 0) ::close(tempFd_);
}

bool WorkFolder::ok(QString* why) const {
  if (folderFd_ >= 0) return true;
  if (why) *why = why_.isEmpty() ? WriteCause::fromErrno(EACCES) : why_;
  return false;
}

// The caller closes the descriptor returned. A name that exists already is a failure, not reused.
int WorkFolder::makeFolder(const QByteArray& name, QString* why) const {
  if (!ok(why)) return -1;
  if (::mkdirat(folderFd_, name.constData(), 0700) != 0) {
    if (why) *why = WriteCause::fromErrno(errno);
    return -1;
  }
  const int fd =
      ::openat(folderFd_, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && why) *why = WriteCause::fromErrno(errno);
  return fd;
}
