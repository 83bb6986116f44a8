// Elevation points of 600,000 grid cells inside a 5,000-vertex perimeter, through the real
// window's command, beside gdal_translate of the same window to the same grid (GDAL's
// Python binding timing its own call in a python3 subprocess).
#include "bench/WindowBenchMain.h"
#include "canvas/CadCanvas.h"

#include <QComboBox>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// Times the window's elevation point command on a generated raster, and GDAL resampling over the
// same area. A Python process writes the raster once, at the first request, into the shared
// folder, which must therefore be set before either benchmark runs. The first benchmark answers
// the command's modal dialog from a timer; the second lets Python time its own GDAL call and takes
// that figure as the iteration time.
QTemporaryDir* folder = nullptr;
// The Python scripts repeat these sizes as literals (800, 700000, 7400800 and 774), so they change
// together.
const double kLeft = 700000, kTop = 7400800, kSide = 800;  // 800 x 800 pixels of 1 m
const double kRadius = 387;                                // 774 x 774 = 599,076 cells

QString demPath() {
  static const QString path = [] {
    const QString p = folder->filePath(QStringLiteral("mde.tif"));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, numpy as np\nfrom osgeo import gdal, osr\n"
                             "d = gdal.GetDriverByName('GTiff').Create(sys.argv[1], 800, 800, 1, "
                             "gdal.GDT_Float32)\n"
                             "d.SetGeoTransform((700000, 1, 0, 7400800, 0, -1))\n"
                             "s = osr.SpatialReference(); s.ImportFromEPSG(31982); "
                             "d.SetProjection(s.ExportToWkt())\n"
                             "y, x = np.mgrid[0:800, 0:800]\n"
                             "d.GetRasterBand(1).WriteArray((700 + 40 * np.sin(x / 60.0) * "
                             "np.cos(y / 45.0)).astype(np.float32))\n"
                             "d = None\n"),
              p});
    py.waitForFinished(-1);
    return p;
  }();
  return path;
}

std::vector<QPointF> perimeter() {
  std::vector<QPointF> ring;
  // The centre is (700400, 7400400); a radius of 387 leaves 13 m to each raster edge.
  const QPointF c(kLeft + kSide / 2, kTop - kSide / 2);
  for (int i = 0; i < 5000; ++i) {
    const double a = 2 * M_PI * i / 5000;
    ring.emplace_back(c.x() + kRadius * std::cos(a), c.y() + kRadius * std::sin(a));
  }
  // Closes the ring: 5,001 points, the last equal to the first.
  ring.push_back(ring.front());
  return ring;
}

void BM_demPoints(benchmark::State& st) {
  auto w = WindowBenchMain::startWindow();
  CadCanvas* c = w->canvas();
  QString error, info;
  if (!c->addRaster(demPath(), 31982, &error, &info)) {
    st.SkipWithError(qPrintable(error));
    return;
  }
  c->addPolylines({perimeter()}, QStringLiteral("PERIMETRO"), false);
  for (auto _ : st) {
    // The command blocks in its modal dialog, so the timer starts first and fires inside the
    // dialog's event loop.
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // The dialog is not open yet; the next tick tries again.
      if (!d) return;
      // Stopped before the click, so no later tick answers the dialog twice.
      answer.stop();
      auto* p = d->findChild<QComboBox*>(QStringLiteral("mdePasso"));
      // Picked by item data, not by the text shown.
      p->setCurrentIndex(p->findData(1.0));
      auto* a = d->findChild<QComboBox*>(QStringLiteral("mdeArea"));
      a->setCurrentIndex(a->findData(QStringLiteral("PERIMETRO")));
      d->findChild<QPushButton*>(QStringLiteral("mdeGerar"))->click();
    });
    answer.start();
    w->demPoints();
  }
  st.counters["pontos"] = double(c->surveyPoints.size());
}
BENCHMARK(BM_demPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_gdalTranslate(benchmark::State& st) {
  const QString out = folder->filePath(QStringLiteral("janela.tif"));
  // The square around the circle runs from 700013 to 700787 and from 7400013 to 7400787, 774 m a
  // side, hence 1 m cells at 774 pixels.
  const double l = kLeft + kSide / 2 - kRadius, t = kTop - kSide / 2 + kRadius, r = l + 2 * kRadius,
               b = t - 2 * kRadius;
  for (auto _ : st) {
    QProcess py;
    // Fixed notation with three decimals keeps a value such as 7400787 whole in the script. The
    // script's clock starts after the import, which leaves Python's start-up out.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, time\nfrom osgeo import gdal\nt = time.perf_counter()\n"
                             "gdal.Translate(sys.argv[2], sys.argv[1], projWin=[%1, %2, %3, %4], "
                             "width=774, height=774,"
                             " resampleAlg='average')\nprint(time.perf_counter() - t)")
                  .arg(l, 0, 'f', 3)
                  .arg(t, 0, 'f', 3)
                  .arg(r, 0, 'f', 3)
                  .arg(b, 0, 'f', 3),
              demPath(), out});
    py.waitForFinished(-1);
    st.SetIterationTime(py.readAllStandardOutput().trimmed().toDouble());
  }
}
BENCHMARK(BM_gdalTranslate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return WindowBenchMain::run(argc, argv, folder);
}
