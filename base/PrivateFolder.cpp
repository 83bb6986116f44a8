#include "base/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "base/LinkRule.h"
#include "base/WriteCause.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Keeps the folder from being empty while it lives: an empty folder may be removed by any
// account that can write the destination's folder (and one of its own put in its place).
constexpr char kHold[] = ".reserva";

// Disks that give every file one owner, the mount's (a USB stick, a network share mounted for
// everyone): a folder made there shows that owner, not this account, and no account can keep
// another out of it anyway.
bool ownerFixedByMount(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44:      // FAT
    case 0x2011bab0:  // exFAT
    case 0x7366746e:  // NTFS
    case 0x65735546:  // FUSE block devices (NTFS through ntfs-3g)
    case 0xff534d42:  // CIFS
    case 0xfe534d42:  // SMB2
    case 0x517b:      // SMB
      return true;
    default:
      return false;
  }
}
// The names of a folder's entries (not "." and "..").
std::vector<QByteArray> namesIn(int folder) {
  std::vector<QByteArray> names;
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (dirent* e = ::readdir(d))
    if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  ::closedir(d);
  return names;
}

// What a writer killed before it ended left in `parentFd`: its private folders for the same
// name (".<leaf>-<tag>"), with their partial files. A living writer holds its folder's lock
// from before it marks the folder (kHold), so a folder is taken only when it is marked, this
// account's and free; where locks are not kept nothing is removed.
void removeStale(int parentFd, const QByteArray& stem) {
  for (const QByteArray& name : namesIn(parentFd)) {
    if (!name.startsWith(stem)) continue;
    const QByteArray tag = name.mid(stem.size());
    // A 64-bit random number in base 36: 8 to 13 of [0-9a-z] in practice.
    if (tag.size() < 8 || tag.size() > 13 || !std::all_of(tag.cbegin(), tag.cend(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
        }))
      continue;
    const int fd =
        ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    struct stat hold {};
    struct stat named {};
    const bool stale = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                       ::fstatat(fd, kHold, &hold, AT_SYMLINK_NOFOLLOW) == 0 &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::fstatat(parentFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       named.st_dev == st.st_dev && named.st_ino == st.st_ino;
    if (stale) {
      for (const QByteArray& n : namesIn(fd)) {
        struct stat inside {};
        if (::fstatat(fd, n.constData(), &inside, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(inside.st_mode))
          ::unlinkat(fd, n.constData(), 0);
      }
      ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR);
    }
    ::close(fd);
  }
}
}  // namespace

