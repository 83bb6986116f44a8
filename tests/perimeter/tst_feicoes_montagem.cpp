// Feature assembly: the road edges, trims and extensions of the hand-made cases compared
// whole; the parallel line against shapely's mitred offset and by hand where a corner is
// bevelled; and, on random fence layouts, every trim and extension against a step-by-step
// replay in Python whose crossings are shapely's.
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "perimeter/Feicoes.h"
#include "tests/common/JsonOracle.h"
#include "tests/perimeter/FeicoesTexto.h"

using Feicoes::Linha;

// Tests Feicoes::montar and Feicoes::paralela only through what they return. The table-driven
// tests turn each result into text and compare it with literals, so a change in order, wording or
// sixth decimal fails a row. The random tests run all their cases in C++ first, then hand them to
// a Python script as one JSON batch through jsonOracle. The script must answer with one entry per
// case in the same order, because results are matched by position. The metatype declaration lets a
// list of lines travel as a column of test data.
Q_DECLARE_METATYPE(QList<Feicoes::Linha>)

namespace {

// Builds an input line whose indices simply number its own points from 0. The letter is copied
// into a QString, so the caller's character buffer only has to last for the call.
Linha linha(int codigo, const char* letra, const QList<QPointF>& p) {
  Linha l;
  l.codigo = codigo;
  l.linha = QString::fromLatin1(letra);
  l.pontos = p;
  for (int i = 0; i < p.size(); ++i) l.indices << i;
  return l;
}

// The built-in codes with walls that keep their ends.
QList<Feicoes::Codigo> codigosMuroFixo() {
  // Works on a copy, so the built-in list stays as it is. Position 3 is the wall code: lines made
  // with codigo 3 come out as "Muro" in the expected texts.
  QList<Feicoes::Codigo> c = Feicoes::codigosPadrao();
  c[3].alongar = false;
  return c;
}

// Start of the expected text of a road's three objects: name, layer, colour, then "eixo" for the
// axis or nothing for an edge. The points follow the last bar with six decimals.
const QString kEixo = QStringLiteral("obj Estrada a (eixo)|Estradas|#ff0000|eixo|");
const QString kEsq = QStringLiteral("obj Estrada a (borda esquerda)|Estradas|#ff0000||");
const QString kDir = QStringLiteral("obj Estrada a (borda direita)|Estradas|#ff0000||");

// Each point becomes a two-number array [x, y], which the Python scripts read as a coordinate
// pair.
QJsonArray pontosJson(const QList<QPointF>& p) {
  QJsonArray a;
  for (const QPointF& q : p) a.append(QJsonArray{q.x(), q.y()});
  return a;
}

// generateDouble() lies in [0, 1), so the result starts at a and in principle stays below b.
double uniforme(QRandomGenerator& r, double a, double b) {
  return a + (b - a) * r.generateDouble();
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Renaming one of such a pair without the other leaves the test without its rows,
// and QFETCH then has nothing to fetch.
class TstFeicoesMontagem : public QObject {
  Q_OBJECT
 private slots:
  void montar_data();
  void montar();
  void paralela_data();
  void paralela();
  void paralelaComoShapely();
  void pontasComoShapely();
};

// Each row gives the input lines, the limit in metres, the keys of refused adjustments, whether
// walls keep their ends, and the whole expected text. In that text "obj" lines come first, then
// "msg" lines, then "aj" lines. An "aj" line holds the key, the message, the object's name, the
// end, the kind, the distance and the path from the old end to the new one.
void TstFeicoesMontagem::montar_data() {
  QTest::addColumn<QList<Linha>>("linhas");
  QTest::addColumn<double>("limite");
  QTest::addColumn<QStringList>("recusadas");
  QTest::addColumn<bool>("muroFixo");
  QTest::addColumn<QStringList>("esperado");

  // Runs towards +x, so its left edge lies at y = 5 and its right edge at y = -5. The rows below
  // rely on these heights.
  const Linha estrada = linha(0, "a", {{-100, 0}, {100, 0}});
  const QString estradaObjs[] = {kEixo + "-100.000000 0.000000, 100.000000 0.000000",
                                 kEsq + "-100.000000 5.000000, 100.000000 5.000000",
                                 kDir + "-100.000000 -5.000000, 100.000000 -5.000000"};

  QTest::newRow("nothing") << QList<Linha>{} << 50.0 << QStringList{} << false << QStringList{};
  // All three lines are dropped without an object or a message: a single point makes no line, and
  // neither -1 nor 6 is a position in the list of codes.
  QTest::newRow("one vertex, no code, a code beyond the list")
      << QList<Linha>{linha(2, "a", {{0, 0}}), linha(-1, "a", {{0, 0}, {1, 1}}),
                      linha(6, "a", {{0, 0}, {1, 1}})}
      << 50.0 << QStringList{} << false << QStringList{};
  QTest::newRow("a road: axis and both edges 5 m off")
      << QList<Linha>{estrada} << 50.0 << QStringList{} << false
      << QStringList{estradaObjs[0], estradaObjs[1], estradaObjs[2]};
  // The fence starts at y = 8, 3 m from the edge at y = 5. With a limit above 3 it would be
  // extended, as a later row shows, so only the 0 keeps it still.
  QTest::newRow("limit 0: nothing moves")
      << QList<Linha>{estrada, linha(2, "a", {{0, 8}, {0, 100}})} << 0.0 << QStringList{} << false
      << QStringList{estradaObjs[0], estradaObjs[1], estradaObjs[2],
                     "obj Cerca a|Cercas|#d7dde5||0.000000 8.000000, 0.000000 100.000000"};
  // Fence a runs to x = 12 and crosses b at x = 10, so its end sticks out by 2 m. The next two
  // rows share this pair, once with the cut accepted and once with it refused.
  const QList<Linha> passa2{linha(2, "a", {{-100, 0}, {12, 0}}),
                            linha(2, "b", {{10, -100}, {10, 100}})};
  QTest::newRow("a fence 2 m past another is cut")
      << passa2 << 50.0 << QStringList{} << false
      << QStringList{"obj Cerca a|Cercas|#d7dde5||-100.000000 0.000000, 10.000000 0.000000",
                     "obj Cerca b|Cercas|#d7dde5||10.000000 -100.000000, 10.000000 100.000000",
                     "msg Cerca a: fim aparado 2,00 m em Cerca b",
                     "aj Cerca a|fim|Cerca a: fim aparado 2,00 m em Cerca b|Cerca a|fim|aparado|"
                     "2.000000|12.000000 0.000000, 10.000000 0.000000"};
  // Fence c stands at x = 20, 8 m ahead of a's end and well within the limit. If a refused cut
  // counted as no cut, a would be extended to c. The adjustment stays in the "aj" list so that it
  // can still be shown, but it has no "msg" line because nothing moved.
  QTest::newRow("the cut refused: kept, listed, not extended either")
      << (QList<Linha>(passa2) << linha(2, "c", {{20, -100}, {20, 100}})) << 50.0
      << QStringList{"Cerca a|fim"} << false
      << QStringList{"obj Cerca a|Cercas|#d7dde5||-100.000000 0.000000, 12.000000 0.000000",
                     "obj Cerca b|Cercas|#d7dde5||10.000000 -100.000000, 10.000000 100.000000",
                     "obj Cerca c|Cercas|#d7dde5||20.000000 -100.000000, 20.000000 100.000000",
                     "aj Cerca a|fim|Cerca a: fim aparado 2,00 m em Cerca b|Cerca a|fim|aparado|"
                     "2.000000|12.000000 0.000000, 10.000000 0.000000"};
  // Going back from (0, 8) the ray meets the left edge after 3 m and the right one after 13 m, and
  // the first hit wins. The new point is put in front of the old end, which stays as a vertex. The
  // message names an edge, not the axis.
  QTest::newRow("3 m short of a road: extended to the nearer edge")
      << QList<Linha>{estrada, linha(2, "a", {{0, 8}, {0, 100}})} << 50.0 << QStringList{} << false
      << QStringList{estradaObjs[0],
                     estradaObjs[1],
                     estradaObjs[2],
                     "obj Cerca a|Cercas|#d7dde5||0.000000 5.000000, 0.000000 8.000000, 0.000000 "
                     "100.000000",
                     "msg Cerca a: início alongado 3,00 m até Estrada a (borda esquerda)",
                     "aj Cerca a|inicio|Cerca a: início alongado 3,00 m até Estrada a (borda "
                     "esquerda)|Cerca a|inicio|alongado|3.000000|0.000000 8.000000, 0.000000 "
                     "5.000000"};
  // The start at y = 65 is 60 m from the edge at y = 5. Past the limit there is neither a partial
  // extension nor a message.
  QTest::newRow("60 m short with a limit of 50: left")
      << QList<Linha>{estrada, linha(2, "a", {{0, 65}, {0, 200}})} << 50.0 << QStringList{} << false
      << QStringList{estradaObjs[0], estradaObjs[1], estradaObjs[2],
                     "obj Cerca a|Cercas|#d7dde5||0.000000 65.000000, 0.000000 200.000000"};
  // Measured along the fence from (0, 7), the road edge y = 5 is crossed after 2 m and fence b
  // after 7 + 3 = 10 m. The cut is made at 10 m, so the bend at (0, 0) disappears from the object
  // but is kept in the path of the adjustment.
  QTest::newRow("the farthest crossing within the limit wins")
      << QList<Linha>{estrada, linha(2, "a", {{0, 7}, {0, 0}, {300, 0}}),
                      linha(2, "b", {{3, -100}, {3, 100}})}
      << 50.0 << QStringList{} << false
      << QStringList{estradaObjs[0],
                     estradaObjs[1],
                     estradaObjs[2],
                     "obj Cerca a|Cercas|#d7dde5||3.000000 0.000000, 300.000000 0.000000",
                     "obj Cerca b|Cercas|#d7dde5||3.000000 -100.000000, 3.000000 100.000000",
                     "msg Cerca a: início aparado 10,00 m em Cerca b",
                     "aj Cerca a|inicio|Cerca a: início aparado 10,00 m em Cerca b|Cerca "
                     "a|inicio|aparado|10.000000|0.000000 7.000000, 0.000000 0.000000, 3.000000 "
                     "0.000000"};
  // The end lies 4e-7 m before b, inside the 1e-6 m that counts as touching. The expected text
  // shows 10.000000 only because six decimals round the gap away, not because the end was moved.
  QTest::newRow("an end on another line: neither cut nor extended")
      << QList<Linha>{linha(2, "a", {{-100, 0}, {10 - 4e-7, 0}}),
                      linha(2, "b", {{10, -100}, {10, 100}})}
      << 50.0 << QStringList{} << false
      << QStringList{"obj Cerca a|Cercas|#d7dde5||-100.000000 0.000000, 10.000000 0.000000",
                     "obj Cerca b|Cercas|#d7dde5||10.000000 -100.000000, 10.000000 100.000000"};
  // The last segment crosses the first at about x = 96.67, some 5 m from the end. Were a line
  // allowed to be its own target, that end would be cut.
  QTest::newRow("a line crossing only itself is not its own target")
      << QList<Linha>{linha(2, "a", {{0, 0}, {100, 0}, {100, 10}, {95, -5}})} << 50.0
      << QStringList{} << false
      << QStringList{
             "obj Cerca a|Cercas|#d7dde5||0.000000 0.000000, 100.000000 0.000000, "
             "100.000000 10.000000, 95.000000 -5.000000"};
  // The wall passes b by 2 m and is left alone, yet c is still extended down to it: keeping its
  // ends does not remove a line from the targets. Fence b crosses the wall 100 m from its start,
  // beyond the limit of 50, so it is not cut.
  QTest::newRow("a wall that keeps its ends still stops the others")
      << QList<Linha>{linha(3, "a", {{-100, 0}, {12, 0}}), linha(2, "b", {{10, -100}, {10, 200}}),
                      linha(2, "c", {{-30, 3}, {-30, 200}})}
      << 50.0 << QStringList{} << true
      << QStringList{"obj Muro a|Muros|#c8a165||-100.000000 0.000000, 12.000000 0.000000",
                     "obj Cerca b|Cercas|#d7dde5||10.000000 -100.000000, 10.000000 200.000000",
                     "obj Cerca c|Cercas|#d7dde5||-30.000000 0.000000, -30.000000 3.000000, "
                     "-30.000000 200.000000",
                     "msg Cerca c: início alongado 3,00 m até Muro a",
                     "aj Cerca c|inicio|Cerca c: início alongado 3,00 m até Muro a|Cerca "
                     "c|inicio|alongado|3.000000|-30.000000 3.000000, -30.000000 0.000000"};
  // A far fence of 1 m steps makes the cells small: the piece added to a must be found where
  // it now lies.
  QList<QPointF> passos;
  for (int i = 0; i <= 300; ++i) passos << QPointF(1000 + i, 1000);
  // Fence a is extended first, from (10, 3) to (10, 0). Fence b then runs along y = 1 towards x =
  // 10, a spot covered only by that new piece. A search through a's old points would find nothing,
  // so this row fails if lines are not looked up as they stand after earlier adjustments.
  QTest::newRow("an extension reaches a piece added just before")
      << QList<Linha>{linha(3, "a", {{-100, 0}, {100, 0}}), linha(2, "a", {{10, 50}, {10, 3}}),
                      linha(2, "b", {{30, 1}, {12, 1}}), linha(2, "c", passos)}
      << 50.0 << QStringList{} << true
      << QStringList{"obj Muro a|Muros|#c8a165||-100.000000 0.000000, 100.000000 0.000000",
                     "obj Cerca a|Cercas|#d7dde5||10.000000 50.000000, 10.000000 3.000000, "
                     "10.000000 0.000000",
                     "obj Cerca b|Cercas|#d7dde5||30.000000 1.000000, 12.000000 1.000000, "
                     "10.000000 1.000000",
                     "obj Cerca c|Cercas|#d7dde5||" + FeicoesTexto::pontos(passos),
                     "msg Cerca a: fim alongado 3,00 m até Muro a",
                     "msg Cerca b: fim alongado 2,00 m até Cerca a",
                     "aj Cerca a|fim|Cerca a: fim alongado 3,00 m até Muro a|Cerca "
                     "a|fim|alongado|3.000000|10.000000 3.000000, 10.000000 0.000000",
                     "aj Cerca b|fim|Cerca b: fim alongado 2,00 m até Cerca a|Cerca "
                     "b|fim|alongado|2.000000|12.000000 1.000000, 10.000000 1.000000"};
  // Once a is cut back to (0, 0) it only touches b there. That contact must still count as a
  // crossing, or b would keep its 2 m beyond the corner.
  QTest::newRow("an X overshooting 2 m: both cut at the crossing")
      << QList<Linha>{linha(2, "a", {{100, 0}, {-2, 0}}), linha(2, "b", {{0, -2}, {0, 100}})}
      << 50.0 << QStringList{} << false
      << QStringList{"obj Cerca a|Cercas|#d7dde5||100.000000 0.000000, 0.000000 0.000000",
                     "obj Cerca b|Cercas|#d7dde5||0.000000 0.000000, 0.000000 100.000000",
                     "msg Cerca a: fim aparado 2,00 m em Cerca b",
                     "msg Cerca b: início aparado 2,00 m em Cerca a",
                     "aj Cerca a|fim|Cerca a: fim aparado 2,00 m em Cerca b|Cerca a|fim|aparado|"
                     "2.000000|-2.000000 0.000000, 0.000000 0.000000",
                     "aj Cerca b|inicio|Cerca b: início aparado 2,00 m em Cerca a|Cerca "
                     "b|inicio|aparado|2.000000|0.000000 -2.000000, 0.000000 0.000000"};
}

void TstFeicoesMontagem::montar() {
  QFETCH(QList<Linha>, linhas);
  QFETCH(double, limite);
  QFETCH(QStringList, recusadas);
  QFETCH(bool, muroFixo);
  QFETCH(QStringList, esperado);
  const QSet<QString> r(recusadas.begin(), recusadas.end());
  const Feicoes::Resultado res =
      Feicoes::montar(linhas, muroFixo ? codigosMuroFixo() : Feicoes::codigosPadrao(), limite, r);
  // Compares the whole text at once, so an object, message or adjustment too many fails as surely
  // as a missing one.
  QCOMPARE(FeicoesTexto::resultado(res), esperado);
}

// A positive d puts the parallel line on the left of the direction of travel, a negative one on
// the right. Fewer than two points give an empty result.
void TstFeicoesMontagem::paralela_data() {
  QTest::addColumn<QList<QPointF>>("pontos");
  QTest::addColumn<double>("d");
  QTest::addColumn<QString>("esperado");
  QTest::newRow("one vertex") << QList<QPointF>{{1, 1}} << 1.0 << "";
  QTest::newRow("right angle at 1 m") << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}} << 1.0
                                      << "0.000000 1.000000, 9.000000 1.000000, 9.000000 10.000000";
  // The middle vertex is kept although the line does not bend there. The shapely comparison has to
  // drop such points on both sides before it can count vertices.
  QTest::newRow("three collinear") << QList<QPointF>{{0, 0}, {5, 0}, {10, 0}} << 1.0
                                   << "0.000000 1.000000, 5.000000 1.000000, 10.000000 1.000000";
  QTest::newRow("to the right") << QList<QPointF>{{0, 0}, {10, 0}} << -2.0
                                << "0.000000 -2.000000, 10.000000 -2.000000";
  const double c = std::cos(170 * M_PI / 180), s = std::sin(170 * M_PI / 180);
  // The second leg leaves the origin at 170°, so the line nearly doubles back. A mitre would reach
  // 1/cos(85°) = 11.5 times the distance, which gives the 57 m at d = 5. The bevel uses two points
  // instead, the corner moved along the normal of each leg: (0, 5) and (-0.868241, -4.924039).
  const QList<QPointF> grampo{{-100, 0}, {0, 0}, {100 * c, 100 * s}};
  // The mitre of a 170° turn would lie 57 m out; each side is bevelled instead.
  QTest::newRow("170° hairpin at 5 m, inside")
      << grampo << 5.0
      << "-100.000000 5.000000, 0.000000 5.000000, -0.868241 -4.924039, -99.349016 12.440779";
  QTest::newRow("170° hairpin at 5 m, outside")
      << grampo << -5.0
      << "-100.000000 -5.000000, 0.000000 -5.000000, 0.868241 4.924039, -97.612534 22.288857";
  // With a turn of 180° the two offset lines are parallel and never meet, so no mitre exists. The
  // corner must give one point per side, (10, 2) and (10, -2), without dividing by zero.
  QTest::newRow("straight back") << QList<QPointF>{{0, 0}, {10, 0}, {0, 0}} << 2.0
                                 << "0.000000 2.000000, 10.000000 2.000000, 10.000000 -2.000000, "
                                    "0.000000 -2.000000";
  // 1/cos(75°) = 3.9 times the distance: still a mitre.
  const double c2 = std::cos(150 * M_PI / 180), s2 = std::sin(150 * M_PI / 180);
  // The mitre point lies tan(75°) = 1/tan(15°) = 3.73 m beyond the corner at y = -1. The last
  // point is the end of the second leg moved 1 m along its right-hand normal (s2, -c2). Together
  // with the hairpin rows this holds the switch to a bevel between 3.9 and 11.5 times the
  // distance.
  QTest::newRow("150° turn keeps its mitre")
      << QList<QPointF>{{-100, 0}, {0, 0}, {100 * c2, 100 * s2}} << -1.0
      << QStringLiteral("-100.000000 -1.000000, %1 -1.000000, %2 %3")
             .arg(1 / std::tan(15 * M_PI / 180), 0, 'f', 6)
             .arg(100 * c2 + s2, 0, 'f', 6)
             .arg(100 * s2 - c2, 0, 'f', 6);
}

