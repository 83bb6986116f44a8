// Snapping and the hit tests through the spatial index against linear scans of whole
// containers: the same point or index, bit for bit, on random drawings with hidden and
// locked layers and shared vertices, at three zooms, and after every kind of edit. The
// index's own queries are checked against a scan of the drawing over random boxes
// after long runs of random edits, so its compact cells cannot drift.
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "tests/common/CanvasReference.h"

namespace {
// The four layers cover the cases that matter to picking: "0" without an entry in the layer maps,
// "A" visible, "oculta" hidden and "travada" visible but locked.
const QStringList kLayers{"0", "A", "oculta", "travada"};

// Everything is drawn from the caller's generator, so a seed fixes the whole drawing. Adding or
// reordering a draw here changes the rest of the drawing and the queries and edits made later with
// the same generator.
void randomDrawing(CadCanvas& c, QRandomGenerator& r, int lines) {
  c.layerVisible.insert("A", true);
  c.layerVisible.insert("oculta", false);
  c.layerVisible.insert("travada", true);
  c.layerLocked.insert("travada", true);
  std::vector<QPointF> shared;
  for (int i = 0; i < lines; ++i) {
    CadCanvas::Vertices v;
    QPointF p(r.bounded(1000.0), r.bounded(1000.0));
    // The count runs from 1 to 40, so polylines of a single vertex, which have no segment at all,
    // turn up as well as ones long enough for several index pieces.
    const int n = 1 + r.bounded(40);
    for (int k = 0; k < n; ++k) {
      // Some vertices repeat one of another polyline, some repeat the previous one.
      if (!shared.empty() && r.bounded(10) == 0)
        p = shared[r.bounded(int(shared.size()))];
      else if (r.bounded(12) != 0)
        p += QPointF(r.bounded(40.0) - 20, r.bounded(40.0) - 20);
      // The vertex is also put in the shared pool, from which later vertices copy exact
      // coordinates. That produces ties between polylines, where index and scan must still choose
      // the same one.
      v << p;
      shared.push_back(p);
    }
    if (n >= 4 && r.bounded(3) == 0) v << v.first();  // closed
    CadCanvas::LineStyle st;
    st.weightMm = r.bounded(4) == 0 ? 2.0 : 0.25;
    c.appendPolyline(v, QColor(Qt::white), kLayers[r.bounded(kLayers.size())], st);
  }
  // Some polylines beyond the side lists count as visible and unpickable-free.
  for (int i = 0; i < 5; ++i)
    c.polylines.push_back({QPointF(r.bounded(1000.0), r.bounded(1000.0)),
                           QPointF(r.bounded(1000.0), r.bounded(1000.0))});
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
  // The strings differ widely in extent: one letter, a long run, a line break, a tab and non-ASCII
  // letters. An index box that is too small for one of them would lose a hit that the scan finds.
  const QStringList texts{"M",
                          "Lote 12",
                          "Confrontante: Fazenda Boa Vista",
                          "WWWWWWWWWW",
                          "duas\nlinhas",
                          "com\ttab",
                          QString(150, QLatin1Char('x')),
                          "Área = 12,5 ha"};
  for (int i = 0; i < lines / 3; ++i) {
    CadCanvas::TextLabel t;
    t.x = r.bounded(1000.0);
    t.y = r.bounded(1000.0);
    t.text = texts[r.bounded(texts.size())];
    // One label in three is only 0.05 units high, which is 0.035 px at the smallest zoom used
    // below and 2 px at the largest.
    t.height = r.bounded(3) == 0 ? 0.05 : 0.5 + r.bounded(6.0);
    t.rotation = r.bounded(4) == 0 ? r.bounded(360.0) : 0;
    t.horizontalAlign = r.bounded(5);
    t.verticalAlign = r.bounded(4);
    t.layer = kLayers[r.bounded(kLayers.size())];
    if (r.bounded(4) == 0) t.infoRole = "confrontante_1";
    c.textLabels.push_back(t);
  }
  // The ten tables and the five bare polylines do not depend on `lines`, so even a drawing asked
  // for with 0 lines is not empty.
  for (int i = 0; i < 10; ++i) {
    CadCanvas::TableEntity t =
        CadCanvas::buildTableEntity("T", {}, {"a", "b"}, {{"1", "2"}}, {}, 2);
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

// Returns a pixel position. About half of the queries fall within 15 px of an existing vertex,
// because purely random ones would mostly hit nothing and prove little; such a vertex, and so the
// query, may lie outside the canvas.
QPointF queryPoint(const CadCanvas& c, QRandomGenerator& r) {
  if (r.bounded(2) == 0 && !c.polylines.empty()) {
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(r.bounded(int(c.polylines.size()))));
    if (!v.isEmpty())
      return c.toScreen(v.at(r.bounded(int(v.size())))) +
             QPointF(r.bounded(30.0) - 15, r.bounded(30.0) - 15);
  }
  return QPointF(r.bounded(double(c.width())), r.bounded(double(c.height())));
}

// The == of QPointF is fuzzy, so it cannot show a bit-for-bit match. The byte comparison accepts
// equal NaNs, and the comparison by coordinate accepts 0.0 against -0.0.
bool same(const QPointF& a, const QPointF& b) {
  return std::memcmp(&a, &b, sizeof(QPointF)) == 0 || (a.x() == b.x() && a.y() == b.y());
}

// Compares everything for n queries; the first difference fails the test.
void compareAll(CadCanvas& c, QRandomGenerator& r, int n, const char* where) {
  // A failing check returns from this helper and not from the test function that called it. The
  // queries are repeatable, since the generator is advanced in the same way on each run.
  for (int q = 0; q < n; ++q) {
    const QPointF p = queryPoint(c, r);
    // Snapping works in world coordinates and the hit tests below take the pixel itself, so the
    // two must not be mixed up.
    const QPointF w = c.toWorld(p);
    const QPointF a = c.snapped(w), b = CanvasReference::snapped(c, w);
    if (!same(a, b))
      QFAIL(qPrintable(QStringLiteral("%1: snapped(%2,%3) index %4,%5 scan %6,%7")
                           .arg(where)
                           .arg(w.x(), 0, 'g', 17)
                           .arg(w.y(), 0, 'g', 17)
                           .arg(a.x(), 0, 'g', 17)
                           .arg(a.y(), 0, 'g', 17)
                           .arg(b.x(), 0, 'g', 17)
                           .arg(b.y(), 0, 'g', 17)));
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
    // Labels are compared on every eighth query: with n = 3400 that makes 425 label checks beside
    // 850 rounds of the other hit tests.
    if (q % 8 == 0) QCOMPARE(c.hitTextLabel(p), CanvasReference::hitTextLabel(c, p));
  }
}

// Values are given by position in braces, so the order of these fields must match the lists in
// differential() and edits().
struct Switches {
  bool snap, wide, nearest, perpendicular, midpoint;
  int mode;
};

void applySwitches(CadCanvas& c, const Switches& s) {
  c.snapEnabled = s.snap;
  c.wideSnap = s.wide;
  c.nearestSnap = s.nearest;
  c.perpendicularSnap = s.perpendicular;
  // The flag is set directly instead of through armMidpointSnapOverride(), so the result does not
  // depend on whether the tool would accept the request.
  c.midpointSnapArmed = s.midpoint;
  c.toolMode = s.mode;
  c.polylineInProgress.clear();
  // Three vertices near the middle of the drawing give the perpendicular rule a last vertex to
  // start from and offer earlier ones as snap targets. In other modes the list stays empty.
  if (s.mode == 3) c.polylineInProgress = {QPointF(500, 500), QPointF(510, 505), QPointF(520, 490)};
}

// ---- the index's queries against a scan -------------------------------------------

using Box = CadSpatialIndex::Box;
using Piece = CadSpatialIndex::Piece;

// The largest float not above v and the smallest not below it.
float floatBelow(double v) {
  if (std::isnan(v)) return NAN;
  // Values beyond the float range are settled before the cast, which is undefined for them in C++.
  // For 1e300 the lower bound becomes FLT_MAX, and for -1e300 it becomes -INFINITY.
  if (v > double(FLT_MAX)) return FLT_MAX;
  if (v < -double(FLT_MAX)) return -INFINITY;
  // The cast rounds to the nearest float, which may lie on the wrong side. 0.1 becomes
  // 0.1000000015, so the first loop steps down to 0.0999999940; the second steps up again as long
  // as the result stays at or below v.
  float f = float(v);
  while (double(f) > v) f = std::nextafter(f, -INFINITY);
  while (std::nextafter(f, INFINITY) <= v) f = std::nextafter(f, INFINITY);
  return f;
}
// Mirror of floatBelow() for the upper edges: 1e300 becomes INFINITY and -1e300 becomes -FLT_MAX,
// so the rounded box still encloses the exact one.
float floatAbove(double v) {
  if (std::isnan(v)) return NAN;
  if (v > double(FLT_MAX)) return INFINITY;
  if (v < -double(FLT_MAX)) return -FLT_MAX;
  float f = float(v);
  while (double(f) < v) f = std::nextafter(f, INFINITY);
  while (std::nextafter(f, -INFINITY) >= v) f = std::nextafter(f, -INFINITY);
  return f;
}

bool allFinite(const Box& b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// Every polyline cut into runs of sixteen segments, each with its box rounded outward;
// a run with an unordered coordinate has an unordered box.
std::vector<Piece> allPieces(const CadCanvas& c) {
  // Pieces are produced in order of polyline and then of first vertex. compareQueries() matches
  // them position by position with the index's answer, so this order is part of the check.
  std::vector<Piece> out;
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    const CadCanvas::Vertices& v = c.polylines.at(i);
    const int n = int(v.size());
    // Neighbouring runs share a vertex. Forty vertices have 39 segments and give runs starting at
    // 0, 16 and 32 with 16, 16 and 7 segments. A single vertex gives one run of 0 segments, and an
    // empty polyline gives none.
    for (int first = 0; n > 0 && (first < n - 1 || first == 0); first += 16) {
      const int segs = std::min(16, std::max(0, n - 1 - first));
      double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
      bool nan = false;
      for (int k = first; k <= first + segs; ++k) {
        // NaN has to be noted separately because std::min and std::max, called in this argument
        // order, drop it and would leave a box that looks ordinary.
        nan = nan || std::isnan(v.at(k).x()) || std::isnan(v.at(k).y());
        x0 = std::min(x0, v.at(k).x());
        y0 = std::min(y0, v.at(k).y());
        x1 = std::max(x1, v.at(k).x());
        y1 = std::max(y1, v.at(k).y());
      }
      Piece p;
      p.poly = int(i);
      p.first = first;
      p.segs = std::uint16_t(segs);
      // Marks the run that reaches the final vertex: with 40 vertices that is 32 + 7 = 39. For a
      // single vertex both sides are 0.
      p.last = first + segs == std::max(0, n - 1);
      p.x0 = nan ? NAN : floatBelow(x0);
      p.y0 = nan ? NAN : floatBelow(y0);
      p.x1 = nan ? NAN : floatAbove(x1);
      p.y1 = nan ? NAN : floatAbove(y1);
      out.push_back(p);
    }
  }
  return out;
}

// NaN differs from itself under ==, so two unordered edges are accepted as equal explicitly;
// otherwise a correct piece with a NaN box would be reported as a difference.
bool samePiece(const Piece& a, const Piece& b) {
  auto eq = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return a.poly == b.poly && a.first == b.first && a.segs == b.segs && a.last == b.last &&
         eq(a.x0, b.x0) && eq(a.y0, b.y0) && eq(a.x1, b.x1) && eq(a.y1, b.y1);
}

QString boxText(const Box& q) {
  return QStringLiteral("(%1 %2 %3 %4)")
      .arg(q.x0, 0, 'g', 17)
      .arg(q.y0, 0, 'g', 17)
      .arg(q.x1, 0, 'g', 17)
      .arg(q.y1, 0, 'g', 17);
}

// Prints at most 40 ids and then the total, so that a failure on a large drawing stays readable.
QString idsText(const std::vector<int>& v) {
  QStringList l;
  for (std::size_t k = 0; k < v.size() && k < 40; ++k) l << QString::number(v[k]);
  if (v.size() > 40) l << QStringLiteral("... (%1)").arg(v.size());
  return l.join(QLatin1Char(' '));
}

// A random box: small, around a vertex, large, beyond the drawing, unbounded, a point
// or unordered.
Box randomBox(const CadCanvas& c, QRandomGenerator& r, double side) {
  const int kind = r.bounded(9);
  // For a side of 1000 the centre runs from -100 to 1100, so some boxes hang over the edge of the
  // drawing or miss it.
  double x = r.bounded(side * 1.2) - side * 0.1, y = r.bounded(side * 1.2) - side * 0.1;
  if (kind == 1 && !c.polylines.empty()) {
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(r.bounded(int(c.polylines.size()))));
    // A NaN or infinite vertex is passed over and the random centre kept, since it would turn this
    // kind into one of the special boxes further down.
    if (!v.isEmpty() && std::isfinite(v.first().x()) && std::isfinite(v.first().y())) {
      x = v.first().x();
      y = v.first().y();
    }
  }
  // Kind 2 reaches up to the full side and kind 3 shrinks to a single point, which tests that
  // edges count as inside. The others stay within a twentieth of the side, 50 units for 1000.
  const double h = kind == 2 ? r.bounded(side) : kind == 3 ? 0 : r.bounded(side / 20);
  switch (kind) {
    case 4:
      return Box{x + side * 3, y - side * 2, x + side * 4, y + side * 5};  // beyond the laid cells
    case 5:
      return Box{-INFINITY, y - h, INFINITY, y + h};
    case 6:
      return Box{-INFINITY, -INFINITY, INFINITY, INFINITY};
    case 7:
      // Comparisons with NaN are false, so the point scan in compareQueries() wants nothing from
      // this box except points whose own coordinates are not finite.
      return Box{NAN, y - h, x + h, y + h};
    default:
      return Box{x - h, y - h, x + h * (1 + r.bounded(2)), y + h};
  }
}

// One random edit of the kinds named in `ops`.
void randomEdit(CadCanvas& c, QRandomGenerator& r, const QString& ops, double side) {
  // A letter is picked by its share of the string, so "aav" appends twice as often as it moves a
  // vertex. a appends, v moves a vertex, r replaces a line, d removes lines, h plants odd
  // coordinates, p moves a point, q adds or erases one, t changes a table and a label, u undoes. A
  // letter whose container is empty changes nothing.
  const QChar op = ops.at(r.bounded(ops.size()));
  const int np = int(c.polylines.size());
  auto randomLine = [&]() {
    CadCanvas::Vertices v;
    QPointF p(r.bounded(side), r.bounded(side));
    // One line in eight has no vertex or a single one. The rest have 2 to 13 vertices, or in one
    // case out of four 2 to 61, which is enough to span several pieces of sixteen segments.
    const int n = r.bounded(8) == 0 ? r.bounded(2) : 2 + r.bounded(r.bounded(4) == 0 ? 60 : 12);
    for (int k = 0; k < n; ++k) {
      v << p;
      p += QPointF(r.bounded(side / 50) - side / 100, r.bounded(side / 50) - side / 100);
    }
    return v;
  };
  if (op == QLatin1Char('a')) {
    if (r.bounded(3) == 0)
      c.polylines.push_back(randomLine());  // beyond the side lists
    else
      c.appendPolyline(randomLine(), QColor(Qt::white), kLayers[r.bounded(kLayers.size())], {});
  } else if (op == QLatin1Char('v') && np > 0) {
    CadCanvas::Vertices& v = c.polylines[std::size_t(r.bounded(np))];
    if (!v.isEmpty())
      v[r.bounded(int(v.size()))] +=
          QPointF(r.bounded(side / 10) - side / 20, r.bounded(side / 10) - side / 20);
  } else if (op == QLatin1Char('r') && np > 0) {
    c.polylines[std::size_t(r.bounded(np))] = randomLine();  // often another vertex count
  } else if (op == QLatin1Char('d') && np > 0) {
    // The set merges repeated draws, so between one and four polylines go. Removing one shifts the
    // indices of those behind it, and the index has to follow.
    std::set<int> doomed;
    for (int k = 1 + r.bounded(4); k > 0; --k) doomed.insert(r.bounded(np));
    c.removePolylineIndices(doomed);
  } else if (op == QLatin1Char('h') && np > 0) {
    CadCanvas::Vertices& v = c.polylines[std::size_t(r.bounded(np))];
    // The values lie on both sides of the float range: 3e38 still fits, while -1e39 and 1e300 do
    // not and give boxes with an infinite edge or one at the float limit.
    const double odd[] = {qQNaN(), qInf(), -qInf(), 1e300, -1e39, 3e38};
    if (!v.isEmpty()) v[r.bounded(int(v.size()))].setX(odd[r.bounded(6)]);
  } else if (op == QLatin1Char('p') && !c.surveyPoints.empty()) {
    CadCanvas::SurveyPoint& s = c.surveyPoints[std::size_t(r.bounded(int(c.surveyPoints.size())))];
    // One move in forty makes the point unordered. A later move of the same point gives it finite
    // coordinates again, so the index is tested in both directions.
    if (r.bounded(40) == 0)
      s.x = qQNaN();
    else
      s.x = r.bounded(side), s.y = r.bounded(side);
  } else if (op == QLatin1Char('q')) {
    if (r.bounded(2) == 0 && !c.surveyPoints.empty()) {
      c.surveyPoints.erase(c.surveyPoints.begin() + r.bounded(int(c.surveyPoints.size())));
    } else {
      CadCanvas::SurveyPoint s;
      s.x = r.bounded(side);
      s.y = r.bounded(side);
      c.surveyPoints.push_back(s);
    }
  } else if (op == QLatin1Char('t')) {
    if (!c.tables.empty())
      c.tables[std::size_t(r.bounded(int(c.tables.size())))].originX = r.bounded(side);
    if (!c.textLabels.empty()) {
      CadCanvas::TextLabel& t = c.textLabels[std::size_t(r.bounded(int(c.textLabels.size())))];
      t.x = r.bounded(side);
      // Switching between a short text and ninety wide letters changes the extent of the label as
      // well as its place.
      t.text = r.bounded(2) ? QStringLiteral("Lote %1").arg(r.bounded(100))
                            : QString(90, QLatin1Char('w'));
    }
  } else if (op == QLatin1Char('u')) {
    c.undo();
    if (r.bounded(2)) c.redo();
  }
}

// Every query of the canvas's index against a scan of the drawing (pieces, polylines,
// points, tables) or against an index built afresh (labels, boxes holding a point).
void compareQueries(CadCanvas& c, QRandomGenerator& r, int n, double side, const QString& where) {
  // `fresh` is built from the drawing as it stands now, while the canvas's own index has lived
  // through the edits. A difference between the two therefore points at the incremental upkeep.
  const CadSpatialIndex& ix = c.index();
  CadSpatialIndex fresh;
  fresh.sync(c);
  const std::vector<Piece> all = allPieces(c);
  std::vector<Piece> got, want;
  std::vector<int> gotIds, wantIds;
  for (int k = 0; k < n; ++k) {
    const Box q = randomBox(c, r, side);
    const QString at = where + QStringLiteral(" box ") + boxText(q);

    // A piece whose box is not finite is wanted for any query, because its box cannot rule it out.
    // The index must hand it over as a candidate too.
    want.clear();
    for (const Piece& p : all)
      if (!allFinite(p.box()) || p.box().meets(q)) want.push_back(p);
    ix.pieces(q, got);
    bool ok = got.size() == want.size();
    for (std::size_t i = 0; ok && i < got.size(); ++i) ok = samePiece(got[i], want[i]);
    if (!ok) {
      std::vector<int> g, w;
      // The text packs both numbers into one: polyline 3 from vertex 16 reads 3016.
      for (const Piece& p : got) g.push_back(p.poly * 1000 + p.first);
      for (const Piece& p : want) w.push_back(p.poly * 1000 + p.first);
      QFAIL(qPrintable(at + QStringLiteral(": pieces (polyline*1000+first) ") + idsText(g) +
                       QStringLiteral(" scan ") + idsText(w)));
    }

    // The wanted pieces are grouped by polyline, so comparing with the last id is enough to list
    // each polyline once, in ascending order.
    wantIds.clear();
    for (const Piece& p : want)
      if (wantIds.empty() || wantIds.back() != p.poly) wantIds.push_back(p.poly);
    ix.polylinesMeeting(q, gotIds);
    QVERIFY2(gotIds == wantIds, qPrintable(at + QStringLiteral(": polylines ") + idsText(gotIds) +
                                           QStringLiteral(" scan ") + idsText(wantIds)));

    // Points on the edge of the box count as inside, and a point with a coordinate that is not
    // finite is wanted for any box.
    wantIds.clear();
    for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
      const CadCanvas::SurveyPoint& s = c.surveyPoints.at(i);
      if (!(std::isfinite(s.x) && std::isfinite(s.y)) ||
          (s.x >= q.x0 && s.x <= q.x1 && s.y >= q.y0 && s.y <= q.y1))
        wantIds.push_back(int(i));
    }
    ix.points(q, gotIds);
    QVERIFY2(gotIds == wantIds, qPrintable(at + QStringLiteral(": points ") + idsText(gotIds) +
                                           QStringLiteral(" scan ") + idsText(wantIds)));

    wantIds.clear();
    for (std::size_t i = 0; i < c.tables.size(); ++i) {
      const QRectF t = c.tableWorldBounds(c.tables.at(i));
      const Box b{t.left(), t.top(), t.right(), t.bottom()};
      if (!allFinite(b) || b.meets(q)) wantIds.push_back(int(i));
    }
    ix.tables(q, gotIds);
    QVERIFY2(gotIds == wantIds, qPrintable(at + QStringLiteral(": tables ") + idsText(gotIds) +
                                           QStringLiteral(" scan ") + idsText(wantIds)));

    // Labels and containing boxes have no scan here and are compared with the fresh index, on
    // every fourth box. Margins of 0 and 10 are both tried.
    if (k % 4 != 0) continue;
    const QPointF p(r.bounded(double(c.width())), r.bounded(double(c.height())));
    const double margin = r.bounded(2) ? 0 : 10;
    ix.textLabels(c, p, margin, gotIds);
    fresh.textLabels(c, p, margin, wantIds);
    QVERIFY2(gotIds == wantIds, qPrintable(where + QStringLiteral(": labels ") + idsText(gotIds) +
                                           QStringLiteral(" fresh ") + idsText(wantIds)));
    // The second argument is the length of one pixel in world units, 0.25 at a scale of 4.0.
    ix.boxesContaining(c.toWorld(p), 1.0 / c.viewScale, gotIds);
    fresh.boxesContaining(c.toWorld(p), 1.0 / c.viewScale, wantIds);
    QVERIFY2(gotIds == wantIds, qPrintable(where + QStringLiteral(": boxes ") + idsText(gotIds) +
                                           QStringLiteral(" fresh ") + idsText(wantIds)));
  }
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
    QTest::newRow("wide nearest perpendicular, drawing")
        << false << true << true << true << false << 3;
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
    // The fixed seed gives each data row the same drawing and the same query points, so the rows
    // differ in their snap switches alone.
    QRandomGenerator r(4711);
    CadCanvas c;
    c.resize(800, 600);
    randomDrawing(c, r, 300);
    applySwitches(c, {snap, wide, nearest, perpendicular, midpoint, mode});
    // Each pan is 500 times its scale, following the middle of the 0 to 1000 drawing. The 800 px
    // width shows about 1143 units at 0.7, 200 at 4.0 and 20 at 40.0.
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
    // The count is taken after the first queries, when the index is already built, so that a full
    // rebuild caused by the vertex move below would show up.
    const int builds = c.index().fullBuilds();

