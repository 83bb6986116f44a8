// The perimeter checks on the real window: the inspection against the plain scan on
// random drawings, the message texts, and each case with its box, marks, undo and list.
#include <QRandomGenerator>

#include "base/MrvdTestResponder.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "tests/common/PerimeterScans.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using Ring = std::vector<QPointF>;

// Flattens a report into one text, so that a single QCOMPARE covers its pairs, flag and duplicate
// index and prints them on failure. Without pairs the text starts with the blank before
// "consecutive", and -1 stands for no duplicate.
QString dumpReport(const RepeatedPerimeterReport& r) {
  QStringList s;
  for (const auto& p : r.repeatedPairs) s << QStringLiteral("(%1,%2)").arg(p.first).arg(p.second);
  return s.join(QLatin1Char(' ')) + QStringLiteral(" consecutive=%1 duplicate=%2")
                                        .arg(r.onlyConsecutive)
                                        .arg(r.duplicateObject);
}

// Clockwise from the origin, with the first point repeated at the end: five points for four
// vertices.
Ring square(double s = 10) {
  return {{0, 0}, {0, s}, {s, s}, {s, 0}, {0, 0}};
}
}  // namespace

// The first two slots call the inspection and text functions directly. The others go through a
// real window, where the message box, the history, the marks and undo take part.
class TstPerimeterChecks : public QObject {
  Q_OBJECT
 private slots:
  void inspectionEqualsTheScan();
  void texts();
  void checks_data();
  void checks();
  void closing_data();
  void closing();
  void vertexCodes();
};

void TstPerimeterChecks::inspectionEqualsTheScan() {
  // The fixed seed gives the same drawings on each run, so a failing round can be repeated.
  QRandomGenerator g(38);
  for (int round = 0; round < 200; ++round) {
    CadCanvas c;
    // From 3 to 17 points. Their coordinates below are steps of 0.5 mm from 0 to 19.5 mm, so many
    // of them fall within or close to 0.01 m of each other.
    const int n = 3 + int(g.bounded(15));
    Ring ring;
    for (int i = 0; i < n; ++i) ring.emplace_back(g.bounded(40) * 0.0005, g.bounded(40) * 0.0005);
    // About half the rings are closed, so the inspection also sees open ones.
    if (g.bounded(2)) ring.push_back(ring.front());
    // Copies of the ring with a point more or less, shifted within and beyond 0.01 m.
    for (int k = 0; k < 6; ++k) {
      Ring copy = ring;
      // A point is dropped just from rings of more than four, which keeps at least four in the
      // copy. The next line may double the second point, so one copy can get both changes.
      if (copy.size() > 4 && g.bounded(2)) copy.erase(copy.begin() + 1);
      if (g.bounded(2)) copy.insert(copy.begin() + 1, copy[1]);
      // Shifts of 0, 6 or 12 mm: the first two are within the 0.01 m tolerance and the last is
      // beyond it.
      const double shift = g.bounded(3) * 0.006;
      for (QPointF& p : copy) p += QPointF(shift, 0);
      // Two copies in three get their first point again at the end. A copy that was closed already
      // then ends with that point twice.
      if (g.bounded(3)) copy.push_back(copy.front());
      c.polylines.push_back(CadCanvas::Vertices(copy.begin(), copy.end()));
    }
    // The inspected ring is itself in the drawing, as it is when a user picks it.
    c.polylines.push_back(CadCanvas::Vertices(ring.begin(), ring.end()));
    QCOMPARE(dumpReport(repeatedPerimeterReport(&c, ring)),
             dumpReport(PerimeterScans::report(&c, ring)));
    // Without a canvas there are no other polylines to look at, so this compares the part about
    // repeated vertices by itself.
    QCOMPARE(dumpReport(repeatedPerimeterReport(nullptr, ring)),
             dumpReport(PerimeterScans::report(nullptr, ring)));
  }
  // An empty ring has no pairs, so "consecutive" holds for want of a counterexample and the
  // duplicate index stays at -1.
  QCOMPARE(dumpReport(repeatedPerimeterReport(nullptr, {})),
           QStringLiteral(" consecutive=1 duplicate=-1"));
}

