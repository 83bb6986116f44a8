// The DXF reader against outside tools: the colour palette, object coordinate systems and
// bulge arcs of ezdxf; files written by ezdxf in four versions; GDAL's DXF test files and a
// file of nested blocks read to what ezdxf's drawing add-on shows (geometry, layer and
// colour of every entity, block references expanded), with what a frozen insertion hides
// and what paper space holds left out of the model; a file written by ogr2ogr read to what
// ogrinfo prints.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gis/DxfDrawing.h"
#include "gis/DxfImport.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace {
// Runs a Python snippet and parses what it prints as JSON, an array or an object. A failing script
// or unreadable output is not an error here: it ends as an empty object, whose toArray() is an
// empty array too. Callers must therefore check the size or emptiness of the answer before they
// index into it.
QJsonValue runJson(const char* code, const QStringList& args, const QByteArray& input = {}) {
  const RunTool::Result r = RunTool::python(code, args, input);
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).isArray()
             ? QJsonValue(QJsonDocument::fromJson(r.out).array())
             : QJsonValue(QJsonDocument::fromJson(r.out).object());
}
double dist(const QPointF& a, double x, double y) {
  return std::hypot(a.x() - x, a.y() - y);
}
}  // namespace

namespace {
// The distance from p to the polyline through pts.
double toPolyline(const QPointF& p, const std::vector<QPointF>& pts) {
  // Stays infinite for an empty polyline, so nothing is ever within tolerance of one.
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const QPointF& a = pts[i];
    // The last point is paired with itself. This adds nothing to a longer polyline but lets one of
    // a single point have a distance at all.
    const QPointF& b = pts[i + 1 < pts.size() ? i + 1 : i];
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), l2 = dx * dx + dy * dy;
    // A segment of no length has no direction to project on, so t is 0 and the distance is to the
    // point a itself.
    double t = l2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / l2 : 0;
    // Keeps the foot of the perpendicular on the segment. From (0, 0) to (10, 0) the point (12, 0)
    // gives t = 1.2, cut to 1, and so a distance of 2 to the end rather than 0 to the endless
    // line.
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy)));
  }
  return best;
}
// Both ways: every point of each within tol of the other.
bool sameLine(const std::vector<QPointF>& ours, const std::vector<QPointF>& theirs, double tol) {
  // Vertices are measured against segments, not against vertices, so two flattenings of one arc
  // with different steps still agree. Direction and starting vertex play no part.
  for (const QPointF& p : ours)
    if (toPolyline(p, theirs) > tol) return false;
  // Needed as well: a line that covers just a part of the other passes the first loop, and only
  // the far vertices of the longer one show the difference.
  for (const QPointF& p : theirs)
    if (toPolyline(p, ours) > tol) return false;
  return true;
}
// Each item is an array that starts with x and y; further numbers in it are ignored.
std::vector<QPointF> pointsOf(const QJsonArray& a) {
  std::vector<QPointF> out;
  for (const QJsonValue& v : a)
    out.emplace_back(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
  return out;
}
}  // namespace

// The slots run in the order of their declaration, after initTestCase. Only drawnAsEzdxfDrawsThem
// depends on what initTestCase leaves in dir_ and drawn_; the other tests make their own data.
class TstDxfOracles : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // The key is the bare file name, the same text that the data rows carry. It is filled once in
  // initTestCase and only read afterwards.
  QMap<QString, QJsonObject> drawn_;  // what ezdxf's drawing add-on shows, by file

 private slots:
  // Qt Test calls this by its name before the other slots, and a failure in it keeps them from
  // running.
  void initTestCase();
  void palette();
  void objectCoordinates();
  void bulgeArcs();
  // A slot ending in _data supplies the rows for the slot of the same name without the ending,
  // which then runs once for each row.
  void ezdxfFiles_data();
  void ezdxfFiles();
  void drawnAsEzdxfDrawsThem_data();
  void drawnAsEzdxfDrawsThem();
  void ogrFile();
};

