#include "base/SafeFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/FolderRule.h"
#include "base/LinkRule.h"

using FolderRule::Problem;

namespace {

// More links than this on one path is a loop, as the system itself counts them.
constexpr int kMaxLinks = 40;

QString shown(const QString& path) {
  return QDir::toNativeSeparators(path.isEmpty() ? QStringLiteral("/") : path);
}

// The folder rule for the open folder `fd`; `sticky` tells whether it passed by its
// sticky bit (then others may write it).
Problem folderProblem(int fd, const struct stat& st, bool allowSticky, bool* sticky) {
  Problem p = FolderRule::modeProblem(st, true, allowSticky, sticky);
  if (p == Problem::None && !*sticky && FolderRule::aclGrantsOthersWrite(fd))
    p = Problem::OthersWrite;
  return p;
}

}  // namespace

void SafeFolder::release(Place* place) {
  if (place->folder >= 0) ::close(place->folder);
  if (place->parent >= 0) ::close(place->parent);
  place->folder = place->parent = -1;
}

bool SafeFolder::reach(const QString& path, Place* out, QString* why, bool makeMissing) {
  release(out);
  *out = Place{};
  QString pending = QDir::cleanPath(path);
  if (!QDir::isAbsolutePath(pending)) {
    *why = FolderRule::folderSentence(Problem::Missing, path);
    return false;
  }
  int links = 0;
  for (;;) {
    const QStringList parts = pending.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    bool sticky = false;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) ::close(fd);
      *why = FolderRule::folderSentence(Problem::Missing, QStringLiteral("/"));
      return false;
    }
    Problem p = folderProblem(fd, st, !parts.isEmpty(), &sticky);
    if (p != Problem::None) {
      ::close(fd);
      *why = FolderRule::folderSentence(p, QStringLiteral("/"));
      return false;
    }
    QString at;  // the folder `fd` is, links followed ("" for the root)
    bool restarted = false;
    for (int i = 0; i < parts.size(); ++i) {
      const QString& c = parts.at(i);
      const bool last = i + 1 == parts.size();
      const QByteArray native = QFile::encodeName(c);
      const QString here = at + QLatin1Char('/') + c;
      struct stat cst {};
      int gone = ::fstatat(fd, native.constData(), &cst, AT_SYMLINK_NOFOLLOW);
      // A missing folder on the way is made owner-only, then walked as any other (one made
      // by someone else meanwhile fails the owner rule).
      if (gone != 0 && errno == ENOENT && !last && makeMissing &&
          (::mkdirat(fd, native.constData(), 0700) == 0 || errno == EEXIST))
        gone = ::fstatat(fd, native.constData(), &cst, AT_SYMLINK_NOFOLLOW);
      if (gone != 0) {
        if (errno == ENOENT && last) {
          out->parent = fd;
          out->name = c;
          out->real = here;
          out->parentSticky = sticky;
          return true;
        }
        ::close(fd);
        *why = FolderRule::folderSentence(Problem::Missing, here);
        return false;
      }
      if (S_ISLNK(cst.st_mode)) {
        QString refusal;
        if (!FolderRule::trustedUser(cst.st_uid))
          refusal = QStringLiteral("O link %1 pertence a outra conta deste computador.");
        else if (sticky)
          refusal = QStringLiteral(
              "O link %1 está numa pasta em que outra conta deste computador pode gravar.");
        else if (++links > kMaxLinks)
          refusal = QStringLiteral("O caminho %1 passa por links demais.");
        char target[PATH_MAX];
        const ssize_t n =
            refusal.isEmpty() ? ::readlinkat(fd, native.constData(), target, sizeof target) : 0;
        if (refusal.isEmpty() && (n <= 0 || n >= ssize_t(sizeof target)))
          refusal = QStringLiteral("O link %1 não pôde ser lido.");
        if (!refusal.isEmpty()) {
          ::close(fd);
          *why = refusal.arg(shown(here));
          return false;
        }
        // The walk starts again from the root along the link's target and what followed it:
        // `at` holds no link, so a ".." in the target means the folder above it.
        QString next = QFile::decodeName(QByteArray(target, int(n)));
        if (!next.startsWith(QLatin1Char('/'))) next = at + QLatin1Char('/') + next;
        const QStringList rest = parts.mid(i + 1);
        if (!rest.isEmpty()) next += QLatin1Char('/') + rest.join(QLatin1Char('/'));
        pending = QDir::cleanPath(next);
        ::close(fd);
        restarted = true;
        break;
      }
      if (!S_ISDIR(cst.st_mode)) {
        ::close(fd);
        *why = FolderRule::folderSentence(Problem::Kind, here);
        return false;
      }
      const int next =
          ::openat(fd, native.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      struct stat nst {};
      if (next < 0 || ::fstat(next, &nst) != 0 || nst.st_dev != cst.st_dev ||
          nst.st_ino != cst.st_ino) {
        if (next >= 0) ::close(next);
        ::close(fd);
        *why = QStringLiteral("A pasta %1 mudou enquanto era examinada.").arg(shown(here));
        return false;
      }
      bool nextSticky = false;
      p = folderProblem(next, nst, !last, &nextSticky);
      if (p != Problem::None) {
        ::close(next);
        ::close(fd);
        *why = FolderRule::folderSentence(p, here);
        return false;
      }
      if (last) {
        out->parent = fd;
        out->folder = next;
        out->name = c;
        out->real = here;
        out->parentSticky = sticky;
        return true;
      }
      ::close(fd);
      fd = next;
      at = here;
      sticky = nextSticky;
    }
    if (restarted) continue;
    // The root itself: nothing holds it.
    out->folder = fd;
    out->real = QStringLiteral("/");
    return true;
  }
}

QString SafeFolder::make(const QString& path, QString* why, bool makeAbove) {
  // One rule for every folder a writer makes: LinkRule's (the same owner and writer checks,
  // the same words); here only a folder missing above may be refused first.
  if (!makeAbove) {
    Place above;
    const bool reached = reach(path, &above, why, false);
    release(&above);
    if (!reached) return {};
  }
  QString real;
  const int fd = LinkRule::openFolder(path, why, &real);
  if (fd < 0) return {};
  ::close(fd);
  return real;
}
