// The window's save and its colour picker beside their bare peers:
// - `MainWindow::saveDrawing` of the drawing-model benchmark's 200,000-polyline drawing (and
//   of 20,000 polylines alone, a save of some 20 ms), GUI-thread time, beside
//   `CadCanvas::saveToFile` alone; the busy bar's 300 ms run on a timer and are not waited for;
// - opening the colour picker (built and shown) beside one QMenu holding the same 81
//   swatches, styled by a single sheet on their container.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidgetAction>

#include <cstdlib>
#include <memory>

#include "base/CrashLog.h"
#include "bench/LargeDrawing.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/MainWindow.h"

namespace {
QTemporaryDir* g_dir = nullptr;

using WindowBenchMain::startWindow;

// The drawing-model benchmark's drawing, or a small one of 20,000 polylines only.
void fill(CadCanvas& c, bool small) {
  if (!small) {
    LargeDrawing::buildDrawing(c);
    return;
  }
  std::vector<std::vector<QPointF>> polys;
  polys.reserve(20000);
  for (int i = 0; i < 20000; ++i) {
    std::vector<QPointF> v;
    for (int k = 0; k < 10; ++k)
      v.emplace_back(700000 + i % 1000 * 10.0 + k, 7300000 + i / 1000 * 10.0 + k * 0.5);
    polys.push_back(std::move(v));
  }
  c.addPolylines(polys, QStringLiteral("0"), false);
}

// range(0): 1 the small drawing; range(1): 1 a file is there already, so its bytes go to
// Backup.zip first (a second save), 0 a first save.
void BM_SaveDrawing(benchmark::State& state) {
  auto w = startWindow();
  CadCanvas* c = w->canvas();
  fill(*c, state.range(0) != 0);
  const QString path = g_dir->filePath(QStringLiteral("janela.mrvd"));
  c->filePath = path;
  if (state.range(1)) c->saveToFile(path);
  for (auto _ : state) {
    c->modified = true;
    if (!w->saveDrawing(c, false)) state.SkipWithError("não salvou");
    state.PauseTiming();
    QFile::remove(g_dir->filePath(QStringLiteral("Backup.zip")));
    if (!state.range(1)) QFile::remove(path);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_SaveToFileAlone(benchmark::State& state) {
  CadCanvas c;
  fill(c, state.range(0) != 0);
  const QString path = g_dir->filePath(QStringLiteral("sozinho.mrvd"));
  for (auto _ : state) {
    QString error;
    if (!c.saveToFile(path, &error)) state.SkipWithError("não salvou");
  }
}

void showAndClose(QMenu* menu) {
  menu->popup(QPoint(100, 100));
  while (!menu->isVisible()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QApplication::processEvents();
  menu->hide();
}

void BM_ColorPickerOpen(benchmark::State& state) {
  QWidget parent;
  parent.show();
  const QList<QColor> recent{QColor(Qt::red), QColor(0x0080ff), QColor(0xd50000)};
  for (auto _ : state) {
    std::unique_ptr<QMenu> menu(buildColorPickerMenu(&parent, QColor(0xff6464), recent, {}));
    showAndClose(menu.get());
  }
}

void BM_BareSwatchMenu(benchmark::State& state) {
  QWidget parent;
  parent.show();
  for (auto _ : state) {
    QMenu menu(&parent);
    auto* action = new QWidgetAction(&menu);
    auto* box = new QWidget;
    box->setStyleSheet(
        QStringLiteral("QToolButton{border:1px solid #59616a;margin:0;padding:0;}"
                       "QToolButton:hover{border:1px solid white;}"));
    auto* grid = new QGridLayout(box);
    grid->setSpacing(1);
    for (int i = 0; i < 81; ++i) {
      auto* b = new QToolButton(box);
      b->setFixedSize(14, 14);
      QPixmap pm(12, 12);
      pm.fill(QColor::fromHsv((i * 17) % 360, 200, 230));
      b->setIcon(QIcon(pm));
      grid->addWidget(b, i / 12, i % 12);
    }
    action->setDefaultWidget(box);
    menu.addAction(action);
    showAndClose(&menu);
  }
}
}  // namespace

BENCHMARK(BM_SaveDrawing)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_SaveToFileAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColorPickerOpen)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BareSwatchMenu)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
