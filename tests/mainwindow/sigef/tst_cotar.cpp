// COT on the real window: the pick, the dialog and its remembered choices, the labels
// added and the report, the area text against shapely, and the refusals.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/SlopeSurvey.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using Ring = std::vector<QPointF>;

// The defaults mean "leave the control as the dialog opened it". runCot touches a combo or the
// checkbox just when its number is 0 or more, so index 0 ("Nada") stays a real choice, and for
// area 0 unchecks while 1 checks.
struct Choice {
  int above = -1, below = -1;
  int area = -1;  // -1 keeps
  // An empty or blank layer is something a test types on purpose, so the mark for "keep" is a
  // control character instead of an empty string.
  QString layer = QStringLiteral("\x01");
  bool cancel = false;
};

// Runs COT clicking inside the ring's first triangle; returns the proposed height seen.
double runCot(MainWindow& w, const QPointF& click, const Choice& ch) {
  // Stays -1 when the dialog did not open before the function returns, so a caller comparing
  // heights then fails instead of seeing a plausible number.
  double proposed = -1;
  // The handler is set before COT is typed because the dialog answers the click further down. It
  // writes to a local by reference, so it has to run while this function is still on the stack;
  // the choices are copied.
  WindowTest::onNextDialog(QStringLiteral("Cotar perímetro"), [&proposed, ch](QDialog* d) {
    // Read before the choices are applied, so it is the dialog's own proposal.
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
    // A failed QCOMPARE returns from the lambda and not from runCot, which leaves the dialog
    // without its click.
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Cotar"));
    (ch.cancel ? box->button(QDialogButtonBox::Cancel) : box->button(QDialogButtonBox::Ok))
        ->click();
  });
  WindowTest::type(w, QStringLiteral("COT"));
  CadCanvas* c = w.canvas();
  const QPoint at = c->toScreen(click).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  // qWait keeps the event loop turning, so a dialog opened from a queued event can still run its
  // handler before the value is returned.
  QTest::qWait(50);
  return proposed;
}

// GT from the northernmost vertex, clicked on the ring's first side; the table window.
QDialog* runGt(MainWindow& w, const QPointF& at) {
  // Ok is pressed without touching the radio buttons: the start at the northernmost vertex is the
  // choice the dialog opens with.
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  WindowTest::type(w, QStringLiteral("GT"));
  CadCanvas* c = w.canvas();
  QTest::mouseMove(c, c->toScreen(at).toPoint());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(at).toPoint());
  QDialog* found = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        // The window is recognised by the named table inside it and must be visible, so a hidden
        // dialog left from earlier does not count. On timeout the result stays null and the caller
        // has to check it.
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(top);
              d && d->isVisible() && d->findChild<QTableWidget*>("tabelaPerimetro"))
            found = d;
        return found != nullptr;
      },
      TimeScale::timeout(10000));
  return found;
}

// Seconds of an angle text "12°34'56\"" (degrees of any width), -1 when it is none.
int seconds(const QString& text) {
  // Anchored at both ends, with two digits for minutes and seconds, so a bearing such as 15°49'09"
  // SW does not match and gives -1.
  static const QRegularExpression re(QStringLiteral("^(\\d+)°(\\d{2})'(\\d{2})\"$"));
  const QRegularExpressionMatch m = re.match(text);
  // 12°34'56" gives 12·3600 + 34·60 + 56 = 45296.
  return m.hasMatch()
             ? m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt()
             : -1;
}

// Takes the history size noted before the command and keeps the lines starting with COTAR, which
// drops what the window wrote for other reasons.
QStringList cotLines(const MainWindow& w, int before) {
  QStringList out;
  for (const QString& l : WindowTest::newLines(w, before))
    if (l.startsWith(QStringLiteral("COTAR"))) out << l;
  return out;
}
}  // namespace

// Qt Test runs the slots in the order declared here, with a window made anew for each data row.
// The settings outlive a window, so the tests that look at defaults or remembered choices clear
// them first.
class TstCotar : public QObject {
  Q_OBJECT
 private slots:
  void defaultsOnASquare();
  void choicesRemembered();
  void proposedHeights_data();
  void proposedHeights();
  void refusals();
  void labelsFollowTheTable_data();
  void labelsFollowTheTable();
};

