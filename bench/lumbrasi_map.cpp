// The forest map at 1920 × 1080 with 500 stands of 200 vertices in a 25 × 20 grid and a
// plot in each, fitted to the stands: a whole frame with the label pictures kept (warm)
// and with them forgotten before every frame (cold), and a pan step of 5 px while
// dragging. Each by the map's fast painter and, side by side, by the straightforward
// painter it keeps as its reference. Each case paints 30 frames and reports their median,
// wall clock and CPU time of all threads.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "canvas/HaloLabels.h"
#include "forest/MapaDuduridez.h"

namespace {

// CPU time of every thread of the process, in ms: on a busy machine the threads of a
// frame wait for cores, and this shows the work apart from the wait.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

enum Caso { Quente = 0, Frio = 1, Arrasto = 2 };

void preencher(MapaDuduridez& m) {
  std::vector<MapaDuduridez::Area> areas;
  std::vector<MapaDuduridez::Ponto> pontos;
  for (int i = 0; i < 500; ++i) {
    const QPointF c(500000 + (i % 25) * 600, 7400000 + (i / 25) * 600);
    MapaDuduridez::Area a;
    a.nome = QStringLiteral("T%1").arg(i + 1);
    for (int k = 0; k < 200; ++k) {
      const double t = 2 * M_PI * k / 200, r = 250 + 20 * std::sin(7 * t);
      a.anel.emplace_back(c.x() + r * std::cos(t), c.y() + r * std::sin(t));
    }
    a.hectares = 19.6;
    areas.push_back(a);
    MapaDuduridez::Ponto p;
    p.nome = QStringLiteral("P%1").arg(i + 1);
    p.centro = c;
    for (int k = 0; k < 24; ++k) {
      const double t = 2 * M_PI * k / 24;
      p.contorno.emplace_back(c.x() + 11.28 * std::cos(t), c.y() + 11.28 * std::sin(t));
    }
    p.medida = i % 2 == 0;
    pontos.push_back(p);
  }
  m.setAreas(areas);
  m.setParcelas(pontos);
}

void mouse(MapaDuduridez& m, QEvent::Type tipo, QPoint pos) {
  QMouseEvent e(tipo, QPointF(pos), m.mapToGlobal(QPointF(pos)), Qt::LeftButton,
                tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m, &e);
}

void BM_Mapa(benchmark::State& st) {
  const Caso caso = Caso(st.range(0));
  const bool referencia = st.range(1) != 0;
  MapaDuduridez m;
  m.resize(1920, 1080);
  preencher(m);
  m.enquadrar();
  m.pintor = referencia ? MapaDuduridez::Pintor::Referencia : MapaDuduridez::Pintor::Rapido;
  QImage img(m.size(), QImage::Format_ARGB32_Premultiplied);
  m.render(&img);
  std::vector<double> ms, cpu;
  for (auto _ : st) {
    ms.clear();
    cpu.clear();
    QPoint pos(960, 540);
    if (caso == Arrasto) mouse(m, QEvent::MouseButtonPress, pos);
    for (int f = 0; f < 30; ++f) {
      if (caso == Frio) HaloLabels::clear();
      if (caso == Arrasto) {
        pos += QPoint(f % 2 ? 5 : -3, f % 3 ? 4 : -5);
        mouse(m, QEvent::MouseMove, pos);
      } else {
        m.setOpacidade(0.85);  // a change: the whole frame is painted
      }
      QElapsedTimer t;
      const double c0 = cpuMs();
      t.start();
      m.render(&img);
      ms.push_back(t.nsecsElapsed() / 1e6);
      cpu.push_back(cpuMs() - c0);
    }
    if (caso == Arrasto) mouse(m, QEvent::MouseButtonRelease, pos);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  st.counters["cpu_ms"] = cpu[cpu.size() / 2];
  st.counters["median_ms"] = ms[ms.size() / 2];
  st.counters["min_ms"] = ms.front();
  st.counters["max_ms"] = ms.back();
  st.counters["cores"] = QThread::idealThreadCount();
}

}  // namespace

BENCHMARK(BM_Mapa)
    ->ArgNames({"caso", "referencia"})
    ->Args({Quente, 0})
    ->Args({Quente, 1})
    ->Args({Frio, 0})
    ->Args({Frio, 1})
    ->Args({Arrasto, 0})
    ->Args({Arrasto, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
