// Points with elevation from a DEM of the drawing, against gdal_translate of the same window
// to the same grid, and shapely for the cells inside a perimeter.
#include "base/MrvdTestResponder.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Must match the layer name the window gives its points, as both the points and the history text
// are compared with it.
const QString kLayer = QStringLiteral("MDE - PONTOS COM COTA");

// A 200 m x 150 m relief with a -9999 block. Kinds: "declared" (the block is the declared
// no-data), "undeclared" (no no-data value: only the elevation bounds drop it), "bands"
// (three bands, as an orthomosaic would have; band 1 is the relief), "coarse" (2 m pixels).
QString makeDem(const QString& dir, const QString& kind = QStringLiteral("declared")) {
  // The name is fixed, so a second call in the same directory replaces the first file.
  const QString path = dir + "/relevo_dem.tif";
  // The block covers 700030 to 700070 east and 7400090 to 7400110 north in every kind, because its
  // indices are divided by the pixel size. Bands 2 and 3 hold flat 80 and 120, plausible
  // elevations, so reading the wrong band shows up in the values and not as missing points.
  // Setting d to None closes the dataset and writes it out.
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys
import numpy as np
from osgeo import gdal, osr
kind = sys.argv[2]
px = 2 if kind == 'coarse' else 1
w, h = 200 // px, 150 // px
nb = 3 if kind == 'bands' else 1
d = gdal.GetDriverByName('GTiff').Create(sys.argv[1], w, h, nb, gdal.GDT_Float32)
d.SetGeoTransform((700000, px, 0, 7400150, 0, -px))
s = osr.SpatialReference(); s.ImportFromEPSG(31982); d.SetProjection(s.ExportToWkt())
y, x = np.mgrid[0:h, 0:w] * px
a = (800 + 0.3 * x + 0.2 * y + 5 * np.sin(x / 13.0)).astype(np.float32)
a[40 // px:60 // px, 30 // px:70 // px] = -9999
b = d.GetRasterBand(1)
if kind != 'undeclared': b.SetNoDataValue(-9999)
b.WriteArray(a)
for i in range(2, nb + 1): d.GetRasterBand(i).WriteArray(np.full((h, w), 40 * i, np.float32))
d = None
)"),
                                            {path, kind});
  // An empty path tells the caller that the script failed.
  return r.exitCode == 0 ? path : QString();
}

// Gives [x, y, elevation] for each kept cell, row by row from the top and left to right. That
// order matters, since the points are numbered by it. An empty perimeter takes in the whole image.
QJsonArray expected(const QString& dem, double step, const QList<QPointF>& perimeter) {
  QJsonArray poly;
  for (const QPointF& p : perimeter) poly.append(QJsonArray{p.x(), p.y()});
  // The window is the image cut to the perimeter's bounds and split into ceil(size / step) cells,
  // so a cell never exceeds the step: the pentagon is 139.92 m wide, which at 5 m gives 28 columns
  // of about 4.997 m. Cells at least as wide as a pixel are averaged by gdal_translate; narrower
  // ones read the pixel under their centre. No-data, out-of-range and outside cells are dropped
  // last.
  const RunTool::Result r =
      RunTool::python(QStringLiteral(R"(
import sys, json, math, subprocess, tempfile, os
import numpy as np
from osgeo import gdal
from shapely.geometry import Polygon, Point
dem, step, poly = sys.argv[1], float(sys.argv[2]), json.loads(sys.argv[3])
left, bottom, right, top = 700000.0, 7400000.0, 700200.0, 7400150.0
P = Polygon(poly) if poly else None
if P is not None:
    minx, miny, maxx, maxy = P.bounds
    left, bottom, right, top = max(left, minx), max(bottom, miny), min(right, maxx), min(top, maxy)
W, H = right - left, top - bottom
cols, rows = max(1, math.ceil(W / step)), max(1, math.ceil(H / step))
out = os.path.join(tempfile.mkdtemp(), 'w.tif')
src = gdal.Open(dem); gt = src.GetGeoTransform(); pixel = gt[1]
if W / cols < pixel:
    # Finer than the pixel: each cell takes the pixel under its centre. (gdal_translate
    # -r near would first round the window to whole pixels.)
    sb = src.GetRasterBand(1); s = sb.ReadAsArray().astype(float); nd = sb.GetNoDataValue()
    def value(r, c):
        x = left + (c + 0.5) * W / cols; y = top - (r + 0.5) * H / rows
        return s[int(math.floor((gt[3] - y) / -gt[5])), int(math.floor((x - gt[0]) / gt[1]))]
else:
    subprocess.run(['gdal_translate', '-q', '-b', '1', '-projwin', repr(left), repr(top), repr(right), repr(bottom),
                    '-outsize', str(cols), str(rows), '-r', 'average', dem, out], check=True)
    ds = gdal.Open(out); b = ds.GetRasterBand(1); a = b.ReadAsArray().astype(float); nd = b.GetNoDataValue()
    value = lambda r, c: a[r, c]
src = None
pts = []
for r in range(rows):
    for c in range(cols):
        v = value(r, c)
        if (nd is not None and v == nd) or math.isnan(v) or v < -1000 or v > 9000: continue
        x = left + (c + 0.5) * W / cols; y = top - (r + 0.5) * H / rows
        if P is not None and not P.contains(Point(x, y)): continue
        pts.append([x, y, float(v)])
print(json.dumps(pts))
)"),
                      {dem, QString::number(step),
                       QString::fromUtf8(QJsonDocument(poly).toJson(QJsonDocument::Compact))});
  // A failed script leaves its error in the log, and the empty array it leads to is caught by the
  // caller's check for an empty result.
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).array();
}

