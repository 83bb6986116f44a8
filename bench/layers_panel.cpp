// The layers panel on the synthetic drawing of the canvas benchmarks (bench/BenchDrawing.h)
// spread over 2,000 layers, 50 of them image layers whose thumbnails are cached:
// - the panel rebuild, beside a bare QTableWidget filled with as many rows of plain QLabel
//   cell widgets plus one counting pass over the entities;
// - refreshLayers (combo refill and the queued rebuild request), beside QComboBox::addItems
//   of the same names.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "base/CrashLog.h"
#include "bench/BenchDrawing.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/commands/LayerThumbnails.h"

namespace {
// Loads the synthetic drawing into one real window, scatters its entities over the layers, and
// times the window's own layer refreshes against plain Qt widgets given comparable content. The
// four benchmarks share that window, which is built on first use outside the timed loops. The
// baselines take their names and row count from it, so the panel's rows and the bare table's rows
// match in number.
constexpr int kLayers = 2000;
constexpr int kImageLayers = 50;
const QRectF kBounds(0, 0, 10, 10);

QString layerName(int i) {
  return QStringLiteral("Camada %1").arg(i, 4, 10, QLatin1Char('0'));
}

void spread(CadCanvas& c) {
  // 2000 - 50 - 1 = 1949 layers, "Camada 0000" to "Camada 1948". Polyline 1949 wraps round to
  // layer 0.
  const int drawingLayers = kLayers - kImageLayers - 1;  // and "0"
  for (int i = 0; i < drawingLayers; ++i) c.addLayer(layerName(i));
  for (std::size_t i = 0; i < c.polylineLayers.size(); ++i)
    c.polylineLayers[i] = layerName(int(i % std::size_t(drawingLayers)));
  // The step of 7 shares no factor with 1949, so the points also reach every layer once there are
  // 1949 of them, in a different order from the polylines.
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i)
    c.surveyPoints[i].layer = layerName(int((i * 7) % std::size_t(drawingLayers)));
  const QString missing = QStringLiteral("/nonexistent/orto.tif");
  for (int i = 0; i < kImageLayers; ++i) {
    CadCanvas::RasterLayer r;
    r.layer = QStringLiteral("Imagem - Orto %1").arg(i);
    r.path = missing;
    r.bounds = kBounds;
    r.opacity = 1;
    c.addLayer(r.layer);
    c.rasters.append(r);
  }
  // The thumbnail in the cache (an empty one: the file does not exist).
  bool done = false;
  QObject guard;
  // One lookup serves all 50 rasters, as they share path and bounds. On a miss the loop runs
  // events until the callback sets done; the callback holds a reference to that local, so the
  // function must not return earlier.
  if (!LayerThumbnails::lookup(
          missing, kBounds, &guard, [&done] { done = true; }, nullptr))
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Fixture {
  std::unique_ptr<MainWindow> window;
  Fixture() {
    MainWindow::deferInitialShow = true;
    window = std::make_unique<MainWindow>();
    window->resize(1600, 950);
    // The canvas may not exist until events have run, so the loop below waits for it before
    // anything touches the drawing.
    window->show();
    while (!window->canvas()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // The layer combo has to exist before refreshLayers is called to fill it.
    if (!window->layerCombo) window->buildPropertiesToolbar(nullptr);
    CadCanvas* c = window->canvas();
    BenchDrawing::build(*c);
    spread(*c);
    window->refreshLayers();
    // Runs the rebuild queued by refreshLayers here, so that it does not land in the first
    // benchmark.
    QApplication::processEvents();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PanelRebuild(benchmark::State& state) {
  MainWindow& w = *fixture().window;
  // Calls the rebuild directly instead of queueing it, so each iteration times one whole rebuild.
  for (auto _ : state) w.refreshLayersPanelNow();
  state.counters["rows"] = w.layersTable->rowCount();
}

void BM_BareTableOfLabels(benchmark::State& state) {
  CadCanvas& c = *fixture().window->canvas();
  const QStringList names = c.orderedLayers();
  const int rows = fixture().window->layersTable->rowCount();
  QTableWidget table(0, 1);
  table.resize(300, 800);
  table.show();
  for (auto _ : state) {
    QHash<QString, int> n;
    for (const QString& l : std::as_const(c.polylineLayers)) ++n[l];
    for (const CadCanvas::SurveyPoint& p : std::as_const(c.surveyPoints)) ++n[p.layer];
    for (const CadCanvas::TextLabel& t : std::as_const(c.textLabels)) ++n[t.layer];
    for (const CadCanvas::HatchEntity& h : std::as_const(c.hatches)) ++n[h.layer];
    // Dropping all rows first makes every iteration create its items and labels anew.
    table.setRowCount(0);
    table.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
      // The index wraps because the panel may have more rows than there are names. A layer without
      // entities shows 0, since value() returns a default and inserts nothing.
      const QString& name = names.at(r % names.size());
      table.setItem(r, 0, new QTableWidgetItem);
      table.setCellWidget(r, 0,
                          new QLabel(name + QLatin1Char(' ') + QString::number(n.value(name))));
    }
    benchmark::DoNotOptimize(n.size());
  }
}

void BM_RefreshLayers(benchmark::State& state) {
  MainWindow& w = *fixture().window;
  for (auto _ : state) {
    w.refreshLayers();
    state.PauseTiming();
    w.layersPanelRebuildPending = false;  // the queued rebuild is measured above
    state.ResumeTiming();
  }
  // Handles what the refreshes left in the event queue before the next benchmark starts.
  QApplication::processEvents();
}

void BM_ComboAddItems(benchmark::State& state) {
  // The names are fetched before the loop, so only clearing and refilling the combo is timed.
  const QStringList names = fixture().window->canvas()->layerNames();
  QComboBox combo;
  for (auto _ : state) {
    combo.clear();
    combo.addItems(names);
  }
}
}  // namespace

BENCHMARK(BM_PanelRebuild)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareTableOfLabels)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RefreshLayers)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ComboAddItems)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  QTemporaryDir* folder = nullptr;
  return WindowBenchMain::run(argc, argv, folder);
}
