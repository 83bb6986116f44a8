// The plain perimeter table window for a 5,000-vertex perimeter, beside a bare
// QTableWidget filled with the same texts.
#include <QTableWidget>

#include <cmath>

#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/sigef/VertexRows.h"

namespace {
QTemporaryDir* folder = nullptr;

struct Setup {
  MainWindow* window = nullptr;  // lives as long as the program: the application ends first
  VertexTableRows rows;
};

// The static is filled on the first call, before either timed loop, so both benchmarks share one
// window and one set of rows and their building is not measured.
Setup& setup() {
  static Setup s = [] {
    Setup out;
    out.window = WindowBenchMain::startWindow().release();
    CadCanvas* c = out.window->canvas();
    std::vector<QPointF> ring;
    std::vector<CadCanvas::SurveyPoint> pts;
    for (int i = 0; i < 5000; ++i) {
      // The minus sign runs the ring clockwise with y upwards: i = 1250 gives a = -π/2 and the
      // lowest point, (605000, 7202500).
      const double a = -2 * M_PI * i / 5000;
      ring.emplace_back(605000 + 2500 * std::cos(a), 7205000 + 2500 * std::sin(a));
      CadCanvas::SurveyPoint p;
      p.name = QStringLiteral("P%1").arg(i);
      p.x = ring.back().x();
      p.y = ring.back().y();
      p.elevation = 800 + i % 50;
      p.sigmaX = p.sigmaY = 0.01;
      p.sigmaZ = 0.02;
      p.layer = QStringLiteral("Pontos");
      pts.push_back(p);
    }
    // Closing comes after the loop, so the ring has 5,001 positions but the repeated one gets no
    // second survey point.
    ring.push_back(ring.front());
    c->addSurveyPoints(pts);
    out.rows = VertexRows::prepare(*c, ring, {}, false, QStringLiteral("Gerar Tabela"));
    out.rows.zone = 22;
    return out;
  }();
  return s;
}

void BM_PlainTableWindow(benchmark::State& st) {
  Setup& s = setup();
  for (auto _ : st) {
    auto* d = new PlainVertexTableDialog(s.window, s.rows);
    d->show();
    QApplication::processEvents();
    delete d;
  }
}

void BM_BareTableWidget(benchmark::State& st) {
  Setup& s = setup();
  // The texts come from a real dialog, read and deleted before the timing starts, so both tables
  // show the same strings. Every cell must hold an item, as `item()` returns null for a cell
  // without one.
  auto* ref = new PlainVertexTableDialog(s.window, s.rows);
  QList<QStringList> texts;
  for (int r = 0; r < ref->table()->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < ref->table()->columnCount(); ++c) row << ref->table()->item(r, c)->text();
    texts << row;
  }
  delete ref;
  for (auto _ : st) {
    // The 13 is fixed here, so each row of `texts` must hold at least 13 entries.
    auto* t = new QTableWidget(int(texts.size()), 13);
    for (int r = 0; r < texts.size(); ++r)
      for (int c = 0; c < 13; ++c) t->setItem(r, c, new QTableWidgetItem(texts[r][c]));
    t->resize(1320, 600);
    t->show();
    QApplication::processEvents();
    delete t;
  }
}
}  // namespace

BENCHMARK(BM_PlainTableWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTableWidget)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, folder);
}
