#include "base/LibraryFileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool trustedUser(uid_t uid) {
  return uid == 0 || uid == geteuid();
}

bool ownerTrusted(const struct stat& st) {
  return trustedUser(st.st_uid);
}

// True when no account but this user and root belongs to the group, as a supplementary
// member or by its primary group. A group the system does not know is not trusted: its
// members cannot be told.
bool groupPrivate(gid_t gid) {
  std::vector<char> buf(16384);
  group gr{};
  group* found = nullptr;
  while (getgrgid_r(gid, &gr, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 22))
    buf.resize(buf.size() * 2);
  if (!found) return false;
  const passwd* me = getpwuid(geteuid());
  const QByteArray myName = me ? QByteArray(me->pw_name) : QByteArray();
  for (char** m = found->gr_mem; m && *m; ++m)
    if (myName != *m && std::strcmp(*m, "root") != 0) return false;
  bool alone = true;
  setpwent();
  while (const passwd* pw = getpwent())
    if (pw->pw_gid == gid && !trustedUser(pw->pw_uid)) {
      alone = false;
      break;
    }
  endpwent();
  return alone;
}

// Whether a POSIX access list lets an account other than this user (or root) write: a
// named user, or a named group with other members, with write allowed by the mask. The
// owning group is the mode's group bits, checked by the caller. `n` is what getxattr gave:
// no list at all is none; a list that cannot be read or parsed is not trusted.
bool aclGrantsOthersWrite(const char* raw, ssize_t n, int error) {
  if (n < 0) return error != ENODATA && error != ENOTSUP && error != EOPNOTSUPP;
  constexpr std::uint16_t kUser = 0x02, kGroup = 0x08, kMask = 0x10;
  constexpr std::uint16_t kWrite = 0x02;
  if (n < 4 || (n - 4) % 8 != 0) return true;
  std::uint32_t version = 0;
  std::memcpy(&version, raw, 4);
  if (version != 2) return true;
  bool maskWrite = true;
  for (ssize_t at = 4; at < n; at += 8) {
    std::uint16_t tag = 0, perm = 0;
    std::memcpy(&tag, raw + at, 2);
    std::memcpy(&perm, raw + at + 2, 2);
    if (tag == kMask) maskWrite = perm & kWrite;
  }
  if (!maskWrite) return false;
  for (ssize_t at = 4; at < n; at += 8) {
    std::uint16_t tag = 0, perm = 0;
    std::uint32_t id = 0;
    std::memcpy(&tag, raw + at, 2);
    std::memcpy(&perm, raw + at + 2, 2);
    std::memcpy(&id, raw + at + 4, 4);
    if (!(perm & kWrite)) continue;
    if (tag == kUser && !trustedUser(uid_t(id))) return true;
    if (tag == kGroup && !groupPrivate(gid_t(id))) return true;
  }
  return false;
}

constexpr const char* kAclName = "system.posix_acl_access";
// An access list holds at most a few dozen entries of 8 bytes; a longer one is refused.
constexpr std::size_t kAclMax = 4096;

bool aclGrantsOthersWrite(const QByteArray& path) {
  char raw[kAclMax];
  const ssize_t n = lgetxattr(path.constData(), kAclName, raw, sizeof raw);
  return aclGrantsOthersWrite(raw, n, errno);
}

bool aclGrantsOthersWrite(int fd) {
  char raw[kAclMax];
  const ssize_t n = fgetxattr(fd, kAclName, raw, sizeof raw);
  return aclGrantsOthersWrite(raw, n, errno);
}

// Why an entry fails the rules.
enum class Problem { None, Missing, Kind, Owner, OthersWrite };

