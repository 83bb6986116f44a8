// The vertex-table steps over a large survey: 600,000 survey points over 10 × 10 km in
// zone 22, 20,000 other polylines and a 5,000-vertex perimeter whose vertices each have a
// data point within 0.3 m and a code point, every tenth virtual without data. The indexed
// inspection, row preparation and data report run beside the plain scans of the test
// kit; "Média todos x̄" over 4,000 zero altitudes beside the scan estimate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTableWidget>

#include <cmath>

#include "bench/OffscreenBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/sigef/AltitudeEstimates.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/SurveyPointGrid.h"
#include "mainwindow/sigef/VertexRows.h"
#include "tests/common/AltitudeScan.h"
#include "tests/common/PerimeterScans.h"

namespace {

struct Survey {
  std::unique_ptr<CadCanvas> canvas;
  std::vector<QPointF> ring;
};

// Built on the first call and shared by the benchmarks that follow. The fixed seed makes the
// random draws the same in each run, so an indexed step and its scan see the same survey.
Survey& survey() {
  static Survey s = [] {
    Survey out;
    out.canvas = std::make_unique<CadCanvas>();
    CadCanvas& c = *out.canvas;
    QRandomGenerator g(600000);
    const double x0 = 600000, y0 = 7200000;
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
      const double a = -2 * M_PI * i / n;  // clockwise
      // The radius swings between 2,200 and 2,800 m in seven lobes around the middle of the
      // square, so the perimeter stays well inside the 10 km sides.
      const double r = 2500 + 300 * std::sin(7 * a);
      out.ring.emplace_back(x0 + 5000 + r * std::cos(a), y0 + 5000 + r * std::sin(a));
    }
    out.ring.push_back(out.ring.front());
    // The four polyline lists are parallel: index k in each describes the same polyline, so every
    // push to one needs a push to the other three.
    c.polylines.push_back(CadCanvas::Vertices(out.ring.begin(), out.ring.end()));
    c.polylineLayers.push_back(QStringLiteral("PERIMETRO"));
    c.polylineColors.push_back(QColor());
    c.polylineStyles.push_back({});
    for (int k = 0; k < 20000; ++k) {
      // Each lot is a closed 5 m square given by five positions, the last repeating the first.
      const double x = x0 + g.bounded(10000.0), y = y0 + g.bounded(10000.0);
      c.polylines.push_back(
          CadCanvas::Vertices{{x, y}, {x + 5, y}, {x + 5, y + 5}, {x, y + 5}, {x, y}});
      c.polylineLayers.push_back(QStringLiteral("LOTES"));
      c.polylineColors.push_back(QColor());
      c.polylineStyles.push_back({});
    }
    int made = 0;
    // Every vertex adds three points, in order: the code point, the data point beside it and the
    // point on the vertex itself. `i < n` leaves out the closing position, which would double
    // those of vertex 0.
    for (int i = 0; i < n; ++i) {
      const QPointF v = out.ring[std::size_t(i)];
      CadCanvas::SurveyPoint code;
      code.x = v.x();
      code.y = v.y();
      code.layer = QStringLiteral("Pontuacao_SIGEF");
      // i = 10 gives "ABCD-V-0010" and i = 11 gives "ABCD-M-0011".
      code.name =
          QStringLiteral("ABCD-%1-%2").arg(i % 10 == 0 ? "V" : "M").arg(i, 4, 10, QLatin1Char('0'));
      c.surveyPoints.push_back(code);
      CadCanvas::SurveyPoint data;
      // For every tenth vertex the data point stands exactly 2 m off; for the others it is less
      // than 0.3 m away, in a random direction.
      const double a = g.bounded(2 * M_PI), d = i % 10 == 0 ? 2.0 : g.bounded(0.3);
      data.x = v.x() + d * std::cos(a);
      data.y = v.y() + d * std::sin(a);
      data.name = QStringLiteral("P%1").arg(i);
      data.layer = QStringLiteral("Pontos");
      data.elevation = 800 + g.bounded(50.0);
      data.sigmaX = data.sigmaY = 0.01;
      data.sigmaZ = 0.02;
      c.surveyPoints.push_back(data);
      // The vertex point itself (the virtual ones without data).
      CadCanvas::SurveyPoint on = data;
      on.x = v.x();
      on.y = v.y();
      // `on` starts as a copy of the data point, so the virtual vertices must have their elevation
      // and sigmas put back to zero.
      if (i % 10 == 0) {
        on.elevation = on.sigmaX = on.sigmaY = on.sigmaZ = 0;
        on.name = QStringLiteral("V%1").arg(i);
      }
      c.surveyPoints.push_back(on);
      made += 3;
    }
    // `made` is 15,000 here, so 585,000 terrain points fill the survey up to 600,000. Their sigmas
    // keep the default values.
    for (int k = made; k < 600000; ++k) {
      CadCanvas::SurveyPoint p;
      p.x = x0 + g.bounded(10000.0);
      p.y = y0 + g.bounded(10000.0);
      p.name = QStringLiteral("T%1").arg(k);
      p.layer = QStringLiteral("Terreno");
      p.elevation = 790 + g.bounded(60.0);
      c.surveyPoints.push_back(p);
    }
    return out;
  }();
  return s;
}

