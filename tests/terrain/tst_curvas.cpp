// Contour lines against matplotlib's tricontour on the same triangles and against
// gdal_contour on a DEM written by GDAL; labels against
// shapely's interpolate; elevation texts against babel's pt_BR number format.
#include "terrain/Terreno.h"
#include "tests/common/JsonOracle.h"
#include "tests/common/TimeScale.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using namespace Terreno;

namespace {

// Gives a list of [x, y] pairs, the form shapely's LineString takes directly.
QJsonArray emJson(const QList<QPointF>& p) {
  QJsonArray a;
  for (const QPointF& q : p) a.append(QJsonArray{q.x(), q.y()});
  return a;
}

// Smooth hills on a gentle eastward slope: the waves add at most 40 either way and the slope up to
// 20, so elevations stay between 460 and 560. The same seed gives the same relief.
Mdt relevo(int n, quint32 semente) {
  QRandomGenerator g(semente);
  QList<Ponto3> p;
  for (int i = 0; i < n; ++i) {
    const double x = g.generateDouble() * 1000.0, y = g.generateDouble() * 1000.0;
    p.append({x, y, 500.0 + 40.0 * std::sin(x / 170.0) * std::cos(y / 130.0) + x * 0.02});
  }
  return gerarMdt(p, {});
}

Mdt unico(double za, double zb, double zc) {
  return gerarMdt({{0, 0, za}, {10, 0, zb}, {0, 10, zc}}, {});
}

}  // namespace

// Most of these tests build a model with gerarMdt, draw it with gerarCurvas and compare the result
// with an outside tool or with counts worked out by hand; rotulos and textoCota call the labelling
// and number formatting directly.
class TstCurvas : public QObject {
  Q_OBJECT
 private slots:
  void igualTricontour_data();
  void igualTricontour();
  void niveis_data();
  void niveis();
  void suavizacao();
  void rotulos_data();
  void rotulos();
  void textoCota();
  void igualGdalContour_data();
  void igualGdalContour();
};

void TstCurvas::igualTricontour_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("intervalo");
  QTest::newRow("300 pontos, 7,3 m") << 300 << 7.3;
  QTest::newRow("5000 pontos, 2,17 m") << 5000 << 2.17;
}

void TstCurvas::igualTricontour() {
  QFETCH(int, n);
  QFETCH(double, intervalo);
  const Mdt m = relevo(n, 11);
  OpcoesCurvas op;
  op.equidistancia = intervalo;
  // With 0 no curve is marked as master; the flag plays no part in this geometric comparison.
  op.mestraACada = 0;
  const QList<Curva> cs = gerarCurvas(m, op);
  QVERIFY(!cs.isEmpty());
  QJsonArray px, py, pz, tri, niveis, linhas;
  for (const Ponto3& p : m.pontos) {
    px.append(p.x);
    py.append(p.y);
    pz.append(p.z);
  }
  for (int v : m.triangulos) tri.append(v);
  // Comparing with the last level alone is enough while gerarCurvas returns its curves grouped by
  // level. The order has to be ascending as well, because tricontour rejects levels that do not
  // increase.
  QList<double> vistos;
  for (const Curva& c : cs) {
    if (vistos.isEmpty() || vistos.last() != c.nivel) vistos.append(c.nivel);
    linhas.append(QJsonObject{{"z", c.nivel}, {"p", emJson(c.pontos)}});
  }
  for (double v : vistos) niveis.append(v);
  // Both sets of lines are merged and then broken into two-point sides with sorted ends, so
  // direction, starting point and the way a contour is divided do not count. For each level the
  // number of sides must agree and the coordinates must match within 1e-9. The test l['z'] == lev
  // can be exact because both numbers come from the same double.
  const QJsonObject r = jsonOracle(
      QStringLiteral(R"(
import sys, json
import numpy as np
import matplotlib
matplotlib.use('Agg')
import matplotlib.pyplot as plt
from matplotlib.tri import Triangulation
from shapely.geometry import MultiLineString, LineString
from shapely.ops import linemerge
d = json.load(sys.stdin)
t = Triangulation(np.array(d['x']), np.array(d['y']), np.array(d['t']).reshape(-1, 3))
cs = plt.tricontour(t, np.array(d['z']), levels=d['niveis'])
def segs(lines):
    out = []
    for l in lines:
        c = list(l.coords)
        for a, b in zip(c, c[1:]):
            out.append(tuple(sorted([a, b])))
    return sorted(out)
bad = []
for k, lev in enumerate(d['niveis']):
    ref = [LineString(s) for s in cs.allsegs[k] if len(s) >= 2]
    ours = [LineString(l['p']) for l in d['linhas'] if l['z'] == lev]
    def merged(ls):
        if not ls:
            return []
        m = linemerge(MultiLineString(ls))
        return list(m.geoms) if hasattr(m, 'geoms') else [m]
    a = segs(merged(ours)); b = segs(merged(ref))
    if len(a) != len(b):
        bad.append([lev, len(a), len(b)]); continue
    worst = max((max(abs(p[0][0]-q[0][0]), abs(p[0][1]-q[0][1]), abs(p[1][0]-q[1][0]), abs(p[1][1]-q[1][1]))
                 for p, q in zip(a, b)), default=0)
    if worst > 1e-9:
        bad.append([lev, worst])
print(json.dumps({'bad': bad, 'levels': len(d['niveis'])}))
)"),
      QJsonObject{
          {"x", px}, {"y", py}, {"z", pz}, {"t", tri}, {"niveis", niveis}, {"linhas", linhas}});
  // This also catches a missing reply, which would read as 0 levels with an empty list of
  // differences.
  QCOMPARE(r.value("levels").toInt(), vistos.size());
  // Comparing the list as text puts the offending levels and their counts or distances in the
  // failure message.
  QCOMPARE(QJsonDocument(r.value("bad").toArray()).toJson(QJsonDocument::Compact),
           QByteArray("[]"));
}