// A file of nested blocks by ezdxf, then ezdxf's drawing of it and of GDAL's files, once.
void TstDxfOracles::initTestCase() {
  QVERIFY(dir_.isValid());
  const QString blocks = dir_.filePath("blocos.dxf");
  // Colour 0 is BYBLOCK and 256 BYLAYER, so the block LOTE takes a different colour at each
  // insertion: on "Marcos" with 256 its BYBLOCK parts become the layer's true colour, #0a78c8. The
  // base point (5, 5) is subtracted first, so the corner (0, 0) of the lot inserted at (500000,
  // 7600000) falls at (499995, 7599995). The insertion with extrusion (0, 0, -1) has its x axis
  // reversed and lands near x = -500200.
  const char* make = R"(
import sys, ezdxf
doc = ezdxf.new('R2013')
doc.layers.add('Cerca', color=1)
doc.layers.add('Rio', color=5)
doc.layers.add('Marcos', true_color=ezdxf.rgb2int((10, 120, 200)))
inner = doc.blocks.new('MARCO', base_point=(0, 0))
inner.add_circle((0, 0), 1.5)
inner.add_arc((0, 0), 2.5, 30, 150, dxfattribs={'color': 0})
inner.add_line((-3, 0), (3, 0), dxfattribs={'color': 3})
inner.add_text('M', dxfattribs={'height': 1.2, 'insert': (0.5, 0.5)})
outer = doc.blocks.new('LOTE', base_point=(5, 5))
outer.add_lwpolyline([(0, 0, 0.4), (20, 0, 0), (20, 10, -1), (0, 10, 0)], format='xyb', close=True,
                     dxfattribs={'color': 0})
outer.add_blockref('MARCO', (0, 0), dxfattribs={'layer': 'Cerca', 'color': 0})
outer.add_blockref('MARCO', (20, 10), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 45})
outer.add_mtext('Lote {\\fArial|b1;7}', dxfattribs={'insert': (8, 4), 'char_height': 1, 'layer': 'Rio'})
outer.add_point((10, 5), dxfattribs={'color': 0})
h = outer.add_hatch(color=0)
h.paths.add_polyline_path([(2, 2), (6, 2), (6, 6)], is_closed=True)
msp = doc.modelspace()
msp.add_blockref('LOTE', (500000, 7600000), dxfattribs={'layer': 'Marcos', 'color': 256})
msp.add_blockref('LOTE', (500100, 7600000), dxfattribs={'layer': 'Rio', 'color': 30, 'rotation': 90})
msp.add_blockref('LOTE', (500200, 7600000), dxfattribs={'extrusion': (0, 0, -1), 'color': 6})
msp.add_blockref('MARCO', (500300, 7600000), dxfattribs={'layer': 'Cerca', 'xscale': 3, 'yscale': 3})
msp.add_circle((500400, 7600000), 4, dxfattribs={'color': 0, 'layer': 'Rio'})
msp.add_text('%%UEstrada%%u  %%OVicinal%%o', dxfattribs={'height': 2, 'insert': (500400, 7600010)})
doc.saveas(sys.argv[1])
)";
  const RunTool::Result made = RunTool::python(QString::fromUtf8(make), {blocks});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  // Nested insertions on frozen, off and plain layers, and paper space.
  const QString frozen = dir_.filePath("gelo.dxf");
  const RunTool::Result made2 =
      RunTool::run(TestPaths::python(), {TestPaths::data("gis/dxf_frozen_paper.py"), frozen});
  QVERIFY2(made2.exitCode == 0, made2.err.constData());
  // Names without case, invisible entities and attributes, arrays, several layouts.
  const QString names = dir_.filePath("nomes.dxf");
  const RunTool::Result made3 =
      RunTool::run(TestPaths::python(), {TestPaths::data("gis/dxf_names_arrays.py"), names});
  QVERIFY2(made3.exitCode == 0, made3.err.constData());
  // The order matters: the oracle's answers are paired with these files by position further down.
  QStringList files{blocks, frozen, names};
  for (const char* f : {"attrib.dxf", "frozen-off.dxf", "byblock-bylayer.dxf", "ocs2wcs3.dxf",
                        "LWPOLYLINE-OCS.dxf"})
    files << TestPaths::data(QStringLiteral("gis/dxf-gdal/") + QLatin1String(f));
  QStringList args{TestPaths::data("gis/dxf_drawing_oracle.py")};
  // One run of the script draws all the files, so Python and ezdxf are started once for the whole
  // table of rows.
  const RunTool::Result r = RunTool::run(TestPaths::python(), args + files);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // One JSON object is expected on each line. Without trimmed() the newline at the end would give
  // an additional empty line and upset the count.
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  // Guards the index into lines below, and with it the pairing of answers and files.
  QCOMPARE(lines.size(), files.size());
  for (int i = 0; i < files.size(); ++i)
    drawn_.insert(QFileInfo(files[i]).fileName(), QJsonDocument::fromJson(lines[i]).object());
}

void TstDxfOracles::drawnAsEzdxfDrawsThem_data() {
  // Each name has to be among the files drawn in initTestCase, else drawn_ has no entry and the
  // row fails at its first check.
  QTest::addColumn<QString>("file");
  QTest::newRow("attrib.dxf: attributes, circles in blocks") << "attrib.dxf";
  QTest::newRow("frozen-off.dxf: nested blocks on frozen and off layers") << "frozen-off.dxf";
  QTest::newRow("byblock-bylayer.dxf: BYBLOCK and BYLAYER colours") << "byblock-bylayer.dxf";
  QTest::newRow("ocs2wcs3.dxf: a block on a red layer, object coordinates") << "ocs2wcs3.dxf";
  QTest::newRow("LWPOLYLINE-OCS.dxf") << "LWPOLYLINE-OCS.dxf";
  QTest::newRow("nested blocks by ezdxf") << "blocos.dxf";
  QTest::newRow("frozen, off and plain insertions, paper space, by ezdxf") << "gelo.dxf";
  QTest::newRow("names without case, invisible, arrays, layouts, by ezdxf") << "nomes.dxf";
}

