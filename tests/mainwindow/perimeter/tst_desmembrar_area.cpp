// Desmembrar Área on the real window: started from its menu entry and its tool bar button,
// the perimeter clicked on the drawing and the dialog driven as a user does; the preview by
// pixel probes of the grabbed canvas; the parcels of the saved drawing read by Python's json
// and measured by shapely; the recompute after typing, a large split off the GUI thread and
// the drawing closed under the dialog; the area text; and the crossing-outline test against
// shapely's `crosses` of non-adjacent edges.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "mainwindow/perimeter/AreaText.h"
#include "mainwindow/perimeter/DesmembrarAreaDialog.h"
#include "mainwindow/stamps/CamposFormatados.h"
#include "perimeter/PolygonSplitRings.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

using Ring = std::vector<QPointF>;
// Lets a Ring be stored in a QVariant, which `addColumn<Ring>` and QFETCH need for the outline
// columns of `refusals_data` and `crossing_data`.
Q_DECLARE_METATYPE(Ring)

namespace {

// A 100 m by 100 m square in UTM-sized coordinates, closed by repeating its first vertex. Its
// 10,000 m², exactly 1 ha, is the base of the expected labels and part counts in the tests that
// use it, so changing a corner changes them all.
const Ring kSquare{
    {500000, 7400000}, {500100, 7400000}, {500100, 7400100}, {500000, 7400100}, {500000, 7400000}};
// The prompt logged when the command starts. Tests that take the history size before starting
// expect it as their first new line.
const QString kPick =
    QStringLiteral("Desmembrar Área — selecione a poligonal fechada a dividir; Esc cancela");

// Only a visible dialog counts: one hidden for the two clicks on the drawing gives null here, as
// does a refused pick. Tests that hide the dialog therefore keep the pointer they got from
// `start`.
DesmembrarAreaDialog* openDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = dynamic_cast<DesmembrarAreaDialog*>(top); d && d->isVisible()) return d;
  return nullptr;
}

// 10,000 vertices of a noisy star in UTM coordinates, about 113 ha.
Ring bigParcel() {
  // The fixed seed gives the same outline on every run, so the expected splits can be recomputed
  // from it.
  QRandomGenerator r(51);
  Ring v;
  for (int i = 0; i < 10000; ++i) {
    // The jitter stays under 0.4 of a step, so the angles keep growing from one vertex to the next
    // and the outline, seen from its centre, cannot fold back over itself.
    const double a = 2 * M_PI * (i + 0.4 * r.generateDouble()) / 10000;
    // The radius lies between 530 and 670 m. The seven lobes are what make horizontal cuts near
    // the north and south ends fall into separate pieces.
    const double radius = 600 + 60 * std::sin(7 * a) + 20 * (r.generateDouble() - 0.5);
    v.emplace_back(650000 + radius * std::cos(a), 7450000 + radius * std::sin(a));
  }
  // The closing repeat is needed: the command refuses an outline whose ends do not meet.
  v.push_back(v.front());
  return v;
}

// QVERIFY and QFAIL leave only this helper, not the test that called it. After a failure here
// `start` still goes on to its click, and the caller's own check of the returned dialog is what
// stops the test.
void startFromToolbar(MainWindow& w) {
  auto* bar = w.findChild<QToolBar*>(QStringLiteral("toolsPalette"));
  QVERIFY(bar);
  bar->show();
  for (QAction* a : bar->actions())
    if (a->text() == QStringLiteral("Desmembrar Área")) {
      // The real button is pressed instead of triggering the action, so the bar has to be shown
      // first for the button to be visible and take the click.
      QWidget* b = bar->widgetForAction(a);
      QVERIFY(b && b->isVisible());
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  QFAIL("no tool bar button");
}

// The drawing with `ring`, the command started, the ring clicked on its first edge.
DesmembrarAreaDialog* start(MainWindow& w, const Ring& ring, bool toolbar = false) {
  // The outline must be in the drawing before the command starts, since the command's first step
  // is a pick on the canvas. The call returns null when the menu entry is not found or no dialog
  // shows after the click.
  CadCanvas* c = w.canvas();
  c->addPolylines({ring}, QStringLiteral("0"), true);
  if (toolbar)
    startFromToolbar(w);
  else if (QAction* a = w.acaoDoMenu(QStringLiteral("Ferramentas › Desmembrar Área")))
    a->trigger();
  else
    return nullptr;
  // The middle of the first edge lies on the outline and away from its corners; for `kSquare` that
  // is (500050, 7400000).
  CanvasClicks::click(c, (ring[0] + ring[1]) / 2);
  return openDialog();
}

// History lines added since `before`, without the empty ones. `before` is the history size read
// ahead of the step under test, so where it is read decides which messages a test has to list.
QStringList lines(const MainWindow& w, int before) {
  QStringList out = WindowTest::newLines(w, before);
  out.removeAll(QString());
  return out;
}

// The polylines of a layer, as stored.
std::vector<Ring> onLayer(CadCanvas* c, const QString& layer) {
  // `polylines` and `polylineLayers` run in parallel, one layer name per polyline at the same
  // index. The vertices are copied into plain vectors so that the result compares directly with a
  // preview or a split, order included.
  std::vector<Ring> out;
  for (std::size_t i = 0; i < c->polylines.size(); ++i)
    if (c->polylineLayers[i] == layer)
      out.emplace_back(c->polylines[i].begin(), c->polylines[i].end());
  return out;
}

// Callers write numbers with a point; it becomes the box's own decimal sign, so "0.3" is typed as
// "0,3" under a comma locale. Ctrl+A selects the old value and the first key replaces it. No Enter
// is sent, so the change is still pending when this returns.
void typeInto(QAbstractSpinBox* box, QString text) {
  text.replace(QLatin1Char('.'), box->locale().decimalPoint());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  WindowTest::keyChars(box, text);
}

// On the indicator of an option, in the middle of a push button.
void click(QAbstractButton* b) {
  // A radio button reacts only over its indicator and label. When the layout stretches it wider
  // than its text, a click in its centre can miss, hence the fixed point near the left edge.
  if (qobject_cast<QRadioButton*>(b))
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
  else
    QTest::mouseClick(b, Qt::LeftButton);
}

// The report for a split in which each parcel is a single polyline. When a cut leaves a parcel in
// pieces the wording differs, and `notchOnePiecePerParcel` spells that one out.
QString applied(int n, const QStringList& labels) {
  return QStringLiteral(
             "Desmembrar Área — %1 parcela(s) criada(s) na camada \"Desmembramento\". %2")
      .arg(n)
      .arg(labels.join(QStringLiteral(" | ")));
}

// Orange rows along a screen column: a row counts when a pixel within three columns of `x`
// has the preview's hue (#ff9800 at any coverage over black); `thick` gets the most such
// pixels of one row.
double orangeShare(const QImage& img, int y0, int y1, int x, int* thick = nullptr) {
  // Needs `y0` <= `y1`, both rows inclusive: 100 to 129 is 30 rows, and 15 rows with a hit give
  // 0.5.
  int hits = 0, most = 0;
  for (int y = y0; y <= y1; ++y) {
    int here = 0;
    for (int dx = -3; dx <= 3; ++dx) {
      const QColor p = img.pixelColor(x + dx, y);
      // Blending over black scales red and green alike, so their ratio stays near 152 / 255 =
      // 0.596 at partial coverage. The red floor drops pixels covered less than about half, and
      // the blue ceiling drops the perimeter's grey.
      if (p.red() >= 120 && p.blue() < 60 && std::fabs(double(p.green()) / p.red() - 0.596) < 0.1)
        ++here;
    }
    hits += here > 0;
    most = std::max(most, here);
  }
  if (thick) *thick = most;
  return double(hits) / (y1 - y0 + 1);
}

}  // namespace

