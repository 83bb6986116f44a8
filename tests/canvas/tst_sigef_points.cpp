// SIGEF point placement: running names, size step, snapping and the batches.
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/SigefPointNames.h"

// Data-driven tests come in pairs: the _data slot fills a table and its partner runs once per row.
// Tests of the canvas build a fresh CadCanvas, so placed points and undo steps start anew.
class TstSigefPoints : public QObject {
  Q_OBJECT
 private slots:
  void naming_data();
  void naming();
  void individualTool();
  void sizeStep();
  void namedBatch();
  void automaticBatch();
  void marksTakeTheNamedPointsElevation_data();
  void marksTakeTheNamedPointsElevation();
};

// start is the name as typed; emptyName takes its place when start is blank after trimming. The
// index counts the names taken before the one checked.
void TstSigefPoints::naming_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("emptyName");
  QTest::addColumn<int>("index");  // position in the running sequence
  QTest::addColumn<QString>("name");
  QTest::newRow("P-009 first") << "P-009"
                               << "01" << 0 << "P-009";
  QTest::newRow("P-009 second") << "P-009"
                                << "01" << 1 << "P-010";
  QTest::newRow("P-009 to 999") << "P-009"
                                << "01" << 990 << "P-999";
  // The three digits of 009 are a least width, not a limit: 9 + 991 = 1000 is written with four
  // digits, neither cut nor wrapped.
  QTest::newRow("P-009 to 1000") << "P-009"
                                 << "01" << 991 << "P-1000";
  QTest::newRow("M") << "M"
                     << "01" << 0 << "M1";
  QTest::newRow("M third") << "M"
                           << "01" << 2 << "M3";
  // Two spaces count as empty. The replacement 01 is split like a typed name and so brings its own
  // width of two.
  QTest::newRow("empty individual") << "  "
                                    << "01" << 0 << "01";
  QTest::newRow("empty individual next") << ""
                                         << "01" << 1 << "02";
  QTest::newRow("empty automatic") << ""
                                   << "1" << 1 << "2";
  QTest::newRow("12") << "12"
                      << "01" << 1 << "13";
  QTest::newRow("trimmed") << " AB-7 "
                           << "01" << 1 << "AB-8";
  // The digits are too many for a 32-bit int. The number then starts at 0 but the padding width
  // stays, and the name checked here is the second one taken.
  QTest::newRow("too large starts at 0") << "X99999999999"
                                         << "01" << 1 << "X00000000001";
  // U+0661 and U+0662 are the Arabic-Indic digits one and two. They are read as 12, and the next
  // name is written with ASCII digits.
  QTest::newRow("other decimal digits")
      << QString("V") + QChar(0x0661) + QChar(0x0662) << "01" << 1 << "V13";
}

void TstSigefPoints::naming() {
  QFETCH(QString, start);
  QFETCH(QString, emptyName);
  QFETCH(int, index);
  QFETCH(QString, name);
  SigefPointNames::Sequence s = SigefPointNames::split(start, emptyName);
  for (int i = 0; i < index; ++i) SigefPointNames::take(s);
  QCOMPARE(SigefPointNames::take(s), name);
}

void TstSigefPoints::individualTool() {
  CadCanvas c;
  c.currentLayer = "0";
  // The masks and the spacing are out of range: only the low eight bits of each mask are kept, so
  // 0x1ff becomes 0xff and 0x304 becomes 0x04, and the spacing of -3 becomes 0.
  c.startIndividualPoints("P-009", 812.5, 0.4, 0.6, 45, 0x1ff, 0x304, -3, true, true);
  QVERIFY(c.layerVisible.value("Pontuacao_SIGEF"));
  QCOMPARE(c.currentLayer, QString("0"));
  QCOMPARE(c.toolMode, 4);
  QCOMPARE(c.individualPrefix, QString("P-"));
  QCOMPARE(c.individualNextNumber, 9);
  QCOMPARE(c.individualNumberWidth, 3);
  QCOMPARE(c.individualNamePositions, 0xff);
  QCOMPARE(c.individualElevationPositions, 0x04);
  QCOMPARE(c.individualLabelSpacing, 0.0);
  QCOMPARE(c.individualMarkerSize, 0.4);
  QCOMPARE(c.individualTextHeight, 0.6);
  QCOMPARE(c.individualElevation, 812.5);
  // An empty name becomes 01, giving no prefix, number 1 and width 2. Negative sizes mean no
  // change, so the marker keeps 0.4 from the first call.
  c.startIndividualPoints("", 0, -1, -1, 0, 0, 0, 0, true, false);
  QCOMPARE(c.individualPrefix, QString());
  QCOMPARE(c.individualNextNumber, 1);
  QCOMPARE(c.individualNumberWidth, 2);
  QCOMPARE(c.individualMarkerSize, 0.4);  // remembered
}

