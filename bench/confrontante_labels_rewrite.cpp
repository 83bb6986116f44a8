// Rewriting the neighbour labels of a 2,000-vertex perimeter with 200 stretches in a drawing
// of 20,000 text labels (read placements, store, rewrite: one undo step), beside one bare
// pass over the labels plus one addTextLabels of the same labels.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>

#include "bench/OffscreenBenchMain.h"
#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/documents/ConfrontantesRoad.h"

namespace {
// Builds a wavy ring, its stretch entries and a grid of background labels, then times the label
// rewrite against a plain scan and add. Both benchmarks prepare the same canvas and write the
// neighbour labels once before timing. The first then feeds placements read from the canvas back
// into the entries and rewrites the labels; the second collects those labels by their role prefix
// and adds them again to a restored list.
constexpr int kVertices = 2000, kStretches = 200, kLabels = 20000;

std::vector<QPointF> ring() {
  std::vector<QPointF> r;
  for (int i = 0; i < kVertices; ++i) {
    // The radius swings between 970 and 1030 in seven waves, and the last vertex does not repeat
    // the first.
    const double a = 2 * M_PI * i / kVertices;
    r.emplace_back(500000 + (1000 + 30 * std::sin(7 * a)) * std::cos(a),
                   7400000 + (1000 + 30 * std::sin(7 * a)) * std::sin(a));
  }
  return r;
}

std::vector<CadCanvas::ConfrontanteEntry> entries(const std::vector<QPointF>& r) {
  std::vector<CadCanvas::ConfrontanteEntry> out;
  for (int k = 0; k < kStretches; ++k) {
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = 0;
    e.vertexStart = 1 + k * (kVertices / kStretches);
    // Vertex numbers start at 1 and neighbouring stretches share an end: k = 0 gives 1 to 11, and
    // k = 199 gives 1991 to 1 + 2000 % 2000 = 1, which closes the ring.
    e.vertexEnd = 1 + ((k + 1) * (kVertices / kStretches)) % kVertices;
    e.nome = QStringLiteral("Proprietário %1; Coproprietária %1").arg(k);
    e.imovelNumero = QString::number(10000 + k);
    out.push_back(e);
  }
  ConfrontanteLabels::fillTrechoPositions(out, r);
  return out;
}

void fill(CadCanvas& c) {
  std::vector<CadCanvas::TextLabel> labels;
  for (int i = 0; i < kLabels; ++i) {
    CadCanvas::TextLabel t;
    t.x = 490000 + (i % 200) * 100;
    t.y = 7390000 + (i / 200) * 100;
    t.text = QStringLiteral("T%1").arg(i);
    labels.push_back(t);
  }
  c.addTextLabels(labels);
}

void BM_RewriteLabels(benchmark::State& state) {
  CadCanvas c;
  const std::vector<QPointF> r = ring();
  fill(c);
  auto es = entries(r);
  c.setConfrontantesForPerimeter(0, es);
  QHash<QString, QPointF> positions;
  QHash<QString, double> rotations;
  // Writes the labels before timing, so the first pass already has placements to read.
  ConfrontantesRoad::reescreverRotulos(c, 0, r, 1000, 2, rotations, true);
  for (auto _ : state) {
    ConfrontantesRoad::lerPosicoes(c, 0, positions, rotations);
    ConfrontantesRoad::aplicarPosicoesConfrontantes(positions, es);
    c.setConfrontantesForPerimeter(0, es);
    ConfrontantesRoad::reescreverRotulos(c, 0, r, 1000, 2, rotations, false);
    benchmark::DoNotOptimize(c.textLabels.size());
  }
}
BENCHMARK(BM_RewriteLabels)->Unit(benchmark::kMillisecond);

void BM_BarePassAndAdd(benchmark::State& state) {
  CadCanvas c;
  const std::vector<QPointF> r = ring();
  fill(c);
  c.setConfrontantesForPerimeter(0, entries(r));
  ConfrontantesRoad::reescreverRotulos(c, 0, r, 1000, 2, {}, true);
  std::vector<CadCanvas::TextLabel> same;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(QLatin1String("confrontante_0_"))) same.push_back(t);
  // Holds background and neighbour labels together; putting it back untimed lets each pass add to
  // a list of the same length.
  const CadList<CadCanvas::TextLabel> base = c.textLabels;
  for (auto _ : state) {
    state.PauseTiming();
    c.textLabels = base;
    state.ResumeTiming();
    int n = 0;
    for (const CadCanvas::TextLabel& t : c.textLabels) n += t.infoRole.size();
    benchmark::DoNotOptimize(n);
    c.addTextLabels(same);
  }
}
BENCHMARK(BM_BarePassAndAdd)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
