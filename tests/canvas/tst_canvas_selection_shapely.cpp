// Window and crossing selection, and the area passes of hitObject, against shapely on
// the same widget coordinates: box.covers(line) for a window, line.intersects(box) for
// a crossing rectangle; contains and the smallest area for a click inside parcels.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "tests/common/RunTool.h"

namespace {
// Uses the canvas's own toScreen, so the oracle judges the same widget coordinates as the canvas
// and its distance of 6 is in pixels.
QJsonArray screenLine(const CadCanvas& c, const CadCanvas::Vertices& v) {
  QJsonArray a;
  for (const QPointF& p : v) {
    const QPointF s = c.toScreen(p);
    a.append(QJsonArray{s.x(), s.y()});
  }
  return a;
}

// Runs an oracle script over the JSON input; its answer is one JSON array.
QJsonArray oracle(const char* code, const QJsonObject& input) {
  // A failed script gives a warning and, without valid JSON, an empty array, which the callers'
  // size comparison then catches.
  const RunTool::Result res =
      RunTool::python(QString::fromLatin1(code), {}, QJsonDocument(input).toJson());
  if (!res.started || res.exitCode != 0) qWarning("%s", res.err.constData());
  return QJsonDocument::fromJson(res.out).array();
}

// The drag direction picks the rule: from (300, 200) to (100, 50) runs leftwards, so touching the
// box 100..300 by 50..200 is enough; the same box dragged rightwards must cover the whole line. A
// single vertex becomes a Point, since a LineString needs two.
const char* kSelectionOracle = R"(
import json, sys
from shapely.geometry import LineString, Point, box
d = json.load(sys.stdin)
out = []
for r in d["rects"]:
    b = box(min(r[0], r[2]), min(r[1], r[3]), max(r[0], r[2]), max(r[1], r[3]))
    crossing = r[2] < r[0]
    sel = []
    for i, l in enumerate(d["lines"]):
        g = LineString(l) if len(l) > 1 else Point(l[0])
        if (g.intersects(b) if crossing else b.covers(g)):
            sel.append(i)
    out.append(sel)
print(json.dumps(out))
)";

// Edges of closed outlines come first, then interiors, then any line from the last index down. A
// parcel of area 5000 with its edge 4 px from the click thus beats one of area 300 that contains
// the click but has its edge 10 px away. Within the first two passes the smallest area wins, and
// on equal areas the higher index stays.
const char* kAreaOracle = R"(
import json, sys
from shapely.geometry import LineString, Point, Polygon
d = json.load(sys.stdin)
lines = d["lines"]
closed = d["closed"]
out = []
for p in d["clicks"]:
    pt = Point(p)
    found = -1
    for test in ("edge", "inside"):
        best = None
        for i in range(len(lines) - 1, -1, -1):
            if not closed[i]:
                continue
            hit = LineString(lines[i]).distance(pt) <= 6 if test == "edge" else Polygon(lines[i]).contains(pt)
            if hit:
                a = Polygon(lines[i]).area
                if best is None or a < best:
                    best, found = a, i
        if found >= 0:
            break
    if found < 0:
        for i in range(len(lines) - 1, -1, -1):
            if LineString(lines[i]).distance(pt) <= 6:
                found = i
                break
    out.append(found)
print(json.dumps(out))
)";
}  // namespace

