// GTS on a large survey: a 2,000-vertex perimeter among 600,000 survey points and the
// 200,000 ten-vertex polylines of the large drawing around it. The vertex matching runs
// beside scipy's cKDTree building a tree over the same points and querying every vertex
// within 1.0 m (timed inside Python, in the same run); the whole command then runs on the
// real window up to the table shown, the zone question answered, each stage reported.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <thread>

#include "bench/LargeDrawing.h"
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/sigef/VertexRows.h"

namespace {
QTemporaryDir* g_dir = nullptr;
constexpr int kVertices = 2000;
constexpr int kPoints = 600000;
const double kX0 = 450000, kY0 = 7050000;

struct Survey {
  std::vector<CadCanvas::SurveyPoint> points;
  std::vector<QPointF> ring;
};

// Every vertex has a data point within 0.3 m and a code point on it; the rest of the
// points lie at random over 10 × 10 km around the perimeter.
const Survey& survey() {
  static const Survey s = [] {
    Survey out;
    QRandomGenerator g(2000);
    for (int i = 0; i < kVertices; ++i) {
      const double a = -2 * M_PI * i / kVertices;
      const double r = 2500 + 300 * std::sin(7 * a);
      out.ring.emplace_back(kX0 + r * std::cos(a), kY0 + r * std::sin(a));
    }
    out.ring.push_back(out.ring.front());
    for (int i = 0; i < kVertices; ++i) {
      const QPointF v = out.ring[std::size_t(i)];
      CadCanvas::SurveyPoint code;
      code.x = v.x();
      code.y = v.y();
      code.layer = QStringLiteral("Pontuacao_SIGEF");
      code.name = QStringLiteral("ABCD-M-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
      out.points.push_back(code);
      CadCanvas::SurveyPoint data;
      const double a = g.bounded(2 * M_PI), d = g.bounded(0.3);
      data.x = v.x() + d * std::cos(a);
      data.y = v.y() + d * std::sin(a);
      data.name = QStringLiteral("P%1").arg(i);
      data.layer = QStringLiteral("Pontos");
      data.elevation = 800 + g.bounded(50.0);
      data.sigmaX = data.sigmaY = 0.01;
      data.sigmaZ = 0.02;
      out.points.push_back(data);
    }
    while (int(out.points.size()) < kPoints) {
      CadCanvas::SurveyPoint p;
      p.x = kX0 - 5000 + g.bounded(10000.0);
      p.y = kY0 - 5000 + g.bounded(10000.0);
      p.name = QStringLiteral("T%1").arg(out.points.size());
      p.layer = QStringLiteral("Terreno");
      p.elevation = 790 + g.bounded(60.0);
      out.points.push_back(p);
    }
    return out;
  }();
  return s;
}

CadCanvas& canvasOfSurvey() {
  static CadCanvas* c = [] {
    auto* out = new CadCanvas;
    for (const auto& p : survey().points) out->surveyPoints.push_back(p);
    return out;
  }();
  return *c;
}

void BM_MatchVertices(benchmark::State& st) {
  const Survey& s = survey();
  CadCanvas& c = canvasOfSurvey();
  for (auto _ : st)
    benchmark::DoNotOptimize(VertexRows::prepare(c, s.ring, {}, false,
                                                 QStringLiteral("Gerar Tabela SIGEF"),
                                                 VertexRows::Matching::Sigef)
                                 .rows.size());
}

// scipy builds the tree over the same 600,000 positions and queries the 2,000 vertices
// within 1.0 m; its own clock, best of five, reported as the iteration time.
void BM_MatchVerticesCKDTree(benchmark::State& st) {
  const Survey& s = survey();
  const QString pointsPath = g_dir->filePath(QStringLiteral("pontos.bin"));
  const QString ringPath = g_dir->filePath(QStringLiteral("anel.bin"));
  {
    QFile f(pointsPath);
    f.open(QIODevice::WriteOnly);
    for (const auto& p : s.points) {
      const double xy[2] = {p.x, p.y};
      f.write(reinterpret_cast<const char*>(xy), sizeof xy);
    }
    QFile r(ringPath);
    r.open(QIODevice::WriteOnly);
    for (int i = 0; i < kVertices; ++i) {
      const double xy[2] = {s.ring[std::size_t(i)].x(), s.ring[std::size_t(i)].y()};
      r.write(reinterpret_cast<const char*>(xy), sizeof xy);
    }
  }
  const QString code = QStringLiteral(
      "import sys,time,numpy as np\nfrom scipy.spatial import cKDTree\n"
      "p=np.fromfile(sys.argv[1]).reshape(-1,2);v=np.fromfile(sys.argv[2]).reshape(-1,2);best=1e9\n"
      "for _ in range(5):\n"
      "  "
      "t=time.perf_counter();tr=cKDTree(p);h=tr.query_ball_point(v,1.0);best=min(best,time.perf_"
      "counter()-t)\n"
      "print(best,sum(len(x) for x in h))\n");
  for (auto _ : st) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), code, pointsPath, ringPath});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
      st.SkipWithError("python3 with scipy failed");
      return;
    }
    const QList<QByteArray> out = py.readAllStandardOutput().trimmed().split(' ');
    st.SetIterationTime(out.value(0).toDouble());
    st.counters["encontrados"] = out.value(1).toDouble();
  }
}

// Clicks Ok on the zone question once it shows.
void answerZoneSoon() {
  auto* timer = new QTimer;
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(top);
      if (d && d->isVisible() &&
          d->windowTitle() == QStringLiteral("Gerar Tabela SIGEF — confirmar fuso")) {
        timer->stop();
        timer->deleteLater();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return;
      }
    }
  });
  timer->start();
}

void BM_CreateSigefTable(benchmark::State& st) {
  auto w = WindowBenchMain::startWindow();
  CadCanvas* c = w->canvas();
  LargeDrawing::buildDrawing(*c);
  for (const auto& p : survey().points) c->surveyPoints.push_back(p);
  c->polylines.push_back(CadCanvas::Vertices(survey().ring.begin(), survey().ring.end()));
  c->polylineLayers.push_back(QStringLiteral("PERIMETRO"));
  c->polylineColors.push_back(QColor());
  c->polylineStyles.push_back({});
  w->setDrawingUtmZone(22);
  QMap<QString, double> sums;
  for (auto _ : st) {
    answerZoneSoon();
    w->createSigefTable(survey().ring, {}, false);
    st.PauseTiming();
    double last = 0;
    for (const auto& stage : w->sigefTableStageMs) {
      sums[stage.first] += stage.second - last;
      last = stage.second;
    }
    // Guarded: deleting the window deletes its own pop-ups, which are top-level too.
    QList<QPointer<QWidget>> tops;
    for (QWidget* top : QApplication::topLevelWidgets()) tops << top;
    for (const QPointer<QWidget>& top : tops)
      if (auto* d = qobject_cast<QDialog*>(top.data());
          d && d->windowTitle() == QStringLiteral("Tabela Perímetro - SIGEF — Marvendo v1.0")) {
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        delete d;
      }
    QApplication::processEvents();
    st.ResumeTiming();
  }
  // Milliseconds of each stage, from the pick on (the zone question included in "linhas").
  for (auto it = sums.cbegin(); it != sums.cend(); ++it)
    st.counters[QStringLiteral("ms_%1").arg(it.key()).toStdString()] =
        it.value() / double(st.iterations());
  st.counters["nucleos"] = double(std::thread::hardware_concurrency());
}

}  // namespace

BENCHMARK(BM_MatchVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchVerticesCKDTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CreateSigefTable)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, g_dir);
}
