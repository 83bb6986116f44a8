// The contour-line dialog on the real window over 600,000 survey points (bench/TerrenoSintetico.h):
// opening it (the first summary is computed before it shows) and the time from a change of
// the interval to "Gerar" enabled again, the 400 ms pause after the last change included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "bench/TerrenoSintetico.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {
QTemporaryDir* g_dir = nullptr;

std::unique_ptr<MainWindow> windowWithPoints() {
  auto w = WindowBenchMain::startWindow();
  std::vector<CadCanvas::SurveyPoint> pts;
  pts.reserve(std::size_t(TerrenoSintetico::pontos().size()));
  for (const Terreno::Ponto3& p : TerrenoSintetico::pontos()) {
    CadCanvas::SurveyPoint s;
    s.x = p.x;
    s.y = p.y;
    s.elevation = p.z;
    s.layer = QStringLiteral("Levantamento");
    pts.push_back(s);
  }
  w->canvas()->addSurveyPoints(pts);
  QApplication::processEvents();
  return w;
}

QDialog* openDialog(MainWindow& w) {
  w.activateMdtCurvas();
  return w.findChild<QDialog*>(QStringLiteral("mdtCurvasDialog"));
}

void BM_OpenDialog(benchmark::State& state) {
  auto w = windowWithPoints();
  for (auto _ : state) {
    QDialog* d = openDialog(*w);
    state.PauseTiming();
    d->reject();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ChangeToGerar(benchmark::State& state) {
  auto w = windowWithPoints();
  QDialog* d = openDialog(*w);
  auto* interval = d->findChild<QDoubleSpinBox*>(QStringLiteral("mdtEquidistancia"));
  auto* gerar = d->findChild<QPushButton*>(QStringLiteral("mdtGerar"));
  bool fine = true;
  for (auto _ : state) {
    fine = !fine;
    interval->setValue(fine ? 1.0 : 2.0);
    while (!gerar->isEnabled()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  d->reject();
}
BENCHMARK(BM_ChangeToGerar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
