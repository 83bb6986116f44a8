// The main window on the large synthetic drawing (bench/LargeDrawing.h):
// - start-up to the first painted frame with the drawing opened from its path, beside a
//   bare canvas loading the file and painting one frame; the empty start alone;
// - 10,000 typed lines (unknown word, a number while the polyline runs, E, DR) through the
//   dispatcher with the history full, beside the bare history write of each line
//   (appendPlainText + CrashLog::log), with and without the drawing open;
// - 100,000 mouse moves over a drawing through the window's application filter, beside
//   a filter that returns false.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "base/CrashLog.h"
#include "bench/LargeDrawing.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {
QTemporaryDir* g_dir = nullptr;
bool g_fileReady = false;

QString drawingPath() {
  return g_dir->filePath(QStringLiteral("grande.mrvd"));
}

void ensureFile() {
  if (g_fileReady) return;
  CadCanvas c;
  LargeDrawing::buildDrawing(c);
  c.saveToFile(drawingPath());
  g_fileReady = true;
}

// Notes the first paint of a widget.
struct PaintSpy : QObject {
  bool painted = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

void waitPainted(QWidget* w) {
  PaintSpy spy;
  w->installEventFilter(&spy);
  w->update();
  while (!spy.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QApplication::processEvents();
  w->removeEventFilter(&spy);
}

using WindowBenchMain::startWindow;

void BM_StartUp(benchmark::State& state) {
  const bool withDrawing = state.range(0) != 0;
  if (withDrawing) ensureFile();
  for (auto _ : state) {
    auto w = startWindow();
    if (withDrawing) w->openPathAsDrawing(drawingPath());
    waitPainted(w->canvas());
    state.PauseTiming();
    w.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_BareCanvasLoadPaint(benchmark::State& state) {
  ensureFile();
  for (auto _ : state) {
    CadCanvas c;
    c.resize(1568, 600);
    c.show();
    c.loadFromFile(drawingPath());
    waitPainted(&c);
  }
}

const QString kLines[] = {QStringLiteral("xyz"), QStringLiteral("50"), QStringLiteral("E"),
                          QStringLiteral("DR")};

void fillHistory(MainWindow& w) {
  for (int i = 0; i < 2000; ++i) w.appendCommand(QStringLiteral("linha de histórico %1").arg(i));
}

void BM_Dispatch(benchmark::State& state) {
  const bool withDrawing = state.range(0) != 0;
  if (withDrawing) ensureFile();
  auto w = startWindow();
  if (withDrawing) w->openPathAsDrawing(drawingPath());
  fillHistory(*w);
  CadCanvas* c = w->canvas();
  c->toolMode = 3;
  c->polylineInProgress = {QPointF(0, 0)};
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      if (c->toolMode != 3) c->toolMode = 3;
      w->commandLine->setText(kLines[i % 4]);
      w->executeCommand();
    }
  }
}

// range(0): history lines per typed line (1 the bare write; 2 what a typed command writes,
// its echo and its answer).
void BM_BareHistoryWrite(benchmark::State& state) {
  const int lines = int(state.range(0));
  // Shown at the size of the window's history view, which lays out what it shows.
  auto w = startWindow();
  QPlainTextEdit history;
  history.setMaximumBlockCount(2000);
  history.resize(w->commandHistory->size());
  history.show();
  for (int i = 0; i < 2000; ++i)
    history.appendPlainText(QStringLiteral("linha de histórico %1").arg(i));
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const QString text = QStringLiteral("Comando desconhecido: ") + kLines[i % 4];
      for (int k = 0; k < lines; ++k) {
        history.appendPlainText(text);
        CrashLog::log(text);
      }
    }
  }
}

struct FalseFilter : QObject {
  bool eventFilter(QObject*, QEvent*) override { return false; }
};

void sendMoves(QWidget* target) {
  for (int i = 0; i < 100000; ++i) {
    const QPointF at(10 + i % 500, 10 + (i / 500) % 300);
    QMouseEvent e(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
}

void BM_MouseMovesWindowFilter(benchmark::State& state) {
  auto w = startWindow();
  CadCanvas* c = w->canvas();
  for (auto _ : state) sendMoves(c);
}

void BM_MouseMovesFalseFilter(benchmark::State& state) {
  auto w = startWindow();
  CadCanvas* c = w->canvas();
  qApp->removeEventFilter(w.get());
  c->removeEventFilter(w.get());
  FalseFilter f;
  qApp->installEventFilter(&f);
  c->installEventFilter(&f);
  for (auto _ : state) sendMoves(c);
  qApp->removeEventFilter(&f);
}
}  // namespace

BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareCanvasLoadPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Dispatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareHistoryWrite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MouseMovesWindowFilter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MouseMovesFalseFilter)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
