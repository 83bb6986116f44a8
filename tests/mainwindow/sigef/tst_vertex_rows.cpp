// The rows of a vertex table: the indexed preparation against the plain scans on random
// drawings, the edge cases one by one, and the orientation against shapely.
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/SurveyPointGrid.h"
#include "mainwindow/sigef/VertexRows.h"
#include "tests/common/PerimeterScans.h"
#include "tests/common/RunTool.h"

namespace {

using SP = CadCanvas::SurveyPoint;

// Compares VertexRows, SurveyPointGrid and the ring's orientation with slower or independent
// answers. Random drawings go through VertexRows::prepare and through PerimeterScans, and both
// results are turned into text lines with 17 digits per number, so a difference in the last bit
// shows. The grid is held against a loop over its points, and the orientation against shapely in a
// Python process. A square with hand-picked points covers single rules with written-out answers.
// The generators have fixed seeds, so a failing round comes back on the next run.
QString num(double v) {
  return QString::number(v, 'g', 17);
}

// One s fills the three sigmas. With z and s left at zero the point counts as one without data,
// which the row counts in the edge cases depend on.
SP pt(const QString& name, double x, double y, double z = 0, double s = 0,
      const QString& layer = QStringLiteral("0")) {
  SP p;
  p.name = name;
  p.x = x;
  p.y = y;
  p.elevation = z;
  p.sigmaX = p.sigmaY = p.sigmaZ = s;
  p.layer = layer;
  return p;
}

// Every field of the result as text lines, doubles exact.
QStringList dump(const VertexTableRows& r) {
  // The order is fixed: the ok line, then one line per row, then the rest. edgeCases cuts the list
  // after the rows and relies on it.
  QStringList out;
  out << QStringLiteral("ok %1 missing %2 %3 %4")
             .arg(r.ok)
             .arg(r.missingVertex)
             .arg(num(r.missingPosition.x()), num(r.missingPosition.y()));
  for (int k = 0; k < r.rows.size(); ++k) {
    const SP& p = r.rows[k];
    // value(k) gives a default instead of failing if rowVertex is shorter than rows, so a broken
    // result still prints and can be compared.
    out << QStringLiteral("row %1 [%2] %3 %4 z%5 s%6/%7/%8 %9 v%10")
               .arg(k)
               .arg(p.name, num(p.x), num(p.y), num(p.elevation), num(p.sigmaX), num(p.sigmaY),
                    num(p.sigmaZ), p.layer)
               .arg(r.rowVertex.value(k));
  }
  for (const QPointF& p : r.positions)
    out << QStringLiteral("pos %1 %2").arg(num(p.x()), num(p.y()));
  out << QStringLiteral("data %1 virtual %2").arg(r.rowsWithData).arg(r.virtualInherited);
  for (const VirtualDoubt& d : r.doubts) {
    QString s = QStringLiteral("doubt %1 %2:").arg(num(d.position.x()), num(d.position.y()));
    for (const VirtualDataCandidate& c : d.candidates)
      s += QStringLiteral(" [%1 %2 %3]").arg(c.name, num(c.distance), num(c.z));
    out << s;
  }
  for (const VertexOffset& o : r.offsets)
    out << QStringLiteral("offset %1 %2 %3").arg(o.vertex).arg(o.name, num(o.distance));
  out << r.lines;
  return out;
}

// The canvas sits behind a pointer because a widget can't be copied or moved, while this struct
// has to be returned by value. The ring is closed: its last point repeats the first.
struct Drawing {
  std::unique_ptr<CadCanvas> canvas = std::make_unique<CadCanvas>();
  std::vector<QPointF> ring;
};

// A star-shaped ring of n vertices on a 1 mm grid with 0 to 4 points about each vertex.
Drawing randomDrawing(QRandomGenerator& g, int n, bool ccw) {
  Drawing d;
  // Coordinates of the size of real UTM ones, where a double has far fewer digits left after the
  // point than near zero.
  const double cx = 500000 + g.bounded(1000), cy = 7400000 + g.bounded(1000);
  auto mm = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  for (int i = 0; i < n; ++i) {
    // The angle only ever grows or only falls, and the radius stays between 20 and 49, so the ring
    // goes once round its centre; the sign of the angle sets the direction.
    const double a = (ccw ? 1 : -1) * 2 * M_PI * i / n;
    const double r = 20 + g.bounded(30);
    d.ring.emplace_back(mm(cx + r * std::cos(a)), mm(cy + r * std::sin(a)));
  }
  d.ring.push_back(d.ring.front());
  // Chosen to collide: pairs that differ only in case or outer blanks, two blank names, accented
  // letters, and names with and without the shape of a code.
  static const QStringList names{"P1",         "p1 ", "P2",   "",    "  ",  "ABC-V-0001",
                                 "ABC-M-0002", "v 3", "M-01", "Ção", " çÃO"};
  CadCanvas::Vertices poly(d.ring.begin(), d.ring.end());
  // The canvas keeps a polyline's colour, style and layer in lists of their own, so each needs an
  // entry at the same index.
  d.canvas->polylines.push_back(poly);
  d.canvas->polylineColors.push_back(QColor());
  d.canvas->polylineStyles.push_back({});
  d.canvas->polylineLayers.push_back(QStringLiteral("0"));
  for (int i = 0; i < n; ++i) {
    const QPointF v = d.ring[std::size_t(i)];
    const int count = int(g.bounded(5));
    for (int k = 0; k < count; ++k) {
      const int kind = int(g.bounded(6));
      // Offsets of whole millimetres: exact ties, the 5 mm band, beyond a metre.
      const double off = kind == 0   ? 0
                         : kind == 1 ? 0.003 * g.bounded(3)
                         : kind == 2 ? 0.3 + 0.001 * g.bounded(8)
                                     : 0.001 * g.bounded(1300);
      // Eight directions 45° apart make points at the same offset on opposite sides of a vertex,
      // and so ties in distance.
      const double ang = g.bounded(8) * M_PI / 4;
      // About a quarter of the points each on the two named layers and half on layer 0: the second
      // draw happens only when the first one misses.
      const QString layer = g.bounded(4) == 0   ? QStringLiteral("Pontuacao_SIGEF")
                            : g.bounded(3) == 0 ? QStringLiteral("Pontos_Importados")
                                                : QStringLiteral("0");
      const bool data = g.bounded(2) == 0;
      d.canvas->surveyPoints.push_back(
          pt(names[int(g.bounded(names.size()))], mm(v.x() + off * std::cos(ang)),
             mm(v.y() + off * std::sin(ang)), data ? 100 + g.bounded(5) * 0.01 : 0,
             data && g.bounded(2) ? 0.01 * (1 + g.bounded(3)) : 0, layer));
    }
    // Every vertex keeps one point on it, so most drawings prepare whole.
    if (g.bounded(10) != 0)
      d.canvas->surveyPoints.push_back(
          pt(names[int(g.bounded(names.size()))], v.x(), v.y(), 0, 0, QStringLiteral("0")));
  }
  // Same-name data points far away.
  for (int k = 0; k < 5; ++k)
    d.canvas->surveyPoints.push_back(
        pt(names[int(g.bounded(names.size()))], cx + 500 + k, cy, 200 + k, 0.02));
  return d;
}

}  // namespace