// Drives the dialog as a user would and returns whether the generate button was enabled. Step and
// area are looked up by the items' data, not by their visible text, and both must exist in the
// lists: findData gives -1 otherwise, which clears the selection.
bool run(MainWindow& w, double step, const QString& area, QString* summary = nullptr) {
  bool enabled = false;
  // Registered before demPoints(), because the modal dialog holds that call until something closes
  // it. The captured references stay valid, as the handler runs while this function is still
  // waiting.
  WindowTest::onNextModal([&](QWidget* m) {
    auto* d = qobject_cast<QDialog*>(m);
    if (!d) return;
    auto* p = d->findChild<QComboBox*>("mdePasso");
    p->setCurrentIndex(p->findData(step));
    auto* a = d->findChild<QComboBox*>("mdeArea");
    a->setCurrentIndex(a->findData(area));
    auto* g = d->findChild<QPushButton*>("mdeGerar");
    // Read only after both lists are set, since the button and the summary depend on the choices.
    enabled = g->isEnabled();
    if (summary) *summary = d->findChild<QLabel*>("mdeInfo")->text();
    // A disabled button ignores click(), so the dialog has to be rejected or demPoints() would not
    // return.
    if (enabled)
      g->click();
    else
      d->reject();
  });
  w.demPoints();
  return enabled;
}

}  // namespace

// Each test builds its own raster in a temporary directory and its own window, then opens the
// dialog through demPoints(). Some tests generate points and look at the canvas; others only read
// the dialog and reject it.
class TstDemPoints : public QObject {
  Q_OBJECT
 private slots:
  void asGdal_data();
  void asGdal();
  void nothingKeptKeepsLayer();
  void summary_data();
  void summary();
  void preselection_data();
  void preselection();
  void elevationBounds();
  void noDemSaysHow();
};

// The pentagon is concave and its corners lie off the pixel lines: its window is 139.92 m by
// 120.12 m, and cells inside the bounds but in the notch at (700060.13, 7400090.43) have to be
// left out.
void TstDemPoints::asGdal_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<double>("step");
  QTest::addColumn<QList<QPointF>>("perimeter");
  const QList<QPointF> pentagon{{700010.31, 7400010.17}, {700150.23, 7400020.41},
                                {700120.37, 7400130.29}, {700060.13, 7400090.43},
                                {700020.19, 7400120.07}, {700010.31, 7400010.17}};
  // 40 x 30 cells less the 8 x 4 of the block leave 1168 points; at 2 m it is 7500 less 200, so
  // 7300.
  QTest::newRow("whole image, 5 m") << "declared" << 5.0 << QList<QPointF>{};
  QTest::newRow("whole image, 2 m") << "declared" << 2.0 << QList<QPointF>{};
  QTest::newRow("perimeter, 5 m") << "declared" << 5.0 << pentagon;
  // At 5 m the block fills whole cells, so their average is -9999 itself and falls below the lower
  // bound of -1000.
  QTest::newRow("undeclared -9999, 5 m") << "undeclared" << 5.0 << QList<QPointF>{};
  QTest::newRow("undeclared -9999, perimeter, 2 m") << "undeclared" << 2.0 << pentagon;
  QTest::newRow("three bands, 10 m") << "bands" << 10.0 << QList<QPointF>{};
  // Cells of just under 1 m on 2 m pixels: neighbouring points share a pixel's value, with no
  // smoothing between them.
  QTest::newRow("finer than the pixel, 1 m on 2 m") << "coarse" << 1.0 << pentagon;
}

