// Missing altitudes estimated from the neighbours: the cases one by one, the trend
// against numpy's weighted polyfit, "Média todos x̄" against the plain scan on random
// tables, and the menu entries of the plain table's rows.
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/AltitudeEstimates.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/TableMarks.h"
#include "sigef/VirtualVertexData.h"
#include "tests/common/AltitudeScan.h"
#include "tests/common/RunTool.h"

namespace {

// A table "De", "Dist. (m)", "Altitude"; distances give the stations.
std::unique_ptr<QTableWidget> table(const QStringList& names, const QList<double>& dist,
                                    const QStringList& alt) {
  // The caller owns the table through the pointer, and the table owns the items put into it.
  auto t = std::make_unique<QTableWidget>(int(names.size()), 3);
  t->setHorizontalHeaderLabels({"De", "Dist. (m)", "Altitude"});
  for (int r = 0; r < names.size(); ++r) {
    t->setItem(r, 0, new QTableWidgetItem(names[r]));
    // A row without a distance gets 10, so an empty list spaces the rows evenly at 10 m. The
    // decimal comma matches what the window's tables hold.
    t->setItem(r, 1, new QTableWidgetItem(QString::number(dist.value(r, 10)).replace('.', ',')));
    t->setItem(r, 2, new QTableWidgetItem(alt[r]));
  }
  return t;
}

// A cell without an item reads as empty text, so the result has one entry for each row.
QStringList texts(QTableWidget* t, int col) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r)
    out << (t->item(r, col) ? t->item(r, col)->text() : QString());
  return out;
}

}  // namespace

// estimates runs once for each row of estimates_data. The two random tests use fixed seeds, so a
// failing table comes back on the next run, and the last two tests work on small tables written
// out by hand.
class TstAltitudeEstimates : public QObject {
  Q_OBJECT
 private slots:
  void estimates_data();
  void estimates();
  void trendAgainstNumpy();
  void averageAllEqualsTheScan();
  void menus();
  void pinkFollowsEdits();
};

void TstAltitudeEstimates::estimates_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("alt");
  QTest::addColumn<int>("row");
  QTest::addColumn<double>("want");
  QTest::addColumn<int>("count");
  // Stations 0, 10 and 20 put B halfway: (100 + 110) / 2 = 105.
  QTest::newRow("interpolated") << QStringList{"A", "B", "C"} << QStringList{"100", "0", "110"} << 1
                                << 105.0 << 2;
  // The gap is two rows wide. C lies at station 20 between 100 at 0 and 130 at 30, so 100 + 30 *
  // 20 / 30 = 120.
  QTest::newRow("blank cell is missing too")
      << QStringList{"A", "B", "C", "D"} << QStringList{"100", "", "", "130"} << 2 << 120.0 << 2;
  // The 500 of the virtual row is passed over for A: 100 + 30 * 20 / 30 = 120. Taking it would
  // give 315.
  QTest::newRow("virtual neighbour skipped")
      << QStringList{"A", "X-V-0001", "B", "C"} << QStringList{"100", "500", "0", "130"} << 2
      << 120.0 << 2;
  // With no other value above, the virtual one is used after all, so the skip is a preference and
  // not a ban.
  QTest::newRow("only a virtual above")
      << QStringList{"X-V-0001", "B", "C"} << QStringList{"100", "0", "110"} << 1 << 105.0 << 2;
  // A single value is taken as it stands, with a count of 1.
  QTest::newRow("one value") << QStringList{"A", "B"} << QStringList{"100", "0"} << 1 << 100.0 << 1;
  // Without any value the result is NaN and the count 0, which callers have to test before writing
  // a cell.
  QTest::newRow("none") << QStringList{"A", "B"} << QStringList{"0", ""} << 1 << std::nan("") << 0;
  // The missing row is the last one, so there is nothing to interpolate to and the line through
  // the two rows above is extended.
  QTest::newRow("flat trend") << QStringList{"A", "B", "C"} << QStringList{"100", "100", "0"} << 2
                              << 100.0 << 2;
  QTest::newRow("grouped number reads")
      << QStringList{"A", "B", "C"} << QStringList{"1.000,5", "0", "1.010,5"} << 1 << 1005.5 << 2;
}

void TstAltitudeEstimates::estimates() {
  QFETCH(QStringList, names);
  QFETCH(QStringList, alt);
  QFETCH(int, row);
  QFETCH(double, want);
  QFETCH(int, count);
  auto t = table(names, {}, alt);
  // Starts at -1, which no row expects, so a count that is never written fails.
  int got = -1;
  const double v = estimateAltitudeFromNeighbors(t.get(), row, 2, tableRowStations(t.get()), &got);
  QCOMPARE(got, count);
  // NaN is unequal to everything, itself included, so the row without values needs isnan instead
  // of a difference.
  QVERIFY2(std::isnan(want) ? std::isnan(v) : std::abs(v - want) < 1e-9,
           qPrintable(QString::number(v, 'g', 17)));
}

