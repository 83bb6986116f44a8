#pragma once
// The file list of Qt's own file dialog in Brazilian Portuguese whatever the system's locale:
// Qt writes sizes and dates with the system's locale and takes type names from the system's
// file-type base, which speaks English under a C or English locale.
#include <QIdentityProxyModel>

class FileListTexts : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

namespace FileListText {
// A file size as the list shows it: "1,5 kB", "1,2 MB", "850 bytes".
QString size(qint64 bytes);
// A date and time as the list shows it: "29/12/2026 05:21".
QString date(const QDateTime& when);
// "Pasta" for a folder, "Unidade" for a drive, "Arquivo PDF" by the suffix, else "Arquivo".
QString type(bool folder, bool drive, const QString& suffix);
}  // namespace FileListText