PrivateFolder::PrivateFolder(const LinkRule::Reached& destination, bool byName) {
  const QFileInfo fi(destination.path);
  leaf_ = destination.leaf;
  parentFd_ = destination.folder < 0 ? -1 : ::fcntl(destination.folder, F_DUPFD_CLOEXEC, 0);
  if (parentFd_ < 0) {
    why_ = WriteCause::fromErrno(destination.folder < 0 ? ENOENT : errno);
    return;
  }
  const QByteArray stem = "." + leaf_.left(200) + "-";
  removeStale(parentFd_, stem);
  // Another account may take the new name between its making and its use: a few tries, each
  // with a name of its own.
  for (int attempt = 0; attempt < 5 && folderFd_ < 0; ++attempt) {
    int err = EEXIST;
    for (int i = 0; i < 100 && err == EEXIST; ++i) {
      folderName_ = stem + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
      err = ::mkdirat(parentFd_, folderName_.constData(), 0700) == 0 ? 0 : errno;
    }
    if (err != 0) {
      folderName_.clear();
      why_ = WriteCause::fromErrno(err);
      return;
    }
    const int fd = ::openat(parentFd_, folderName_.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    struct stat named {};
    const bool ours = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
                      (st.st_uid == ::geteuid() || ownerFixedByMount(fd));
    if (ours) ::fchmod(fd, 0700);  // whatever the umask made of it
    // Held while the object lives, taken before the folder is marked: a later writer of the
    // same name sweeps only folders marked and free, those of a writer killed meanwhile.
    if (ours) ::flock(fd, LOCK_EX | LOCK_NB);
    const int hold =
        ours ? ::openat(fd, kHold, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    if (hold >= 0) ::close(hold);
    // Once it holds a file another account cannot remove it (it may still rename it: the
    // name is checked again before publishing, and the folder found where it went at the end).
    if (hold >= 0 &&
        ::fstatat(parentFd_, folderName_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
      folderFd_ = fd;
      folderDev_ = st.st_dev;
      folderIno_ = st.st_ino;
      break;
    }
    if (fd >= 0) {
      if (ours) ::unlinkat(fd, kHold, 0);
      ::close(fd);
    }
    folderName_.clear();
    why_ = WriteCause::folderTakenOver();
  }
  if (folderFd_ < 0) return;
  why_.clear();
  const QByteArray viaFd = "/proc/self/fd/" + QByteArray::number(folderFd_);
  struct stat seen {};
  if (::stat(viaFd.constData(), &seen) == 0 && seen.st_dev == folderDev_ &&
      seen.st_ino == folderIno_) {
    filePath_ = QFile::decodeName(viaFd + "/" + leaf_);
  } else if (!byName) {
    // Written through the descriptor alone.
  } else if (destination.unsteadyAt.isEmpty()) {
    // No other account can change a name of the path: it leads where the descriptor does.
    filePath_ = fi.absolutePath() + QLatin1Char('/') + QFile::decodeName(folderName_) +
                QLatin1Char('/') + fi.fileName();
  } else {
    // A name built on a path another account can change would lead wherever it chose.
    why_ = destination.whyNoName();
    removeAll();
    ::close(folderFd_);
    folderFd_ = -1;
  }
}

PrivateFolder::~PrivateFolder() {
  removeAll();
  if (folderFd_ >= 0) ::close(folderFd_);
  if (parentFd_ >= 0) ::close(parentFd_);
}

void PrivateFolder::removeAll() {
  if (folderFd_ < 0) return;
  const int fd = ::dup(folderFd_);
  if (DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr) {
    ::rewinddir(d);
    std::vector<QByteArray> names;
    while (dirent* e = ::readdir(d))
      if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    ::closedir(d);
    for (const QByteArray& n : names) ::unlinkat(folderFd_, n.constData(), 0);
  } else if (fd >= 0) {
    ::close(fd);
  }
  if (stillNamed()) {
    ::unlinkat(parentFd_, folderName_.constData(), AT_REMOVEDIR);
    return;
  }
  // Renamed by another account: the folder is looked for under the folder now holding it, by
  // its own "..", and removed where it is found, empty (a name that no longer leads to it is
  // left alone).
  const int above = ::openat(folderFd_, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* up = above >= 0 ? ::fdopendir(above) : nullptr;
  if (!up) {
    if (above >= 0) ::close(above);
    return;
  }
  while (dirent* e = ::readdir(up)) {
    if (e->d_ino != folderIno_) continue;
    struct stat st {};
    if (::fstatat(::dirfd(up), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        st.st_dev == folderDev_ && st.st_ino == folderIno_) {
      ::unlinkat(::dirfd(up), e->d_name, AT_REMOVEDIR);
      break;
    }
  }
  ::closedir(up);
}

bool PrivateFolder::stillNamed() const {
  struct stat st {};
  return ::fstatat(parentFd_, folderName_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         st.st_dev == folderDev_ && st.st_ino == folderIno_;
}

bool PrivateFolder::fail(QString* why, const QString& text) const {
  if (why) *why = text;
  return false;
}

bool PrivateFolder::ok(QString* why) const {
  if (folderFd_ >= 0) return true;
  return fail(why, why_.isEmpty() ? WriteCause::fromErrno(EACCES) : why_);
}

bool PrivateFolder::createFile(QString* why) {
  if (!ok(why)) return false;
  const int fd = ::openat(folderFd_, leaf_.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return fail(why, WriteCause::fromErrno(errno));
  ::close(fd);
  return true;
}

bool PrivateFolder::publish(QString* why) {
  if (!ok(why)) return false;
  struct stat st {};
  if (::fstatat(folderFd_, leaf_.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return fail(why, WriteCause::fromErrno(errno));
  // Only this account writes in the folder; a writer that put anything else there failed.
  if (!S_ISREG(st.st_mode)) return fail(why, WriteCause::fromErrno(EINVAL));
  const int fd = ::openat(folderFd_, leaf_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(why, WriteCause::fromErrno(errno));
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (synced != 0 && synced != EINVAL) return fail(why, WriteCause::fromErrno(synced));
  // Moved away by another account while the file was written: what stands in it now is not
  // published (a library that opened it by its path may have written elsewhere).
  if (!stillNamed()) return fail(why, WriteCause::folderTakenOver());
  if (::renameat(folderFd_, leaf_.constData(), parentFd_, leaf_.constData()) != 0)
    return fail(why, WriteCause::fromErrno(errno));
  return true;
}
