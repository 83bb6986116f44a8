// Informações do Perímetro and Checklist Peças Técnicas on the real window: rows and copy
// text, the area against shapely, the crossing test against shapely's `crosses` of every pair
// of non-adjacent edges on random rings, the dialog outliving its drawing, the checklist
// stored only when changed.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRandomGenerator>

#include "base/MrvdTestResponder.h"
#include "mainwindow/perimeter/PolygonSelfIntersection.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// infoDialog matches this title exactly, so a change to the window's title makes each lookup
// return null and the waits run out.
const QString kTitle = QStringLiteral("Informações do Perímetro — Marvendo v1.0");

// Finds the dialog among the top-level windows rather than through the main window, so it still
// works once the drawing is closed. Null means none is visible, which is also how rows() waits for
// the dialog to go away.
QDialog* infoDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->windowTitle() == kTitle)
      return d;
  return nullptr;
}

// Caption/value pairs and the warnings, in layout order.
QStringList texts(QDialog* d) {
  QStringList out;
  for (QLabel* l : d->findChildren<QLabel*>()) out << l->text();
  return out;
}
}  // namespace

// Each test builds its own window and draws on its canvas, then compares what the user gets: the
// dialog's labels, the clipboard and the history lines. Only crossingAgainstShapely needs no
// window, as it calls the predicate directly.
class TstPerimeterInfo : public QObject {
  Q_OBJECT
 private slots:
  void rows_data();
  void rows();
  void crossingAgainstShapely();
  void outlivesDrawing();
  void checklist();
};

// Each row gives the outline as drawn, closing point included, then the whole clipboard text and
// the last history line. In the square, 10.000 m² over 24.200 m² per alqueire gives 0,4132 alq.
void TstPerimeterInfo::rows_data() {
  QTest::addColumn<QList<QPointF>>("points");
  QTest::addColumn<QString>("copy");
  QTest::addColumn<QString>("line");
  const QList<QPointF> sq{
      {300000, 7400000}, {300000, 7400100}, {300100, 7400100}, {300100, 7400000}};
  QTest::newRow("closed square") << (sq + QList<QPointF>{{300000, 7400000}})
                                 << "Marvendo — Informações do Perímetro\nSituação: "
                                    "Fechado\nVértices: 4\nÁrea: 10.000,00 m²\nÁrea: "
                                    "1,0000 ha\nÁrea: 0,4132 alq\nPerímetro: 400,00 m"
                                 << "Informações do Perímetro — fechado, 4 vértices";
  // The last point is taken as the first one: 4 vertices and 400,00 m, though the drawn sides add
  // up to 399,995 m. With the next row this brackets the closing tolerance between 0,005 and 0,02
  // m.
  QTest::newRow("stops 0.005 m short") << (sq + QList<QPointF>{{300000.005, 7400000}})
                                       << "Marvendo — Informações do Perímetro\nSituação: "
                                          "Fechado\nVértices: 4\nÁrea: 10.000,00 m²\nÁrea: "
                                          "1,0000 ha\nÁrea: 0,4132 alq\nPerímetro: 400,00 m"
                                       << "Informações do Perímetro — fechado, 4 vértices";
  // Here the end point counts as a fifth vertex, the walked length is 100 + 100 + 100 + 99,98 =
  // 399,98 m, and no area is given.
  QTest::newRow("0.02 m short is open")
      << (sq + QList<QPointF>{{300000.02, 7400000}})
      << "Marvendo — Informações do Perímetro\nSituação: Aberto\nVértices: 5\nAbertura: 0,020 m\n"
         "Perímetro (percorrido): 399,98 m"
      << "Informações do Perímetro — aberto, abertura de 0,020 m marcada no desenho";
  // Out and back over one edge: 10 + 10 = 20 m around no area, still reported as closed.
  QTest::newRow("two distinct vertices") << QList<QPointF>{{0, 0}, {10, 0}, {0, 0}}
                                         << "Marvendo — Informações do Perímetro\nSituação: "
                                            "Fechado\nVértices: 2\nÁrea: 0,00 m²\nÁrea: "
                                            "0,0000 ha\nÁrea: 0,0000 alq\nPerímetro: 20,00 m"
                                         << "Informações do Perímetro — fechado, 2 vértices";
  // A vertex lying on another edge: the outline touches itself without crossing.
  QTest::newRow("touching, not crossing")
      << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}, {0, 0}}
      << "Marvendo — Informações do Perímetro\nSituação: Fechado\nVértices: 5\nÁrea: 50,00 m²\n"
         "Área: 0,0050 ha\nÁrea: 0,0021 alq\nPerímetro: 52,36 m"
      << "Informações do Perímetro — fechado, 5 vértices";
  // The diagonals cross at (5, 5) and the two lobes run in opposite directions, so their signed
  // areas cancel to 0,00. The perimeter is 2 × 14,14 + 2 × 10 = 48,28 m.
  QTest::newRow("bow tie") << QList<QPointF>{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}
                           << "Marvendo — Informações do Perímetro\nSituação: Fechado\nVértices: "
                              "4\nÁrea: 0,00 m²\nÁrea: 0,0000 ha\n"
                              "Área: 0,0000 alq\nPerímetro: 48,28 m"
                           << "Informações do Perímetro — fechado, 4 vértices (ATENÇÃO: contorno "
                              "se cruza sobre si mesmo, "
                              "área/perímetro provavelmente errados)";
}

