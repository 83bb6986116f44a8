// The contour-line command on the real window: the layer list, the summary after each
// change, the hints in red, "Gerar" writing lines, labels and triangles as two undo steps,
// and the settings written only then.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "base/MrvdTestResponder.h"
#include "gis/DxfExport.h"
#include "terrain/Terreno.h"
#include "tests/common/DxfElevations.h"
#include "tests/common/JsonOracle.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// One survey point of a test. In the rows below an elevation of 0 plays the part of a point
// without elevation.
struct P {
  double x, y, z;
  QString layer;
};

// Names restart at P1 on each call, so a second call on the same canvas repeats names.
void addPoints(CadCanvas* c, const QList<P>& pts) {
  std::vector<CadCanvas::SurveyPoint> out;
  int n = 0;
  for (const P& p : pts) {
    CadCanvas::SurveyPoint s;
    s.name = QStringLiteral("P%1").arg(++n);
    s.x = p.x;
    s.y = p.y;
    s.elevation = p.z;
    s.layer = p.layer;
    out.push_back(s);
  }
  c->addSurveyPoints(out);
}

// The summary shows this text from the moment an option changes until the new result is in. The
// tests use it both to prove that a change was noticed and to know when to go on.
const QString kCalculating = QStringLiteral("Calculando...");

// Returns null when the command refused to open the dialog. The dialog must still be open when the
// activation returns, or the lookup by name would find nothing.
QDialog* openDialog(MainWindow& w) {
  w.activateMdtCurvas();
  auto* d = w.findChild<QDialog*>(QStringLiteral("mdtCurvasDialog"));
  if (d) WindowTest::closeLater(d);
  return d;
}

QString summary(QDialog* d) {
  return d->findChild<QLabel*>(QStringLiteral("mdtResumo"))->text();
}
QPushButton* gerar(QDialog* d) {
  return d->findChild<QPushButton*>(QStringLiteral("mdtGerar"));
}

// Waits for the debounced summary after a change.
bool settled(QDialog* d) {
  // The wait keeps the event loop running, which lets the debounce timer fire. It returns true at
  // once if no recalculation is pending, so a test that needs proof of one must check for the
  // calculating text first.
  return QTest::qWaitFor([d] { return summary(d) != kCalculating; }, TimeScale::timeout(8000));
}

// The summary is compared as raw rich text, so the markup has to match to the character.
QString red(const QString& text) {
  return QStringLiteral("<span style='color:#ff6b6b'>") + text + QStringLiteral("</span>");
}
const QString kNoTriangles = QStringLiteral(
    "Sem triângulos: marque camadas com pelo menos 3 pontos (e confira o lado máximo e o "
    "recorte).");

// A relief over a rectangle: a tilted plane with a bump, points on a jittered grid.
QList<P> relief(double width, double height, int cols, int rows, double z0, double dz,
                const QString& layer) {
  QList<P> out;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      // Inside only, so the border points stay on the rectangle's sides.
      const bool inner = i > 0 && j > 0 && i < cols - 1 && j < rows - 1;
      // Inner points of odd rows move east by 0.013 of width / cols, and the northing shift below
      // depends on the column modulo 3. For 40 m and 9 columns the eastward shift is about 0.06 m,
      // far below the 5 m step, so the points keep their order. Nothing is random: two calls with
      // the same arguments give the same points.
      const double x =
          700000 + width * i / (cols - 1) + (inner && j % 2 ? 0.013 : 0) * width / cols;
      const double y =
          7400000 + height * j / (rows - 1) + (inner ? (i % 3) * 0.007 : 0) * height / rows;
      // Both run from 0 to 1 across the rectangle, so the shape of the relief is the same at any
      // size.
      const double u = (x - 700000) / width, v = (y - 7400000) / height;
      // The plane rises by 0.9 of dz from corner to corner and the bump adds up to 0.4 of dz at
      // the centre. With z0 = 300 and dz = 40 the south-western corner is near 300.31 and the
      // centre near 334. The small constant shifts the elevations away from round values, where
      // contour levels lie.
      out.append({x, y,
                  z0 +
                      dz * (0.6 * u + 0.3 * v +
                            0.4 * std::exp(-8 * ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)))) +
                      0.0137,
                  layer});
    }
  return out;
}

}  // namespace

// QtTest runs each private slot as a test, takes the rows for a test from the slot of the same
// name ending in _data, and calls init before every row.
class TstMdtCurvas : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void refusals();
  void summaries_data();
  void summaries();
  void presetRecomputesOnce();
  void clippingEntries();
  void generate_data();
  void generate();
  void cancelWritesNothing();
  void planeElevationsInDxf();
};

// Starts each row from the defaults. A test that presses "Gerar" leaves its options in the MDT
// group, and the next dialog would open with them. The sync makes the removal visible to settings
// objects opened later.
void TstMdtCurvas::init() {
  QSettings s = WindowTest::settings();
  s.remove(QStringLiteral("MDT"));
  s.sync();
}

