// Editing one survey point (double click), the style of all points (Estilo do Ponto) and
// the point brush (MA), on the real window driven as a user would.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/points/SurveyPointText.h"

namespace {

// Builds a point on layer "0" with elevation 12.5; the sizes can be chosen by the test and
// anything not set here keeps the struct's default.
CadCanvas::SurveyPoint point(const QString& name, double x, double y, double marker = 0.5,
                             double text = 0.8, double spacing = 0.01) {
  CadCanvas::SurveyPoint p;
  p.name = name;
  p.x = x;
  p.y = y;
  p.elevation = 12.5;
  p.markerSize = marker;
  p.textHeight = text;
  p.labelSpacing = spacing;
  p.layer = QStringLiteral("0");
  return p;
}

// One line of text per point, in list order, so that a single comparison covers all points and
// also shows that the others were left alone.
QStringList allPoints(const CadCanvas* c) {
  QStringList out;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) out << surveyPointText(p);
  return out;
}

// The eight place buttons share one object name, so the tooltip with the compass direction tells
// them apart.
QToolButton* placeButton(QDialog* d, const QString& tip) {
  for (QToolButton* b : d->findChildren<QToolButton*>(QStringLiteral("positionButton")))
    if (b->toolTip() == tip) return b;
  return nullptr;
}

// Clicks the button, then the item of the menu that pops up at once.
void choose(QToolButton* button, const QString& item) {
  // Scheduled before the click, because the click does not return while the menu is open. The item
  // is captured by value as the callbacks run later.
  QTimer::singleShot(0, [item] {
    QTimer* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, item] {
      // The menu may not be up at the first tick, so the timer looks every 10 ms until a popup is
      // active.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      // Stopped before the item is clicked, so no further tick can click again. deleteLater is
      // used because the timer is still running this very callback.
      poll->deleteLater();
      poll->stop();
      // The mouse goes to the middle of the entry instead of calling trigger, so the menu is used
      // as a user would use it. The text must match exactly.
      for (QAction* a : menu->actions())
        if (a->text() == item)
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    });
    poll->start(10);
  });
  QTest::mouseClick(button, Qt::LeftButton);
}

QString buttons(QDialog* d) {
  QStringList out;
  // The order is fixed by this list and not by the layout. Each entry is the button's caption, a
  // slash and its assignment, for example "Nome  ↑/name".
  for (const char* tip :
       {"Noroeste", "Norte", "Nordeste", "Oeste", "Leste", "Sudoeste", "Sul", "Sudeste"}) {
    QToolButton* b = placeButton(d, QString::fromUtf8(tip));
    out << b->text() + QLatin1Char('/') + b->property("assignment").toString();
  }
  return out.join(QLatin1Char('|'));
}

// Takes drawing coordinates and rounds them to a pixel of the canvas, so the point has to lie in
// the visible part.
void doubleClick(CadCanvas* c, const QPointF& world) {
  QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(world).toPoint());
}

QPushButton* ok(QDialog* d) {
  return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Fields are addressed by position. In the point editor 0 is the elevation, 1 and 2 are x and y, 3
// the marker, 4 the text, 5 the offset and 6 the rotation. In the style dialog 0, 1 and 2 are
// marker, text and offset.
QDoubleSpinBox* field(QDialog* d, int i) {
  return d->findChildren<QDoubleSpinBox*>().at(i);
}

// Typed with the field's own decimal separator.
void setField(QDoubleSpinBox* f, QString typed) {
  // The tests write a comma, as in "101,250"; where the field uses a point, "101.250" is typed.
  // Selecting all first makes the typing replace the old value.
  typed.replace(QLatin1Char(','), f->locale().decimalPoint());
  f->selectAll();
  QTest::keyClicks(f, typed);
}

}  // namespace

// The three parts share the helpers above and a new window per run. Dialog results are mostly
// copied into locals inside the callback and compared after the dialog has closed.
class TstPointEditing : public QObject {
  Q_OBJECT
 private slots:
  void positionMenus_data();
  void positionMenus();
  void editByDoubleClick();
  void style_data();
  void style();
  void styleWithoutPoints();
  void brush();
};

