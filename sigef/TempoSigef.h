#pragma once
// The waits and the clock of the SIGEF parcel roads (the memorial wait of the import, the
// browser connector and the Downloads watch): every interval takes its length through one
// factor (1 in the programs; tests lower it, also through the environment variable
// MRVD_SIGEF_TIME_FACTOR), and the times compared with files' dates come from one clock that
// tests may replace.
#include "sigef/TempoNomeado.h"

struct TempoSigefVariavel {
  static constexpr const char* nome = "MRVD_SIGEF_TIME_FACTOR";
};
using TempoSigef = TempoNomeado<TempoSigefVariavel>;
