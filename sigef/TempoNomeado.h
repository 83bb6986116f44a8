#pragma once
// The waits and the clock of one subsystem of the SIGEF code under its own name: the one
// TimeFactor (base/TimeFactor.h) read from the environment variable that `Variavel::nome`
// names, with the calls the callers make (TempoSigef::ms, TempoBases::agora, …).
#include <QDateTime>

#include <functional>
#include <utility>

#include "base/TimeFactor.h"

template <class Variavel>
struct TempoNomeado {
  static double fator() { return tempo().factor(); }
  static void setFator(double f) { tempo().setFactor(f); }
  // `base` milliseconds times the factor, at least 1.
  static int ms(int base) { return tempo().ms(base); }
  // The current local date and time: the system's, or the clock a test installed.
  static QDateTime agora() { return tempo().now(); }
  // An empty function puts the system clock back.
  static void setRelogio(std::function<QDateTime()> relogio) {
    tempo().setClock(std::move(relogio));
  }

 private:
  // Made at the first call, so the variable is read then; one for the whole program.
  static TimeFactor& tempo() {
    static TimeFactor t(Variavel::nome);
    return t;
  }
};
