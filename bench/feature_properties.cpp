// The properties command on the synthetic drawing of the file benchmarks (200,000
// polylines, 50,000 survey points, 20,000 texts, two images), nothing selected: the dialog
// opened, one layer chosen and the dialog closed, beside one bare pass that reads the same
// inventory and counts its rows per layer and per colour in hashes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QTimer>

#include "bench/LargeDrawing.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {

MainWindow& window() {
  // Kept to the end of the process: it must not outlive the application's teardown order.
  static MainWindow* w = nullptr;
  if (!w) {
    w = WindowBenchMain::startWindow().release();
    LargeDrawing::buildDrawing(*w->canvas());
  }
  return *w;
}

// Once the dialog runs: one layer chosen (the boxes refilled, the count redone), closed.
void chooseLayerAndClose() {
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(top);
      if (!d || !d->isVisible()) continue;
      if (auto* layers = d->findChild<QComboBox*>(QStringLiteral("propriedadesCamada"))) {
        layers->setCurrentIndex(1);
        d->reject();
        return;
      }
    }
  });
}

void BM_FeaturePropertiesOpenAndLayer(benchmark::State& state) {
  MainWindow& w = window();
  // The first dialog of the process also fills the style caches: not timed.
  chooseLayerAndClose();
  w.activateFeatureProperties();
  for (auto _ : state) {
    chooseLayerAndClose();
    w.activateFeatureProperties();
  }
}

void BM_BareInventoryCount(benchmark::State& state) {
  CadCanvas* c = window().canvas();
  for (auto _ : state) {
    const std::vector<CadCanvas::FeatureItem> rows = c->featureInventory();
    QHash<QString, int> perLayer;
    QHash<QRgb, int> perColor;
    for (const CadCanvas::FeatureItem& r : rows) {
      ++perLayer[r.layer];
      ++perColor[r.color.isValid() ? r.color.rgb() : 0];
    }
    benchmark::DoNotOptimize(perLayer.size() + perColor.size());
  }
}

}  // namespace

BENCHMARK(BM_FeaturePropertiesOpenAndLayer)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareInventoryCount)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  QTemporaryDir* folder = nullptr;
  return WindowBenchMain::run(argc, argv, folder);
}
