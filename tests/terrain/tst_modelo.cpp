// The terrain model against Qhull (scipy), exact in-circle checks (Python fractions) and
// shapely for the side limit and clipping.
#include "terrain/Terreno.h"
#include "tests/common/JsonOracle.h"
#include "tests/common/TimeScale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <cmath>

using namespace Terreno;

namespace {

// Keeps the order of p, so triangle indices stay valid in the oracle. With locais the coordinates
// are relative to the first point, which keeps the numbers small; an empty list skips the access
// to p[0].
QJsonArray coords(const QList<Ponto3>& p, bool locais) {
  QJsonArray a;
  const double x0 = p.isEmpty() ? 0 : p[0].x, y0 = p.isEmpty() ? 0 : p[0].y;
  for (const Ponto3& q : p) a.append(QJsonArray{locais ? q.x - x0 : q.x, locais ? q.y - y0 : q.y});
  return a;
}

// Negative for clockwise triangles, positive for counter-clockwise ones and 0 for collinear
// vertices. For (0, 0), (0, 10), (10, 0) it gives 0.5 * (0 - 100) = -50. The tests require a
// negative area from each triangle they check.
double areaAssinada(const Mdt& m, int t) {
  const Ponto3& a = m.pontos[m.triangulos[3 * t]];
  const Ponto3& b = m.pontos[m.triangulos[3 * t + 1]];
  const Ponto3& c = m.pontos[m.triangulos[3 * t + 2]];
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Sorting makes the key independent of starting vertex and orientation: 7, 2, 5 becomes "2,5,7".
// Being a set, it hides a triangle listed twice, so callers must compare the count separately.
QSet<QString> triplas(const QList<int>& t) {
  QSet<QString> s;
  for (int i = 0; i + 2 < t.size(); i += 3) {
    int v[3] = {t[i], t[i + 1], t[i + 2]};
    std::sort(v, v + 3);
    s.insert(QStringLiteral("%1,%2,%3").arg(v[0]).arg(v[1]).arg(v[2]));
  }
  return s;
}

// The three draws sit inside braces, which C++ evaluates left to right, so a seed always yields
// the same x, y and z.
QList<Ponto3> aleatorios(int n, quint32 semente) {
  QRandomGenerator g(semente);
  QList<Ponto3> p;
  for (int i = 0; i < n; ++i)
    p.append({712000.0 + g.generateDouble() * 2000.0, 7345000.0 + g.generateDouble() * 2000.0,
              800.0 + g.generateDouble() * 50.0});
  return p;
}

}  // namespace

// The first two tests check the triangulation itself, casos the cleaning of the input and the
// elevation range, and limiteERecorte the removal of triangles afterwards.
class TstModelo : public QObject {
  Q_OBJECT
 private slots:
  void geralIgualQhull_data();
  void geralIgualQhull();
  void degenerados_data();
  void degenerados();
  void casos_data();
  void casos();
  void limiteERecorte_data();
  void limiteERecorte();
};

void TstModelo::geralIgualQhull_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<quint32>("semente");
  QTest::newRow("3") << 3 << 1u;
  QTest::newRow("4") << 4 << 2u;
  QTest::newRow("10") << 10 << 3u;
  QTest::newRow("100") << 100 << 4u;
  QTest::newRow("2000") << 2000 << 5u;
  QTest::newRow("20000") << 20000 << 6u;
}

// Comparing triangle by triangle works because random points have, in practice, just one Delaunay
// triangulation. Regular layouts, where several are valid, are left to degenerados.
void TstModelo::geralIgualQhull() {
  QFETCH(int, n);
  QFETCH(quint32, semente);
  const Mdt m = gerarMdt(aleatorios(n, semente), {});
  QCOMPARE(m.pontos.size(), n);
  // A merged point would shift the indices and break the match with the n points generated.
  QCOMPARE(m.repetidos, 0);
  // The simplices are sorted so they form the same keys as triplas, and the oracle works on
  // m.pontos so that both sides share one numbering.
  const QJsonObject r = jsonOracle(QStringLiteral(R"(
import sys, json
import numpy as np
from scipy.spatial import Delaunay
d = json.load(sys.stdin)
a = np.array(d['p'], dtype=float)
t = Delaunay(a - a[0])
print(json.dumps({'t': [sorted(map(int, s)) for s in t.simplices]}))
)"),
                                   QJsonObject{{"p", coords(m.pontos, false)}});
  QSet<QString> esperado;
  for (const QJsonValue& v : r.value("t").toArray()) {
    const QJsonArray a = v.toArray();
    esperado.insert(
        QStringLiteral("%1,%2,%3").arg(a[0].toInt()).arg(a[1].toInt()).arg(a[2].toInt()));
  }
  QVERIFY(!esperado.isEmpty());
  const QSet<QString> obtido = triplas(m.triangulos);
  QVERIFY2(obtido == esperado,
           qPrintable(QStringLiteral("%1 só nossos, %2 só do Qhull: %3 | %4")
                          .arg((obtido - esperado).size())
                          .arg((esperado - obtido).size())
                          .arg(QStringList((obtido - esperado).values()).mid(0, 6).join(' '))
                          .arg(QStringList((esperado - obtido).values()).mid(0, 6).join(' '))));
  // Equal sets still allow a repeated triangle; the count rules that out.
  QCOMPARE(m.triangulos.size() / 3, esperado.size());
  for (int t = 0; t < m.triangulos.size() / 3; ++t)
    QVERIFY2(areaAssinada(m, t) < 0, "anti-horário");
}