void TstCurvas::niveis_data() {
  QTest::addColumn<QList<Ponto3>>("pontos");
  QTest::addColumn<double>("intervalo");
  QTest::addColumn<int>("mestra");
  QTest::addColumn<QList<double>>("explicitos");
  QTest::addColumn<QString>("esperado");  // level:master:closed:point count, one line each
  // One triangle with elevations 100, 110 and 104.5, so an open contour crosses exactly two sides
  // and has two points.
  const QList<Ponto3> tri{{0, 0, 100}, {10, 0, 110}, {0, 10, 104.5}};
  // With no interval and no explicit levels there is nothing to draw.
  QTest::newRow("intervalo 0") << tri << 0.0 << 0 << QList<double>{} << QString();
  // Levels 100 and 110 touch the triangle only at its lowest and highest vertex, so they give no
  // line and 101 to 109 remain.
  QTest::newRow("100 a 109") << tri << 1.0 << 0 << QList<double>{}
                             << "101:0:0:2 102:0:0:2 103:0:0:2 104:0:0:2 105:0:0:2 106:0:0:2 "
                                "107:0:0:2 108:0:0:2 109:0:0:2";
  // A range of 3 at steps of 0.0001 means about 30000 levels. Beyond the limit the result is
  // empty, not cut short.
  QTest::newRow("mais de 20000 níveis") << QList<Ponto3>{{0, 0, 0}, {10, 0, 3}, {0, 10, 1}}
                                        << 0.0001 << 0 << QList<double>{} << QString();
  // 2.00001 / 0.0001 is 20000.1, so the levels above the lowest vertex number exactly 20000, the
  // largest count still drawn. The asterisk asks for a check of the count alone.
  QTest::newRow("20000 níveis") << QList<Ponto3>{{0, 0, 0}, {10, 0, 2.00001}, {0, 10, 1}} << 0.0001
                                << 0 << QList<double>{} << QStringLiteral("*20000");
  // Explicit levels replace the interval and also switch off the master flag, though mestra is 5.
  // Of the six, 100 and 110 only touch a vertex and 99 and 111 lie outside. Level 104.5 runs
  // exactly through the middle vertex and must still give two points, not three.
  QTest::newRow("explícitos nos extremos e fora")
      << tri << 1.0 << 5 << QList<double>{100, 110, 99, 111, 104.5, 107} << "104.5:0:0:2 107:0:0:2";
  // Adding 1e-300 to 5.0 leaves the double unchanged, so this level equals the lowest vertex and
  // gives no line.
  QTest::newRow("vértice no nível, os outros acima")
      << QList<Ponto3>{{0, 0, 5}, {10, 0, 7}, {0, 10, 6}} << 0.0 << 0
      << QList<double>{5.0 + 1e-300, 6.5} << "6.5:0:0:2";
  // Masters are the multiples of 5 below zero too, -10 and -5. The extremes -11 and -2 drop out,
  // and -6 passes through a vertex.
  QTest::newRow("negativos, mestra 5")
      << QList<Ponto3>{{0, 0, -11}, {10, 0, -2}, {0, 10, -6}} << 1.0 << 5 << QList<double>{}
      << "-10:1:0:2 -9:0:0:2 -8:0:0:2 -7:0:0:2 -6:0:0:2 -5:1:0:2 -4:0:0:2 -3:0:0:2";
}