// Compares count, order, names, positions and elevations with expected(), then the line written to
// the history.
void TstDemPoints::asGdal() {
  QFETCH(QString, kind);
  QFETCH(double, step);
  QFETCH(QList<QPointF>, perimeter);
  QTemporaryDir dir;
  const QString dem = makeDem(dir.path(), kind);
  QVERIFY(!dem.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString error, info;
  QVERIFY2(c->addRaster(dem, 31982, &error, &info), qPrintable(error));
  QString area;
  if (!perimeter.isEmpty()) {
    // The layer name doubles as the key by which run() finds the perimeter in the area list.
    area = QStringLiteral("PERIMETRO");
    c->addPolylines({std::vector<QPointF>(perimeter.begin(), perimeter.end())}, area, false);
  }
  QString text;
  QVERIFY(run(*w, step, area, &text));
  // Comparing two booleans checks both ways: the note must appear with three bands and must be
  // absent with one.
  QCOMPARE(text.contains(QStringLiteral("Tem 3 ou mais bandas")), kind == QStringLiteral("bands"));
  const QJsonArray want = expected(dem, step, perimeter);
  // Without this, two empty results would agree and the test would pass having compared nothing.
  QVERIFY(!want.isEmpty());
  QCOMPARE(c->surveyPoints.size(), std::size_t(want.size()));
  double worst = 0;
  for (int i = 0; i < want.size(); ++i) {
    // Names count from 1 while indices count from 0, so the first cell kept is MDE1.
    const CadCanvas::SurveyPoint& p = c->surveyPoints[std::size_t(i)];
    QCOMPARE(p.name, QStringLiteral("MDE%1").arg(i + 1));
    QCOMPARE(p.layer, kLayer);
    QVERIFY(std::fabs(p.x - want[i].toArray()[0].toDouble()) < 1e-6);
    QVERIFY(std::fabs(p.y - want[i].toArray()[1].toDouble()) < 1e-6);
    worst = std::max(worst, std::fabs(p.elevation - want[i].toArray()[2].toDouble()));
  }
  // Elevations get a wider tolerance than positions because the raster stores Float32, whose steps
  // near 800 are about 0.00006. The largest difference is checked once, after the loop, so a
  // failure reports the worst point.
  QVERIFY2(worst < 1e-3, qPrintable(QString::number(worst)));
  // The start values lie beyond any elevation, so the first point replaces both.
  double lo = 1e300, hi = -1e300;
  for (const QJsonValue& v : want) {
    lo = std::min(lo, v.toArray()[2].toDouble());
    hi = std::max(hi, v.toArray()[2].toDouble());
  }
  // Elevations are written the Brazilian way, 812.5 as "812,50", but the number of points goes
  // through a plain arg() and gets no thousands dot: 1168 stays "1168".
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("MDE → %1 ponto(s) com cota (%2 a %3 m) na camada %4, um a cada %5 m. "
                          "Já valem para as Curvas de Nível e o MDT (Ferramentas › Curvas de "
                          "Nível...).")
               .arg(want.size())
               .arg(br.toString(lo, 'f', 2), br.toString(hi, 'f', 2), kLayer,
                    br.toString(step, 'f', 0)));
}

// A run that finds nothing must say so and leave the points of an earlier run in place.
void TstDemPoints::nothingKeptKeepsLayer() {
  QTemporaryDir dir;
  const QString dem = makeDem(dir.path());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString error, info;
  QVERIFY(c->addRaster(dem, 31982, &error, &info));
  // A perimeter that lies wholly over the no-data block.
  c->addPolylines({{{700035, 7400095},
                    {700065, 7400095},
                    {700065, 7400105},
                    {700035, 7400105},
                    {700035, 7400095}}},
                  QStringLiteral("PERIMETRO"), false);
  // Stands for an earlier result on the same layer. Were the layer emptied before the new points
  // are known, this one would be lost.
  c->addSurveyPoints(
      {CadCanvas::SurveyPoint{QStringLiteral("MDE1"), 700001, 7400001, 5, 0.1, 0.1, kLayer}});
  // The answer is prepared before run(), since the message box appears while demPoints() is still
  // working.
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  // The button is still enabled here: the dialog's limit concerns the number of cells, 30 x 10 in
  // this case, and whether they hold data shows only when they are read.
  QVERIFY(run(*w, 1.0, QStringLiteral("PERIMETRO")));
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).text,
           QStringLiteral("Nenhum pixel com altitude dentro da área escolhida."));
  QCOMPARE(c->surveyPoints.size(), std::size_t(1));
  QCOMPARE(c->surveyPoints[0].name, QStringLiteral("MDE1"));
}

