// The window's looks on the real window:
// - the theme switch with four drawings open, beside a bare qApp->setStyleSheet of the same
//   sheet on the same window;
// - repainting every themed action's icon;
// - the drawing's right-click menu built on the 200,000-polyline drawing (bench/LargeDrawing.h)
//   with its hit tests, beside a bare QMenu of the same entries.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>

#include "base/AppTheme.h"
#include "bench/LargeDrawing.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {
QTemporaryDir* g_dir = nullptr;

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
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ApplyDarkTheme)->Unit(benchmark::kMillisecond);

void BM_BareStyleSheet(benchmark::State& state) {
  auto w = windowWithDrawings(4);
  bool dark = true;
  for (auto _ : state) {
    dark = !dark;
    qApp->setStyleSheet(buildApplicationStyleSheet(dark));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_BareStyleSheet)->Unit(benchmark::kMillisecond);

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