void TstCurvas::niveis() {
  QFETCH(QList<Ponto3>, pontos);
  QFETCH(double, intervalo);
  QFETCH(int, mestra);
  QFETCH(QList<double>, explicitos);
  QFETCH(QString, esperado);
  OpcoesCurvas op;
  op.equidistancia = intervalo;
  op.mestraACada = mestra;
  op.niveis = explicitos;
  const QList<Curva> cs = gerarCurvas(gerarMdt(pontos, {}), op);
  // Rows starting with an asterisk compare only how many curves there are, sparing a text of 20000
  // entries.
  if (esperado.startsWith('*')) {
    QCOMPARE(cs.size(), esperado.mid(1).toInt());
    return;
  }
  QStringList s;
  for (const Curva& c : cs)
    s << QStringLiteral("%1:%2:%3:%4")
             .arg(c.nivel)
             .arg(int(c.mestra))
             .arg(int(c.fechada))
             .arg(c.pontos.size());
  QCOMPARE(s.join(' '), esperado);
}

void TstCurvas::suavizacao() {
  // A cone sampled on rings around its summit: closed rings; two passes give 4n + 1 points.
  QList<Ponto3> p{{0, 0, 100}};
  // Three rings of 12 points with radii 10, 20 and 30 and elevations 90, 80 and 70. Each is turned
  // 0.1 rad further than the one inside it, so the points do not line up along the radii.
  for (int r = 1; r <= 3; ++r)
    for (int k = 0; k < 12; ++k) {
      const double a = k * M_PI / 6 + r * 0.1;
      p.append({r * 10 * std::cos(a), r * 10 * std::sin(a), 100.0 - r * 10});
    }
  const Mdt m = gerarMdt(p, {});
  OpcoesCurvas op;
  op.equidistancia = 10;
  op.mestraACada = 0;
  // Level 85 lies between the first ring at 90 and the second at 80, which gives a single closed
  // curve. The explicit list takes the place of the interval of 10.
  op.niveis = {85.0};
  const QList<Curva> cru = gerarCurvas(m, op);
  op.suavizacao = 2;
  const QList<Curva> lisa = gerarCurvas(m, op);
  QCOMPARE(cru.size(), 1);
  QCOMPARE(lisa.size(), 1);
  QVERIFY(cru[0].fechada);
  QCOMPARE(cru[0].pontos.first(), cru[0].pontos.last());
  // A closed curve repeats its first point at the end, so n counts the distinct ones. Each
  // smoothing pass doubles them and the closing point is added once: 24 distinct points would give
  // 48, then 96, stored as 97.
  const int n = cru[0].pontos.size() - 1;
  QCOMPARE(lisa[0].pontos.size(), 4 * n + 1);
  QCOMPARE(lisa[0].pontos.first(), lisa[0].pontos.last());
  // An open line of n points becomes 4n - 6 points with its ends in place.
  const Mdt faixa = gerarMdt({{0, 0, 0},
                              {10, 0, 0},
                              {20, 0, 0},
                              {30, 0, 0},
                              {0, 10, 10},
                              {10, 10, 10},
                              {20, 10, 10},
                              {30, 10, 10}},
                             {});
  // Level 5 runs midway between the row at elevation 0 and the row at 10, from one short end of
  // the strip to the other, so the curve stays open.
  op.niveis = {5.0};
  op.suavizacao = 0;
  const QList<Curva> aberta = gerarCurvas(faixa, op);
  op.suavizacao = 2;
  const QList<Curva> abertaLisa = gerarCurvas(faixa, op);
  QCOMPARE(aberta.size(), 1);
  QVERIFY(!aberta[0].fechada);
  // One pass turns n points into 2n - 2: two for each of the n - 1 sides, with the ends kept. Here
  // the line crosses four uprights and three diagonals, so 7 points become 12 and then 22, which
  // is 4 * 7 - 6.
  const int na = aberta[0].pontos.size();
  QCOMPARE(abertaLisa[0].pontos.size(), 4 * na - 6);
  QCOMPARE(abertaLisa[0].pontos.first(), aberta[0].pontos.first());
  QCOMPARE(abertaLisa[0].pontos.last(), aberta[0].pontos.last());
}

