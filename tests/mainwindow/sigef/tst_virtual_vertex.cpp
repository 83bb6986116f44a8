// Virtual vertices borrowing altitude and sigmas: codes, the radius, the doubt test, the
// split sources, the same-vertex preference and the conflicting names.
#include <QtTest>

#include "sigef/VirtualVertexData.h"

namespace {
using SP = DrawingRecords::SurveyPoint;
// One value s serves for all three sigmas. A z or s of 0 stands for missing data in these tests. y
// is not set, so the distance from the origin is simply x.
SP pt(const QString& n, double x, double z, double s, const QString& layer = QStringLiteral("0")) {
  SP p;
  p.name = n;
  p.x = x;
  p.elevation = z;
  p.sigmaX = p.sigmaY = p.sigmaZ = s;
  p.layer = layer;
  return p;
}
// Puts altitude and sigmas into one string, such as "10 0.01/0.01/0.01", so a single comparison
// shows whether any of the four changed.
QString dumpPoint(const SP& p) {
  return QStringLiteral("%1 %2/%3/%4").arg(p.elevation).arg(p.sigmaX).arg(p.sigmaY).arg(p.sigmaZ);
}
}  // namespace

class TstVirtualVertex : public QObject {
  Q_OBJECT
 private slots:
  void codes_data();
  void codes();
  void inherit_data();
  void inherit();
  void sameVertex();
  void parallelLists();
};

void TstVirtualVertex::codes_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("virtual_");
  // The V stands at the start or after a hyphen, and digits follow it directly or after a hyphen,
  // underscore or space. Lower case counts as well.
  for (const char* c : {"V1", "V-12", "V_7", "XPTO-V0012", "ABCD-V-0001", "v 3"})
    QTest::newRow(c) << c << true;
  // A V that ends a longer run of letters, as in PV01, does not count, nor does one with no digits
  // after it.
  for (const char* c : {"PV01", "AV1", "V", "V-", "M-0001"}) QTest::newRow(c) << c << false;
}

void TstVirtualVertex::codes() {
  QFETCH(QString, code);
  QFETCH(bool, virtual_);
  QCOMPARE(isVirtualVertexCode(code), virtual_);
}

void TstVirtualVertex::inherit_data() {
  QTest::addColumn<SP>("vertex");
  QTest::addColumn<QList<SP>>("points");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QString>("after");
  QTest::addColumn<QStringList>("doubts");
  // Lacks both altitude and sigmas, so it can take either from a neighbour.
  const SP v = pt("AB-V-0001", 0, 0, 0);
  // The radius is inclusive: 6.0 is accepted, and 6.001 in the next row leaves the vertex
  // untouched.
  QTest::newRow("exactly 6 m") << v << QList<SP>{pt("A", 6.0, 10, 0.01)} << true
                               << "10 0.01/0.01/0.01" << QStringList{};
  QTest::newRow("6.001 m") << v << QList<SP>{pt("A", 6.001, 10, 0.01)} << false << "0 0/0/0"
                           << QStringList{};
  // Two candidates at nearly the same distance agree when their altitudes differ by 4 mm, and the
  // nearer one's 10 is used.
  QTest::newRow("0.49 m apart, 4 mm")
      << v << QList<SP>{pt("A", 2.0, 10, 0.01), pt("B", 2.49, 10.004, 0.01)} << true
      << "10 0.01/0.01/0.01" << QStringList{};
  // At 5 mm they disagree: nothing is copied, the result is false and both names are reported.
  QTest::newRow("0.49 m apart, 5 mm")
      << v << QList<SP>{pt("A", 2.0, 10, 0.01), pt("B", 2.49, 10.005, 0.01)} << false << "0 0/0/0"
      << QStringList{"A", "B"};
  // The points come unsorted. The doubts are listed by distance and stop at four, so E at 2.4 m,
  // though first in the input, is left out.
  QTest::newRow("five candidates, four kept")
      << v
      << QList<SP>{pt("E", 2.4, 14, 0), pt("A", 2.0, 10, 0), pt("C", 2.2, 12, 0),
                   pt("B", 2.1, 11, 0), pt("D", 2.3, 13, 0)}
      << false << "0 0/0/0" << QStringList{"A", "B", "C", "D"};
  // An altitude already present is kept; the neighbour's 10 does not replace the 5.
  SP withAlt = v;
  withAlt.elevation = 5;
  QTest::newRow("altitude present, sigmas taken")
      << withAlt << QList<SP>{pt("A", 1, 10, 0.02)} << true << "5 0.02/0.02/0.02" << QStringList{};
  SP withSig = v;
  withSig.sigmaX = withSig.sigmaY = withSig.sigmaZ = 0.03;
  QTest::newRow("sigmas present, altitude taken")
      << withSig << QList<SP>{pt("A", 1, 10, 0.02)} << true << "10 0.03/0.03/0.03" << QStringList{};
  // A has no sigmas and B no altitude, so each value comes from the point that has it, even though
  // B is farther away.
  QTest::newRow("altitude and sigmas from two points")
      << v << QList<SP>{pt("A", 1, 10, 0), pt("B", 3, 0, 0.04)} << true << "10 0.04/0.04/0.04"
      << QStringList{};
  QTest::newRow("SIGEF layer ignored") << v << QList<SP>{pt("A", 1, 10, 0.01, "Pontuacao_SIGEF")}
                                       << false << "0 0/0/0" << QStringList{};
  QTest::newRow("not virtual") << pt("M-0001", 0, 0, 0) << QList<SP>{pt("A", 1, 10, 0.01)} << false
                               << "0 0/0/0" << QStringList{};
}

