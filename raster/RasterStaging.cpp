#include "raster/RasterStaging.h"

#include "base/WriteCause.h"

#include "raster/GdalTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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
  const QByteArray parent = QFile::encodeName(fi.absolutePath());
  parentFd_ = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd_ < 0) {
    why_ = RasterStagingCause::ofErrno(errno);
    return;
  }
  // A new name of our own, made 0700: another account that may write the destination's
  // folder cannot write in it.
  const QByteArray stem = "." + QFile::encodeName(leaf_).left(200) + "-";
  int err = EEXIST;
  for (int i = 0; i < 100 && err == EEXIST; ++i) {
    folderName_ = stem + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    err = mkdirat(parentFd_, folderName_.constData(), 0700) == 0 ? 0 : errno;
  }
  if (err != 0) {
    folderName_.clear();
    why_ = RasterStagingCause::ofErrno(err);
    return;
  }
  folderFd_ =
      openat(parentFd_, folderName_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  // Another account may have put a folder of its own in the place of ours meanwhile.
  if (folderFd_ < 0 || fstat(folderFd_, &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != geteuid()) {
    why_ = QStringLiteral("a pasta de trabalho foi trocada por outra conta");
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
    folderName_.clear();
    return;
  }
  fchmod(folderFd_, 0700);  // whatever the umask made of it; a disk without modes keeps its own
  folderDev_ = st.st_dev;
  folderIno_ = st.st_ino;
  // GDAL reaches the folder through its descriptor: a swap of the name cannot redirect it.
  const QByteArray viaFd = "/proc/self/fd/" + QByteArray::number(folderFd_);
  struct stat seen;
  if (::stat(viaFd.constData(), &seen) == 0 && seen.st_dev == st.st_dev && seen.st_ino == st.st_ino)
    gdalPath_ = QFile::decodeName(viaFd) + QLatin1Char('/') + leaf_;
  else
    gdalPath_ = fi.absolutePath() + QLatin1Char('/') + QFile::decodeName(folderName_) +
                QLatin1Char('/') + leaf_;
}

RasterStaging::~RasterStaging() {
  removeAll();
  if (imageFd_ >= 0) ::close(imageFd_);
  if (folderFd_ >= 0) ::close(folderFd_);
  if (parentFd_ >= 0) ::close(parentFd_);
}

void RasterStaging::removeAll() {
  if (folderFd_ < 0) return;
  const int fd = dup(folderFd_);
  if (DIR* d = fd >= 0 ? fdopendir(fd) : nullptr) {
    rewinddir(d);  // the copy shares its position with the descriptor's last listing
    std::vector<QByteArray> names;
    while (dirent* e = readdir(d))
      if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    closedir(d);
    for (const QByteArray& n : names) unlinkat(folderFd_, n.constData(), 0);
  } else if (fd >= 0) {
    ::close(fd);
  }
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
  // A link by name to the image; a disk without symbolic links takes a hard one (of an image
  // in the destination's folder).
  int err = 0;
  if (g_linksRefused.load() && image.isEmpty())
    err = EPERM;
  else if (symlinkat(target.constData(), folderFd_, leaf.constData()) != 0)
    err =
        image.isEmpty() && linkat(parentFd_, leaf.constData(), folderFd_, leaf.constData(), 0) == 0
            ? 0
            : errno;
  if (err != 0) {
    noLinks_ = err == EPERM || err == EOPNOTSUPP;
    const QString why = noLinks_ ? QString() : RasterStagingCause::ofErrno(err);
    return fail(error, why.isEmpty() ? QStringLiteral("a pasta não aceita ligações") : why);
  }
  // The no-data value or the statistics kept in the .aux.xml describe the image; GDAL may
  // rewrite what it reads, so it reads a copy. Not through a link: what another account
  // points it at is no sidecar of this image.
  const QByteArray aux = leaf + ".aux.xml";
  const int in = ::open(QFile::encodeName(source + QStringLiteral(".aux.xml")).constData(),
                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return true;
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

QString RasterStaging::cause(int err) const {
  // GDAL's own errno is trusted only for what a write itself reports.
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) return RasterStagingCause::ofErrno(err);
  if (folderFd_ < 0) return {};
  rlimit lim{};
  if (getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
    const int fd = dup(folderFd_);
    if (DIR* d = fd >= 0 ? fdopendir(fd) : nullptr) {
      rewinddir(d);
      bool over = false;
      while (dirent* e = readdir(d)) {
        struct stat st;
        over = over || (fstatat(folderFd_, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(st.st_mode) && rlim_t(st.st_size) >= lim.rlim_cur);
      }
      closedir(d);
      if (over) return RasterStagingCause::ofErrno(EFBIG);
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  struct statvfs v;
  if (fstatvfs(folderFd_, &v) == 0) {
    const unsigned long long blocks = geteuid() == 0 ? v.f_bfree : v.f_bavail;
    if (blocks * v.f_frsize < (1u << 20) || (v.f_files > 0 && v.f_favail == 0))
      return RasterStagingCause::ofErrno(ENOSPC);
  }
  return {};
}

bool RasterStaging::publish(bool image, QString* error) {
  const QString dest = QDir::toNativeSeparators(destination_);
  QString target = dest;
  if (!image) target += QStringLiteral(".ovr");
  auto refuse = [&](int err, bool kept) {
    QString why = RasterStagingCause::ofErrno(err);
    if (why.isEmpty()) why = QStringLiteral("não foi possível dar o nome final ao arquivo");
    return fail(error, QStringLiteral("Não foi possível gravar “%1”: %2.").arg(target, why) +
                           (kept ? QStringLiteral(" O arquivo anterior foi mantido.") : QString()));
  };
  if (!ok(error)) return false;
  const QByteArray leaf = QFile::encodeName(leaf_);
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
