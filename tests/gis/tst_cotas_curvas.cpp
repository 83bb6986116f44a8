// Contour elevations: the file's keys and records, label numbers, the label that belongs
// to a line, and distance and resampling checked against shapely.
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/PositionKeys.h"
#include "gis/CotasCurvas.h"
#include "tests/common/RunTool.h"

using CotasCurvas::Linha;

// The store case works on whole canvases; the others call the key, number, label and sampling
// functions directly.
class TstCotasCurvas : public QObject {
  Q_OBJECT
 private slots:
  void keys();
  void store();
  void numbers_data();
  void numbers();
  void labelsOneReading_data();
  void labelsOneReading();
  void labelChoice();
  void sampling_data();
  void sampling();
  void agreesWithShapely();
};

void TstCotasCurvas::keys() {
  using PositionKeys::lineKey;
  // These fractions are exact in binary, so 62.5 mm is a true tie: it rounds away from zero, to 63
  // and to -63.
  QCOMPARE(lineKey(3, QPointF(0.0625, 0.25), QPointF(-0.0625, 0.5)), QString("3|63,250|-63,500"));
  // With one vertex the same point stands as both first and last.
  QCOMPARE(lineKey(1, QPointF(712345.6785, 8123456.1234), QPointF(712345.6785, 8123456.1234)),
           QString("1|712345679,8123456123|712345679,8123456123"));
}

// The file keeps elevations under "cotasCurvas" by each line's key: written from the lines,
// read back onto them; keys no line answers stay as they stood, and a line without an
// elevation takes its key out (a stale key never lands on it).
void TstCotasCurvas::store() {
  CadCanvas c;
  // b and d differ only in their middle vertex, so both have the key "3|0,0|1000,1000". e never
  // gets an elevation, although the file data inserted below holds 900 under its key.
  const CadCanvas::Vertices a{QPointF(0, 0), QPointF(1, 0)},
      b{QPointF(0, 0), QPointF(5, 5), QPointF(1, 1)},
      d{QPointF(0, 0), QPointF(3, 3), QPointF(1, 1)}, e{QPointF(7, 7), QPointF(8, 8)};
  for (const CadCanvas::Vertices& v : {a, b, d, e}) c.appendPolyline(v, Qt::white, "0", {});
  c.extraData.insert("cotasCurvas", QJsonObject{{"keep", 1.5}, {"2|7000,7000|8000,8000", 900}});
  LineRecords::setElevation(c, 0, 850);
  LineRecords::setElevation(c, 1, 0);    // a table field's 0 m contour is one
  LineRecords::setElevation(c, 2, 862);  // same key as b: the later one stays
  const QJsonObject file = LineRecords::extraForFile(c).value("cotasCurvas").toObject();
  // "keep" matches no line and survives, e's old 900 is gone, and b's 0 has given way to d's 862.
  QCOMPARE(file, (QJsonObject{{"keep", 1.5}, {"2|0,0|1000,0", 850}, {"3|0,0|1000,1000", 862}}));

  CadCanvas r;
  // The order differs from the first canvas, so an elevation can only reach its line through the
  // key.
  for (const CadCanvas::Vertices& v : {e, a, d}) r.appendPolyline(v, Qt::white, "0", {});
  r.extraData.insert("cotasCurvas", file);
  LineRecords::takeFromFile(r);
  // No elevation is NaN, not 0, because 0 m is a valid contour.
  QVERIFY(std::isnan(LineRecords::elevation(r, 0)));
  QCOMPARE(LineRecords::elevation(r, 1), 850.0);
  QCOMPARE(LineRecords::elevation(r, 2), 862.0);
  // Keys that found a line leave extraData, so each elevation lives in one place; writing the file
  // again must then rebuild the same member.
  QCOMPARE(r.extraData.value("cotasCurvas").toObject(), (QJsonObject{{"keep", 1.5}}));
  QCOMPARE(LineRecords::extraForFile(r).value("cotasCurvas").toObject(), file);
}

// Accepted texts may carry a label word, "=" or ":", spaces, a unit in either case, and a point or
// comma for decimals. The value given in a false row is not compared.
void TstCotasCurvas::numbers_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("value");
  QTest::newRow("plain") << "850" << true << 850.0;
  QTest::newRow("cota comma") << "Cota: 850,5" << true << 850.5;
  QTest::newRow("CN m") << "CN=850 m" << true << 850.0;
  QTest::newRow("elev.") << "elev. 1234.25" << true << 1234.25;
  QTest::newRow("negative") << "-12" << true << -12.0;
  QTest::newRow("curva spaced") << "  curva  =  7 M " << true << 7.0;
  QTest::newRow("four decimals") << "850,5000" << false << 0.0;
  QTest::newRow("six digits") << "123456" << false << 0.0;
  QTest::newRow("grouped") << "1.234,5" << false << 0.0;
  QTest::newRow("bare word") << "cota" << false << 0.0;
  QTest::newRow("inner space") << "8 50" << false << 0.0;
}