// Every entity as ezdxf's drawing add-on draws it: the same lines (within the flattening of
// arcs), texts, points and hatches, each on the layer and in the colour ezdxf resolves, and
// what is not read counted as what ezdxf has of other kinds.
void TstDxfOracles::drawnAsEzdxfDrawsThem() {
  QFETCH(QString, file);
  const QJsonObject o = drawn_.value(file);
  QVERIFY(!o.isEmpty());
  // The generated files lie in the temporary directory and the rest in GDAL's data. A name is
  // looked up in the temporary directory first.
  const QString path = QFileInfo::exists(dir_.filePath(file))
                           ? dir_.filePath(file)
                           : TestPaths::data("gis/dxf-gdal/" + file);
  DxfImport::Result r;
  QString error;
  QVERIFY2(DxfImport::importDxf(path, r, &error), qPrintable(error));
  // The counts below are compared exactly, so a result marked as truncated is refused at once.
  QVERIFY(!r.truncated);

  // What a frozen insertion holds is on its frozen layer, what is marked invisible on the
  // hidden layer of such records, and each record is shown exactly when a CAD program shows
  // it (a later entry of a layer replaces the state of an earlier one).
  QHash<QString, bool> shown;
  for (const DxfImport::Layer& u : r.layers) shown.insert(u.name, u.visible);
  // Gives the layer on which the reader is expected to put an entity of ezdxf's. The order of the
  // tests is the rule: the invisible mark wins over a frozen insertion, and that wins over the
  // entity's own layer.
  const auto layerOf = [&r](const QJsonObject& e) {
    if (e["invisible"].toBool()) return r.invisibleLayer;
    return e["frozen_by"].isString() ? e["frozen_by"].toString() : e["layer"].toString();
  };
  int visible = 0, frozen = 0, invisible = 0;
  QStringList frozenLayers;
  for (const char* kind : {"lines", "texts", "points", "hatches"})
    for (const QJsonValue& v : o[kind].toArray()) {
      const QJsonObject e = v.toObject();
      // A layer that is missing from the reader's table counts as shown, here and in the sums
      // further down.
      QCOMPARE(shown.value(layerOf(e), true), e["visible"].toBool());
      visible += e["visible"].toBool();
      invisible += e["invisible"].toBool();
      // An entity that is both invisible and inside a frozen insertion has been counted as
      // invisible already and is counted as frozen too. The two totals are therefore independent
      // and do not add up to the hidden ones.
      if (!e["frozen_by"].isString()) continue;
      ++frozen;
      if (!frozenLayers.contains(e["frozen_by"].toString()))
        frozenLayers << e["frozen_by"].toString();
    }
  QCOMPARE(r.frozenInsertRecords, frozen);
  QStringList ourFrozen = r.frozenInsertLayers;
  // The two sides meet the layers in different orders, so both lists are sorted and compared as
  // sets of names.
  ourFrozen.sort();
  frozenLayers.sort();
  QCOMPARE(ourFrozen, frozenLayers);
  QCOMPARE(r.invisibleRecords, invisible);
  QCOMPARE(r.paperSpaceCount, o["paper"].toInt());
  // The loop above starts from ezdxf's entities; this sum starts from the reader's own records. It
  // would notice a record that is shown though nothing in ezdxf's drawing answers to it.
  int ourVisible = 0;
  for (const DxfImport::Polyline& p : r.polylines) ourVisible += shown.value(p.layer, true);
  for (const DxfImport::Text& t : r.texts) ourVisible += shown.value(t.layer, true);
  for (const DxfImport::Point& p : r.points) ourVisible += shown.value(p.layer, true);
  for (const DxfImport::Hatch& h : r.hatches) ourVisible += shown.value(h.layer, true);
  qInfo("%s: ezdxf mostra %d, o programa %d; invisíveis %d; papel %d", qPrintable(file), visible,
        ourVisible, r.invisibleRecords, r.paperSpaceCount);
  QCOMPARE(ourVisible, visible);

  // Lines: each of ezdxf's matched by one of ours, one to one.
  const QJsonArray lines = o["lines"].toArray();
  // With equal numbers, and each of our lines used at most once, a match for every line of ezdxf's
  // also means that none of ours is left over.
  QCOMPARE(int(r.polylines.size()), lines.size());
  std::vector<bool> used(r.polylines.size(), false);
  for (const QJsonValue& v : lines) {
    const QJsonObject l = v.toObject();
    const std::vector<QPointF> theirs = pointsOf(l["points"].toArray());
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const QPointF& p : theirs) {
      x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
      y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
    }
    // The tolerance grows with the figure, because the two sides flatten curves with different
    // steps. A circle of radius 1.5 has a box of 3 by 3 and a diagonal of 4.243, which allows
    // about 0.0042; chords of 5 degrees leave that circle by about 0.0014. The constant term
    // serves figures with next to no extent.
    const double tol = 1e-6 + 0.001 * std::hypot(x1 - x0, y1 - y0);
    bool found = false;
    for (std::size_t i = 0; i < r.polylines.size() && !found; ++i) {
      const DxfImport::Polyline& p = r.polylines[i];
      // The colour is compared as text in the form #rrggbb, which is what name() returns. These
      // cheap tests come before the geometry, which measures every vertex against every segment.
      if (used[i] || p.layer != layerOf(l) || p.color.name() != l["color"].toString()) continue;
      if (!sameLine(p.points, theirs, tol)) continue;
      used[i] = found = true;
    }
    QVERIFY2(found, qPrintable(QStringLiteral("%1 on %2 in %3 from (%4, %5)")
                                   .arg(l["kind"].toString(), layerOf(l), l["color"].toString())
                                   .arg(theirs.front().x(), 0, 'f', 3)
                                   .arg(theirs.front().y(), 0, 'f', 3)));
  }

  // Texts: text, place, height, layer and colour.
  const QJsonArray texts = o["texts"].toArray();
  QCOMPARE(int(r.texts.size()), texts.size());
  // Equal texts at one place must each find a record of their own, so a record once matched is out
  // of the search.
  std::vector<bool> usedText(r.texts.size(), false);
  for (const QJsonValue& v : texts) {
    const QJsonObject t = v.toObject();
    bool found = false;
    for (std::size_t i = 0; i < r.texts.size() && !found; ++i) {
      const DxfImport::Text& u = r.texts[i];
      if (usedText[i] || u.text != t["text"].toString() || u.layer != layerOf(t) ||
          u.color.name() != t["color"].toString())
        continue;
      if (dist(u.pos, t["x"].toDouble(), t["y"].toDouble()) > 1e-6) continue;
      // The tolerance is relative for heights above 1 and absolute below: a height of 2.5 may
      // differ by 2.5e-9, one of 0.5 by 1e-9.
      if (std::fabs(u.height - t["height"].toDouble()) > 1e-9 * std::max(1.0, u.height)) continue;
      usedText[i] = found = true;
    }
    QVERIFY2(found, qPrintable(QStringLiteral("\"%1\" on %2 in %3 at %4, %5")
                                   .arg(t["text"].toString(), layerOf(t), t["color"].toString())
                                   .arg(t["x"].toDouble())
                                   .arg(t["y"].toDouble())));
  }

  // Points and hatches.
  const QJsonArray points = o["points"].toArray();
  QCOMPARE(int(r.points.size()), points.size());
  for (int i = 0; i < points.size(); ++i) {
    const QJsonObject p = points[i].toObject();
    bool found = false;
    for (const DxfImport::Point& q : r.points)
      found = found || (q.layer == layerOf(p) && q.color.name() == p["color"].toString() &&
                        dist(q.pos, p["x"].toDouble(), p["y"].toDouble()) < 1e-6);
    // Lists every point that was read, with layer, colour and place. It serves the failure message
    // alone and has no part in the match.
    QString ours;
    for (const DxfImport::Point& q : r.points)
      ours += QStringLiteral(" (%1 %2 %3 %4)")
                  .arg(q.layer, q.color.name())
                  .arg(q.pos.x())
                  .arg(q.pos.y());
    QVERIFY2(found, qPrintable(QStringLiteral("%1 %2 %3, %4 among%5")
                                   .arg(layerOf(p), p["color"].toString())
                                   .arg(p["x"].toDouble())
                                   .arg(p["y"].toDouble())
                                   .arg(ours)));
  }
  const QJsonArray hatches = o["hatches"].toArray();
  QCOMPARE(int(r.hatches.size()), hatches.size());
  for (int i = 0; i < hatches.size(); ++i) {
    const QJsonObject h = hatches[i].toObject();
    bool found = false;
    for (const DxfImport::Hatch& u : r.hatches) {
      if (u.layer != layerOf(h) || u.color.name() != h["color"].toString()) continue;
      // Loops are compared in their order, the first with the first, and a different number of
      // loops rules the hatch out. The tolerance is a fixed 1e-6, not the one that grows with the
      // size as for lines.
      const QJsonArray loops = h["loops"].toArray();
      if (int(u.loops.size()) != loops.size()) continue;
      bool same = true;
      for (int k = 0; k < loops.size() && same; ++k)
        same = sameLine(u.loops[std::size_t(k)], pointsOf(loops[k].toArray()), 1e-6);
      found = found || same;
    }
    QVERIFY2(found, qPrintable(QString::number(i)));
  }

  // What is not read: counted, by kind.
  const QJsonObject other = o["unsupported"].toObject();
  // The keys of ezdxf's object are the kinds and the values how often each occurs. As keys are
  // unique, the reader must name each kind once in unsupportedTypes and put the repeats into
  // unsupportedCount.
  int count = 0;
  QStringList kinds;
  for (auto it = other.begin(); it != other.end(); ++it) {
    count += it.value().toInt();
    kinds << it.key();
  }
  QStringList ours = r.unsupportedTypes;
  ours.sort();
  kinds.sort();
  QCOMPARE(ours, kinds);
  QCOMPARE(r.unsupportedCount, count);

  // The layer table: visible as ezdxf says (which adds "Defpoints" to files without it).
  for (const DxfImport::Layer& u : r.layers) {
    // The layer for invisible records belongs to the reader and is not looked up in ezdxf's table.
    // All that is asked of it is to be hidden.
    if (u.name == r.invisibleLayer && r.invisibleRecords > 0) {
      QVERIFY(!u.visible);
      continue;
    }
    bool found = false;
    // The search goes from our layers to ezdxf's and not back, so a layer that ezdxf adds by
    // itself does no harm. Where a name occurs more than once in its table, every such entry has
    // to agree.
    for (const QJsonValue& v : o["layers"].toArray()) {
      const QJsonArray l = v.toArray();
      if (u.name != l[0].toString()) continue;
      QCOMPARE(u.visible, l[1].toBool());
      found = true;
    }
    QVERIFY2(found, qPrintable(u.name));
  }
}