// The rows go through the menu's cases: untouched, both texts on one place, a move that empties
// the old place, and clearing. `boxes` has one digit for each check box, so "10" means name shown
// and elevation hidden.
void TstPointEditing::positionMenus_data() {
  QTest::addColumn<QStringList>("steps");  // "<place>:<item>"
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QString>("boxes");  // Mostrar nome, Mostrar cota Z
  QTest::addColumn<QString>("log");
  QTest::newRow("as CP places it")
      << QStringList{} << "↖/none|Nome  ↑/name|↗/none|←/none|→/none|↙/none|↓/none|↘/none"
      << "10"
      << "nome: Norte; cota: nenhuma";
  QTest::newRow("elevation on the name's place")
      << QStringList{"Norte:Cota"}
      << "↖/none|Nome + Cota  ↑/both|↗/none|←/none|→/none|↙/none|↓/none|↘/none"
      << "11"
      << "nome: Norte; cota: Norte";
  QTest::newRow("name moves east")
      << QStringList{"Leste:Nome"}
      << "↖/none|↑/none|↗/none|←/none|Nome  →/name|↙/none|↓/none|↘/none"
      << "10"
      << "nome: Leste; cota: nenhuma";
  QTest::newRow("clearing the only place")
      << QStringList{"Norte:Limpar"} << "↖/none|↑/none|↗/none|←/none|→/none|↙/none|↓/none|↘/none"
      << "00"
      << "nome: nenhuma; cota: nenhuma";
  // Clearing the elevation's place leaves the name in the north, so this ends in the same state as
  // the first row.
  QTest::newRow("elevation south west, then cleared")
      << QStringList{"Sudoeste:Cota", "Sudoeste:Limpar"}
      << "↖/none|Nome  ↑/name|↗/none|←/none|→/none|↙/none|↓/none|↘/none"
      << "10"
      << "nome: Norte; cota: nenhuma";
}

void TstPointEditing::positionMenus() {
  QFETCH(QStringList, steps);
  QFETCH(QString, expected);
  QFETCH(QString, boxes);
  QFETCH(QString, log);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The first point is the one edited; the second gives the drawing an extent.
  c->addSurveyPoints({point("12", 500000, 7000000), point("13", 500040, 7000030)});
  QString shown, checks;
  WindowTest::onNextDialog(QStringLiteral("Editar Ponto — Marvendo v1.0"), [&](QDialog* d) {
    // A step such as "Norte:Cota" is split at the colon into place and menu item. With no steps
    // the dialog is simply confirmed, which is still logged as an update.
    for (const QString& s : steps) choose(placeButton(d, s.section(':', 0, 0)), s.section(':', 1));
    shown = buttons(d);
    const QList<QCheckBox*> b = d->findChildren<QCheckBox*>();
    checks = QStringLiteral("%1%2").arg(int(b[0]->isChecked())).arg(int(b[1]->isChecked()));
    QTest::mouseClick(ok(d), Qt::LeftButton);
  });
  // Taken before the dialog opens, so newLines gives just the lines this edit adds.
  const int before = WindowTest::history(*w).size();
  doubleClick(c, QPointF(500000, 7000000));
  QCOMPARE(shown, expected);
  QCOMPARE(checks, boxes);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{QStringLiteral("Ponto 12 atualizado — %1; afastamento 0,010 m").arg(log)});
  // After the dialog the keyboard goes back to the command line, so the user can type the next
  // command without a click.
  QCOMPARE(w->focusWidget(), w->commandLine);
}