void TstPerimeterChecks::texts() {
  // Ten pairs: eight lines and the rest counted.
  Ring r;
  // Pair i takes the vertices 2i + 1 and 2i + 2, counted from 1. The pairs stand 1000.5 m apart,
  // so no vertex matches one of another pair.
  for (int i = 0; i < 10; ++i) {
    r.emplace_back(1000.5 * i, 2.25);
    r.emplace_back(1000.5 * i, 2.25);
  }
  r.emplace_back(0, 50);
  const RepeatedPerimeterReport rep = repeatedPerimeterReport(nullptr, r);
  QCOMPARE(rep.repeatedPairs.size(), 10);
  QStringList want{"10 vértice(s) repetido(s) no mesmo lugar:"};
  // For i = 1 the line reads "vértice 3 = vértice 4  (E 1000,500 / N 2,250)": three decimals with
  // a comma and no thousands point.
  for (int i = 0; i < 8; ++i)
    want << QStringLiteral("  vértice %1 = vértice %2  (E %3 / N 2,250)")
                .arg(2 * i + 1)
                .arg(2 * i + 2)
                .arg(QString::number(1000.5 * i, 'f', 3).replace('.', ','));
  want << "  ... e mais 2";
  QCOMPARE(repeatedPerimeterText(rep, r, nullptr).split('\n'), want);
  RepeatedPerimeterReport dup;
  // An index without a canvas to look it up in gives the empty layer name in the expected text.
  dup.duplicateObject = 0;
  QCOMPARE(repeatedPerimeterText(dup, r, nullptr),
           QStringLiteral("Existe OUTRO perímetro igual a este desenhado por cima (camada \"\") — "
                          "apague um deles."));
}

void TstPerimeterChecks::checks_data() {
  QTest::addColumn<Ring>("ring");
  QTest::addColumn<QList<Ring>>("others");  // further polylines on the layer "Outra"
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<bool>("result");
  QTest::addColumn<Ring>("after");
  QTest::addColumn<int>("marks");
  QTest::addColumn<QStringList>("lines");
  const QString T = QStringLiteral("Gerar Tabela");
  // Removal is offered where the repeated vertices are neighbours in the ring. Elsewhere the box
  // has the two buttons of the next list.
  const QStringList all{"Remover repetidos e continuar", "Continuar assim", "Cancelar"};
  const QStringList two{"Continuar assim", "Cancelar"};
  // The fourth vertex lies 0.5 mm from the third, well inside the tolerance, and dropping it gives
  // back the plain square.
  const Ring third{{0, 0}, {0, 10}, {10, 10}, {10, 10.0005}, {10, 0}, {0, 0}};
  // The history takes the report on one line: its line break becomes a blank, which with the two
  // of the indent makes three before "vértice".
  const QString thirdText = QStringLiteral(
      "1 vértice(s) repetido(s) no mesmo lugar:   vértice 3 = vértice 4  (E 10,000 / N 10,000)");
  QTest::newRow("third and fourth removed")
      << third << QList<Ring>{} << "Remover repetidos e continuar" << all << true << square() << 0
      << QStringList{
             T + " — atenção: " + thirdText,
             T + " — 1 vértice(s) repetido(s) removido(s): agora 4 vértices (Ctrl+Z desfaz)"};
  QTest::newRow("kept as it is") << third << QList<Ring>{} << "Continuar assim" << all << true
                                 << third << 1 << QStringList{T + " — atenção: " + thirdText};
  QTest::newRow("cancelled") << third << QList<Ring>{} << "" << all << false << third << 1
                             << QStringList{T + " — atenção: " + thirdText};
  // The fifth vertex lies 0.2 mm from the first. They are neighbours across the closing point, so
  // removal is offered and it is the fifth that goes.
  const Ring lastOnFirst{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0.0002, 0}, {0, 0}};
  QTest::newRow("last vertex on the first")
      << lastOnFirst << QList<Ring>{} << "Remover repetidos e continuar" << all << true << square()
      << 0
      << QStringList{
             T + " — atenção: 1 vértice(s) repetido(s) no mesmo lugar:   vértice 1 = vértice 5  (E "
                 "0,000 / N 0,000)",
             T + " — 1 vértice(s) repetido(s) removido(s): agora 4 vértices (Ctrl+Z desfaz)"};
  // Vertices 2 and 5 share the crossing point but are not neighbours. Taking one out would change
  // the shape, and the box offers no removal.
  const Ring eight{{0, 0}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}, {0, 0}};
  QTest::newRow("figure eight") << eight << QList<Ring>{} << "Continuar assim" << two << true
                                << eight << 1
                                << QStringList{
                                       T +
                                       " — atenção: 1 vértice(s) repetido(s) no mesmo lugar:   "
                                       "vértice 2 = vértice 5  (E 5,000 / N 5,000)"};
  const QString dupLine = T + QStringLiteral(
                                  " — atenção: Existe OUTRO perímetro igual a este desenhado por "
                                  "cima (camada \"Outra\") — apague um deles.");
  // The other polyline starts at another vertex and has one corner 4 mm off, and it still counts
  // as the same perimeter. A duplicate without repeated vertices leaves no marks.
  QTest::newRow("duplicate on another layer")
      << square() << QList<Ring>{{{10, 0}, {0, 0.004}, {0, 10}, {10, 10}, {10, 0}}}
      << "Continuar assim" << two << true << square() << 0 << QStringList{dupLine};
  // Five vertices against four: one doubled point does not hide the duplicate, while the two in
  // the row after this do.
  QTest::newRow("duplicate with one point more")
      << square() << QList<Ring>{{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}
      << "Continuar assim" << two << true << square() << 0 << QStringList{dupLine};
  QTest::newRow("two points more is no duplicate")
      << square() << QList<Ring>{{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}}
      << "" << QStringList{} << true << square() << 0 << QStringList{};
  // The same four corners without the closing point are not taken for a duplicate perimeter.
  QTest::newRow("open duplicate is none")
      << square() << QList<Ring>{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}} << "" << QStringList{}
      << true << square() << 0 << QStringList{};
}