// Each test that needs a window makes its own, so no drawing, history or dialog passes from one
// test to the next and they can run singly or in any order. The `_data` slots supply the rows for
// the test of the same name.
class TstDesmembrarArea : public QObject {
  Q_OBJECT
 private slots:
  void startAndEnd_data();
  void startAndEnd();
  void refusals_data();
  void refusals();
  void degenerate();
  void subdivision_data();
  void subdivision();
  void savedParcels();
  void notchOnePiecePerParcel();
  void twoClicks_data();
  void twoClicks();
  void previewPixels();
  void oneRecomputeAfterTyping();
  void largeSplitOffTheGuiThread();
  void drawingClosed_data();
  void drawingClosed();
  void areaText_data();
  void areaText();
  void crossing_data();
  void crossing();
  void crossingAgainstShapely();
};

// Both ways in and three ways out. The rows differ only in these, since the dialog's first state
// and the cancel message must be the same for all.
void TstDesmembrarArea::startAndEnd_data() {
  QTest::addColumn<bool>("toolbar");
  QTest::addColumn<QString>("end");
  QTest::newRow("menu, Cancel") << false << "cancel";
  QTest::newRow("tool bar, Esc") << true << "esc";
  QTest::newRow("menu, window closed") << false << "close";
}

void TstDesmembrarArea::startAndEnd() {
  QFETCH(bool, toolbar);
  QFETCH(QString, end);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Read before the start, so that the pick prompt is among the new lines.
  const int before = WindowTest::history(*w).size();
  DesmembrarAreaDialog* d = start(*w, kSquare, toolbar);
  QVERIFY(d);
  QCOMPARE(lines(*w, before), QStringList{kPick});
  QCOMPARE(d->windowTitle(), QStringLiteral("Desmembrar Área"));
  QVERIFY(d->minimumWidth() >= 480);
  QStringList texts;
  for (QLabel* l : d->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("Área total"))) texts << l->text();
  QCOMPARE(texts, QStringList{"Área total da poligonal selecionada: 1,0000ha | 10.000,00m²"});
  // Two equal horizontal parts at once; the area mode waits with half the area in hectares.
  QCOMPARE(c->previewPolylines, PolygonSplit::splitEqualParts(kSquare, 0, 2).parts);
  // The preview is compared without any wait: the first split must be done by the time the dialog
  // is up.
  QVERIFY(d->applyButton->isEnabled());
  QVERIFY(d->equalParts->isChecked() && d->horizontal->isChecked());
  QVERIFY(d->count->isEnabled() && d->count->value() == 2);
  QVERIFY(!d->area->isEnabled() && !d->unit->isEnabled());
  // Half of the square's 1 ha. The box is filled although its mode is off, so switching to the
  // area mode begins with a usable value.
  QCOMPARE(d->area->value(), 0.5);
  QCOMPARE(d->unit->currentData().toString(), QStringLiteral("ha"));
  QVERIFY(!d->angle->isEnabled() && !d->twoPoints->isEnabled());
  QCOMPARE(d->message->text(), QString());
  // Values changed, then left.
  typeInto(d->count, QStringLiteral("5"));
  // The pointer turns null when the dialog is destroyed, so the wait below proves it was deleted
  // and not merely hidden.
  QPointer<DesmembrarAreaDialog> keep(d);
  // The button is found by its text, in Portuguese or English, because the standard button's
  // caption depends on whether a Qt translation is loaded.
  if (end == QLatin1String("cancel"))
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Cancelar") || b->text() == QLatin1String("Cancel")) click(b);
  if (end == QLatin1String("esc")) QTest::keyClick(d, Qt::Key_Escape);
  if (end == QLatin1String("close")) d->close();
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
  // All three exits must log the same single line and leave the drawing with just the perimeter,
  // even though a changed count was pending.
  QCOMPARE(lines(*w, before), (QStringList{kPick, "Desmembrar Área — cancelado."}));
  QVERIFY(c->previewPolylines.empty());
  QCOMPARE(c->polylines.size(), std::size_t(1));
  QVERIFY(onLayer(c, QStringLiteral("Desmembramento")).empty());
}