void TstDxfOracles::palette() {
  const QJsonArray rgb = runJson(
                             "import json; from ezdxf.colors import aci2rgb; "
                             "print(json.dumps([list(aci2rgb(i)) for i in range(1, 256)]))",
                             {})
                             .toArray();
  // The list starts at colour 1, so colour n stands at n - 1: red, colour 1, is the first item.
  // Colours 0 and 256 are left out because they are references to the block and the layer, not
  // colours.
  QCOMPARE(rgb.size(), 255);
  for (int n = 1; n <= 255; ++n) {
    if (n == 7) continue;  // the reader's light grey
    const QJsonArray c = rgb[n - 1].toArray();
    QCOMPARE(DxfImport::aciColor(n), QColor(c[0].toInt(), c[1].toInt(), c[2].toInt()));
  }
}

void TstDxfOracles::objectCoordinates() {
  // A fixed seed gives the same cases on every run, so the case number in a failure message can be
  // looked up again.
  QRandomGenerator g(12);
  QJsonArray cases;
  std::vector<std::array<double, 7>> v;
  for (int i = 0; i < 60; ++i) {
    // Three components of the normal between -1 and 1, then x, y and elevation in object
    // coordinates, then an angle in degrees. The normals are not of unit length, so the reader's
    // answer must not depend on their length.
    std::array<double, 7> c{g.bounded(2.0) - 1,     g.bounded(2.0) - 1,     g.bounded(2.0) - 1,
                            g.bounded(200.0) - 100, g.bounded(200.0) - 100, g.bounded(50.0),
                            g.bounded(360.0)};
    if (i < 4) c[0] = c[1] = 0, c[2] = i % 2 ? -1 : -0.5;                 // plain mirrored
    // The DXF rule for the x axis changes when both x and y of the unit normal are below 1/64,
    // about 0.0156. Here they are at most 0.002 and 0.01, which takes the branch that random
    // normals would rarely reach.
    if (i >= 4 && i < 8) c[0] = 0.001 * (i - 5), c[1] = 0.01, c[2] = -1;  // below 1/64
    v.push_back(c);
    cases.append(QJsonArray{c[0], c[1], c[2], c[3], c[4], c[5], c[6]});
  }
  // The elevation goes in because a tilted normal carries part of it into the world x and y. The
  // angle is turned as a direction and then seen from above, so only its x and y count.
  const char* code = R"(
import json, sys, math
from ezdxf.math import OCS, Vec3
out = []
for nx, ny, nz, x, y, z, a in json.load(sys.stdin):
    ocs = OCS((nx, ny, nz))
    p = ocs.to_wcs((x, y, z))
    d = ocs.to_wcs(Vec3.from_deg_angle(a))
    out.append([p.x, p.y, math.degrees(math.atan2(d.y, d.x))])
print(json.dumps(out))
)";
  const QJsonArray got = runJson(code, {}, QJsonDocument(cases).toJson()).toArray();
  QCOMPARE(got.size(), cases.size());
  for (int i = 0; i < got.size(); ++i) {
    const auto& c = v[std::size_t(i)];
    DxfImport::Ocs o{c[0], c[1], c[2]};
    const QPointF p = o.toWcs(QPointF(c[3], c[4]), c[5]);
    const QJsonArray e = got[i].toArray();
    QVERIFY2(dist(p, e[0].toDouble(), e[1].toDouble()) < 1e-9, qPrintable(QString::number(i)));
    // Wraps the difference into -180 to 180, so that equal directions written differently agree.
    // Ours 190 and theirs -170 differ by 360; adding 540 gives 900, the remainder is 180, and 180
    // less leaves 0.
    double da = std::fmod(o.angleToWcs(c[6]) - e[2].toDouble() + 540.0, 360.0) - 180.0;
    QVERIFY(std::fabs(da) < 1e-9);
  }
}

