// Plot geometry and placement: outlines, pilot counts, ring area and boundary distance against
// shapely, placed centres inside and apart, and the same centres as the plain loop.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <cfloat>
#include <cmath>

#include "forest/Layout.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"

using namespace Inventario;

namespace {
// A star-shaped ring (simple polygon) of n vertices around (cx, cy).
QVector<QPointF> estrela(QRandomGenerator& g, int n, double cx, double cy, double r) {
  // Angles rise evenly from 0 to just under a full turn and radii stay between 0.6r and r, so
  // edges never cross, whatever the random draw. The ring is left open: the first vertex is not
  // repeated, and callers that want a closed ring append it themselves.
  QVector<QPointF> a;
  for (int i = 0; i < n; ++i) {
    const double th = 2 * M_PI * i / n;
    const double rr = r * (0.6 + g.bounded(0.4));
    a.append(QPointF(cx + rr * std::cos(th), cy + rr * std::sin(th)));
  }
  return a;
}

QJsonArray json(const QVector<QPointF>& pts) {
  QJsonArray a;
  for (const QPointF& p : pts) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

// Even-odd rule: a ray towards +x flips the flag at every edge it crosses. Comparing both ends
// with the same strict test counts a shared vertex once, and it skips horizontal edges and the
// zero-length edge of a closed ring, so the division never has a zero divisor.
bool dentroPlano(const QVector<QPointF>& r, const QPointF& p) {
  bool c = false;
  for (int i = 0, j = r.size() - 1; i < r.size(); j = i++)
    if (((r[i].y() > p.y()) != (r[j].y() > p.y())) &&
        (p.x() < (r[j].x() - r[i].x()) * (p.y() - r[i].y()) / (r[j].y() - r[i].y()) + r[i].x()))
      c = !c;
  return c;
}

double dist(const QPointF& a, const QPointF& b) {
  const double dx = a.x() - b.x(), dy = a.y() - b.y();
  return std::sqrt(dx * dx + dy * dy);
}

// Placement written plainly: every grid point tested against every edge, every candidate
// updated after every pick.
QVector<QPointF> distribuirPlano(const QVector<QPointF>& anel, int q, const Config& cfg,
                                 const QVector<QPointF>& existentes) {
  QVector<QPointF> out;
  if (q <= 0 || anel.size() < 3) return out;
  const double A = areaDoAnel(anel);
  // Existing centres count towards N, so the grid gets finer as they grow in number, even though
  // only q new centres are returned.
  const int N = std::max(1, q + int(existentes.size()));
  // Step chosen for about 40 grid points per plot, never under 1 m. A 400 × 400 square with N = 5
  // gives sqrt(160000 / 200) = 28.28.
  const double S = std::max(1.0, std::sqrt(std::max(A, 1.0) / (40.0 * N)));
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  for (const QPointF& p : anel) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  QVector<QPointF> cand;
  const double h = cfg.meiaDiagonal();
  // The half diagonal is added to the border because the test is made on the centre: the whole
  // plot, corners included, must stay clear of the boundary. A negative border counts as zero.
  const double d = std::max(cfg.borda, 0.0) + h;
  // Points sit at cell middles, row by row from the lowest y. This order decides ties later, since
  // the picks below keep the first of equal candidates.
  for (qint64 j = 0;; ++j) {
    const double y = minY + (j + 0.5) * S;
    if (!(y < minY + (maxY - minY))) break;
    for (qint64 i = 0;; ++i) {
      const double x = minX + (i + 0.5) * S;
      if (!(x < minX + (maxX - minX))) break;
      if (dentroPlano(anel, QPointF(x, y)) && distanciaAteBorda(anel, QPointF(x, y)) >= d)
        cand.append(QPointF(x, y));
    }
  }
  if (cand.isEmpty()) return out;
  // dd[i] is the distance from candidate i to the nearest centre placed so far, old or new.
  // DBL_MAX means that there is none yet.
  QVector<double> dd(cand.size(), DBL_MAX);
  for (const QPointF& e : existentes)
    for (int i = 0; i < cand.size(); ++i) dd[i] = std::min(dd[i], dist(cand[i], e));
  auto baixar = [&](const QPointF& p) {
    for (int i = 0; i < cand.size(); ++i) dd[i] = std::min(dd[i], dist(cand[i], p));
  };
  // With nothing placed, every dd is DBL_MAX and the farthest-point rule has no basis for a
  // choice, so the candidate nearest the candidates' mean starts the series. With existing centres
  // this step is skipped and the first pick is already the one farthest from them.
  if (existentes.isEmpty()) {
    double sx = 0, sy = 0;
    for (const QPointF& c : cand) sx += c.x(), sy += c.y();
    const QPointF m(sx / cand.size(), sy / cand.size());
    int best = 0;
    for (int i = 1; i < cand.size(); ++i)
      if (dist(cand[i], m) < dist(cand[best], m)) best = i;
    out << cand[best];
    baixar(cand[best]);
  }
  while (out.size() < q) {
    int best = 0;
    for (int i = 1; i < cand.size(); ++i)
      if (dd[i] > dd[best]) best = i;
    // The best remaining distance can only shrink, so the first one below the limit ends the
    // search with fewer than q centres. The 2h term keeps neighbouring plots from overlapping. A
    // chosen candidate drops to distance 0 and so cannot be chosen twice.
    if (dd[best] < std::max(S / 2, 2 * h)) break;
    out << cand[best];
    baixar(cand[best]);
  }
  return out;
}
}  // namespace

// Qt Test runs each private slot as a test, and a slot with a _data twin once per row. Random
// cases use fixed seeds, so a failure can be repeated.
class TstLayout : public QObject {
  Q_OBJECT
 private slots:
  void contornos() {
    Config c;
    const QVector<QPointF> circ = contornoDaParcela(QPointF(100, 200), c);
    // 64 segments plus the repeated first point; index 16 is a quarter turn.
    QCOMPARE(circ.size(), 65);
    QCOMPARE(circ.first(), circ.last());
    QVERIFY(std::fabs(dist(circ[16], QPointF(100, 200)) - c.raio()) < 1e-9);
    c.forma = 1;
    const QVector<QPointF> ret = contornoDaParcela(QPointF(0, 0), c);
    QCOMPARE(ret.size(), 5);
    QCOMPARE(ret.first(), QPointF(-10, -10));
    QCOMPARE(ret[2], QPointF(10, 10));
    QCOMPARE(ret.last(), ret.first());
    QCOMPARE(c.ladoB(), 20.0);
    QCOMPARE(c.meiaDiagonal(), 0.5 * std::hypot(20.0, 20.0));
    c.area = 0;
    c.ladoA = 0;
    QCOMPARE(c.ladoB(), 10.0);
  }