void TstDesmembrarArea::refusals_data() {
  QTest::addColumn<Ring>("ring");
  QTest::addColumn<bool>("esc");
  QTest::addColumn<QString>("last");
  QTest::newRow("Esc at the pick") << kSquare << true << "Desmembrar Área — seleção cancelada.";
  const QString open = QStringLiteral(
      "Desmembrar Área — a poligonal clicada não está fechada. Selecione um contorno fechado com "
      "coordenadas conhecidas.");
  Ring gap = kSquare;
  // Moves the closing vertex to x = 500000.02. A gap of 2 cm already counts as open, so the
  // tolerance for closed ends must stay below it.
  gap.back().rx() += 0.02;
  QTest::newRow("ends 0.02 apart") << gap << false << open;
  // Closed, but with only two distinct points, so it encloses nothing; it gets the same message as
  // an open outline.
  QTest::newRow("three vertices") << Ring{{500000, 7400000}, {500100, 7400000}, {500000, 7400000}}
                                  << false << open;
}

// Each row leaves the pick without a dialog, either by Esc on the canvas or by a click on an
// outline that is refused. `start` is not used because the history must be read between adding the
// outline and starting the command.
void TstDesmembrarArea::refusals() {
  QFETCH(Ring, ring);
  QFETCH(bool, esc);
  QFETCH(QString, last);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({ring}, QStringLiteral("0"), true);
  const int before = WindowTest::history(*w).size();
  w->acaoDoMenu(QStringLiteral("Ferramentas › Desmembrar Área"))->trigger();
  if (esc)
    QTest::keyClick(c, Qt::Key_Escape);
  else
    CanvasClicks::click(c, (ring[0] + ring[1]) / 2);
  QCOMPARE(lines(*w, before), (QStringList{kPick, last}));
  QVERIFY(!openDialog());
  QCOMPARE(c->toolMode, 0);
}

// Three distinct points on one line plus the closing repeat: enough vertices and matching ends, so
// the pick accepts it and the zero area has to be caught by the dialog, which opens with a message
// and nothing to apply.
void TstDesmembrarArea::degenerate() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  DesmembrarAreaDialog* d =
      start(*w, {{500000, 7400000}, {500050, 7400000}, {500100, 7400000}, {500000, 7400000}});
  QVERIFY(d);
  QStringList texts;
  for (QLabel* l : d->findChildren<QLabel*>()) texts << l->text();
  QVERIFY(texts.contains("Área total da poligonal selecionada: 0,0000ha | 0,00m²"));
  // Half of a zero area would be no usable start value, so the box falls back to 1.
  QCOMPARE(d->area->value(), 1.0);
  QCOMPARE(d->message->text(),
           QStringLiteral("A poligonal selecionada tem área praticamente zero."));
  QVERIFY(!d->applyButton->isEnabled());
  QVERIFY(w->canvas()->previewPolylines.empty());
  d->reject();
}

void TstDesmembrarArea::subdivision_data() {
  QTest::addColumn<bool>("byArea");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("squareMetres");
  QTest::addColumn<bool>("vertical");
  QTest::addColumn<QStringList>("labels");
  QTest::addColumn<QString>("failure");
  // Builds the expected labels, numbered from 1, with the program's own formatter. The first row
  // writes its labels out in full and `areaText` pins the format itself.
  const auto parcels = [](QList<double> m2) {
    QStringList out;
    for (int i = 0; i < m2.size(); ++i)
      out << QStringLiteral("Parcela %1: %2").arg(i + 1).arg(fmtAreaHaM2(m2[i]));
    return out;
  };
  // With nothing typed, the count keeps its initial 2; only the direction changes.
  QTest::newRow("one hectare in two, vertical")
      << false << QString() << false << true
      << QStringList{"Parcela 1: 0,5000ha | 5.000,00m²", "Parcela 2: 0,5000ha | 5.000,00m²"}
      << QString();
  QTest::newRow("three equal parts")
      << false << "3" << false << false << parcels({10000.0 / 3, 10000.0 / 3, 10000.0 / 3})
      << QString();
  // Three parcels of 3000 m² leave 1000 m², enough to stand as a fourth parcel.
  QTest::newRow("0.3 ha: a smaller last parcel")
      << true << "0.3" << false << false << parcels({3000, 3000, 3000, 1000}) << QString();
  // Four parcels of 2499 m² take 9996 m². The 4 m² left over is too small for a parcel of its own
  // and goes to the fourth: 2499 + 4 = 2503.
  QTest::newRow("0.2499 ha: the rest joins the last")
      << true << "0.2499" << false << false << parcels({2499, 2499, 2499, 2503}) << QString();
  // 2500 ha is far more than the 1 ha available, so the result is one parcel equal to the
  // perimeter and not an error.
  QTest::newRow("2500 in ha: the whole perimeter")
      << true << "2500" << false << false << parcels({10000}) << QString();
  // The same typed number as the row above, read in the other unit: 10,000 / 2500 = 4 parcels.
  QTest::newRow("2500 in m²") << true << "2500" << true << false
                              << parcels({2500, 2500, 2500, 2500}) << QString();
  // 10,000 / 0.0001 would be 100 million parcels, against a limit of 9,999.
  QTest::newRow("0.0001 m² on 1 ha: too many parcels")
      << true << "0.0001" << true << false << QStringList()
      << "A área desejada daria mais de 9.999 parcelas; informe uma área maior.";
}

