#pragma once
// One document writer timed: each iteration writes the file once, the counters report the
// largest growth of the peak resident memory a write caused and the file's size.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include "bench/PeakMemory.h"

// `write` takes the error text pointer and returns whether the file was written.
template <typename F>
void writerBench(benchmark::State& st, const QString& path, F write) {
  double peak = 0;
  for (auto _ : st) {
    QString err;
    bool ok = true;
    peak = std::max(peak, PeakMemory::growthMb([&] { ok = write(&err); }));
    if (!ok) st.SkipWithError(qPrintable(err));
  }
  st.counters["pico_MB"] = peak;
  st.counters["bytes"] = double(QFile(path).size());
}
