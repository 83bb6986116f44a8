#include "base/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "base/FolderRule.h"
#include "base/WriteCause.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace LinkRule {
namespace {

// The kernel's own bound on links in one lookup.
constexpr int kMaxLinks = 40;

QString absolute(const QString& path) {
  return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
}

// Whether the link `link` (its stat) in the open folder `fd` may be followed, else why not.
enum class Verdict { Follow, OtherAccount, SharedFolder };
Verdict judge(int fd, const struct stat& link) {
  if (!FolderRule::trustedUser(link.st_uid)) return Verdict::OtherAccount;
  struct stat dir {};
  if (::fstat(fd, &dir) != 0 || othersMayWrite(fd, dir)) return Verdict::SharedFolder;
  return Verdict::Follow;
}

// Notes in `out` the open folder `fd` (at `here`, "" for the root) when another account could
// change what its names lead to: it is another account's, or another may write it and it is
// not sticky (a sticky folder's names of this account's and root's stay theirs).
void noteUnsteady(int fd, const QString& here, Reached* out) {
  if (!out->unsteadyAt.isEmpty()) return;
  struct stat st {};
  const bool seen = ::fstat(fd, &st) == 0;
  const bool owner = !seen || !FolderRule::trustedUser(st.st_uid);
  if (owner || (!(st.st_mode & S_ISVTX) && othersMayWrite(fd, st))) {
    out->unsteadyAt = here.isEmpty() ? QStringLiteral("/") : here;
    out->unsteadyOwner = owner;
  }
}

// The folder `path` and those missing above it made through the walk (no rule on who may
// write them yet: makeFolder judges the whole chain once it stands).
bool makeChain(const QString& path, QString* why) {
  QString cause;
  Reached place;
  bool reached = reach(path, &place, &cause);
  if (!reached) {
    // A folder missing above: made first, then this one is reached again.
    const QString clean = QDir::cleanPath(absolute(path));
    const QString above = clean.left(qMax(1, int(clean.lastIndexOf(QLatin1Char('/')))));
    if (above == clean || !makeChain(above, &cause)) {
      if (why) *why = cause;
      return false;
    }
    reached = reach(path, &place, &cause);
  }
  if (reached) {
    struct stat st {};
    int err = 0;
    if (::fstatat(place.folder, place.leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (!S_ISDIR(st.st_mode)) err = ENOTDIR;
    } else if (!place.unsteadyAt.isEmpty()) {
      // Nothing is made where the rule refuses the folder anyway.
      if (why) *why = place.unsteady();
      return false;
    } else if (::mkdirat(place.folder, place.leaf.constData(), 0777) != 0 && errno != EEXIST) {
      err = errno;
    }
    reached = err == 0;
    if (!reached) cause = WriteCause::fromErrno(err);
  }
  if (!reached && why) *why = cause;
  return reached;
}

// makeFolder's rule over the folder `path`: its descriptor, or -1 with `why`.
int folderUnderRule(const QString& path, QString* why, bool stickyLast, QString* real) {
  QString cause;
  Reached place;
  const auto refuse = [&](const QString& text) {
    if (why) *why = text;
    return -1;
  };
  if (!makeChain(path, &cause) || !reach(path, &place, &cause)) return refuse(cause);
  if (!place.unsteadyAt.isEmpty()) return refuse(place.unsteady());
  const int fd =
      ::openat(place.folder, place.leaf.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return refuse(err != ELOOP && err != ENOTDIR
                      ? WriteCause::fromErrno(err)
                      : QStringLiteral("a pasta %1 foi trocada enquanto era aberta")
                            .arg(QDir::toNativeSeparators(place.path)));
  }
  struct stat st {};
  FolderRule::Problem p = FolderRule::Problem::None;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))
    p = FolderRule::Problem::Missing;
  else if (!FolderRule::trustedUser(st.st_uid))
    p = FolderRule::Problem::Owner;
  else if (!(stickyLast && (st.st_mode & S_ISVTX)) && othersMayWrite(fd, st))
    p = FolderRule::Problem::OthersWrite;
  if (p == FolderRule::Problem::None) {
    if (real) *real = place.path;
    return fd;
  }
  ::close(fd);
  return refuse(FolderRule::folderSentence(p, place.path));
}

}  // namespace

bool othersMayWrite(int fd, const struct stat& folder) {
  return !FolderRule::trustedUser(folder.st_uid) || FolderRule::othersMayWrite(folder) ||
         FolderRule::aclGrantsOthersWrite(fd);
}

Reached::~Reached() {
  if (folder >= 0) ::close(folder);
}

QString Reached::unsteady() const {
  if (unsteadyAt.isEmpty()) return {};
  return FolderRule::folderSentence(
      unsteadyOwner ? FolderRule::Problem::Owner : FolderRule::Problem::OthersWrite, unsteadyAt);
}

