// Snapping and the hit tests through the spatial index against linear scans of whole
// containers: the same point or index, bit for bit, on random drawings with hidden and
// locked layers and shared vertices, at three zooms, and after every kind of edit.
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "tests/common/CanvasReference.h"

namespace {
const QStringList kLayers{"0", "A", "oculta", "travada"};

void randomDrawing(CadCanvas& c, QRandomGenerator& r, int lines) {
  c.layerVisible.insert("A", true);
  c.layerVisible.insert("oculta", false);
  c.layerVisible.insert("travada", true);
  c.layerLocked.insert("travada", true);
  std::vector<QPointF> shared;
  for (int i = 0; i < lines; ++i) {
    CadCanvas::Vertices v;
    QPointF p(r.bounded(1000.0), r.bounded(1000.0));
    const int n = 1 + r.bounded(40);
    for (int k = 0; k < n; ++k) {
      // Some vertices repeat one of another polyline, some repeat the previous one.
      if (!shared.empty() && r.bounded(10) == 0) p = shared[r.bounded(int(shared.size()))];
      else if (r.bounded(12) != 0) p += QPointF(r.bounded(40.0) - 20, r.bounded(40.0) - 20);
      v << p;
      shared.push_back(p);
    }
    if (n >= 4 && r.bounded(3) == 0) v << v.first();  // closed
    CadCanvas::LineStyle st;
    st.weightMm = r.bounded(4) == 0 ? 2.0 : 0.25;
    c.appendPolyline(v, QColor(Qt::white), kLayers[r.bounded(kLayers.size())], st);
  }
  // Some polylines beyond the side lists count as visible and unpickable-free.
  for (int i = 0; i < 5; ++i) c.polylines.push_back({QPointF(r.bounded(1000.0), r.bounded(1000.0)), QPointF(r.bounded(1000.0), r.bounded(1000.0))});
  for (int i = 0; i < lines / 2; ++i) {
    CadCanvas::SurveyPoint s;
    s.x = r.bounded(1000.0);
    s.y = r.bounded(1000.0);
    if (r.bounded(5) == 0 && !shared.empty()) {
      s.x = shared[r.bounded(int(shared.size()))].x();
      s.y = shared[r.bounded(int(shared.size()))].y();
    }
    s.markerSize = r.bounded(3) == 0 ? 4.0 : 0.5;
    s.layer = kLayers[r.bounded(kLayers.size())];
    c.surveyPoints.push_back(s);
  }
  const QStringList texts{"M", "Lote 12", "Confrontante: Fazenda Boa Vista", "WWWWWWWWWW", "duas\nlinhas",
                          "com\ttab", QString(150, QLatin1Char('x')), "Área = 12,5 ha"};
  for (int i = 0; i < lines / 3; ++i) {
    CadCanvas::TextLabel t;
    t.x = r.bounded(1000.0);
    t.y = r.bounded(1000.0);
    t.text = texts[r.bounded(texts.size())];
    t.height = r.bounded(3) == 0 ? 0.05 : 0.5 + r.bounded(6.0);
    t.rotation = r.bounded(4) == 0 ? r.bounded(360.0) : 0;
    t.horizontalAlign = r.bounded(5);
    t.verticalAlign = r.bounded(4);
    t.layer = kLayers[r.bounded(kLayers.size())];
    if (r.bounded(4) == 0) t.infoRole = "confrontante_1";
    c.textLabels.push_back(t);
  }
  for (int i = 0; i < 10; ++i) {
    CadCanvas::TableEntity t = CadCanvas::buildTableEntity("T", {}, {"a", "b"}, {{"1", "2"}}, {}, 2);
    t.originX = r.bounded(1000.0);
    t.originY = r.bounded(1000.0);
    t.layer = kLayers[r.bounded(kLayers.size())];
    c.tables.push_back(t);
  }
}

struct View {
  double scale, panX, panY;
};

void setView(CadCanvas& c, const View& v) {
  c.viewScale = v.scale;
  c.panX = v.panX;
  c.panY = v.panY;
}

QPointF queryPoint(const CadCanvas& c, QRandomGenerator& r) {
  if (r.bounded(2) == 0 && !c.polylines.empty()) {
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(r.bounded(int(c.polylines.size()))));
    if (!v.isEmpty())
      return c.toScreen(v.at(r.bounded(int(v.size())))) + QPointF(r.bounded(30.0) - 15, r.bounded(30.0) - 15);
  }
  return QPointF(r.bounded(double(c.width())), r.bounded(double(c.height())));
}