class TstVertexRows : public QObject {
  Q_OBJECT
 private slots:
  void randomDrawingsEqualTheScans();
  void gridAnswersEqualTheScan();
  void edgeCases_data();
  void edgeCases();
  void orientationAgainstShapely();
};

// The two implementations must agree on everything in the result, including refusals, history
// lines and doubts.
void TstVertexRows::randomDrawingsEqualTheScans() {
  QRandomGenerator g(20261227);
  // Counts the drawings that prepared whole; without it the loop could pass by comparing nothing
  // but refusals.
  int prepared = 0;
  for (int round = 0; round < 150; ++round) {
    // Three to 14 vertices, with the direction alternating from round to round.
    Drawing d = randomDrawing(g, 3 + int(g.bounded(12)), round % 2 == 0);
    // A click a little off a vertex, as a hand would make it; it matters only in rounds that start
    // at the click.
    const QPointF click = d.ring[std::size_t(g.bounded(int(d.ring.size())))] + QPointF(0.2, -0.1);
    const bool atClick = g.bounded(2) == 0;
    const VertexTableRows want =
        PerimeterScans::prepare(*d.canvas, d.ring, click, atClick, QStringLiteral("Gerar Tabela"));
    const VertexTableRows got =
        VertexRows::prepare(*d.canvas, d.ring, click, atClick, QStringLiteral("Gerar Tabela"));
    QCOMPARE(dump(got), dump(want));
    prepared += got.ok ? 1 : 0;
    QCOMPARE(perimeterVertexNames(*d.canvas, d.ring),
             PerimeterScans::vertexNames(*d.canvas, d.ring));
  }
  // Both outcomes occur.
  QVERIFY(prepared > 20);
  QVERIFY(prepared < 150);
}

