// COT on the real window: the pick, the dialog and its remembered choices, the labels
// added and the report, the area text against shapely, and the refusals.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using Ring = std::vector<QPointF>;

struct Choice {
  int above = -1, below = -1;
  int area = -1;  // -1 keeps
  QString layer = QStringLiteral("\x01");
  bool cancel = false;
};

// Runs COT clicking inside the ring's first triangle; returns the proposed height seen.
double runCot(MainWindow& w, const QPointF& click, const Choice& ch) {
  double proposed = -1;
  WindowTest::onNextDialog(QStringLiteral("Cotar perímetro"), [&proposed, ch](QDialog* d) {
    proposed = d->findChild<QDoubleSpinBox*>(QStringLiteral("cotarAltura"))->value();
    if (ch.above >= 0)
      d->findChild<QComboBox*>(QStringLiteral("cotarCima"))->setCurrentIndex(ch.above);
    if (ch.below >= 0)
      d->findChild<QComboBox*>(QStringLiteral("cotarBaixo"))->setCurrentIndex(ch.below);
    if (ch.area >= 0)
      d->findChild<QCheckBox*>(QStringLiteral("cotarArea"))->setChecked(ch.area == 1);
    if (ch.layer != QLatin1String("\x01"))
      d->findChild<QLineEdit*>(QStringLiteral("cotarCamada"))->setText(ch.layer);
    auto* box = d->findChild<QDialogButtonBox*>();
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Cotar"));
    (ch.cancel ? box->button(QDialogButtonBox::Cancel) : box->button(QDialogButtonBox::Ok))
        ->click();
  });
  WindowTest::type(w, QStringLiteral("COT"));
  CadCanvas* c = w.canvas();
  const QPoint at = c->toScreen(click).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QTest::qWait(50);
  return proposed;
}

QStringList cotLines(const MainWindow& w, int before) {
  QStringList out;
  for (const QString& l : WindowTest::newLines(w, before))
    if (l.startsWith(QStringLiteral("COTAR"))) out << l;
  return out;
}
}  // namespace

class TstCotar : public QObject {
  Q_OBJECT
 private slots:
  void defaultsOnASquare();
  void choicesRemembered();
  void proposedHeights_data();
  void proposedHeights();
  void refusals();
};

void TstCotar::defaultsOnASquare() {
  MrvdFile::settings()->clear();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const Ring ring{{0, 0}, {0, 37.5}, {41.25, 40}, {40, 0}, {0, 0}};
  c->addPolylines({ring}, QStringLiteral("0"), true);
  const int before = WindowTest::history(*w).size();
  const int labels = int(c->textLabels.size());
  runCot(*w, QPointF(20, 20), {});
  QCOMPARE(int(c->textLabels.size()) - labels, 9);
  QCOMPARE(cotLines(*w, before),
           (QStringList{
               "COTAR — clique no perímetro fechado (em cima da linha ou dentro dele); Esc cancela",
               "COTAR — 4 lado(s) cotado(s) (cima: Distância, baixo: Azimute, área no meio) na "
               "camada \"Cotas\""}));
  const CadCanvas::TextLabel area = c->textLabels.back();
  QCOMPARE(area.layer, QStringLiteral("Cotas"));
  const RunTool::Result r = RunTool::python(QStringLiteral(
      "from shapely.geometry import Polygon\nfrom babel.numbers import format_decimal as f\n"
      "print(f(Polygon([(0,0),(0,37.5),(41.25,40),(40,0)]).area,'#,##0.00',locale='pt_BR')+' "
      "m²')"));
  QCOMPARE(area.text, QString::fromUtf8(r.out).trimmed());
  QCOMPARE(MrvdFile::settings()->value("Cotar/above").toInt(), 1);
  QCOMPARE(MrvdFile::settings()->value("Cotar/below").toInt(), 2);
  // One undo takes the labels away; an empty line repeats the command.
  c->undo();
  QCOMPARE(int(c->textLabels.size()), labels);
  QCOMPARE(w->lastCommand, QStringLiteral("COT"));
}