void TstCurvas::rotulos_data() {
  QTest::addColumn<QList<QPointF>>("linha");
  QTest::addColumn<double>("espaco");
  QTest::addColumn<int>("quantos");
  // A line shorter than 0.4 of the spacing gets no label; 39.9 is just under the 40 needed here.
  QTest::newRow("curta demais") << QList<QPointF>{{0, 0}, {39.9, 0}} << 100.0 << 0;
  // From 0.4 of the spacing on, a line gets at least one label.
  QTest::newRow("exatamente 0,4") << QList<QPointF>{{0, 0}, {40, 0}} << 100.0 << 1;
  // The length is 250, and 250 / 100 is rounded down to 2.
  QTest::newRow("2,5 espaços") << QList<QPointF>{{0, 0}, {100, 0}, {100, 150}} << 100.0 << 2;
  QTest::newRow("para oeste") << QList<QPointF>{{300, 0}, {0, 0}} << 100.0 << 3;
  // The sides measure 500, 100, 0 and 150, so 750 / 70 = 10.7 gives 10 labels. The repeated point
  // makes a side of zero length, which has no direction and must not set a label's angle.
  QTest::newRow("para o sul e em zigue-zague")
      << QList<QPointF>{{0, 500}, {0, 0}, {80, 60}, {80, 60}, {200, -30}} << 70.0 << 10;
}

void TstCurvas::rotulos() {
  QFETCH(QList<QPointF>, linha);
  QFETCH(double, espaco);
  QFETCH(int, quantos);
  // The second curve has the same line but is not a master, so it must add no label; the count and
  // the text 812,5 below would both reveal one.
  const QList<RotuloCurva> r =
      rotularCurvas({Curva{812.5, true, false, linha}, Curva{800, false, false, linha}}, espaco, 1);
  QCOMPARE(r.size(), quantos);
  QJsonArray pos;
  for (const RotuloCurva& q : r) {
    QCOMPARE(q.texto, QStringLiteral("812,5"));
    // The half-open range keeps text upright and leaves one angle for a vertical line, 90 and not
    // -90.
    QVERIFY(q.angulo > -90 && q.angulo <= 90);
    pos.append(QJsonArray{q.x, q.y, q.angulo});
  }
  // Label j of n is expected at (j + 0.5) / n of the length: two labels on 250 m sit at 62.5 and
  // 187.5. The angle is that of the first side of nonzero length touching the anchor, turned by
  // 180 degrees where it would read upside down; a difference of exactly 180 is accepted.
  const QJsonObject o = jsonOracle(QStringLiteral(R"(
import sys, json, math
from shapely.geometry import LineString, Point
d = json.load(sys.stdin)
l = LineString(d['l']); n = len(d['r'])
worst = 0
for j, (x, y, a) in enumerate(d['r']):
    p = l.interpolate((j + 0.5) * l.length / n)
    worst = max(worst, abs(p.x - x), abs(p.y - y))
    # The text runs along the side under the anchor, read upright.
    s = None
    c = list(l.coords)
    for u, v in zip(c, c[1:]):
        if LineString([u, v]).length > 0 and LineString([u, v]).distance(Point(x, y)) < 1e-9:
            s = math.degrees(math.atan2(v[1]-u[1], v[0]-u[0])); break
    s = s - 180 if s > 90 else (s + 180 if s <= -90 else s)
    worst = max(worst, 0 if abs(s - a) < 1e-9 or abs(abs(s - a) - 180) < 1e-9 else abs(s - a))
print(json.dumps({'worst': worst}))
)"),
                                   QJsonObject{{"l", emJson(linha)}, {"r", pos}});
  QVERIFY(o.contains("worst"));
  QVERIFY2(o.value("worst").toDouble() < 1e-9,
           qPrintable(QString::number(o.value("worst").toDouble())));
  // A line drawn westward has direction 180, which must become 0. Indexing r[0] is fine here
  // because the one row that meets the condition expects three labels.
  if (linha.size() == 2 && linha[0].x() > linha[1].x()) QCOMPARE(r[0].angulo, 0.0);
}

