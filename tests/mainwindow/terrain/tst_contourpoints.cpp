// Points with elevation from the drawing's contour lines, on the real window; sample
// positions against shapely's interpolate.
#include "base/MrvdTestResponder.h"
#include "gis/CotasCurvas.h"
#include "tests/common/JsonOracle.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString kLayer = QStringLiteral("CURVAS - PONTOS COM COTA");

struct Seen {
  QString info;
  bool enabled = false;
};

Seen run(MainWindow& w, bool generate, double step = 5) {
  Seen s;
  WindowTest::onNextModal([&](QWidget* m) {
    auto* d = qobject_cast<QDialog*>(m);
    if (!d) return;
    d->findChild<QDoubleSpinBox*>("curvasPasso")->setValue(step);
    s.info = d->findChild<QLabel*>("curvasInfo")->text();
    auto* g = d->findChild<QPushButton*>("curvasGerar");
    s.enabled = g->isEnabled();
    if (generate && g->isEnabled()) g->click();
    else d->reject();
  });
  QMetaObject::invokeMethod(&w, [&w] { w.contourPoints(); }, Qt::DirectConnection);
  return s;
}

void drawing(CadCanvas* c) {
  const std::vector<QPointF> a{{700000, 7400000}, {700023, 7400000}};
  const std::vector<QPointF> b{{700000, 7400050}, {700010, 7400050}, {700010, 7400071.5}};
  const std::vector<QPointF> far{{700100, 7400100}, {700140, 7400100}};
  c->addPolylines({a, b}, QStringLiteral("Curvas"), false);
  c->addPolylines({far}, QStringLiteral("Outra"), false);
  QJsonObject stored;
  CotasCurvas::guardar(stored, {a}, {812});
  c->extraData.insert(QStringLiteral("cotasCurvas"), stored);
  CadCanvas::TextLabel t;
  t.x = 700005;
  t.y = 7400052.5;
  t.text = QStringLiteral("Cota: 745,5 m");
  t.height = 1;
  CadCanvas::TextLabel farText = t;
  farText.x = 700120;
  farText.y = 7400105;
  farText.text = QStringLiteral("900");
  c->addTextLabels({t, farText});
}

// Samples every `step` metres along each line by shapely's interpolate, the line's end added
// when the last step falls short of it by more than a quarter step.
QJsonArray shapelySamples(const QJsonArray& lines, double step) {
  const QJsonObject o = jsonOracle(QStringLiteral(R"(
import sys, json
from shapely.geometry import LineString
d = json.load(sys.stdin)
out = []
for line in d['lines']:
    coords, z, step = line['p'], line['z'], d['step']
    l = LineString(coords); t = 0.0; last = 0.0
    while t <= l.length + 1e-9:
        p = l.interpolate(t); out.append([p.x, p.y, z]); last = t; t += step
    if l.length - last > step / 4:
        out.append([coords[-1][0], coords[-1][1], z])
print(json.dumps({'s': out}))
)"),
                                  QJsonObject{{"lines", lines}, {"step", step}});
  return o.value("s").toArray();
}

// The tool's points equal the samples, in order, named and coloured as the tool does.
void compareSamples(const CadCanvas* c, const QJsonArray& want) {
  QCOMPARE(c->surveyPoints.size(), std::size_t(want.size()));
  for (int i = 0; i < want.size(); ++i) {
    const CadCanvas::SurveyPoint& p = c->surveyPoints[std::size_t(i)];
    QCOMPARE(p.name, QStringLiteral("CN%1").arg(i + 1));
    QCOMPARE(p.layer, kLayer);
    QVERIFY(std::fabs(p.x - want[i].toArray()[0].toDouble()) < 1e-9);
    QVERIFY(std::fabs(p.y - want[i].toArray()[1].toDouble()) < 1e-9);
    QCOMPARE(p.elevation, want[i].toArray()[2].toDouble());
    QCOMPARE(p.color.name(), QStringLiteral("#c8a165"));
  }
}

QJsonObject lineJson(const QList<QPointF>& pts, double z) {
  QJsonArray a;
  for (const QPointF& q : pts) a.append(QJsonValue(QJsonArray{q.x(), q.y()}));
  return QJsonObject{{"p", a}, {"z", z}};
}

}  // namespace

class TstContourPoints : public QObject {
  Q_OBJECT
 private slots:
  void samplesAsShapely();
  void layerOfTheUser();
  void fromEzdxfFile();
};

