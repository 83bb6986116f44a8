#include "base/FolderRule.h"

#include <QDir>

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

using FolderRule::groupPrivate;
using FolderRule::Problem;
using FolderRule::trustedUser;

namespace {

// Whether a POSIX access list lets an account other than this user (or root) write: a
// named user, or a named group with other members, with write allowed by the mask. The
// owning group is the mode's group bits, checked by the caller. `n` is what getxattr gave:
// no list at all is none; a list that cannot be read or parsed is not trusted.
bool aclFromBytes(const char* raw, ssize_t n, int error) {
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

}  // namespace

bool FolderRule::trustedUser(uid_t uid) {
  return uid == 0 || uid == geteuid();
}

// True when no account but this user and root belongs to the group, as a supplementary
// member or by its primary group. A group the system does not know is not trusted: its
// members cannot be told.
bool FolderRule::groupPrivate(gid_t gid) {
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

bool FolderRule::aclGrantsOthersWrite(const QByteArray& path) {
  char raw[kAclMax];
  const ssize_t n = lgetxattr(path.constData(), kAclName, raw, sizeof raw);
  return aclFromBytes(raw, n, errno);
}

bool FolderRule::aclGrantsOthersWrite(int fd) {
  // Every entry of an access list that names an account or a group is bounded by its mask,
  // which the mode shows as the group bits (the owning group's when there is no list): with
  // no group write there, no entry grants writing, and nothing has to be read.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !(st.st_mode & S_IWGRP)) return false;
  char raw[kAclMax];
  ssize_t n = fgetxattr(fd, kAclName, raw, sizeof raw);
  int err = errno;
  // A descriptor opened only to walk a path (O_PATH) has no attributes of its own: the folder
  // is opened again through it ("." of the descriptor, no name looked up again), else its
  // entry in /proc names the same file. Neither at hand: the list is not trusted.
  if (n < 0 && err == EBADF) {
    const int again = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (again >= 0) {
      n = fgetxattr(again, kAclName, raw, sizeof raw);
      err = errno;
      ::close(again);
    } else {
      const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
      n = getxattr(proc.constData(), kAclName, raw, sizeof raw);
      err = errno;
    }
  }
  return aclFromBytes(raw, n, err);
}

// The sticky pass is taken before the group rule.
FolderRule::Problem FolderRule::modeProblem(const struct stat& st, bool wantDir, bool allowSticky,
                                            bool* sticky) {
  *sticky = false;
  if (wantDir ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return Problem::Kind;
  if (!trustedUser(st.st_uid)) return Problem::Owner;
  if (allowSticky && (st.st_mode & S_ISVTX)) {
    *sticky = true;
    return Problem::None;
  }
  if (st.st_mode & S_IWOTH) return Problem::OthersWrite;
  return !(st.st_mode & S_IWGRP) || groupPrivate(st.st_gid) ? Problem::None : Problem::OthersWrite;
}

bool FolderRule::othersMayWrite(const struct stat& st) {
  if (st.st_mode & S_IWOTH) return true;
  return (st.st_mode & S_IWGRP) && !groupPrivate(st.st_gid);
}

QString FolderRule::folderSentence(Problem p, const QString& folder) {
  const QString name = QDir::toNativeSeparators(folder);
  switch (p) {
    case Problem::Owner:
      return QStringLiteral("A pasta %1 pertence a outra conta deste computador.").arg(name);
    case Problem::OthersWrite:
      return QStringLiteral("Outra conta deste computador pode gravar na pasta %1.").arg(name);
    case Problem::Kind:
      return QStringLiteral("%1 não é uma pasta.").arg(name);
    default:
      return QStringLiteral("A pasta %1 não existe ou não pôde ser examinada.").arg(name);
  }
}
