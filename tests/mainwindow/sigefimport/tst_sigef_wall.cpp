// "Parede SIGEF" on the real window: PS typed, vertices clicked on two perimeters, the pick
// ended open or closed, the scale dialog answered; the points and the polyline compared
// whole, the points at the nodes copied (the later of two at one spot), the scale rule,
// the cancels and every line written.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "mainwindow/sigefimport/SigefWallScaleDialog.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

using SP = CadCanvas::SurveyPoint;

// Flattens a point into one string, so a failed comparison prints both points whole. The first
// call fills %1 to %9 together; each later arg() fills the lowest place left, %10 upwards, so
// those calls must keep the order of the format. Positions and sizes are compared to six decimals,
// elevation to three.
QString pointText(const SP& p) {
  return QStringLiteral(
             "%1 %2,%3 z=%4 m=%5 t=%6 %7 %8%9 r=%10 np=%11 ep=%12 ls=%13 s=%14/%15/%16 %17")
      .arg(p.name, QString::number(p.x, 'f', 6), QString::number(p.y, 'f', 6),
           QString::number(p.elevation, 'f', 3), QString::number(p.markerSize, 'f', 6),
           QString::number(p.textHeight, 'f', 6), p.layer, QString::number(p.showName),
           QString::number(p.showElevation))
      .arg(p.textRotation)
      .arg(p.namePositions)
      .arg(p.elevationPositions)
      .arg(p.labelSpacing)
      .arg(p.sigmaX)
      .arg(p.sigmaY)
      .arg(p.sigmaZ)
      .arg(p.color.name());
}

// Two perimeters; points at some of their vertices, two of them at one spot.
struct Drawing {
  // The two perimeters share the vertex (1100, 2000). The vertices (1100, 2100) and (1000, 2100)
  // have no point near them, so picking them must create one.
  std::vector<QPointF> a{{1000, 2000}, {1100, 2000}, {1100, 2100}, {1000, 2100}};
  std::vector<QPointF> b{{1100, 2000}, {1200, 2000}, {1200, 1900}};
  std::vector<SP> points;
  // Fills the canvas and keeps the same points in `points`, from which the tests later build the
  // copies they expect.
  explicit Drawing(CadCanvas* c) {
    SP p;
    p.name = "QXZA-M-0001";
    p.x = 1000.004;  // 4 mm from the vertex
    p.y = 2000;
    p.elevation = 812.5;
    p.sigmaX = 0.05;
    p.sigmaY = 0.06;
    p.sigmaZ = 0.12;
    p.showElevation = true;
    p.textRotation = 45;
    p.namePositions = 3;
    p.labelSpacing = 0.5;
    p.color = QColor("#00ff00");
    p.layer = "Lote";
    points.push_back(p);
    SP q = p;
    // Same place as the next point but with another name, elevation and sigmaZ, so a copy taken
    // from the wrong one of the pair shows up in the comparison.
    q.name = "ANTIGO";
    q.x = 1100;
    q.elevation = 1;
    points.push_back(q);
    q.name = "QXZA-M-0002";  // the later one at the same spot
    q.elevation = 2;
    q.sigmaZ = 0.3;
    points.push_back(q);
    SP far = p;
    far.name = "LONGE";
    // With the 4 mm of the first point this brackets the matching distance: 0.004 must still
    // match, 0.02 must not.
    far.x = 1200.02;  // 2 cm away: no copy
    far.y = 1900;
    points.push_back(far);
    c->addSurveyPoints(points);
    c->addPolylines({a, b}, "Lote", true);
  }
};

// The window's layout after the typed line (the history grows, the drawing shrinks) is
// done before positions are taken.
void settle(CadCanvas* c) {
  // The wait runs the event loop, which lets pending resize and layout events through; toScreen()
  // called earlier could map to pixels that are no longer right.
  QTest::mouseMove(c, c->rect().center());
  QTest::qWait(50);
}

// The world position is rounded to a whole pixel, so a click can land slightly off the vertex; the
// exact coordinates expected later depend on the pick snapping to it.
void clickAt(CadCanvas* c, const QPointF& world, Qt::MouseButton button = Qt::LeftButton) {
  const QPoint at = c->toScreen(world).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, button, Qt::NoModifier, at);
}

