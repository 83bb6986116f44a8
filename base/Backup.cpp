#include "base/Backup.h"
#include "base/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

#include "base/LinkRule.h"
#include "base/ZipStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Backup {
namespace {

constexpr int kCopiesKept = 10;

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

quint32 rd16(const QByteArray& a, qint64 at) {
  const auto* p = reinterpret_cast<const uchar*>(a.constData()) + at;
  return quint32(p[0]) | (quint32(p[1]) << 8);
}
quint32 rd32(const QByteArray& a, qint64 at) {
  return rd16(a, at) | (rd16(a, at + 2) << 16);
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads the regular file open at `fd` (closing it); false with the error number.
bool readOpened(int fd, QByteArray* bytes, struct stat* st, int* err) {
  if (fd < 0) {
    *err = errno;
    return false;
  }
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    *err = S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    *err = EIO;
    ::close(fd);
    return false;
  }
  *bytes = f.readAll();
  *err = f.error() == QFileDevice::NoError ? 0 : EIO;
  return *err == 0;
}

// Opens a name whose links were judged already: one put there since is not followed, and a
// pipe put there does not hold the save up.
int openNoFollow(int dirFd, const QByteArray& name) {
  return ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Walks the local headers of an archive this module wrote; stops quietly where they stop
// making sense.
ZipStore::Members readZipEntries(const QByteArray& a) {
  ZipStore::Members members;
  qint64 at = 0;
  while (a.size() - at >= 30 && rd32(a, at) == 0x04034b50) {
    const qint64 size = rd32(a, at + 18);
    const qint64 nameLen = rd16(a, at + 26);
    const qint64 extraLen = rd16(a, at + 28);
    const qint64 data = at + 30 + nameLen + extraLen;
    if (data + size > a.size()) break;
    members.emplace_back(QString::fromUtf8(a.constData() + at + 30, int(nameLen)),
                         a.mid(qsizetype(data), qsizetype(size)));
    at = data + size;
  }
  return members;
}

// The members of the archive at `path` (its links judged); a missing or unreadable file
// gives none.
ZipStore::Members readZipEntries(const QString& path) {
  QByteArray bytes;
  struct stat st {};
  int err = 0;
  const int fd = openNoFollow(AT_FDCWD, QFile::encodeName(path));
  return readOpened(fd, &bytes, &st, &err) ? readZipEntries(bytes) : ZipStore::Members();
}

bool hasName(const ZipStore::Members& members, const QString& name) {
  return std::any_of(members.begin(), members.end(),
                     [&](const auto& m) { return m.first == name; });
}

}  // namespace

QDateTime (*clock)() = nullptr;

QString failureLine(const QString& error) {
  return QStringLiteral("Backup — ") +
         (error.isEmpty() ? QStringLiteral("não foi possível fazer backup antes de salvar.")
                          : error);
}

bool backupBeforeSave(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return true;

  // The file is read where its links lead only if nobody else can have planted them: a link
  // another account put at the drawing's name would copy a file of this account's, which that
  // account cannot read, into an archive it can.
  QString why;
  const QString source = LinkRule::resolve(path, &why);
  QByteArray content;
  struct stat sourceStat {};
  int err = 0;
  if (source.isEmpty() ||
      !readOpened(openNoFollow(AT_FDCWD, QFile::encodeName(source)), &content, &sourceStat, &err)) {
    // A link put at the name since it was judged: the rule's reason, else the system's words.
    const bool ruled =
        source.isEmpty() || (err == ELOOP && LinkRule::resolve(source, &why).isEmpty());
    if (!ruled) why = QString::fromLocal8Bit(std::strerror(err));
    setError(error,
             QStringLiteral("Não foi possível ler o arquivo pra fazer o backup: %1").arg(why));
    return false;
  }

  const QDir folder(info.absolutePath());
  const QString base = info.completeBaseName();
  const QString extension = info.suffix();
  const QString archiveName = folder.filePath(QStringLiteral("Backup.zip"));
  // Neither is the archive read or written through a link nobody else can have planted.
  LinkRule::Reached place;
  const QString archivePath = LinkRule::reach(archiveName, &place, &why) ? place.path : QString();
  if (archivePath.isEmpty()) {
    setError(error, QStringLiteral("Não foi possível criar o backup: %1").arg(why));
    return false;
  }

  ZipStore::Members members = readZipEntries(archivePath);
  // The earlier layout's archive, in a real folder "Backup" (not a link) and made by this
  // account: a file another account put there is no copy of ours.
  const QByteArray legacyName = QFile::encodeName(base + QStringLiteral("_Backup.zip"));
  const int folderFd = place.folder;  // the archive's folder as reached
  const Descriptor legacyFd{
      ::openat(folderFd, "Backup", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  bool hadLegacy = false;
  if (legacyFd.fd >= 0) {
    QByteArray bytes;
    struct stat st {};
    int ignored = 0;
    if (readOpened(openNoFollow(legacyFd.fd, legacyName), &bytes, &st, &ignored) &&
        st.st_uid == ::geteuid()) {
      hadLegacy = true;
      for (auto& m : readZipEntries(bytes))
        if (!hasName(members, m.first)) members.push_back(std::move(m));
    }
  }

  const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  const QString name = extension.isEmpty() ? QStringLiteral("%1_%2").arg(base, stamp)
                                           : QStringLiteral("%1_%2.%3").arg(base, stamp, extension);
  members.erase(std::remove_if(members.begin(), members.end(),
                               [&](const auto& m) { return m.first == name; }),
                members.end());
  members.emplace_back(name, content);
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  // One quota of ten per base name, whatever the extension.
  const QRegularExpression own(
      QStringLiteral("^") + QRegularExpression::escape(base) +
      QStringLiteral("_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(\\.[^.]*)?$"));
  const auto matches = [&](const auto& m) { return own.match(m.first).hasMatch(); };
  qsizetype surplus = std::count_if(members.begin(), members.end(), matches) - kCopiesKept;
  if (surplus > 0) {
    ZipStore::Members kept;
    kept.reserve(members.size());
    for (auto& m : members) {
      if (surplus > 0 && matches(m)) {
        --surplus;
        continue;
      }
      kept.push_back(std::move(m));
    }
    members = std::move(kept);
  }

  if (!ZipStore::fitsLimits(members)) {
    setError(error, ZipStore::limitsText());
    return false;
  }
  // Written beside the archive and renamed over it only when complete, so a failed write
  // never loses the earlier backups.
  QSaveFile file(archivePath);
  if (!AtomicFile::open(file, QIODevice::WriteOnly)) {
    setError(
        error,
        QStringLiteral("Não foi possível criar o backup: %1").arg(AtomicFile::errorText(file)));
    return false;
  }
  // The archive holds a copy of the file: it grants no other account more than the file does.
  struct stat archiveStat {};
  if (::fstat(file.handle(), &archiveStat) == 0)
    ::fchmod(file.handle(), archiveStat.st_mode & (sourceStat.st_mode | 0700) & 0777);
  const QByteArray archive = ZipStore::build(members, now);
  if (!AtomicFile::write(file, archive) || !AtomicFile::commit(file)) {
    file.cancelWriting();
    setError(error, QStringLiteral("Falha ao gravar o conteúdo do backup: %1.")
                        .arg(AtomicFile::errorText(file)));
    return false;
  }

  if (hadLegacy) {
    ::unlinkat(legacyFd.fd, legacyName.constData(), 0);
    ::unlinkat(folderFd, "Backup", AT_REMOVEDIR);  // only succeeds when empty
  }
  return true;
}

}  // namespace Backup