void TstPerimeterInfo::rows() {
  QFETCH(QList<QPointF>, points);
  QFETCH(QString, copy);
  QFETCH(QString, line);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({std::vector<QPointF>(points.begin(), points.end())}, QStringLiteral("0"), true);
  // Taken before the double click, so that newLines returns just what opening the dialog wrote.
  const int before = WindowTest::history(*w).size();
  // Double click on the outline, as a user does.
  const QPointF mid = (points[0] + points[1]) / 2;
  // The midpoint of the first edge, (300000, 7400050) for the square, is on the outline but away
  // from its vertices.
  QTest::mouseMove(c, c->toScreen(mid).toPoint());
  QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(mid).toPoint());
  QTRY_VERIFY_WITH_TIMEOUT(infoDialog(), TimeScale::timeout(5000));
  QDialog* d = infoDialog();
  QStringList lines = WindowTest::newLines(*w, before);
  lines.removeAll(QString());
  QCOMPARE(lines.last(), line);
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Copiar")) b->click();
  QCOMPARE(QApplication::clipboard()->text(), copy);
  // Every row value of the copy text is on the dialog too.
  const QStringList shown = texts(d);
  // mid(1) drops the heading, and section keeps what follows the first ": ", so "Área: 1,0000 ha"
  // looks for a label reading exactly "1,0000 ha".
  for (const QString& l : copy.split('\n').mid(1))
    QVERIFY2(shown.contains(l.section(": ", 1)), qPrintable(l));
  // Checked both ways: the warning label must be there for the bow tie and absent from the other
  // rows.
  QCOMPARE(shown.join('\n').contains(QStringLiteral("⚠ Este contorno se cruza sobre si mesmo")),
           line.contains("ATENÇÃO"));
  // The area against shapely.
  if (copy.contains("Fechado") && points.size() > 4) {
    // The open row and the two-vertex row, with its three points, do not get here: neither has a
    // polygon to measure.
    QString coords;
    for (const QPointF& p : points)
      coords += QStringLiteral("(%1,%2),").arg(p.x(), 0, 'f', 3).arg(p.y(), 0, 'f', 3);
    const RunTool::Result r = RunTool::python(
        "from shapely.geometry import Polygon\nprint('%.2f' % Polygon([" + coords + "]).area)");
    // Python's "10000.00" becomes "10000,00" and then "10.000,00". The thousands point is added
    // for this one figure, so a row with another area of 1.000 m² or more needs its own grouping.
    QVERIFY(copy.contains(
        QString::fromUtf8(r.out).trimmed().replace('.', ',').replace("10000,", "10.000,")));
  }
  d->findChild<QPushButton*>("primaryButton")->click();
  // The dialog must be gone before the next row, or infoDialog could return this one.
  QTRY_VERIFY_WITH_TIMEOUT(!infoDialog(), TimeScale::timeout(5000));
}

void TstPerimeterInfo::crossingAgainstShapely() {
  // A fixed seed gives the same rings on each run, so a mismatch can be repeated.
  QRandomGenerator g(1234);
  QStringList rings;
  std::vector<std::vector<QPointF>> ours;
  for (int k = 0; k < 300; ++k) {
    // From 3 to 32 vertices; triangles are included because they have no non-adjacent edges and
    // must give 0.
    const int n = 3 + int(g.bounded(30));
    std::vector<QPointF> ring;
    QStringList pts;
    for (int i = 0; i < n; ++i) {
      // Star-shaped rings mostly simple, with shuffled ones that cross.
      const double a = (k % 3 == 0 ? g.bounded(6.283) : 6.283 * i / n), r = 50 + g.bounded(50.0);
      ring.emplace_back(500000 + r * std::cos(a), 7400000 + r * std::sin(a));
      // Nine decimals come close to the step of a double near 7.400.000, about 1e-9, so both sides
      // test practically the same points.
      pts << QStringLiteral("[%1,%2]")
                 .arg(ring.back().x(), 0, 'f', 9)
                 .arg(ring.back().y(), 0, 'f', 9);
    }
    ours.push_back(ring);
    rings << "[" + pts.join(',') + "]";
  }
  // Edge i is paired with j from i + 2 on, and the modulo test drops the last edge against the
  // first, which share the closing vertex: with n = 5, edge 0 meets edges 2 and 3 but not 4.
  const RunTool::Result r = RunTool::python(
      "import sys, json\nfrom shapely.geometry import LineString\n"
      "def crosses(p):\n"
      "  n = len(p)\n"
      "  e = [LineString([p[i], p[(i + 1) % n]]) for i in range(n)]\n"
      "  return n > 3 and any(e[i].crosses(e[j]) for i in range(n - 1) for j in range(i + 2, n)\n"
      "                       if (j + 1) % n != i)\n"
      "rings = json.loads(sys.stdin.read())\n"
      "print(''.join('1' if crosses(p) else '0' for p in rings))",
      {}, QString("[" + rings.join(',') + "]").toUtf8());
  const QString expected = QString::fromUtf8(r.out).trimmed();
  // One character per ring; a Python run that printed nothing stops here, before the strings are
  // compared.
  QCOMPARE(expected.size(), int(ours.size()));
  QString got;
  for (const auto& ring : ours) got += polygonHasSelfIntersection(ring) ? '1' : '0';
  QCOMPARE(got, expected);
  // Without both outcomes in the sample, a predicate with a constant answer would pass.
  QVERIFY(expected.contains('1') && expected.contains('0'));
}

