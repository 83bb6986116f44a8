// The count of bytes a caller wrote rides on the file object itself, so that any QSaveFile
// can be written this way without a wrapper type.
#include "base/AtomicFile.h"

#include <QFile>
#include <QVariant>

#include <cerrno>
#include <memory>

#include "base/LinkRule.h"
#include "base/PrivateFolder.h"
#include "base/ScratchFile.h"
#include "base/WriteCause.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

constexpr char kWritten[] = "mrvdAtomicWritten";
constexpr char kCause[] = "mrvdAtomicCause";
// The private folder a file of a shared folder is written in, until it is published.
constexpr char kStaging[] = "mrvdAtomicStaging";
using Staging = std::shared_ptr<PrivateFolder>;
// The private folder under the temporary folder a file is written in where no name leads
// through its folder's descriptor, until it is moved there.
constexpr char kScratch[] = "mrvdAtomicScratch";
using Scratch = std::shared_ptr<ScratchFile>;
// The folder reached for a file written in place, held until the commit.
constexpr char kPlace[] = "mrvdAtomicPlace";
using Place = std::shared_ptr<LinkRule::Reached>;
// Every this many bytes the system is asked to start writing the file out: the commit's
// wait for the disk then covers only the last stretch instead of the whole file.
constexpr int kWriteBackShift = 23;  // 8 MiB

qint64 written(const QSaveFile& file) {
  return file.property(kWritten).toLongLong();
}

// QIODevice::setErrorString is protected; reached through a member pointer taken in a class
// derived from it, it applies to any device.
struct DeviceError : QIODevice {
  static void set(QIODevice& device, const QString& text) {
    (device.*(&DeviceError::setErrorString))(text);
  }
};

// Keeps the first cause: a later failure on the same file (the commit after a failed write)
// says what the first one did.
QString remember(QSaveFile& file, QString cause) {
  const QString first = file.property(kCause).toString();
  if (!first.isEmpty()) cause = first;
  if (cause.isEmpty()) cause = WriteCause::ofFileError(file.error());
  file.setProperty(kCause, cause);
  return cause;
}

// The cause of a write or flush that just failed: its error number, else what the folder
// and the limits show, while the cut file still takes its room.
QString causeNow(const QSaveFile& file, int err, qint64 bytes) {
  QString cause = err == EINTR ? QString() : WriteCause::fromErrno(err);
  if (cause.isEmpty()) cause = WriteCause::diagnose(file.fileName(), bytes);
  return cause;
}

void fail(QSaveFile& file, const QString& cause) {
  const QString text = remember(file, cause);
  file.cancelWriting();
  DeviceError::set(file, text);
}

}  // namespace

bool open(QSaveFile& file, QIODevice::OpenMode mode) {
  const QString given = file.fileName();
  // The folder is reached name by name, a link followed only when nobody else can have
  // planted it, and QSaveFile is given a name through the folder's descriptor: a folder on the
  // way swapped for a link afterwards changes nothing.
  QString why;
  const Place place = std::make_shared<LinkRule::Reached>();
  if (!LinkRule::reach(given, place.get(), &why)) {
    DeviceError::set(file, remember(file, why));
    return false;
  }
  // What QSaveFile would refuse of an old file at the name, said in words of this program
  // (its own texts are English), and the permissions it carries over.
  struct stat existing {};
  bool replaces = false;
  QString refused;
  const char* leaf = place->leaf.constData();
  if (::fstatat(place->folder, leaf, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(existing.st_mode))
      refused = WriteCause::fromErrno(EISDIR);
    else
      replaces = S_ISREG(existing.st_mode);
    if (replaces && ::faccessat(place->folder, leaf, W_OK, 0) != 0)
      refused = errno == EROFS ? WriteCause::fromErrno(EROFS) : WriteCause::fileNotWritable();
  }
  Staging staging;
  Scratch scratch;
  // QSaveFile opens and renames by name: one that leads through the folder's descriptor, or
  // a path no other account can change. Without either (no /proc, a path another account
  // could turn elsewhere) it writes in a private folder under the temporary folder, and the
  // file reaches the destination through the folder's descriptor alone.
  const bool named = !place->viaFolder().isEmpty();
  if (refused.isEmpty() && !named) {
    scratch = std::make_shared<ScratchFile>(*place);
    scratch->ok(&refused);
  }
  // Others may put a link at the name at any moment, and QSaveFile follows the one it finds
  // as it opens: there the file is written in a private folder and renamed over the name,
  // which replaces whatever stands there then.
  if (refused.isEmpty() && named && place->shared) {
    staging = std::make_shared<PrivateFolder>(*place);
    if (!staging->ok(&refused)) {
      const QString seen = WriteCause::diagnose(place->path);
      if (!seen.isEmpty()) refused = seen;
    }
  }
  const QString name = scratch   ? scratch->filePath()
                       : staging ? staging->filePath()
                                 : place->viaFolder();
  if (refused.isEmpty() && name.isEmpty()) refused = place->whyNoName();
  if (!refused.isEmpty()) {
    DeviceError::set(file, remember(file, refused));
    return false;
  }
  file.setFileName(name);
  errno = 0;
  const bool opened = file.open(mode);
  const int err = errno;
  // QSaveFile keeps where it writes from here on; the name is the caller's again.
  file.setFileName(given);
  if (opened) {
    if (staging || scratch) {
      if (replaces) ::fchmod(file.handle(), existing.st_mode & 0777);
      if (staging) file.setProperty(kStaging, QVariant::fromValue(staging));
      if (scratch) file.setProperty(kScratch, QVariant::fromValue(scratch));
    } else {
      // The commit renames through the folder's descriptor: it stays open until then.
      file.setProperty(kPlace, QVariant::fromValue(place));
    }
    return true;
  }
  // The folder tells a missing or closed folder for sure; the error number the rest.
  QString cause = WriteCause::diagnose(place->path);
  if (cause.isEmpty() && err != EINTR) cause = WriteCause::fromErrno(err);
  DeviceError::set(file, remember(file, cause));
  return false;
}