struct Answer {
  QString layer;  // empty keeps "Parede_SIGEF"
  QString scale;  // typed into the box and finished; empty keeps "1:1000"
  bool cancel = false;
};

// What the dialog showed just before its button was pressed. The numbers come from the spin boxes'
// values, the strings from their displayed text with suffix and decimal comma.
struct Seen {
  QString summary;
  double point = 0, text = 0;
  QString pointShown, textShown;
};

// Call this before the step that opens the dialog, because it only registers the reply. The answer
// is captured by value, but `seen` by pointer, so the caller's Seen must outlive the dialog.
void answerScale(const Answer& a, Seen* seen) {
  WindowTest::onNextDialog(
      QStringLiteral("Parede SIGEF — escala dos pontos"), [a, seen](QDialog* d) {
        auto* dlg = dynamic_cast<SigefWallScaleDialog*>(d);
        // A failure here leaves only this lambda, not the test function that registered it.
        QVERIFY(dlg);
        seen->summary = dlg->summary->text();
        // Only a null string leaves the field alone; a blank such as " " is really entered, which
        // the blank layer row relies on.
        if (!a.layer.isNull()) dlg->camada->setText(a.layer);
        if (!a.scale.isEmpty()) {
          // Pasted at once, then the field left (typing finished).
          QLineEdit* e = dlg->escala->lineEdit();
          e->setFocus();
          dlg->escala->setEditText(a.scale);
          QTest::keyClick(e, Qt::Key_Tab);
        }
        // Read after the scale was entered and before the click below ends the dialog.
        seen->point = dlg->tamanhoPonto->value();
        seen->text = dlg->tamanhoTexto->value();
        seen->pointShown = dlg->tamanhoPonto->text();
        seen->textShown = dlg->tamanhoTexto->text();
        d->findChild<QDialogButtonBox*>()
            ->button(a.cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)
            ->click();
      });
}

const QString kPrompt = QStringLiteral(
    "PAREDE SIGEF — clique nos vértices dos perímetros importados, em qualquer ordem e em quantos "
    "perímetros quiser; Enter/Backspace volta um vértice, Espaço termina aberto, botão direito/C "
    "fecha; ESC cancela");

}  // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row;
// cancels() has no table and runs once.
class TstSigefWall : public QObject {
  Q_OBJECT
 private slots:
  void wall_data();
  void wall();
  void scaleRule_data();
  void scaleRule();
  void cancels();
};

// Names run parallel to clicks: entry k is the point expected for click k. The lines column holds
// just what is written after the pick ends, in order.
void TstSigefWall::wall_data() {
  QTest::addColumn<QList<QPointF>>("clicks");
  QTest::addColumn<QString>("end");  // C, right, Space
  QTest::addColumn<QString>("layer");
  QTest::addColumn<QStringList>("names");  // the points, "=" a copy of the drawing's point
  QTest::addColumn<bool>("closed");
  QTest::addColumn<QStringList>("lines");
  // A has a point 4 mm off, B has two points on it, C has one 2 cm off, and D has none.
  const QPointF A(1000, 2000), B(1100, 2000), C(1200, 1900), D(1100, 2100);
  QTest::newRow("closed A, B, C: copies and a new point")
      << QList<QPointF>{A, B, C} << "C" << QString()
      << QStringList{"=QXZA-M-0001", "=QXZA-M-0002", "V1"} << true
      << QStringList{
             "PAREDE SIGEF — 1 vértice(s) sem ponto cadastrado no nó: criado(s) ponto(s) "
             "novo(s) V1-V1 (edite o nome/cota depois se quiser)",
             "PAREDE SIGEF — 3 ponto(s) + 1 polilinha gerado(s) na camada "
             "\"Parede_SIGEF\" (trecho fechado), pontos 1,50 m / texto 2,00 m"};
  // Clicks D, then C. Neither has a point close enough, so both are new, and the closed line runs
  // D, C, D. The spaces around "Muro" must be trimmed.
  QTest::newRow("closed A, B by the right button: A, B, A")
      << QList<QPointF>{D, C} << "right"
      << "  Muro  " << QStringList{"V1", "V2"} << true
      << QStringList{
             "PAREDE SIGEF — 2 vértice(s) sem ponto cadastrado no nó: criado(s) ponto(s) "
             "novo(s) V1-V2 (edite o nome/cota depois se quiser)",
             "PAREDE SIGEF — 2 ponto(s) + 1 polilinha gerado(s) na camada \"Muro\" "
             "(trecho fechado), pontos 1,50 m / texto 2,00 m"};
  // B is clicked before A, and the points must follow the click order. Both are copies, so the
  // line about created points is not expected.
  QTest::newRow("open A, B by Space, into an existing layer")
      << QList<QPointF>{B, A} << "Space"
      << "Lote" << QStringList{"=QXZA-M-0002", "=QXZA-M-0001"} << false
      << QStringList{
             "PAREDE SIGEF — 2 ponto(s) + 1 polilinha gerado(s) na camada \"Lote\" "
             "(trecho aberto), pontos 1,50 m / texto 2,00 m"};
  // Numbering counts the new points, not the clicks: D is the second click yet becomes V1.
  QTest::newRow("blank layer name") << QList<QPointF>{A, D} << "Space"
                                    << " " << QStringList{"=QXZA-M-0001", "V1"} << false
                                    << QStringList{
                                           "PAREDE SIGEF — 1 vértice(s) sem ponto cadastrado "
                                           "no nó: criado(s) ponto(s) novo(s) V1-V1 (edite "
                                           "o nome/cota depois se quiser)",
                                           "PAREDE SIGEF — 2 ponto(s) + 1 polilinha "
                                           "gerado(s) na camada \"Parede_SIGEF\" (trecho "
                                           "aberto), pontos 1,50 m / texto 2,00 m"};
}