void TstPerimeterInfo::outlivesDrawing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // A repeated vertex: marked while the dialog is open.
  c->addPolylines({{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, QStringLiteral("0"),
                  true);
  w->showPerimeterInfo(c, 0);
  QDialog* d = infoDialog();
  QVERIFY(d);
  QVERIFY(d->findChild<QLabel*>("repeatedPerimeterWarning"));
  QVERIFY(!c->markedPoints.empty());
  // Turns null when the dialog is deleted, which tells a living dialog from a destroyed one.
  QPointer<QDialog> keep(d);
  MrvdTestResponder r;
  r.buttonText(QStringLiteral("Não salvar")).buttonText(QStringLiteral("Não salvar"));
  WindowTest::drawings(*w).first()->close();
  QTRY_VERIFY_WITH_TIMEOUT(WindowTest::drawings(*w).isEmpty() ||
                               WindowTest::drawings(*w).first()->widget() == nullptr || keep,
                           TimeScale::timeout(5000));
  QVERIFY(keep);
  // With its drawing closed, the dialog must still be able to produce the copy text.
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Copiar")) b->click();
  QVERIFY(QApplication::clipboard()->text().startsWith(
      QStringLiteral("Marvendo — Informações do Perímetro\nSituação: Fechado")));
  d->close();
  // Closing must delete the dialog, not just hide it.
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
}

void TstPerimeterInfo::checklist() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  CadCanvas::PropertyInfoBlock b;
  // The spaces around the name must be trimmed in the subtitle compared below.
  b.imovel = " Sítio ";
  b.matricula = "12";
  b.municipioComarca = "Itapeva";
  b.estado = "SP";
  c->infoBlocks.push_back(b);
  int ran = 0;
  w->antesDoChecklist.push_back([&ran] { ++ran; });
  c->modified = false;
  // The unchanged pass has to come first: both passes share one canvas, and a checklist stored by
  // the other would break the isEmpty check.
  for (bool change : {false, true}) {
    QString sub;
    // Registered before abrirChecklistPecas, whose dialog it answers; sub is filled by the time
    // that call returns.
    WindowTest::onNextDialog(
        QStringLiteral("Checklist Peças Técnicas — Marvendo v1.0"), [&](QDialog* d) {
          sub = d->findChild<QLabel*>("ckSub")->property("sub").toString();
          if (change) {
            // Flushes widgets waiting for deletion, so that first() below cannot pick a button
            // about to vanish.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            d->findChild<QWidget*>("ckCorpo")
                ->findChildren<QPushButton*>("ckEstado")
                .first()
                ->click();
          }
          d->findChild<QPushButton*>("primaryButton")->click();
        });
    const int before = WindowTest::history(*w).size();
    w->abrirChecklistPecas();
    QCOMPARE(sub, QStringLiteral("Sítio · Matrícula 12 · Itapeva/SP"));
    QStringList lines = WindowTest::newLines(*w, before);
    lines.removeAll(QString());
    // Comparing the whole list also proves that nothing else was written; the two passes differ
    // only in the count, 0 or 1 of 13.
    QCOMPARE(lines, QStringList{QStringLiteral("Checklist Peças Técnicas salvo no desenho (%1 de "
                                               "13 prontas) — salve o arquivo (Ctrl+S) "
                                               "para gravar no .mrvd")
                                    .arg(change ? 1 : 0)});
    QCOMPARE(c->modified, change);
    QCOMPARE(c->checklistPecas.isEmpty(), !change);
  }
  // One click took the first item to state 1.
  QCOMPARE(c->checklistPecas.at(0).toObject().value("estado").toInt(), 1);
  // The hook runs once per opening, changed or not.
  QCOMPARE(ran, 2);
}

QTEST_MAIN(TstPerimeterInfo)
#include "tst_perimeter_info.moc"
