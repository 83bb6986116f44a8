// Per-project documents folder, INCRA credential code and month names.
#include "documents/ProjectDocuments.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"

QString projectDocumentsKey(const QString& filePath, const QString& drawingName) {
  QString identity;
  if (!filePath.isEmpty()) {
    QString p = filePath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    identity = QStringLiteral("arquivo:") + QDir::cleanPath(p).toLower();
  } else {
    identity = QStringLiteral("nome:") + drawingName.trimmed();
  }
  return QStringLiteral("PastaDocumentosPorProjeto/") +
         QString::fromLatin1(
             QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString projectDocumentsFolder(const QString& filePath, const QString& drawingName) {
  const QString v =
      MrvdFile::settings()->value(projectDocumentsKey(filePath, drawingName)).toString();
  if (!v.isEmpty() && QFileInfo(v).isDir()) return v;
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void setProjectDocumentsFolder(const QString& filePath, const QString& drawingName,
                               const QString& outputFile) {
  if (outputFile.isEmpty()) return;
  QString f = outputFile;
  f.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString folder = QFileInfo(f).absolutePath();
  if (folder.isEmpty()) return;
  QSettings* s = MrvdFile::settings();
  s->setValue(projectDocumentsKey(filePath, drawingName), folder);
  s->sync();
}

QString codigoIncraLimpo(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return t;
  static const QRegularExpression code(QStringLiteral(
      "(?<![A-Za-z0-9\\x{00C0}-\\x{00FF}])([A-Za-z0-9]{3,4})(?![A-Za-z0-9\\x{00C0}-\\x{00FF}])"));
  QString last;
  for (auto it = code.globalMatch(t); it.hasNext();) last = it.next().captured(1);
  if (!last.isEmpty() && last.size() < t.size()) return last.toUpper();
  return t;
}

const QStringList& mesesPortugues() {
  static const QStringList m{
      QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
      QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
      QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
      QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
  return m;
}