void TstVertexRows::gridAnswersEqualTheScan() {
  QRandomGenerator g(7);
  std::vector<QPointF> pts;
  for (int k = 0; k < 3000; ++k) pts.emplace_back(g.bounded(2000) * 0.01, g.bounded(2000) * 0.01);
  // Index 3000 passes the filter used below, yet its distance is NaN, so it must never be
  // returned. The next point, at 1e300, would overflow a cell number held in an integer.
  pts.emplace_back(std::nan(""), 1.0);
  pts.emplace_back(1e300, 1.0);
  const SurveyPointGrid grid(pts, 0.7);
  for (int q = 0; q < 300; ++q) {
    // The points lie between 0 and 20 and the queries run from -2 to 22, so some fall outside the
    // area the points cover.
    const QPointF p(g.bounded(2400) * 0.01 - 2, g.bounded(2400) * 0.01 - 2);
    const double r = g.bounded(300) * 0.01;
    std::vector<int> want;
    int nearest = -1;
    double nd = 0;
    for (int k = 0; k < int(pts.size()); ++k) {
      const double d = std::hypot(pts[std::size_t(k)].x() - p.x(), pts[std::size_t(k)].y() - p.y());
      // Sets what the grid owes: the radius counts as inside, and the indices come back in
      // ascending order.
      if (d <= r) want.push_back(k);
      // A strict comparison keeps the lowest index on a tie, and the filter leaves two points out
      // of three aside.
      if (k % 3 == 0 && (nearest < 0 || d < nd)) {
        nearest = k;
        nd = d;
      }
    }
    QCOMPARE(grid.within(p, r), want);
    QCOMPARE(grid.nearest(p, [](int k) { return k % 3 == 0; }), nearest);
  }
  // A lone far point is still found, through the scan.
  const SurveyPointGrid sparse(std::vector<QPointF>{QPointF(0, 0), QPointF(1e7, 1e7)}, 1.0);
  // The nearer point is 5 m away but the filter rejects it, so the answer lies some 14,000 km off.
  QCOMPARE(sparse.nearest(QPointF(1e7 - 5, 1e7), [](int k) { return k == 0; }), 0);
}