void TstPointEditing::editByDoubleClick() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Two points share the name "12", which brings up the order row; "X" is unique and must not have
  // one.
  c->addSurveyPoints(
      {point("12", 500000, 7000000), point("12", 500040, 7000030), point("X", 500020, 7000010)});
  const QStringList original = allPoints(c);
  // Cancel changes nothing; the unique name has no order row.
  bool orderShown = true;
  // A new name is entered and then cancelled. `orderShown` starts as true, so the check also fails
  // if the dialog never opened.
  WindowTest::onNextDialog(QStringLiteral("Editar Ponto — Marvendo v1.0"), [&](QDialog* d) {
    orderShown = d->findChild<QLabel*>(QStringLiteral("ordemPonto")) != nullptr;
    d->findChild<QLineEdit*>()->setText(QStringLiteral("Y"));
    QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
  });
  doubleClick(c, QPointF(500020, 7000010));
  QVERIFY(!orderShown);
  QCOMPARE(allPoints(c), original);

  QString order;
  WindowTest::onNextDialog(QStringLiteral("Editar Ponto — Marvendo v1.0"), [&](QDialog* d) {
    order = d->findChild<QLabel*>(QStringLiteral("ordemPonto"))->text();
    auto* name = d->findChild<QLineEdit*>();
    name->clear();
    // The blanks around the name are trimmed: the point ends up as "M-01".
    QTest::keyClicks(name, "  M-01 ");
    setField(field(d, 0), "101,250");
    setField(field(d, 1), "500041,5");
    setField(field(d, 2), "7000031,25");
    // Limits of the fields: marker and text at least 0.001, offset at least 0, rotation from -360
    // to 360. The values typed next lie inside them.
    QCOMPARE((QList<double>{field(d, 3)->minimum(), field(d, 4)->minimum(), field(d, 5)->minimum(),
                            field(d, 6)->minimum(), field(d, 6)->maximum()}),
             (QList<double>{0.001, 0.001, 0, -360, 360}));
    setField(field(d, 3), "0,002");
    setField(field(d, 4), "2,5");
    setField(field(d, 5), "0,01");
    setField(field(d, 6), "45");
    // Moves just the elevation; the name keeps its place in the north, as the log line shows.
    choose(placeButton(d, "Sul"), "Cota");
    QTest::mouseClick(ok(d), Qt::LeftButton);
  });
  const int before = WindowTest::history(*w).size();
  doubleClick(c, QPointF(500040, 7000030));
  // The second point in a list of three, and two of the three carry the name "12".
  QCOMPARE(order, QStringLiteral("ponto 2 de 3 (nome repetido em 2 pontos)"));
  // A copy of the original list with one entry replaced, so the comparison also proves that the
  // other two points did not change.
  QStringList edited = original;
  edited[1] = QStringLiteral(
      "M-01 500041.5000 7000031.2500 z101.25 m0.002 t2.5 s0.01 r45 np2 ep64 n1 e1 L0 sg0/0/0 "
      "c#d7dde5");
  QCOMPARE(allPoints(c), edited);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Ponto M-01 atualizado — nome: Norte; cota: Sul; afastamento 0,010 m"});
  // A blank name changes nothing.
  WindowTest::onNextDialog(QStringLiteral("Editar Ponto — Marvendo v1.0"), [&](QDialog* d) {
    d->findChild<QLineEdit*>()->setText(QStringLiteral("   "));
    QTest::mouseClick(ok(d), Qt::LeftButton);
  });
  doubleClick(c, QPointF(500020, 7000010));
  QCOMPARE(allPoints(c), edited);
  // A single undo returns to the original state. It also shows that the refused blank name added
  // no undo step, or this key would have undone that instead.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(allPoints(c), original);
}