void TstCotar::choicesRemembered() {
  MrvdFile::settings()->clear();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("0"), true);
  int before = WindowTest::history(*w).size();
  const int labels = int(c->textLabels.size());
  Choice ch;
  ch.above = 3;
  ch.below = 0;
  ch.area = 0;
  ch.layer = QStringLiteral("  ");
  runCot(*w, QPointF(5, 5), ch);
  QCOMPARE(int(c->textLabels.size()) - labels, 4);
  for (std::size_t k = std::size_t(labels); k < c->textLabels.size(); ++k)
    QCOMPARE(c->textLabels[k].layer, QStringLiteral("Cotas"));
  QCOMPARE(
      cotLines(*w, before).last(),
      QStringLiteral("COTAR — 4 lado(s) cotado(s) (cima: Rumo, baixo: Nada) na camada \"Cotas\""));
  QCOMPARE(MrvdFile::settings()->value("Cotar/layer").toString(), QString());
  // Next time the dialog shows those choices; both "Nada" and no area add nothing.
  before = WindowTest::history(*w).size();
  QString shownLayer = QStringLiteral("x");
  int shownAbove = -1;
  WindowTest::onNextDialog(QStringLiteral("Cotar perímetro"), [&](QDialog* d) {
    shownLayer = d->findChild<QLineEdit*>(QStringLiteral("cotarCamada"))->text();
    shownAbove = d->findChild<QComboBox*>(QStringLiteral("cotarCima"))->currentIndex();
    d->findChild<QComboBox*>(QStringLiteral("cotarCima"))->setCurrentIndex(0);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  WindowTest::type(*w, QString());  // an empty line repeats COT
  const QPoint at = c->toScreen(QPointF(5, 5)).toPoint();
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QTRY_VERIFY_WITH_TIMEOUT(shownAbove >= 0, TimeScale::timeout(5000));
  QCOMPARE(shownLayer, QString());
  QCOMPARE(shownAbove, 3);
  QCOMPARE(cotLines(*w, before).last(),
           QStringLiteral(
               "COTAR — nada para inserir (as duas linhas estão em \"Nada\" e a área desmarcada)"));
}

void TstCotar::proposedHeights_data() {
  QTest::addColumn<QString>("scale");
  QTest::addColumn<double>("side");
  QTest::addColumn<double>("height");
  QTest::newRow("block at 1:2000") << "1:2000" << 10.0 << 5.0;
  QTest::newRow("no scale, 500 m diagonal") << "" << 500 / std::sqrt(2.0) << 1.0;
  QTest::newRow("no scale, 100 m diagonal") << "" << 100 / std::sqrt(2.0) << 0.4;
}

void TstCotar::proposedHeights() {
  QFETCH(QString, scale);
  QFETCH(double, side);
  QFETCH(double, height);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->pontuacaoEscala = 0;
  if (!scale.isEmpty()) {
    CadCanvas::PropertyInfoBlock b;
    b.escala = scale;
    c->infoBlocks.push_back(b);
  }
  c->addPolylines({{{0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}}}, QStringLiteral("0"),
                  true);
  Choice ch;
  ch.cancel = true;
  const int before = WindowTest::history(*w).size();
  QCOMPARE(runCot(*w, QPointF(side / 2, side / 2), ch), height);
  QCOMPARE(cotLines(*w, before).last(), QStringLiteral("COTAR — cancelado"));
}

void TstCotar::refusals() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, QStringLiteral("0"), true);
  int before = WindowTest::history(*w).size();
  {
    MrvdTestResponder r;
    r.button(QMessageBox::No);
    WindowTest::type(*w, QStringLiteral("COTAR"));
    const QPoint at = c->toScreen(QPointF(0, 5)).toPoint();
    QTest::mouseMove(c, at);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE_WITH_TIMEOUT(r.calls().size(), 1, TimeScale::timeout(5000));
  }
  QCOMPARE(cotLines(*w, before).last(), QStringLiteral("COTAR — perímetro aberto; nada foi feito"));
  before = WindowTest::history(*w).size();
  WindowTest::type(*w, QStringLiteral("COT"));
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(cotLines(*w, before).last(), QStringLiteral("COTAR — cancelado"));
}

QTEST_MAIN(TstCotar)
#include "tst_cotar.moc"
