// Closed areas: the hand-made arrangements compared ring by ring, the point-in-ring and area
// rules, the choice by click with its two messages, random overshooting arrangements against
// shapely's polygonize of the noded lines, and one ring of 250,000 vertices.
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "perimeter/Feicoes.h"
#include "tests/common/JsonOracle.h"
#include "tests/perimeter/FeicoesTexto.h"

using Linhas = QList<QList<QPointF>>;

namespace {

// One string per ring, so a comparison also covers the ring's starting vertex, its direction, the
// repeated closing point and the order of the rings. Differences below half a micrometre vanish in
// the rounding.
QStringList aneis(const Linhas& a) {
  QStringList s;
  for (const QList<QPointF>& r : a) s << FeicoesTexto::pontos(r);
  return s;
}

// Gives a list of [x, y] pairs, the form that shapely's LineString, LinearRing and Polygon take
// directly as coordinates.
QJsonArray pontosJson(const QList<QPointF>& p) {
  QJsonArray a;
  for (const QPointF& q : p) a.append(QJsonArray{q.x(), q.y()});
  return a;
}

// Expected when the lines close no area at all, wherever the click falls. Compared whole, so any
// change of wording breaks clique().
const QString kNenhuma = QStringLiteral(
    "As linhas não formam nenhuma área fechada (verifique se cerca, estrada e córrego se "
    "encontram).");
// Expected when areas exist but the clicked point lies in none of them.
const QString kFora =
    QStringLiteral("O ponto clicado não está dentro de uma área fechada pelas linhas.");

// Four fences overshooting each other at the corners of the square 0-10.
const Linhas kQuadrado{
    {{-2, 0}, {12, 0}}, {{10, -2}, {10, 12}}, {{12, 10}, {-2, 10}}, {{0, 12}, {0, -2}}};
// The inner square comes first and both lines are already closed. The point (5, 5) lies in both
// squares and (2, 2) in the outer one alone, which the click rows rely on.
const Linhas kAninhados{{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}},
                        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}};

}  // namespace

// QtTest pairs a slot with the one of the same name ending in _data and runs it once per row.
// comoShapely and anelGrande have no table and run once.
class TstFeicoesAreas : public QObject {
  Q_OBJECT
 private slots:
  void areas_data();
  void areas();
  void clique_data();
  void clique();
  void dentro_data();
  void dentro();
  void area_data();
  void area();
  void comoShapely();
  void anelGrande();
};

