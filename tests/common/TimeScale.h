#pragma once
// Hang guards and waits in tests: a limit is the time a case may take on a slow or
// instrumented machine, never a speed goal. MRVD_TIME_SCALE (default 1) stretches every
// limit alike; the sanitizer stage sets it.
#include <QByteArray>
#include <QtGlobal>

namespace TimeScale {

inline double factor() {
  bool ok = false;
  const double f = qEnvironmentVariable("MRVD_TIME_SCALE").toDouble(&ok);
  return ok && f >= 1.0 && f <= 1000.0 ? f : 1.0;
}

// A limit of `ms` milliseconds on a quiet machine, stretched by the factor.
inline qint64 ms(qint64 base) {
  return qint64(double(base) * factor());
}

// For QTRY_*_WITH_TIMEOUT, which takes an int.
inline int timeout(int base) {
  const double v = double(base) * factor();
  return v > 2e9 ? 2000000000 : int(v);
}

}  // namespace TimeScale
