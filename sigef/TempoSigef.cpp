/*
 * Scales waits by a factor read from the environment at first use, and tells the time from a
 * replaceable clock; factors outside (0, 100] are ignored.
 */
#include "sigef/TempoSigef.h"

#include <atomic>
#include <cmath>

namespace TempoSigef {
namespace {
std::atomic<double>& valor() {
  static std::atomic<double> v{[] {
    bool ok = false;
    const double f = qEnvironmentVariable("MRVD_SIGEF_TIME_FACTOR").toDouble(&ok);
    return ok && f > 0.0 && f <= 100.0 ? f : 1.0;
  }()};
  return v;
}
std::function<QDateTime()>& relogio() {
  static std::function<QDateTime()> r;
  return r;
}
}  // namespace

double fator() {
  return valor().load();
}
void setFator(double f) {
  if (f > 0.0 && f <= 100.0) valor().store(f);
}
int ms(int base) {
  // The floor of 1 keeps short waits from becoming zero: 200 at factor 0.001 rounds to 0 and gives
  // 1.
  return std::max(1, int(std::lround(base * fator())));
}

QDateTime agora() {
  const auto& r = relogio();
  return r ? r() : QDateTime::currentDateTime();
}
void setRelogio(std::function<QDateTime()> r) {
  relogio() = std::move(r);
}
}  // namespace TempoSigef