void TstCurvas::textoCota() {
  const QList<double> v{812.5, 1234.5, 0, -0.04, -1234567.891, 999.995, 1e9 + 0.25, 7};
  QJsonArray entrada;
  QStringList nossos;
  // Texts and oracle inputs are appended in the same step, because the two lists are compared
  // position by position.
  for (double x : v)
    for (int casas : {0, 1, 2, 3}) {
      entrada.append(QJsonArray{x, casas});
      nossos << formatarCota(x, casas);
    }
  const QJsonObject o = jsonOracle(QStringLiteral(R"(
import sys, json
from decimal import Decimal, ROUND_HALF_UP
from babel.numbers import format_decimal
d = json.load(sys.stdin)
out = []
for x, c in d['v']:
    pat = '#,##0' + ('.' + '0' * c if c else '')
    # The exact binary value, ties away from zero, then babel's pt_BR grouping and marks.
    q = Decimal(x).quantize(Decimal(1).scaleb(-c), rounding=ROUND_HALF_UP)
    out.append(format_decimal(q, format=pat, locale='pt_BR'))
print(json.dumps({'t': out}))
)"),
                                   QJsonObject{{"v", entrada}});
  QStringList deles;
  for (const QJsonValue& t : o.value("t").toArray()) deles << t.toString();
  QCOMPARE(nossos, deles);
}

void TstCurvas::igualGdalContour_data() {
  // The column holds a Python expression in X and Y that the oracle evaluates over the pixel
  // centres. Both surfaces span well over 50 m of elevation across the 200 x 200 m raster, as the
  // level counts in the test require.
  QTest::addColumn<QString>("superficie");
  // Apex and bottom off the pixel centres, elevations off the whole metres.
  QTest::newRow("cone") << QStringLiteral("150.3 - 0.5 * np.hypot(X - 700100.25, Y - 7399899.6)");
  QTest::newRow("paraboloide") << QStringLiteral(
      "20.3 + 0.004 * ((X - 700099.7) ** 2 + (Y - 7399900.35) ** 2)");
}