    c.pushUndo();
    c.polylines[7][0] += QPointF(3, -2);  // a grip-like move without a new snapshot
    compareAll(c, r, 500, "vertex moved");
    QCOMPARE(c.index().fullBuilds(), builds);

    c.pushUndo();
    c.appendPolyline({QPointF(500, 500), QPointF(520, 520)}, Qt::red, "0", {});
    compareAll(c, r, 500, "appended");

    c.pushUndo();
    // Indices from 4 on slide down, and two of the removed ones are neighbours, so stale polyline
    // numbers in the index would give wrong hits.
    c.removePolylineIndices({3, 50, 51});
    compareAll(c, r, 500, "removed");

    c.pushUndo();
    c.surveyPoints[2].x += 5;
    c.tables[1].originY -= 7;
    // The longer text changes the label's extent while its position stays the same; the next line
    // does the reverse.
    c.textLabels[3].text = "outro texto bem mais comprido";
    c.textLabels[4].x += 30;
    compareAll(c, r, 500, "point and table moved");

    // No geometry changes here, yet the objects that may be snapped to or picked do, so answers
    // must follow the current layer state.
    c.layerVisible["A"] = false;
    c.layerLocked["0"] = true;
    compareAll(c, r, 500, "layers switched");

    c.undo();
    compareAll(c, r, 500, "undo");
    // With the undo above this makes three steps back: the point and table edits, the removal and
    // the append are gone and the moved vertex remains. The redo then brings back the append.
    c.undo();
    c.undo();
    compareAll(c, r, 500, "undo three");
    c.redo();
    compareAll(c, r, 500, "redo");

