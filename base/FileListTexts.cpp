/*
 * Answers the display text of columns 1 to 3 (size, type, date) from the QFileInfo behind each
 * row, and leaves other roles and columns to the wrapped model.
 */
#include "base/FileListTexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace {
const QLocale& br() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}
}  // namespace

namespace FileListText {

// Units step by 1024 with one decimal: 1536 bytes give "1,5 kB".
QString size(qint64 bytes) {
  return br().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString date(const QDateTime& when) {
  return br().toString(when, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString type(bool folder, bool drive, const QString& suffix) {
  // The drive test comes first: a root is a directory too and would otherwise read "Pasta".
  if (drive) return QStringLiteral("Unidade");
  if (folder) return QStringLiteral("Pasta");
  if (suffix.isEmpty()) return QStringLiteral("Arquivo");
  return QStringLiteral("Arquivo %1").arg(suffix.toUpper());
}

}  // namespace FileListText

QVariant FileListTexts::data(const QModelIndex& index, int role) const {
  // With another kind of source model, or none, the cast gives null and the proxy changes nothing.
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
    return QIdentityProxyModel::data(index, role);
  const QFileInfo info = files->fileInfo(mapToSource(index));
  switch (index.column()) {
    case 1:
      return info.isDir() ? QString() : FileListText::size(info.size());
    case 2:
      return FileListText::type(info.isDir(), info.isRoot(), info.suffix());
    default:
      return FileListText::date(info.lastModified());
  }
}