void TstSigefWall::wall() {
  QFETCH(QList<QPointF>, clicks);
  QFETCH(QString, end);
  QFETCH(QString, layer);
  QFETCH(QStringList, names);
  QFETCH(bool, closed);
  QFETCH(QStringList, lines);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const Drawing drawing(c);
  // These baselines come after the drawing is added, so its own points and undo steps are not
  // counted as results of the command.
  const std::size_t before = c->surveyPoints.size();
  const int undo = c->undoDepth();
  const int start = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("PS"));
  QCOMPARE(WindowTest::newLines(*w, start).contains(kPrompt), true);
  settle(c);
  // Aims half a pixel to the right of the vertex, taking viewScale as pixels per world unit; the
  // results must still carry the vertex's own coordinates.
  for (const QPointF& p : clicks) clickAt(c, p + QPointF(0.5 / c->viewScale, 0));
  // Checks that each click was taken before the pick is ended, so a missed vertex fails here and
  // not in the later comparisons.
  QCOMPARE(int(c->sigefWallPoints.size()), int(clicks.size()));
  Seen seen;
  Answer a;
  a.layer = layer;
  answerScale(a, &seen);
  // Taken after the prompt and the clicks, so the final comparison sees only what finishing
  // writes.
  const int mid = WindowTest::history(*w).size();
  if (end == "C")
    QTest::keyClick(c, Qt::Key_C);
  else if (end == "right")
    clickAt(c, clicks.last(), Qt::RightButton);
  else
    QTest::keyClick(c, Qt::Key_Space);
  // Keeps the event loop running until the new points arrive, since the dialog has to be answered
  // first.
  QTRY_VERIFY_WITH_TIMEOUT(c->surveyPoints.size() > before, TimeScale::timeout(10000));
  // In the first row two names start with "=", so the summary must say 2 copied and 3 - 2 = 1 new.
  const int copied = int(std::count_if(names.begin(), names.end(),
                                       [](const QString& n) { return n.startsWith('='); }));
  QCOMPARE(seen.summary,
           QStringLiteral("%1 vértice(s) clicado(s) (trecho %2): %3 já tinham ponto cadastrado no "
                          "nó (copiado com nome/cota/sigma originais), %4 novo(s) foram criados "
                          "agora.")
               .arg(clicks.size())
               .arg(closed ? "fechado" : "aberto")
               .arg(copied)
               .arg(clicks.size() - copied));
  const QString wantLayer =
      layer.trimmed().isEmpty() ? QStringLiteral("Parede_SIGEF") : layer.trimmed();
  QStringList got, want;
  std::vector<QPointF> poly;
  for (int k = 0; k < clicks.size(); ++k) {
    got << pointText(c->surveyPoint(int(before) + k));
    // A new point is expected with default values apart from its name, position, layer and sizes.
    SP e;
    if (names[k].startsWith('=')) {
      for (const SP& p : drawing.points)
        if (p.name == names[k].mid(1)) e = p;
    } else {
      e.name = names[k];
      e.x = clicks[k].x();
      e.y = clicks[k].y();
    }
    // Layer and sizes are replaced on copies too: a point from "Lote" lands on the chosen layer
    // with the sizes of the untouched 1:1000 scale.
    e.layer = wantLayer;
    e.markerSize = 1.5;
    e.textHeight = 2.0;
    want << pointText(e);
    // The line goes through the point, not the clicked vertex: for A it starts at 1000.004, not
    // 1000.
    poly.emplace_back(e.x, e.y);
  }
  QCOMPARE(got, want);
  QCOMPARE(c->surveyPoints.size(), before + std::size_t(clicks.size()));
  // A closed line repeats its first vertex at the end, so three clicks give four vertices.
  if (closed) poly.push_back(poly.front());
  // Two perimeters plus the new line, which is therefore object 2 below.
  QCOMPARE(c->polylines.size(), std::size_t(3));
  const CadCanvas::Vertices drawn = c->objectGeometry(2);
  QCOMPARE(std::vector<QPointF>(drawn.begin(), drawn.end()), poly);
  QCOMPARE(c->objectLayer(2), wantLayer);
  // The drawing's own points stay; points and line are two undo steps.
  for (std::size_t k = 0; k < drawing.points.size(); ++k)
    QCOMPARE(pointText(c->surveyPoint(int(k))), pointText(drawing.points[k]));
  QCOMPARE(c->undoDepth(), undo + 2);
  QCOMPARE(WindowTest::newLines(*w, mid), lines);
  // Keyboard focus must be back on the command line, ready for the next command.
  QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->commandLine));
}

