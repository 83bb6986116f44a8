// "Alinhar" on a real main window: the selection check, the dialog's summary and choices,
// where the texts land, the report line, and one undo step.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// A fixed drawing is filled with a base polyline and three texts, and the selection sets are
// written straight into the canvas instead of being clicked. The align command then runs, with its
// dialog or message box answered by a handler or responder set up beforehand. Each outcome is
// judged by the text positions and by the history lines added since a count taken just before the
// command. Expected positions are literals worked out from the fixture, so a change to the
// fixture's coordinates means changing the rows too.
const QString kInvalid = QStringLiteral(
    "Selecione 1 polilinha (a base) + pelo menos mais um item (texto, ponto, tabela ou imagem) pra "
    "alinhar.");

// Base polyline 0: x 100..200, y 50..90. A second polyline and three texts.
void fill(CadCanvas* c) {
  // The second polyline is never selected in align(); it exists so that wrongSelection() can offer
  // two possible bases.
  c->addPolylines({{{100, 50}, {200, 50}, {200, 90}}, {{0, 0}, {1, 1}}}, QStringLiteral("0"),
                  false);
  // The texts start at (0,0), (10,5) and (20,10). They differ on both axes, so a row that aligns
  // one axis also shows that the other kept its values.
  std::vector<CadCanvas::TextLabel> texts(3);
  for (int i = 0; i < 3; ++i) {
    texts[i].x = 10 * i;
    texts[i].y = 5 * i;
    texts[i].text = QStringLiteral("T%1").arg(i);
  }
  c->addTextLabels(texts);
}

// Positions come out in label index order, so a comparison checks each text against its own
// expected point.
QList<QPointF> textPositions(const CadCanvas* c) {
  QList<QPointF> out;
  for (std::size_t i = 0; i < c->textLabels.size(); ++i)
    out << QPointF(c->textLabels.at(i).x, c->textLabels.at(i).y);
  return out;
}

}  // namespace

class TestAlignCommand : public QObject {
  Q_OBJECT
 private slots:
  void align_data();
  void align();
  void wrongSelection_data();
  void wrongSelection();
};

void TestAlignCommand::align_data() {
  QTest::addColumn<int>("horizontal");
  QTest::addColumn<int>("vertical");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QList<QPointF>>("positions");
  // Repeats the positions set in fill(), for the rows in which nothing may move.
  const QList<QPointF> start{{0, 0}, {10, 5}, {20, 10}};
  // Horizontal index 1 is the left edge: each x becomes 100, while y stays 0, 5 and 10 because
  // vertical index 0 leaves that axis alone.
  QTest::newRow("esquerda") << 1 << 0 << true
                            << QStringList(
                                   {QStringLiteral("Alinhar — Esquerda aplicado à seleção")})
                            << QList<QPointF>{{100, 0}, {100, 5}, {100, 10}};
  // The base's middle is x (100+200)/2 = 150 and y (50+90)/2 = 70, so all three texts land on one
  // point.
  QTest::newRow("centro e meio") << 2 << 2 << true
                                 << QStringList({QStringLiteral(
                                        "Alinhar — Centro / Meio aplicado à seleção")})
                                 << QList<QPointF>{{150, 70}, {150, 70}, {150, 70}};
  // Top means the greater y, 90, since world y grows upwards.
  QTest::newRow("direita e topo") << 3 << 1 << true
                                  << QStringList({QStringLiteral(
                                         "Alinhar — Direita / Topo aplicado à seleção")})
                                  << QList<QPointF>{{200, 90}, {200, 90}, {200, 90}};
  QTest::newRow("só base") << 0 << 3 << true
                           << QStringList({QStringLiteral("Alinhar — Base aplicado à seleção")})
                           << QList<QPointF>{{0, 50}, {10, 50}, {20, 50}};
  // Accepting with both axes left alone must write no line, just as cancelling does.
  QTest::newRow("não mexer nos dois") << 0 << 0 << true << QStringList() << start;
  // Both combos are set before Cancel is clicked, so the row shows that the choices are dropped.
  QTest::newRow("cancelado") << 1 << 1 << false << QStringList() << start;
}

void TestAlignCommand::align() {
  QFETCH(int, horizontal);
  QFETCH(int, vertical);
  QFETCH(bool, accept);
  QFETCH(QStringList, lines);
  QFETCH(QList<QPointF>, positions);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  fill(c);
  const QList<QPointF> start = textPositions(c);
  c->selectedObjects = {0};
  c->selectedTextLabels = {0, 1, 2};
  QString summary;
  // The handler has to be in place before activateAlign() is called. It fills summary by
  // reference, and the comparison right after the command relies on that.
  WindowTest::onNextDialog(QStringLiteral("Alinhar"), [&](QDialog* d) {
    // findChild returns the first label it meets, so the summary must stay the first QLabel found
    // in the dialog.
    summary = d->findChild<QLabel*>()->text();
    d->findChild<QComboBox*>(QStringLiteral("alignHorizontal"))->setCurrentIndex(horizontal);
    d->findChild<QComboBox*>(QStringLiteral("alignVertical"))->setCurrentIndex(vertical);
    d->findChild<QDialogButtonBox*>()
        ->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
  });
  const int before = WindowTest::history(*w).size();
  w->activateAlign();
  QCOMPARE(summary, QStringLiteral("Base: 1 polilinha selecionada.\nItens a alinhar: 3 texto(s)."));
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  QCOMPARE(textPositions(c), positions);
  // An empty list of lines also marks the rows where nothing moved, which have nothing to undo.
  // For the others a single Ctrl+Z must bring back all three texts at once.
  if (!lines.isEmpty()) {
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(textPositions(c), start);
  }
}

void TestAlignCommand::wrongSelection_data() {
  QTest::addColumn<QList<int>>("polylines");
  QTest::addColumn<QList<int>>("texts");
  // Too many bases, no item to align, and no base at all: the three rows each break a different
  // part of the selection rule.
  QTest::newRow("duas polilinhas e um texto") << QList<int>{0, 1} << QList<int>{0};
  QTest::newRow("só a polilinha") << QList<int>{0} << QList<int>{};
  QTest::newRow("só textos") << QList<int>{} << QList<int>{0, 1};
}

void TestAlignCommand::wrongSelection() {
  QFETCH(QList<int>, polylines);
  QFETCH(QList<int>, texts);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  fill(c);
  const QList<QPointF> start = textPositions(c);
  c->selectedObjects = std::set<int>(polylines.begin(), polylines.end());
  c->selectedTextLabels = std::set<int>(texts.begin(), texts.end());
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  const int before = WindowTest::history(*w).size();
  w->activateAlign();
  // Exactly one box, no history line and unmoved texts together show that the command stopped at
  // the check.
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Alinhar"));
  QCOMPARE(r.calls().at(0).text, kInvalid);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  QCOMPARE(textPositions(c), start);
}

QTEST_MAIN(TestAlignCommand)
#include "tst_align_command.moc"
