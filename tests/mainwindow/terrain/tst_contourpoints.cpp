// Points with elevation from the drawing's contour lines, on the real window; sample
// positions against shapely's interpolate.
#include "base/MrvdTestResponder.h"
#include "gis/CotasCurvas.h"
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

// Generated points must land on this layer. layerOfTheUser also draws a line of its own here, to
// make the tool ask before it clears the layer.
const QString kLayer = QStringLiteral("CURVAS - PONTOS COM COTA");

// What the dialog showed, copied out before it closes. If no QDialog comes up the defaults stay,
// and an empty info fails the checks on its text.
struct Seen {
  QString info;
  bool enabled = false;
};

// Runs the contour tool once and answers its dialog. The handler is set before contourPoints is
// called, because the dialog is up while that call is still running. With generate false, or with
// the button disabled, the dialog is rejected and nothing is created.
Seen run(MainWindow& w, bool generate, double step = 5) {
  Seen s;
  WindowTest::onNextModal([&](QWidget* m) {
    auto* d = qobject_cast<QDialog*>(m);
    if (!d) return;
    d->findChild<QDoubleSpinBox*>("curvasPasso")->setValue(step);
    s.info = d->findChild<QLabel*>("curvasInfo")->text();
    auto* g = d->findChild<QPushButton*>("curvasGerar");
    s.enabled = g->isEnabled();
    // Clicking a disabled button does nothing and would leave the dialog open, so that case goes
    // to reject.
    if (generate && g->isEnabled())
      g->click();
    else
      d->reject();
  });
  // A direct connection runs the tool inside this call, so s, which the handler fills by
  // reference, is complete when it is returned.
  QMetaObject::invokeMethod(
      &w, [&w] { w.contourPoints(); }, Qt::DirectConnection);
  return s;
}

// Two contours on one layer, each finding its elevation in another way. The first is 23 m long and
// carries 812 itself; the second is 10 + 21.5 = 31.5 m long and has only the text 745,5, 2.5 m
// above its first segment. The third line and its text 900 sit on another layer and must stay out
// of the count of two.
void drawing(CadCanvas* c) {
  const std::vector<QPointF> a{{700000, 7400000}, {700023, 7400000}};
  const std::vector<QPointF> b{{700000, 7400050}, {700010, 7400050}, {700010, 7400071.5}};
  const std::vector<QPointF> far{{700100, 7400100}, {700140, 7400100}};
  c->addPolylines({a, b}, QStringLiteral("Curvas"), false);
  c->addPolylines({far}, QStringLiteral("Outra"), false);
  // Index 0 is the first line added above, so the elevation has to be set after addPolylines and
  // depends on the order of that list.
  LineRecords::setElevation(*c, 0, 812);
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

}  // namespace

// Each test builds its own window, so points, layers and undo steps do not pass from one to the
// next.
class TstContourPoints : public QObject {
  Q_OBJECT
 private slots:
  void samplesAsShapely();
  void layerOfTheUser();
  void fromEzdxfFile();
};

// With a step of 5 the 23 m line gives samples at 0 to 20 and its end, 6 points; the 31.5 m line
// gives 0 to 30 and its end, 8 points. That makes 14 in all.
void TstContourPoints::samplesAsShapely() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  drawing(c);
  const Seen s = run(*w, true, 5);
  QVERIFY2(s.info.startsWith(QStringLiteral("<b>2 curva(s)</b> nas camadas marcadas · <b>1</b> com "
                                            "cota do arquivo · <b>1</b> pelo texto de cota")),
           qPrintable(s.info));
  QVERIFY(s.enabled);
  // The expected sampling: a point at each step from the start, then the last vertex when more
  // than a quarter step is left over. Here 3 m and 1.5 m both exceed 1.25 m. The 1e-9 in the loop
  // keeps an end that falls exactly on a step from being lost to rounding.
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import json
from shapely.geometry import LineString
out = []
for coords, z in [([(700000, 7400000), (700023, 7400000)], 812), ([(700000, 7400050), (700010, 7400050), (700010, 7400071.5)], 745.5)]:
    l = LineString(coords); d = 0.0; last = 0.0
    while d <= l.length + 1e-9:
        p = l.interpolate(d); out.append([p.x, p.y, z]); last = d; d += 5
    if l.length - last > 5 / 4:
        out.append([coords[-1][0], coords[-1][1], z])