// The point size is 0.0015 times the scale's denominator and the text size 0.002 times: 3000 gives
// 4.5 and 6. A dot groups thousands and a comma marks decimals, so "1:2.500" is 2500 and "1:1,5"
// is 1.5. Unusable input keeps the 1:1000 sizes.
void TstSigefWall::scaleRule_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("point");
  QTest::addColumn<double>("text");
  QTest::addColumn<QString>("shown");  // the two boxes as the user reads them
  QTest::newRow("1:3000") << "1:3000" << 4.5 << 6.0 << "4,500 m / 6,000 m";
  QTest::newRow("1:2.500") << "1:2.500" << 3.75 << 5.0 << "3,750 m / 5,000 m";
  QTest::newRow("1:0 changes nothing") << "1:0" << 1.5 << 2.0 << "1,500 m / 2,000 m";
  QTest::newRow("abc changes nothing") << "abc" << 1.5 << 2.0 << "1,500 m / 2,000 m";
  QTest::newRow("500 without a colon") << "500" << 0.75 << 1.0 << "0,750 m / 1,000 m";
  QTest::newRow("1:1,5") << "1:1,5" << 0.00225 << 0.003 << "0,002 m / 0,003 m";
}

void TstSigefWall::scaleRule() {
  QFETCH(QString, typed);
  QFETCH(double, point);
  QFETCH(double, text);
  QFETCH(QString, shown);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const Drawing drawing(c);
  Seen seen;
  Answer a;
  a.scale = typed;
  answerScale(a, &seen);
  const int lines = WindowTest::history(*w).size();
  // Skips the clicking and hands over the positions directly. The second one has no point within
  // reach, so the last point on the canvas is a newly created one.
  w->finishSigefWall({QPointF(1000, 2000), QPointF(1200, 1900)}, false);
  // The boxes keep three decimals, so 0.00225 is read back as 0.002.
  QCOMPARE(seen.point, std::round(point * 1000) / 1000);
  QCOMPARE(seen.text, std::round(text * 1000) / 1000);
  QCOMPARE(seen.pointShown + QStringLiteral(" / ") + seen.textShown, shown);
  // The point takes the rounded value from the box, not the raw product of the scale.
  QCOMPARE(c->surveyPoints.back().markerSize, seen.point);
  QCOMPARE(c->surveyPoints.back().textHeight, seen.text);
  // Only the last line is compared, as the line about the created point comes before it. Sizes
  // here have two decimals, so 0.002 reads "0,00".
  QCOMPARE(WindowTest::newLines(*w, lines).last(),
           QStringLiteral("PAREDE SIGEF — 2 ponto(s) + 1 polilinha gerado(s) na camada "
                          "\"Parede_SIGEF\" (trecho aberto), pontos %1 m / texto %2 m")
               .arg(QString::number(seen.point, 'f', 2).replace('.', ','),
                    QString::number(seen.text, 'f', 2).replace('.', ',')));
  // The box's choices and look.
  SigefWallScaleDialog d(w.get(), 2, false, 1, 1);
  QStringList items;
  for (int k = 0; k < d.escala->count(); ++k) items << d.escala->itemText(k);
  QCOMPARE(items, (QStringList{"1:250", "1:500", "1:1000", "1:2000", "1:2500", "1:5000", "1:7500",
                               "1:10000"}));
  QCOMPARE(d.escala->currentText(), QStringLiteral("1:1000"));
  QCOMPARE(d.tamanhoPonto->suffix(), QStringLiteral(" m"));
  QCOMPARE(std::make_pair(d.tamanhoPonto->minimum(), d.tamanhoPonto->maximum()),
           std::make_pair(0.001, 100000.0));
  QCOMPARE(d.tamanhoTexto->decimals(), 3);
  // Index 4 is "1:2500"; choosing from the list must update both sizes without any typing or
  // leaving the field.
  d.escala->setCurrentIndex(4);
  QCOMPARE(std::make_pair(d.tamanhoPonto->value(), d.tamanhoTexto->value()),
           std::make_pair(3.75, 5.0));
}