bool same(const QPointF& a, const QPointF& b) {
  return std::memcmp(&a, &b, sizeof(QPointF)) == 0 || (a.x() == b.x() && a.y() == b.y());
}

// Compares everything for n queries; the first difference fails the test.
void compareAll(CadCanvas& c, QRandomGenerator& r, int n, const char* where) {
  for (int q = 0; q < n; ++q) {
    const QPointF p = queryPoint(c, r);
    const QPointF w = c.toWorld(p);
    const QPointF a = c.snapped(w), b = CanvasReference::snapped(c, w);
    if (!same(a, b))
      QFAIL(qPrintable(QStringLiteral("%1: snapped(%2,%3) index %4,%5 scan %6,%7")
                           .arg(where).arg(w.x(), 0, 'g', 17).arg(w.y(), 0, 'g', 17)
                           .arg(a.x(), 0, 'g', 17).arg(a.y(), 0, 'g', 17).arg(b.x(), 0, 'g', 17).arg(b.y(), 0, 'g', 17)));
    if (q % 4 != 0) continue;  // the hit tests run per click, not per move
    QCOMPARE(c.hitObject(p, false, false), CanvasReference::hitObject(c, p, false, false));
    QCOMPARE(c.hitObject(p, false, true), CanvasReference::hitObject(c, p, false, true));
    QCOMPARE(c.hitObject(p, true, true), CanvasReference::hitObject(c, p, true, true));
    QCOMPARE(c.hitObject(p, true, false), CanvasReference::hitObject(c, p, true, false));
    QCOMPARE(c.hitObjectVertex(p), CanvasReference::hitObjectVertex(c, p));
    QCOMPARE(c.vertexUnderScreen(p), CanvasReference::vertexUnderScreen(c, p));
    QCOMPARE(c.lineUnderScreen(p), CanvasReference::lineUnderScreen(c, p));
    QCOMPARE(c.hitTable(p), CanvasReference::hitTable(c, p));
    QCOMPARE(c.hitSurveyPoint(p), CanvasReference::hitSurveyPoint(c, p));
    QCOMPARE(c.nearestSurveyPointAt(p), CanvasReference::nearestSurveyPointAt(c, p));
    if (q % 8 == 0) QCOMPARE(c.hitTextLabel(p), CanvasReference::hitTextLabel(c, p));
  }
}

struct Switches {
  bool snap, wide, nearest, perpendicular, midpoint;
  int mode;
};

void applySwitches(CadCanvas& c, const Switches& s) {
  c.snapEnabled = s.snap;
  c.wideSnap = s.wide;
  c.nearestSnap = s.nearest;
  c.perpendicularSnap = s.perpendicular;
  c.midpointSnapArmed = s.midpoint;
  c.toolMode = s.mode;
  c.polylineInProgress.clear();
  if (s.mode == 3) c.polylineInProgress = {QPointF(500, 500), QPointF(510, 505), QPointF(520, 490)};
}
}  // namespace