void TstFeicoesMontagem::paralela() {
  QFETCH(QList<QPointF>, pontos);
  QFETCH(double, d);
  QFETCH(QString, esperado);
  QCOMPARE(FeicoesTexto::pontos(Feicoes::paralela(pontos, d)), esperado);
}

// Polylines whose heading stays within 80° of the first (so they never cross themselves),
// with turns below 150° and segments long enough that no offset corner folds over.
void TstFeicoesMontagem::paralelaComoShapely() {
  // The fixed seed makes a failing case come back under the same number when the test is run
  // again.
  QRandomGenerator r(4902);
  QJsonArray casos;
  QList<QList<QPointF>> nossos;
  for (int k = 0; k < 300; ++k) {
    const double h0 = uniforme(r, -M_PI, M_PI);
    double h = h0;
    QPointF p(uniforme(r, -1000, 1000), uniforme(r, -1000, 1000));
    // Every second case is moved to large coordinates. At 7.4 million a double has steps of about
    // 1e-9, so an offset worked out with careless subtraction would show up here and not near the
    // origin.
    if (k % 2) p += QPointF(500000, 7400000);
    QList<QPointF> l{p};
    const int n = 2 + int(r.bounded(7));
    for (int i = 1; i < n; ++i) {
      // The first segment keeps the heading h0, and each later turn is at most 1.3 rad. A corner
      // then uses up at most 5 × tan(0.65) = 3.8 m of a segment. Two corners take 7.6 m of at
      // least 20 m, so an offset segment cannot shrink to nothing or turn round.
      if (i > 1) h = std::clamp(h + uniforme(r, -1.3, 1.3), h0 - 1.4, h0 + 1.4);
      const double len = uniforme(r, 20, 100);
      p += QPointF(len * std::cos(h), len * std::sin(h));
      l << p;
    }
    // The sign picks the side. The script passes shapely the absolute distance and names the side
    // instead.
    const double d = (r.bounded(2) ? 1 : -1) * uniforme(r, 0.5, 5);
    nossos << Feicoes::paralela(l, d);
    casos.append(QJsonObject{{"l", pontosJson(l)}, {"d", d}, {"nosso", pontosJson(nossos.last())}});
  }
  // shapely may leave out vertices where the line does not bend, while paralela keeps them, so
  // sem_colineares removes them from both lists. It measures each bend from the last vertex it
  // kept and scales the threshold by the segment lengths. Only then can the vertices be counted
  // and paired one by one. An unexpected geometry type or a different count comes back as "erro",
  // any other case as its largest distance between paired vertices.
  const QJsonObject py = jsonOracle(QStringLiteral(R"(
import sys, json, math
from shapely.geometry import LineString
def sem_colineares(c):
    out = [c[0]]
    for i in range(1, len(c) - 1):
        a, b, d = out[-1], c[i], c[i + 1]
        ux, uy, vx, vy = b[0] - a[0], b[1] - a[1], d[0] - b[0], d[1] - b[1]
        if abs(ux * vy - uy * vx) > 1e-9 * math.hypot(ux, uy) * math.hypot(vx, vy):
            out.append(b)
    out.append(c[-1])
    return out
res = []
for c in json.load(sys.stdin)['casos']:
    d = c['d']
    g = LineString(c['l']).parallel_offset(abs(d), 'left' if d > 0 else 'right',
                                           join_style=2, mitre_limit=5.0)
    if g.geom_type != 'LineString':
        res.append({'erro': g.geom_type}); continue
    ref = list(g.coords)
    # Older GEOS gives the right side backwards.
    if math.dist(ref[0], c['l'][0]) > math.dist(ref[-1], c['l'][0]): ref.reverse()
    ref, nosso = sem_colineares(ref), sem_colineares([tuple(p) for p in c['nosso']])
    if len(ref) != len(nosso):
        res.append({'erro': '%d vértices, shapely %d' % (len(nosso), len(ref))}); continue
    res.append({'desvio': max(math.dist(a, b) for a, b in zip(ref, nosso))})
print(json.dumps({'r': res}))
)"),
                                    QJsonObject{{"casos", casos}});
  const QJsonArray res = py.value("r").toArray();
  // An answer without "r" gives an empty array. Without this check the loop below would not run at
  // all and the test would pass having compared nothing.
  QCOMPARE(res.size(), 300);
  for (int k = 0; k < res.size(); ++k) {
    const QJsonObject o = res[k].toObject();
    if (o.contains("erro"))
      QFAIL(qPrintable(QStringLiteral("caso %1: %2").arg(k).arg(o["erro"].toString())));
    // Written as a negated "less than" so that a NaN, for which every comparison is false, fails
    // too.
    if (!(o["desvio"].toDouble() < 1e-6))
      QFAIL(qPrintable(QStringLiteral("caso %1: desvio %2 m").arg(k).arg(o["desvio"].toDouble())));
  }
}