void TstDesmembrarArea::subdivision() {
  QFETCH(bool, byArea);
  QFETCH(QString, typed);
  QFETCH(bool, squareMetres);
  QFETCH(bool, vertical);
  QFETCH(QStringList, labels);
  QFETCH(QString, failure);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  DesmembrarAreaDialog* d = start(*w, kSquare);
  QVERIFY(d);
  // The mode is chosen before typing because the area box is disabled while the split is by count.
  if (byArea) click(d->byArea);
  QCOMPARE(d->area->isEnabled(), byArea);
  QCOMPARE(d->count->isEnabled(), !byArea);
  if (vertical) click(d->vertical);
  if (!typed.isEmpty())
    typeInto(byArea ? static_cast<QAbstractSpinBox*>(d->area) : d->count, typed);
  if (squareMetres) {
    // Down on a closed combo box moves to the next entry, here from hectares to square metres.
    d->unit->setFocus();
    QTest::keyClick(d->unit, Qt::Key_Down);
    QCOMPARE(d->unit->currentData().toString(), QStringLiteral("m2"));
    // The number stays; it is read in the new unit.
    QCOMPARE(d->area->value(), typed.toDouble());
  }
  const int before = WindowTest::history(*w).size();
  // A refused value must show its message, disable the apply button and clear the preview left
  // from the opening split, so that no outdated parts stay on the canvas.
  if (!failure.isEmpty()) {
    QTRY_COMPARE_WITH_TIMEOUT(d->message->text(), failure, TimeScale::timeout(5000));
    QVERIFY(!d->applyButton->isEnabled());
    QVERIFY(c->previewPolylines.empty());
    d->reject();
    return;
  }
  QTRY_COMPARE_WITH_TIMEOUT(int(c->previewPolylines.size()), labels.size(),
                            TimeScale::timeout(5000));
  QCOMPARE(d->message->text(), QString());
  QCOMPARE(int(c->previewPolylines.size()), labels.size());
  // Copied, because applying clears the preview; the stored parcels are then compared with exactly
  // what was on screen.
  const std::vector<std::vector<QPointF>> shown = c->previewPolylines;
  QPointer<DesmembrarAreaDialog> keep(d);
  click(d->applyButton);
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
  QCOMPARE(lines(*w, before), QStringList{applied(labels.size(), labels)});
  QCOMPARE(onLayer(c, QStringLiteral("Desmembramento")), shown);
  QVERIFY(c->previewPolylines.empty());
  // A vertical division is a cutting direction of 90 degrees, against 0 for the horizontal one.
  if (vertical) QCOMPARE(shown, PolygonSplit::splitEqualParts(kSquare, 90, 2).parts);
}

