// "Medir" on the real window: two clicks, the history, the dialog and the clipboard text.
#include "mainwindow/terrain/MeasureResult.h"
#include "tests/mainwindow/WindowTestUtil.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

// Tests the measuring tool at two levels. The data-driven pair hands point pairs straight to
// computeMeasureResult and compares the four formatted texts, while the window tests type the
// command, then click or press Escape on the canvas and read back the history. command() takes its
// expected texts from computeMeasureResult too, so it first pins distance and azimuth to literals.
// Each window test builds its own window and notes the history length before typing, so only new
// lines are compared.
class TstMeasure : public QObject {
  Q_OBJECT
 private slots:
  void results_data();
  void results();
  void command();
  void cancel();
};

void TstMeasure::results_data() {
  QTest::addColumn<QPointF>("p1");
  QTest::addColumn<QPointF>("p2");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("north") << QPointF(10, 10) << QPointF(10, 20)
                         << QStringList{"10,000 m", "00°00'00,0\"", "0,000 m", "10,000 m"};
  QTest::newRow("east") << QPointF(10, 10) << QPointF(15, 10)
                        << QStringList{"5,000 m", "90°00'00,0\"", "5,000 m", "0,000 m"};
  QTest::newRow("south") << QPointF(0, 0) << QPointF(0, -2)
                         << QStringList{"2,000 m", "180°00'00,0\"", "0,000 m", "-2,000 m"};
  QTest::newRow("west") << QPointF(0, 0) << QPointF(-2, 0)
                        << QStringList{"2,000 m", "270°00'00,0\"", "-2,000 m", "0,000 m"};
  // The angle is a tiny negative number, so bringing it into the 0 to 360 range gives a value that
  // rounds to 360°00'00,0". The row demands 00° instead, while ΔX keeps the sign of -1e-12 as
  // "-0,000".
  QTest::newRow("a hair west of north")
      << QPointF(0, 0) << QPointF(-1e-12, 1000)
      << QStringList{"1.000,000 m", "00°00'00,0\"", "-0,000 m", "1.000,000 m"};
  QTest::newRow("same point") << QPointF(700000, 7400000) << QPointF(700000, 7400000)
                              << QStringList{"0,000 m", "00°00'00,0\"", "0,000 m", "0,000 m"};
  // Thousands points and the seconds (python's hypot and atan2).
  QTest::newRow("thousands points")
      << QPointF(0, 0) << QPointF(-3.5, 1234.5678)
      << QStringList{"1.234,573 m", "359°50'15,2\"", "-3,500 m", "1.234,568 m"};
  QTest::newRow("a stretch of a survey")
      << QPointF(480000, 7600000) << QPointF(481249.012, 7600701.17)
      << QStringList{"1.432,365 m", "60°41'27,7\"", "1.249,012 m", "701,170 m"};
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // Squaring 1e200 gives 1e400, beyond the range of a double, so a plain square root of the sum
  // would be infinite. hypot avoids that and returns about 1.414e200.
  QTest::newRow("no overflow") << QPointF(0, 0) << QPointF(1e200, 1e200)
                               << QStringList{br.toString(std::hypot(1e200, 1e200), 'f', 3) + " m",
                                              "45°00'00,0\"", br.toString(1e200, 'f', 3) + " m",
                                              br.toString(1e200, 'f', 3) + " m"};
}

void TstMeasure::results() {
  QFETCH(QPointF, p1);
  QFETCH(QPointF, p2);
  const MeasureResult r = computeMeasureResult(p1, p2);
  QTEST((QStringList{r.distance, r.azimuth, r.dx, r.dy}), "texts");
}

void TstMeasure::command() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const int before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("MED"));
  QCOMPARE(w->lastCommand, QStringLiteral("MED"));
  // The clicks are computed from world points through the canvas's current view, so the test does
  // not depend on the zoom.
  const QPointF a = c->toScreen(QPointF(0, 0)), b = c->toScreen(QPointF(30, 40));
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, a.toPoint());
  QStringList shown;
  QString clip;
  // The handler has to be registered before the second click, because that click brings up the
  // dialog.
  WindowTest::onNextDialog(QStringLiteral("Medir — Marvendo v1.0"), [&](QDialog* d) {
    for (QLineEdit* e : d->findChildren<QLineEdit*>()) shown << e->text();
    for (QPushButton* p : d->findChildren<QPushButton*>())
      if (p->text() == QLatin1String("Copiar")) p->click();
    clip = QApplication::clipboard()->text();
    d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  });
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, b.toPoint());
  // clip is filled after shown, so once it holds text both are ready to compare.
  QTRY_VERIFY_WITH_TIMEOUT(!clip.isEmpty(), TimeScale::timeout(10000));
  // The clicks land on the drawing's whole metres, as the pick's snapping puts them.
  const MeasureResult want = computeMeasureResult(QPointF(0, 0), QPointF(30, 40));
  // A 3-4-5 triangle: hypot(30, 40) is 50, and the angle from north, atan2(30, 40), is 36.8699°,
  // which is 36°52'11,6".
  QCOMPARE(want.distance, QStringLiteral("50,000 m"));
  QCOMPARE(want.azimuth, QStringLiteral("36°52'11,6\""));
  QCOMPARE(shown, (QStringList{want.distance, want.azimuth, want.dx, want.dy}));
  QCOMPARE(clip, QStringLiteral("Distância: %1\nAzimute: %2\nΔX: %3\nΔY: %4")
                     .arg(want.distance, want.azimuth, want.dx, want.dy));
  // mid(1) leaves out the first new line, so the tool's own three messages are compared.
  QCOMPARE(
      WindowTest::newLines(*w, before).mid(1),
      (QStringList{
          "MEDIR — clique no 1º ponto; Esc cancela", "MEDIR — clique no 2º ponto; Esc cancela",
          QStringLiteral("MEDIR — distância %1, azimute %2").arg(want.distance, want.azimuth)}));
}

void TstMeasure::cancel() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("MEDIR"));
  QTest::keyClick(w->canvas(), Qt::Key_Escape);
  QCOMPARE(WindowTest::newLines(*w, before).mid(1),
           (QStringList{"MEDIR — clique no 1º ponto; Esc cancela", "MEDIR — cancelado."}));
  QTRY_VERIFY_WITH_TIMEOUT(w->commandLine->hasFocus(), TimeScale::timeout(5000));
}

QTEST_MAIN(TstMeasure)
#include "tst_measure.moc"