void TstSigefPoints::sizeStep() {
  CadCanvas c;
  // A point on another layer shows how far a size change reaches: untouched by negative sizes,
  // rewritten by given ones.
  CadCanvas::SurveyPoint other;
  other.layer = "Levantamento";
  other.markerSize = 3;
  other.textHeight = 4;
  c.surveyPoints.push_back(other);
  const int depth = c.undoDepth();
  // Negative sizes: nothing changes and no snapshot.
  QCOMPARE(
      c.applyNamedPoints({{QPointF(50, 50), "V1"}}, 0, -1, -1, 0, 2, 0, 0, true, false, {}, {}, {}),
      1);
  QCOMPARE(c.undoDepth(), depth + 1);
  QCOMPARE(c.surveyPoints[0].markerSize, 3.0);
  QCOMPARE(c.surveyPoints[1].markerSize, c.pointMarkerSize);
  QCOMPARE(c.surveyPoints[1].textHeight, c.pointTextHeight);
  // Given sizes reach every point of every layer: two undo steps (sizes, then points).
  QCOMPARE(
      c.applyNamedPoints({{QPointF(80, 80), "V2"}}, 0, 0, 0.5, 0, 2, 0, 0, true, false, {}, {}, {}),
      1);
  // One step from the first call plus two from this one. A marker size of 0 counts as given and is
  // raised to 0.001.
  QCOMPARE(c.undoDepth(), depth + 3);
  QCOMPARE(c.pointMarkerSize, 0.001);
  for (const auto& p : c.surveyPoints) {
    QCOMPARE(p.markerSize, 0.001);
    QCOMPARE(p.textHeight, 0.5);
  }
  c.undo();
  QCOMPARE(int(c.surveyPoints.size()), 2);
  c.undo();
  QCOMPARE(c.surveyPoints[0].markerSize, 3.0);
}

void TstSigefPoints::namedBatch() {
  CadCanvas c;
  c.currentColor = QColor("#ff8800");
  CadCanvas::SurveyPoint surveyed;
  surveyed.layer = "Levantamento";
  surveyed.x = 100;
  surveyed.y = 100;
  CadCanvas::SurveyPoint sigef;
  sigef.layer = "Pontuacao_SIGEF";
  // Only 0.1 from where C goes, nearer than the 0.8 at which A snaps, so C staying at 200 shows
  // that the layer and not the distance rules this point out.
  sigef.x = 200.1;
  sigef.y = 200;
  c.surveyPoints.push_back(surveyed);
  c.surveyPoints.push_back(sigef);
  QCOMPARE(c.applyNamedPoints({}, 0, 1, 1, 0, 0, 0, 0, true, false, {}, {}, {}), 0);
  const int depth = c.undoDepth();
  // The last three lists go by point index: name positions, extra label spacing, rotations. They
  // may be shorter than the batch: B has no rotation of its own and takes the common 30, and C
  // takes the common values throughout.
  const int n = c.applyNamedPoints(
      {{QPointF(100.8, 100), "A"}, {QPointF(101.2, 100), "B"}, {QPointF(200, 200), "C"}}, 7, -1, -1,
      30, 0x104, 0x302, 0.5, false, true, {3, 8}, {0.25, -1}, {10});
  QCOMPARE(n, 3);
  QCOMPARE(c.undoDepth(), depth + 1);
  const auto& a = c.surveyPoints[2];
  const auto& b = c.surveyPoints[3];
  const auto& cc = c.surveyPoints[4];
  QCOMPARE(QPointF(a.x, a.y), QPointF(100, 100));    // 0.8 m: snapped
  QCOMPARE(QPointF(b.x, b.y), QPointF(101.2, 100));  // 1.2 m: kept
  QCOMPARE(QPointF(cc.x, cc.y), QPointF(200, 200));  // SIGEF points are never snapped to
  QCOMPARE(a.namePositions, 1 << 3);
  QCOMPARE(b.namePositions, 0x04);  // index 8 falls back
  QCOMPARE(cc.namePositions, 0x04);
  QCOMPARE(a.elevationPositions, 0x02);
  QCOMPARE(a.textRotation, 10.0);
  QCOMPARE(b.textRotation, 30.0);
  // The listed spacing is added to the common one, 0.5 + 0.25; B's -1 is not subtracted and leaves
  // 0.5.
  QCOMPARE(a.labelSpacing, 0.75);
  QCOMPARE(b.labelSpacing, 0.5);
  QCOMPARE(cc.labelSpacing, 0.5);
  QCOMPARE(a.layer, QString("Pontuacao_SIGEF"));
  QCOMPARE(a.color, QColor("#ff8800"));
  QCOMPARE(a.elevation, 7.0);
  QVERIFY(!a.showName && a.showElevation);
  QVERIFY(c.modified);
}