// Expected rings start at the northernmost vertex (the westernmost of several), run clockwise with
// y pointing north, and repeat the first point at the end. Rings are listed from the smallest area
// to the largest.
void TstFeicoesAreas::areas_data() {
  QTest::addColumn<Linhas>("linhas");
  QTest::addColumn<QStringList>("esperado");
  // Clockwise from the north-west corner: (0,10), (10,10), (10,0), (0,0) and back to (0,10).
  const QString quadrado =
      "0.000000 10.000000, 10.000000 10.000000, 10.000000 0.000000, "
      "0.000000 0.000000, 0.000000 10.000000";
  QTest::newRow("one straight line") << Linhas{{{0, 0}, {1, 0}}} << QStringList{};
  QTest::newRow("two lines") << Linhas{{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}} << QStringList{};
  // The short side is far below the 1e-4 m gap that a later row expects to count as meeting, so
  // the triangle folds into a line out and back and encloses nothing.
  QTest::newRow("a closed triangle with a side of 1e-7 m")
      << Linhas{{{0, 0}, {10, 0}, {10, 1e-7}, {0, 0}}} << QStringList{};
  // One crossing with four loose ends: meeting lines alone do not make an area.
  QTest::newRow("an X") << Linhas{{{-10, 0}, {10, 0}}, {{0, -10}, {0, 10}}} << QStringList{};
  // None of the four corners is a vertex of the input. They must come from the crossings, and the
  // 2 m tails beyond them must not show up in the ring.
  QTest::newRow("four fences overshooting at the corners") << kQuadrado << QStringList{quadrado};
  // The input runs counter-clockwise from (0,0), while the ring must start at (10,5) and run the
  // other way, so neither the start nor the direction of the drawn line survives.
  QTest::newRow("one line back to its start")
      << Linhas{{{0, 0}, {10, 0}, {10, 5}, {0, 0}}}
      << QStringList{
             "10.000000 5.000000, 10.000000 0.000000, 0.000000 0.000000, 10.000000 "
             "5.000000"};
  // The second line is open and has only three sides; its fourth is the square's side from (10,0)
  // to (10,10). The areas are 100 and 200, hence the order.
  QTest::newRow("a square and a rectangle sharing a side")
      << Linhas{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                {{10, 0}, {30, 0}, {30, 10}, {10, 10}}}
      << QStringList{quadrado,
                     "10.000000 10.000000, 30.000000 10.000000, 30.000000 0.000000, 10.000000 "
                     "0.000000, 10.000000 10.000000"};
  // The areas are 4 and 100. The outer ring comes back whole, with nothing cut out for the inner
  // one.
  QTest::newRow("a square inside another, apart")
      << kAninhados
      << QStringList{
             "4.000000 6.000000, 6.000000 6.000000, 6.000000 4.000000, 4.000000 "
             "4.000000, 4.000000 6.000000",
             quadrado};
  // The last fence stops at y = 9.99 under a side at y = 10. A gap of 0.01 m is not bridged, so
  // the whole outline stays open.
  QTest::newRow("a fence 1 cm short closes nothing") << Linhas{{{-2, 0}, {12, 0}},
                                                               {{10, -2}, {10, 12}},
                                                               {{12, 10}, {-2, 10}},
                                                               {{0, -2}, {0, 9.99}}}
                                                     << QStringList{};
  // The extra fence crosses the top side at (5,10) and ends 0.01 m above the bottom one. Its loose
  // piece disappears, but the crossing stays as a vertex of the ring. The inner parentheses make a
  // copy, since kQuadrado is const, and keep this << apart from the row's own.
  QTest::newRow("a fence into a field, 1 cm short of the far side, is pruned")
      << (Linhas(kQuadrado) << QList<QPointF>{{5, 12}, {5, 0.01}})
      << QStringList{
             "0.000000 10.000000, 5.000000 10.000000, 10.000000 10.000000, 10.000000 "
             "0.000000, 0.000000 0.000000, 0.000000 10.000000"};
  // The last line ends at (0, 1e-4) and the first starts at (0, 0). The corner must read 0.000000,
  // not 0.000100, so the expected text also fixes which of the two ends is kept.
  QTest::newRow("ends 1e-4 m apart meet")
      << Linhas{{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 1e-4}}}
      << QStringList{quadrado};
  // Together with the row before, this pins the joining distance between 1e-4 and 1e-3 m; a change
  // of tolerance outside that range fails one of the two.
  QTest::newRow("ends 1 mm apart do not")
      << Linhas{{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 1e-3}}}
      << QStringList{};
  // The second line lies on the square's bottom side. Its vertices at x = 2, 5 and 8 must not
  // appear in the ring.
  QTest::newRow("lines along the same stretch are not split at each other's vertices")
      << Linhas{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{2, 0}, {5, 0}, {8, 0}}}
      << QStringList{quadrado};
}

void TstFeicoesAreas::areas() {
  QFETCH(Linhas, linhas);
  QFETCH(QStringList, esperado);
  QCOMPARE(aneis(Feicoes::areasFechadas(linhas)), esperado);
}

// A row fills either the ring or the error, never both; a failed click is expected to give an
// empty ring, which is written as an empty string.
void TstFeicoesAreas::clique_data() {
  QTest::addColumn<Linhas>("linhas");
  QTest::addColumn<QPointF>("ponto");
  QTest::addColumn<QString>("anel");
  QTest::addColumn<QString>("erro");
  // The point is inside both squares, and the smaller one must win.
  QTest::newRow("inside the inner square") << kAninhados << QPointF(5, 5)
                                           << "4.000000 6.000000, 6.000000 6.000000, 6.000000 "
                                              "4.000000, 4.000000 4.000000, 4.000000 6.000000"
                                           << "";
  // Only the outer square holds this point, and it is returned complete although another area lies
  // within it.
  QTest::newRow("between the squares") << kAninhados << QPointF(2, 2)
                                       << "0.000000 10.000000, 10.000000 10.000000, 10.000000 "
                                          "0.000000, 0.000000 0.000000, 0.000000 10.000000"
                                       << "";
  QTest::newRow("outside every area") << kAninhados << QPointF(20, 20) << "" << kFora;
  // The missing areas are reported ahead of the click being outside: the point is in no ring here
  // either, yet the first message is expected.
  QTest::newRow("no area at all, a point given")
      << Linhas{{{-10, 0}, {10, 0}}, {{0, -10}, {0, 10}}} << QPointF(1, 1) << "" << kNenhuma;
}

