#pragma once
// Writes the two crash lines of the program log when the process crashes, then lets the crash
// go on as it would without us; a write past a file-size limit comes back short instead of
// ending the program (SIGXFSZ ignored). Used by CrashLog only.
#include <QString>

class QBasicMutex;

namespace CrashHandler {
// Installs the handler. `logPath` is the log file, in the folder open at `folder` (the lines
// are written through it; none without it, but on Windows); `mutex` is the log's mutex, which
// the handler only ever tries (it never blocks on it).
void install(const QString& logPath, QBasicMutex* mutex, int folder);
// Local time offset from UTC in seconds, kept up to date by the normal writer so the handler can
// stamp its lines without calling anything that is unsafe in a crash.
void setUtcOffset(int seconds);
// The instant (UTC milliseconds since 1970) the crash lines are stamped with instead of the
// system clock; 0 gives the clock back. Set only by CrashLog::setClock.
void setFixedTime(qint64 msSinceEpoch);
}  // namespace CrashHandler