// Three ways out on one window. The undo depth and point count checked at the end cover all of
// them together.
void TstSigefWall::cancels() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const Drawing drawing(c);
  const int undo = c->undoDepth();
  // Esc on the pick: nothing, no line from the finish.
  int lines = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("PAREDESIGEF"));
  settle(c);
  clickAt(c, QPointF(1000, 2000));
  clickAt(c, QPointF(1100, 2100));
  QTest::keyClick(c, Qt::Key_Escape);
  // Esc must also leave the pick tool, back to mode 0.
  QCOMPARE(c->toolMode, 0);
  for (const QString& l : WindowTest::newLines(*w, lines))
    QVERIFY2(!l.startsWith("PAREDE SIGEF — cancelada") && !l.contains("gerado(s)"), qPrintable(l));
  // Fewer than two positions.
  lines = WindowTest::history(*w).size();
  // No dialog answer is registered, because a single position must end the command before the
  // scale is asked.
  w->finishSigefWall({QPointF(1000, 2000)}, true);
  QCOMPARE(WindowTest::newLines(*w, lines),
           QStringList{"PAREDE SIGEF — cancelada (menos de 2 vértices escolhidos)"});
  // The scale dialog cancelled, after the new points' line.
  Seen seen;
  Answer a;
  a.cancel = true;
  answerScale(a, &seen);
  lines = WindowTest::history(*w).size();
  // The last position repeats the first, yet the messages must count 2 vertices and name V1-V2.
  w->finishSigefWall({QPointF(1000, 2100), QPointF(1100, 2100), QPointF(1000, 2100)}, true);
  QCOMPARE(WindowTest::newLines(*w, lines),
           (QStringList{"PAREDE SIGEF — 2 vértice(s) sem ponto cadastrado no nó: criado(s) "
                        "ponto(s) novo(s) V1-V2 (edite o nome/cota depois se quiser)",
                        "PAREDE SIGEF — cancelada na escolha de escala"}));
  QCOMPARE(seen.summary,
           QStringLiteral("2 vértice(s) clicado(s) (trecho fechado): 0 já tinham ponto cadastrado "
                          "no nó (copiado com nome/cota/sigma originais), 2 novo(s) foram criados "
                          "agora."));
  // The created points were already announced when the dialog was cancelled, but neither they nor
  // an undo step may reach the canvas.
  QCOMPARE(c->undoDepth(), undo);
  QCOMPARE(c->surveyPoints.size(), drawing.points.size());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TstSigefWall)
#include "tst_sigef_wall.moc"