void BM_Inspection(benchmark::State& st) {
  Survey& s = survey();
  for (auto _ : st)
    benchmark::DoNotOptimize(repeatedPerimeterReport(s.canvas.get(), s.ring).duplicateObject);
}
void BM_InspectionScan(benchmark::State& st) {
  Survey& s = survey();
  for (auto _ : st)
    benchmark::DoNotOptimize(PerimeterScans::report(s.canvas.get(), s.ring).duplicateObject);
}
void BM_Preparation(benchmark::State& st) {
  Survey& s = survey();
  for (auto _ : st)
    benchmark::DoNotOptimize(
        VertexRows::prepare(*s.canvas, s.ring, {}, false, QStringLiteral("Gerar Tabela"))
            .rowsWithData);
}
void BM_PreparationScan(benchmark::State& st) {
  Survey& s = survey();
  for (auto _ : st)
    benchmark::DoNotOptimize(
        PerimeterScans::prepare(*s.canvas, s.ring, {}, false, QStringLiteral("Gerar Tabela"))
            .rowsWithData);
}
void BM_DataReport(benchmark::State& st) {
  Survey& s = survey();
  // The vertex list is taken outside the timed loop, here and in the scan, so neither pays for it.
  const std::vector<QPointF> rows = PerimeterRing::vertices(s.ring);
  for (auto _ : st) {
    // Filtering the points and building the grid are inside the loop, so the indexed time includes
    // making the index and not just the searches.
    std::vector<QPointF> pos;
    for (const auto& p : s.canvas->surveyPoints)
      if (VertexRows::hasData(p)) pos.emplace_back(p.x, p.y);
    const SurveyPointGrid grid(pos, 2.0);
    double best = 1e300;
    for (const QPointF& r : rows) {
      double d = 0;
      // A negative result means no point was found, and `best` is left alone. The filter accepts
      // every index because `pos` already holds only points with data.
      if (grid.nearest(
              r, [](int) { return true; }, &d) >= 0)
        best = std::min(best, d);
    }
    benchmark::DoNotOptimize(best);
  }
}
void BM_DataReportScan(benchmark::State& st) {
  Survey& s = survey();
  const std::vector<QPointF> rows = PerimeterRing::vertices(s.ring);
  for (auto _ : st)
    benchmark::DoNotOptimize(PerimeterScans::nearestDataPoint(*s.canvas, rows).second);
}

// Every fifth of the 5,000 rows has the altitude 812,000 and the other 4,000 have 0,000, written
// with a decimal comma. The known values are thus spread evenly among the zeros.
std::unique_ptr<QTableWidget> zeroTable() {
  auto t = std::make_unique<QTableWidget>(5000, 3);
  t->setHorizontalHeaderLabels({"De", "Dist. (m)", "Altitude"});
  QRandomGenerator g(4000);
  for (int r = 0; r < 5000; ++r) {
    t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("P%1").arg(r)));
    t->setItem(r, 1, new QTableWidgetItem(QStringLiteral("3,14")));
    t->setItem(
        r, 2,
        new QTableWidgetItem(r % 5 == 0 ? QStringLiteral("812,000") : QStringLiteral("0,000")));
  }
  return t;
}
void BM_AverageAll(benchmark::State& st) {
  for (auto _ : st) {
    // A fresh table makes each iteration start from the same 4,000 zeros, and the pause keeps its
    // building out of the time. Its destruction at the end of the body is still timed, in both
    // versions alike.
    st.PauseTiming();
    auto t = zeroTable();
    st.ResumeTiming();
    averageAllRows(t.get(), {2}, 3, 2, 3);
  }
}
void BM_AverageAllScan(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto t = zeroTable();
    st.ResumeTiming();
    AltitudeScan::averageAll(t.get(), 2, 3);
  }
}

}  // namespace

BENCHMARK(BM_Inspection)->Unit(benchmark::kMillisecond);
// The scans are held to one iteration, as the library would otherwise choose the count itself and
// could repeat a long pass.
BENCHMARK(BM_InspectionScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Preparation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparationScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DataReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataReportScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AverageAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageAllScan)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  return OffscreenBenchMain::run(argc, argv);
}
