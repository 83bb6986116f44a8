// "Parede SIGEF" finishing 2,000 picked positions (half on survey points, half off) among
// the 600,000 points of the synthetic relief, the scale dialog answered at once, beside
// scipy's cKDTree building over the same points and querying the same positions at 0.01 m
// (its own timing, taken inside Python).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "bench/TerrenoSintetico.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/sigef/SurveyPointGrid.h"
#include "mainwindow/sigefimport/SigefWallScaleDialog.h"

namespace {
QTemporaryDir* g_home = nullptr;
std::unique_ptr<MainWindow> g_window;
std::unique_ptr<CadCanvas> g_canvas;
std::vector<QPointF> g_picked;

MainWindow& window() {
  if (!g_window) {
    g_window = WindowBenchMain::startWindow();
    g_canvas = std::make_unique<CadCanvas>();
    std::vector<CadCanvas::SurveyPoint> pts;
    pts.reserve(600000);
    int k = 0;
    for (const Terreno::Ponto3& p : TerrenoSintetico::pontos()) {
      CadCanvas::SurveyPoint s;
      s.name = QStringLiteral("P%1").arg(++k);
      s.x = p.x;
      s.y = p.y;
      s.elevation = p.z;
      pts.push_back(s);
    }
    g_canvas->addSurveyPoints(pts);
    QRandomGenerator g(5);
    for (int i = 0; i < 2000; ++i) {
      if (i % 2 == 0) {
        const CadCanvas::SurveyPoint& s = pts[std::size_t(g.bounded(int(pts.size())))];
        g_picked.emplace_back(s.x + 0.004, s.y - 0.003);
      } else {
        g_picked.emplace_back(700000 + g.bounded(3875.0), 7400000 + g.bounded(3875.0));
      }
    }
  }
  return *g_window;
}

// Answers the scale dialog as soon as it shows.
void acceptScaleDialog() {
  auto* t = new QTimer;
  t->setInterval(0);
  QObject::connect(t, &QTimer::timeout, t, [t] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<SigefWallScaleDialog*>(top); d && d->isVisible()) {
        t->deleteLater();
        t->stop();
        d->accept();
        return;
      }
  });
  t->start();
}

void BM_FinishSigefWall(benchmark::State& state) {
  MainWindow& w = window();
  w.canvasOverride = g_canvas.get();
  // Every run finds the 600,000 points alone: what a run added goes before the next.
  const CadList<CadCanvas::SurveyPoint> points = g_canvas->surveyPoints;
  for (auto _ : state) {
    acceptScaleDialog();
    w.finishSigefWall(g_picked, false);
    state.PauseTiming();
    if (g_canvas->surveyPoints.size() != points.size() + g_picked.size()) qFatal("parede");
    g_canvas->surveyPoints = points;
    g_canvas->polylines.clear();
    g_canvas->polylineColors.clear();
    g_canvas->polylineLayers.clear();
    g_canvas->polylineStyles.clear();
    state.ResumeTiming();
  }
  w.canvasOverride = nullptr;
}
BENCHMARK(BM_FinishSigefWall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The nearest-point search alone: the grid over the drawing's points and the 2,000 queries.
void BM_GridSearchAlone(benchmark::State& state) {
  window();
  for (auto _ : state) {
    const SurveyPointGrid grid = SurveyPointGrid::ofSurveyPoints(*g_canvas);
    int found = 0;
    for (const QPointF& q : g_picked) found += !grid.within(q, 0.01).empty();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_GridSearchAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ScipyCKDTree(benchmark::State& state) {
  window();
  const QString pts = g_home->filePath(QStringLiteral("pontos.f64"));
  const QString qs = g_home->filePath(QStringLiteral("consultas.f64"));
  {
    QFile f(pts), g(qs);
    if (!f.open(QIODevice::WriteOnly) || !g.open(QIODevice::WriteOnly)) qFatal("arquivos");
    for (const CadCanvas::SurveyPoint& s : std::as_const(g_canvas->surveyPoints)) {
      const double xy[2] = {s.x, s.y};
      f.write(reinterpret_cast<const char*>(xy), sizeof xy);
    }
    for (const QPointF& q : g_picked) {
      const double xy[2] = {q.x(), q.y()};
      g.write(reinterpret_cast<const char*>(xy), sizeof xy);
    }
  }
  const QString code = QStringLiteral(
      "import sys, time, numpy\n"
      "from scipy.spatial import cKDTree\n"
      "p = numpy.fromfile(sys.argv[1]).reshape(-1, 2)\n"
      "q = numpy.fromfile(sys.argv[2]).reshape(-1, 2)\n"
      "t = time.perf_counter()\n"
      "d, i = cKDTree(p).query(q, distance_upper_bound=0.01)\n"
      "print(time.perf_counter() - t, int((d <= 0.01).sum()))\n");
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), code, pts, qs});
    if (!p.waitForFinished(600000)) qFatal("python3");
    const QList<QByteArray> out = p.readAllStandardOutput().simplified().split(' ');
    state.SetIterationTime(out.value(0).toDouble());
    state.counters["found"] = out.value(1).toDouble();
  }
}
BENCHMARK(BM_ScipyCKDTree)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);
}  // namespace

int main(int argc, char** argv) {
  const int r = WindowBenchMain::run(argc, argv, g_home);
  // The window outlives the application: let it go with the process.
  (void)g_canvas.release();
  (void)g_window.release();
  return r;
}
