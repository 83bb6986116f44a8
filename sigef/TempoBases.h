#pragma once
// The waits and the clock of the public parcel bases (SIGEF, SNCI, CAR): every transfer
// time-out and retry delay takes its limit through one factor (1 in the programs; tests lower
// it, also through the environment variable MRVD_BASES_TIME_FACTOR), and every age of a local
// copy is measured against one clock that tests may replace.
#include "sigef/TempoNomeado.h"

struct TempoBasesVariavel {
  static constexpr const char* nome = "MRVD_BASES_TIME_FACTOR";
};
using TempoBases = TempoNomeado<TempoBasesVariavel>;
