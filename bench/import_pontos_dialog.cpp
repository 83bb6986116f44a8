// The point import dialog on the 1,000,000-row point file: construction to the first frame
// (with the resident memory's high-water mark), one role change (re-map, rebuild of the
// table and checks) and one paint of the preview.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "bench/OffscreenDialogs.h"
#include "bench/PeakMemory.h"
#include "bench/PontosFile.h"
#include "mainwindow/points/ImportPontosDialog.h"

namespace {

std::unique_ptr<ImportPontosDialog> abrir() {
  auto d = std::make_unique<ImportPontosDialog>(
      QStringLiteral("/tmp/pontos.csv"), PontosFile::file(), 23, ImportPontosDialog::Preenchedor());
  OffscreenDialogs::primeiroQuadro(d.get());
  return d;
}

void BM_DialogFirstFrame(benchmark::State& state) {
  PontosFile::file();
  PeakMemory::reset();
  const long antes = PeakMemory::kb("VmRSS:");
  for (auto _ : state) benchmark::DoNotOptimize(abrir());
  state.counters["peak_MB"] = double(PeakMemory::kb("VmHWM:")) / 1024.0;
  state.counters["before_MB"] = double(antes) / 1024.0;
}
BENCHMARK(BM_DialogFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DialogRoleChange(benchmark::State& state) {
  auto d = abrir();
  bool cota = false;
  for (auto _ : state) {
    d->definirPapel(3, cota ? ImportPontos::Cota : ImportPontos::SigmaZ);
    cota = !cota;
  }
}
BENCHMARK(BM_DialogRoleChange)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DialogPreviewPaint(benchmark::State& state) {
  auto d = abrir();
  auto* p =
      static_cast<ImportPontosDialog::Previa*>(d->findChild<QWidget*>(QStringLiteral("ipPrevia")));
  QImage img(p->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    p->render(&img);
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_DialogPreviewPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return OffscreenDialogs::rodar(argc, argv);
}
