#pragma once
// The main of the window benchmarks: offscreen, with the settings and the program log in a
// temporary folder (not the user's), then every registered benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "base/CrashLog.h"

namespace WindowBench {

// `dir` (may be null) gets the temporary folder for the benchmarks' own files.
inline int run(int argc, char** argv, QTemporaryDir** dirOut = nullptr) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir dir;
  if (dirOut) *dirOut = &dir;
  setenv("HOME", qPrintable(dir.path()), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(dir.filePath(QStringLiteral("config"))), 1);
  setenv("XDG_DATA_HOME", qPrintable(dir.filePath(QStringLiteral("data"))), 1);
  QApplication app(argc, argv);
  CrashLog::init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace WindowBench