QString Reached::viaFolder() const {
  if (folder < 0) return {};
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(folder);
  struct stat seen {};
  struct stat held {};
  if (::stat(proc.constData(), &seen) == 0 && ::fstat(folder, &held) == 0 &&
      seen.st_dev == held.st_dev && seen.st_ino == held.st_ino)
    return QFile::decodeName(proc + '/' + leaf);
  return unsteadyAt.isEmpty() ? path : QString();
}

QString Reached::whyNoName() const {
  return QStringLiteral(
             "sem o /proc do sistema o arquivo só seria gravado pelo caminho, e outra conta pode "
             "mudar aonde ele leva (%1)")
      .arg(unsteady());
}

bool reach(const QString& path, Reached* out, QString* why, bool followLast) {
  if (out->folder >= 0) ::close(out->folder);
  out->folder = -1;
  out->unsteadyAt.clear();
  out->unsteadyOwner = false;
  QString pending = QDir::cleanPath(absolute(path));
  int links = 0;
  const auto refuse = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  for (;;) {
    const QStringList parts = pending.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return refuse(WriteCause::fromErrno(EISDIR));
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return refuse(WriteCause::fromErrno(errno));
    QString at;  // the folder `fd` is, links followed ("" for the root)
    bool restarted = false;
    // Judged again along each way the walk takes: only the last one counts.
    out->unsteadyAt.clear();
    out->unsteadyOwner = false;
    noteUnsteady(fd, at, out);
    for (int i = 0; i < parts.size(); ++i) {
      const bool last = i + 1 == parts.size();
      const QByteArray name = QFile::encodeName(parts.at(i));
      const QString here = at + QLatin1Char('/') + parts.at(i);
      struct stat st {};
      if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int err = errno;
        // A new file; or a name the writer's own open tells the fault of.
        if (last) break;
        ::close(fd);
        return refuse(WriteCause::fromErrno(err));
      }
      if (last && !followLast) break;
      if (S_ISLNK(st.st_mode)) {
        // The name the writer was given is "o nome"; a link met further is named.
        const QString shown = last && links == 0 ? QString() : here;
        const Verdict v = judge(fd, st);
        if (v != Verdict::Follow) {
          ::close(fd);
          return refuse(WriteCause::ofLink(v == Verdict::OtherAccount
                                               ? WriteCause::Link::OtherAccount
                                               : WriteCause::Link::SharedFolder,
                                           shown));
        }
        char target[PATH_MAX];
        const ssize_t n =
            ++links > kMaxLinks ? -1 : ::readlinkat(fd, name.constData(), target, sizeof target);
        ::close(fd);
        if (links > kMaxLinks) return refuse(WriteCause::ofLink(WriteCause::Link::TooDeep));
        if (n <= 0 || n >= ssize_t(sizeof target))
          return refuse(WriteCause::fromErrno(n < 0 ? errno : ENAMETOOLONG));
        // The walk starts again from the root along the link's target and what followed it:
        // `at` holds no link, so a ".." in the target means the folder above it.
        QString next = QFile::decodeName(QByteArray(target, int(n)));
        if (!next.startsWith(QLatin1Char('/'))) next = at + QLatin1Char('/') + next;
        const QStringList rest = parts.mid(i + 1);
        if (!rest.isEmpty()) next += QLatin1Char('/') + rest.join(QLatin1Char('/'));
        pending = QDir::cleanPath(next);
        restarted = true;
        break;
      }
      if (last) break;
      if (!S_ISDIR(st.st_mode)) {
        ::close(fd);
        return refuse(WriteCause::fromErrno(ENOTDIR));
      }
      // O_NOFOLLOW with O_DIRECTORY opens a folder only, never a link put there since the look
      // (a mount on the folder, autofs's too, is entered as the system does).
      int inner = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      struct stat ist {};
      if (inner >= 0 && (::fstat(inner, &ist) != 0 || !S_ISDIR(ist.st_mode))) {
        ::close(inner);
        inner = -1;
        errno = ENOTDIR;
      }
      if (inner < 0) {
        const int err = errno;
        ::close(fd);
        return refuse(err != ELOOP && err != ENOTDIR
                          ? WriteCause::fromErrno(err)
                          : QStringLiteral("a pasta %1 foi trocada enquanto era aberta")
                                .arg(QDir::toNativeSeparators(here)));
      }
      ::close(fd);
      fd = inner;
      at = here;
      noteUnsteady(fd, at, out);
    }
    if (restarted) continue;
    struct stat dir {};
    out->folder = fd;
    out->leaf = QFile::encodeName(parts.last());
    out->path = at + QLatin1Char('/') + parts.last();
    out->shared = ::fstat(fd, &dir) != 0 || othersMayWrite(fd, dir);
    return true;
  }
}

bool makeFolder(const QString& path, QString* why, bool stickyLast) {
  const int fd = folderUnderRule(path, why, stickyLast, nullptr);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int openFolder(const QString& path, QString* why, QString* real) {
  return folderUnderRule(path, why, false, real);
}

QString resolve(const QString& path, QString* why) {
  Reached place;
  return reach(path, &place, why) ? place.path : QString();
}

}  // namespace LinkRule