void TstDxfOracles::bulgeArcs() {
  QRandomGenerator g(5);
  QJsonArray cases;
  std::vector<std::array<double, 5>> v;
  for (int i = 0; i < 80; ++i) {
    // Start point, end point and a bulge from -3 to 3. The bulge is the tangent of a quarter of
    // the arc's angle, so values beyond 1 either way are arcs of more than a half circle.
    std::array<double, 5> c{g.bounded(100.0), g.bounded(100.0), g.bounded(100.0), g.bounded(100.0),
                            g.bounded(6.0) - 3};
    // Three cases are set by hand: a half circle each way and an arc that is almost straight.
    if (i == 0) c[4] = 1;
    if (i == 1) c[4] = -1;
    if (i == 2) c[4] = 1e-6;
    v.push_back(c);
    cases.append(QJsonArray{c[0], c[1], c[2], c[3], c[4]});
  }
  const char* code = R"(
import json, sys
from ezdxf.math import bulge_to_arc
out = []
for x0, y0, x1, y1, b in json.load(sys.stdin):
    c, s, e, r = bulge_to_arc((x0, y0), (x1, y1), b)
    out.append([c.x, c.y, r])
print(json.dumps(out))
)";
  const QJsonArray got = runJson(code, {}, QJsonDocument(cases).toJson()).toArray();
  QCOMPARE(got.size(), cases.size());
  for (int i = 0; i < got.size(); ++i) {
    const auto& c = v[std::size_t(i)];
    std::vector<QPointF> pts;
    // The points are appended to the vector, which is why each case starts with an empty one.
    DxfImport::tessellateBulge(pts, QPointF(c[0], c[1]), QPointF(c[2], c[3]), c[4]);
    const QJsonArray e = got[i].toArray();
    const double cx = e[0].toDouble(), cy = e[1].toDouble(), r = e[2].toDouble();
    // The expected number of steps, none wider than 5 degrees. A bulge of 0.5 is an arc of 106.26
    // degrees, which is 21.25 steps and so 22. The bulge of 1e-6 would need one step and is raised
    // to 2. If the reader's step changes, this formula has to change with it.
    const int k =
        std::clamp(int(std::ceil(std::fabs(4 * std::atan(c[4])) / (5 * M_PI / 180))), 2, 180);
    QCOMPARE(int(pts.size()), k);
    QCOMPARE(pts.back(), QPointF(c[2], c[3]));
    // The allowance grows with the radius because flat arcs have huge ones. A chord of 50 with a
    // bulge of 1e-6 has a radius of about 1.25e7, so rounding may reach 0.0125 there.
    for (const QPointF& p : pts)
      QVERIFY2(std::fabs(dist(p, cx, cy) - r) < 1e-9 * std::max(1.0, r),
               qPrintable(QString::number(i)));
    // Counter-clockwise for a positive bulge: the first step turns left of the chord.
    const double cross = (c[2] - c[0]) * (pts[0].y() - c[1]) - (c[3] - c[1]) * (pts[0].x() - c[0]);
    // The cross product is negative to the right of the chord, which is where a positive bulge
    // must lie. From (0, 0) to (10, 0) with bulge 1 the half circle runs below the chord, through
    // (5, -5). The margin of 1e-9 admits arcs that hardly leave the chord.
    QVERIFY(c[4] > 0 ? cross <= 1e-9 : cross >= -1e-9);
  }
}

