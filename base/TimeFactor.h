#pragma once
// A subsystem's waits and clock: every interval takes its length through one factor (1 in the
// programs; tests lower it, also through an environment variable named by the subsystem) and
// the times compared with files' dates come from one clock that tests may replace.
#include <QDateTime>
#include <atomic>
#include <functional>

class TimeFactor {
 public:
  // Reads the factor from `environmentVariable` when it holds a number in (0, 100].
  explicit TimeFactor(const char* environmentVariable);
  double factor() const;
  void setFactor(double f);  // values outside (0, 100] are ignored
  // `base` milliseconds times the factor, at least 1.
  int ms(int base) const;
  // The current local date and time: the system's, or the clock a test installed.
  QDateTime now() const;
  // An empty function puts the system clock back.
  void setClock(std::function<QDateTime()> clock);

 private:
  std::atomic<double> factor_;
  std::function<QDateTime()> clock_;
};