// Two refusals in one window: first a drawing with only two points, then no drawing at all. Two
// answers are queued for the two message boxes, and the recorded calls are compared at the end.
void TstMdtCurvas::refusals() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  r.button(QMessageBox::Ok).button(QMessageBox::Ok);
  addPoints(w->canvas(), {{0, 0, 5, "A"}, {10, 0, 6, "A"}});
  // Cleared before each attempt, so the value found afterwards can only come from that attempt.
  w->lastCommand.clear();
  WindowTest::type(*w, QStringLiteral("CN"));
  QCOMPARE(w->lastCommand, QStringLiteral("CN"));
  // With every drawing window deleted the main window has no canvas, which is what the second
  // refusal needs. The canvas is polled until it is null.
  for (QMdiSubWindow* sub : WindowTest::drawings(*w)) delete sub;
  QTRY_VERIFY(w->canvas() == nullptr);
  w->lastCommand.clear();
  w->activateMdtCurvas();
  // The command name is recorded even though the command was refused, and also when it is
  // activated without typing.
  QCOMPARE(w->lastCommand, QStringLiteral("CN"));
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(0).icon, QMessageBox::Information);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Curvas de Nível"));
  QCOMPARE(r.calls().at(0).text,
           QStringLiteral("O desenho precisa de pelo menos 3 pontos com cota.\n\nImporte o "
                          "levantamento em Ferramentas "
                          "> Importar Pontos (arquivo com nome, E, N e cota)."));
  QCOMPARE(r.calls().at(1).icon, QMessageBox::Warning);
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Curvas de Nível"));
  QCOMPARE(r.calls().at(1).text, QStringLiteral("Abra um desenho primeiro."));
  QVERIFY(!w->findChild<QDialog*>(QStringLiteral("mdtCurvasDialog")));
}

void TstMdtCurvas::summaries_data() {
  QTest::addColumn<QList<P>>("points");
  QTest::addColumn<QStringList>("hidden");
  QTest::addColumn<QVariantMap>("settings");
  QTest::addColumn<QStringList>("items");  // text and check state, as shown on opening
  QTest::addColumn<QStringList>("check");  // items the user checks after opening
  QTest::addColumn<QString>("expected");
  QTest::addColumn<bool>("enabled");
  // With the default options the levels between 10.5 and 30.5 are 11 to 30, which is 20 curves.
  // The masters are 15, 20, 25 and 30.
  const QString one = QStringLiteral(
      "<b>3 pontos</b> · 1 triângulos · cotas de 10,50 a 30,50 m (desnível 20,00 m)<br>"
      "<b>20 curvas</b>, 4 mestras");
  // A layer whose elevations are all 0 opens unchecked. Once the user checks it, its zeros count
  // as real elevations: there is a triangle and a range of 0 m, no curve, and "Gerar" is still
  // enabled.
  QTest::newRow("três pontos a 0, marcados depois")
      << QList<P>{{0, 0, 0, "Zero"}, {10, 0, 0, "Zero"}, {0, 10, 0, "Zero"}} << QStringList{}
      << QVariantMap{} << QStringList{"Zero  (3 pontos) [ ]"} << QStringList{"Zero"}
      << QStringLiteral(
             "<b>3 pontos</b> · 1 triângulos · cotas de 0,00 a 0,00 m (desnível 0,00 m)<br><b>0 "
             "curvas</b>, "
             "0 mestras")
      << true;
  // In a layer that has elevations, the point at 0 is counted in the list (4) but left out of the
  // model (3). The layer with nothing but zeros stays unchecked.
  QTest::newRow("camada com cota e sem")
      << QList<P>{{0, 0, 10.5, "Lev"},
                  {10, 0, 20.5, "Lev"},
                  {0, 10, 30.5, "Lev"},
                  {10, 10, 0, "Lev"},
                  {5, 5, 0, "Nada"}}
      << QStringList{} << QVariantMap{}
      << QStringList{"Lev  (4 pontos) [x]", "Nada  (1 pontos) [ ]"} << QStringList{} << one << true;
  // These are the same elevations as in the row before, but the hidden layer opens unchecked, so
  // the model gets no points.
  QTest::newRow("camada oculta") << QList<P>{{0, 0, 10.5, "Oculta"},
                                             {10, 0, 20.5, "Oculta"},
                                             {0, 10, 30.5, "Oculta"}}
                                 << QStringList{"Oculta"} << QVariantMap{}
                                 << QStringList{"Oculta  (3 pontos) [ ]"} << QStringList{}
                                 << red(kNoTriangles) << false;
  // The last point lies 0.4 mm from the first and is dropped as a repeat. The list still counts 4
  // points, while the summary works with 3 and reports the one ignored.
  QTest::newRow("mesmo milímetro")
      << QList<P>{{0, 0, 10.5, "Lev"},
                  {10, 0, 20.5, "Lev"},
                  {0, 10, 30.5, "Lev"},
                  {0.0004, 0, 10.5, "Lev"}}
      << QStringList{} << QVariantMap{} << QStringList{"Lev  (4 pontos) [x]"} << QStringList{}
      << one + QStringLiteral(
                   " · <span style='color:#ffb84d'>1 ponto(s) repetido(s) ignorado(s)</span>")
      << true;
  // No side of the 20 m square fits under 5 m, so no triangle is left. The spacing in the hint
  // agrees with the square root of the area per point: 400 / 4 = 100, hence 10 m.
  QTest::newRow("lado máximo menor que o espaçamento")
      << QList<P>{{0, 0, 1.5, "Q"}, {20, 0, 2.5, "Q"}, {20, 20, 3.5, "Q"}, {0, 20, 4.5, "Q"}}
      << QStringList{} << QVariantMap{{"MDT/ladoMaximo", 5.0}} << QStringList{"Q  (4 pontos) [x]"}
      << QStringList{}
      << red(kNoTriangles +
             QStringLiteral(
                 " O lado máximo (5,0 m) é menor que o espaçamento dos pontos (~10,0 m): use "
                 "0 (sem limite) ou 40 m."))
      << false;
  // A range of 1500 m at 0.05 m would mean about 30,000 levels. The dialog has to refuse with a
  // message and keep the button disabled.
  QTest::newRow("equidistância pequena demais")
      << QList<P>{{0, 0, 1, "R"}, {900, 0, 1501, "R"}, {0, 900, 700, "R"}} << QStringList{}
      << QVariantMap{{"MDT/equidistancia", 0.05}} << QStringList{"R  (3 pontos) [x]"}
      << QStringList{} << red(QStringLiteral("Equidistância pequena demais para este desnível."))
      << false;
  // The counterpart of the first row: the same kind of layer, but the user does not check it.
  QTest::newRow("nenhuma camada com cota")
      << QList<P>{{0, 0, 0, "Z"}, {10, 0, 0, "Z"}, {0, 10, 0, "Z"}} << QStringList{}
      << QVariantMap{} << QStringList{"Z  (3 pontos) [ ]"} << QStringList{} << red(kNoTriangles)
      << false;
}

