#pragma once
// The main() of the benchmarks that need a QApplication but no window of the program:
// offscreen, then every benchmark of the file.
#include <benchmark/benchmark.h>

#include <QApplication>

namespace OffscreenBenchMain {

inline int run(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace OffscreenBenchMain