print(json.dumps(out))
)"));
  QCOMPARE(r.exitCode, 0);
  const QJsonArray want = QJsonDocument::fromJson(r.out).array();
  // Equal sizes are required before the loop, which indexes both lists with the same i.
  QCOMPARE(c->surveyPoints.size(), std::size_t(want.size()));
  for (int i = 0; i < want.size(); ++i) {
    const CadCanvas::SurveyPoint& p = c->surveyPoints[std::size_t(i)];
    // Numbering runs on from one contour to the next: CN1 to CN6 are on the first line and CN7
    // starts the second.
    QCOMPARE(p.name, QStringLiteral("CN%1").arg(i + 1));
    QCOMPARE(p.layer, kLayer);
    // Neighbouring doubles near 7400000 are about 9.3e-10 apart, so 1e-9 leaves room for one
    // rounding step in y and no more.
    QVERIFY(std::fabs(p.x - want[i].toArray()[0].toDouble()) < 1e-9);
    QVERIFY(std::fabs(p.y - want[i].toArray()[1].toDouble()) < 1e-9);
    QCOMPARE(p.elevation, want[i].toArray()[2].toDouble());
    QCOMPARE(p.color.name(), QStringLiteral("#c8a165"));
  }
  QVERIFY(WindowTest::history(*w).contains(
      QStringLiteral("Curvas de nível → %1 ponto(s) com cota na camada %2 (um a cada 5,0 m). Já "
                     "valem para as Curvas de Nível e o MDT (Ferramentas › Curvas de Nível...).")
          .arg(want.size())
          .arg(kLayer)));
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
    // No answer is queued; the empty call list shows that the tool's own points alone raise no
    // question.
    MrvdTestResponder r;
    run(*w, true, 10);
    QCOMPARE(r.calls().size(), 0);
  }
  const std::size_t second = c->surveyPoints.size();
  // By the quarter-step rule a step of 10 gives 4 + 4 = 8 points against 14 before. Had the points
  // been added to the old ones, the count would have grown.
  QVERIFY(second < first);
  // Something of the user's on the layer: the question; No keeps everything.
  c->addPolylines({{{700200, 7400200}, {700210, 7400210}}}, kLayer, false);
  const std::size_t lines = c->polylines.size();
  {
    MrvdTestResponder r;
    r.button(QMessageBox::No);
    run(*w, true, 5);
    // Nothing pending means the queued No was used up, so the question really appeared.
    QCOMPARE(r.pending(), 0);
    // The question counts only the user's line; the 8 points already on the layer are not in the
    // number.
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
  // Yes clears the whole layer, so the user's line goes with the old points.
  QCOMPARE(c->polylines.size(), lines - 1);
  // Removal and addition are two undo steps.
  c->undo();
  // The first undo takes back only the new points. The layer is then empty, since the removal
  // before them still holds; the second undo brings back the old points and the line.
  QCOMPARE(c->surveyPoints.size(), std::size_t(0));
  c->undo();
  QCOMPARE(c->surveyPoints.size(), second);
  QCOMPARE(c->polylines.size(), lines);
}

// Contours as another program writes them: LWPOLYLINEs with their elevation, one without
// (elevation 0) labelled by a TEXT beside it, opened through the window's DXF reader.
void TstContourPoints::fromEzdxfFile() {
  // The folder is deleted with this object, so it has to outlive the window's reading and the
  // second Python run.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("curvas.dxf"));
  const RunTool::Result made = RunTool::python(QStringLiteral(R"(
import sys, ezdxf
doc = ezdxf.new('R2013')
msp = doc.modelspace()
msp.add_lwpolyline([(330000, 7395000), (330040, 7395010), (330090, 7395005)], dxfattribs={'layer': 'CURVAS', 'elevation': 640})
msp.add_lwpolyline([(330000, 7395030), (330045, 7395041), (330090, 7395032), (330120, 7395060)], dxfattribs={'layer': 'CURVAS', 'elevation': 645.5})
msp.add_lwpolyline([(330000, 7395080), (330060, 7395090)], dxfattribs={'layer': 'CURVAS'})
msp.add_text('650', dxfattribs={'layer': 'COTAS', 'height': 1.5}).set_placement((330030, 7395086))
doc.saveas(sys.argv[1])
)"),
                                               {path});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->openPathAsDrawing(path);
  // The drawing may be ready only after openPathAsDrawing returns, so the test waits for all three
  // lines and takes the canvas pointer after that.
  QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas()->polylines.size() == 3,
                           TimeScale::timeout(20000));
  CadCanvas* c = w->canvas();
  // The lines are about 91.5, 133.3 and 60.8 m long. A step of 7 gives 14, 20 and 9 samples; only
  // the third has more than 1.75 m left over and gains its end, so 44 points are expected.
  const Seen s = run(*w, true, 7);
  // The line without elevation must count as read from the text, though that text is on another
  // layer. At x 330030 the line is at y 7395085, 1 m below the text's position.
  QVERIFY2(s.info.startsWith(QStringLiteral("<b>3 curva(s)</b> nas camadas marcadas · <b>2</b> com "
                                            "cota do arquivo · <b>1</b> pelo texto de cota")),
           qPrintable(s.info));
  // The expected list is read from the same file, in the order of its lines, which the CN numbers
  // must follow. The elevation may come as a number or as a vector, and a zero is replaced by the
  // 650 of the text.
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys, json, ezdxf
from shapely.geometry import LineString
doc = ezdxf.readfile(sys.argv[1])
out = []
for e in doc.modelspace().query('LWPOLYLINE'):
    coords = [(p[0], p[1]) for p in e.get_points('xy')]
    z = e.dxf.elevation[2] if hasattr(e.dxf.elevation, '__len__') else e.dxf.elevation
    if not z: z = 650.0
    l = LineString(coords); d = 0.0; last = 0.0
    while d <= l.length + 1e-9:
        p = l.interpolate(d); out.append([p.x, p.y, z]); last = d; d += 7
    if l.length - last > 7 / 4:
        out.append([coords[-1][0], coords[-1][1], z])
print(json.dumps(out))
)"),
                                            {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonArray want = QJsonDocument::fromJson(r.out).array();
  QCOMPARE(c->surveyPoints.size(), std::size_t(want.size()));
  for (int i = 0; i < want.size(); ++i) {
    const CadCanvas::SurveyPoint& p = c->surveyPoints[std::size_t(i)];
    QCOMPARE(p.name, QStringLiteral("CN%1").arg(i + 1));
    QVERIFY(std::fabs(p.x - want[i].toArray()[0].toDouble()) < 1e-6);
    QVERIFY(std::fabs(p.y - want[i].toArray()[1].toDouble()) < 1e-6);
    QCOMPARE(p.elevation, want[i].toArray()[2].toDouble());
  }
}

QTEST_MAIN(TstContourPoints)
#include "tst_contourpoints.moc"
