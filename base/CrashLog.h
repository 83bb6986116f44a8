#pragma once
// The program log: one time-stamped line per event in "marvendo_log.txt" in the per-user
// application data folder. Any thread may call it; before init() every call is a no-op.
#include <QString>

namespace CrashLog {
// Starts the log: writes the three start lines, routes Qt's messages into the log and installs
// the crash handler. Called once by the CAD program's start-up, after the application exists.
void init();
// Appends one line. Secrets (passwords, tokens, credentials in addresses) are masked first.
void log(const QString& text);
// While one lives, the log file stays open between lines (each line is still written through
// at once): for a run of many lines, such as the module start-up.
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};
// Full path of the log file; empty before init() and when init() refused the data folder.
QString logFilePath();
// Why init() writes no log (the data folder is not this account's alone), in words; empty
// when it writes one.
QString refused();
// Every line, the crash lines too, stamped with this instant (UTC milliseconds since 1970)
// at this offset from UTC instead of the clock; 0 gives the clock back. For tests.
void setClock(qint64 msSinceEpoch, int utcOffsetSeconds);
}  // namespace CrashLog
