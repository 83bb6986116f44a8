#include "base/MrvdFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "base/MrvdTestResponder.h"

namespace {

// The settings file shared by both programs, opened once per process.
Q_GLOBAL_STATIC_WITH_ARGS(QSettings, g_settings,
                          (QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                           QStringLiteral("Marvendo")))

const QString kKey = QStringLiteral("Paths/lastDrawingFolder");

QString normalized(QString p) {
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

QString desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

// Runs the test responder when one is installed; returns false when it is not.
bool scripted(MrvdTestResponder::Kind kind, const QString& caption, const QString& start,
              const QString& filter, QStringList* chosen, QString* selectedFilter) {
  MrvdTestResponder* r = MrvdTestResponder::current();
  if (!r) return false;
  chosen->clear();
  if (!r->answerDialog(kind, caption, start, filter, chosen, selectedFilter)) chosen->clear();
  return true;
}

}  // namespace

namespace MrvdFile {

QString lastFolder() {
  const QString stored = g_settings()->value(kKey).toString();
  if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
  return desktop();
}

void rememberFolder(const QString& path) {
  if (path.isEmpty()) return;
  const QString p = normalized(path);
  const QFileInfo info(p);
  const QString folder = info.isDir() ? normalized(info.absoluteFilePath()) : info.absolutePath();
  if (folder.isEmpty() || !QDir(folder).exists()) return;
  g_settings()->setValue(kKey, folder);
}

QString startPath(const QString& proposed) {
  const QString last = lastFolder();
  if (proposed.trimmed().isEmpty()) return last;
  const QString p = normalized(proposed);
  if (!p.contains(QLatin1Char('/'))) return QDir(last).filePath(p);
  const QString d = normalized(desktop());
  if (!d.isEmpty()) {
    if (p.compare(d, Qt::CaseInsensitive) == 0) return last;
    const QString prefix = d + QLatin1Char('/');
    if (p.startsWith(prefix, Qt::CaseInsensitive)) {
      const QString rest = p.mid(prefix.size());
      if (!rest.contains(QLatin1Char('/'))) return QDir(last).filePath(rest);
    }
  }
  const QFileInfo info(p);
  if (info.isDir() || QDir(info.absolutePath()).exists()) return p;
  return QDir(last).filePath(info.fileName());
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter, QString* selectedFilter, QFileDialog::Options options) {
  const QString start = startPath(proposed);
  QStringList chosen;
  QString result;
  if (scripted(MrvdTestResponder::Kind::OpenFile, caption, start, filter, &chosen, selectedFilter))
    result = chosen.value(0);
  else
    result = QFileDialog::getOpenFileName(parent, caption, start, filter, selectedFilter, options);
  rememberFolder(result);
  return result;
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& proposed,
                             const QString& filter, QString* selectedFilter,
                             QFileDialog::Options options) {
  const QString start = startPath(proposed);
  QStringList result;
  if (!scripted(MrvdTestResponder::Kind::OpenFiles, caption, start, filter, &result, selectedFilter))
    result = QFileDialog::getOpenFileNames(parent, caption, start, filter, selectedFilter, options);
  if (!result.isEmpty()) rememberFolder(result.first());
  return result;
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter, QString* selectedFilter, QFileDialog::Options options) {
  const QString start = startPath(proposed);
  QStringList chosen;
  QString result;
  if (scripted(MrvdTestResponder::Kind::SaveFile, caption, start, filter, &chosen, selectedFilter))
    result = chosen.value(0);
  else
    result = QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter, options);
  rememberFolder(result);
  return result;
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& proposed,
                             QFileDialog::Options options) {
  const QString start = startPath(proposed);
  QStringList chosen;
  QString result;
  if (scripted(MrvdTestResponder::Kind::Folder, caption, start, QString(), &chosen, nullptr))
    result = chosen.value(0);
  else
    result = QFileDialog::getExistingDirectory(parent, caption, start, options);
  rememberFolder(result);
  return result;
}

}  // namespace MrvdFile