// Each test builds a random scene, records what the canvas picks, then sends the same lines and
// gestures to a Python script in one run and compares answer by answer. Objects are matched by
// index, so every polyline must be added to the canvas and to the JSON list in the same order.
// Fixed seeds repeat the same scene on each run.
class TestCanvasSelectionShapely : public QObject {
  Q_OBJECT
 private slots:
  void windowAndCrossing() {
    QRandomGenerator r(2024);
    CadCanvas c;
    c.resize(800, 600);
    c.viewScale = 0.8;
    c.panX = -400;
    c.panY = 400;
    QJsonArray lines;
    for (int i = 0; i < 150; ++i) {
      CadCanvas::Vertices v;
      QPointF p(r.bounded(1000.0), r.bounded(700.0));
      // One to eight vertices, so lone points are tested as well as lines.
      const int n = 1 + r.bounded(8);
      for (int k = 0; k < n; ++k) {
        v << p;
        p += QPointF(r.bounded(160.0) - 80, r.bounded(160.0) - 80);
      }
      c.appendPolyline(v, Qt::white, "0", {});
      lines.append(screenLine(c, v));
    }
    QJsonArray rects;
    std::vector<std::set<int>> got;
    for (int k = 0; k < 200; ++k) {
      const QPointF a(r.bounded(800.0), r.bounded(600.0)), b(r.bounded(800.0), r.bounded(600.0));
      rects.append(QJsonArray{a.x(), a.y(), b.x(), b.y()});
      // Every rectangle starts from an empty, non-additive selection; otherwise earlier picks
      // would remain in the result. The start point and the open flag are set directly, and
      // finishSelection receives the release point.
      c.clearAllSelections();
      c.selectionAdditive = false;
      c.rubberBandStart = a;
      c.selectionWindowOpen = true;
      c.finishSelection(b);
      got.push_back(c.selectedObjects);
    }
    const QJsonArray expected = oracle(kSelectionOracle, {{"lines", lines}, {"rects", rects}});
    // Stops here when the oracle gave no answers; the loop below would otherwise compare nothing
    // and pass.
    QCOMPARE(expected.size(), int(got.size()));
    int nonEmpty = 0;
    for (int k = 0; k < expected.size(); ++k) {
      std::set<int> want;
      for (const QJsonValue& v : expected.at(k).toArray()) want.insert(v.toInt());
      if (!want.empty()) ++nonEmpty;
      QCOMPARE(got[std::size_t(k)], want);
    }
    QVERIFY(nonEmpty > 50);  // the rectangles did select things
  }

  void areaPasses() {
    QRandomGenerator r(77);
    CadCanvas c;
    c.resize(800, 600);
    // With this scale and pan, world (400, 300) sits at the middle of the 800 x 600 view, so the
    // parcel centres fall within the view.
    c.viewScale = 1;
    c.panX = -400;
    c.panY = 300;
    QJsonArray lines, closed;
    for (int i = 0; i < 60; ++i) {
      // Star-shaped parcels (simple polygons), some left open.
      const QPointF centre(r.bounded(800.0), r.bounded(600.0));
      const int n = 3 + r.bounded(6);
      const double radius = 10 + r.bounded(150.0);
      std::vector<double> angles;
      for (int k = 0; k < n; ++k) angles.push_back(r.bounded(2 * M_PI));
      std::sort(angles.begin(), angles.end());
      CadCanvas::Vertices v;
      for (double a : angles) {
        // Each vertex lies between half and the full radius, which gives uneven outlines with
        // dents.
        const double rr = radius * (0.5 + r.bounded(0.5));
        v << centre + QPointF(rr * std::cos(a), rr * std::sin(a));
      }
      const bool isClosed = r.bounded(5) != 0;
      // Repeating the first vertex is what closes an outline; about one in five is left open and
      // can only be found by the last pass.
      if (isClosed) v << v.first();
      c.appendPolyline(v, Qt::white, "0", {});
      lines.append(screenLine(c, v));
      // A closed triangle has four entries, the fewest this flag accepts.
      closed.append(isClosed && v.size() >= 4);
    }
    QJsonArray clicks;
    std::vector<int> got;
    for (int k = 0; k < 1500; ++k) {
      const QPointF p(r.bounded(800.0), r.bounded(600.0));
      clicks.append(QJsonArray{p.x(), p.y()});
      // Gives the index of the polyline hit or a negative value for none; the oracle answers -1 in
      // that case.
      got.push_back(c.hitObject(p, true, false));
    }
    const QJsonArray expected =
        oracle(kAreaOracle, {{"lines", lines}, {"closed", closed}, {"clicks", clicks}});
    QCOMPARE(expected.size(), int(got.size()));
    int inside = 0;
    for (int k = 0; k < expected.size(); ++k) {
      // Counts edge and open line hits too, not only clicks within a parcel.
      if (got[std::size_t(k)] >= 0) ++inside;
      QCOMPARE(got[std::size_t(k)], expected.at(k).toInt());
    }
    // More than a fifth of the 1500 clicks must hit something, so agreement cannot come mainly
    // from misses.
    QVERIFY(inside > 300);
  }
};

QTEST_MAIN(TestCanvasSelectionShapely)
#include "tst_canvas_selection_shapely.moc"