void TstCotasCurvas::numbers() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(double, value);
  // The marker value shows that a refused text leaves the output untouched.
  double v = -999;
  QCOMPARE(CotasCurvas::numeroDoTexto(text, &v), ok);
  QCOMPARE(v, ok ? value : -999.0);
}

// The drawing's labels by one reading, from all of them; with nothing to decide, as typed.
void TstCotasCurvas::labelsOneReading_data() {
  QTest::addColumn<QStringList>("labels");
  QTest::addColumn<QString>("read");
  // No label here settles what the point means, and three digits follow it in both, so it is read
  // as a thousands mark.
  QTest::newRow("thousands") << QStringList{"1.045", "1.050"} << "1045 1050";
  QTest::newRow("comma decides") << QStringList{"850,5", "1.045"} << "850.5 1045";
  // The single digit after the point in "850.5" makes the point the decimal mark, so "1.045" is
  // just over one metre.
  QTest::newRow("point decides") << QStringList{"850.5", "1.045"} << "850.5 1.045";
  // "2,5" and "1.234,5" make the comma the decimal mark. "2.5" and "0.75" then fit neither use of
  // the point and are refused, while "1.234" reads as 1234.
  QTest::newRow("typed texts") << QStringList{"2.5",  "2,5", "1.234,5", "1.234", "0.75",
                                              "-3,2", "1e3", "5,",      "abc"}
                               << "- 2.5 - 1234 - -3.2 - - -";
}

void TstCotasCurvas::labelsOneReading() {
  QFETCH(QStringList, labels);
  QFETCH(QString, read);
  QList<CotasCurvas::Texto> texts;
  // Only texts that pass as elevation labels help to choose the convention; the loop below still
  // tries every label with it.
  for (const QString& l : labels)
    if (CotasCurvas::rotuloDeCota(l)) texts.append({l, QPointF(0, 0), 1});
  const NumerosColuna::Convencao c = CotasCurvas::convencaoDosTextos(texts);
  QStringList got;
  for (const QString& l : labels) {
    double v = 0;
    got << (CotasCurvas::numeroDoTexto(l, &v, c) ? QString::number(v) : QStringLiteral("-"));
  }
  QCOMPARE(got.join(' '), read);
}

void TstCotasCurvas::labelChoice() {
  const Linha line{QPointF(0, 0), QPointF(100, 0)};
  double v = 0;
  QVERIFY(!CotasCurvas::cotaPeloTexto(line, {}, 3, &v));
  // The reach is the larger of the given minimum and three text heights: max(3, 3 * 2) = 6, so a
  // label 4 m away counts and the one 7 m away below does not.
  QVERIFY(CotasCurvas::cotaPeloTexto(line, {{"850", QPointF(50, 4), 2}}, 3, &v));
  QCOMPARE(v, 850.0);
  QVERIFY(!CotasCurvas::cotaPeloTexto(line, {{"850", QPointF(50, 7), 2}}, 3, &v));
  // "x" lies on the line itself but is no number, so it is passed over; 851 and 852 are both 2 m
  // away and 853 is 2.5 m.
  QVERIFY(CotasCurvas::cotaPeloTexto(line,
                                     {{"x", QPointF(50, 0), 2},
                                      {"851", QPointF(10, 2), 1},
                                      {"852", QPointF(20, -2), 1},
                                      {"853", QPointF(30, 2.5), 1}},
                                     3, &v));
  QCOMPARE(v, 851.0);  // equal distances: the first
  QVERIFY(CotasCurvas::cotaPeloTexto(line, {{"860", QPointF(50, 12), 5}}, 3, &v));
  QCOMPARE(v, 860.0);  // 3 x height beats the minimum distance
}

// The line's end is added after the last full step only when it is more than a quarter of the
// spacing away. For 10 by 3 the end is 1 m past 9, over 0.75, so it is kept; for 10 by 45 it is 10
// m from the start, under 11.25, so it is left out.
void TstCotasCurvas::sampling_data() {
  QTest::addColumn<double>("length");
  QTest::addColumn<double>("spacing");
  QTest::addColumn<QList<double>>("at");
  QTest::newRow("10 by 3") << 10.0 << 3.0 << QList<double>{0, 3, 6, 9, 10};
  QTest::newRow("10 by 5") << 10.0 << 5.0 << QList<double>{0, 5, 10};
  QTest::newRow("spacing longer") << 10.0 << 30.0 << QList<double>{0, 10};
  QTest::newRow("end too close") << 10.0 << 45.0 << QList<double>{0};
}