void TstVertexRows::edgeCases_data() {
  QTest::addColumn<QList<SP>>("points");
  QTest::addColumn<bool>("startAtClick");
  QTest::addColumn<QPointF>("click");
  QTest::addColumn<QStringList>("want");  // row names in order, then data count
  QTest::addColumn<QStringList>("lines");
  // Square 0..10 drawn clockwise from (0,0): (0,0) (0,10) (10,10) (10,0).
  const QString t = QStringLiteral("Gerar Tabela");
  // Only the first corner's name varies: some cases need it blank so that another point can name
  // the vertex.
  auto base = [](const QString& a) {
    return QList<SP>{pt(a, 0, 0), pt("B", 0, 10), pt("C", 10, 10), pt("D", 10, 0)};
  };
  // B and C share the highest y, and B wins with the smaller x; the rows then run clockwise. The
  // closing "0" is the count of rows with data.
  QTest::newRow("west of two northernmost starts")
      << base("A") << false << QPointF() << QStringList{"B", "C", "D", "A", "0"} << QStringList{};
  // On the side from C to D the click is 3 from D and 7 from C, so D comes first.
  QTest::newRow("click on a side starts at its nearer end")
      << base("A") << true << QPointF(10, 3) << QStringList{"D", "A", "B", "C", "0"}
      << QStringList{};
  {
    QList<SP> p = base("A");
    // The vertex stays at (0,0) and no point lies on it; the one 0.5 away names the row, and the
    // history reports the distance.
    p[0] = pt("A", 0.5, 0);
    QTest::newRow("point half a metre away replaces the vertex")
        << p << false << QPointF() << QStringList{"B", "C", "D", "A", "0"}
        << QStringList{t + QStringLiteral(" — vértice 1: usado o ponto \"A\" a 0,500 m do vértice "
                                          "da polilinha (a tabela usa as coordenadas do ponto)")};
  }
  {
    QList<SP> p = base("A");
    p[0] = pt("A", 0, 0);
    // Far from the ring, but its name equals A once trimmed and compared without case, so A's row
    // takes its data and the count becomes 1.
    p << pt("a ", 800, 800, 55.5, 0.02);
    QTest::newRow("data by name in another case")
        << p << false << QPointF() << QStringList{"B", "C", "D", "A", "1"} << QStringList{};
  }
  {
    QList<SP> p = base("");
    // X is 0.300 from the vertex and Y 0.303. The 3 mm between them fall within the 5 mm band, so
    // they count as equally near and the later point is used.
    p << pt("X", 0.300, 0, 10) << pt("Y", 0, 0.303, 11);
    QTest::newRow("later point within 5 mm wins")
        << p << false << QPointF() << QStringList{"B", "C", "D", "Y", "1"}
        << QStringList{t + QStringLiteral(" — vértice 1: usado o ponto \"Y\" a 0,303 m do vértice "
                                          "da polilinha (a tabela usa as coordenadas do ponto)")};
  }
  {
    QList<SP> p = base("");
    // The same distances as the case before, but the later point is nameless, so X keeps the row.
    p << pt("X", 0.300, 0, 10) << pt("", 0, 0.303, 11);
    QTest::newRow("blank name never replaces a named one")
        << p << false << QPointF() << QStringList{"B", "C", "D", "X", "1"}
        << QStringList{t + QStringLiteral(" — vértice 1: usado o ponto \"X\" a 0,300 m do vértice "
                                          "da polilinha (a tabela usa as coordenadas do ponto)")};
  }
  {
    QList<SP> p = base("A");
    // Three more points within 2 mm of C. M-02 comes last and is used; M-01 and m-01 count as one
    // name, so the warning lists three names and not four.
    p << pt("M-01", 10, 10.001) << pt("m-01", 10, 10) << pt("M-02", 10.002, 10);
    QTest::newRow("conflicting names")
        << p << false << QPointF() << QStringList{"B", "M-02", "D", "A", "0"}
        << QStringList{
               QStringLiteral("Atenção: no vértice 3 há pontos com nomes diferentes (C, M-01, "
                              "M-02) — usado M-02. Apague ou renomeie o que estiver errado.")};
  }
  {
    QList<SP> p = base("A");
    // The point on the Pontuacao_SIGEF layer names the row although B lies at the same place, and
    // its missing data comes from "base" 3 m away.
    p << pt("AAA-V-0001", 0, 10, 0, 0, QStringLiteral("Pontuacao_SIGEF"))
      << pt("base", 3, 10, 70, 0.05);
    QTest::newRow("code point names the row and a virtual inherits")
        << p << false << QPointF() << QStringList{"AAA-V-0001", "C", "D", "A", "1"}
        << QStringList{};
  }
}