void TstAltitudeEstimates::trendAgainstNumpy() {
  QRandomGenerator g(113);
  QJsonArray cases;
  QList<double> ours;
  for (int k = 0; k < 40; ++k) {
    // Between 3 and 11 rows, so at least two values remain below the missing one and a line can be
    // fitted.
    const int n = 3 + int(g.bounded(9));
    QStringList names, alt;
    QList<double> dist;
    for (int r = 0; r < n; ++r) {
      names << QStringLiteral("P%1").arg(r);
      // Distances run from 1 to 50 and are never 0, which keeps the stations apart; equal stations
      // would leave the slope undefined.
      dist << 1 + g.bounded(50);
      alt << QString::number(800 + g.bounded(2000) * 0.01, 'f', 2).replace('.', ',');
    }
    alt[0] = "0";  // the row at the top end: a trend of the rows below
    auto t = table(names, dist, alt);
    const QList<double> st = tableRowStations(t.get());
    int count = 0;
    ours << estimateAltitudeFromNeighbors(t.get(), 0, 2, st, &count);
    QJsonArray s, v;
    // numpy gets at most the five nearest rows below, so the estimate has to stop at five too:
    // with 11 rows, rows 1 to 5 count and 6 to 10 do not.
    for (int r = 1; r <= std::min(5, n - 1); ++r) {
      s.append(st[r]);
      v.append(TypedCells::textNumber(alt[r]));
    }
    cases.append(QJsonObject{{"s", s}, {"v", v}, {"s0", st[0]}});
  }
  // A row weighs 1 / (distance + 1). polyfit applies its weights before squaring, hence the square
  // root. The result is held to half the span beyond the values: for 800 to 810 it stays within
  // 795 and 815.
  const RunTool::Result res = RunTool::python(
      QStringLiteral("import json,sys,numpy as np\nout=[]\n"
                     "for c in json.load(sys.stdin):\n"
                     "  s=np.array(c['s']);v=np.array(c['v']);w=1/(abs(s-c['s0'])+1)\n"
                     "  a,b=np.polyfit(s,v,1,w=np.sqrt(w));e=a*c['s0']+b;h=(v.max()-v.min())/2\n"
                     "  out.append(float(min(max(e,v.min()-h),v.max()+h)))\n"
                     "print(json.dumps(out))"),
      {}, QJsonDocument(cases).toJson(QJsonDocument::Compact));
  QVERIFY2(res.exitCode == 0, res.err.constData());
  const QJsonArray want = QJsonDocument::fromJson(res.out).array();
  QCOMPARE(want.size(), ours.size());
  for (int k = 0; k < ours.size(); ++k)
    QVERIFY2(std::abs(ours[k] - want[k].toDouble()) < 1e-6, qPrintable(QString::number(k)));
}

void TstAltitudeEstimates::averageAllEqualsTheScan() {
  QRandomGenerator g(42);
  for (int round = 0; round < 30; ++round) {
    const int n = 1 + int(g.bounded(40));
    QStringList names, alt;
    QList<double> dist;
    for (int r = 0; r < n; ++r) {
      // About one name in five is virtual, and about one altitude in three is missing, either as
      // 0,000 or as a blank. Distances may be 0, so two rows can share a station.
      names << (g.bounded(5) == 0 ? QStringLiteral("AB-V-%1").arg(r)
                                  : QStringLiteral("P%1").arg(r));
      dist << g.bounded(30);
      alt << (g.bounded(3) == 0
                  ? (g.bounded(2) ? QStringLiteral("0,000") : QString())
                  : QString::number(700 + g.bounded(500) * 0.1, 'f', 3).replace('.', ','));
    }
    auto t = table(names, dist, alt);
    // A doubtful row is mixed in when there are at least three rows. It is marked before the texts
    // are copied, because marking empties its altitude cell.
    if (n > 2) markVirtualDoubtRow(t.get(), 1, {2}, {{QStringLiteral("x"), 1, 2, 3, 4, 5}});
    const QList<double> st = tableRowStations(t.get());
    QStringList want = texts(t.get(), 2);
    for (int r = 0; r < n; ++r) {
      if (!cellIsZeroForAverage(t.get(), r, 2)) continue;
      int count = 0;
      // The scan reads the table before averageAllRows writes to it, so each expected value rests
      // on the original altitudes. An estimate built on one filled in just before would differ.
      const double v = AltitudeScan::estimate(t.get(), r, 2, st, &count);
      // A cell with nothing to estimate from keeps its text, be it 0,000 or blank.
      if (!std::isnan(v)) want[r] = QString::number(v, 'f', 3).replace('.', ',');
    }
    averageAllRows(t.get(), {2}, 3, 2, 3);
    QCOMPARE(texts(t.get(), 2), want);
  }
}