void TstModelo::degenerados_data() {
  QTest::addColumn<QList<Ponto3>>("pontos");
  // The four corners of each grid cell lie on one circle, so either diagonal is a valid answer.
  QList<Ponto3> grade;
  for (int i = 0; i < 200; ++i)
    for (int j = 0; j < 200; ++j)
      grade.append({700000.0 + i, 7400000.0 + j, double((i * 7 + j * 3) % 11)});
  QTest::newRow("grade 200x200") << grade;
  QList<Ponto3> circulo{{500.0, 500.0, 10.0}};
  for (int k = 0; k < 64; ++k) {
    const double a = k * 2 * M_PI / 64;
    circulo.append({500.0 + 100.0 * std::cos(a), 500.0 + 100.0 * std::sin(a), double(k % 5)});
  }
  QTest::newRow("círculo com centro") << circulo;
  // Points along a slanted line with a jitter of at most 5e-12, which leaves extremely thin
  // triangles whose orientation is easily lost to rounding. A second, almost flat row follows.
  QList<Ponto3> quaseColineares;
  QRandomGenerator g(77);
  for (int k = 0; k < 300; ++k)
    quaseColineares.append(
        {100.0 + k * 0.5, 200.0 + k * 0.25 + (g.generateDouble() - 0.5) * 1e-11, double(k % 7)});
  for (int k = 0; k < 30; ++k)
    quaseColineares.append({100.0 + k * 5.0, 260.3 + (k % 3) * 1e-12, 1.0});
  QTest::newRow("quase colineares") << quaseColineares;
  QList<Ponto3> vizinhos;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) vizinhos.append({i * 1.0, j * 1.0, double(i + j)});
  // The two points are 1e-9 apart but on either side of 4.0005, so they round to 4.000 and 4.001
  // and must both survive.
  vizinhos.append({4.0005 - 5e-10, 4.5, 3.0});
  vizinhos.append({4.0005 + 5e-10, 4.5, 4.0});
  QTest::newRow("dois pontos a 1e-9 m") << vizinhos;
  QTest::newRow("20000 aleatórios") << aleatorios(20000, 6);
}