class TestCanvasSpatialIndex : public QObject {
  Q_OBJECT
 private slots:
  void differential_data() {
    QTest::addColumn<bool>("snap");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("nearest");
    QTest::addColumn<bool>("perpendicular");
    QTest::addColumn<bool>("midpoint");
    QTest::addColumn<int>("mode");
    QTest::newRow("all off") << false << false << false << false << false << 0;
    QTest::newRow("snap") << true << false << false << false << false << 0;
    QTest::newRow("snap nearest") << true << false << true << false << false << 0;
    QTest::newRow("nearest alone") << false << false << true << false << false << 0;
    QTest::newRow("wide nearest perpendicular, drawing") << false << true << true << true << false << 3;
    QTest::newRow("snap perpendicular, drawing") << true << false << false << true << false << 3;
    QTest::newRow("perpendicular alone, drawing") << false << false << false << true << false << 3;
    QTest::newRow("midpoint once") << true << false << false << false << true << 3;
  }
  void differential() {
    QFETCH(bool, snap);
    QFETCH(bool, wide);
    QFETCH(bool, nearest);
    QFETCH(bool, perpendicular);
    QFETCH(bool, midpoint);
    QFETCH(int, mode);
    QRandomGenerator r(4711);
    CadCanvas c;
    c.resize(800, 600);
    randomDrawing(c, r, 300);
    applySwitches(c, {snap, wide, nearest, perpendicular, midpoint, mode});
    const View views[] = {{0.7, -350, 350}, {4.0, -2000, 2000}, {40.0, -20000, 20000}};
    for (const View& v : views) {
      setView(c, v);
      compareAll(c, r, 3400, "view");
    }
  }

  // Every kind of change reaches the index; a vertex move re-indexes one polyline only.
  void edits() {
    QRandomGenerator r(99);
    CadCanvas c;
    c.resize(800, 600);
    randomDrawing(c, r, 200);
    applySwitches(c, {true, false, true, false, false, 0});
    setView(c, {4.0, -2000, 2000});
    compareAll(c, r, 500, "start");
    const int builds = c.index().fullBuilds();

    c.pushUndo();
    c.polylines[7][0] += QPointF(3, -2);  // a grip-like move without a new snapshot
    compareAll(c, r, 500, "vertex moved");
    QCOMPARE(c.index().fullBuilds(), builds);

    c.pushUndo();
    c.appendPolyline({QPointF(500, 500), QPointF(520, 520)}, Qt::red, "0", {});
    compareAll(c, r, 500, "appended");

    c.pushUndo();
    c.removePolylineIndices({3, 50, 51});
    compareAll(c, r, 500, "removed");

    c.pushUndo();
    c.surveyPoints[2].x += 5;
    c.tables[1].originY -= 7;
    c.textLabels[3].text = "outro texto bem mais comprido";
    c.textLabels[4].x += 30;
    compareAll(c, r, 500, "point and table moved");

    c.layerVisible["A"] = false;
    c.layerLocked["0"] = true;
    compareAll(c, r, 500, "layers switched");

    c.undo();
    compareAll(c, r, 500, "undo");
    c.undo();
    c.undo();
    compareAll(c, r, 500, "undo three");
    c.redo();
    compareAll(c, r, 500, "redo");

    const QByteArray json = QJsonDocument(c.documentToJson(QString())).toJson();
    QVERIFY(c.documentFromJson(json, QString()));
    setView(c, {4.0, -2000, 2000});
    compareAll(c, r, 500, "reloaded");
  }

  // Coordinates that compare unordered or lie far out never break the index's answers.
  void hostileCoordinates() {
    CadCanvas c;
    c.resize(400, 300);
    c.appendPolyline({QPointF(0, 0), QPointF(qQNaN(), 1), QPointF(10, 10)}, Qt::white, "0", {});
    c.appendPolyline({QPointF(1e300, 0), QPointF(-1e300, 5)}, Qt::white, "0", {});
    c.appendPolyline({QPointF(qInf(), 0), QPointF(3, 3)}, Qt::white, "0", {});
    c.appendPolyline({QPointF(2, 2)}, Qt::white, "0", {});
    c.snapEnabled = true;
    c.nearestSnap = true;
    QRandomGenerator r(5);
    setView(c, {10, 0, 0});
    compareAll(c, r, 400, "hostile");
  }
};

QTEST_MAIN(TestCanvasSpatialIndex)
#include "tst_canvas_spatial_index.moc"
