// Stamps: reading the key-16 template cold beside a bare QJsonDocument parse of the same
// bytes; composing the A1 stamp of 99 owners and the A4 portrait stamp of 45 beside a
// plain copy of the key-16 template; inserting the A1 99-owner stamp into the large
// synthetic drawing beside the three add calls given the entities already transformed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>

#include <cstdlib>

#include "bench/LargeDrawing.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/stamps/CarimboComposicao.h"
#include "mainwindow/stamps/InsercaoCarimbo.h"

namespace {

QByteArray key16Bytes() {
  carimboJsonTemplate(16);  // registers the embedded resources
  QFile f(QStringLiteral(":/carimbo/a1_pf6.json"));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// The template reading without its cache: the resource read and parsed every time.
void BM_TemplateCold(benchmark::State& state) {
  carimboJsonTemplate(16);
  for (auto _ : state) {
    QFile f(QStringLiteral(":/carimbo/a1_pf6.json"));
    f.open(QIODevice::ReadOnly);
    CarimboTemplate t = carimboTemplateFromJson(f.readAll());
    benchmark::DoNotOptimize(t.polylines.size());
  }
}

void BM_BareJsonParse(benchmark::State& state) {
  const QByteArray bytes = key16Bytes();
  for (auto _ : state) {
    QJsonDocument d = QJsonDocument::fromJson(bytes);
    benchmark::DoNotOptimize(d.isObject());
  }
}

void BM_ComposeA1_99(benchmark::State& state) {
  carimboJsonTemplate(16);
  carimboJsonTemplate(6);
  for (auto _ : state) {
    CarimboTemplate t = gerarCarimbo(1, 99, 0);
    benchmark::DoNotOptimize(t.polylines.size());
  }
}

void BM_ComposeA4Portrait_45(benchmark::State& state) {
  carimboJsonTemplate(6);
  for (auto _ : state) {
    CarimboTemplate t = gerarCarimbo(4, 45, 0);
    benchmark::DoNotOptimize(t.polylines.size());
  }
}

// Deep copies, as composition makes of the template it starts from.
void BM_CopyKey16(benchmark::State& state) {
  const CarimboTemplate& src = carimboJsonTemplate(16);
  for (auto _ : state) {
    CarimboTemplate t;
    t.polylines = src.polylines;
    t.textLabels = src.textLabels;
    t.hatches = src.hatches;
    t.polylines.detach();
    t.textLabels.detach();
    t.hatches.detach();
    for (auto& p : t.polylines) p.points.detach();
    for (auto& h : t.hatches) h.boundary.detach();
    benchmark::DoNotOptimize(t.polylines.size());
  }
}

CadCanvas* g_drawing = nullptr;

CadCanvas& drawing() {
  if (!g_drawing) {
    g_drawing = new CadCanvas;
    LargeDrawing::buildDrawing(*g_drawing);
  }
  return *g_drawing;
}

void BM_InsertA1_99(benchmark::State& state) {
  CadCanvas& c = drawing();
  carimboA2PFTemplate(199);
  for (auto _ : state)
    benchmark::DoNotOptimize(insertCarimboA2PF(199, &c, QPointF(450000, 7050000), 2000));
}

void BM_ThreeAddCalls(benchmark::State& state) {
  CadCanvas& c = drawing();
  // The same entities as the insertion makes, transformed beforehand.
  CadCanvas scratch;
  insertCarimboA2PF(199, &scratch, QPointF(450000, 7050000), 2000);
  std::vector<CadCanvas::ImportedObject> lines;
  for (std::size_t i = 0; i < scratch.polylines.size(); ++i) {
    CadCanvas::ImportedObject o;
    o.points.assign(scratch.polylines[i].begin(), scratch.polylines[i].end());
    o.color = scratch.polylineColors[i];
    o.layer = scratch.polylineLayers[i];
    lines.push_back(std::move(o));
  }
  const std::vector<CadCanvas::TextLabel> texts(scratch.textLabels.begin(),
                                                scratch.textLabels.end());
  const std::vector<CadCanvas::HatchEntity> fills(scratch.hatches.begin(), scratch.hatches.end());
  for (auto _ : state) {
    c.addImportedObjects(lines, true);
    c.addTextLabels(texts);
    c.addHatches(fills, true);
  }
}

}  // namespace

BENCHMARK(BM_TemplateCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeA1_99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeA4Portrait_45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyKey16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertA1_99)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ThreeAddCalls)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
