// Points with elevation from a DEM on the real window: 1 m cells of a 1 m DEM inside a
// 5,000-vertex perimeter (about 590,000 cells kept), beside gdal_translate of the same window
// to the same grid (`-r average`, the program started and ended in each run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {
QTemporaryDir* g_dir = nullptr;
constexpr double kX0 = 700000, kY0 = 7400000, kSide = 770;

// A 900 x 900 px DEM of 1 m pixels from (kX0 - 50, kY0 - 50), written by GDAL.
QString dem() {
  static const QString path = [] {
    const QString p = g_dir->filePath(QStringLiteral("mde.tif"));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import sys, numpy as np\nfrom osgeo import gdal, osr\n"
                                                   "n = 900\nd = gdal.GetDriverByName('GTiff').Create(sys.argv[1], n, n, 1, gdal.GDT_Float32)\n"
                                                   "d.SetGeoTransform((699950, 1, 0, 7400850, 0, -1))\n"
                                                   "s = osr.SpatialReference(); s.ImportFromEPSG(31982); d.SetProjection(s.ExportToWkt())\n"
                                                   "y, x = np.mgrid[0:n, 0:n]\n"
                                                   "d.GetRasterBand(1).WriteArray((700 + 40 * np.sin(x / 70.0) * np.cos(y / 55.0) + 0.05 * x).astype(np.float32))\n"
                                                   "d = None\n"),
              p});
    py.waitForFinished(-1);
    return py.exitCode() == 0 ? p : QString();
  }();
  return path;
}

// A square of 770 m with 1,250 vertices a side, every other one 0.3 m inside.
std::vector<QPointF> perimeter() {
  std::vector<QPointF> r;
  const int perSide = 1250;
  const QPointF corners[4] = {{kX0, kY0}, {kX0 + kSide, kY0}, {kX0 + kSide, kY0 + kSide}, {kX0, kY0 + kSide}};
  for (int s = 0; s < 4; ++s) {
    const QPointF a = corners[s], b = corners[(s + 1) % 4];
    const QPointF inward = QPointF(-(b - a).y(), (b - a).x()) / kSide * 0.3;
    for (int i = 0; i < perSide; ++i) r.push_back(a + (b - a) * (double(i) / perSide) + (i % 2 ? inward : QPointF()));
  }
  r.push_back(r.front());
  return r;
}

void answerDialog() {
  auto* timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    timer->stop();
    timer->deleteLater();
    auto* step = d->findChild<QComboBox*>(QStringLiteral("mdePasso"));
    step->setCurrentIndex(step->findData(1.0));
    auto* area = d->findChild<QComboBox*>(QStringLiteral("mdeArea"));
    area->setCurrentIndex(area->findData(QStringLiteral("PERIMETRO")));
    d->findChild<QPushButton*>(QStringLiteral("mdeGerar"))->click();
  });
  timer->start();
}

void BM_DemPoints(benchmark::State& state) {
  auto w = WindowBenchMain::startWindow();
  CadCanvas* c = w->canvas();
  QString error, info;
  if (dem().isEmpty() || !c->addRaster(dem(), 31982, &error, &info)) {
    state.SkipWithError("MDE não abriu");
    return;
  }
  c->addPolylines({perimeter()}, QStringLiteral("PERIMETRO"), false);
  for (auto _ : state) {
    answerDialog();
    w->demPoints();
  }
  state.counters["pontos"] = double(c->surveyPoints.size());
}
BENCHMARK(BM_DemPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GdalTranslate(benchmark::State& state) {
  const QString out = g_dir->filePath(QStringLiteral("janela.tif"));
  const QString src = dem();
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("gdal_translate"),
            {QStringLiteral("-q"), QStringLiteral("-projwin"), QString::number(kX0, 'f', 3),
             QString::number(kY0 + kSide, 'f', 3), QString::number(kX0 + kSide, 'f', 3), QString::number(kY0, 'f', 3),
             QStringLiteral("-outsize"), QStringLiteral("770"), QStringLiteral("770"), QStringLiteral("-r"),
             QStringLiteral("average"), src, out});
    p.waitForFinished(-1);
    if (p.exitCode() != 0) state.SkipWithError("gdal_translate falhou");
  }
}
BENCHMARK(BM_GdalTranslate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}  // namespace

int main(int argc, char** argv) { return WindowBenchMain::run(argc, argv, g_dir); }