void TstDesmembrarArea::savedParcels() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  DesmembrarAreaDialog* d = start(*w, kSquare);
  QVERIFY(d);
  click(d->byArea);
  typeInto(d->area, QStringLiteral("0.3"));
  const int before = WindowTest::history(*w).size();
  // "Aplicar" at once: the pending change is taken first.
  click(d->applyButton);
  // Read without waiting: for this small split, applying has to finish inside the click.
  const QStringList report = lines(*w, before);
  QCOMPARE(report.size(), 1);
  QVERIFY(report[0].startsWith("Desmembrar Área — 4 parcela(s)"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lotes.mrvd"));
  QString error;
  QVERIFY2(c->saveToFile(path, &error), qPrintable(error));
  // Python reads the saved file on its own, so the layer, colour, closing vertex and area of each
  // polyline are checked without the program's reader or its area code.
  const RunTool::Result r = RunTool::python(
      "import sys, json\n"
      "from shapely.geometry import Polygon\n"
      "doc = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "out = []\n"
      "for p in doc['polylines']:\n"
      "  pts = [tuple(v) for v in p['points']]\n"
      "  out.append([p['layer'], p['color'], pts[0] == pts[-1], '%.2f' % Polygon(pts).area])\n"
      "print(json.dumps(out))\n",
      {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonArray got = QJsonDocument::fromJson(r.out).array();
  // The report's labels, in square metres as Python writes them.
  QStringList labelled;
  // The part after the quoted layer name is cut into parcels, and each keeps only its square
  // metres: "Parcela 1: 0,3000ha | 3.000,00m²" gives "3.000,00m²", then "3000.00". The thousands
  // points must go before the comma becomes a point, or the decimal point would be removed with
  // them.
  for (const QString& label : report[0].section(QStringLiteral("\". "), 1).split(" | Parcela "))
    labelled << label.section(QStringLiteral("| "), 1)
                    .remove(QStringLiteral("m²"))
                    .remove('.')
                    .replace(',', '.');
  QCOMPARE(labelled, (QStringList{"3000.00", "3000.00", "3000.00", "1000.00"}));
  // The perimeter comes first, unchanged on its own layer, followed by the parcels in the order of
  // the report; the array comparison checks that order too.
  QJsonArray want;
  want.append(QJsonArray{"0", "#d7dde5", true, "10000.00"});
  for (const QString& m2 : labelled) want.append(QJsonArray{"Desmembramento", "#ffb84d", true, m2});
  QCOMPARE(got, want);
  // One undo takes every parcel away; the perimeter stays.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->polylines.size(), std::size_t(1));
  QVERIFY(onLayer(c, QStringLiteral("Desmembramento")).empty());
}

// A 200 m square with a 40 m wide notch from the north down to its middle, in four equal
// horizontal parts: the last cut crosses the notch, so the fourth parcel is two pieces. Each
// piece is its own polyline, labelled and counted; shapely finds every written polyline a
// valid polygon, the pieces disjoint and together the perimeter, and the areas the labels'.
void TstDesmembrarArea::notchOnePiecePerParcel() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The corners below are offsets from this point, which keeps the notch readable while the test
  // still runs at UTM size.
  const QPointF o(500000, 7400000);
  Ring notch;
  for (const QPointF& p : QList<QPointF>{{0, 0},
                                         {200, 0},
                                         {200, 200},
                                         {120, 200},
                                         {120, 100},
                                         {80, 100},
                                         {80, 200},
                                         {0, 200},
                                         {0, 0}})
    notch.push_back(o + p);
  DesmembrarAreaDialog* d = start(*w, notch);
  QVERIFY(d);
  // The area is 200 x 200 - 40 x 100 = 36,000 m², so 9000 m² a part. The cuts fall at 45, 90 and
  // 143.75 m; above the last one, two arms of 80 x 56.25 m remain, 4500 m² each.
  typeInto(d->count, QStringLiteral("4"));
  // Five outlines for four parcels: three whole ones and the two arms of the fourth.
  QTRY_COMPARE_WITH_TIMEOUT(int(c->previewPolylines.size()), 5, TimeScale::timeout(5000));
  const QString note = QStringLiteral(
      "Peças separadas pelo corte: parcela 4 em 2 peças (4a, 4b). Cada peça é uma polilinha.");
  QCOMPARE(d->message->text(), note);
  const std::vector<Ring> shown = c->previewPolylines;
  const int before = WindowTest::history(*w).size();
  QPointer<DesmembrarAreaDialog> keep(d);
  click(d->applyButton);
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
  // The report counts parcels and polylines apart, repeats the dialog's note, and labels the
  // pieces 4a and 4b with their own areas instead of a sum.
  QCOMPARE(lines(*w, before),
           QStringList{
               QStringLiteral("Desmembrar Área — 4 parcela(s) criada(s) na camada "
                              "\"Desmembramento\", em 5 polilinhas. %1 Parcela 1: 0,9000ha | "
                              "9.000,00m² | Parcela 2: 0,9000ha | 9.000,00m² | Parcela 3: 0,9000ha "
                              "| 9.000,00m² | Parcela 4a: 0,4500ha | 4.500,00m² | Parcela 4b: "
                              "0,4500ha | 4.500,00m²")
                   .arg(note)});
  QCOMPARE(onLayer(c, QStringLiteral("Desmembramento")), shown);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lotes.mrvd"));
  QString error;
  QVERIFY2(c->saveToFile(path, &error), qPrintable(error));
  // No overlap between any two pieces and no difference between their union and the perimeter
  // together show that the split neither loses nor doubles land; the areas alone would not show
  // it.
  const RunTool::Result r = RunTool::python(
      "import sys, json\n"
      "from shapely.geometry import Polygon\n"
      "from shapely.ops import unary_union\n"
      "doc = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "whole = None; parts = []\n"
      "for p in doc['polylines']:\n"
      "  g = Polygon([tuple(v) for v in p['points']])\n"
      "  if p['layer'] == 'Desmembramento': parts.append(g)\n"
      "  else: whole = g\n"
      "out = ['%d polilinhas' % len(parts)]\n"
      "out += ['%s %.5f' % (g.is_valid, g.area) for g in parts]\n"
      "overlap = sum(a.intersection(b).area for i, a in enumerate(parts) for b in parts[i+1:])\n"
      "out.append('sobreposicao %.6f' % overlap)\n"
      "out.append('diferenca %.6f' % unary_union(parts).symmetric_difference(whole).area)\n"
      "print('\\n'.join(out))\n",
      {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QCOMPARE(QString::fromUtf8(r.out).trimmed().split('\n'),
           (QStringList{"5 polilinhas", "True 9000.00000", "True 9000.00000", "True 9000.00000",
                        "True 4500.00000", "True 4500.00000", "sobreposicao 0.000000",
                        "diferenca 0.000000"}));
}

// The direction is a line and not an arrow, so opposite clicks must give one angle: south-west
// would be -135 degrees and is expected as 45, west would be 180 and is expected as 0.
void TstDesmembrarArea::twoClicks_data() {
  QTest::addColumn<QPointF>("from");
  QTest::addColumn<QPointF>("to");
  QTest::addColumn<bool>("escAtSecond");
  QTest::addColumn<double>("angle");
  const QPointF o(500000, 7400000);
  QTest::newRow("north-east") << o + QPointF(30, 30) << o + QPointF(40, 40) << false << 45.0;
  QTest::newRow("south-west, same line")
      << o + QPointF(40, 40) << o + QPointF(30, 30) << false << 45.0;
  QTest::newRow("west") << o + QPointF(40, 30) << o + QPointF(30, 30) << false << 0.0;
  // atan2(30, 1) is about 88.0909 degrees, expected as 88.09 because the result is rounded to two
  // decimals.
  QTest::newRow("steep") << o + QPointF(30, 30) << o + QPointF(31, 60) << false
                         << std::round(std::atan2(30.0, 1.0) * 180 / M_PI * 100) / 100;
  // Two equal points have no direction; the angle is expected to become 0, not to keep the 12.5
  // typed before.
  QTest::newRow("the same point twice")
      << o + QPointF(30, 30) << o + QPointF(30, 30) << false << 0.0;
  // Leaving at the second click must keep the typed 12.5 and bring the dialog back.
  QTest::newRow("Esc at the second click") << o + QPointF(30, 30) << QPointF() << true << 12.5;
}

void TstDesmembrarArea::twoClicks() {
  QFETCH(QPointF, from);
  QFETCH(QPointF, to);
  QFETCH(bool, escAtSecond);
  QFETCH(double, angle);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  DesmembrarAreaDialog* d = start(*w, kSquare);
  QVERIFY(d);
  click(d->manual);
  QVERIFY(d->angle->isEnabled() && d->twoPoints->isEnabled());
  typeInto(d->angle, QStringLiteral("12.5"));
  // Waits until the typed angle has been previewed, so no pending recompute is left to mix with
  // the result of the clicks.
  QTRY_COMPARE_WITH_TIMEOUT(c->previewPolylines,
                            PolygonSplit::splitEqualParts(kSquare, 12.5, 2).parts,
                            TimeScale::timeout(5000));
  const int before = WindowTest::history(*w).size();
  click(d->twoPoints);
  // The dialog steps aside so that the canvas can take the clicks; the same object is shown again
  // afterwards with its choices kept.
  QVERIFY(!d->isVisible());
  // The preview stays while the points are clicked.
  QVERIFY(!c->previewPolylines.empty());
  CanvasClicks::click(c, from);
  if (escAtSecond)
    QTest::keyClick(c, Qt::Key_Escape);
  else
    CanvasClicks::click(c, to);
  QVERIFY(d->isVisible());
  QStringList want{"Desmembrar Área — clique no 1º ponto do sentido de divisão; Esc cancela",
                   "Desmembrar Área — clique no 2º ponto do sentido de divisão; Esc cancela"};
  if (escAtSecond) want << "Desmembrar Área — definição de sentido cancelada.";
  QCOMPARE(lines(*w, before), want);
  QVERIFY(d->manual->isChecked());
  QCOMPARE(d->angle->value(), angle);
  // Compared without a wait: the preview must already match the final angle when the dialog is
  // visible again.
  QCOMPARE(c->previewPolylines, PolygonSplit::splitEqualParts(kSquare, angle, 2).parts);
  d->reject();
  QVERIFY(c->previewPolylines.empty());
}

void TstDesmembrarArea::previewPixels() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  DesmembrarAreaDialog* d = start(*w, kSquare);
  QVERIFY(d);
  // The southern part's west side, drawn once: dashed orange over the perimeter's grey,
  // 1.5 px thick; nothing orange there once the dialog is gone.
  const QPointF low = c->toScreen({500000, 7400010}), high = c->toScreen({500000, 7400040});
  // The side runs straight north, so both points share one screen column and a single x is enough.
  const int x = int(std::lround(low.x()));
  int thick = 0;
  const QImage shown = c->grab().toImage();
  // Screen rows grow downwards, so the northern point gives the first row. The stretch from 10 to
  // 40 m avoids the corner at 0 and the cut at 50 m.
  const double share = orangeShare(shown, int(high.y()), int(low.y()), x, &thick);
  // The gaps of the dashes keep the share well under 1. A solid line would exceed the upper bound,
  // and a preview that was not drawn would fall below the lower one.
  QVERIFY2(share > 0.4 && share < 0.9, qPrintable(QString::number(share)));
  QVERIFY2(thick >= 1 && thick <= 3, qPrintable(QString::number(thick)));
  d->reject();
  QCOMPARE(orangeShare(c->grab().toImage(), int(high.y()), int(low.y()), x), 0.0);
}

void TstDesmembrarArea::oneRecomputeAfterTyping() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  DesmembrarAreaDialog* d = start(*w, kSquare);
  QVERIFY(d);
  // A longer delay gives the four digits time to be typed before the timer can fire; otherwise a
  // slow machine could recompute for 9, 99 or 999.
  d->recomputeDelayMs = int(TimeScale::ms(300));
  const int first = d->recomputeCount;
  typeInto(d->count, QStringLiteral("9999"));
  QCOMPARE(d->recomputeCount, first);
  QTRY_COMPARE_WITH_TIMEOUT(d->recomputeCount, first + 1, TimeScale::timeout(10000));
  // One more full delay, in which a second recompute left over from the earlier digits would show
  // up.
  QTest::qWait(d->recomputeDelayMs);
  QCOMPARE(d->recomputeCount, first + 1);
  QCOMPARE(c->previewPolylines, PolygonSplit::splitEqualParts(kSquare, 0, 9999).parts);
  // Enter right after typing applies what the box says, not what was previewed.
  typeInto(d->count, QStringLiteral("3"));
  const int before = WindowTest::history(*w).size();
  // The parcels are checked right after the key, so Enter must take the typed 3 and apply it in
  // the same call, without waiting for the delay.
  QTest::keyClick(d->count, Qt::Key_Return);
  QCOMPARE(onLayer(c, QStringLiteral("Desmembramento")),
           PolygonSplit::splitEqualParts(kSquare, 0, 3).parts);
  QCOMPARE(lines(*w, before).size(), 1);
}

void TstDesmembrarArea::largeSplitOffTheGuiThread() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const Ring parcel = bigParcel();
  DesmembrarAreaDialog* d = start(*w, parcel);
  QVERIFY(d);
  // Newest result only: two splits run side by side, the older one never shows.
  std::vector<std::size_t> shown;
  // The dialog's own callback is kept and wrapped, so each preview is recorded and still drawn.
  const auto preview = d->preview;
  d->preview = [&shown, preview](const std::vector<std::vector<QPointF>>& parts) {
    shown.push_back(parts.size());
    preview(parts);
  };
  {
    // With signals blocked the new count starts no delayed recompute, so the only splits in this
    // part are the two asked for explicitly below.
    const QSignalBlocker b(d->count);
    d->count->setValue(9998);
  }
  // Must return while the split is still running; the message and the disabled button are the
  // state the user sees until the result arrives.
  d->recompute();
  QCOMPARE(d->message->text(), QStringLiteral("Calculando a divisão…"));
  QVERIFY(!d->applyButton->isEnabled());
  {
    const QSignalBlocker b(d->count);
    d->count->setValue(9997);
  }
  // Asked for while the split into 9998 may still be running. The newer request replaces it, so
  // the older result has to be dropped whenever it arrives.
  d->recompute();
  // The star's tips at the ends are cut apart: each piece is a part of its own.
  const PolygonSplit::Result expected =
      PolygonSplitRings::oneRingPerPart(PolygonSplit::splitEqualParts(parcel, 0, 9997), 0);
  QTRY_COMPARE_WITH_TIMEOUT(d->message->text(), PolygonSplitRings::note(expected),
                            TimeScale::timeout(60000));
  // Leaves time for a late result of the older split to arrive, which would add a second entry to
  // `shown`.
  QTest::qWait(200);
  QCOMPARE(shown, std::vector<std::size_t>{expected.parts.size()});
  // Typed, then Enter at once: the split runs on the pool while the window goes on (a timer
  // of the GUI thread sees it running), and the final result is applied.
  bool sawRunning = false;
  QTimer tick;
  QPointer<DesmembrarAreaDialog> keep(d);
  // Timer events are handled only while the GUI thread is free, so this stays false if the split
  // blocks that thread. `keep` is tested first because the dialog is deleted once the parcels are
  // applied.
  connect(&tick, &QTimer::timeout, this, [&] {
    if (keep && keep->message->text() == QStringLiteral("Calculando a divisão…") &&
        !keep->applyButton->isEnabled())
      sawRunning = true;
  });
  typeInto(d->count, QStringLiteral("9999"));
  // Started after the typing and before Enter, so the ticks cover the wait for the final split.
  tick.start(1);
  QTest::keyClick(d->count, Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(60000));
  tick.stop();
  QVERIFY(sawRunning);
  // The applied parcels must come from 9999, the typed value, and not from the 9997 that was last
  // previewed.
  QCOMPARE(
      onLayer(c, QStringLiteral("Desmembramento")),
      PolygonSplitRings::oneRingPerPart(PolygonSplit::splitEqualParts(parcel, 0, 9999), 0).parts);
  QVERIFY(c->previewPolylines.empty());
}

void TstDesmembrarArea::drawingClosed_data() {
  QTest::addColumn<bool>("hidden");
  QTest::newRow("dialog open") << false;
  QTest::newRow("hidden for the clicks") << true;
}

// The dialog works on a drawing it does not outlive: when that drawing goes, it has to cancel and
// delete itself, whether it is on screen or hidden for the two clicks.
void TstDesmembrarArea::drawingClosed() {
  QFETCH(bool, hidden);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  DesmembrarAreaDialog* d = start(*w, kSquare);
  QVERIFY(d);
  if (hidden) {
    click(d->manual);
    click(d->twoPoints);
    QVERIFY(!d->isVisible());
  }
  QPointer<DesmembrarAreaDialog> keep(d);
  const int before = WindowTest::history(*w).size();
  // Set up before the drawing is closed, because the drawing has unsaved changes and the question
  // about them would otherwise wait for an answer.
  MrvdTestResponder r;
  r.buttonText(QStringLiteral("Não salvar"));
  // The dialog over the drawing holds the window's input: only a hidden one lets the user
  // close the drawing; an open one sees it go some other way (a module, say).
  if (hidden)
    WindowTest::drawings(*w).first()->close();
  else
    delete WindowTest::drawings(*w).first();
  // Deletion is awaited and not just hiding; a hidden dialog would otherwise remain unnoticed
  // after its drawing.
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
  QVERIFY(lines(*w, before).contains(QStringLiteral("Desmembrar Área — cancelado.")));
}

void TstDesmembrarArea::areaText_data() {
  QTest::addColumn<double>("squareMetres");
  QTest::addColumn<QString>("text");
  // 12345.678 m² is 1.2345678 ha, rounded to four decimals as 1,2346, while the square metres keep
  // two: 12.345,68.
  QTest::newRow("12345.678") << 12345.678 << "1,2346ha | 12.345,68m²";
  QTest::newRow("0") << 0.0 << "0,0000ha | 0,00m²";
  QTest::newRow("1e12") << 1e12 << "100.000.000,0000ha | 1.000.000.000.000,00m²";
}

void TstDesmembrarArea::areaText() {
  QFETCH(double, squareMetres);
  QFETCH(QString, text);
  // Two functions write this text, one used for the dialog's labels and one for the stamps'
  // fields; both are held to the same result so that they cannot drift apart.
  QCOMPARE(fmtAreaHaM2(squareMetres), text);
  QCOMPARE(CamposFormatados::areaTexto(squareMetres), text);
}

// Only edges passing through each other count as crossing. Touching at a vertex, a vertex resting
// on another edge and edges lying along each other do not. Closed variants are included because
// the repeated vertex adds an edge of no length, which must not change the answer.
void TstDesmembrarArea::crossing_data() {
  QTest::addColumn<Ring>("ring");
  QTest::addColumn<bool>("crosses");
  const Ring square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  QTest::newRow("square") << square << false;
  QTest::newRow("square with its closing repeat")
      << Ring{square[0], square[1], square[2], square[3], square[0]} << false;
  // The two diagonals, (0,0)-(10,10) and (10,0)-(0,10), pass through each other at (5,5).
  QTest::newRow("bow tie") << Ring{{0, 0}, {10, 10}, {10, 0}, {0, 10}} << true;
  QTest::newRow("bow tie with its closing repeat")
      << Ring{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}} << true;
  QTest::newRow("two squares touching at a vertex")
      << Ring{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}} << false;
  // The vertex (5,0) lies in the middle of the first edge, from (0,0) to (10,0), and the outline
  // turns back there without passing through.
  QTest::newRow("a vertex on another edge")
      << Ring{{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}} << false;
  QTest::newRow("three vertices") << Ring{{0, 0}, {10, 0}, {0, 10}} << false;
  // The edge from (5,0) to (2,0) lies on the first edge; they share a stretch, not a single
  // crossing point.
  QTest::newRow("edges overlapping along a line")
      << Ring{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 0}, {2, 0}, {2, -5}, {0, -5}} << false;
}

