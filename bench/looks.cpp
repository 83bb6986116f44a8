// The window's looks on the real window:
// - the theme switch with four drawings open, beside a bare qApp->setStyleSheet of the same
//   sheet on the same window; and both interleaved in one loop (each switch, then two bare
//   sets that leave the window as the switch left it), medians compared in wall time and in
//   the GUI thread's CPU time, so the load of a shared machine weighs on both alike;
// - repainting every themed action's icon;
// - the drawing's right-click menu built on the 200,000-polyline drawing (bench/LargeDrawing.h)
//   with its hit tests, beside a bare QMenu of the same entries.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "base/AppTheme.h"
#include "bench/LargeDrawing.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {
QTemporaryDir* g_dir = nullptr;

// What the event loop does after a command: posted events, then the widgets deleted later
// (a call from main() is outside any event, so processEvents alone never deletes them).
void settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<MainWindow> windowWithDrawings(int n) {
  auto w = WindowBenchMain::startWindow();
  for (int i = 1; i < n; ++i) w->newDrawing();
  QApplication::processEvents();
  return w;
}

void BM_ApplyDarkTheme(benchmark::State& state) {
  auto w = windowWithDrawings(4);
  bool dark = true;
  for (auto _ : state) {
    dark = !dark;
    w->applyDarkTheme(dark);
    settle();
  }
}
BENCHMARK(BM_ApplyDarkTheme)->Unit(benchmark::kMillisecond);

void BM_BareStyleSheet(benchmark::State& state) {
  auto w = windowWithDrawings(4);
  bool dark = true;
  for (auto _ : state) {
    dark = !dark;
    qApp->setStyleSheet(buildApplicationStyleSheet(dark));
    settle();
  }
}
BENCHMARK(BM_BareStyleSheet)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The GUI thread's own CPU time: on a busy machine it leaves out the waits for a core.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_ThemeBesideBare(benchmark::State& state) {
  auto w = windowWithDrawings(4);
  bool dark = true;
  std::vector<double> theme, bare, themeCpu, bareCpu;
  const auto timed = [](auto f, std::vector<double>& wall, std::vector<double>& cpu) {
    const double c0 = cpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    settle();
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    cpu.push_back(cpuMs() - c0);
  };
  for (auto _ : state) {
    dark = !dark;
    timed([&] { w->applyDarkTheme(dark); }, theme, themeCpu);
    timed([&] { qApp->setStyleSheet(buildApplicationStyleSheet(!dark)); }, bare, bareCpu);
    timed([&] { qApp->setStyleSheet(buildApplicationStyleSheet(dark)); }, bare, bareCpu);
  }
  state.counters["theme_ms"] = median(theme);
  state.counters["bare_ms"] = median(bare);
  state.counters["ratio"] = median(theme) / median(bare);
  state.counters["theme_cpu_ms"] = median(themeCpu);
  state.counters["bare_cpu_ms"] = median(bareCpu);
  state.counters["cpu_ratio"] = median(themeCpu) / median(bareCpu);
}
BENCHMARK(BM_ThemeBesideBare)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_RepaintThemedActions(benchmark::State& state) {
  auto w = WindowBenchMain::startWindow();
  for (auto _ : state) w->refreshToolbarIconColors();
  state.counters["actions"] = double(w->themedActions.size());
}
BENCHMARK(BM_RepaintThemedActions)->Unit(benchmark::kMillisecond);

MainWindow* g_large = nullptr;
MainWindow* largeWindow() {
  if (!g_large) {
    g_large = WindowBenchMain::startWindow().release();
    CadCanvas* c = g_large->canvas();
    LargeDrawing::buildDrawing(*c);
    c->zoomExtents();
    c->selectedObjects = {0};
  }
  return g_large;
}

void BM_ContextMenu(benchmark::State& state) {
  MainWindow* w = largeWindow();
  CadCanvas* c = w->canvas();
  c->execMenuCallback = [](QMenu*) -> QAction* { return nullptr; };
  const QPoint global = c->mapToGlobal(QPoint(c->width() / 2, c->height() / 2));
  for (auto _ : state) w->showCanvasContextMenu(c, global);
  c->execMenuCallback = nullptr;
}
BENCHMARK(BM_ContextMenu)->Unit(benchmark::kMillisecond);

void BM_BareMenu(benchmark::State& state) {
  MainWindow* w = largeWindow();
  for (auto _ : state) {
    QMenu menu(w);
    for (const char* t : {"Pincel Pontos", "Pincel Objetos", "Inserir Vértice", "Copiar", "Colar",
                          "Enviar para Frente", "Enviar para Trás", "Alinhar...", "Propriedades...",
                          "Estilo de Camada..."})
      menu.addAction(QString::fromUtf8(t));
    benchmark::DoNotOptimize(menu.actions().size());
  }
}
BENCHMARK(BM_BareMenu)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