void TstSigefPoints::automaticBatch() {
  CadCanvas c;
  // The ring repeats its first vertex at the end, which must not be marked twice: six entries give
  // five points.
  std::vector<QPointF> ring{QPointF(0, 0),  QPointF(10, 0), QPointF(10, 10),
                            QPointF(5, 15), QPointF(0, 10), QPointF(0, 0)};
  QCOMPARE(
      c.applyAutomaticPoints({QPointF(0, 0)}, QPointF(), "M", 0, -1, -1, 0, 0, 0, 0, true, false),
      0);
  // Start next to the last vertex: names run backward along the ring.
  QCOMPARE(c.applyAutomaticPoints(ring, QPointF(0, 9), "M-08", 0, -1, -1, 0, 0, 0, 0, true, false),
           5);
  QCOMPARE(int(c.surveyPoints.size()), 5);
  QCOMPARE(c.surveyPoints[0].name, QString("M-08"));
  // (0, 10) is the vertex nearest to the start point (0, 9). From there the order is (5, 15), (10,
  // 10), (10, 0), (0, 0), so M-12 falls on the ring's first vertex.
  QCOMPARE(QPointF(c.surveyPoints[0].x, c.surveyPoints[0].y), QPointF(0, 10));
  QCOMPARE(c.surveyPoints[4].name, QString("M-12"));
  QCOMPARE(QPointF(c.surveyPoints[4].x, c.surveyPoints[4].y), QPointF(0, 0));
  // Start at the first vertex: forward, empty name counts from 1.
  QCOMPARE(c.applyAutomaticPoints({QPointF(50, 0), QPointF(60, 0)}, QPointF(50, 1), "", 0, -1, -1,
                                  0, 0, 0, 0, true, false),
           2);
  QCOMPARE(c.surveyPoints[5].name, QString("1"));
  QCOMPARE(c.surveyPoints[6].name, QString("2"));
}

void TstSigefPoints::marksTakeTheNamedPointsElevation_data() {
  QTest::addColumn<bool>("automatic");
  // Both values are needed: with 0 alone, taking the typed value would look the same as copying
  // the surveyed point's missing elevation, which is 0 too.
  QTest::addColumn<double>("typed");  // the dialog's "Cota Z"
  QTest::newRow("named batch, Cota Z 0") << false << 0.0;
  QTest::newRow("named batch, Cota Z 5") << false << 5.0;
  QTest::newRow("automatic batch, Cota Z 0") << true << 0.0;
  QTest::newRow("automatic batch, Cota Z 5") << true << 5.0;
}

// A mark on a surveyed point with an elevation takes that elevation; marks on a point
// without one, or on no point, take the dialog's.
void TstSigefPoints::marksTakeTheNamedPointsElevation() {
  QFETCH(bool, automatic);
  QFETCH(double, typed);
  CadCanvas c;
  const auto surveyed = [&](double x, double y, double z) {
    CadCanvas::SurveyPoint p;
    p.layer = "Levantamento";
    p.x = x;
    p.y = y;
    p.elevation = z;
    c.surveyPoints.push_back(p);
  };
  surveyed(0, 0, 812.45);
  surveyed(100, 0, 0);       // no elevation measured
  surveyed(100, 100, -3.5);  // below the datum: an elevation too
  // The first three lie about 0.45, 0.3 and 0.2 from a surveyed point, so they also snap to its
  // exact coordinates; the fourth is 100 from its nearest neighbour and stays put.
  const std::vector<QPointF> at{QPointF(0.4, 0.2), QPointF(100, 0.3), QPointF(99.8, 100),
                                QPointF(0, 100)};
  if (automatic) {
    // The start point is nearest to the ring's first vertex, so names run forward and one expected
    // list serves both branches.
    std::vector<QPointF> ring(at.begin(), at.end());
    QCOMPARE(
        c.applyAutomaticPoints(ring, QPointF(0, 0), "M-01", typed, -1, -1, 0, 0, 0, 0, true, true),
        4);
  } else {
    QCOMPARE(
        c.applyNamedPoints({{at[0], "M-01"}, {at[1], "M-02"}, {at[2], "M-03"}, {at[3], "M-04"}},
                           typed, -1, -1, 0, 0, 0, 0, true, true, {}, {}, {}),
        4);
  }
  QStringList got;
  for (std::size_t i = 3; i < c.surveyPoints.size(); ++i) {
    const auto& p = c.surveyPoints[i];
    got << QStringLiteral("%1 %2 %3 %4").arg(p.name).arg(p.x).arg(p.y).arg(p.elevation);
  }
  const QString t = QString::number(typed);
  QCOMPARE(got, (QStringList{"M-01 0 0 812.45", "M-02 100 0 " + t, "M-03 100 100 -3.5",
                             "M-04 0 100 " + t}));
}

QTEST_MAIN(TstSigefPoints)
#include "tst_sigef_points.moc"