void TstPointEditing::style_data() {
  QTest::addColumn<QList<QPointF>>("places");
  QTest::addColumn<QStringList>(
      "typed");  // marker, text, offset; "" leaves the field; "sugerir" clicks the button first
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("log");
  QTest::addColumn<QString>("sizes");  // marker/text/offset of every point afterwards
  // Three corners of a rectangle of 800 by 600 m. Together the points span the area the suggestion
  // is worked out from.
  const QList<QPointF> rect{{500000, 7000000}, {500800, 7000000}, {500800, 7000600}};
  // The points have markers 0.5, 1 and 1.5 and texts 1, 2 and 3. The suggested marker 1.5 differs
  // from the average 1 and is applied to all. The suggested text 2 equals the average, so it
  // counts as unchanged and the texts stay different.
  QTest::newRow("suggestion for 800 x 600")
      << rect << QStringList{"sugerir", "", ""} << "Sugerir pelo tamanho da área (1,50 m / 2,00 m)"
      << "Estilo do Ponto — tamanho 1,500 m aplicado a 3 ponto(s) (o resto de cada ponto continua "
         "como estava)"
      << "1.5/1/0.01 1.5/2/0.02 1.5/3/0.03";  // the text average was 2.00 already
  QTest::newRow("only the offset")
      << rect << QStringList{"", "", "0,5"} << "Sugerir pelo tamanho da área (1,50 m / 2,00 m)"
      << "Estilo do Ponto — afastamento 0,500 m aplicado a 3 ponto(s) (o resto de cada ponto "
         "continua como estava)"
      << "0.5/1/0.5 1/2/0.5 1.5/3/0.5";
  // The markers average 1.0004 while the field shows 1.000. That rounding gap must not be taken
  // for an edit, so 0.5012 survives.
  QTest::newRow("0.0004 from the average is no change")
      << rect << QStringList{"", "", ""} << "Sugerir pelo tamanho da área (1,50 m / 2,00 m)"
      << "Estilo do Ponto — nada mudou"
      << "0.5012/1/0.01 1/2/0.02 1.5/3/0.03";
  // The field starts at 1.000, and one step of 0.001 is enough to count as a change.
  QTest::newRow("0.001 from it is")
      << rect << QStringList{"1,001", "", ""} << "Sugerir pelo tamanho da área (1,50 m / 2,00 m)"
      << "Estilo do Ponto — tamanho 1,001 m aplicado a 3 ponto(s) (o resto de cada ponto "
         "continua como estava)"
      << "1.001/1/0.01 1.001/2/0.02 1.001/3/0.03";
  // The points are 3 and 4 m apart, and the suggestion stops at its lower bounds, 0.30 m and 0.40
  // m.
  QTest::newRow("close points: floors")
      << QList<QPointF>{{500000, 7000000}, {500003, 7000004}} << QStringList{"sugerir", "", ""}
      << "Sugerir pelo tamanho da área (0,30 m / 0,40 m)"
      << "Estilo do Ponto — tamanho 0,300 m, texto 0,400 m aplicado a 2 ponto(s) (o resto "
         "de cada ponto continua como estava)"
      << "0.3/0.4/0.01 0.3/0.4/0.02";
  QTest::newRow("10 km: ceilings")
      << QList<QPointF>{{500000, 7000000}, {510000, 7000000}} << QStringList{"sugerir", "", ""}
      << "Sugerir pelo tamanho da área (5,00 m / 6,00 m)"
      << "Estilo do Ponto — tamanho 5,000 m, texto 6,000 m aplicado a 2 ponto(s) (o resto de "
         "cada ponto continua como estava)"
      << "5/6/0.01 5/6/0.02";
  // A single point spans no area; the suggestion still gives the lower bounds, and confirming
  // without typing leaves the point as it was.
  QTest::newRow("one point") << QList<QPointF>{{500000, 7000000}} << QStringList{"", "", ""}
                             << "Sugerir pelo tamanho da área (0,30 m / 0,40 m)"
                             << "Estilo do Ponto — nada mudou"
                             << "0.5/1/0.01";
}

void TstPointEditing::style() {
  QFETCH(QList<QPointF>, places);
  QFETCH(QStringList, typed);
  QFETCH(QString, button);
  QFETCH(QString, log);
  QFETCH(QString, sizes);
  // The first marker of the 0.0004 row puts the average 0.0004 above what the field shows.
  const bool nudged = QByteArray(QTest::currentDataTag()).startsWith("0.0004");
  auto marker = [nudged](int i) { return 0.5 * (i + 1) + (nudged && i == 0 ? 0.0012 : 0); };
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  std::vector<CadCanvas::SurveyPoint> pts;
  // The sizes grow with the index, so an average written back by mistake would show on the points.
  for (int i = 0; i < places.size(); ++i)
    pts.push_back(point(QString::number(i + 1), places[i].x(), places[i].y(), marker(i), i + 1,
                        0.01 * (i + 1)));
  c->addSurveyPoints(pts);
  const QStringList original = allPoints(c);
  QString shown;
  QList<double> start;
  WindowTest::onNextDialog(QStringLiteral("Estilo do Ponto — Marvendo v1.0"), [&](QDialog* d) {
    QPushButton* suggest = nullptr;
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text().startsWith(QStringLiteral("Sugerir"))) suggest = b;
    shown = suggest->text();
    // The starting values are read before anything is typed; they are compared with the averages
    // worked out below.
    for (int i = 0; i < 3; ++i) start << field(d, i)->value();
    if (typed[0] == QLatin1String("sugerir"))
      QTest::mouseClick(suggest, Qt::LeftButton);
    else if (!typed[0].isEmpty())
      setField(field(d, 0), typed[0]);
    // An empty entry leaves its field alone, which is how a row shows that untouched sizes are not
    // applied.
    for (int i = 1; i < 3; ++i)
      if (!typed[i].isEmpty()) setField(field(d, i), typed[i]);
    auto* apply = d->findChild<QPushButton*>(QStringLiteral("primaryButton"));
    QCOMPARE(apply->text(), QStringLiteral("Aplicar a todos"));
    QTest::mouseClick(apply, Qt::LeftButton);
  });
  const int before = WindowTest::history(*w).size();
  QAction* entry = nullptr;
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == QStringLiteral("Estilo do Ponto...")) entry = a;
  // Opens the dialog through the menu entry and returns after it has closed, so the captured
  // values can be compared right away.
  entry->trigger();
  QCOMPARE(shown, button);
  const double n = places.size();
  double m = 0, t = 0, s = 0;
  // Works out the averages independently of the dialog, then rounds to the three decimals its
  // fields show. For markers 0.5, 1 and 1.5 that is 1.000.
  for (int i = 0; i < places.size(); ++i) {
    m += marker(i) / n;
    t += (i + 1) / n;
    s += 0.01 * (i + 1) / n;
  }
  QCOMPARE(start, (QList<double>{std::round(m * 1000) / 1000, std::round(t * 1000) / 1000,
                                 std::round(s * 1000) / 1000}));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{log});
  QStringList got;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints)
    got << QStringLiteral("%1/%2/%3").arg(p.markerSize).arg(p.textHeight).arg(p.labelSpacing);
  QCOMPARE(got.join(' '), sizes);
  QCOMPARE(w->focusWidget(), w->commandLine);  // the window may not be active again offscreen
  // Rows without a change have nothing to undo, so the Ctrl+Z check does not apply to them.
  if (log.endsWith(QStringLiteral("nada mudou"))) return;
  // One undo step for all points.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  // One Ctrl+Z gives all points their own former sizes back, so the change must be recorded as a
  // single step.
  QCOMPARE(allPoints(c), original);
}