void TstVertexRows::edgeCases() {
  QFETCH(QList<SP>, points);
  QFETCH(bool, startAtClick);
  QFETCH(QPointF, click);
  QFETCH(QStringList, want);
  QFETCH(QStringList, lines);
  CadCanvas c;
  for (const SP& p : points) c.surveyPoints.push_back(p);
  const std::vector<QPointF> ring{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  // Both directions must give the same row order, so the ring's own direction must not decide how
  // the rows run.
  for (const std::vector<QPointF>& r : {ring, std::vector<QPointF>(ring.rbegin(), ring.rend())}) {
    const VertexTableRows got =
        VertexRows::prepare(c, r, click, startAtClick, QStringLiteral("Gerar Tabela"));
    QVERIFY(got.ok);
    QStringList names;
    for (const SP& p : got.rows) names << p.name;
    names << QString::number(got.rowsWithData);
    QCOMPARE(names, want);
    if (r == ring) QCOMPARE(got.lines, lines);
    // The first 1 + rows lines are the ok line and the rows themselves; the remaining fields are
    // compared on the random drawings.
    QCOMPARE(
        dump(got).mid(0, 1 + got.rows.size()),
        dump(PerimeterScans::prepare(c, r, click, startAtClick, QStringLiteral("Gerar Tabela")))
            .mid(0, 1 + got.rows.size()));
  }
}

void TstVertexRows::orientationAgainstShapely() {
  QRandomGenerator g(99);
  QJsonArray rings;
  QList<bool> ours;
  for (int k = 0; k < 200; ++k) {
    const int n = 3 + int(g.bounded(20));
    std::vector<QPointF> r;
    QJsonArray coords;
    const bool ccw = g.bounded(2) == 0;
    for (int i = 0; i < n; ++i) {
      // The shake of up to 0.0099 rad is far below the smallest step, 2π/22 or about 0.29 rad, so
      // the vertices keep their order around the centre.
      const double a = (ccw ? 1 : -1) * 2 * M_PI * i / n + g.bounded(100) * 1e-4;
      const double rad = 10 + g.bounded(1000) * 0.01;
      r.emplace_back(600000 + rad * std::cos(a), 7500000 + rad * std::sin(a));
      coords.append(QJsonArray{r.back().x(), r.back().y()});
    }
    rings.append(coords);
    // A positive area means counter-clockwise. The first point is not repeated at the end here;
    // LinearRing closes such a ring by itself.
    ours << (PerimeterRing::signedDoubleArea(r) > 0);
  }
  // One process answers for all 200 rings, read from its standard input, with the answers in the
  // order sent. The test needs a Python with shapely; without it the exit code is not 0 and the
  // error text is shown.
  const RunTool::Result res = RunTool::python(
      QStringLiteral("import json,sys\nfrom shapely.geometry import LinearRing\n"
                     "print(json.dumps([LinearRing(r).is_ccw for r in json.load(sys.stdin)]))"),
      {}, QJsonDocument(rings).toJson(QJsonDocument::Compact));
  QVERIFY2(res.exitCode == 0, res.err.constData());
  const QJsonArray shapely = QJsonDocument::fromJson(res.out).array();
  // A short or unreadable answer parses to fewer entries, and missing ones would read as false
  // below, so the sizes are compared first.
  QCOMPARE(shapely.size(), ours.size());
  for (int k = 0; k < ours.size(); ++k) QCOMPARE(ours[k], shapely[k].toBool());
}

QTEST_MAIN(TstVertexRows)
#include "tst_vertex_rows.moc"
