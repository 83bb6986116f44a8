#pragma once
// The waits and the clock of the public parcel bases (SIGEF, SNCI, CAR): every transfer
// time-out and retry delay takes its limit through one factor (1 in the programs; tests lower
// it, also through the environment variable MRVD_BASES_TIME_FACTOR), and every age of a local
// copy is measured against one clock that tests may replace.
#include <QDateTime>

#include <functional>

namespace TempoBases {
double fator();
void setFator(double f);
// `base` milliseconds times the factor, at least 1.
int ms(int base);

// The current local date and time: the system's, or the clock a test installed.
QDateTime agora();
// An empty function puts the system clock back.
void setRelogio(std::function<QDateTime()> relogio);
}  // namespace TempoBases
