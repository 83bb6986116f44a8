/*
 * One TimeFactor, built at the first call, serves all these functions, so a factor or clock set
 * here changes later waits and times.
 */
#include "sigef/TempoBases.h"

#include "base/TimeFactor.h"

namespace TempoBases {
namespace {
TimeFactor& tempo() {
  static TimeFactor t("MRVD_BASES_TIME_FACTOR");
  return t;
}
}  // namespace

double fator() {
  return tempo().factor();
}
void setFator(double f) {
  tempo().setFactor(f);
}
int ms(int base) {
  return tempo().ms(base);
}
QDateTime agora() {
  return tempo().now();
}
void setRelogio(std::function<QDateTime()> r) {
  tempo().setClock(std::move(r));
}
}  // namespace TempoBases