void TstMdtCurvas::summaries() {
  QFETCH(QList<P>, points);
  QFETCH(QStringList, hidden);
  QFETCH(QVariantMap, settings);
  QFETCH(QStringList, items);
  QFETCH(QStringList, check);
  QFETCH(QString, expected);
  QFETCH(bool, enabled);
  {
    // The stored options must be on disk before the dialog opens, since it takes its starting
    // values from them. The inner scope ends this settings object before the window is built.
    QSettings s = WindowTest::settings();
    for (auto it = settings.begin(); it != settings.end(); ++it) s.setValue(it.key(), it.value());
    s.sync();
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addPoints(c, points);
  for (const QString& l : hidden) {
    // The call flips the visibility, so the check after it makes sure that the layer ended up
    // hidden.
    c->toggleLayer(l);
    QVERIFY(!c->isLayerVisible(l));
  }
  QDialog* d = openDialog(*w);
  QVERIFY(d);
  QVERIFY(d->isVisible());
  auto* list = d->findChild<QListWidget*>(QStringLiteral("mdtCamadasPontos"));
  QStringList shown;
  for (int i = 0; i < list->count(); ++i)
    shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]");
  QCOMPARE(shown, items);
  for (int i = 0; i < list->count(); ++i)
    if (check.contains(list->item(i)->data(Qt::UserRole).toString())) {
      // Items are matched by the layer name in their user data, because the visible text also
      // carries the point count. Each change must show the calculating text and disable "Gerar" at
      // once, so that nobody can generate from a stale summary.
      list->item(i)->setCheckState(Qt::Checked);
      QCOMPARE(summary(d), kCalculating);
      QVERIFY(!gerar(d)->isEnabled());
    }
  // For rows that check nothing this returns at once, as the summary is already filled in when the
  // dialog opens.
  QVERIFY(settled(d));
  QCOMPARE(summary(d), expected);
  QCOMPARE(gerar(d)->isEnabled(), enabled);
  d->reject();
}