void TstDesmembrarArea::crossing() {
  QFETCH(Ring, ring);
  QFETCH(bool, crosses);
  QCOMPARE(MainWindow::polygonHasSelfIntersectionForTesting(ring), crosses);
}

void TstDesmembrarArea::crossingAgainstShapely() {
  QRandomGenerator g(51);
  std::vector<Ring> rings;
  for (int k = 0; k < 150; ++k) {
    // Every second outline sits at UTM size, where rounding in the products of coordinates could
    // turn a touch into a crossing.
    const QPointF at = k % 2 ? QPointF(500000, 7400000) : QPointF();
    Ring ring;
    const int n = 4 + int(g.bounded(20));
    for (int i = 0; i < n; ++i) {
      // Even integers: midpoints are exact, so touching stays touching.
      const double a = 2 * M_PI * (i + g.bounded(0.5)) / n, r = 20 + g.bounded(30);
      // Two even integers sum to an even integer, so the midpoint used below is a whole number and
      // lies exactly on its edge at either origin.
      ring.push_back(at +
                     QPointF(2 * std::round(r * std::cos(a)), 2 * std::round(r * std::sin(a))));
    }
    switch (k % 5) {
      case 1:  // shuffled: mostly crossing
        std::swap(ring[0], ring[std::size_t(n / 2)]);
        break;
      case 2: {  // a vertex put on the midpoint of an edge it is not part of
        const QPointF mid = (ring[0] + ring[1]) / 2;
        ring.insert(ring.begin() + n / 2, mid);
        break;
      }
      case 3: {  // the outline passing twice through one vertex
        // Reflects the outline through its first vertex. The first point added is 2 * copy[0] -
        // copy[0], that same vertex, so the outline passes through it again. The copy is needed
        // because `ring` grows during the loop.
        const Ring copy = ring;
        for (const QPointF& p : copy) ring.push_back(2 * copy[0] - p);
        break;
      }
      default:
        break;
    }
    rings.push_back(ring);
    // Each outline is tested open and closed, 300 in all, so the handling of the closing repeat is
    // compared as well.
    Ring closed = ring;
    closed.push_back(ring.front());
    rings.push_back(closed);
  }
  QJsonArray input;
  for (const Ring& ring : rings) {
    QJsonArray pts;
    for (const QPointF& p : ring) pts.append(QJsonArray{p.x(), p.y()});
    input.append(pts);
  }
  // Neighbouring edges are left out: j starts at i + 2, and the modulo test drops the pair of last
  // and first edge. All outlines go through one Python process by standard input, which answers
  // with one digit per outline, in order.
  const RunTool::Result r = RunTool::python(
      "import sys, json\n"
      "from shapely.geometry import LineString\n"
      "def crosses(p):\n"
      "  n = len(p)\n"
      "  if n <= 3: return False\n"
      "  # an edge of no length crosses nothing\n"
      "  e = [LineString([p[i], p[(i + 1) % n]]) if p[i] != p[(i + 1) % n] else None\n"
      "       for i in range(n)]\n"
      "  return any(e[i] is not None and e[j] is not None and e[i].crosses(e[j])\n"
      "             for i in range(n - 1) for j in range(i + 2, n) if (j + 1) % n != i)\n"
      "print(''.join('1' if crosses(p) else '0' for p in json.load(sys.stdin)))\n",
      {}, QJsonDocument(input).toJson(QJsonDocument::Compact));
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QString expected = QString::fromUtf8(r.out).trimmed();
  QString got;
  for (const Ring& ring : rings)
    got += MainWindow::polygonHasSelfIntersectionForTesting(ring) ? '1' : '0';
  // Compared as whole strings, so the position of a differing digit gives the index of the outline
  // in `rings`.
  QCOMPARE(got, expected);
  // Guards against an empty agreement: the set must hold both crossing and non-crossing outlines,
  // or a constant answer could pass.
  QVERIFY(expected.contains('1') && expected.contains('0'));
}

// Supplies a `main` with a QApplication, which the windows need. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstDesmembrarArea)
#include "tst_desmembrar_area.moc"
