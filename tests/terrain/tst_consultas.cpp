// Elevation and profile queries against matplotlib's LinearTriInterpolator and shapely.
#include "terrain/Terreno.h"
#include "tests/common/JsonOracle.h"
#include "tests/common/TimeScale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using namespace Terreno;

namespace {

// The generator has a fixed seed, so both query tests see the same 3000 points whatever limit they
// pass. A ladoMaximo of 0 sets no side limit; with 25, triangles with a longer side go, which
// opens holes inside the outline.
Mdt modelo(double ladoMaximo) {
  QRandomGenerator g(5);
  QList<Ponto3> p;
  for (int i = 0; i < 3000; ++i) {
    const double x = 250000.0 + g.generateDouble() * 800.0,
                 y = 7100000.0 + g.generateDouble() * 500.0;
    p.append({x, y, 300.0 + 20.0 * std::sin((x - 250000.0) / 90.0) + (y - 7100000.0) * 0.05});
  }
  OpcoesMdt op;
  op.ladoMaximo = ladoMaximo;
  return gerarMdt(p, op);
}

// The vertices come from m.pontos rather than from the input list, because m.triangulos indexes
// that list. The indices stay flat, three per triangle, and the oracles regroup them.
QJsonObject emJson(const Mdt& m) {
  QJsonArray x, y, z, t;
  for (const Ponto3& p : m.pontos) {
    x.append(p.x);
    y.append(p.y);
    z.append(p.z);
  }
  for (int v : m.triangulos) t.append(v);
  return {{"x", x}, {"y", y}, {"z", z}, {"t", t}};
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the rows for the slot
// of the same name.
class TstConsultas : public QObject {
  Q_OBJECT
 private slots:
  void cotaIgualInterpolador_data();
  void cotaIgualInterpolador();
  void cortarIgualShapely();
  void casosCota();
  void emendar_data();
  void emendar();
};

void TstConsultas::cotaIgualInterpolador_data() {
  QTest::addColumn<double>("lado");
  QTest::newRow("casco inteiro") << 0.0;
  QTest::newRow("lado 25 (buracos)") << 25.0;
}

void TstConsultas::cotaIgualInterpolador() {
  QFETCH(double, lado);
  const Mdt m = modelo(lado);
  QRandomGenerator g(8);
  QJsonArray qx, qy, nossos;
  for (int i = 0; i < 10000; ++i) {
    // The window reaches 50 m past the model on all four sides, so the queries also hit the
    // outside.
    const double x = 249950.0 + g.generateDouble() * 900.0,
                 y = 7099950.0 + g.generateDouble() * 600.0;
    qx.append(x);
    qy.append(y);
    double z = 0;
    // A point without elevation becomes JSON null, which Python reads as None, so it can't be
    // confused with a true elevation of 0.
    nossos.append(cotaEm(m, {x, y}, &z) ? QJsonValue(z) : QJsonValue());
  }
  QJsonObject e = emJson(m);
  e.insert("qx", qx);
  e.insert("qy", qy);
  e.insert("nossos", nossos);
  // Both vertices and queries are shifted to the first vertex before interpolation; with northings
  // near 7.1 million the plane coefficients would otherwise lose digits. Masked points must be
  // null on our side and unmasked ones must not.
  const QJsonObject r = jsonOracle(QStringLiteral(R"(
import sys, json
import numpy as np
from matplotlib.tri import Triangulation, LinearTriInterpolator
d = json.load(sys.stdin)
x0, y0 = d['x'][0], d['y'][0]
t = Triangulation(np.array(d['x']) - x0, np.array(d['y']) - y0, np.array(d['t']).reshape(-1, 3))
z = LinearTriInterpolator(t, np.array(d['z']))(np.array(d['qx']) - x0, np.array(d['qy']) - y0)
bad = 0; inside = 0; worst = 0
for ours, v, m in zip(d['nossos'], z.data, np.ma.getmaskarray(z)):
    if m:
        bad += ours is not None
    else:
        inside += 1
        if ours is None: bad += 1
        else: worst = max(worst, abs(ours - v))
print(json.dumps({'bad': bad, 'inside': inside, 'worst': worst}))
)"),
                                   e);
  // A reply without the key would read as 0 below and pass the comparison.
  QVERIFY(r.contains("bad"));
  QCOMPARE(r.value("bad").toInt(), 0);
  // Both bounds matter: the sample must hold plenty of points on triangles and at least one off
  // them.
  QVERIFY(r.value("inside").toInt() > 1000 && r.value("inside").toInt() < 10000);
  QVERIFY2(r.value("worst").toDouble() < 1e-6,
           qPrintable(QString::number(r.value("worst").toDouble())));
}

void TstConsultas::cortarIgualShapely() {
  const Mdt m = modelo(25.0);
  // A diagonal inside the extent, two lines that start and end far outside it, and a short stretch
  // of about 30 m.
  const QList<QLineF> segs{{{250010, 7100010}, {250790, 7100480}},
                           {{249000, 7100250}, {251000, 7100250}},
                           {{250400, 7099000}, {250400, 7101000}},
                           {{250100, 7100100}, {250130, 7100104}}};
  for (const QLineF& s : segs) {
    const QList<TrechoLinha> tr = cortarLinha(m, s.p1(), s.p2());
    QJsonArray nossos;
    for (int i = 0; i < tr.size(); ++i) {
      if (i) QVERIFY(tr[i - 1].sInicio <= tr[i].sInicio);
      double za = 0, zb = 0;
      // sInicio and sFim are distances from p1, so a unit vector turns them back into points. The
      // division needs a segment of nonzero length, which is why the zero-length one is tried
      // after the loop.
      const QPointF d = (s.p2() - s.p1()) / s.length();
      // The ends of a stretch usually lie on triangle sides, so cotaEm has to accept points on a
      // side too.
      QVERIFY(cotaEm(m, s.p1() + tr[i].sInicio * d, &za));
      QVERIFY(cotaEm(m, s.p1() + tr[i].sFim * d, &zb));
      QVERIFY(std::fabs(za - tr[i].zInicio) < 1e-6 && std::fabs(zb - tr[i].zFim) < 1e-6);
      nossos.append(tr[i].sFim - tr[i].sInicio);
    }
    QJsonObject e = emJson(m);
    e.insert("s", QJsonArray{s.x1(), s.y1(), s.x2(), s.y2()});
    e.insert("nossos", nossos);
    // Each triangle is intersected on its own, so the expected result is one stretch per triangle
    // crossed, not merged ones. Contacts of 1e-9 or less, such as a touched vertex, are dropped.
    // Lengths are compared sorted, and a different count yields 1e9.
    const QJsonObject r = jsonOracle(QStringLiteral(R"(
import sys, json
from shapely.geometry import LineString, Polygon
d = json.load(sys.stdin)
s = d['s']; l = LineString([(s[0], s[1]), (s[2], s[3])])
t = d['t']; P = list(zip(d['x'], d['y']))
ref = []
for i in range(0, len(t), 3):
    g = l.intersection(Polygon([P[t[i]], P[t[i+1]], P[t[i+2]]]))
    if g.length > 1e-9: ref.append(g.length)
a = sorted(d['nossos']); b = sorted(ref)
worst = max((abs(u - v) for u, v in zip(a, b)), default=0)
print(json.dumps({'n': len(b), 'worst': worst if len(a) == len(b) else 1e9}))
)"),
                                     e);
    QVERIFY(r.contains("n"));
    QCOMPARE(tr.size(), r.value("n").toInt());
    QVERIFY2(r.value("worst").toDouble() < 1e-6,
             qPrintable(QString::number(r.value("worst").toDouble())));
  }
  QVERIFY(cortarLinha(m, {250100, 7100100}, {250100, 7100100}).isEmpty());
  QVERIFY(cortarLinha(m, {100, 100}, {200, 100}).isEmpty());
}

void TstConsultas::casosCota() {
  // The corners satisfy z = x + y, so the centre gives 10 whichever diagonal splits the square.
  const Mdt m = gerarMdt({{0, 0, 0}, {10, 0, 10}, {10, 10, 20}, {0, 10, 10}}, {});
  double z = -1;
  QVERIFY(cotaEm(m, {5, 5}, &z));
  QCOMPARE(z, 10.0);
  // The output pointer may be null when only the inside test is wanted; a corner counts as inside.
  QVERIFY(cotaEm(m, {0, 0}, nullptr));
  QVERIFY(!cotaEm(m, {-0.001, 5}, &z));
  QVERIFY(!cotaEm(m, {5, 10.01}, &z));
  QVERIFY(!cotaEm(Mdt{}, {0, 0}, &z));
  // A concave notch: inside the grid, outside every triangle.
  const Mdt u = gerarMdt(
      {{0, 0, 0},
       {30, 0, 0},
       {30, 30, 0},
       {20, 30, 0},
       {20, 10, 0},
       {10, 10, 0},
       {10, 30, 0},
       {0, 30, 0}},
      OpcoesMdt{0, {{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}}});
  QVERIFY(cotaEm(u, {5, 20}, &z));
  QVERIFY(!cotaEm(u, {15, 20}, &z));
}

void TstConsultas::emendar_data() {
  // A TrechoLinha lists start distance, start elevation, end distance, end elevation: {0, 1, 10,
  // 2} runs from (0, 1) to (10, 2).
  QTest::addColumn<QList<TrechoLinha>>("trechos");
  QTest::addColumn<double>("tol");
  QTest::addColumn<QString>("esperado");
  QTest::newRow("contíguos") << QList<TrechoLinha>{{0, 1, 10, 2}, {10, 2, 25, 3}} << 0.0
                             << "0 1,10 2,25 3";
  // The gap from 10 to 12 is 2, more than the tolerance of 1, so a second line begins.
  QTest::newRow("lacuna além da tolerância")
      << QList<TrechoLinha>{{0, 1, 10, 2}, {12, 5, 20, 6}} << 1.0 << "0 1,10 2|12 5,20 6";
  QTest::newRow("dentro do anterior")
      << QList<TrechoLinha>{{0, 1, 10, 2}, {5, 9, 8, 9}} << 0.0 << "0 1,10 2";
  // The second stretch starts inside the first, so only its end (15, 4) is added and its start
  // elevation 9 is dropped.
  QTest::newRow("estende") << QList<TrechoLinha>{{0, 1, 10, 2}, {5, 9, 15, 4}} << 0.0
                           << "0 1,10 2,15 4";
  QTest::newRow("vazio") << QList<TrechoLinha>{} << 0.0 << "";
}

void TstConsultas::emendar() {
  QFETCH(QList<TrechoLinha>, trechos);
  QFETCH(double, tol);
  QStringList linhas;
  for (const auto& l : emendarTrechos(trechos, tol)) {
    QStringList p;
    for (const QPointF& q : l) p << QStringLiteral("%1 %2").arg(q.x()).arg(q.y());
    linhas << p.join(',');
  }
  // QTEST fetches the expected column by itself, so it has no QFETCH above.
  QTEST(linhas.join('|'), "esperado");
}

QTEST_GUILESS_MAIN(TstConsultas)
#include "tst_consultas.moc"