void TstMdtCurvas::presetRecomputesOnce() {
  {
    // The stored values differ from the preset's 1 m and 5, so the click really changes both
    // boxes. Otherwise there would be no double change to merge into one recalculation.
    QSettings s = WindowTest::settings();
    s.setValue(QStringLiteral("MDT/equidistancia"), 2.5);
    s.setValue(QStringLiteral("MDT/mestraACada"), 4);
    s.sync();
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  addPoints(w->canvas(), {{0, 0, 10.5, "Lev"}, {10, 0, 20.5, "Lev"}, {0, 10, 30.5, "Lev"}});
  QDialog* d = openDialog(*w);
  QVERIFY(d);
  // Read without waiting, so the first summary has to be complete on opening. At 2.5 m the levels
  // are 12.5, 15, ... 30, which is 8 curves. Every fourth multiple is a multiple of 10 m, so the
  // masters are 20 and 30.
  QCOMPARE(summary(d),
           QStringLiteral(
               "<b>3 pontos</b> · 1 triângulos · cotas de 10,50 a 30,50 m (desnível 20,00 m)<br>"
               "<b>8 curvas</b>, 2 mestras"));
  // This takes a timer child of the dialog by type alone. A second QTimer in the dialog could make
  // the test watch the wrong one.
  auto* timer = d->findChild<QTimer*>();
  QVERIFY(timer);
  QSignalSpy fired(timer, &QTimer::timeout);
  d->findChild<QPushButton*>(QStringLiteral("mdtPreset1e5"))->click();
  QCOMPARE(d->findChild<QDoubleSpinBox*>(QStringLiteral("mdtEquidistancia"))->value(), 1.0);
  QCOMPARE(d->findChild<QDoubleSpinBox*>(QStringLiteral("mdtEquidistancia"))->text(),
           QStringLiteral("1,00 m"));
  QCOMPARE(d->findChild<QSpinBox*>(QStringLiteral("mdtMestraACada"))->value(), 5);
  QCOMPARE(summary(d), kCalculating);
  QVERIFY(settled(d));
  // A second timeout would come after the summary has settled. The extra wait gives it time to
  // happen before the count is taken.
  QTest::qWait(TimeScale::ms(600));
  QCOMPARE(fired.count(), 1);
  QCOMPARE(summary(d),
           QStringLiteral(
               "<b>3 pontos</b> · 1 triângulos · cotas de 10,50 a 30,50 m (desnível 20,00 m)<br>"
               "<b>20 curvas</b>, 4 mestras"));
  // The boxes for triangles and labels only matter to "Gerar".
  d->findChild<QCheckBox*>(QStringLiteral("mdtDesenharTriangulos"))->toggle();
  d->findChild<QCheckBox*>(QStringLiteral("mdtEscreverCotas"))->toggle();
  // Neither box may restart the debounce, so both the text and the timer are checked right after
  // the clicks.
  QVERIFY(summary(d) != kCalculating);
  QVERIFY(!timer->isActive());
  d->reject();
}

void TstMdtCurvas::clippingEntries() {
  {
    QSettings s = WindowTest::settings();
    // The stored layer will hold only an open line and so is no valid choice. The dialog has to
    // fall back to the entry without clipping.
    s.setValue(QStringLiteral("MDT/recorte"), QStringLiteral("Perímetro"));
    s.sync();
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addPoints(c, relief(40, 40, 9, 9, 100, 12, "Lev"));
  const std::vector<QPointF> open{
      {700000, 7400000}, {700040, 7400000}, {700040, 7400040}, {700000, 7400040}};
  // The ends are about 7 mm apart (5 mm each way). The line is not flagged as closed, yet it has
  // to count as a closed area, unlike the one above, whose ends are 40 m apart.
  std::vector<QPointF> nearlyClosed{
      {700010, 7400010}, {700030, 7400010}, {700030, 7400030}, {700010.005, 7400010.005}};
  c->addPolylines({open}, QStringLiteral("Perímetro"), false);
  // "Lote" is added twice and before "Area": the list must show each layer once and in
  // alphabetical order.
  c->addPolylines({nearlyClosed}, QStringLiteral("Lote"), false);
  c->addPolylines({nearlyClosed}, QStringLiteral("Area"), false);
  c->addPolylines({nearlyClosed}, QStringLiteral("Lote"), false);
  QDialog* d = openDialog(*w);
  QVERIFY(d);
  auto* combo = d->findChild<QComboBox*>(QStringLiteral("mdtRecorte"));
  QStringList entries;
  for (int i = 0; i < combo->count(); ++i)
    entries << combo->itemText(i) + "=" + combo->itemData(i).toString();
  QCOMPARE(entries, (QStringList{"(sem recorte)=", "Area=Area", "Lote=Lote"}));
  QCOMPARE(combo->currentIndex(), 0);
  // The summary without clipping, kept to show that choosing an area changes the result.
  const QString whole = summary(d);
  // Clipped by the lot: only the triangles inside it stay.
  combo->setCurrentIndex(2);
  QCOMPARE(summary(d), kCalculating);
  QVERIFY(settled(d));
  QVERIFY2(summary(d) != whole && summary(d).contains(QStringLiteral(" triângulos · ")),
           qPrintable(summary(d)));
  // The expected count comes from running the model builder directly with the same ring as its
  // area. The layer holds that ring twice, and a single copy is enough to predict the count.
  Terreno::OpcoesMdt om;
  om.areas.append(QList<QPointF>(nearlyClosed.begin(), nearlyClosed.end()));
  QList<Terreno::Ponto3> pts;
  for (const P& p : relief(40, 40, 9, 9, 100, 12, "Lev")) pts.append({p.x, p.y, p.z});
  const Terreno::Mdt m = Terreno::gerarMdt(pts, om);
  // The triangle list is flat, with three point indices for each triangle, hence the division by
  // 3.
  QVERIFY(summary(d).contains(QStringLiteral(" · %1 triângulos · ").arg(m.triangulos.size() / 3)));
  d->reject();
}

// The first five columns are options set in the dialog. Decimals, height and spacing are expected
// results: decimals follow the interval, height follows the size of the relief, and the spacing is
// 40 times the height (4.5 gives 180, 0.2 gives 8).
void TstMdtCurvas::generate_data() {
  QTest::addColumn<double>("size");
  QTest::addColumn<double>("interval");
  QTest::addColumn<int>("every");
  QTest::addColumn<bool>("triangles");
  QTest::addColumn<bool>("labels");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<double>("height");
  QTest::addColumn<double>("spacing");
  QTest::newRow("500 m, 1 em 1, triângulos")
      << 500.0 << 1.0 << 5 << true << true << 0 << 4.5 << 180.0;
  QTest::newRow("500 m, 0,5 em 0,5") << 500.0 << 0.5 << 5 << false << true << 1 << 4.5 << 180.0;
  QTest::newRow("5 m, 0,1 em 0,1") << 5.0 << 0.1 << 5 << true << true << 2 << 0.2 << 8.0;
  // Without labels the last three values are compared with nothing, so zeros will do.
  QTest::newRow("sem cotas") << 500.0 << 2.0 << 5 << false << false << 0 << 0.0 << 0.0;
}

// Predicts the outcome by calling the terrain functions on the same points, then compares it with
// the canvas, the history line, the stored options and the undo steps. Matplotlib gives a second
// opinion on the contours that does not depend on this program.
void TstMdtCurvas::generate() {
  QFETCH(double, size);
  QFETCH(double, interval);
  QFETCH(int, every);
  QFETCH(bool, triangles);
  QFETCH(bool, labels);
  QFETCH(int, decimals);
  QFETCH(double, height);
  QFETCH(double, spacing);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // An 11 x 7 grid: 120 triangles whatever the diagonals.
  const QList<P> pts =
      relief(size, size * 0.6, 11, 7, 300, size < 10 ? 3 : 40, QStringLiteral("Levantamento"));
  addPoints(c, pts);
  addPoints(
      c, {{700000 + size / 2, 7400000 + size * 0.3, 0, "Levantamento"}});  // no elevation: left out
  // The layer exists beforehand with its own colour. Generating must keep that colour on the
  // layer, while the new lines still carry the contour colour themselves.
  QVERIFY(c->addLayer(QStringLiteral("CURVAS MESTRAS")));
  c->layerColors[QStringLiteral("CURVAS MESTRAS")] = QColor(Qt::red);
  const std::size_t labelsBefore = c->textLabels.size();
  QDialog* d = openDialog(*w);
  QVERIFY(d);
  d->findChild<QDoubleSpinBox*>(QStringLiteral("mdtEquidistancia"))->setValue(interval);
  d->findChild<QSpinBox*>(QStringLiteral("mdtMestraACada"))->setValue(every);
  d->findChild<QCheckBox*>(QStringLiteral("mdtDesenharTriangulos"))->setChecked(triangles);
  d->findChild<QCheckBox*>(QStringLiteral("mdtEscreverCotas"))->setChecked(labels);
  // Smoothing would move the curves off the straight segments inside the triangles, and the
  // comparison with matplotlib would no longer hold.
  d->findChild<QCheckBox*>(QStringLiteral("mdtSuavizar"))->setChecked(false);
  QVERIFY(settled(d));
  QVERIFY(gerar(d)->isEnabled());
  // Changing the boxes has stored nothing so far, which is what makes the check of the settings
  // after "Gerar" meaningful.
  QVERIFY(!WindowTest::settings().contains(QStringLiteral("MDT/equidistancia")));

  // What the model and contours of those points and options are.
  QList<Terreno::Ponto3> model;
  // The extra point at elevation 0 is absent here. The drawing can only match this model if the
  // command left that point out.
  for (const P& p : pts) model.append({p.x, p.y, p.z});
  const Terreno::Mdt m = Terreno::gerarMdt(model, {});
  QCOMPARE(m.triangulos.size() / 3, 120);
  Terreno::OpcoesCurvas oc;
  oc.equidistancia = interval;
  oc.mestraACada = every;
  const QList<Terreno::Curva> curvas = Terreno::gerarCurvas(m, oc);
  int masters = 0;
  for (const Terreno::Curva& k : curvas) masters += k.mestra;
  // Both kinds of curve must occur, or the comparisons by layer below could pass on empty lists.
  QVERIFY(masters > 0 && masters < curvas.size());

  const int before = WindowTest::history(*w).size();
  QTest::mouseClick(gerar(d), Qt::LeftButton);
  QTRY_VERIFY(!w->findChild<QDialog*>(QStringLiteral("mdtCurvasDialog")));

  // Lines: triangles first, then the contours in their order, each with its own colour.
  std::size_t at = 0;
  if (triangles) {
    // Two counters run together: the first steps over index triples, the second over drawn
    // polylines. The second goes on counting through the contours, so the order of drawing is part
    // of the check.
    for (qsizetype t = 0; t < m.triangulos.size(); t += 3, ++at) {
      const auto& a = m.pontos[m.triangulos[t]];
      const auto& b = m.pontos[m.triangulos[t + 1]];
      const auto& e = m.pontos[m.triangulos[t + 2]];
      // Each triangle is drawn as four vertices, with the first repeated to close it.
      QCOMPARE(c->polylines.at(at),
               CadCanvas::Vertices({{a.x, a.y}, {b.x, b.y}, {e.x, e.y}, {a.x, a.y}}));
      QCOMPARE(c->polylineLayers.at(at), QStringLiteral("MDT"));
      QCOMPARE(c->polylineColors.at(at), QColor(0x4f, 0x5b, 0x66));
      QCOMPARE(c->polylineStyles.at(at).type, 1);
    }
  }
  // The drawn contours, by layer, against matplotlib's tricontour on the same triangles at
  // every multiple of the interval, the masters every `every` multiples.
  QJsonArray px, py, pz, tri, drawnMasters, drawnOthers;
  // The points come from the model and not from the input list, because the triangle indices refer
  // to the model's own points.
  for (const Terreno::Ponto3& p : m.pontos) px.append(p.x), py.append(p.y), pz.append(p.z);
  for (int v : m.triangulos) tri.append(v);
  const std::size_t firstContour = at;
  // When this loop ends the counter equals the number of polylines, and the undo check further
  // down relies on that.
  for (; at < c->polylines.size(); ++at) {
    const bool master = c->polylineLayers.at(at) == QStringLiteral("CURVAS MESTRAS");
    if (!master) QCOMPARE(c->polylineLayers.at(at), QStringLiteral("CURVAS INTERMEDIÁRIAS"));
    QCOMPARE(c->polylineColors.at(at),
             master ? QColor(0xe0, 0xa0, 0x70) : QColor(0x9c, 0x7a, 0x66));
    QCOMPARE(c->polylineStyles.at(at).type, 1);
    QJsonArray line;
    for (const QPointF& q : c->polylines.at(at)) line.append(QJsonArray{q.x(), q.y()});
    (master ? drawnMasters : drawnOthers).append(line);
  }
  QCOMPARE(c->polylines.size() - firstContour, std::size_t(curvas.size()));
  // The script contours the same triangles at every multiple k of the interval; k % every == 0
  // makes a master, so 0.5 m and 5 put 302.5 m (k = 605) among them. Lines are merged and cut into
  // segments keyed by their ends rounded to 0.1 mm, smaller end first, so direction and starting
  // point don't matter. The key sets must be equal, and the coordinates must agree within 1e-6 m.
  const QJsonObject oracle = jsonOracle(QStringLiteral(R"(
import sys, json, math
import numpy as np
import matplotlib
matplotlib.use('Agg')
import matplotlib.pyplot as plt
from matplotlib.tri import Triangulation
from shapely.geometry import MultiLineString, LineString
from shapely.ops import linemerge
d = json.load(sys.stdin)
z = np.array(d['z'])
e, every = d['interval'], d['every']
ks = range(math.ceil(z.min() / e), math.floor(z.max() / e) + 1)
t = Triangulation(np.array(d['x']), np.array(d['y']), np.array(d['t']).reshape(-1, 3))
levels = [k * e for k in ks]
cs = plt.tricontour(t, z, levels=levels)
# Segments keyed by their ends rounded to a tenth of a millimetre, in a fixed order.
def segs(lines):
    lines = [LineString(l) for l in lines if len(l) >= 2]
    out = {}
    if not lines:
        return out
    m = linemerge(MultiLineString(lines))
    for g in (m.geoms if hasattr(m, 'geoms') else [m]):
        c = list(g.coords)
        for a, b in zip(c, c[1:]):
            ka, kb = (round(a[0] * 1e4), round(a[1] * 1e4)), (round(b[0] * 1e4), round(b[1] * 1e4))
            out[(ka, kb) if ka <= kb else (kb, ka)] = (a, b) if ka <= kb else (b, a)
    return out
ref = {True: [], False: []}
for k, segments in zip(ks, cs.allsegs):
    ref[every > 0 and k % every == 0] += [list(map(tuple, s)) for s in segments]
bad = []
for master, ours in ((True, d['masters']), (False, d['others'])):
    a = segs([list(map(tuple, l)) for l in ours]); b = segs(ref[master])
    if a.keys() != b.keys():
        bad.append([master, len(a), len(b), len(a.keys() - b.keys())]); continue
    worst = max((max(abs(a[k][i][j] - b[k][i][j]) for i in (0, 1) for j in (0, 1)) for k in a),
                default=0)
    if worst > 1e-6:
        bad.append([master, worst])
print(json.dumps({'bad': bad, 'masters': len(d['masters'])}))
)"),
                                        QJsonObject{{"x", px},
                                                    {"y", py},
                                                    {"z", pz},
                                                    {"t", tri},
                                                    {"interval", interval},
                                                    {"every", every},
                                                    {"masters", drawnMasters},
                                                    {"others", drawnOthers}});
  // Comparing the list as JSON text makes a failure print which group differed and by how much.
  QCOMPARE(QJsonDocument(oracle.value("bad").toArray()).toJson(QJsonDocument::Compact),
           QByteArray("[]"));
  // Confirms that the script received the masters that were drawn, since two empty groups would
  // also agree.
  QCOMPARE(oracle.value("masters").toInt(), drawnMasters.size());
  QCOMPARE(c->layerColor(QStringLiteral("CURVAS MESTRAS")), QColor(Qt::red));
  QCOMPARE(c->layerColor(QStringLiteral("CURVAS INTERMEDIÁRIAS")), QColor(0x9c, 0x7a, 0x66));
  // The triangle layer may only exist when triangles were asked for.
  QCOMPARE(c->layerNames().contains(QStringLiteral("MDT")), triangles);
  if (triangles) QCOMPARE(c->layerColor(QStringLiteral("MDT")), QColor(0x4f, 0x5b, 0x66));

  // Labels on the masters: the spacing and decimals of the options, the height of the extent.
  const QList<Terreno::RotuloCurva> expectedLabels =
      labels ? Terreno::rotularCurvas(curvas, spacing, decimals) : QList<Terreno::RotuloCurva>{};
  QCOMPARE(c->textLabels.size() - labelsBefore, std::size_t(expectedLabels.size()));
  // Numbers are in the Brazilian form, with dots between thousands and a comma before the
  // decimals. Two decimals give "300,50"; with none, no comma is allowed.
  const QRegularExpression form(decimals ? QStringLiteral("^-?[0-9.]+,[0-9]{%1}$").arg(decimals)
                                         : QStringLiteral("^-?[0-9.]+$"));
  for (qsizetype i = 0; i < expectedLabels.size(); ++i) {
    // The offset skips labels that were on the canvas before, and the rest must follow the order
    // of the expected list.
    const CadCanvas::TextLabel& t = c->textLabels.at(labelsBefore + std::size_t(i));
    QCOMPARE(t.x, expectedLabels[i].x);
    QCOMPARE(t.y, expectedLabels[i].y);
    QCOMPARE(t.rotation, expectedLabels[i].angulo);
    QCOMPARE(t.text, expectedLabels[i].texto);
    QVERIFY2(form.match(t.text).hasMatch(), qPrintable(t.text));
    QCOMPARE(t.height, height);
    QCOMPARE(t.layer, QStringLiteral("CURVAS COTAS"));
    QCOMPARE(t.color, QColor(0xe0, 0xa0, 0x70));
    QCOMPARE(t.horizontalAlign, 1);
    QCOMPARE(t.verticalAlign, 2);
  }
  QCOMPARE(c->layerNames().contains(QStringLiteral("CURVAS COTAS")), labels);

  // The interval is written with two decimals whatever the labels use, so 0.5 reads "0,50". The
  // clauses for labels and triangles are added only when something of that kind was drawn.
  QString line =
      QStringLiteral(
          "Curvas de Nível — %1 curvas (%2 mestras, equidistância %3 m) nas camadas CURVAS "
          "MESTRAS / CURVAS INTERMEDIÁRIAS")
          .arg(curvas.size())
          .arg(masters)
          .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(interval, 'f', 2));
  if (!expectedLabels.isEmpty())
    line += QStringLiteral(", %1 cotas escritas").arg(expectedLabels.size());
  if (triangles) line += QStringLiteral(", 120 triângulos na camada MDT");
  line += QStringLiteral(". Ctrl+Z desfaz.");
  // Comparing the whole list also proves that the command wrote one line and no more.
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{line});

  QSettings s = WindowTest::settings();
  QCOMPARE(s.value(QStringLiteral("MDT/equidistancia")).toDouble(), interval);
  QCOMPARE(s.value(QStringLiteral("MDT/mestraACada")).toInt(), every);
  QCOMPARE(s.value(QStringLiteral("MDT/desenharTriangulos")).toBool(), triangles);
  QCOMPARE(s.value(QStringLiteral("MDT/escreverCotas")).toBool(), labels);
  QCOMPARE(s.value(QStringLiteral("MDT/suavizar")).toBool(), false);
  // These two were not touched in the dialog and are stored with their defaults: 0 for no limit on
  // the side and an empty name for no clipping.
  QCOMPARE(s.value(QStringLiteral("MDT/ladoMaximo")).toDouble(), 0.0);
  QCOMPARE(s.value(QStringLiteral("MDT/recorte")).toString(), QString());

  // Labels go with the first Ctrl+Z, lines and triangles with the second.
  c->setFocus();
  if (labels) {
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c->textLabels.size(), labelsBefore);
    // The first undo removes the labels alone, and all lines must still be there. Without labels
    // that step does not exist, and a single undo clears the drawing.
    QCOMPARE(c->polylines.size(), at);
  }
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->polylines.size(), std::size_t(0));
  // The undo must stop short of the survey points: the 77 of the grid and the one without
  // elevation remain.
  QCOMPARE(c->surveyPoints.size(), std::size_t(pts.size() + 1));
}