void TstModelo::degenerados() {
  QFETCH(QList<Ponto3>, pontos);
  const Mdt m = gerarMdt(pontos, {});
  QCOMPARE(m.pontos.size(), pontos.size());
  const int nt = static_cast<int>(m.triangulos.size() / 3);
  QVERIFY(nt > 0);
  // Each directed edge at most once; an interior edge appears once in each direction.
  QHash<QPair<int, int>, int> dir;
  QSet<int> usados;
  for (int t = 0; t < nt; ++t) {
    QVERIFY2(areaAssinada(m, t) < 0, "triângulo invertido ou nulo");
    for (int k = 0; k < 3; ++k) {
      // The modulo closes the triangle, so its third edge runs back to the first vertex.
      const int a = m.triangulos[3 * t + k], b = m.triangulos[3 * t + (k + 1) % 3];
      usados.insert(a);
      // Two triangles with the same directed edge would lie on the same side of it and overlap.
      QVERIFY2(!dir.contains({a, b}), "aresta repetida na mesma orientação");
      dir.insert({a, b}, t);
    }
  }
  // Each point kept must be a corner of some triangle.
  QCOMPARE(usados.size(), m.pontos.size());
  double area = 0;
  // The areas are negative, so subtracting them gives a positive total to set against the hull.
  for (int t = 0; t < nt; ++t) area -= areaAssinada(m, t);
  QJsonArray tri;
  for (int v : m.triangulos) tri.append(v);
  // Fractions make the circle test exact, so near ties are not decided by rounding. Swapping b and
  // c makes the triangle counter-clockwise, so a positive result means strictly inside; 0, for
  // points on one circle, is accepted. Hull edges have no opposite vertex and a > b skips the
  // second visit to an edge. In two dimensions ConvexHull.volume is the area.
  const QJsonObject r = jsonOracle(QStringLiteral(R"(
import sys, json
from fractions import Fraction as F
import numpy as np
from scipy.spatial import ConvexHull
d = json.load(sys.stdin)
p = [(F(x), F(y)) for x, y in d['p']]
t = d['t']
edges = {}
for i in range(0, len(t), 3):
    v = t[i:i+3]
    for k in range(3):
        edges[(v[k], v[(k+1) % 3])] = v[(k+2) % 3]
def incircle(a, b, c, q):
    ax, ay = a[0]-q[0], a[1]-q[1]; bx, by = b[0]-q[0], b[1]-q[1]; cx, cy = c[0]-q[0], c[1]-q[1]
    return (ax*ax+ay*ay)*(bx*cy-cx*by) - (bx*bx+by*by)*(ax*cy-cx*ay) + (cx*cx+cy*cy)*(ax*by-bx*ay)
bad = 0
for (a, b), c in edges.items():
    o = edges.get((b, a))
    if o is None or a > b:
        continue
    # Triangle (a, b, c) is clockwise; the opposite vertex o must not lie strictly inside its circle.
    if incircle(p[a], p[c], p[b], p[o]) > 0:
        bad += 1
hull = ConvexHull(np.array(d['p'], dtype=float))
print(json.dumps({'bad': bad, 'area': hull.volume}))
)"),
                                   QJsonObject{{"p", coords(m.pontos, true)}, {"t", tri}});
  QVERIFY(r.contains("area"));
  QCOMPARE(r.value("bad").toInt(), 0);
  // An area equal to the hull's rules out gaps at the border. The tolerance is relative, but not
  // tighter than 1e-9 for areas under 1.
  QVERIFY2(std::fabs(area - r.value("area").toDouble()) <= 1e-9 * std::max(1.0, area),
           qPrintable(QStringLiteral("%1 vs %2")
                          .arg(area, 0, 'g', 17)
                          .arg(r.value("area").toDouble(), 0, 'g', 17)));
}

void TstModelo::casos_data() {
  QTest::addColumn<QList<Ponto3>>("entrada");
  QTest::addColumn<int>("pontos");
  QTest::addColumn<int>("triangulos");
  QTest::addColumn<int>("repetidos");
  QTest::addColumn<double>("zMin");
  QTest::addColumn<double>("zMax");
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  QTest::newRow("vazio") << QList<Ponto3>{} << 0 << 0 << 0 << 0.0 << 0.0;
  // Three of the six points have an infinite or undefined coordinate. They are dropped without
  // counting as repeated, and the rest form one triangle.
  QTest::newRow("não finitos") << QList<Ponto3>{{0, 0, 1},    {inf, 0, 1}, {1, nan, 1},
                                                {1, 1, -inf}, {1, 0, 2},   {0, 1, 3}}
                               << 3 << 1 << 0 << 1.0 << 3.0;
  // 10.0001 and 10.0003 round to the same millimetre. The first point stays with elevation 5, so 9
  // does not reach zMax.
  QTest::newRow("mesmo milímetro")
      << QList<Ponto3>{{0, 0, 1}, {10.0001, 0, 5}, {10.0003, 0.0002, 9}, {0, 10, 2}} << 3 << 1 << 1
      << 1.0 << 5.0;
  // Only 0.2 mm apart, but they round to 10.000 and 10.001, so neither is dropped.
  QTest::newRow("meio milímetro") << QList<Ponto3>{{10.0004, 0, 1}, {10.0006, 0, 2}, {0, 5, 3}} << 3
                                  << 1 << 0 << 1.0 << 3.0;
  // Without a triangle both elevation limits are 0, even though the points are kept.
  QTest::newRow("dois pontos") << QList<Ponto3>{{0, 0, 1}, {1, 1, 2}} << 2 << 0 << 0 << 0.0 << 0.0;
  QTest::newRow("três colineares")
      << QList<Ponto3>{{0, 0, 1}, {1, 1, 2}, {2, 2, 3}} << 3 << 0 << 0 << 0.0 << 0.0;
  QTest::newRow("quadrado") << QList<Ponto3>{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}} << 4
                            << 2 << 0 << 1.0 << 4.0;
}