  void piloto_data() {
    QTest::addColumn<double>("ha");
    QTest::addColumn<double>("haPiloto");
    QTest::addColumn<int>("n");
    QTest::newRow("20 ha") << 20.0 << 10.0 << 2;
    // 20.5 / 10 = 2.05 rounds up to 3, while the 1 ha row shows that the count does not go below
    // 2.
    QTest::newRow("20,5 ha") << 20.5 << 10.0 << 3;
    QTest::newRow("1 ha") << 1.0 << 10.0 << 2;
    QTest::newRow("haPiloto 0") << 0.1 << 0.0 << 10;
  }
  void piloto() {
    QFETCH(double, ha);
    QFETCH(double, haPiloto);
    QFETCH(int, n);
    Config c;
    c.haPiloto = haPiloto;
    QCOMPARE(pilotoDoTalhao(ha, c), n);
  }

  void areaEDistanciaContraShapely() {
    QRandomGenerator g(5);
    QJsonArray casos;
    QVector<QVector<QPointF>> aneis;
    QVector<QVector<QPointF>> pontos;
    for (int k = 0; k < 20; ++k) {
      QVector<QPointF> a =
          estrela(g, 3 + g.bounded(40), 500000 + g.bounded(1000.0), 7400000, 50 + g.bounded(800.0));
      // Odd cases are closed and even ones open, so both forms of ring must give the same results
      // as shapely.
      if (k % 2) a.append(a.first());  // closed by a repeated point: same area
      QVector<QPointF> ps;
      for (int i = 0; i < 10; ++i)
        ps.append(QPointF(a[0].x() + g.bounded(1600.0) - 800, a[0].y() + g.bounded(1600.0) - 800));
      aneis << a;
      pontos << ps;
      casos.append(QJsonArray{json(a), json(ps)});
    }
    const RunTool::Result r = RunTool::python(
        QStringLiteral("import json,sys\nfrom shapely.geometry import Polygon, Point\n"
                       "out=[]\n"
                       "for anel,pts in json.load(sys.stdin):\n"
                       "  pg=Polygon(anel)\n"
                       "  out.append([pg.area,[pg.exterior.distance(Point(p)) for p in pts]])\n"
                       "print(json.dumps(out))\n"),
        {}, QJsonDocument(casos).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray o = QJsonDocument::fromJson(r.out).array();
    // Results come back in the order the cases were sent, so index k pairs them.
    for (int k = 0; k < aneis.size(); ++k) {
      const double area = o[k].toArray()[0].toDouble();
      // At these coordinates one x·y product is near 3.7e12, where doubles are about 5e-4 apart.
      // The tolerance, around 1e-6 for the smallest rings, therefore fails an area summed from raw
      // products.
      QVERIFY(std::fabs(areaDoAnel(aneis[k]) - area) <= 1e-9 * area);
      const QJsonArray ds = o[k].toArray()[1].toArray();
      for (int i = 0; i < pontos[k].size(); ++i)
        QVERIFY(std::fabs(distanciaAteBorda(aneis[k], pontos[k][i]) - ds[i].toDouble()) < 1e-9);
    }
    QCOMPARE(areaDoAnel({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 10000.0);
    QCOMPARE(areaDoAnel({{0, 0}, {1, 1}}), 0.0);
    // An empty ring has no edge to be near, so the distance stays at its largest value.
    QCOMPARE(distanciaAteBorda({}, QPointF(1, 1)), DBL_MAX);
  }

  void centrosDentroEAfastados() {
    QRandomGenerator g(8);
    const QVector<QPointF> anel = estrela(g, 60, 600000, 7500000, 900);
    const int pedidos = 40;
    Config c;
    const QVector<QPointF> centros = distribuirParcelas(anel, pedidos, c, {});
    QCOMPARE(centros.size(), pedidos);
    const double S = std::max(1.0, std::sqrt(areaDoAnel(anel) / (40.0 * pedidos)));
    QJsonArray pts;
    for (int i = 0; i < centros.size(); ++i) {
      QVERIFY(distanciaAteBorda(anel, centros[i]) >= c.borda + c.raio());
      for (int j = 0; j < i; ++j) QVERIFY(dist(centros[i], centros[j]) >= S / 2);
      pts.append(QJsonArray{centros[i].x(), centros[i].y()});
    }
    const RunTool::Result r = RunTool::python(
        QStringLiteral("import json,sys\nfrom shapely.geometry import Polygon, Point\n"
                       "anel,pts=json.load(sys.stdin); pg=Polygon(anel)\n"
                       "print(json.dumps([pg.contains(Point(p)) and pg.exterior.distance(Point(p)) "
                       "for p in pts]))\n"),
        {}, QJsonDocument(QJsonArray{json(anel), pts}).toJson());
    const QJsonArray o = QJsonDocument::fromJson(r.out).array();
    // Also catches a failed Python run, whose empty output parses to an array of size 0.
    QCOMPARE(o.size(), pedidos);
    for (const QJsonValue& v : o) QVERIFY(v.toDouble() >= c.borda + c.raio() - 1e-9);
  }

  // The border and the spacing hold for every plot placed, on stands too small for all that
  // were asked; the least clearance (centre to boundary) and the least centre distance are
  // shapely's figures on these centres.
  void bordaEEspacamento_data() {
    QTest::addColumn<QVector<QPointF>>("anel");
    QTest::addColumn<int>("existentes");  // pilot plots placed first
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<int>("lancadas");
    QTest::addColumn<double>("folga");
    QTest::addColumn<double>("espaco");
    const double l5 = std::sqrt(50000.0);
    // The middle line is only 30 m from each long side, less than 20 + 11.28 = 31.28, so no plot
    // fits.
    QTest::newRow("60 m × 2 km") << QVector<QPointF>{{600000, 7400000},
                                                     {600060, 7400000},
                                                     {600060, 7402000},
                                                     {600000, 7402000}}
                                 << 0 << 6 << 0 << 0.0 << 0.0;
    // N = 62 + 2 gives a step of sqrt(50000 / 2560) = 4.419. The clearance is 223.607 − 43.5 ×
    // 4.419 = 31.362, and the spacing of 25 is four steps along each axis.
    QTest::newRow("5 ha, the missing after 2 pilot plots")
        << QVector<QPointF>{{600000, 7403000},
                            {600000 + l5, 7403000},
                            {600000 + l5, 7403000 + l5},
                            {600000, 7403000 + l5}}
        << 2 << 62 << 39 << 31.362141614779826 << 25.000000000032518;
    // The step is sqrt(40000 / 1200) = 5.774: the clearance is 5.5 steps and the spacing three
    // steps along each axis, 5.774 × sqrt(18) = 24.495.
    QTest::newRow("4 ha, 30 pilot plots")
        << QVector<QPointF>{{601000, 7403000},
                            {601200, 7403000},
                            {601200, 7403200},
                            {601000, 7403200}}
        << 0 << 30 << 27 << 31.754264805465937 << 24.494897427276243;
  }
  void bordaEEspacamento() {
    QFETCH(QVector<QPointF>, anel);
    QFETCH(int, existentes);
    QFETCH(int, pedidos);
    QFETCH(int, lancadas);
    QFETCH(double, folga);
    QFETCH(double, espaco);
    const Config c;  // 400 m² circles (radius 11,28 m), border 20 m
    const QVector<QPointF> antes = distribuirParcelas(anel, existentes, c, {});
    QCOMPARE(antes.size(), existentes);
    const QVector<QPointF> novos = distribuirParcelas(anel, pedidos, c, antes);
    const QVector<QPointF> todos = antes + novos;
    // Zero stands for "nothing measured": it is the expected figure when no plot is placed, and in
    // the loop it marks that no pair has been seen yet.
    double menorFolga = 0, menorEspaco = 0;
    if (!todos.isEmpty()) menorFolga = DBL_MAX;
    for (int i = 0; i < todos.size(); ++i) {
      menorFolga = std::min(menorFolga, distanciaAteBorda(anel, todos[i]));
      for (int j = 0; j < i; ++j)
        menorEspaco = menorEspaco == 0 ? dist(todos[i], todos[j])
                                       : std::min(menorEspaco, dist(todos[i], todos[j]));
    }
    QCOMPARE(novos.size(), lancadas);
    QVERIFY2(std::abs(menorFolga - folga) < 1e-6, qPrintable(QString::number(menorFolga, 'f', 9)));
    QVERIFY2(std::abs(menorEspaco - espaco) < 1e-6,
             qPrintable(QString::number(menorEspaco, 'f', 9)));
    QVERIFY(todos.isEmpty() || menorFolga >= 20 + c.raio());
    QVERIFY(todos.size() < 2 || menorEspaco >= 2 * c.raio());
  }

  void igualAoLacoSimples() {
    QRandomGenerator g(13);
    for (int k = 0; k < 30; ++k) {
      const QVector<QPointF> anel =
          estrela(g, 3 + g.bounded(30), 300000, 8000000, 60 + g.bounded(400.0));
      Config c;
      // Every third case uses forma 1, the rest 0. Together with k % 4 existing centres, both
      // shapes meet both ways of starting the placement.
      c.forma = k % 3 == 0;
      c.borda = g.bounded(30.0);
      QVector<QPointF> existentes;
      for (int i = 0; i < k % 4; ++i)
        existentes.append(
            QPointF(300000 + g.bounded(200.0) - 100, 8000000 + g.bounded(200.0) - 100));
      const int q = 1 + g.bounded(25);
      // Vectors compare element by element, so the order of the picks must match too, not just the
      // set of centres.
      QCOMPARE(distribuirParcelas(anel, q, c, existentes), distribuirPlano(anel, q, c, existentes));
    }
  }

  void casosLimite() {
    Config c;
    const QVector<QPointF> quadrado = {{0, 0}, {400, 0}, {400, 400}, {0, 400}};
    QVERIFY(distribuirParcelas(quadrado, 0, c, {}).isEmpty());
    QVERIFY(distribuirParcelas({{0, 0}, {1, 1}}, 3, c, {}).isEmpty());
    // The first plot is the candidate nearest the middle.
    const QVector<QPointF> um = distribuirParcelas(quadrado, 1, c, {});
    QCOMPARE(um.size(), 1);
    // Step sqrt(160000 / 40) = 63.25 puts the middle grid coordinates at 158.1 and 221.4, so even
    // the farther diagonal one is 59.2 from the centre.
    QVERIFY(dist(um.first(), QPointF(200, 200)) < 64);  // within one grid step (63 m)
    // A strip 30 m wide cannot hold the border: no plot comes nearer the boundary instead.
    const QVector<QPointF> faixa = {{0, 0}, {2000, 0}, {2000, 30}, {0, 30}};
    QCOMPARE(distribuirParcelas(faixa, 5, c, {}).size(), 0);
    // Asking for more than fit at S/2 gives fewer; existing centres are kept away from.
    const QVector<QPointF> tiny = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    QVERIFY(distribuirParcelas(tiny, 50, c, {}).size() < 50);
    // A sliver of 1 m² spanning a kilometre-wide box returns promptly.
    QElapsedTimer relogio;
    // The 1 m minimum step over a box of 1e6 × 1e6 means 1e12 grid points, so testing each one
    // would overrun the limit. The second ring's area overflows a double.
    relogio.start();
    (void)distribuirParcelas({{0, 0}, {1e6, 1e6}, {1e6 + 2e-6, 1e6}}, 5, c, {});
    (void)distribuirParcelas({{0, 0}, {1e300, 0}, {1e300, 1e300}}, 5, c, {});
    QVERIFY(relogio.elapsed() < TimeScale::ms(20000));
    const QVector<QPointF> ex = {{200, 200}};
    const QVector<QPointF> n = distribuirParcelas(quadrado, 4, c, ex);
    QCOMPARE(n.size(), 4);
    // Five, not four: the existing centre counts in N. The step is 28.28, so new centres must be
    // at least 14.14 from it.
    const double S = std::sqrt(160000.0 / (40 * 5));
    for (const QPointF& p : n) {
      QVERIFY(p != ex.first());
      QVERIFY(dist(p, ex.first()) >= S / 2);
    }
  }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TstLayout)
#include "tst_layout.moc"