void TstCotar::defaultsOnASquare() {
  // The dialog reopens with the choices stored under "Cotar/", so leftovers from another test
  // would replace the defaults checked here.
  MrvdFile::settings()->clear();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // By the shoelace rule this ring has 3146.875 / 2 = 1573.4375 m², so the area text needs both a
  // thousands point and rounding: 1.573,44.
  const Ring ring{{0, 0}, {0, 37.5}, {41.25, 40}, {40, 0}, {0, 0}};
  c->addPolylines({ring}, QStringLiteral("0"), true);
  const int before = WindowTest::history(*w).size();
  const int labels = int(c->textLabels.size());
  runCot(*w, QPointF(20, 20), {});
  // Four sides with a text above and one below make eight, and the area makes nine.
  QCOMPARE(int(c->textLabels.size()) - labels, 9);
  QCOMPARE(cotLines(*w, before),
           (QStringList{
               "COTAR — clique no perímetro fechado (em cima da linha ou dentro dele); Esc cancela",
               "COTAR — 4 lado(s) cotado(s) (cima: Distância, baixo: Azimute, área no meio) na "
               "camada \"Cotas\""}));
  // The area text is the last label added, after those of the sides.
  const CadCanvas::TextLabel area = c->textLabels.back();
  QCOMPARE(area.layer, QStringLiteral("Cotas"));
  const RunTool::Result r = RunTool::python(QStringLiteral(
      "from shapely.geometry import Polygon\nfrom babel.numbers import format_decimal as f\n"
      "print(f(Polygon([(0,0),(0,37.5),(41.25,40),(40,0)]).area,'#,##0.00',locale='pt_BR')+' "
      "m²')"));
  QCOMPARE(area.text, QString::fromUtf8(r.out).trimmed());
  // The combos list Nada, Distância, Azimute, Rumo as 0 to 3, so 1 above and 2 below are the pair
  // named in the report.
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
  // Rumo above, Nada below and no area leave one text per side, hence the four labels counted
  // after the run.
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
  // The stored layer is the empty text and not the fallback "Cotas": the labels get the fallback
  // while the dialog shows an empty field next time.
  QCOMPARE(MrvdFile::settings()->value("Cotar/layer").toString(), QString());
  // Next time the dialog shows those choices; both "Nada" and no area add nothing.
  before = WindowTest::history(*w).size();
  // Neither "x" nor -1 is a value the dialog should show, so the checks below cannot pass unless
  // the handler has run.
  QString shownLayer = QStringLiteral("x");
  int shownAbove = -1;
  WindowTest::onNextDialog(QStringLiteral("Cotar perímetro"), [&](QDialog* d) {
    shownLayer = d->findChild<QLineEdit*>(QStringLiteral("cotarCamada"))->text();
    shownAbove = d->findChild<QComboBox*>(QStringLiteral("cotarCima"))->currentIndex();
    // Just the upper combo is changed here. The "nada para inserir" line therefore also proves
    // that the lower "Nada" and the unchecked area came back from the settings.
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
  // A square's diagonal is its side times √2, so a side of 500/√2 ≈ 353.55 m has the 500 m
  // diagonal named in the row.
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
  // Zeroed so that the block pushed below is the scale under test, and the rows with an empty
  // scale have neither of the two.
  c->pontuacaoEscala = 0;
  if (!scale.isEmpty()) {
    CadCanvas::PropertyInfoBlock b;
    b.escala = scale;
    c->infoBlocks.push_back(b);
  }
  c->addPolylines({{{0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}}}, QStringLiteral("0"),
                  true);
  Choice ch;
  // runCot reads the height before it answers, so cancelling loses nothing and also yields the
  // "cancelado" line.
  ch.cancel = true;
  const int before = WindowTest::history(*w).size();
  // QCOMPARE on doubles allows a small relative difference, which absorbs the rounding in a side
  // divided by √2.
  QCOMPARE(runCot(*w, QPointF(side / 2, side / 2), ch), height);
  QCOMPARE(cotLines(*w, before).last(), QStringLiteral("COTAR — cancelado"));
}

void TstCotar::refusals() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The first point is not repeated at the end, which is what makes this perimeter open.
  c->addPolylines({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, QStringLiteral("0"), true);
  int before = WindowTest::history(*w).size();
  {
    MrvdTestResponder r;
    // "No" declines the one question asked about the open perimeter, and the command ends without
    // a dialog.
    r.button(QMessageBox::No);
    WindowTest::type(*w, QStringLiteral("COTAR"));
    const QPoint at = c->toScreen(QPointF(0, 5)).toPoint();
    QTest::mouseMove(c, at);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE_WITH_TIMEOUT(r.calls().size(), 1, TimeScale::timeout(5000));
  }
  QCOMPARE(cotLines(*w, before).last(), QStringLiteral("COTAR — perímetro aberto; nada foi feito"));
  before = WindowTest::history(*w).size();
  // The short word this time and COTAR above: both start the same command. Escape is sent before a
  // perimeter is picked.
  WindowTest::type(*w, QStringLiteral("COT"));
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(cotLines(*w, before).last(), QStringLiteral("COTAR — cancelado"));
}

// The member functions below can follow the generated main and the moc include, since those need
// just the declarations in the class.
QTEST_MAIN(TstCotar)
#include "tst_cotar.moc"

void TstCotar::labelsFollowTheTable_data() {
  QTest::addColumn<bool>("counterClockwise");
  QTest::newRow("drawn clockwise") << false;
  QTest::newRow("drawn counter-clockwise") << true;
}

// The surveyed slope's perimeter: every side's azimuth and bearing written by COT read the
// way GT's table runs (clockwise, "De" to "Para"), whichever way the ring was drawn.
void TstCotar::labelsFollowTheTable() {
  QFETCH(bool, counterClockwise);
  MrvdFile::settings()->clear();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(SlopeSurvey::kZone);
  CadCanvas* c = w->canvas();
  c->addSurveyPoints(SlopeSurvey::surveyed());
  c->addSurveyPoints(SlopeSurvey::numbered());
  const Ring ring = SlopeSurvey::ring(counterClockwise);
  c->addPolylines({ring}, QStringLiteral("PERIMETRO"), true);
  // The middle of the first side lies on the drawn line in both directions of drawing.
  QDialog* d = runGt(*w, (ring[0] + ring[1]) / 2);
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QCOMPARE(t->rowCount(), 12);
  // Each side of the table, keyed by its two vertex names in either order.
  const std::vector<QPointF> v = SlopeSurvey::vertices();
  QHash<QString, QString> tableAzimuth;
  QJsonArray azimuths;
  for (int r = 0; r < 12; ++r) {
    const QString a = t->item(r, 0)->text(), b = t->item(r, 1)->text();
    // Stored under both orders of the pair, so the lookup by drawing order below finds the side
    // whichever way the table names it.
    tableAzimuth[a + '|' + b] = tableAzimuth[b + '|' + a] = t->item(r, 2)->text();
    // The script that takes this list folds each azimuth into its quadrant: 195°49'09" lies past
    // 180° and becomes 15°49'09" SW. The limits belong to the lower quadrant, so 90° is NE and
    // 180° is SE.
    azimuths.append(t->item(r, 2)->text());
  }
  d->close();
  // The bearings of the table's azimuths, from Python.
  const QJsonObject o = RunTool::pythonJson(
      QStringLiteral("import json,sys,re\nout={}\n"
                     "for t in json.loads(sys.argv[1]):\n"
                     "  d,m,s=map(int,re.match(r'(\\d+)°(\\d+)\\'(\\d+)\"',t).groups())\n"
                     "  a=d*3600+m*60+s\n"
                     "  q,b=('NE',a) if a<=90*3600 else ('SE',180*3600-a) if a<=180*3600 else "
                     "('SW',a-180*3600) if a<=270*3600 else ('NW',360*3600-a)\n"
                     "  out[t]='%d°%02d\\'%02d\" %s'%(b//3600,b%3600//60,b%60,q)\n"
                     "print(json.dumps(out))"),
      {QString::fromUtf8(QJsonDocument(azimuths).toJson(QJsonDocument::Compact))});
  QVERIFY(!o.isEmpty());

  const int labels = int(c->textLabels.size());
  Choice ch;
  // Azimuth above and bearing below for 12 sides without the area: 24 labels.
  ch.above = 2;
  ch.below = 3;
  ch.area = 0;
  runCot(*w, QPointF(SlopeSurvey::kE, SlopeSurvey::kN), ch);
  QCOMPARE(int(c->textLabels.size()) - labels, 24);
  QStringList want, got;
  for (std::size_t k = std::size_t(labels); k < c->textLabels.size(); ++k) {
    const CadCanvas::TextLabel& l = c->textLabels[k];
    // The side whose middle the label stands by.
    int side = 0;
    double best = 1e18;
    // The modulo closes the ring, so side 11 runs from the twelfth vertex back to the first.
    for (int i = 0; i < 12; ++i) {
      const QPointF m = (v[std::size_t(i)] + v[std::size_t((i + 1) % 12)]) / 2;
      const double dd = std::hypot(m.x() - l.x, m.y() - l.y);
      if (dd < best) {
        best = dd;
        side = i;
      }
    }
    // Vertex i carries the number 101 + i on four digits: side 0 is ABCD-V-0101|ABCD-V-0102 and
    // side 11 is ABCD-V-0112|ABCD-V-0101.
    const QString key = QStringLiteral("ABCD-V-%1|ABCD-V-%2")
                            .arg(101 + side, 4, 10, QLatin1Char('0'))
                            .arg(101 + (side + 1) % 12, 4, 10, QLatin1Char('0'));
    const QString az = tableAzimuth.value(key);
    // A bearing ends in NE, SE, SW or NW, so its last letter is E or W, while an azimuth ends in
    // the seconds mark.
    const bool bearing = l.text.endsWith(QLatin1String("E")) || l.text.endsWith(QLatin1String("W"));
    // Azimuths are compared as seconds, so 05°00'00" and 5°00'00" both count as 18000. Bearings
    // are compared as text.
    got << key + ' ' + (bearing ? l.text : QString::number(seconds(l.text)));
    want << key + ' ' + (bearing ? o.value(az).toString() : QString::number(seconds(az)));
  }
  QVERIFY(want.size() == 24 && !want.contains(QString()));
  QCOMPARE(got, want);
}