void TstPerimeterChecks::checks() {
  QFETCH(Ring, ring);
  QFETCH(QList<Ring>, others);
  QFETCH(QString, answer);
  QFETCH(QStringList, buttons);
  QFETCH(bool, result);
  QFETCH(Ring, after);
  QFETCH(int, marks);
  QFETCH(QStringList, lines);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The tested ring goes in first and is therefore object 0, the one whose geometry is read back
  // below.
  c->addPolylines({ring}, QStringLiteral("0"), false);
  for (const Ring& o : others) c->addPolylines({o}, QStringLiteral("Outra"), false);
  const int before = WindowTest::history(*w).size();
  MrvdTestResponder r;
  // Rows that expect no box queue no answer. An empty answer with buttons means dismissing the
  // box.
  if (!buttons.isEmpty()) answer.isEmpty() ? r.cancel() : r.buttonText(answer);
  Ring points = ring;
  // The points are passed by reference and come back repaired when the user chose removal, so the
  // next lines check them as well as the returned value.
  QCOMPARE(w->checkRepeatedPerimeter(points, QStringLiteral("Gerar Tabela")), result);
  QCOMPARE(points, after);
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().size(), buttons.isEmpty() ? 0 : 1);
  if (!buttons.isEmpty()) {
    const auto& call = r.calls().first();
    QCOMPARE(call.title, QStringLiteral("Gerar Tabela"));
    QCOMPARE(
        call.text,
        QStringLiteral("Perímetro com repetição encontrada (marcado com X vermelho no desenho)."));
    QCOMPARE(call.buttons, buttons);
    QCOMPARE(call.defaultButton, buttons.first());
    QCOMPARE(call.icon, QMessageBox::Warning);
    // The closing sentence is demanded where the vertices stayed as they were and the report is
    // about repeated ones. For the other rows the suffix is empty, which matches whatever text the
    // box has.
    QVERIFY(call.informativeText.endsWith(
        ring.size() == after.size() && lines.first().contains(QStringLiteral("repetido"))
            ? QStringLiteral(
                  "\n\nVértice repetido conta duas vezes na tabela, SIGEF, memorial e TXT.")
            : QString()));
  }
  QCOMPARE(int(c->markedPoints.size()), marks);
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  // The drawing must have changed together with the caller's points, and a single undo puts the
  // old vertices back.
  QCOMPARE(c->objectGeometry(0), CadCanvas::Vertices(after.begin(), after.end()));
  if (after != ring) {
    c->undo();
    QCOMPARE(c->objectGeometry(0), CadCanvas::Vertices(ring.begin(), ring.end()));
  }
}