// The mode and owner rules for one entry. `allowSticky`: the entry is a folder above the
// module's own, where the sticky bit lets only owners replace what lies in it, so others'
// write there does not matter; it is taken before the group rule.
Problem modeProblem(const struct stat& st, bool wantDir, bool allowSticky, bool* sticky) {
  *sticky = false;
  if (wantDir ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return Problem::Kind;
  if (!ownerTrusted(st)) return Problem::Owner;
  if (allowSticky && (st.st_mode & S_ISVTX)) {
    *sticky = true;
    return Problem::None;
  }
  if (st.st_mode & S_IWOTH) return Problem::OthersWrite;
  return !(st.st_mode & S_IWGRP) || groupPrivate(st.st_gid) ? Problem::None : Problem::OthersWrite;
}

bool modeSafe(const struct stat& st, bool wantDir, bool allowSticky, bool* sticky) {
  return modeProblem(st, wantDir, allowSticky, sticky) == Problem::None;
}

Problem entryProblem(const QString& path, bool wantDir, bool allowSticky) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (lstat(native.constData(), &st) != 0) return Problem::Missing;
  bool sticky = false;
  const Problem p = modeProblem(st, wantDir, allowSticky, &sticky);
  if (p != Problem::None || sticky) return p;
  return aclGrantsOthersWrite(native) ? Problem::OthersWrite : Problem::None;
}

// The folder (resolved) and every folder above it; `resolved` gets the folder's real path,
// `failed` (optional) the first one that fails and why.
bool folderChainSafe(const QString& folder, QString* resolved, QString* failed = nullptr,
                     Problem* why = nullptr) {
  QString dir = QFileInfo(folder).canonicalFilePath();
  *resolved = dir;
  if (dir.isEmpty()) {
    if (failed) *failed = folder;
    if (why) *why = Problem::Missing;
    return false;
  }
  bool own = true;
  for (;;) {
    const Problem p = entryProblem(dir, true, !own);
    if (p != Problem::None) {
      if (failed) *failed = dir;
      if (why) *why = p;
      return false;
    }
    own = false;
    const QString up = QFileInfo(dir).absolutePath();
    if (up == dir) return true;
    dir = up;
  }
}

// A folder's answer, from the cache when one is given.
LibraryFileSafety::FolderResult checkFolder(const QString& folder,
                                            LibraryFileSafety::FolderResults* cache) {
  if (cache) {
    const auto it = cache->constFind(folder);
    if (it != cache->constEnd()) return *it;
  }
  LibraryFileSafety::FolderResult r;
  r.safe = folderChainSafe(folder, &r.resolved);
  if (cache) cache->insert(folder, r);
  return r;
}

}  // namespace

std::function<void(const QString&)> LibraryFileSafety::checkedForTesting;

int LibraryFileSafety::openSafe(const QString& path, QString* real, FolderResults* folders) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (real) *real = canonical;
  if (canonical.isEmpty()) return -1;
  // The checks of the file itself are made on the open file: a replacement after them is
  // another file, not this one.
  const int fd = ::open(QFile::encodeName(canonical).constData(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  bool sticky = false;
  bool safe =
      fstat(fd, &st) == 0 && modeSafe(st, false, false, &sticky) && !aclGrantsOthersWrite(fd);
  // The folder the file was found in (where a link could be swapped) and the real one.
  if (safe) {
    const FolderResult listed = checkFolder(QFileInfo(path).absolutePath(), folders);
    const QString actual = QFileInfo(canonical).absolutePath();
    safe = listed.safe && (actual == listed.resolved || checkFolder(actual, folders).safe);
  }
  if (!safe) {
    ::close(fd);
    return -1;
  }
  if (checkedForTesting) checkedForTesting(canonical);
  return fd;
}

bool LibraryFileSafety::safeToLoad(const QString& path, QString* real, FolderResults* folders) {
  const int fd = openSafe(path, real, folders);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool LibraryFileSafety::folderPrivate(const QString& folder, QString* why) {
  QString resolved, failed;
  Problem p = Problem::None;
  if (folderChainSafe(folder, &resolved, &failed, &p)) return true;
  if (why) {
    const QString name = QDir::toNativeSeparators(failed);
    switch (p) {
      case Problem::Owner:
        *why = QStringLiteral("A pasta %1 pertence a outra conta deste computador.").arg(name);
        break;
      case Problem::OthersWrite:
        *why = QStringLiteral("Outra conta deste computador pode gravar na pasta %1.").arg(name);
        break;
      case Problem::Kind:
        *why = QStringLiteral("%1 não é uma pasta.").arg(name);
        break;
      default:
        *why = QStringLiteral("A pasta %1 não existe ou não pôde ser examinada.").arg(name);
        break;
    }
  }
  return false;
}

QString LibraryFileSafety::descriptorPath(int fd) {
  return QStringLiteral("/proc/self/fd/%1").arg(fd);
}