void TstDxfOracles::ezdxfFiles_data() {
  QTest::addColumn<QString>("version");
  QTest::newRow("R12") << "R12";
  QTest::newRow("R2000") << "R2000";
  QTest::newRow("R2007") << "R2007";
  QTest::newRow("R2018") << "R2018";
}

// ezdxf writes the file and says what is in it, in world coordinates.
void TstDxfOracles::ezdxfFiles() {
  QFETCH(QString, version);
  QTemporaryDir dir;
  const QString path = dir.filePath("f.dxf");
  // The script saves the file and reads it back before it lists anything, so the expected values
  // come from what is really on disk. R12 has neither LWPOLYLINE nor MTEXT, hence the branches on
  // the version. Each segment of the figure is listed as start, end, centre and radius, with
  // radius 0 for a straight one.
  const char* code = R"(
import json, sys, math
import ezdxf
from ezdxf.math import Vec3, bulge_to_arc
from ezdxf.colors import aci2rgb
ver, path = sys.argv[1], sys.argv[2]
doc = ezdxf.new(ver)
if ver != 'R12':
    doc.header['$INSUNITS'] = 6
doc.layers.add('Visivel', color=1)
doc.layers.add('Desligada', color=3).off()
doc.layers.add('Congelada', color=5).freeze()
doc.styles.add('ARIALSTYLE', font='arial.ttf')
doc.appids.add('MARVENDO')
msp = doc.modelspace()
verts = [(0, 0, 0.5), (10, 0, 0), (10, 10, -1), (0, 10, 0)]
if ver == 'R12':
    pl = msp.add_polyline2d([(x, y) for x, y, b in verts], dxfattribs={'layer': 'Visivel'})
    for v, (x, y, b) in zip(pl.vertices, verts):
        v.dxf.bulge = b
    pl.close(True)
else:
    msp.add_lwpolyline(verts, format='xyb', close=True, dxfattribs={'layer': 'Visivel'})
msp.add_circle((5, 2), 1, dxfattribs={'extrusion': (0, 0, -1), 'layer': 'Desligada'})
t = msp.add_text('Marco %%d', dxfattribs={'style': 'ARIALSTYLE', 'height': 2, 'rotation': 30, 'extrusion': (0, 0, -1)})
t.dxf.insert = (5, 2)
if ver != 'R12':
    msp.add_mtext('{\\fArial|b1;Lote}\\P\\H2.5;área %%d 1', dxfattribs={'insert': (3, 4), 'char_height': 1.5})
blk = doc.blocks.new('BLK', base_point=(1, 1))
blk.add_line((1, 1), (3, 1))
blk.add_attdef('TAG', (1, 2), dxfattribs={'height': 0.5})
ins = msp.add_blockref('BLK', (100, 200), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 30, 'layer': 'Congelada'})
ins.add_auto_attribs({'TAG': 'Valor'})
p = msp.add_point((700000.5, 7400000.25))
p.set_xdata('MARVENDO', [(1040, 0.2), (1040, 0.15), (1040, -3.5), (1040, 0.01), (1040, 0.02), (1040, 0.03), (1071, 3)])
doc.saveas(path)

doc = ezdxf.readfile(path)
out = {'layers': [], 'arcs': [], 'circle': None, 'texts': [], 'lines': [], 'points': []}
for l in doc.layers:
    rgb = aci2rgb(abs(l.dxf.color)) if abs(l.dxf.color) not in (0, 7) else (0xd7, 0xdd, 0xe5)
    out['layers'].append([l.dxf.name, '#%02x%02x%02x' % tuple(rgb), l.is_on() and not l.is_frozen()])
