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

}  // namespace

bool othersMayWrite(int fd, const struct stat& folder) {
  return !FolderRule::trustedUser(folder.st_uid) || FolderRule::othersMayWrite(folder) ||
         FolderRule::aclGrantsOthersWrite(fd);
}

Reached::~Reached() {
  if (folder >= 0) ::close(folder);
}

QString Reached::viaFolder() const {
  if (folder < 0) return path;
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(folder);
  struct stat seen {};
  struct stat held {};
  if (::stat(proc.constData(), &seen) == 0 && ::fstat(folder, &held) == 0 &&
      seen.st_dev == held.st_dev && seen.st_ino == held.st_ino)
    return QFile::decodeName(proc + '/' + leaf);
  return path;
}

bool reach(const QString& path, Reached* out, QString* why, bool followLast) {
  if (out->folder >= 0) ::close(out->folder);
  out->folder = -1;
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

bool makeFolder(const QString& path, QString* why) {
  QString cause;
  Reached place;
  bool reached = reach(path, &place, &cause);
  if (!reached) {
    // A folder missing above: made first, then this one is reached again.
    const QString clean = QDir::cleanPath(absolute(path));
    const QString above = clean.left(qMax(1, int(clean.lastIndexOf(QLatin1Char('/')))));
    if (above == clean || !makeFolder(above, &cause)) {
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
    } else if (::mkdirat(place.folder, place.leaf.constData(), 0777) != 0 && errno != EEXIST) {
      err = errno;
    }
    reached = err == 0;
    if (!reached) cause = WriteCause::fromErrno(err);
  }
  if (!reached && why) *why = cause;
  return reached;
}

QString resolve(const QString& path, QString* why) {
  Reached place;
  return reach(path, &place, why) ? place.path : QString();
}

}  // namespace LinkRule
