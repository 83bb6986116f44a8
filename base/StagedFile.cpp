#include "base/StagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/WriteCause.h"

StagedFile::StagedFile(const QString& finalPath) : final_(finalPath) {}

StagedFile::~StagedFile() {
  if (!committed_ && !temp_.isEmpty()) QFile::remove(temp_);
}

bool StagedFile::open(QString* error) {
  const QFileInfo fi(final_);
  const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  QString reason;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const QString name =
        fi.absolutePath() + QStringLiteral("/.") + fi.completeBaseName() +
        QStringLiteral("-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
        suffix;
    QFile f(name);
    // A new file only, with the permissions any file written there would get.
    errno = 0;
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      f.close();
      temp_ = name;
      return true;
    }
    const int err = errno;
    reason = WriteCause::diagnose(final_);
    if (reason.isEmpty()) reason = err ? WriteCause::fromErrno(err) : f.errorString();
    if (!QFileInfo(fi.absolutePath()).isDir() || !QFileInfo::exists(name)) break;
  }
  if (error) *error = reason;
  return false;
}

bool StagedFile::commit(QString* error) {
  if (temp_.isEmpty()) {
    if (error) *error = QStringLiteral("arquivo temporário não criado");
    return false;
  }
  if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(final_).constData()) !=
      0) {
    if (error) *error = WriteCause::fromErrno(errno);
    return false;
  }
  committed_ = true;
  return true;
}
