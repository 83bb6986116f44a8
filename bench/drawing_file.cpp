// The drawing file and undo snapshots on a large synthetic drawing: 200,000 polylines
// of 10 vertices, 50,000 survey points, 20,000 text labels and two 4000x3000 images.
// Loading and saving (the streaming path, which reads the file in pieces with simdjson's
// On-Demand parser, and the whole-document path it replaced) run beside a bare
// QJsonDocument parse and serialisation of the same file; loading also
// reports the heap's peak against the loaded document's own size, and a copy without
// the images shows what the bitmaps add. The undo run reports the time per edit and the
// memory growth.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/LargeDrawing.h"
#include "canvas/CadCanvas.h"
#include "canvas/DrawingFile.h"

namespace {
QTemporaryDir* g_dir = nullptr;

QString drawingPath() {
  return g_dir->filePath("grande.mrvd");
}

CadCanvas* g_source = nullptr;
QByteArray g_bytes;

QString noImagesPath() {
  return g_dir->filePath("sem-imagens.mrvd");
}

void ensureFile() {
  if (g_source) return;
  g_source = new CadCanvas;
  LargeDrawing::buildDrawing(*g_source);
  g_source->saveToFile(drawingPath());
  QFile f(drawingPath());
  f.open(QIODevice::ReadOnly);
  g_bytes = f.readAll();
  // The streaming reader must take this file itself, not hand it to the reference path.
  {
    CadCanvas check;
    bool wholePath = true;
    MrvdDrawingFile::read(check, g_bytes, drawingPath(), nullptr, qsizetype(8) << 20, &wholePath);
    if (wholePath) std::fprintf(stderr, "the pieces did not read the large drawing\n");
  }
  CadCanvas bare;
  bare.loadFromFile(drawingPath());
  bare.images.clear();
  bare.saveToFile(noImagesPath());
}

// Resident memory of the process: what the machine really gives the load (allocations
// the parser reserves but never touches do not count).
double residentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long size = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double heapInUse() {
  return residentBytes();
}

// The highest resident size seen while `work` runs, sampled every half millisecond.
template <class F>
double peakHeapDuring(F work) {
  std::atomic<bool> done{false};
  std::atomic<double> peak{heapInUse()};
  std::thread sampler([&] {
    while (!done.load()) {
      const double now = heapInUse();
      if (now > peak.load()) peak.store(now);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  work();
  done.store(true);
  sampler.join();
  return std::max(peak.load(), heapInUse());
}

// Loading through `streaming` or the whole-document path; counters give the file size,
// the loaded document's own resident memory and the peak above the memory before loading.
void loadRun(benchmark::State& state, const QString& path, bool streaming) {
  ensureFile();
  double docMb = 0, peakMb = 0;
  for (auto _ : state) {
    auto c = std::make_unique<CadCanvas>();
    c->resize(1200, 800);
    malloc_trim(0);
    const double before = heapInUse();
    bool ok = false;
    const double peak = peakHeapDuring([&] {
      if (streaming) {
        ok = c->loadFromFile(path);
      } else {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        ok = MrvdDrawingFile::readViaDom(*c, f.readAll(), path, nullptr);
      }
    });
    if (!ok) state.SkipWithError("load failed");
    // What the allocator keeps of freed blocks is no part of the document.
    malloc_trim(0);
    docMb = (heapInUse() - before) / 1048576.0;
    peakMb = (peak - before) / 1048576.0;
    benchmark::DoNotOptimize(c->polylines.size());
  }
  QFile f(path);
  state.counters["MB"] = double(f.size()) / 1e6;
  state.counters["doc_MB"] = docMb;
  state.counters["peak_MB"] = peakMb;
  state.counters["peak_x_doc"] = docMb > 0 ? peakMb / docMb : 0;
}

void BM_LoadDrawing(benchmark::State& state) {
  loadRun(state, drawingPath(), true);
}
void BM_LoadDrawingViaDom(benchmark::State& state) {
  loadRun(state, drawingPath(), false);
}
void BM_LoadDrawingNoImages(benchmark::State& state) {
  loadRun(state, noImagesPath(), true);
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

void BM_SaveDrawingViaDom(benchmark::State& state) {
  ensureFile();
  CadCanvas c;
  c.loadFromFile(drawingPath());
  const QString out = g_dir->filePath("copia-dom.mrvd");
  for (auto _ : state) {
    if (!MrvdDrawingFile::saveViaDom(c, out, nullptr)) state.SkipWithError("save failed");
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
BENCHMARK(BM_LoadDrawingNoImages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDrawingViaDom)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveDrawingViaDom)->Unit(benchmark::kMillisecond)->Iterations(3);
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
