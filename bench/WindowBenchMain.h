#pragma once
// The main() of the window benchmarks: offscreen, with settings, data and the program log
// in a temporary folder (not the user's), then every benchmark of the program; and the
// window they start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include <memory>

#include "base/CrashLog.h"
#include "mainwindow/MainWindow.h"

namespace WindowBenchMain {
// The real window, shown, with its first empty drawing.
inline std::unique_ptr<MainWindow> startWindow() {
  MainWindow::deferInitialShow = true;
  auto w = std::make_unique<MainWindow>();
  w->resize(1600, 950);
  w->show();
  while (!w->canvas()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return w;
}

inline int run(int argc, char** argv, QTemporaryDir*& folder) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir dir;
  folder = &dir;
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
}  // namespace WindowBenchMain
