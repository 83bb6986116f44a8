#include "base/CrashLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTextStream>
#include <QtGlobal>

#include "base/AppInfo.h"
#include "base/CrashHandler.h"
#include "base/LogRedaction.h"

namespace {
QString g_path;
QMutex g_mutex;

// Set while this thread writes a line: a Qt message raised by the writer itself must not
// re-enter it, as the mutex is not recursive.
thread_local bool t_writing = false;

void writeLine(const QString& text) {
  QMutexLocker lock(&g_mutex);
  if (g_path.isEmpty()) return;
  t_writing = true;
  const QString safe = LogRedaction::redact(text);
  QFile f(g_path);
  if (!f.open(QIODevice::Append | QIODevice::Text)) {
    t_writing = false;
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  CrashHandler::setUtcOffset(now.offsetFromUtc());
  QTextStream out(&f);
  out << now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) << QStringLiteral("  ") << safe
      << '\n';
  out.flush();
  f.close();
  t_writing = false;
}

QString levelWord(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return QStringLiteral("DEBUG");
    case QtWarningMsg:
      return QStringLiteral("AVISO");
    case QtCriticalMsg:
      return QStringLiteral("ERRO");
    case QtInfoMsg:
      return QStringLiteral("INFO");
    case QtFatalMsg:
    default:
      return QStringLiteral("FATAL");
  }
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (t_writing) return;
  writeLine(QStringLiteral("[QT-%1] %2").arg(levelWord(type), msg));
}
}  // namespace

namespace CrashLog {
void init() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(dir);
  g_path = dir + QStringLiteral("/marvendo_log.txt");
  writeLine(QString(40, QLatin1Char('=')));
  writeLine(QStringLiteral("Sessão iniciada — %1 (Qt %2)")
                .arg(AppInfo::nomeVersao(), QStringLiteral(QT_VERSION_STR)));
  writeLine(QStringLiteral("Arquivo de log: %1").arg(g_path));
  qInstallMessageHandler(qtMessageHandler);
  CrashHandler::install(g_path, &g_mutex);
}

void log(const QString& text) {
  writeLine(text);
}

QString logFilePath() {
  QMutexLocker lock(&g_mutex);
  return g_path;
}
}  // namespace CrashLog