for e in doc.modelspace():
    t = e.dxftype()
    if t in ('LWPOLYLINE', 'POLYLINE'):
        pts = list(e.get_points('xyb')) if t == 'LWPOLYLINE' else [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
        for i in range(len(pts)):
            a, b = pts[i], pts[(i + 1) % len(pts)]
            if abs(a[2]) > 1e-9:
                c, s, en, r = bulge_to_arc(a[:2], b[:2], a[2])
                out['arcs'].append([a[0], a[1], b[0], b[1], c.x, c.y, r])
            else:
                out['arcs'].append([a[0], a[1], b[0], b[1], 0, 0, 0])
    elif t == 'CIRCLE':
        c = e.ocs().to_wcs(e.dxf.center)
        out['circle'] = [c.x, c.y, e.dxf.radius]
    elif t == 'TEXT':
        p = e.ocs().to_wcs(e.dxf.insert)
        d = e.ocs().to_wcs(Vec3.from_deg_angle(e.dxf.rotation))
        out['texts'].append([e.dxf.text.replace('%%d', '\u00b0'), p.x, p.y, e.dxf.height, math.degrees(math.atan2(d.y, d.x))])
    elif t == 'MTEXT':
        out['texts'].append(['\n'.join(' '.join(l.split()) for l in e.plain_text().split('\n')), e.dxf.insert.x, e.dxf.insert.y, e.dxf.char_height, 0])
    elif t == 'INSERT':
        for a in e.attribs:
            out['texts'].append([a.dxf.text, a.dxf.insert.x, a.dxf.insert.y, a.dxf.height, a.dxf.rotation])
        for v in e.virtual_entities():
            if v.dxftype() == 'LINE':
                out['lines'].append([v.dxf.start.x, v.dxf.start.y, v.dxf.end.x, v.dxf.end.y, e.dxf.layer])
    elif t == 'POINT':
        out['points'].append([e.dxf.location.x, e.dxf.location.y] + [v for c, v in e.get_xdata('MARVENDO')])
print(json.dumps(out))
)";
  const QJsonObject o = runJson(code, {version, path}).toObject();
  QVERIFY(!o.isEmpty());
  DxfImport::Result r;
  QString error;
  QVERIFY2(DxfImport::importDxf(path, r, &error), qPrintable(error));
  // Unit code 6 is the metre. The R12 file is written without a unit setting and has to come out
  // at the same scale of 1.
  QCOMPARE(r.unitScale, 1.0);
  QCOMPARE(r.unsupportedCount, 0);

  // Layers as ezdxf sees them, in file order.
  const QJsonArray layers = o["layers"].toArray();
  QCOMPARE(int(r.layers.size()), layers.size());
  // Compared by position, so the reader must keep the order of the layer table. Colours 0 and 7
  // are expected as #d7dde5, the reader's own light grey.
  for (int i = 0; i < layers.size(); ++i) {
    const QJsonArray l = layers[i].toArray();
    QCOMPARE(r.layers[std::size_t(i)].name, l[0].toString());
    QCOMPARE(r.layers[std::size_t(i)].color.name(), l[1].toString());
    QCOMPARE(r.layers[std::size_t(i)].visible, l[2].toBool());
  }

  // The bulged figure: every vertex kept, every point on ezdxf's arc of its segment.
  const DxfImport::Polyline& fig = r.polylines.at(0);
  QCOMPARE(fig.layer, QString("Visivel"));
  QCOMPARE(fig.color, QColor(255, 0, 0));
  // A closed figure repeats its first point at the end instead of carrying a flag for it.
  QCOMPARE(fig.points.front(), fig.points.back());
  // Walks once along all the points and is not set back between segments. It starts at 1 because
  // point 0 is the start of the first segment.
  std::size_t at = 1;
  for (const QJsonValue& sv : o["arcs"].toArray()) {
    const QJsonArray s = sv.toArray();
    const double r0 = s[6].toDouble();
    // Goes on until the end of the segment is met, checking on the way that each point lies on the
    // arc's circle. A vertex that was lost would let the loop run out, which the check after it
    // reports.
    for (; at < fig.points.size(); ++at) {
      const QPointF& p = fig.points[at];
      if (r0 > 0) QVERIFY(std::fabs(dist(p, s[4].toDouble(), s[5].toDouble()) - r0) < 1e-9);
      if (dist(p, s[2].toDouble(), s[3].toDouble()) < 1e-9) break;  // the segment's end
    }
    QVERIFY(at < fig.points.size());
    // The end of this segment is the start of the next one, so the walk goes on behind it.
    ++at;
  }
  // Nothing may follow the end of the last segment, which is the first vertex again.
  QCOMPARE(at, fig.points.size());

  // The mirrored circle.
  const QJsonArray c = o["circle"].toArray();
  const DxfImport::Polyline& circle = r.polylines.at(1);
  // 73 points make 72 chords with the first point repeated, which is 5 degrees each when evenly
  // spread. The centre (5, 2) is given with a reversed normal and lies at (-5, 2) in the world.
  QCOMPARE(circle.points.size(), std::size_t(73));
  for (const QPointF& p : circle.points)
    QVERIFY(std::fabs(dist(p, c[0].toDouble(), c[1].toDouble()) - c[2].toDouble()) < 1e-9);

  // Texts: TEXT, MTEXT, the attribute; then the block's line copied to the insertion.
  const QJsonArray texts = o["texts"].toArray();
  QCOMPARE(int(r.texts.size()), texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    const QJsonArray t = texts[i].toArray();
    const DxfImport::Text& u = r.texts[std::size_t(i)];
    QCOMPARE(u.text, t[0].toString());
    QVERIFY(dist(u.pos, t[1].toDouble(), t[2].toDouble()) < 1e-9);
    // For the MTEXT this is its character height of 1.5; the height code \H2.5 inside the text
    // does not change the record.
    QCOMPARE(u.height, t[3].toDouble());
    // The remainder lies between -180 and 180, so a full turn of difference counts as none. The
    // TEXT turned by 30 degrees under a reversed normal is expected at 150.
    QVERIFY(std::fabs(std::remainder(u.rotation - t[4].toDouble(), 360.0)) < 1e-9);
  }
  // The family comes from the text style, which names the font file arial.ttf.
  QCOMPARE(r.texts[0].fontFamily, QString("Arial"));
  const QJsonArray lines = o["lines"].toArray();
  QCOMPARE(lines.size(), 1);
  const QJsonArray l = lines[0].toArray();
  // The block's base point (1, 1) lands on the insertion point (100, 200). The line's end (3, 1)
  // is 2 to its right, becomes 4 by the scale and, turned by 30 degrees, falls at about (103.464,
  // 202).
  const DxfImport::Polyline& copy = r.polylines.at(2);
  QVERIFY(dist(copy.points[0], l[0].toDouble(), l[1].toDouble()) < 1e-9);
  QVERIFY(dist(copy.points[1], l[2].toDouble(), l[3].toDouble()) < 1e-9);
  // The line was drawn in the block without a layer of its own and has to come out on the
  // insertion's layer.
  QCOMPARE(copy.layer, QString("Congelada"));

  // The survey point and its data, the negative elevation included.
  const QJsonArray p = o["points"].toArray()[0].toArray();
  const DxfImport::Point& q = r.points.at(0);
  QCOMPARE(q.pos, QPointF(p[0].toDouble(), p[1].toDouble()));
  QCOMPARE(q.markerSize, p[2].toDouble());
  QCOMPARE(q.textHeight, p[3].toDouble());
  QCOMPARE(q.elevation, p[4].toDouble());
  QCOMPARE(q.sigmaX, p[5].toDouble());
  QCOMPARE(q.sigmaY, p[6].toDouble());
  QCOMPARE(q.sigmaZ, p[7].toDouble());
  QCOMPARE(q.order, p[8].toInt());
}

