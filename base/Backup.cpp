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
#include "base/OdsWriter.h"
#include "base/WriteCause.h"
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

// One copy in the archive; a stamp of 0 takes the moment of the save.
using Copies = OdsWriter::WholeMembers;

enum class Archive { Missing, Whole, NotWhole };

// The members of the archive `name` in `dirFd` (its links judged), read whole. An archive
// read only in part is NotWhole with the cause in `why`: writing back what was read would
// destroy the rest.
Archive readArchive(int dirFd, const QByteArray& name, Copies* copies, QString* why) {
  copies->clear();
  QByteArray bytes;
  struct stat st {};
  int err = 0;
  if (!readOpened(openNoFollow(dirFd, name), &bytes, &st, &err)) {
    // A folder at the name is no archive to lose: the write below fails and says so.
    if (err == ENOENT || err == EISDIR) return Archive::Missing;
    *why = WriteCause::readCause(err);
    return Archive::NotWhole;
  }
  if (bytes.isEmpty()) return Archive::Whole;  // nothing in it to lose
  return OdsWriter::readZipWhole(bytes, copies, why) ? Archive::Whole : Archive::NotWhole;
}

bool hasName(const Copies& copies, const QString& name) {
  return std::any_of(copies.begin(), copies.end(), [&](const auto& m) { return m.name == name; });
}

}  // namespace

QDateTime (*clock)() = nullptr;

QString failureLine(const QString& error) {
  return QStringLiteral("Backup — ") +
         (error.isEmpty() ? QStringLiteral("não foi possível fazer backup antes de salvar.")
                          : error);
}

bool backupBeforeSave(const QString& path, QString* error, QString* notice) {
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
    if (!ruled) why = WriteCause::readCause(err);
    setError(error,
             QStringLiteral("Não foi possível ler o arquivo pra fazer o backup: %1").arg(why));
    return false;
  }

  const QDir folder(info.absolutePath());
  const QString base = info.completeBaseName();
  const QString extension = info.suffix();
  // Neither is the archive read or written through a link nobody else can have planted.
  const auto reachArchive = [&](const QString& fileName, LinkRule::Reached* place) {
    return LinkRule::reach(folder.filePath(fileName), place, &why) ? place->path : QString();
  };
  LinkRule::Reached place, ownPlace;
  LinkRule::Reached* reached = &place;
  QString archivePath = reachArchive(QStringLiteral("Backup.zip"), &place);
  if (archivePath.isEmpty()) {
    setError(error, QStringLiteral("Não foi possível criar o backup: %1").arg(why));
    return false;
  }

  Copies members;
  QString unread;
  if (readArchive(place.folder, place.leaf, &members, &unread) == Archive::NotWhole) {
    // An archive of someone else's making that this reader cannot take whole stays as it is;
    // the copy goes to an archive of its own beside it.
    const QString ownName = QStringLiteral("Backup de %1.zip").arg(info.fileName());
    const QString ownPath = reachArchive(ownName, &ownPlace);
    QString ownUnread;
    if (ownPath.isEmpty()) {
      setError(error, QStringLiteral("Não foi possível criar o backup: %1").arg(why));
      return false;
    }
    if (readArchive(ownPlace.folder, ownPlace.leaf, &members, &ownUnread) == Archive::NotWhole) {
      setError(error, QStringLiteral("Backup.zip e %1 não puderam ser lidos por inteiro (%2; "
                                     "%3) e foram mantidos como estavam; nenhuma cópia foi feita.")
                          .arg(ownName, unread, ownUnread));
      return false;
    }
    if (notice)
      *notice = QStringLiteral(
                    "Backup — Backup.zip não pôde ser lido por inteiro (%1) e foi "
                    "mantido como estava; a cópia foi guardada em %2.")
                    .arg(unread, ownName);
    archivePath = ownPath;
    reached = &ownPlace;
  }
  // The earlier layout's archive, in a real folder "Backup" (not a link) and made by this
  // account: a file another account put there is no copy of ours. It is merged, and removed,
  // only when read whole.
  const QByteArray legacyName = QFile::encodeName(base + QStringLiteral("_Backup.zip"));
  const int folderFd = reached->folder;  // the archive's folder as reached
  const Descriptor legacyFd{
      ::openat(folderFd, "Backup", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  bool hadLegacy = false;
  if (legacyFd.fd >= 0) {
    QByteArray bytes;
    struct stat st {};
    int ignored = 0;
    Copies legacy;
    if (readOpened(openNoFollow(legacyFd.fd, legacyName), &bytes, &st, &ignored) &&
        st.st_uid == ::geteuid() && OdsWriter::readZipWhole(bytes, &legacy)) {
      hadLegacy = true;
      for (auto& m : legacy)
        if (!hasName(members, m.name)) members.push_back(std::move(m));
    }
  }

  const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  const QString name = extension.isEmpty() ? QStringLiteral("%1_%2").arg(base, stamp)
                                           : QStringLiteral("%1_%2.%3").arg(base, stamp, extension);
  members.erase(
      std::remove_if(members.begin(), members.end(), [&](const auto& m) { return m.name == name; }),
      members.end());
  members.push_back(OdsWriter::WholeMember{name, content, 0});
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.name < b.name; });

  // One quota of ten per base name, whatever the extension.
  const QRegularExpression own(
      QStringLiteral("^") + QRegularExpression::escape(base) +
      QStringLiteral("_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(\\.[^.]*)?$"));
  const auto matches = [&](const auto& m) { return own.match(m.name).hasMatch(); };
  qsizetype surplus = std::count_if(members.begin(), members.end(), matches) - kCopiesKept;
  ZipStore::Members kept;
  std::vector<quint32> stamps;
  kept.reserve(members.size());
  stamps.reserve(members.size());
  for (auto& m : members) {
    if (surplus > 0 && matches(m)) {
      --surplus;
      continue;
    }
    kept.emplace_back(m.name, std::move(m.bytes));
    // Our own copies are stamped with this save, as they always were; other members keep
    // the moment their maker gave them.
    stamps.push_back(matches(m) ? 0 : m.stamp);
  }
  ZipStore::Members written = std::move(kept);

  if (!ZipStore::fitsLimits(written)) {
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
  const QByteArray archive = ZipStore::build(written, now, stamps);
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