void TstModelo::casos() {
  QFETCH(QList<Ponto3>, entrada);
  const Mdt m = gerarMdt(entrada, {});
  QTEST(static_cast<int>(m.pontos.size()), "pontos");
  QTEST(static_cast<int>(m.triangulos.size() / 3), "triangulos");
  QTEST(m.repetidos, "repetidos");
  QTEST(m.zMin, "zMin");
  QTEST(m.zMax, "zMax");
  for (int t = 0; t < m.triangulos.size() / 3; ++t) QVERIFY(areaAssinada(m, t) < 0);
  for (const Ponto3& p : m.pontos)
    QVERIFY(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

void TstModelo::limiteERecorte_data() {
  QTest::addColumn<double>("lado");
  QTest::addColumn<QList<QList<QPointF>>>("areas");
  QTest::newRow("sem nada") << 0.0 << QList<QList<QPointF>>{};
  QTest::newRow("lado 60") << 60.0 << QList<QList<QPointF>>{};
  // The points are about 36 m apart on average, so a limit of 1 m is far below the usual side.
  QTest::newRow("lado 1 (nenhum)") << 1.0 << QList<QList<QPointF>>{};
  // This ring repeats its first point at the end while the triangle below does not; both forms
  // must be accepted.
  const QList<QPointF> u{{712100, 7345100}, {713900, 7345100}, {713900, 7346900},
                         {713500, 7346900}, {713500, 7345600}, {712500, 7345600},
                         {712500, 7346900}, {712100, 7346900}, {712100, 7345100}};
  QTest::newRow("U") << 0.0 << QList<QList<QPointF>>{u};
  const QList<QPointF> tri{{712300, 7346000}, {712900, 7346700}, {712200, 7346800}};
  // The triangle overlaps the left arm of the U and reaches into its notch. Being inside either
  // area is enough.
  QTest::newRow("U e triângulo, lado 80") << 80.0 << QList<QList<QPointF>>{u, tri};
  // Two points enclose nothing, so the area is ignored and no clipping takes place.
  QTest::newRow("polígono de dois pontos")
      << 0.0 << QList<QList<QPointF>>{{{712100, 7345100}, {713000, 7346000}}};
}

void TstModelo::limiteERecorte() {
  QFETCH(double, lado);
  QFETCH(QList<QList<QPointF>>, areas);
  const QList<Ponto3> pts = aleatorios(3000, 91);
  // The unrestricted model supplies the triangles that the oracle filters, and removing triangles
  // must leave the point list as it is.
  const Mdt todos = gerarMdt(pts, {});
  OpcoesMdt op;
  op.ladoMaximo = lado;
  op.areas = areas;
  const Mdt m = gerarMdt(pts, op);
  QCOMPARE(m.pontos.size(), todos.pontos.size());
  QJsonArray tri, pol;
  for (int v : todos.triangulos) tri.append(v);
  for (const auto& a : areas) {
    QJsonArray q;
    for (const QPointF& p : a) q.append(QJsonArray{p.x(), p.y()});
    pol.append(q);
  }
  // A triangle goes if any side is longer than the limit, a side exactly at it being allowed, or
  // if areas are given and none contains its centroid. Triangles are never cut along the boundary.
  const QJsonObject r = jsonOracle(
      QStringLiteral(R"(
import sys, json
from shapely.geometry import Polygon, Point, LineString
d = json.load(sys.stdin)
p = d['p']; t = d['t']; lim = d['lado']
pols = [Polygon(a) for a in d['areas'] if len(a) >= 3]
keep = []
for i in range(0, len(t), 3):
    v = t[i:i+3]
    if lim > 0 and any(LineString([p[v[k]], p[v[(k+1) % 3]]]).length > lim for k in range(3)):
        continue
    c = Point(sum(p[k][0] for k in v) / 3, sum(p[k][1] for k in v) / 3)
    if pols and not any(q.contains(c) for q in pols):
        continue
    keep += v
print(json.dumps({'t': keep}))
)"),
      QJsonObject{{"p", coords(todos.pontos, false)}, {"t", tri}, {"lado", lado}, {"areas", pol}});
  QVERIFY(r.contains("t"));
  QList<int> esperado;
  for (const QJsonValue& v : r.value("t").toArray()) esperado.append(v.toInt());
  // The lists are compared in order, so filtering must keep the surviving triangles in their
  // original sequence with their vertices unchanged.
  QCOMPARE(m.triangulos, esperado);
  if (m.triangulos.isEmpty()) {
    QCOMPARE(m.zMin, 0.0);
    QCOMPARE(m.zMax, 0.0);
  }
}

QTEST_GUILESS_MAIN(TstModelo)
#include "tst_modelo.moc"
