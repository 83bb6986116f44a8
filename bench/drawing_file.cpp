// The drawing file and undo snapshots on a large synthetic drawing: 200,000 polylines
// of 10 vertices, 50,000 survey points, 20,000 text labels and two 4000x3000 images.
// Loading and saving run beside a bare QJsonDocument parse and serialisation of the
// same file; the undo run reports the time per edit and the memory growth.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <cstdlib>

#include "bench/LargeDrawing.h"
#include "canvas/CadCanvas.h"

namespace {
QTemporaryDir* g_dir = nullptr;

QString drawingPath() { return g_dir->filePath("grande.mrvd"); }

CadCanvas* g_source = nullptr;
QByteArray g_bytes;

void ensureFile() {
  if (g_source) return;
  g_source = new CadCanvas;
  LargeDrawing::buildDrawing(*g_source);
  g_source->saveToFile(drawingPath());
  QFile f(drawingPath());
  f.open(QIODevice::ReadOnly);
  g_bytes = f.readAll();
}

void BM_LoadDrawing(benchmark::State& state) {
  ensureFile();
  for (auto _ : state) {
    CadCanvas c;
    c.resize(1200, 800);
    if (!c.loadFromFile(drawingPath())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(c.polylines.size());
  }
  state.counters["MB"] = double(g_bytes.size()) / 1e6;
}

void BM_BareParse(benchmark::State& state) {
  ensureFile();
  for (auto _ : state) {
    QFile f(drawingPath());
    f.open(QIODevice::ReadOnly);
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
    benchmark::DoNotOptimize(d.isObject());
  }
}

void BM_SaveDrawing(benchmark::State& state) {
  ensureFile();
  CadCanvas c;
  c.loadFromFile(drawingPath());
  const QString out = g_dir->filePath("copia.mrvd");
  for (auto _ : state) {
    if (!c.saveToFile(out)) state.SkipWithError("save failed");
  }
}

void BM_BareSerialise(benchmark::State& state) {
  ensureFile();
  const QJsonDocument d = QJsonDocument::fromJson(g_bytes);
  const QString out = g_dir->filePath("bare.json");
  for (auto _ : state) {
    const QByteArray b = d.toJson(QJsonDocument::Indented);
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    f.write(b);
  }
}

// 50 one-vertex edits, each with its undo snapshot, on the loaded drawing. Time is
// taken over the edits alone; memory is the allocator's bytes in use.
void BM_UndoPushes(benchmark::State& state) {
  ensureFile();
  double before = 0, after = 0;
  for (auto _ : state) {
    auto fresh = std::make_unique<CadCanvas>();
    fresh->loadFromFile(drawingPath());
    before = double(mallinfo2().uordblks);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 50; ++i) {
      const int idx = (i * 3989) % int(fresh->polylines.size());
      CadCanvas::Vertices v = std::as_const(fresh->polylines)[std::size_t(idx)];
      v[0] += QPointF(0.01, 0.01);
      fresh->setObjectGeometry(idx, v);
    }
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    after = double(mallinfo2().uordblks);
    benchmark::DoNotOptimize(fresh->undoDepth());
  }
  state.counters["doc_MB"] = before / 1048576.0;
  state.counters["growth_MB"] = (after - before) / 1048576.0;
  state.counters["growth_pct"] = before > 0 ? 100.0 * (after - before) / before : 0;
}
}  // namespace

BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSerialise)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoPushes)->Unit(benchmark::kMicrosecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  g_dir = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
