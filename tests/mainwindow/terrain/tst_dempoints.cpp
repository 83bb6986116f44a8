// Points with elevation from a DEM of the drawing, against gdal_translate of the same window
// to the same grid, and shapely for the cells inside a perimeter.
#include "base/MrvdTestResponder.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString kLayer = QStringLiteral("MDE - PONTOS COM COTA");

QString makeDem(const QString& dir) {
  const QString path = dir + "/relevo_dem.tif";
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys
import numpy as np
from osgeo import gdal, osr
w, h = 200, 150
d = gdal.GetDriverByName('GTiff').Create(sys.argv[1], w, h, 1, gdal.GDT_Float32)
d.SetGeoTransform((700000, 1, 0, 7400150, 0, -1))
s = osr.SpatialReference(); s.ImportFromEPSG(31982); d.SetProjection(s.ExportToWkt())
y, x = np.mgrid[0:h, 0:w]
a = (800 + 0.3 * x + 0.2 * y + 5 * np.sin(x / 13.0)).astype(np.float32)
a[40:60, 30:70] = -9999
b = d.GetRasterBand(1); b.SetNoDataValue(-9999); b.WriteArray(a)
d = None
)"), {path});
  return r.exitCode == 0 ? path : QString();
}

QJsonArray expected(const QString& dem, double step, const QList<QPointF>& perimeter) {
  QJsonArray poly;
  for (const QPointF& p : perimeter) poly.append(QJsonArray{p.x(), p.y()});
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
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
subprocess.run(['gdal_translate', '-q', '-projwin', repr(left), repr(top), repr(right), repr(bottom),
                '-outsize', str(cols), str(rows), '-r', 'average', dem, out], check=True)
ds = gdal.Open(out); b = ds.GetRasterBand(1); a = b.ReadAsArray().astype(float); nd = b.GetNoDataValue()
pts = []
for r in range(rows):
    for c in range(cols):
        v = a[r, c]
        if (nd is not None and v == nd) or math.isnan(v) or v < -1000 or v > 9000: continue
        x = left + (c + 0.5) * W / cols; y = top - (r + 0.5) * H / rows
        if P is not None and not P.contains(Point(x, y)): continue
        pts.append([x, y, float(v)])
print(json.dumps(pts))
)"), {dem, QString::number(step), QString::fromUtf8(QJsonDocument(poly).toJson(QJsonDocument::Compact))});
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).array();
}

bool run(MainWindow& w, double step, const QString& area) {
  bool enabled = false;
  WindowTest::onNextModal([&](QWidget* m) {
    auto* d = qobject_cast<QDialog*>(m);
    if (!d) return;
    auto* p = d->findChild<QComboBox*>("mdePasso");
    p->setCurrentIndex(p->findData(step));
    auto* a = d->findChild<QComboBox*>("mdeArea");
    a->setCurrentIndex(a->findData(area));
    auto* g = d->findChild<QPushButton*>("mdeGerar");
    enabled = g->isEnabled();
    if (enabled) g->click();
    else d->reject();
  });
  w.demPoints();
  return enabled;
}

}  // namespace

class TstDemPoints : public QObject {
  Q_OBJECT
 private slots:
  void asGdal_data();
  void asGdal();
  void nothingKeptKeepsLayer();
};

void TstDemPoints::asGdal_data() {
  QTest::addColumn<double>("step");
  QTest::addColumn<QList<QPointF>>("perimeter");
  QTest::newRow("whole image, 5 m") << 5.0 << QList<QPointF>{};
  QTest::newRow("whole image, 2 m") << 2.0 << QList<QPointF>{};
  QTest::newRow("perimeter, 5 m") << 5.0
                                  << QList<QPointF>{{700010.31, 7400010.17}, {700150.23, 7400020.41}, {700120.37, 7400130.29},
                                                    {700060.13, 7400090.43}, {700020.19, 7400120.07},
                                                    {700010.31, 7400010.17}};
}

void TstDemPoints::asGdal() {
  QFETCH(double, step);
  QFETCH(QList<QPointF>, perimeter);
  QTemporaryDir dir;
  const QString dem = makeDem(dir.path());
  QVERIFY(!dem.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString error, info;
  QVERIFY2(c->addRaster(dem, 31982, &error, &info), qPrintable(error));
  QString area;
  if (!perimeter.isEmpty()) {
    area = QStringLiteral("PERIMETRO");
    c->addPolylines({std::vector<QPointF>(perimeter.begin(), perimeter.end())}, area, false);
  }
  QVERIFY(run(*w, step, area));
  const QJsonArray want = expected(dem, step, perimeter);
  QVERIFY(!want.isEmpty());
  QCOMPARE(c->surveyPoints.size(), std::size_t(want.size()));
  double worst = 0;
  for (int i = 0; i < want.size(); ++i) {
    const CadCanvas::SurveyPoint& p = c->surveyPoints[std::size_t(i)];
    QCOMPARE(p.name, QStringLiteral("MDE%1").arg(i + 1));
    QCOMPARE(p.layer, kLayer);
    QVERIFY(std::fabs(p.x - want[i].toArray()[0].toDouble()) < 1e-6);
    QVERIFY(std::fabs(p.y - want[i].toArray()[1].toDouble()) < 1e-6);
    worst = std::max(worst, std::fabs(p.elevation - want[i].toArray()[2].toDouble()));
  }
  QVERIFY2(worst < 1e-3, qPrintable(QString::number(worst)));
}

void TstDemPoints::nothingKeptKeepsLayer() {
  QTemporaryDir dir;
  const QString dem = makeDem(dir.path());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString error, info;
  QVERIFY(c->addRaster(dem, 31982, &error, &info));
  // A perimeter that lies wholly over the no-data block.
  c->addPolylines({{{700035, 7400095}, {700065, 7400095}, {700065, 7400105}, {700035, 7400105}, {700035, 7400095}}},
                  QStringLiteral("PERIMETRO"), false);
  c->addSurveyPoints({CadCanvas::SurveyPoint{QStringLiteral("MDE1"), 700001, 7400001, 5, 0.1, 0.1, kLayer}});
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  QVERIFY(run(*w, 1.0, QStringLiteral("PERIMETRO")));
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).text, QStringLiteral("Nenhum pixel com altitude dentro da área escolhida."));
  QCOMPARE(c->surveyPoints.size(), std::size_t(1));
  QCOMPARE(c->surveyPoints[0].name, QStringLiteral("MDE1"));
}

QTEST_MAIN(TstDemPoints)
#include "tst_dempoints.moc"