    const QByteArray json = QJsonDocument(c.documentToJson(QString())).toJson();
    QVERIFY(c.documentFromJson(json, QString()));
    // The view is set again after loading so that the queries look at the same part of the drawing
    // as before.
    setView(c, {4.0, -2000, 2000});
    compareAll(c, r, 500, "reloaded");
  }

  // The index's queries equal a scan of the drawing over random boxes while random
  // edits of the given kinds (letters of randomEdit) pile up between the queries.
  void queriesAgainstScan_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("perStep");
    QTest::addColumn<QString>("ops");
    // The columns after the seed are the lines at the start, the rounds and the edits per round.
    // "points wandering" asks for 8000 lines because half that number, 4000, becomes survey
    // points; 14 rounds of 600 then make 8400 moves.
    QTest::newRow("every kind of edit") << 3 << 300 << 25 << 12 << "avrdpqtu";
    QTest::newRow("grown from nothing") << 5 << 0 << 40 << 150 << "a";
    QTest::newRow("grown far beyond the first cells") << 6 << 50 << 30 << 200 << "aav";
    QTest::newRow("vertex drags") << 9 << 500 << 30 << 40 << "v";
    QTest::newRow("replaced and removed") << 21 << 600 << 20 << 30 << "rd";
    QTest::newRow("points wandering") << 8 << 8000 << 14 << 600 << "p";
    QTest::newRow("points added and removed") << 10 << 200 << 20 << 30 << "qp";
    QTest::newRow("unordered and far coordinates") << 13 << 200 << 20 << 10 << "avhdp";
  }
  void queriesAgainstScan() {
    QFETCH(int, seed);
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, perStep);
    QFETCH(QString, ops);
    // The braces matter: with parentheses this line would declare a function named r instead of a
    // generator.
    QRandomGenerator r{quint32(seed)};
    CadCanvas c;
    c.resize(800, 600);
    randomDrawing(c, r, start);
    setView(c, {4.0, -2000, 2000});
    compareQueries(c, r, 60, 1000, QStringLiteral("start"));
    // compareQueries() returns only from itself when it fails, so the test has to look at the flag
    // to stop before further edits hide the cause.
    if (QTest::currentTestFailed()) return;
    for (int step = 0; step < steps; ++step) {
      // One undo step covers a whole round, so the letter u can take back several edits at once.
      c.pushUndo();
      // The second row spreads its drawing ever wider than the cells laid at the start.
      const double side = QTest::currentDataTag() == QByteArray("grown far beyond the first cells")
                              ? 1000.0 * (step + 2)
                              : 1000.0;
      // In the growing row the side rises from 2000 in step 0 to 31000 in step 29, while the
      // starting drawing was spread over about 1000.
      for (int k = 0; k < perStep; ++k) randomEdit(c, r, ops, side);
      compareQueries(c, r, 40, side, QStringLiteral("step %1").arg(step));
      if (QTest::currentTestFailed()) return;
    }
  }

  // Coordinates that compare unordered or lie far out never break the index's answers.
  void hostileCoordinates() {
    CadCanvas c;
    c.resize(400, 300);
    // The four polylines bring a NaN between two ordinary vertices, a span far beyond the float
    // range, an infinite end and a lone vertex. Queries aimed at these vertices may themselves be
    // NaN or infinite, which is why same() also compares bytes.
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