void TstVirtualVertex::inherit() {
  QFETCH(SP, vertex);
  QFETCH(QList<SP>, points);
  QFETCH(bool, result);
  QFETCH(QString, after);
  QFETCH(QStringList, doubts);
  SP p = vertex;
  // The list starts with a leftover entry, so rows expecting no doubts also prove that the call
  // clears it.
  QList<VirtualDataCandidate> got{{QStringLiteral("stale")}};
  QCOMPARE(inheritVirtualVertexData(p, QPointF(0, 0), points, 6.0, &got), result);
  QCOMPARE(dumpPoint(p), after);
  QStringList names;
  for (const auto& c : got) names << c.name;
  QCOMPARE(names, doubts);
}

void TstVirtualVertex::sameVertex() {
  QVERIFY(melhorNoMesmoVertice(pt("A", 0, 0, 0), pt("", 0, 0, 0)));
  // A name made of spaces counts as no name.
  QVERIFY(!melhorNoMesmoVertice(pt(" ", 0, 0, 0), pt("B", 0, 0, 0)));
  // Ties go to the first argument, both when neither point has a name and when both do.
  QVERIFY(melhorNoMesmoVertice(pt("", 0, 0, 0), pt("  ", 0, 0, 0)));
  QVERIFY(melhorNoMesmoVertice(pt("A", 0, 0, 0), pt("B", 0, 0, 0)));
  // The limit is 5 mm inclusive: M-02 at 0.005 counts and X at 0.006 does not. "m-01" repeats M-01
  // in another case, and Y is skipped for its layer.
  QCOMPARE(nomesConflitantesNoVertice(
               {pt("M-01", 0, 0, 0), pt("m-01", 0.003, 0, 0), pt("M-02", 0.005, 0, 0),
                pt("X", 0.006, 0, 0), pt("Y", 0, 0, 0, "Pontuacao_SIGEF")},
               QPointF(0, 0)),
           (QStringList{"M-01", "M-02"}));
  // After trimming and ignoring case just one name is left, so there is no conflict and the list
  // is empty.
  QCOMPARE(nomesConflitantesNoVertice({pt("M-01", 0, 0, 0), pt(" m-01 ", 0, 0, 0)}, QPointF(0, 0)),
           QStringList{});
}

void TstVirtualVertex::parallelLists() {
  const QList<QPointF> pos{{1, 0}, {2, 0}, {1, 0}, {0.5, 0}, {0.5, 0}};
  // The two points at 0.5 m drop out, one for its virtual code and one for its layer. Indexes 0
  // and 2 tie at 1 m, and the later one wins.
  QCOMPARE(nearestDataSourceForVirtualVertex({0, 0}, pos, {"A", "B", "C", "X-V-1", "E"},
                                             {"", "", "", "", "Pontuacao_SIGEF"},
                                             {true, true, true, true, true}, 6.0),
           2);
  // Empty name and layer lists are accepted, and indexes past the end of the flags count as having
  // no data. That leaves index 1 at 2 m: outside 1.5, and just inside 2.0 in the next check.
  QCOMPARE(nearestDataSourceForVirtualVertex({0, 0}, pos, {}, {}, {false, true}, 1.5), -1);
  QCOMPARE(nearestDataSourceForVirtualVertex({0, 0}, pos, {}, {}, {false, true}, 2.0), 1);
}

QTEST_MAIN(TstVirtualVertex)
#include "tst_virtual_vertex.moc"
