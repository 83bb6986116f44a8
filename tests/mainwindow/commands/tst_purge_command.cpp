// "Limpar Desenho" on a real main window: the dialog's offer, what the chosen items
// remove, the report lines, the second run a removed object makes necessary, and undo.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Runs the purge command on a real window while a handler, armed beforehand, answers its dialog.
// The handler finds the dialog by this title, notes what it offers, changes the check marks and
// presses a button. After the command returns, the tests compare the noted offer, the new history
// lines and what purgeCandidates still finds. Each handler serves one dialog, so it is armed again
// before each run that should open one.
const QString kTitle = QStringLiteral("Limpar Desenho (Purge)");

// The ring runs along the x axis to 20 and back, so every y is 0 and the enclosed area is exactly
// 0. The first point is repeated at the end to close it.
void addFlatHatch(CadCanvas* c, const QString& layer) {
  CadCanvas::HatchEntity h;
  h.boundary = {{0, 0}, {10, 0}, {20, 0}, {0, 0}};
  h.layer = layer;
  c->hatches.push_back(h);
}

// What the dialog offered: layer items with their check state, then the kind boxes.
QStringList offer(QDialog* d) {
  QStringList out;
  // Without an empty layer there is no list widget, so neither "camada" nor "altura" lines appear.
  // The first run of hatchThenLayerInTwoRuns relies on that.
  if (auto* list = d->findChild<QListWidget*>(QStringLiteral("purgeLayers"))) {
    for (int i = 0; i < list->count(); ++i)
      out << QStringLiteral("camada %1").arg(list->item(i)->text());
    out << QStringLiteral("altura %1").arg(list->maximumHeight());
  }
  for (QCheckBox* box : d->findChildren<QCheckBox*>()) out << box->text();
  return out;
}

// Answers the next purge dialog: notes its offer, unchecks the given layers, then accepts
// or rejects it.
void answer(QStringList* seen, const QStringList& uncheck, bool accept,
            std::function<void()> before = {}) {
  // The lambda copies its arguments, but seen is a pointer, so the caller's list must live until
  // the dialog has closed. The offer is noted before any item is unchecked, and the optional
  // callback runs just before the final button.
  WindowTest::onNextDialog(kTitle, [=](QDialog* d) {
    *seen = offer(d);
    if (auto* list = d->findChild<QListWidget*>(QStringLiteral("purgeLayers")))
      for (int i = 0; i < list->count(); ++i)
        if (uncheck.contains(list->item(i)->text())) list->item(i)->setCheckState(Qt::Unchecked);
    if (before) before();
    auto* box = d->findChild<QDialogButtonBox*>();
    box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  });
}

}  // namespace

class TestPurgeCommand : public QObject {
  Q_OBJECT
 private slots:
  void runs_data();
  void runs();
  void hatchThenLayerInTwoRuns();
  void drawingClosedDuringDialog();
};

void TestPurgeCommand::runs_data() {
  QTest::addColumn<QStringList>("layers");
  QTest::addColumn<QStringList>("uncheck");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QStringList>("offered");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("leftAfter");
  // An empty offer means that no dialog is expected, only the line saying that there is nothing to
  // clean.
  QTest::newRow("só a camada 0") << QStringList() << QStringList() << true << QStringList()
                                 << QStringList({QStringLiteral(
                                        "Limpar Desenho — nada para limpar: o desenho não tem "
                                        "camadas vazias nem objetos inúteis.")})
                                 << QStringList();
  QTest::newRow("uma desmarcada") << QStringList({"A", "B"}) << QStringList({"B"}) << true
                                  << QStringList({"camada A", "camada B", "altura 66"})
                                  << QStringList(
                                         {QStringLiteral("Limpar Desenho — apagado: 1 camada(s).")})
                                  << QStringList({"B"});
  QTest::newRow("tudo desmarcado")
      << QStringList({"A"}) << QStringList({"A"}) << true << QStringList({"camada A", "altura 38"})
      << QStringList({QStringLiteral("Limpar Desenho — nada foi apagado.")}) << QStringList({"A"});
  QTest::newRow("cancelado") << QStringList({"A"}) << QStringList() << false
                             << QStringList({"camada A", "altura 38"})
                             << QStringList({QStringLiteral("Limpar Desenho — cancelado.")})
                             << QStringList({"A"});
  QStringList fifteen, offered15;
  // Padding to two digits gives C01 to C15, so the expected order is the same whether the list
  // follows creation or the alphabet.
  for (int i = 1; i <= 15; ++i) fifteen << QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
  for (const QString& n : fifteen) offered15 << QStringLiteral("camada ") + n;
  // One layer gives a height of 38 and two give 66, so each row adds 28. Fifteen rows would need
  // 38 + 14 * 28 = 430, but the list stops at 220 and scrolls.
  offered15 << QStringLiteral("altura 220");
  QTest::newRow("quinze camadas") << fifteen << QStringList() << true << offered15
                                  << QStringList({QStringLiteral(
                                         "Limpar Desenho — apagado: 15 camada(s).")})
                                  << QStringList();
}

