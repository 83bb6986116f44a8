#include "base/LinkRule.h"

#include <QDir>
#include <QFile>

#include "base/FolderRule.h"
#include "base/WriteCause.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace LinkRule {
namespace {

// Splits an absolute path at its last slash, by text only: ".." and links above are the
// system's to resolve when the folder is opened.
bool split(const QString& path, QString* folder, QString* leaf) {
  const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
  if (at < 0) return false;
  *folder = at == 0 ? QStringLiteral("/") : path.left(at);
  *leaf = path.mid(at + 1);
  return !leaf->isEmpty() && *leaf != QLatin1String(".") && *leaf != QLatin1String("..");
}

QString absolute(const QString& path) {
  return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
}

}  // namespace

#ifdef Q_OS_UNIX

bool othersMayWrite(int fd, const struct stat& folder) {
  return !FolderRule::trustedUser(folder.st_uid) || FolderRule::othersMayWrite(folder) ||
         FolderRule::aclGrantsOthersWrite(fd);
}

bool othersMayWriteFolderOf(const QString& path) {
  QString folder, leaf;
  if (!split(absolute(path), &folder, &leaf)) return false;
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool shared = ::fstat(fd, &st) == 0 && othersMayWrite(fd, st);
  ::close(fd);
  return shared;
}

QString resolve(const QString& path, QString* why) {
  QString current = absolute(path);
  // The kernel's own bound on links in one lookup.
  for (int depth = 0; depth < 40; ++depth) {
    QString folder, leaf;
    if (!split(current, &folder, &leaf)) return current;
    // The link and its folder are looked at through one descriptor of the folder: what is
    // judged is what is read.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return current;
    const QByteArray name = QFile::encodeName(leaf);
    struct stat link {};
    struct stat dir {};
    if (::fstatat(fd, name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(link.st_mode) || ::fstat(fd, &dir) != 0) {
      ::close(fd);
      return current;
    }
    const QString shown = depth == 0 ? QString() : current;
    WriteCause::Link refused = WriteCause::Link::TooDeep;
    bool follow = true;
    if (!FolderRule::trustedUser(link.st_uid)) {
      refused = WriteCause::Link::OtherAccount;
      follow = false;
    } else if (othersMayWrite(fd, dir)) {
      refused = WriteCause::Link::SharedFolder;
      follow = false;
    }
    QByteArray target;
    if (follow) {
      target.resize(4096);
      const ssize_t n = ::readlinkat(fd, name.constData(), target.data(), size_t(target.size()));
      if (n <= 0 || n >= target.size()) {
        ::close(fd);
        return current;  // unreadable now: the writer's own open tells what it is
      }
      target.truncate(n);
    }
    ::close(fd);
    if (!follow) {
      if (why) *why = WriteCause::ofLink(refused, shown);
      return {};
    }
    const QString to = QFile::decodeName(target);
    if (to.startsWith(QLatin1Char('/')))
      current = to;
    else
      current = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + to;
  }
  if (why) *why = WriteCause::ofLink(WriteCause::Link::TooDeep);
  return {};
}

#else

bool othersMayWrite(int, const struct stat&) {
  return false;
}

bool othersMayWriteFolderOf(const QString&) {
  return false;
}

QString resolve(const QString& path, QString*) {
  return absolute(path);
}

#endif

}  // namespace LinkRule
