/*
 * Scales waits by an atomic factor, with one range check for both the environment variable and the
 * setter, and reads the time from a replaceable clock.
 */
#include "base/TimeFactor.h"

#include <cmath>

namespace {
// A NaN fails both comparisons, so it is refused too.
bool sane(double f) {
  return f > 0.0 && f <= 100.0;
}
}  // namespace

TimeFactor::TimeFactor(const char* environmentVariable) : factor_(1.0) {
  bool ok = false;
  const double f = qEnvironmentVariable(environmentVariable).toDouble(&ok);
  if (ok && sane(f)) factor_.store(f);
}

double TimeFactor::factor() const {
  return factor_.load();
}

void TimeFactor::setFactor(double f) {
  if (sane(f)) factor_.store(f);
}

// Base 20 at factor 0.01 rounds to 0 and becomes 1.
int TimeFactor::ms(int base) const {
  return std::max(1, int(std::lround(base * factor())));
}

QDateTime TimeFactor::now() const {
  return clock_ ? clock_() : QDateTime::currentDateTime();
}

void TimeFactor::setClock(std::function<QDateTime()> clock) {
  clock_ = std::move(clock);
}
