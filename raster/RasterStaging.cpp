#include "raster/RasterStaging.h"

#include "base/LinkRule.h"
#include "base/WriteCause.h"

#include "raster/GdalTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {
std::atomic<bool> g_linksRefused{false};

// Copies what `in` holds, from its start, into `out`; 0 or the errno of the failure.
int copyAll(int in, int out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? errno : ENOSPC;
      done += w;
    }
  }
}

// What GDAL may make beside an image by its name, and what describes the image beside it.
const char* const kSidecars[] = {".ovr", ".aux.xml", ".msk"};

// Old files of the destination wait in the private folder under this name until the new
// set is in place: longer than any name GDAL gives, so never one of them.
QByteArray keptName(const QByteArray& name) {
  return QByteArrayLiteral(".antigo-") + name;
}

bool exists(int dirFd, const QByteArray& name) {
  struct stat st;
  return fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool regularOfOurs(int dirFd, const QByteArray& name) {
  struct stat st;
  return fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_uid == geteuid();
}

// Whether the name exists and belongs to another account (a link's own owner counts).
bool ofAnother(int dirFd, const QByteArray& name) {
  struct stat st;
  return fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid != geteuid();
}

// The names in a folder, "." and ".." left out; empty when it cannot be listed.
std::vector<QByteArray> namesIn(int dirFd) {
  std::vector<QByteArray> names;
  const int fd = dup(dirFd);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  rewinddir(d);  // the copy shares its position with the descriptor's last listing
  while (dirent* e = readdir(d))
    if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  closedir(d);
  return names;
}

bool sameEntry(int dirFd, const QByteArray& name, const struct stat& held) {
  struct stat st;
  return fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         st.st_dev == held.st_dev && st.st_ino == held.st_ino;
}

// The folders a killed write of `leaf` left in `parentFd` (named as this class names them),
// removed when they are this account's, held by no writer's lock and hold nothing but the
// pieces of a write: the image, what GDAL made beside it, the destination's old sidecars
// (put back where their name is free). A folder that fails any of these stays.
void removeStale(int parentFd, const QByteArray& stem, const QByteArray& leaf) {
  for (const QByteArray& name : namesIn(parentFd)) {
    if (!name.startsWith(stem)) continue;
    const QByteArray tag = name.mid(stem.size());
    // A 64-bit random number in base 36: 8 to 13 of [0-9a-z] in practice.
    if (tag.size() < 8 || tag.size() > 13) continue;
    if (!std::all_of(tag.cbegin(), tag.cend(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
      continue;
    const int fd =
        openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // A living writer holds its folder's lock; where locks are not kept nothing is removed.
    const bool stale = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                       flock(fd, LOCK_EX | LOCK_NB) == 0 && sameEntry(parentFd, name, st);
    const std::vector<QByteArray> inside = stale ? namesIn(fd) : std::vector<QByteArray>();
    const bool pieces = stale && std::all_of(inside.cbegin(), inside.cend(), [&](const auto& n) {
                          return n.startsWith(leaf) || n.startsWith(keptName(leaf));
                        });
    if (pieces) {
      for (const QByteArray& n : inside) {
        const QByteArray back = n.mid(keptName(QByteArray()).size());
        if (n.startsWith(keptName(leaf)) && !exists(parentFd, back) &&
            renameat(fd, n.constData(), parentFd, back.constData()) == 0)
          continue;
        unlinkat(fd, n.constData(), 0);
      }
      if (sameEntry(parentFd, name, st)) unlinkat(parentFd, name.constData(), AT_REMOVEDIR);
    }
    ::close(fd);
  }
}

// Makes a finished piece durable and gives it the usual permissions, through a descriptor.
int settle(int fd) {
  if (fchmod(fd, 0644) != 0 && errno != EPERM) return errno;
  return fsync(fd) == 0 ? 0 : errno;
}
}  // namespace

namespace RasterStagingCause {
// The wording every writer of the program uses; an error outside those the caller explains
// itself.
QString ofErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
      return WriteCause::fromErrno(err);
    default:
      return {};
  }
}
}  // namespace RasterStagingCause

RasterStaging::RasterStaging(const QString& destination)
    : destination_(QFileInfo(destination).absoluteFilePath()) {
  const QFileInfo fi(destination_);
  leaf_ = fi.fileName();
  // The folder reached name by name (no link another account could have put on the way), its
  // last name left to the rules below.
  LinkRule::Reached place;
  QString refused;
  if (!LinkRule::reach(destination_, &place, &refused, false)) {
    why_ = refused;
    return;
  }
  parentFd_ = ::openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd_ < 0) {
    why_ = RasterStagingCause::ofErrno(errno);
    return;
  }
  const QByteArray stem = "." + QFile::encodeName(leaf_).left(200) + "-";
  removeStale(parentFd_, stem, QFile::encodeName(leaf_));
  // A new name of our own, made 0700: another account that may write the destination's
  // folder cannot write in it.
  struct stat st;
  for (int i = 0; i < 100 && folderFd_ < 0; ++i) {
    folderName_ = stem + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    if (mkdirat(parentFd_, folderName_.constData(), 0700) != 0) {
      if (errno == EEXIST) continue;
      why_ = RasterStagingCause::ofErrno(errno);
      folderName_.clear();
      return;
    }
    folderFd_ =
        openat(parentFd_, folderName_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Another account may have put a folder of its own in the place of ours meanwhile.
    if (folderFd_ < 0 || fstat(folderFd_, &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid()) {
      why_ = QStringLiteral("a pasta de trabalho foi trocada por outra conta");
      if (folderFd_ >= 0) ::close(folderFd_);
      folderFd_ = -1;
      folderName_.clear();
      return;
    }
    // Held while the write lives, so that no other write takes the folder for a killed one's;
    // the folder taken for one meanwhile (by another write's clean-up) is left for a new one.
    const bool locked = flock(folderFd_, LOCK_EX | LOCK_NB) == 0;
    if ((locked || errno != EWOULDBLOCK) && sameEntry(parentFd_, folderName_, st)) break;
    ::close(folderFd_);
    folderFd_ = -1;
  }
  if (folderFd_ < 0) {
    folderName_.clear();
    if (why_.isEmpty()) why_ = RasterStagingCause::ofErrno(EEXIST);
    return;
  }
  fchmod(folderFd_, 0700);  // whatever the umask made of it; a disk without modes keeps its own
  folderDev_ = st.st_dev;
  folderIno_ = st.st_ino;
  // GDAL reaches the folder through its descriptor: a swap of the name cannot redirect it.
  const QByteArray viaFd = "/proc/self/fd/" + QByteArray::number(folderFd_);
  struct stat seen;
  viaProc_ =
      ::stat(viaFd.constData(), &seen) == 0 && seen.st_dev == st.st_dev && seen.st_ino == st.st_ino;
  if (viaProc_) {
    gdalPath_ = QFile::decodeName(viaFd) + QLatin1Char('/') + leaf_;
  } else if (place.unsteadyAt.isEmpty()) {
    // No other account can change a name of the path: it leads where the descriptor does.
    gdalPath_ = fi.absolutePath() + QLatin1Char('/') + QFile::decodeName(folderName_) +
                QLatin1Char('/') + leaf_;
  } else {
    why_ = place.whyNoName();
    removeAll();
    ::close(folderFd_);
    folderFd_ = -1;
    folderName_.clear();
  }
}

RasterStaging::~RasterStaging() {
  removeAll();
  if (imageFd_ >= 0) ::close(imageFd_);
  if (shownFd_ >= 0) ::close(shownFd_);
  if (folderFd_ >= 0) ::close(folderFd_);
  if (parentFd_ >= 0) ::close(parentFd_);
}

void RasterStaging::removeAll() {
  if (folderFd_ < 0) return;
  for (const QByteArray& n : namesIn(folderFd_)) unlinkat(folderFd_, n.constData(), 0);
  // Only our own folder goes: its name may have been taken over meanwhile.
  struct stat st;
  if (!folderName_.isEmpty() &&
      fstatat(parentFd_, folderName_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      st.st_dev == folderDev_ && st.st_ino == folderIno_)
    unlinkat(parentFd_, folderName_.constData(), AT_REMOVEDIR);
}

bool RasterStaging::fail(QString* error, const QString& why) const {
  if (error) *error = why;
  return false;
}

bool RasterStaging::ok(QString* error) const {
  if (folderFd_ >= 0) return true;
  return fail(error,
              why_.isEmpty() ? QStringLiteral("não foi possível criar a pasta de trabalho") : why_);
}

bool RasterStaging::reserveImage(QString* error) {
  if (!ok(error)) return false;
  const QByteArray leaf = QFile::encodeName(leaf_);
  imageFd_ =
      openat(folderFd_, leaf.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (imageFd_ >= 0) return true;
  const QString why = RasterStagingCause::ofErrno(errno);
  return fail(error, why.isEmpty() ? QStringLiteral("não foi possível criar o arquivo") : why);
}

bool RasterStaging::showExisting(QString* error, const QString& image) {
  if (!ok(error)) return false;
  const QString source = image.isEmpty() ? destination_ : image;
  const QByteArray leaf = QFile::encodeName(leaf_), target = QFile::encodeName(source);
  const auto notRegular = [&](const QString& path) {
    return fail(error,
                QStringLiteral("“%1” não é um arquivo comum").arg(QDir::toNativeSeparators(path)));
  };
  // The image itself, held open: GDAL is shown this very file (through its descriptor), so
  // that a FIFO or device put at its name meanwhile is never opened by GDAL, which would wait
  // on it for ever. Opened without waiting, for the same reason.
  struct stat held;
  if (shownFd_ >= 0) ::close(shownFd_);
  shownFd_ = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (shownFd_ < 0) {
    const int err = errno;
    if (err == ENOENT)
      return fail(error, QStringLiteral("“%1” não existe").arg(QDir::toNativeSeparators(source)));
    const QString why = RasterStagingCause::ofErrno(err);
    return fail(error, why.isEmpty() ? QStringLiteral("não foi possível abrir a imagem") : why);
  }
  if (fstat(shownFd_, &held) != 0 || !S_ISREG(held.st_mode)) return notRegular(source);
  const QByteArray linkTarget = viaProc_ ? "/proc/self/fd/" + QByteArray::number(shownFd_) : target;
  // A link by name to the image; a disk without symbolic links takes a hard one (of an image
  // in the destination's folder).
  int err = 0;
  if (g_linksRefused.load() && image.isEmpty())
    err = EPERM;
  else if (symlinkat(linkTarget.constData(), folderFd_, leaf.constData()) != 0)
    err =
        image.isEmpty() && linkat(parentFd_, leaf.constData(), folderFd_, leaf.constData(), 0) == 0
            ? 0
            : errno;
  if (err != 0) {
    noLinks_ = err == EPERM || err == EOPNOTSUPP;
    const QString why = noLinks_ ? QString() : RasterStagingCause::ofErrno(err);
    return fail(error, why.isEmpty() ? QStringLiteral("a pasta não aceita ligações") : why);
  }
  // A hard link names whatever was at the name when it was made: it must be the file held.
  struct stat linked;
  if (fstatat(folderFd_, leaf.constData(), &linked, 0) != 0 || linked.st_dev != held.st_dev ||
      linked.st_ino != held.st_ino) {
    unlinkat(folderFd_, leaf.constData(), 0);
    return notRegular(source);
  }
  // The no-data value or the statistics kept in the .aux.xml describe the image; GDAL may
  // rewrite what it reads, so it reads a copy. Not through a link: what another account
  // points it at is no sidecar of this image. Opened without waiting: a FIFO there never
  // holds the build up.
  const QByteArray aux = leaf + ".aux.xml";
  const QString auxPath = source + QStringLiteral(".aux.xml");
  const int in = ::open(QFile::encodeName(auxPath).constData(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0 && errno == ENXIO) return notRegular(auxPath);  // a FIFO, or a socket's name
  if (in < 0) return true;
  struct stat auxSeen;
  if (fstat(in, &auxSeen) != 0 || !S_ISREG(auxSeen.st_mode)) {
    ::close(in);
    return notRegular(auxPath);
  }
  const int out = openat(folderFd_, aux.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  err = out < 0 ? errno : copyAll(in, out);
  ::close(in);
  if (out >= 0) ::close(out);
  if (err == 0) return true;
  const QString why = RasterStagingCause::ofErrno(err);
  return fail(error, why.isEmpty() ? QStringLiteral("não foi possível copiar o .aux.xml") : why);
}

bool RasterStaging::adopt(const RasterStaging& from, const char* suffix, QString* error) {
  if (!ok(error) || !from.ok(error)) return false;
  const QByteArray name = QFile::encodeName(leaf_) + suffix;
  const int in = openat(from.folderFd_, (QFile::encodeName(from.leaf_) + suffix).constData(),
                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const int out = in < 0 ? -1
                         : openat(folderFd_, name.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int err = in < 0 || out < 0 ? errno : copyAll(in, out);
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  if (err == 0) return true;
  const QString why = RasterStagingCause::ofErrno(err);
  return fail(error, why.isEmpty() ? QStringLiteral("não foi possível copiar o arquivo") : why);
}

namespace GdalTesting {
void setLinksRefused(bool refused) {
  g_linksRefused = refused;
}
}  // namespace GdalTesting

void RasterStaging::drop(const char* suffix) {
  if (folderFd_ >= 0) unlinkat(folderFd_, (QFile::encodeName(leaf_) + suffix).constData(), 0);
}

bool RasterStaging::publish(bool image, QString* error) {
  const QString dest = QDir::toNativeSeparators(destination_);
  QString target = dest;
  if (!image) target += QStringLiteral(".ovr");
  if (!ok(error)) return false;
  const QByteArray leaf = QFile::encodeName(leaf_);
  // Whether there is a file the refusal keeps, to say so only then.
  const bool had = exists(parentFd_, image ? leaf : leaf + ".ovr");
  const auto refuseWith = [&](const QString& why, bool kept) {
    return fail(error,
                QStringLiteral("Não foi possível gravar “%1”: %2.").arg(target, why) +
                    (kept && had ? QStringLiteral(" O arquivo anterior foi mantido.") : QString()));
  };
  auto refuse = [&](int err, bool kept) {
    QString why = RasterStagingCause::ofErrno(err);
    if (why.isEmpty()) why = QStringLiteral("não foi possível dar o nome final ao arquivo");
    return refuseWith(why, kept);
  };
  // What the new set replaces or removes at the destination is this account's: another
  // account's file there is refused, as a folder with the sticky bit refuses it.
  std::vector<QByteArray> inTheWay;
  if (image) inTheWay.push_back(leaf);
  for (const char* s : kSidecars)
    if (image || qstrcmp(s, ".ovr") == 0) inTheWay.push_back(leaf + s);
  for (const QByteArray& name : inTheWay)
    if (ofAnother(parentFd_, name))
      return refuseWith(
          QStringLiteral("“%1” pertence a outra conta do computador").arg(QFile::decodeName(name)),
          true);
  // The new pieces, each whole on the disk before any takes a name of the destination.
  std::vector<QByteArray> pieces;  // sidecars, by suffix
  for (const char* s : kSidecars)
    if ((image || qstrcmp(s, ".ovr") == 0) && regularOfOurs(folderFd_, leaf + s))
      pieces.emplace_back(s);
  if (!image && pieces.empty()) return refuse(ENOENT, true);
  if (image) {
    struct stat held, named;
    // GDAL wrote into the reserved file; were it ever made anew, the new one is still ours.
    const bool same = imageFd_ >= 0 && fstat(imageFd_, &held) == 0 &&
                      fstatat(folderFd_, leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                      held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    const int fd =
        same ? imageFd_ : openat(folderFd_, leaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return refuse(errno, true);
    const int err = settle(fd);
    if (fd != imageFd_) ::close(fd);
    if (err != 0) return refuse(err, true);
  }
  for (const QByteArray& s : pieces) {
    const int fd = openat(folderFd_, (leaf + s).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return refuse(errno, true);
    const int err = settle(fd);
    ::close(fd);
    if (err != 0) return refuse(err, true);
  }
  // The destination's old sidecars wait in the private folder: put back on a failure, gone
  // once the new set is in place (stale overviews would describe another image).
  std::vector<QByteArray> kept, moved;
  auto rollBack = [&]() {
    bool whole = true;
    for (const QByteArray& s : moved)
      whole = renameat(parentFd_, (leaf + s).constData(), folderFd_, (leaf + s).constData()) == 0 &&
              whole;
    for (const QByteArray& s : kept)
      whole = renameat(folderFd_, keptName(leaf + s).constData(), parentFd_,
                       (leaf + s).constData()) == 0 &&
              whole;
    return whole;
  };
  for (const char* s : kSidecars) {
    if (!image && qstrcmp(s, ".ovr") != 0) continue;
    const QByteArray name = leaf + s;
    if (!exists(parentFd_, name)) continue;
    if (renameat(parentFd_, name.constData(), folderFd_, keptName(name).constData()) != 0) {
      const int err = errno;
      return refuse(err, rollBack());
    }
    kept.emplace_back(s);
  }
  for (const QByteArray& s : pieces) {
    const QByteArray name = leaf + s;
    if (renameat(folderFd_, name.constData(), parentFd_, name.constData()) != 0) {
      const int err = errno;
      return refuse(err, rollBack());
    }
    moved.push_back(s);
  }
  // The image last, in one rename over the old one: until here the old image stands.
  if (image && renameat(folderFd_, leaf.constData(), parentFd_, leaf.constData()) != 0) {
    const int err = errno;
    return refuse(err, rollBack());
  }
  fsync(parentFd_);
  return true;
}