void TstFeicoesAreas::clique() {
  QFETCH(Linhas, linhas);
  QFETCH(QPointF, ponto);
  QFETCH(QString, anel);
  QFETCH(QString, erro);
  // A marker text that no message equals, so that the comparison below shows whether a successful
  // call left the error string alone.
  QString e = QStringLiteral("(intocado)");
  QCOMPARE(FeicoesTexto::pontos(Feicoes::perimetroPorClique(linhas, ponto, &e)), anel);
  QCOMPARE(e, erro.isEmpty() ? QStringLiteral("(intocado)") : erro);
  // The error pointer is optional; without it the result must be the same, on the failing rows
  // too.
  QCOMPARE(FeicoesTexto::pontos(Feicoes::perimetroPorClique(linhas, ponto)), anel);
}

// The bottom and left sides count as inside, the top and right ones as outside. Two areas sharing
// an upright side therefore do not both claim a point on it: (10, 5) belongs to the one on the
// right.
void TstFeicoesAreas::dentro_data() {
  QTest::addColumn<QList<QPointF>>("anel");
  QTest::addColumn<QPointF>("p");
  QTest::addColumn<bool>("esperado");
  const QList<QPointF> q{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The same square with its first point repeated. The repeated point adds a side of zero length,
  // which must not change an answer.
  const QList<QPointF> fechado = QList<QPointF>(q) << q.first();
  for (const auto& [nome, anel] : {std::pair{"open", q}, std::pair{"closed", fechado}}) {
    // A plain character pointer cannot be joined to a literal with +, so the prefix of the row
    // names is held as a QByteArray.
    const QByteArray n(nome);
    QTest::newRow(n + " middle") << anel << QPointF(0.5, 0.5) << true;
    QTest::newRow(n + " bottom side") << anel << QPointF(0.5, 0) << true;
    QTest::newRow(n + " left side") << anel << QPointF(0, 0.5) << true;
    QTest::newRow(n + " top side") << anel << QPointF(0.5, 1) << false;
    QTest::newRow(n + " right side") << anel << QPointF(1, 0.5) << false;
    QTest::newRow(n + " outside") << anel << QPointF(2, 0.5) << false;
  }
  QTest::newRow("empty") << QList<QPointF>{} << QPointF(0, 0) << false;
}

void TstFeicoesAreas::dentro() {
  QFETCH(QList<QPointF>, anel);
  QFETCH(QPointF, p);
  QFETCH(bool, esperado);
  QCOMPARE(Feicoes::dentro(anel, p), esperado);
}

void TstFeicoesAreas::area_data() {
  QTest::addColumn<QList<QPointF>>("anel");
  QTest::addColumn<double>("esperado");
  const QList<QPointF> q{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The same points clockwise: the signed sum turns negative, but the area must not.
  QList<QPointF> inverso(q.rbegin(), q.rend());
  QTest::newRow("unit square, four points") << q << 1.0;
  QTest::newRow("closed") << (QList<QPointF>(q) << q.first()) << 1.0;
  QTest::newRow("the other way") << inverso << 1.0;
  QTest::newRow("triangle") << QList<QPointF>{{0, 0}, {4, 0}, {0, 3}} << 6.0;
  QTest::newRow("one point") << QList<QPointF>{{3, 4}} << 0.0;
  // Fewer than three points enclose nothing. QCOMPARE's tolerance for doubles is relative and
  // shrinks to nothing at zero, so the result must be exactly 0.
  QTest::newRow("two points") << QList<QPointF>{{0, 0}, {3, 4}} << 0.0;
  QTest::newRow("none") << QList<QPointF>{} << 0.0;
  // A square of 100 m by 100 m. Products of such coordinates reach about 3.8e12, where
  // neighbouring doubles lie some 5e-4 apart, while QCOMPARE accepts an error of only about 1e-8
  // on 10000.
  QTest::newRow("a hectare in UTM") << QList<QPointF>{{512345.25, 7412345.75},
                                                      {512445.25, 7412345.75},
                                                      {512445.25, 7412445.75},
                                                      {512345.25, 7412445.75}}
                                    << 10000.0;
}

void TstFeicoesAreas::area() {
  QFETCH(QList<QPointF>, anel);
  QFETCH(double, esperado);
  QCOMPARE(Feicoes::area(anel), esperado);
}

// Fences across a field, each overshooting the field's edge at both ends, some bent once, half
// of them at UTM-sized coordinates. Every piece inside lies on a path between two points of
// the edge, so no ring hangs from another by a bridge (where the walk would subtract a hole
// that shapely keeps inside its exterior).
void TstFeicoesAreas::comoShapely() {
  // A fixed seed, so a failing case number means the same lines on the next run. Adding or
  // reordering draws changes the cases that follow.
  QRandomGenerator r(4903);
  QJsonArray casos;
  QList<Linhas> entradas;
  QList<Linhas> nossos;
  for (int k = 0; k < 200; ++k) {
    const QPointF o = k % 2 ? QPointF(500000, 7400000) : QPointF(0, 0);
    Linhas l;
    const int n = 4 + int(r.bounded(6));
    // A point beyond side 0 (bottom), 1 (right), 2 (top) or 3 (left) of the 100 m field. f lies
    // between -5 and 0, so 100 - f falls up to 5 m past the far edge.
    const auto borda = [&](int lado) {
      const double t = r.generateDouble() * 100, f = -r.generateDouble() * 5;
      switch (lado) {
        case 0:
          return QPointF(t, f);
        case 1:
          return QPointF(100 - f, t);
        case 2:
          return QPointF(t, 100 - f);
        default:
          return QPointF(f, t);
      }
    };
    for (int i = 0; i < n; ++i) {
      const int lado = int(r.bounded(4));
      QList<QPointF> p{o + borda(lado)};
      if (r.bounded(2))
        p << o + QPointF(10 + r.generateDouble() * 80, 10 + r.generateDouble() * 80);
      // Adds 1, 2 or 3 to the first side, modulo 4, so a fence never ends on the side it started
      // from: side 3 with a draw of 2 gives (3 + 1 + 2) % 4 = 2.
      p << o + borda((lado + 1 + int(r.bounded(3))) % 4);
      l << p;
    }
    // The field's own edge, so that most fences close something.
    l << QList<QPointF>{o + QPointF(0, 0), o + QPointF(100, 0), o + QPointF(100, 100),
                        o + QPointF(0, 100), o + QPointF(0, 0)};
    entradas << l;
    nossos << Feicoes::areasFechadas(l);
    QJsonArray linhas, an;
    for (const QList<QPointF>& p : l) linhas.append(pontosJson(p));
    for (const QList<QPointF>& p : nossos.last()) an.append(pontosJson(p));
    casos.append(QJsonObject{{"linhas", linhas}, {"aneis", an}});
  }
  // All cases go to Python in one run. The reference takes each polygon's exterior only, because
  // areasFechadas returns outer rings without holes. Direction and area of our own rings are also
  // measured there, independently of Feicoes::area.
  const QJsonObject py = jsonOracle(QStringLiteral(R"(
import sys, json
from shapely.geometry import LineString, Polygon, LinearRing
from shapely.ops import unary_union, polygonize
res = []
for c in json.load(sys.stdin)['casos']:
    polys = polygonize(unary_union([LineString(l) for l in c['linhas']]))
    ref = sorted(Polygon(p.exterior).area for p in polys)
    aneis = [{'ccw': LinearRing(a).is_ccw, 'area': Polygon(a).area} for a in c['aneis']]
    res.append({'ref': ref, 'aneis': aneis})
print(json.dumps({'r': res}))
)"),
                                    QJsonObject{{"casos", casos}});
  const QJsonArray res = py.value("r").toArray();
  // The loop below runs over the reply, so a short reply would otherwise leave cases unchecked.
  QCOMPARE(res.size(), 200);
  int conferidos = 0, aneisVistos = 0;
  for (int k = 0; k < res.size(); ++k) {
    const QJsonObject o = res[k].toObject();
    const QString caso = QStringLiteral("caso %1").arg(k);
    const Linhas& nosso = nossos[k];
    const QJsonArray info = o["aneis"].toArray();
    double anterior = 0;
    for (int i = 0; i < nosso.size(); ++i) {
      const QList<QPointF>& a = nosso[i];
      // The smallest closed ring is a triangle plus its repeated first point, hence four.
      QVERIFY2(a.size() >= 4 && a.first() == a.last(), qPrintable(caso));
      QVERIFY2(!info[i]["ccw"].toBool(), qPrintable(caso));
      // North-west start: no vertex lies further north, none as far north lies further west.
      for (const QPointF& p : a)
        QVERIFY2(p.y() < a[0].y() + 1e-9 && (p.y() < a[0].y() - 1e-9 || p.x() >= a[0].x()),
                 qPrintable(caso));
      const double ar = Feicoes::area(a);
      // Rings must come in ascending area; the slack of 1e-9 lets nearly equal areas stand in
      // either order.
      QVERIFY2(ar >= anterior * (1 - 1e-9), qPrintable(caso));
      anterior = ar;
    }
    ++conferidos;
    QList<double> nossas;
    for (const QJsonValue& v : info) nossas << v["area"].toDouble();
    // Both lists are sorted, so areas are matched by rank and not by the order in which either
    // side found them.
    std::sort(nossas.begin(), nossas.end());
    const QJsonArray ref = o["ref"].toArray();
    // Must come before the loop below, which indexes nossas by the length of ref.
    QVERIFY2(
        nossas.size() == ref.size(),
        qPrintable(caso +
                   QStringLiteral(": %1 áreas, shapely %2").arg(nossas.size()).arg(ref.size())));
    for (int i = 0; i < ref.size(); ++i)
      QVERIFY2(std::abs(nossas[i] - ref[i].toDouble()) <= 1e-6 * ref[i].toDouble(),
               qPrintable(caso));
    aneisVistos += int(ref.size());
  }
  // Keeps the test from passing on empty results: more than 1000 rings over 200 cases means over
  // five per case on average.
  QVERIFY2(conferidos == 200 && aneisVistos > 1000,
           qPrintable(QStringLiteral("%1 casos, %2 anéis").arg(conferidos).arg(aneisVistos)));
}

// Neighbouring vertices are about 0.025 m apart (2π · 1000 / 250000), well above the joining
// distance, so none may merge although the line is almost straight at each of them.
void TstFeicoesAreas::anelGrande() {
  constexpr int n = 250000;
  const double raio = 1000;
  const QPointF c(600000, 7500000);
  QList<QPointF> anel;
  anel.reserve(n + 1);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    anel << c + QPointF(raio * std::cos(a), raio * std::sin(a));
  }
  // Copies the first point instead of computing the angle 2π, so the ring closes exactly.
  anel << anel.first();
  const Linhas areas = Feicoes::areasFechadas({anel});
  QCOMPARE(areas.size(), 1);
  QCOMPARE(areas[0].size(), n + 1);
  // The area of the polygon, not of the circle: n triangles of ½ r² sin(2π/n).
  const double esperado = 0.5 * n * raio * raio * std::sin(2 * M_PI / n);
  QVERIFY(std::abs(Feicoes::area(areas[0]) - esperado) < 1e-6 * esperado);
  // Index n/4 = 62500 is the angle π/2, due north of the centre. The input starts due east, so the
  // ring has been turned to its new start.
  QCOMPARE(areas[0][0], anel[n / 4]);  // the northernmost vertex
}

QTEST_MAIN(TstFeicoesAreas)
#include "tst_feicoes_areas.moc"