void TstPerimeterChecks::closing_data() {
  QTest::addColumn<Ring>("ring");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QStringList>("lines");
  const QString ask = QStringLiteral(
      "O perímetro escolhido está ABERTO: o último vértice fica a %1 m do primeiro.\n\nFechar a "
      "polilinha agora (ligando o último vértice ao primeiro) e continuar?\n(Dá pra desfazer com "
      "Ctrl+Z.)");
  // Two points get the refusal text and no offer to close.
  QTest::newRow("two points")
      << Ring{{0, 0}, {5, 5}} << ""
      << "A polilinha escolhida tem menos de 3 vértices — não é um perímetro." << false
      << QStringList{};
  // Three points ending on the first have just two distinct vertices. They are treated as open
  // although the gap is 0,000 m.
  QTest::newRow("three points closed on the first are open")
      << Ring{{0, 0}, {5, 5}, {0, 0}} << "" << ask.arg("0,000") << false << QStringList{};
  QTest::newRow("half a metre")
      << Ring{{0, 0}, {0, 10}, {10, 10}, {0.5, 0}} << "yes" << ask.arg("0,500") << true
      << QStringList{
             "Gerar Tabela — perímetro fechado (faltavam 0,500 m entre o último e o 1º vértice)"};
  // From (1234.5, 0) back to the origin is 1234.5 m, written here with a thousands point, unlike
  // the coordinates in the report on repeated vertices.
  QTest::newRow("thousands point") << Ring{{0, 0}, {0, 1000}, {1000, 1000}, {1234.5, 0}} << "no"
                                   << ask.arg("1.234,500") << false << QStringList{};
}

void TstPerimeterChecks::closing() {
  QFETCH(Ring, ring);
  QFETCH(QString, answer);
  QFETCH(QString, text);
  QFETCH(bool, result);
  QFETCH(QStringList, lines);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({ring}, QStringLiteral("0"), false);
  const int before = WindowTest::history(*w).size();
  MrvdTestResponder r;
  if (answer == QLatin1String("yes"))
    r.button(QMessageBox::Yes);
  else if (answer == QLatin1String("no"))
    r.button(QMessageBox::No);
  else
    r.cancel();
  Ring points = ring;
  QCOMPARE(w->ensureClosedPerimeter(points, QStringLiteral("Gerar Tabela")), result);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().first().text, text);
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  Ring want = ring;
  // Closing appends a copy of the first point, both to the caller's list and to the drawn object.
  if (result) want.push_back(ring.front());
  QCOMPARE(points, want);
  QCOMPARE(c->objectGeometry(0), CadCanvas::Vertices(want.begin(), want.end()));
  if (result) {
    c->undo();
    QCOMPARE(c->objectGeometry(0), CadCanvas::Vertices(ring.begin(), ring.end()));
  }
}

void TstPerimeterChecks::vertexCodes() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  auto sp = [](const QString& n, double x, double y, const QString& layer) {
    CadCanvas::SurveyPoint p;
    p.name = n;
    p.x = x;
    p.y = y;
    p.layer = layer;
    return p;
  };
  // Two rules meet here. The layer counts before the distance: COD-M-0001 at 4 mm wins over IMP
  // and OUTRO at 0, and IMP2 at 9 mm wins over B and C at 5 mm. A blank name counts as none, which
  // leaves vertex 2 with its number.
  c->addSurveyPoints({sp("IMP", 0, 0, "Pontos_Importados"),
                      sp("COD-M-0001", 0.004, 0, "Pontuacao_SIGEF"), sp("OUTRO", 0, 0, "0"),
                      sp("  ", 0, 10, "0"), sp("A", 10, 10.006, "0"), sp("B", 10, 10.005, "0"),
                      sp("C", 10, 10.005, "0"), sp("IMP2", 10, 10.009, "Pontos_Importados")});
  const Ring ring{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  // The closing point gets the code of the first vertex again, so the list is as long as the ring.
  QCOMPARE(w->perimeterVertexCodes(ring),
           (QStringList{"COD-M-0001", "Vértice 2", "IMP2", "Vértice 4", "COD-M-0001"}));
  QCOMPARE(w->perimeterVertexCodes(ring), PerimeterScans::vertexNames(*c, ring));
}

QTEST_MAIN(TstPerimeterChecks)
#include "tst_perimeter_checks.moc"