// Our lines on the triangulated pixel centres of a 200 x 200 DEM, against gdal_contour -i 1
// on the same file: as many lines per level, each level within one cell diagonal.
void TstCurvas::igualGdalContour() {
  QFETCH(QString, superficie);
  // The directory carries the row's tag, so the two surfaces do not overwrite each other's files.
  // The second oracle call reads the curvas.gpkg that the first one leaves there.
  const QString dir = QDir::tempPath() + QStringLiteral("/gdal_contour_") +
                      QString::fromLatin1(QTest::currentDataTag());
  QVERIFY(QDir().mkpath(dir));
  // Setting ds to None closes the raster and writes it out before gdal_contour opens it. An old
  // curvas.gpkg is removed first so that a rerun starts from a new file, and check=True turns a
  // failed gdal_contour into an error.
  const QJsonObject dem = jsonOracle(QStringLiteral(R"(
import sys, json, subprocess, os
import numpy as np
from osgeo import gdal, ogr
gdal.UseExceptions()
d = json.load(sys.stdin)
n, cell, x0, y0 = 200, 1.0, 700000.0, 7400000.0
cols = np.arange(n) + 0.5
X = x0 + cols[np.newaxis, :] * cell + 0 * cols[:, np.newaxis]
Y = y0 - cols[:, np.newaxis] * cell + 0 * cols[np.newaxis, :]
Z = eval(d['f'])
tif = os.path.join(d['dir'], 'dem.tif')
ds = gdal.GetDriverByName('GTiff').Create(tif, n, n, 1, gdal.GDT_Float64)
ds.SetGeoTransform((x0, cell, 0, y0, 0, -cell))
ds.GetRasterBand(1).WriteArray(Z)
ds = None
out = os.path.join(d['dir'], 'curvas.gpkg')
if os.path.exists(out):
    os.remove(out)
subprocess.run(['gdal_contour', '-q', '-i', '1', '-a', 'z', '-f', 'GPKG', tif, out], check=True)
# The values as GDAL stores them, at the pixel centres of its geotransform.
r = gdal.Open(tif)
gt = r.GetGeoTransform()
A = r.GetRasterBand(1).ReadAsArray()
pts = []
for j in range(r.RasterYSize):
    for i in range(r.RasterXSize):
        pts.append([gt[0] + (i + 0.5) * gt[1], gt[3] + (j + 0.5) * gt[5], float(A[j, i])])
print(json.dumps({'p': pts, 'diag': float(np.hypot(gt[1], gt[5]))}))
)"),
                                     QJsonObject{{"f", superficie}, {"dir", dir}});
  const QJsonArray pts = dem.value("p").toArray();
  QCOMPARE(pts.size(), 200 * 200);
  QList<Ponto3> p;
  for (const QJsonValue& v : pts) {
    const QJsonArray a = v.toArray();
    p.append({a[0].toDouble(), a[1].toDouble(), a[2].toDouble()});
  }
  const Mdt m = gerarMdt(p, {});
  // The pixel centres are 1 m apart, so none may be merged as repeated; a lost point would change
  // the surface being compared.
  QCOMPARE(m.pontos.size(), 200 * 200);
  OpcoesCurvas op;
  // Must equal the -i 1 given to gdal_contour.
  op.equidistancia = 1;
  op.mestraACada = 0;
  const QList<Curva> cs = gerarCurvas(m, op);
  QVERIFY(cs.size() > 50);
  QJsonArray linhas;
  for (const Curva& c : cs) linhas.append(QJsonObject{{"z", c.nivel}, {"p", emJson(c.pontos)}});
  // Levels are rounded to six decimals so they can serve as keys on both sides. Looping over the
  // union of the keys makes a level found by one side alone fail on its count. The tolerance is
  // the cell diagonal, about 1.41 m, because triangles and raster cells interpolate differently
  // between the same centres.
  const QJsonObject r = jsonOracle(
      QStringLiteral(R"(
import sys, json, os
from osgeo import ogr
from shapely.geometry import MultiLineString
from shapely import wkb
d = json.load(sys.stdin)
ref = {}
src = ogr.Open(os.path.join(d['dir'], 'curvas.gpkg'))
layer = src.GetLayer(0)
for f in layer:
    g = wkb.loads(bytes(f.GetGeometryRef().ExportToWkb()))
    parts = list(g.geoms) if hasattr(g, 'geoms') else [g]
    ref.setdefault(round(f.GetField('z'), 6), []).extend(p for p in parts if len(p.coords) >= 2)
ours = {}
from shapely.geometry import LineString
for l in d['linhas']:
    ours.setdefault(round(l['z'], 6), []).append(LineString(l['p']))
bad = []
worst = 0.0
for z in sorted(set(ref) | set(ours)):
    a, b = ours.get(z, []), ref.get(z, [])
    if len(a) != len(b):
        bad.append([z, len(a), len(b)])
        continue
    h = MultiLineString(a).hausdorff_distance(MultiLineString(b))
    worst = max(worst, h)
    if h >= d['diag']:
        bad.append([z, h])
print(json.dumps({'bad': bad, 'levels': len(ref), 'worst': worst}))
)"),
      QJsonObject{{"linhas", linhas}, {"dir", dir}, {"diag", dem.value("diag").toDouble()}});
  qInfo("%d levels, largest Hausdorff distance %.4f m", r.value("levels").toInt(),
        r.value("worst").toDouble());
  // Without this a reply with no levels would pass, since its list of differences would be empty
  // too.
  QVERIFY(r.value("levels").toInt() > 50);
  QCOMPARE(QJsonDocument(r.value("bad").toArray()).toJson(QJsonDocument::Compact),
           QByteArray("[]"));
}

QTEST_GUILESS_MAIN(TstCurvas)
#include "tst_curvas.moc"
