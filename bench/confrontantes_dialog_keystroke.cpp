// One keystroke in a person card of a 200-stretch neighbours dialog (store, list rows,
// minimap repaint), beside a bare QListWidget update of 200 texts plus one label layout.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <cmath>

#include "bench/OffscreenBenchMain.h"
#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/documents/ConfrontantesMiniMap.h"

namespace {
// Times one typed letter in the neighbours dialog against bare list and layout work. Both
// benchmarks take the same circle and stretch entries; the dialog receives the entries without
// filled positions, while the bare run fills them itself before timing. The loops do not return to
// an event loop between passes, so what counts is the work done before the calls return.
constexpr int kVertices = 2000, kStretches = 200;

std::vector<QPointF> ring() {
  std::vector<QPointF> r;
  for (int i = 0; i < kVertices; ++i) {
    const double a = 2 * M_PI * i / kVertices;
    r.emplace_back(500000 + 1000 * std::cos(a), 7400000 + 1000 * std::sin(a));
  }
  return r;
}

std::vector<DrawingRecords::ConfrontanteEntry> entries() {
  std::vector<DrawingRecords::ConfrontanteEntry> out;
  for (int k = 0; k < kStretches; ++k) {
    DrawingRecords::ConfrontanteEntry e;
    e.vertexStart = 1 + k * (kVertices / kStretches);
    // For k = 199 the stretch starts at 1991 and ends at 1 + 2000 % 2000 = 1, the first vertex.
    e.vertexEnd = 1 + ((k + 1) * (kVertices / kStretches)) % kVertices;
    e.nome = QStringLiteral("Proprietário %1; Coproprietária %1").arg(k);
    e.imovelNumero = QString::number(10000 + k);
    out.push_back(e);
  }
  return out;
}

QStringList codes() {
  QStringList out;
  // Vertex v of an entry has its code at index v - 1.
  for (int i = 1; i <= kVertices; ++i) out << QStringLiteral("P%1").arg(i);
  return out;
}

void BM_Keystroke(benchmark::State& state) {
  ConfrontantesDialog d(codes(), entries(), 1000);
  d.setPerimeter(ring());
  d.show();
  QLineEdit* name = d.personCards[0].nome;
  name->setFocus();
  for (auto _ : state) {
    // Nothing clears the field, so each pass types on top of what earlier ones left.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(name, &press);
    // repaint() paints at once, where update() would only queue a paint for later.
    d.miniMap->repaint();
  }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

void BM_BareListAndLayout(benchmark::State& state) {
  QListWidget list;
  for (int i = 0; i < kStretches; ++i) list.addItem(QString());
  list.show();
  const std::vector<QPointF> r = ring();
  std::vector<DrawingRecords::ConfrontanteEntry> es = entries();
  ConfrontanteLabels::fillTrechoPositions(es, r);
  int n = 0;
  for (auto _ : state) {
    // A new number in each pass changes the text of every row; QListWidgetItem ignores a text
    // equal to the one it holds.
    ++n;
    for (int i = 0; i < kStretches; ++i)
      list.item(i)->setText(
          QStringLiteral("%1. P%2 → P%3\nNome %4").arg(i + 1).arg(i).arg(i + 1).arg(n));
    auto blocks = ConfrontanteLabels::layout(r, es, 2.0);
    benchmark::DoNotOptimize(blocks);
  }
}
BENCHMARK(BM_BareListAndLayout)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
