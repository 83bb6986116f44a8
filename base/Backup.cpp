#include "base/Backup.h"
#include "base/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

#include "base/ZipStore.h"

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

// Walks the local headers of an archive this module wrote; stops quietly where they stop
// making sense. A missing or unreadable file gives no members.
ZipStore::Members readZipEntries(const QString& path) {
  ZipStore::Members members;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return members;
  const QByteArray a = f.readAll();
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

bool hasName(const ZipStore::Members& members, const QString& name) {
  return std::any_of(members.begin(), members.end(),
                     [&](const auto& m) { return m.first == name; });
}

}  // namespace

QDateTime (*clock)() = nullptr;

bool backupBeforeSave(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return true;

  QFile source(path);
  if (!source.open(QIODevice::ReadOnly)) {
    setError(error, QStringLiteral("Não foi possível ler o arquivo pra fazer o backup: %1")
                        .arg(source.errorString()));
    return false;
  }
  const QByteArray content = source.readAll();
  source.close();

  const QDir folder(info.absolutePath());
  const QString base = info.completeBaseName();
  const QString extension = info.suffix();
  const QString archivePath = folder.filePath(QStringLiteral("Backup.zip"));

  ZipStore::Members members = readZipEntries(archivePath);
  const QString legacyFolder = folder.filePath(QStringLiteral("Backup"));
  const QString legacyPath = legacyFolder + QLatin1Char('/') + base + QStringLiteral("_Backup.zip");
  const bool hadLegacy = QFileInfo::exists(legacyPath);
  if (hadLegacy) {
    for (auto& m : readZipEntries(legacyPath))
      if (!hasName(members, m.first)) members.push_back(std::move(m));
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
  const QByteArray archive = ZipStore::build(members, now);
  if (!AtomicFile::write(file, archive) || !AtomicFile::commit(file)) {
    file.cancelWriting();
    setError(error, QStringLiteral("Falha ao gravar o conteúdo do backup: %1.")
                        .arg(AtomicFile::errorText(file)));
    return false;
  }

  if (hadLegacy) {
    QFile::remove(legacyPath);
    QDir().rmdir(legacyFolder);  // only succeeds when empty
  }
  return true;
}

}  // namespace Backup
