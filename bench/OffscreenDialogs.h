#pragma once
// Dialog benchmarks: an offscreen application in a temporary home, and a wait for a
// dialog's first painted frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>

namespace OffscreenDialogs {

// Shows the dialog and returns once it has painted.
inline void primeiroQuadro(QWidget* d) {
  struct Espiao : QObject {
    bool pintou = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) pintou = true;
      return false;
    }
  } espiao;
  d->installEventFilter(&espiao);
  d->show();
  while (!espiao.pintou) QApplication::processEvents(QEventLoop::AllEvents, 5);
  d->removeEventFilter(&espiao);
}

inline int rodar(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir dir;
  setenv("HOME", qPrintable(dir.path()), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(dir.filePath(QStringLiteral("config"))), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace OffscreenDialogs