void TstMdtCurvas::cancelWritesNothing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addPoints(c, relief(100, 60, 6, 5, 50, 10, "Lev"));
  QDialog* d = openDialog(*w);
  QVERIFY(d);
  // An option is changed first, so there is something that cancelling could wrongly store.
  d->findChild<QDoubleSpinBox*>(QStringLiteral("mdtEquidistancia"))->setValue(0.5);
  QVERIFY(settled(d));
  // Taken after the summary has settled, so any line written by cancelling would show as a
  // difference.
  const QStringList historyBefore = WindowTest::history(*w);
  QPushButton* cancel = nullptr;
  // The button is looked up by its visible text, so rewording it breaks this test.
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Cancelar")) cancel = b;
  QVERIFY(cancel);
  QTest::mouseClick(cancel, Qt::LeftButton);
  QTRY_VERIFY(!w->findChild<QDialog*>(QStringLiteral("mdtCurvasDialog")));
  QCOMPARE(c->polylines.size(), std::size_t(0));
  QCOMPARE(c->textLabels.size(), std::size_t(0));
  QCOMPARE(WindowTest::history(*w), historyBefore);
  // The init slot removed the whole group, so its presence here would mean that opening, editing
  // or cancelling had stored something.
  QVERIFY(WindowTest::settings().childGroups().indexOf(QStringLiteral("MDT")) < 0);
  // Closing the dialog hands the keyboard back to the command line. The focus may arrive a little
  // later, so it is polled.
  QTRY_COMPARE(QApplication::focusWidget(), w->commandLine);
}