void TstDxfOracles::ogrFile() {
  QTemporaryDir dir;
  const QString src = dir.filePath("src.geojson"), path = dir.filePath("ogr.dxf");
  QFile f(src);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[712345.125,7412345.5],[712400.25,7412380.75],[712410,7412300]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[712350.5,7412350.25]}},
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[712000,7412000],[712001.5,7412002.5]]}}]})");
  // The text may still be in Qt's buffer; closing writes it out before ogr2ogr opens the file.
  f.close();
  const RunTool::Result w = RunTool::run("ogr2ogr", {"-f", "DXF", path, src});
  QVERIFY2(w.exitCode == 0, w.err.constData());
  const RunTool::Result info = RunTool::run("ogrinfo", {"-ro", "-al", path});
  QVERIFY2(info.exitCode == 0, info.err.constData());
  // The geometries ogrinfo prints, in feature order.
  QList<std::vector<QPointF>> lines;
  QList<QPointF> points;
  // Takes only lines that begin with the geometry, for example "POINT (712350.5 7412350.25)". The
  // part before the bracket may hold a dimension mark such as Z, and the multiline option lets ^
  // and $ match at every line of the output.
  const QRegularExpression geom(QStringLiteral("^\\s*(LINESTRING|POINT)[^(]*\\((.*)\\)\\s*$"),
                                QRegularExpression::MultilineOption);
  for (auto it = geom.globalMatch(QString::fromUtf8(info.out)); it.hasNext();) {
    const auto m = it.next();
    std::vector<QPointF> pts;
    for (const QString& xy : m.captured(2).split(',')) {
      // Only the first two numbers are used, so an elevation printed as a third does not matter.
      const QStringList n = xy.trimmed().split(' ');
      pts.emplace_back(n[0].toDouble(), n[1].toDouble());
    }
    if (m.captured(1) == "POINT")
      points << pts[0];
    else
      lines << pts;
  }
  // Makes sure that the output was understood as expected. Otherwise an empty list on both sides
  // would pass for agreement.
  QCOMPARE(lines.size(), 2);
  QCOMPARE(points.size(), 1);
  // GDAL's header template declares inches; the opening finds UTM metres only at 1.0.
  DxfDrawing::Opened opened;
  QVERIFY(DxfDrawing::read(path, &opened));
  // At this scale the easting 712345.125 would shrink to about 18093.57. The declared value is
  // still reported, although the coordinates below are those read at 1.0.
  QCOMPARE(opened.declaredScale, 0.0254);
  QVERIFY(opened.rereadAtOne);
  const DxfImport::Result& r = opened.result;
  QCOMPARE(int(r.polylines.size()), lines.size());
  // Compares whole vectors, so number and order of the vertices count, and the lines must come in
  // feature order.
  for (int i = 0; i < lines.size(); ++i) QCOMPARE(r.polylines[std::size_t(i)].points, lines[i]);
  QCOMPARE(int(r.points.size()), 1);
  QCOMPARE(r.points[0].pos, points[0]);
}

// Supplies a main() with a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TstDxfOracles)
#include "tst_dxf_oracles.moc"
