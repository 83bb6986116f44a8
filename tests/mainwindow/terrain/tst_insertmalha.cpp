// "Inserir Malha" on the real window: options, the perimeter pick, the grid drawn.
#include "tests/mainwindow/WindowTestUtil.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

// Arms the answer before the command runs: the tests call this first and activate the command
// afterwards, so the handler is in place when the dialog appears. The lambda copies its arguments
// because it runs after this function has returned.
void answerOptions(const QString& scale, const QString& type, bool ok) {
  WindowTest::onNextDialog(QStringLiteral("Inserir Malha"), [=](QDialog* d) {
    auto* s = d->findChild<QComboBox*>("malhaEscala");
    // The scale is typed as free text, which lets a row feed text that is no entry of the list.
    // The type is chosen by its item data, so the visible wording can change.
    s->setEditText(scale);
    auto* t = d->findChild<QComboBox*>("malhaTipo");
    t->setCurrentIndex(t->findData(type));
    auto* box = d->findChild<QDialogButtonBox*>();
    box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  });
}

}  // namespace

class TstInsertMalha : public QObject {
  Q_OBJECT
 private slots:
  void grid_data();
  void grid();
  void cancel();
  void startsOnTheDrawingsScale_data();
  void startsOnTheDrawingsScale();
};

void TstInsertMalha::grid_data() {
  QTest::addColumn<QString>("scale");
  QTest::addColumn<int>("lines");
  // 600 m square from a multiple of 250 m: lines every 250 m, the western and southern
  // ones along the perimeter's own edges.
  QTest::newRow("1:2.500") << "1:2.500" << 6;
  QTest::newRow("1 / 2.500 (A1)") << "1 / 2.500 (A1)" << 6;
  // The fallback spacing is 100 m: 0, 100, ... 600 gives 7 lines each way, 14 in all, with the far
  // edges included. At 250 m only 0, 250 and 500 fit, so 3 + 3 = 6.
  QTest::newRow("unreadable gives 1:1000") << "escala" << 14;
  QTest::newRow("bare number gives 1:1000") << "2500" << 14;
}

void TstInsertMalha::grid() {
  QFETCH(QString, scale);
  QFETCH(int, lines);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({{{700000, 7400000},
                    {700600, 7400000},
                    {700600, 7400600},
                    {700000, 7400600},
                    {700000, 7400000}}},
                  QStringLiteral("0"), true);
  // The perimeter is already counted here, so this is also the index of the first grid line.
  const std::size_t before = c->polylines.size();
  answerOptions(scale, QStringLiteral("utm"), true);
  QMetaObject::invokeMethod(
      w.get(), [&w] { w->activateInsertMalha(); }, Qt::DirectConnection);
  // The click has to wait for the prompt, since the options dialog is answered first and the pick
  // only starts after it.
  QTRY_VERIFY_WITH_TIMEOUT(
      WindowTest::history(*w).last().startsWith(QStringLiteral("Inserir Malha — clique")),
      TimeScale::timeout(10000));
  // The point is the middle of the southern edge, on the line itself and away from the vertices.
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier,
                    c->toScreen(QPointF(700300, 7400000)).toPoint());
  QTest::keyClick(c, Qt::Key_Return);
  QTRY_COMPARE_WITH_TIMEOUT(
      WindowTest::history(*w).last(),
      QStringLiteral("Inserir Malha — malha inserida (%1 linha(s)).").arg(lines),
      TimeScale::timeout(10000));
  // Each grid line brings exactly one polyline and one label.
  QCOMPARE(c->polylines.size(), before + std::size_t(lines));
  QCOMPARE(c->objectLayer(int(before)), QStringLiteral("MALHA_LINHAS"));
  QCOMPARE(c->textLabels.size(), std::size_t(lines));
  QCOMPARE(c->textLabels[0].layer, QStringLiteral("MALHA_ROTULOS"));
  QVERIFY(w->lastCommand.isEmpty());
}

void TstInsertMalha::cancel() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The scale is a valid one, so only the Cancel button can be behind the result.
  answerOptions(QStringLiteral("1:1000"), QStringLiteral("utm"), false);
  QMetaObject::invokeMethod(
      w.get(), [&w] { w->activateInsertMalha(); }, Qt::DirectConnection);
  QTRY_COMPARE_WITH_TIMEOUT(WindowTest::history(*w).last(),
                            QStringLiteral("Inserir Malha — cancelado."),
                            TimeScale::timeout(10000));
}

void TstInsertMalha::startsOnTheDrawingsScale_data() {
  QTest::addColumn<QString>("blockScale");
  QTest::addColumn<double>("labelScale");
  QTest::addColumn<QString>("shown");
  QTest::newRow("block with its sheet") << "1:2.500 (A1)" << 0.0 << "1:2500";
  // The block wins over the label scale: 750 is set as well and must not show.
  QTest::newRow("block after a word") << "Escala: 1 / 5.000" << 750.0 << "1:5000";
  // 749.5 is shown rounded to a whole denominator, 750.
  QTest::newRow("label scale") << "" << 749.5 << "1:750";
  QTest::newRow("none") << "" << 0.0 << "1:1000";
}

void TstInsertMalha::startsOnTheDrawingsScale() {
  QFETCH(QString, blockScale);
  QFETCH(double, labelScale);
  QFETCH(QString, shown);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  CadCanvas::PropertyInfoBlock b;
  b.escala = blockScale;
  c->infoBlocks.push_back(b);
  c->pontuacaoEscala = labelScale;
  QString seen;
  // The text is read before any edit and the dialog is then rejected. The capture by reference
  // needs this function to wait until the handler has run, which the check on an empty string
  // does.
  WindowTest::onNextDialog(QStringLiteral("Inserir Malha"), [&seen](QDialog* d) {
    seen = d->findChild<QComboBox*>("malhaEscala")->currentText();
    d->reject();
  });
  QMetaObject::invokeMethod(
      w.get(), [&w] { w->activateInsertMalha(); }, Qt::DirectConnection);
  QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), TimeScale::timeout(10000));
  QCOMPARE(seen, shown);
}

QTEST_MAIN(TstInsertMalha)
#include "tst_insertmalha.moc"