// Fields between a wall (ends fixed) along y = 0 and a road along y = 100: fences run up from
// the wall to the road, overshooting or stopping short of either, and cross-fences join
// neighbouring fences halfway. The Python replay walks the same passes over the same lines,
// asking shapely for the crossings of each end's first `limite` metres and of each ray.
void TstFeicoesMontagem::pontasComoShapely() {
  QRandomGenerator r(491);
  const QList<Feicoes::Codigo> codigos = codigosMuroFixo();
  QJsonArray casos;
  QList<Feicoes::Resultado> nossos;
  for (int k = 0; k < 300; ++k) {
    QList<Linha> linhas;
    // There are 3 to 5 fences and one cross-fence fewer, so at most 9 of the 16 letters are used.
    // Each fence gets a letter of its own, which keeps the keys built from the names unique within
    // a case.
    const int n = 3 + int(r.bounded(3));
    const double largura = 50.0 * n;
    // The targets are the road's edges, about 5 m either side of y = 100. The upper fence ends, at
    // y = 87 to 113, can therefore fall short of the near edge, stop between the two or pass both.
    linhas << linha(0, "a",
                    {{-60, 100 + uniforme(r, -2, 2)},
                     {largura / 2, 100 + uniforme(r, -3, 3)},
                     {largura + 60, 100 + uniforme(r, -2, 2)}});
    // Both the road and the wall reach 60 m past the field on each side, so a slanting outer fence
    // still meets them.
    linhas << linha(3, "a", {{-60, uniforme(r, -1, 1)}, {largura + 60, uniforme(r, -1, 1)}});
    QList<double> xs;
    const char* letras = "abcdefghijklmnop";
    int letra = 0;
    for (int i = 0; i < n; ++i) {
      // Neighbouring fences stand 40 to 60 m apart, more than the largest limit of 20, so an end
      // joins the fence beside it and not one further on.
      const double x = 30 + 50 * i + uniforme(r, -5, 5);
      xs << x;
      // The temporary QByteArray lives until the end of the whole statement, long enough for linha
      // to copy the letter.
      linhas << linha(2, QByteArray(1, letras[letra++]).constData(),
                      {{x + uniforme(r, -2, 2), uniforme(r, -8, 8)},
                       {x + uniforme(r, -3, 3), 50},
                       {x + uniforme(r, -2, 2), 100 + uniforme(r, -13, 13)}});
    }
    for (int i = 0; i + 1 < n; ++i) {
      const double y = uniforme(r, 40, 60);
      // The ends are drawn up to 6 m to either side of the two fences, so some cross-fences pass
      // their neighbour and others stop short.
      linhas << linha(2, QByteArray(1, letras[letra++]).constData(),
                      {{xs[i] + uniforme(r, -6, 6), y + uniforme(r, -2, 2)},
                       {xs[i + 1] + uniforme(r, -6, 6), y + uniforme(r, -2, 2)}});
    }
    const double limite = uniforme(r, 10, 20);
    nossos << Feicoes::montar(linhas, codigos, limite, {});
    // The working lines as the assembly starts: the objects of a call that moves nothing.
    QJsonArray trab;
    // Taking the lines from montar itself gives the replay the same names, order and road edges,
    // so a difference can come only from the trims and extensions. The axis is sent along but
    // never serves as a target, and only fences may move, since this test uses walls with fixed
    // ends.
    for (const Feicoes::Objeto& o : Feicoes::montar(linhas, codigos, 0, {}).objetos)
      trab.append(QJsonObject{{"nome", o.nome},
                              {"pts", pontosJson(o.pontos)},
                              {"participa", !o.eixo},
                              {"alongar", o.camada == QLatin1String("Cercas")}});
    casos.append(QJsonObject{{"limite", limite}, {"linhas", trab}});
  }
  // The order is part of the rule: every line is trimmed at both ends, start first, before any
  // line is extended, and an end that was cut is not extended. outras rebuilds the other lines on
  // each call, so later steps see earlier changes. aparar reverses the points for the far end,
  // measures along the line and takes the farthest crossing within the limit. alongar follows the
  // last segment straight on and takes the nearest. Both ignore crossings closer than about 1e-6
  // m. Lines that overlap along a stretch have no single crossing, so the script raises an
  // exception.
  const QJsonObject py = jsonOracle(QStringLiteral(R"(
import sys, json, math
from shapely.geometry import LineString, Point
from shapely.ops import substring
def pontos(g):
    if g.is_empty: return []
    if g.geom_type == 'Point': return [g]
    if hasattr(g, 'geoms'): return [q for h in g.geoms for q in pontos(h)]
    raise Exception('sobreposição: ' + g.geom_type)
res = []
for c in json.load(sys.stdin)['casos']:
    lim, L, aj = c['limite'], c['linhas'], []
    for l in L: l['pts'] = [tuple(p) for p in l['pts']]
    def outras(i):
        return [(j, LineString(m['pts'])) for j, m in enumerate(L) if j != i and m['participa']]
    def aparar(i, fim):
        pts = L[i]['pts'][::-1] if fim else L[i]['pts']
        ls = LineString(pts)
        trecho = substring(ls, 0, min(lim, ls.length))
        melhor = None
        for j, o in outras(i):
            for q in pontos(trecho.intersection(o)):
                d = ls.project(q)
                if 1e-6 <= d <= lim and (melhor is None or d > melhor[0]): melhor = (d, q)
        if melhor is None: return False
        d, q = melhor
        novo = list(substring(ls, d, ls.length).coords)
        L[i]['pts'] = novo[::-1] if fim else novo
        aj.append({'chave': L[i]['nome'] + ('|fim' if fim else '|inicio'), 'alongado': False,
                   'd': d, 'p': [q.x, q.y]})
        return True
    def alongar(i, fim):
        pts = L[i]['pts']
        P, Q = (pts[-1], pts[-2]) if fim else (pts[0], pts[1])
        n = math.dist(P, Q)
        if n < 1e-9: return
        u = ((P[0] - Q[0]) / n, (P[1] - Q[1]) / n)
        raio = LineString([P, (P[0] + u[0] * lim, P[1] + u[1] * lim)])
        melhor = None
        for j, o in outras(i):
            for q in pontos(raio.intersection(o)):
                t = math.dist(P, (q.x, q.y))
                if t > 1e-6 and (melhor is None or t < melhor[0]): melhor = (t, q)
        if melhor is None: return
        t, q = melhor
        e = (P[0] + u[0] * t, P[1] + u[1] * t)
        L[i]['pts'] = pts + [e] if fim else [e] + pts
        aj.append({'chave': L[i]['nome'] + ('|fim' if fim else '|inicio'), 'alongado': True,
                   'd': t, 'p': [q.x, q.y]})
    cortado = {}
    for i, l in enumerate(L):
        if l['alongar']: cortado[i] = (aparar(i, False), aparar(i, True))
    for i, l in enumerate(L):
        if l['alongar']:
            if not cortado[i][0]: alongar(i, False)
            if not cortado[i][1]: alongar(i, True)
    res.append(aj)
print(json.dumps({'r': res}))
)"),
                                    QJsonObject{{"casos", casos}});
  const QJsonArray res = py.value("r").toArray();
  QCOMPARE(res.size(), 300);
  int aparados = 0, alongados = 0;
  for (int k = 0; k < res.size(); ++k) {
    const QJsonArray ref = res[k].toArray();
    const QList<Feicoes::Ajuste>& nosso = nossos[k].ajustes;
    // Must come before the loop, which reads both lists by the same index. The adjustments are
    // compared in sequence, so montar has to list them in the order of the replay's passes.
    QCOMPARE(nosso.size(), ref.size());
    for (int i = 0; i < ref.size(); ++i) {
      const QJsonObject o = ref[i].toObject();
      const Feicoes::Ajuste& a = nosso[i];
      const QPointF p(o["p"][0].toDouble(), o["p"][1].toDouble());
      // The path of an adjustment runs from the old end to the new one, so its last point is where
      // the line now ends. It has to match shapely's crossing, for a cut and an extension alike.
      const QPointF q = a.trecho.last();
      const QString onde = QStringLiteral("caso %1, %2").arg(k).arg(a.chave);
      QCOMPARE(a.chave, o["chave"].toString());
      QCOMPARE(a.alongado, o["alongado"].toBool());
      QVERIFY2(std::abs(a.distancia - o["d"].toDouble()) < 1e-9, qPrintable(onde));
      QVERIFY2(std::hypot(p.x() - q.x(), p.y() - q.y()) < 1e-9, qPrintable(onde));
      (a.alongado ? alongados : aparados)++;
    }
    // Nothing was refused in these cases, so each adjustment was carried out and must have its
    // message. A refused one would be listed without it.
    QCOMPARE(nossos[k].mensagens.size(), ref.size());
  }
  // Both passes had plenty to do.
  QVERIFY2(aparados > 500 && alongados > 500,
           qPrintable(QStringLiteral("%1 aparados, %2 alongados").arg(aparados).arg(alongados)));
}

// The Q_OBJECT class is defined in this .cpp and not in a header, so the moc output has to be
// included after it. Without that include the meta-object code is missing when linking.
QTEST_MAIN(TstFeicoesMontagem)
#include "tst_feicoes_montagem.moc"