// Budget texts and the button: a W x H raster (1 m pixels) at a step.
void TstDemPoints::summary_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<double>("step");
  QTest::addColumn<QString>("tail");
  QTest::addColumn<bool>("enabled");
  // 1000 / 5 by 600 / 5 is 200 x 120 = 24000 cells.
  QTest::newRow("1000 x 600 at 5 m")
      << 1000 << 600 << 5.0 << "<br>Até <b>24.000 pontos</b> (sem contar os pixels sem dado)."
      << true;
  // Exactly 600000 is still accepted; the next row, one column wider, comes to 600600 and is
  // refused.
  QTest::newRow("1000 x 600 at 1 m, at the limit")
      << 1000 << 600 << 1.0 << "<br>Até <b>600.000 pontos</b> (sem contar os pixels sem dado)."
      << true;
  QTest::newRow("1001 x 600 at 1 m, over")
      << 1001 << 600 << 1.0
      << "<br>Até <b>600.600 pontos</b> (sem contar os pixels sem dado). <span "
         "style='color:#ff6b6b'>Pontos demais: "
         "aumente o espaçamento.</span>"
      << false;
}

// Only reads what the dialog shows for a size and step, then rejects it.
void TstDemPoints::summary() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(double, step);
  QFETCH(QString, tail);
  QFETCH(bool, enabled);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("mde.tif"));
  // No pixel is ever written, and SPARSE_OK keeps the empty blocks out of the file, so even the
  // large sizes are cheap to create. The top edge is 7400000 + h, which puts the bottom at 7400000
  // for any height.
  const RunTool::Result r =
      RunTool::python(QStringLiteral(R"(
import sys
from osgeo import gdal, osr
w, h = int(sys.argv[2]), int(sys.argv[3])
d = gdal.GetDriverByName('GTiff').Create(sys.argv[1], w, h, 1, gdal.GDT_Float32, ['SPARSE_OK=TRUE'])
d.SetGeoTransform((700000, 1, 0, 7400000 + h, 0, -1))
s = osr.SpatialReference(); s.ImportFromEPSG(31982); d.SetProjection(s.ExportToWkt())
d = None
)"),
                      {path, QString::number(width), QString::number(height)});
  QCOMPARE(r.exitCode, 0);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString error, info;
  QVERIFY2(w->canvas()->addRaster(path, 31982, &error, &info), qPrintable(error));
  QString text;
  bool wasEnabled = true;
  WindowTest::onNextModal([&](QWidget* m) {
    auto* d = qobject_cast<QDialog*>(m);
    auto* p = d->findChild<QComboBox*>("mdePasso");
    // The step comes first, because the count and the button state follow from it.
    p->setCurrentIndex(p->findData(step));
    text = d->findChild<QLabel*>("mdeInfo")->text();
    wasEnabled = d->findChild<QPushButton*>("mdeGerar")->isEnabled();
    d->reject();
  });
  w->demPoints();
  QCOMPARE(
      text,
      QStringLiteral("Imagem de %1 × %2 px, pixel de 1,000 m, 1 banda(s).").arg(width).arg(height) +
          tail);
  QCOMPARE(wasEnabled, enabled);
  // Closing the dialog without generating must leave the drawing without points.
  QVERIFY(w->canvas()->surveyPoints.empty());
}

void TstDemPoints::preselection_data() {
  QTest::addColumn<QStringList>("titles");
  QTest::addColumn<QStringList>("layers");  // one closed square per layer, in this order
  QTest::addColumn<int>("raster");
  QTest::addColumn<QString>("area");
  // Both titles match, so the expected index is that of the second; the perimeter layer is
  // recognised with its accent.
  QTest::newRow("last match wins") << QStringList{"MDE_voo1", "MDE_voo2"}
                                   << QStringList{"LOTES", "Perímetro"} << 1 << "Perímetro";
  QTest::newRow("no match, first")
      << QStringList{"ortomosaico", "terreno"} << QStringList{"LOTES"} << 0 << "";
  // Lower-case "dsm" inside a longer title is enough, and so is IMOVEL followed by a number.
  QTest::newRow("imovel layer") << QStringList{"terreno", "dsm_final"}
                                << QStringList{"VIAS", "IMOVEL 3"} << 1 << "IMOVEL 3";
}