QString errorText(const QSaveFile& file) {
  QString cause = file.property(kCause).toString();
  // A failure outside the file (a PDF painter that would not start): what the folder shows,
  // else Qt's kind of failure (its own text is the system's English).
  if (cause.isEmpty()) cause = WriteCause::diagnose(file.fileName());
  return cause.isEmpty() ? WriteCause::ofFileError(file.error()) : cause;
}

bool write(QSaveFile& file, const char* data, qint64 size) {
  if (size <= 0) return size == 0;
  const qint64 before = written(file);
  file.setProperty(kWritten, before + size);
  // The error number right after the short count is the failing call's (a write past the
  // size limit or into a full disk): nothing in between touches it.
  errno = 0;
  if (file.write(data, size) != size) {
    const int err = errno;
    fail(file, causeNow(file, err, before + size));
    return false;
  }
#ifdef Q_OS_LINUX
  // Only starts the write-out (no wait); what is still buffered follows at the commit.
  if ((before >> kWriteBackShift) != ((before + size) >> kWriteBackShift) && file.handle() >= 0)
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return true;
}

bool write(QSaveFile& file, const QByteArray& bytes) {
  return write(file, bytes.constData(), bytes.size());
}

bool finish(QSaveFile& file) {
  const qint64 expected = written(file);
  if (!file.property(kCause).toString().isEmpty()) {
    fail(file, {});
    return false;
  }
  errno = 0;
  const bool flushed = file.flush();
  const int err = errno;
  if (!flushed || file.error() != QFileDevice::NoError || file.pos() != expected ||
      file.size() != expected) {
    fail(file, causeNow(file, flushed ? 0 : err, qMax(expected, file.pos())));
    return false;
  }
  return true;
}

bool commit(QSaveFile& file) {
  if (!finish(file)) return false;
  errno = 0;
  const bool committed = file.commit();
  file.setProperty(kPlace, QVariant());
  if (committed) {
    const Staging staging = file.property(kStaging).value<Staging>();
    const Scratch scratch = file.property(kScratch).value<Scratch>();
    file.setProperty(kStaging, QVariant());
    file.setProperty(kScratch, QVariant());
    QString why;
    if (scratch) {
      if (scratch->publish(&why)) return true;
      DeviceError::set(file, remember(file, why));
      return false;
    }
    if (!staging || staging->publish(&why)) return true;
    DeviceError::set(file, remember(file, why));
    return false;
  }
  // The rename (or the sync before it) failed; the temporary file is gone already.
  const int commitErr = errno;
  QString cause = commitErr == EINTR ? QString() : WriteCause::fromErrno(commitErr);
  if (cause.isEmpty()) cause = WriteCause::diagnose(file.fileName());
  DeviceError::set(file, remember(file, cause));
  return false;
}

Sink::Sink(QSaveFile& file) : file_(file) {
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Sink::writeData(const char* data, qint64 size) {
  return AtomicFile::write(file_, data, size) ? size : -1;
}

}  // namespace AtomicFile