void TstAltitudeEstimates::menus() {
  auto t = table({"A", "B", "C"}, {}, {"100", "0", "110"});
  QMenu menu;
  menu.addAction(QStringLiteral("Outra"));
  QVERIFY(addAverageActions(&menu, t.get(), 1, {2}, 3));
  QStringList names;
  for (QAction* a : menu.actions())
    names << (a->isSeparator() ? QStringLiteral("|") : a->objectName() + ":" + a->text());
  // The new entries and their separator go in front of what the menu already held.
  QCOMPARE(names, (QStringList{"altitudeAverageOne:Média x̄", "altitudeAverageAll:Média todos x̄",
                               "|", ":Outra"}));
  menu.findChild<QAction*>(QStringLiteral("altitudeAverageOne"))->trigger();
  QCOMPARE(t->item(1, 2)->text(), QStringLiteral("105,000"));
  QVERIFY(t->item(1, 2)->toolTip().startsWith(QStringLiteral("Estimado (Média x̄): 2 vizinho(s)")));
  // Row 1 now holds 105,000 and is no longer missing, so the same call adds nothing and returns
  // false.
  QMenu none;
  QVERIFY(!addAverageActions(&none, t.get(), 1, {2}, 3));
  // A doubtful row offers its candidates first; choosing one writes the values.
  markVirtualDoubtRow(t.get(), 2, {2},
                      {{QStringLiteral(""), 2.5, 101.25, 0.01, 0.02, 0.03},
                       {QStringLiteral("B"), 2.6, 99, 0, 0, 0}});
  // Marking took away the 110 that stood here, so the doubtful row shows no altitude until a
  // candidate is chosen.
  QCOMPARE(t->item(2, 2)->text(), QString());
  QCOMPARE(t->item(2, 2)->toolTip(),
           QStringLiteral("Vértice V em dúvida — dois pontos com dados quase à mesma "
                          "distância:\nponto (101,25 m, a 2,50 m)\nB (99,00 m, a 2,60 m)\nClique "
                          "com o botão direito para escolher qual altitude/sigmas usar."));
  QMenu choices;
  QVERIFY(addVirtualDoubtChoices(&choices, t.get(), 2, {2}, 3));
  QStringList shown;
  for (QAction* a : choices.actions()) shown << a->text();
  // The first entry is a heading; the candidates follow in the order they were given, with three
  // decimals for the altitude where the tooltip has two.
  QCOMPARE(shown, (QStringList{"Altitude em dúvida — usar a de:",
                               "ponto — 101,250 m  (σ 0,010 / 0,020 / 0,030)  a 2,50 m",
                               "B — 99,000 m  (σ 0,000 / 0,000 / 0,000)  a 2,60 m"}));
  // Choosing the first candidate writes its altitude and removes the doubt data, so the row no
  // longer counts as doubtful.
  choices.findChildren<QAction*>(QStringLiteral("virtualDoubtChoice")).first()->trigger();
  QCOMPARE(t->item(2, 2)->text(), QStringLiteral("101,250"));
  QVERIFY(!t->item(2, 2)->data(kVirtualDoubtRole).isValid());
}

void TstAltitudeEstimates::pinkFollowsEdits() {
  auto t = table({"A", "B", "C"}, {}, {"100", "0,000", ""});
  // A cell with a colour of its own, to see that the pink does not replace it.
  t->item(0, 0)->setBackground(QColor("#3794ff"));
  // The count is of rows: 0,000 and the blank both count as missing, 100 does not.
  QCOMPARE(markZeroAltitudeRows(t.get(), 2), 2);
  QCOMPARE(t->item(1, 0)->background().color(), QColor(255, 150, 165, 95));
  QCOMPARE(t->item(0, 1)->background().style(), Qt::NoBrush);
  // No second call to markZeroAltitudeRows follows: the edit alone must clear the pink from the
  // row.
  t->item(1, 2)->setText(QStringLiteral("12"));
  QCOMPARE(t->item(1, 0)->background().style(), Qt::NoBrush);
  t->item(0, 2)->setText(QString());
  // Emptying the altitude turns row 0 pink, but its first cell keeps the blue and only the
  // uncoloured one beside it changes.
  QCOMPARE(t->item(0, 0)->background().color(), QColor("#3794ff"));
  QCOMPARE(t->item(0, 1)->background().color(), QColor(255, 150, 165, 95));
}

QTEST_MAIN(TstAltitudeEstimates)
#include "tst_altitude_estimates.moc"