// Looks at what the dialog has chosen on opening, before anything is touched.
void TstDemPoints::preselection() {
  QFETCH(QStringList, titles);
  QFETCH(QStringList, layers);
  QFETCH(int, raster);
  QFETCH(QString, area);
  QTemporaryDir dir;
  const QString dem = makeDem(dir.path());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The same relief is copied under each title, so the rasters differ in file name alone and only
  // that can steer the choice. Adding them in list order makes the expected index the position in
  // titles.
  for (const QString& t : titles) {
    const QString copy = dir.filePath(t + QStringLiteral(".tif"));
    QVERIFY(QFile::copy(dem, copy));
    QString error, info;
    QVERIFY2(c->addRaster(copy, 31982, &error, &info), qPrintable(error));
  }
  // The squares are identical too, which leaves the layer name as the sole difference between
  // areas.
  for (const QString& l : layers)
    c->addPolylines({{{700010, 7400010},
                      {700050, 7400010},
                      {700050, 7400050},
                      {700010, 7400050},
                      {700010, 7400010}}},
                    l, false);
  // No row expects -1 or "?", so the test fails if the handler never runs.
  int chosenRaster = -1;
  QString chosenArea = QStringLiteral("?");
  WindowTest::onNextModal([&](QWidget* m) {
    auto* d = qobject_cast<QDialog*>(m);
    chosenRaster = d->findChild<QComboBox*>("mdeFonte")->currentIndex();
    chosenArea = d->findChild<QComboBox*>("mdeArea")->currentData().toString();
    d->reject();
  });
  w->demPoints();
  QCOMPARE(chosenRaster, raster);
  QCOMPARE(chosenArea, area);
}

// 9000 m is still an elevation, 9000.5 m is not; names run over the kept cells only.
void TstDemPoints::elevationBounds() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("mde.tif"));
  // Four pixels of 10 m in one row. All four values are exact in Float32, so rounding cannot move
  // one across a bound.
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys
import numpy as np
from osgeo import gdal, osr
d = gdal.GetDriverByName('GTiff').Create(sys.argv[1], 4, 1, 1, gdal.GDT_Float32)
d.SetGeoTransform((700000, 10, 0, 7400010, 0, -10))
s = osr.SpatialReference(); s.ImportFromEPSG(31982); d.SetProjection(s.ExportToWkt())
d.GetRasterBand(1).WriteArray(np.array([[9000, 9000.5, -1000, -1000.5]], np.float32))
d = None
)"),
                                            {path});
  QCOMPARE(r.exitCode, 0);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString error, info;
  QVERIFY(c->addRaster(path, 31982, &error, &info));
  // The step equals the pixel size, so each cell is one pixel and no average blends a valid value
  // with its neighbour.
  QVERIFY(run(*w, 10.0, QString()));
  // The first and third pixels stay. The third has its centre at 700000 + 2.5 x 10 = 700025 and is
  // named MDE2, not MDE3, because dropped cells use up no number.
  QCOMPARE(c->surveyPoints.size(), std::size_t(2));
  QCOMPARE(c->surveyPoints[0].name, QStringLiteral("MDE1"));
  QCOMPARE(c->surveyPoints[0].x, 700005.0);
  QCOMPARE(c->surveyPoints[0].elevation, 9000.0);
  QCOMPARE(c->surveyPoints[1].name, QStringLiteral("MDE2"));
  QCOMPARE(c->surveyPoints[1].x, 700025.0);
  QCOMPARE(c->surveyPoints[1].elevation, -1000.0);
}

// Without an elevation model the warning says how this program takes one in.
void TstDemPoints::noDemSaysHow() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The button is queued before demPoints(), which waits on the warning until it is answered.
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  w->demPoints();
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).text,
           QStringLiteral("Coloque antes o MDE/DEM no desenho: arraste o arquivo .tif para dentro "
                          "da janela.\n\nNo programa que processou o voo do drone, exporte o "
                          "MDE/DEM em GeoTIFF."));
  // Nothing left in the queue confirms that the prepared answer was used.
  QCOMPARE(r.pending(), 0);
}

// These tests open a real window and dialogs, so they need the full application object that
// QTEST_MAIN creates; the guiless variant would not do.
QTEST_MAIN(TstDemPoints)
#include "tst_dempoints.moc"