// With an empty drawing the command shows a message instead of the dialog; no dialog hook is set
// here, and exactly one box must appear.
void TstPointEditing::styleWithoutPoints() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  w->openPointStyleDialog();
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].title, QStringLiteral("Estilo do Ponto"));
  QCOMPARE(r.calls()[0].text, QStringLiteral("Não há pontos cadastrados neste desenho."));
  QCOMPARE(w->focusWidget(), w->commandLine);
}

void TstPointEditing::brush() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The model's sizes differ from the defaults of the other two points, so a copied value cannot
  // be mistaken for one that was there before.
  CadCanvas::SurveyPoint model = point("M", 500000, 7000000, 2.5, 3.5, 0.4);
  model.textRotation = 30;
  c->addSurveyPoints({model, point("A", 500040, 7000030), point("B", 500080, 7000000)});
  const int before = WindowTest::history(*w).size();
  // Typed in lower case; the history and lastCommand show the command in capitals.
  WindowTest::type(*w, QStringLiteral("ma"));
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Comando: MA",
                        "Pincel — 1º clique: o ponto MODELO (que já está com o estilo certo); "
                        "depois clique em cada ponto que "
                        "deve ficar igual a ele (nome/numeração, cota e posição não mudam); Esc ou "
                        "Enter termina"}));
  QCOMPARE(w->lastCommand, QStringLiteral("MA"));
  // The command moves the keyboard from the command line to the canvas, where the clicks and Esc
  // are then handled.
  QVERIFY(c->hasFocus());
  // A copy of the third point's text from before the clicks; that point is never clicked.
  const QString b = surveyPointText(c->surveyPoints[2]);
  // The first click picks the model and the next one paints. Swapping the two would copy in the
  // other direction.
  QTest::mouseClick(c, Qt::LeftButton, {}, c->toScreen(QPointF(500000, 7000000)).toPoint());
  QTest::mouseClick(c, Qt::LeftButton, {}, c->toScreen(QPointF(500040, 7000030)).toPoint());
  QTest::keyClick(c, Qt::Key_Escape);
  const CadCanvas::SurveyPoint& a = c->surveyPoints[1];
  // Position and elevation are still the point's own; marker, text and offset now equal the
  // model's 2.5, 3.5 and 0.4.
  QCOMPARE((QList<double>{a.x, a.y, a.elevation, a.markerSize, a.textHeight, a.labelSpacing}),
           (QList<double>{500040, 7000030, 12.5, 2.5, 3.5, 0.4}));
  QCOMPARE(a.name, QStringLiteral("A"));
  QCOMPARE(surveyPointText(c->surveyPoints[2]), b);
}

// Provides main with a QApplication, which the widgets need; the .moc include below it belongs to
// the Q_OBJECT class in this .cpp.
QTEST_MAIN(TstPointEditing)
#include "tst_pointediting.moc"