// 25 survey points on the plane z = 800 + 0,1·(E − 500 000): the nine contours reach the DXF
// export at their own elevations, 801 to 809 m, each on its easting (E = 500 000 + 10·(z − 800)).
void TstMdtCurvas::planeElevationsInDxf() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QList<P> pts;
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) {
      // Eastings run from 500,005 to 500,095, so elevations go from 800.5 to 809.5 and the whole
      // metres inside are 801 to 809. The middle column (500,050) lies exactly at 805: that
      // contour runs through data points and along triangle sides, and must still come out once.
      const double e = 500005 + 22.5 * i;
      pts.append({e, 7400000 + 22.5 * j, 800 + 0.1 * (e - 500000), QStringLiteral("Levantamento")});
    }
  addPoints(c, pts);
  QDialog* d = openDialog(*w);
  QVERIFY(d);
  d->findChild<QDoubleSpinBox*>(QStringLiteral("mdtEquidistancia"))->setValue(1);
  d->findChild<QSpinBox*>(QStringLiteral("mdtMestraACada"))->setValue(5);
  d->findChild<QCheckBox*>(QStringLiteral("mdtDesenharTriangulos"))->setChecked(false);
  d->findChild<QCheckBox*>(QStringLiteral("mdtEscreverCotas"))->setChecked(false);
  // Straight contours are needed here, since each one is checked against a fixed easting.
  d->findChild<QCheckBox*>(QStringLiteral("mdtSuavizar"))->setChecked(false);
  QVERIFY(settled(d));
  QTest::mouseClick(gerar(d), Qt::LeftButton);
  QTRY_VERIFY(!w->findChild<QDialog*>(QStringLiteral("mdtCurvasDialog")));
  const QStringList lines = DxfElevations::of(DxfExport::build(*c, false));
  QStringList zs;
  for (const QString& l : lines) {
    // Each entry has the coordinates before the first space, with the easting up to the comma, and
    // the elevation after it.
    const QString z = l.section(' ', 1);
    const double e = l.section(' ', 0, 0).section(',', 0, 0).toDouble();
    // This ties each elevation to its place: 803 must lie at 500,030, within a millimetre. A right
    // set of elevations on the wrong lines would fail here.
    QVERIFY2(std::fabs(e - (500000 + 10 * (z.toDouble() - 800))) < 1e-3, qPrintable(l));
    zs << z;
  }
  // The order of export does not matter. Sorting as text works because every value has three
  // digits.
  std::sort(zs.begin(), zs.end());
  // The exact list also rules out a contour exported twice, split in pieces or left at elevation
  // 0.
  QCOMPARE(zs, (QStringList{"801", "802", "803", "804", "805", "806", "807", "808", "809"}));
}

QTEST_MAIN(TstMdtCurvas)
#include "tst_mdtcurvas.moc"
