#include "base/CrashLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QtGlobal>

#include "base/AppInfo.h"
#include "base/AppendWhole.h"
#include "base/CrashHandler.h"
#include "base/LinkRule.h"
#include "base/LogRedaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {
QString g_path;
QMutex g_mutex;
// The log's folder (O_PATH), reached under the rule of the program's own folders: every line
// is appended through it, never by a path another account could have turned elsewhere.
int g_folder = -1;
QString g_refused;
constexpr char kName[] = "marvendo_log.txt";

// Opens the log for appending through its folder: a new file is this account's alone, and a
// name that is not a plain file is not written.
bool openLog(QFile& f) {
  const int fd =
      ::openat(g_folder, kName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      f.open(fd, QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle))
    return true;
  if (fd >= 0) ::close(fd);
  return false;
}

// Set while this thread writes a line: a Qt message raised by the writer itself must not
// re-enter it, as the mutex is not recursive.
thread_local bool t_writing = false;

// The clock a test set: an instant and its offset from UTC; 0 for the system clock.
qint64 g_fixedMs = 0;
int g_fixedOffset = 0;

// The file a Batch keeps open, and how many batches are alive.
QFile* g_open = nullptr;
int g_batches = 0;

void writeLine(const QString& text) {
  QMutexLocker lock(&g_mutex);
  if (g_path.isEmpty()) return;
  t_writing = true;
  const QString safe = LogRedaction::redact(text);
  QFile own;
  QFile& f = g_open ? *g_open : own;
  if (!g_open && !openLog(f)) {
    t_writing = false;
    return;
  }
  const QDateTime now =
      g_fixedMs != 0 ? QDateTime::fromMSecsSinceEpoch(g_fixedMs, Qt::OffsetFromUTC, g_fixedOffset)
                     : QDateTime::currentDateTime();
  CrashHandler::setUtcOffset(now.offsetFromUtc());
  // Each line reaches the file before the caller goes on, open batch or not: a crash in what
  // follows (a module's code loading) leaves its line behind. A line the disk takes only in
  // part is taken back, so the log holds whole lines only.
  AppendWhole::append(f.handle(), (now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                                   QStringLiteral("  ") + safe + QLatin1Char('\n'))
                                      .toUtf8());
  if (!g_open) f.close();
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
  {
    QMutexLocker lock(&g_mutex);
    // A folder of an earlier start stays open: the crash handler may still hold it.
    g_path.clear();
    g_refused.clear();
    g_folder = LinkRule::openFolder(dir, &g_refused);
    if (g_folder < 0) {
      // No log rather than one another account chose: said where a user or support sees it.
      g_refused = QStringLiteral("O log do programa não será gravado: %1").arg(g_refused);
      std::fprintf(stderr, "%s\n", g_refused.toLocal8Bit().constData());
      return;
    }
    g_path = dir + QLatin1Char('/') + QLatin1String(kName);
  }
  writeLine(QString(40, QLatin1Char('=')));
  writeLine(QStringLiteral("Sessão iniciada — %1 (Qt %2)")
                .arg(AppInfo::nomeVersao(), QStringLiteral(QT_VERSION_STR)));
  writeLine(QStringLiteral("Arquivo de log: %1").arg(g_path));
  qInstallMessageHandler(qtMessageHandler);
  CrashHandler::install(g_path, &g_mutex, g_folder);
}

void log(const QString& text) {
  writeLine(text);
}

Batch::Batch() {
  QMutexLocker lock(&g_mutex);
  if (g_batches++ > 0 || g_path.isEmpty()) return;
  auto* f = new QFile;
  if (openLog(*f))
    g_open = f;
  else
    delete f;
}

Batch::~Batch() {
  QMutexLocker lock(&g_mutex);
  if (--g_batches > 0) return;
  delete g_open;
  g_open = nullptr;
}

QString logFilePath() {
  QMutexLocker lock(&g_mutex);
  return g_path;
}

QString refused() {
  QMutexLocker lock(&g_mutex);
  return g_refused;
}

void setClock(qint64 msSinceEpoch, int utcOffsetSeconds) {
  QMutexLocker lock(&g_mutex);
  g_fixedMs = msSinceEpoch;
  g_fixedOffset = utcOffsetSeconds;
  CrashHandler::setFixedTime(msSinceEpoch);
  if (msSinceEpoch != 0) CrashHandler::setUtcOffset(utcOffsetSeconds);
}
}  // namespace CrashLog