void TstCotasCurvas::sampling() {
  QFETCH(double, length);
  QFETCH(double, spacing);
  QFETCH(QList<double>, at);
  // Two segments, so the remainder crosses a vertex.
  const Linha line{QPointF(0, 0), QPointF(length * 0.35, 0), QPointF(length, 0)};
  const Linha got = CotasCurvas::amostrar(line, spacing);
  QList<double> xs;
  for (const QPointF& p : got) xs << p.x();
  QCOMPARE(xs, at);
  // A spacing of 0 returns the line as it is instead of stepping forever.
  QCOMPARE(CotasCurvas::amostrar(line, 0), line);
  QCOMPARE(CotasCurvas::amostrar({QPointF(1, 1)}, 2), (Linha{QPointF(1, 1)}));
  QVERIFY(CotasCurvas::amostrar({}, 2).empty());
  // An empty line is 1e300 from everything, so it loses any search for the nearest.
  QCOMPARE(CotasCurvas::distanciaAte({}, QPointF(1, 1)), 1e300);
  QCOMPARE(CotasCurvas::distanciaAte({QPointF(4, 5)}, QPointF(1, 1)), 5.0);
}

void TstCotasCurvas::agreesWithShapely() {
  // The fixed seed gives the same 40 cases on every run, so a failing case number can be looked at
  // again.
  QRandomGenerator rng(22);
  QJsonArray cases;
  std::vector<Linha> lines;
  std::vector<QPointF> probes;
  std::vector<double> spacings;
  for (int c = 0; c < 40; ++c) {
    Linha l;
    const int n = 2 + int(rng.bounded(12));
    // Coordinates of the size found in projected surveys, so that rounding at that scale is part
    // of the test.
    QPointF p(500000 + rng.bounded(1000.0), 7400000 + rng.bounded(1000.0));
    for (int k = 0; k < n; ++k) {
      l.push_back(p);
      p += QPointF(rng.bounded(80.0) - 40, rng.bounded(80.0) - 40);
    }
    const QPointF probe(500000 + rng.bounded(1000.0), 7400000 + rng.bounded(1000.0));
    const double spacing = 1 + rng.bounded(30.0);
    QJsonArray pts;
    for (const QPointF& q : l) pts.append(QJsonArray{q.x(), q.y()});
    cases.append(QJsonObject{
        {"line", pts}, {"probe", QJsonArray{probe.x(), probe.y()}}, {"spacing", spacing}});
    // The three vectors and the JSON array share the index c; the script must answer in the same
    // order.
    lines.push_back(l);
    probes.push_back(probe);
    spacings.push_back(spacing);
  }
  // The script repeats the sampling rule on its own, quarter-spacing test included, so a change to
  // the rule in amostrar has to be made here too.
  const char* code = R"(
import json, sys
from shapely.geometry import LineString, Point
out = []
for c in json.load(sys.stdin):
    line = LineString(c['line'])
    d = line.distance(Point(c['probe']))
    s = c['spacing']
    pts = [list(line.interpolate(k * s).coords[0]) for k in range(int(line.length // s) + 1)]
    end = list(line.coords[-1])
    last = pts[-1]
    if ((last[0] - end[0]) ** 2 + (last[1] - end[1]) ** 2) ** 0.5 > 0.25 * s:
        pts.append(end)
    out.append({'d': d, 'pts': pts})
print(json.dumps(out))
)";
  const RunTool::Result r = RunTool::python(code, {}, QJsonDocument(cases).toJson());
  // The test needs Python with shapely; without them it fails here and shows the script's error
  // output.
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonArray got = QJsonDocument::fromJson(r.out).array();
  QCOMPARE(got.size(), cases.size());
  for (int c = 0; c < got.size(); ++c) {
    const QJsonObject o = got[c].toObject();
    QVERIFY(std::fabs(CotasCurvas::distanciaAte(lines[std::size_t(c)], probes[std::size_t(c)]) -
                      o["d"].toDouble()) < 1e-9);
    const Linha ours = CotasCurvas::amostrar(lines[std::size_t(c)], spacings[std::size_t(c)]);
    const QJsonArray theirs = o["pts"].toArray();
    // The sizes must agree before the loop, which indexes our points by the length of theirs; a
    // mismatch ends the test and reports the case number.
    QVERIFY2(ours.size() == std::size_t(theirs.size()), qPrintable(QString::number(c)));
    for (int k = 0; k < theirs.size(); ++k) {
      const QJsonArray q = theirs[k].toArray();
      // Near 7,400,000 neighbouring doubles are about 9.3e-10 apart, so this limit allows roughly
      // one rounding step in y. Reordering the arithmetic in amostrar can be enough to exceed it.
      QVERIFY(std::hypot(ours[std::size_t(k)].x() - q[0].toDouble(),
                         ours[std::size_t(k)].y() - q[1].toDouble()) < 1e-9);
    }
  }
}

QTEST_MAIN(TstCotasCurvas)
#include "tst_cotas_curvas.moc"