void TestPurgeCommand::runs() {
  QFETCH(QStringList, layers);
  QFETCH(QStringList, uncheck);
  QFETCH(bool, accept);
  QFETCH(QStringList, offered);
  QFETCH(QStringList, lines);
  QFETCH(QStringList, leftAfter);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  for (const QString& l : layers) QVERIFY(c->addLayer(l));
  QStringList seen;
  // For a row without a dialog no handler is armed, and seen stays empty to match the empty offer.
  if (!offered.isEmpty()) answer(&seen, uncheck, accept);
  const int before = WindowTest::history(*w).size();
  w->activatePurge();
  QCOMPARE(seen, offered);
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  // Asks the canvas again what could be purged: an unchecked layer, or one kept by Cancel, must
  // still be listed as empty.
  QCOMPARE(c->purgeCandidates().emptyLayers, leftAfter);
  QCOMPARE(w->focusWidget(), w->commandLine);
}

void TestPurgeCommand::hatchThenLayerInTwoRuns() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // While the hatch lies on it the layer is not empty, so the first run offers only the hatch.
  // Removing the hatch empties the layer, which takes a second run to delete.
  QVERIFY(c->addLayer(QStringLiteral("Mata")));
  addFlatHatch(c, QStringLiteral("Mata"));
  QStringList seen;
  answer(&seen, {}, true);
  int before = WindowTest::history(*w).size();
  w->activatePurge();
  QCOMPARE(seen, QStringList({QStringLiteral("Hachuras sem área (1)")}));
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList({QStringLiteral("Limpar Desenho — apagado: 1 hachura(s) sem área."),
                   QStringLiteral(
                       "Limpar Desenho — ficaram mais 1 camada(s) vazia(s); rode LIMPAR de novo se "
                       "quiser apagá-las.")}));
  QCOMPARE(c->hatches.size(), 0);
  // The run is one undo step.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->hatches.size(), 1);
  // Undo must bring back the same flat hatch, so it counts as a candidate again and can be purged
  // a second time.
  QCOMPARE(c->purgeCandidates().zeroAreaHatches, 1);
  answer(&seen, {}, true);
  w->activatePurge();
  QCOMPARE(c->hatches.size(), 0);

  answer(&seen, {}, true);
  before = WindowTest::history(*w).size();
  w->activatePurge();
  QCOMPARE(seen, QStringList({QStringLiteral("camada Mata"), QStringLiteral("altura 38")}));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("Limpar Desenho — apagado: 1 camada(s).")}));
  QCOMPARE(c->purgeCandidates().emptyLayers, QStringList());
}

void TestPurgeCommand::drawingClosedDuringDialog() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QVERIFY(c->addLayer(QStringLiteral("A")));
  c->modified = false;
  MainWindow* raw = w.get();
  QStringList seen;
  // The callback deletes the drawing windows after the offer was noted and before OK is pressed,
  // so the command resumes with no drawing to purge. The canvas pointer taken above must not be
  // used from here on.
  answer(&seen, {}, true, [raw] {
    for (QMdiSubWindow* sub : WindowTest::drawings(*raw)) delete sub;
  });
  const int before = WindowTest::history(*w).size();
  w->activatePurge();
  QCOMPARE(seen, QStringList({QStringLiteral("camada A"), QStringLiteral("altura 38")}));
  QCOMPARE(w->canvas(), nullptr);
  // With its drawing gone the command ends silently, without even a line saying that it was
  // cancelled.
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
}

QTEST_MAIN(TestPurgeCommand)
#include "tst_purge_command.moc"
