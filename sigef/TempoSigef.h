#pragma once
// The waits and the clock of the SIGEF parcel roads (the memorial wait of the import, the
// browser connector and the Downloads watch): every interval takes its length through one
// factor (1 in the programs; tests lower it, also through the environment variable
// MRVD_SIGEF_TIME_FACTOR), and the times compared with files' dates come from one clock that
// tests may replace.
#include <QDateTime>

#include <functional>

namespace TempoSigef {
double fator();
void setFator(double f);
// `base` milliseconds times the factor, at least 1.
int ms(int base);

// The current local date and time: the system's, or the clock a test installed.
QDateTime agora();
// An empty function puts the system clock back.
void setRelogio(std::function<QDateTime()> relogio);
}  // namespace TempoSigef