void TstContourPoints::samplesAsShapely() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  drawing(c);
  const Seen s = run(*w, true, 5);
  QVERIFY2(s.info.startsWith(QStringLiteral("<b>2 curva(s)</b> nas camadas marcadas · <b>1</b> com cota do arquivo · <b>1</b> pelo texto de cota")),
           qPrintable(s.info));
  QVERIFY(s.enabled);
  const QJsonArray want = shapelySamples(
      QJsonArray{lineJson({{700000, 7400000}, {700023, 7400000}}, 812),
                 lineJson({{700000, 7400050}, {700010, 7400050}, {700010, 7400071.5}}, 745.5)},
      5);
  compareSamples(c, want);
  QVERIFY(WindowTest::history(*w).contains(
      QStringLiteral("Curvas de nível → %1 ponto(s) com cota na camada %2 (um a cada 5,0 m). Já valem para Curvas de "
                     "Nível, MDT, Zedurizure e Dodu.").arg(want.size()).arg(kLayer)));
}

void TstContourPoints::layerOfTheUser() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  drawing(c);
  run(*w, true, 5);
  const std::size_t first = c->surveyPoints.size();
  QVERIFY(first > 0);
  // A second run over the tool's own points asks nothing and replaces them.
  {
    MrvdTestResponder r;
    run(*w, true, 10);
    QCOMPARE(r.calls().size(), 0);
  }
  const std::size_t second = c->surveyPoints.size();
  QVERIFY(second < first);
  // Something of the user's on the layer: the question; No keeps everything.
  c->addPolylines({{{700200, 7400200}, {700210, 7400210}}}, kLayer, false);
  const std::size_t lines = c->polylines.size();
  {
    MrvdTestResponder r;
    r.button(QMessageBox::No);
    run(*w, true, 5);
    QCOMPARE(r.pending(), 0);
    QVERIFY(r.calls().at(0).text.contains(QStringLiteral("1 objeto(s)")));
  }
  QCOMPARE(c->surveyPoints.size(), second);
  QCOMPARE(c->polylines.size(), lines);
  {
    MrvdTestResponder r;
    r.button(QMessageBox::Yes);
    run(*w, true, 5);
    QCOMPARE(r.pending(), 0);
  }
  QCOMPARE(c->surveyPoints.size(), first);
  QCOMPARE(c->polylines.size(), lines - 1);
  // Removal and addition are two undo steps.
  c->undo();
  QCOMPARE(c->surveyPoints.size(), std::size_t(0));
  c->undo();
  QCOMPARE(c->surveyPoints.size(), second);
  QCOMPARE(c->polylines.size(), lines);
}

// A DXF written by ezdxf: elevations stored on the polylines, and one line known only by the
// elevation text written beside it.
void TstContourPoints::fromEzdxfFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("curvas.dxf"));
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys, ezdxf
doc = ezdxf.new('R2013')
doc.layers.add('CURVAS', color=30)
msp = doc.modelspace()
msp.add_lwpolyline([(700000, 7400000), (700023, 7400000), (700031, 7400012.7)], dxfattribs={'layer': 'CURVAS', 'elevation': 812})
msp.add_lwpolyline([(700100, 7400000), (700140, 7400003), (700160, 7400030), (700100, 7400000)], close=False,
                   dxfattribs={'layer': 'CURVAS', 'elevation': 820.5})
msp.add_lwpolyline([(700000, 7400050), (700010, 7400050), (700010, 7400071.5)], dxfattribs={'layer': 'CURVAS'})
msp.add_text('745,5', dxfattribs={'layer': 'COTAS', 'height': 1, 'insert': (700005, 7400052.5)})
msp.add_lwpolyline([(700300, 7400300), (700340, 7400300)], dxfattribs={'layer': 'OUTRA'})
doc.saveas(sys.argv[1])
)"), {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->openPathAsDrawing(path);
  QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas()->polylines.size() == 4, TimeScale::timeout(20000));
  CadCanvas* c = w->canvas();
  const Seen s = run(*w, true, 4);
  QVERIFY2(s.info.startsWith(QStringLiteral("<b>3 curva(s)</b> nas camadas marcadas · <b>2</b> com cota do arquivo · "
                                            "<b>1</b> pelo texto de cota")),
           qPrintable(s.info));
  QVERIFY(s.enabled);
  const QJsonArray want = shapelySamples(
      QJsonArray{lineJson({{700000, 7400000}, {700023, 7400000}, {700031, 7400012.7}}, 812),
                 lineJson({{700100, 7400000}, {700140, 7400003}, {700160, 7400030}, {700100, 7400000}}, 820.5),
                 lineJson({{700000, 7400050}, {700010, 7400050}, {700010, 7400071.5}}, 745.5)},
      4);
  compareSamples(c, want);
}

QTEST_MAIN(TstContourPoints)
#include "tst_contourpoints.moc"
