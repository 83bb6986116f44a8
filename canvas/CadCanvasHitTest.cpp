// Which entity lies under a widget position. Polylines, survey points and tables are
// looked up through the spatial index and then measured exactly as a scan of the whole
// container would measure them, from the last entity to the first.
#include <QPainterPath>
#include <QTransform>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace {
using Piece = CadSpatialIndex::Piece;

// The candidate pieces grouped by polyline, polylines from the last to the first.
template <typename F>
void topDown(const std::vector<Piece>& cand, F&& perPolyline) {
  // Needs the pieces of one polyline to lie next to each other, in rising order of polyline. For
  // pieces of polylines 2, 2, 5, the callback first gets 5 with one piece and then 2 with both. It
  // returns true to stop the walk, false to go on.
  std::size_t end = cand.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && cand[begin - 1].poly == cand[end - 1].poly) --begin;
    if (perPolyline(cand[begin].poly, &cand[begin], &cand[end])) return;
    end = begin;
  }
}

// Four vertices are the least for a closed shape: a triangle plus its repeated first corner. The
// ends may lie up to 0.01 world units apart.
bool closedForArea(const CadCanvas::Vertices& v) {
  if (v.size() < 4) return false;
  const QPointF d = v.last() - v.first();
  return std::hypot(d.x(), d.y()) < 0.01;
}

// The shoelace sum over screen coordinates, starting with the edge from the last vertex to the
// first. A square of 10 by 10 pixels sums to 200 or -200 depending on its direction, hence fabs,
// and gives 100. The list must not be empty; the callers make sure of it through closedForArea.
double screenArea(const CadCanvas& c, const CadCanvas::Vertices& v) {
  double a = 0;
  QPointF prev = c.toScreen(v.last());
  for (const QPointF& w : v) {
    const QPointF p = c.toScreen(w);
    a += prev.x() * p.y() - p.x() * prev.y();
    prev = p;
  }
  return std::fabs(a) / 2;
}
}  // namespace

// A layer missing from either map counts as visible and unlocked. Both maps are only looked up, so
// a query adds no entry.
bool CadCanvas::isPickableLayer(const QString& layer) const {
  auto v = layerVisible.constFind(layer);
  if (v != layerVisible.constEnd() && !v.value()) return false;
  auto l = layerLocked.constFind(layer);
  return l == layerLocked.constEnd() || !l.value();
}

bool CadCanvas::polylinePickable(std::size_t i) const {
  return i >= polylineLayers.size() || isPickableLayer(polylineLayers.at(i));
}

// Tries up to four searches and returns the index of a polyline, or -1. With byLineWeight, the
// topmost line within its own drawn width wins. With preferSmallestArea, the edges of closed
// polylines come next and then their insides, so that of nested parcels the inner one is picked.
// Last comes the topmost line within 6 pixels.
int CadCanvas::hitObject(const QPointF& p, bool preferSmallestArea, bool byLineWeight) const {
  const CadSpatialIndex& ix = index();
  std::vector<Piece> cand;
  auto segmentWithin = [&](int i, const Piece* b, const Piece* e, double tol) {
    const Vertices& v = polylines.at(std::size_t(i));
    // A piece is a run of consecutive segments: first = 4 and segs = 3 cover 4-5, 5-6 and 6-7, and
    // so read the vertices 4 to 7.
    for (const Piece* pc = b; pc != e; ++pc)
      for (int j = pc->first; j < pc->first + pc->segs; ++j)
        if (segmentDistance(p, toScreen(v.at(j)), toScreen(v.at(j + 1))) <= tol) return true;
    return false;
  };
  if (byLineWeight) {
    // The window must be as wide as the largest tolerance used below, or a thick line would be
    // missing from the candidates. At 2 mm, 3.78 * 2 = 7.56 rounds to 8, and 3 + 8 / 2 gives 7
    // pixels; at 0.25 mm the sum is 3 and the minimum of 6 applies.
    const double maxTol = std::max(6, 3 + qRound(3.78 * ix.maxWeightMm()) / 2);
    ix.pieces(CadSpatialIndex::around(*this, p, std::isfinite(maxTol) ? maxTol : 1e300), cand);
    int found = -1;
    topDown(cand, [&](int i, const Piece* b, const Piece* e) {
      if (!polylinePickable(std::size_t(i))) return false;
      double tol = 6;
      if (std::size_t(i) < polylineStyles.size())
        tol = std::max(6, 3 + qRound(3.78 * polylineStyles.at(std::size_t(i)).weightMm) / 2);
      if (!segmentWithin(i, b, e, tol)) return false;
      found = i;
      return true;
    });
    // Without preferSmallestArea a miss is final here, and the fixed 6-pixel search at the end is
    // not tried.
    if (found >= 0 || !preferSmallestArea) return found;
  }
  ix.pieces(CadSpatialIndex::around(*this, p, 6), cand);
  if (preferSmallestArea) {
    // pass A: edges of closed polylines, the smallest area wins
    int found = -1;
    double bestArea = 0;
    // The callback returns false even on a match, since every candidate must be compared. The
    // strict comparison leaves a tie with the polyline met first, the upper one.
    topDown(cand, [&](int i, const Piece* b, const Piece* e) {
      const Vertices& v = polylines.at(std::size_t(i));
      if (!polylinePickable(std::size_t(i)) || !closedForArea(v) || !segmentWithin(i, b, e, 6))
        return false;
      const double a = screenArea(*this, v);
      if (found < 0 || a < bestArea) {
        found = i;
        bestArea = a;
      }
      return false;
    });
    if (found >= 0) return found;
    // pass B: insides of closed polylines
    std::vector<int> inside;
    // The margin is one pixel in world units, and the lower bound on viewScale avoids a division
    // by zero. The boxes only narrow the choice; containsPoint decides.
    ix.boxesContaining(toWorld(p), 1.0 / std::max(viewScale, 1e-12), inside);
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
      const int i = *it;
      const Vertices& v = polylines.at(std::size_t(i));
      if (!polylinePickable(std::size_t(i)) || !closedForArea(v)) continue;
      QPolygonF poly;
      poly.reserve(v.size());
      for (const QPointF& w : v) poly << toScreen(w);
      if (!poly.containsPoint(p, Qt::OddEvenFill)) continue;
      const double a = screenArea(*this, v);
      if (found < 0 || a < bestArea) {
        found = i;
        bestArea = a;
      }
    }
    if (found >= 0) return found;
  }
  int found = -1;
  // After the two passes above only open polylines can match here, because a pickable closed one
  // within 6 pixels would already have been returned.
  topDown(cand, [&](int i, const Piece* b, const Piece* e) {
    if (!polylinePickable(std::size_t(i)) || !segmentWithin(i, b, e, 6)) return false;
    found = i;
    return true;
  });
  return found;
}

// Returns the index of the polyline, not of the vertex. It first finds the nearest vertex within 8
// pixels and then checks that the position is at the vertex and not merely on a line near it.
int CadCanvas::hitObjectVertex(const QPointF& p) const {
  std::vector<Piece> cand;
  index().pieces(CadSpatialIndex::around(*this, p, 8), cand);
  int found = -1;
  topDown(cand, [&](int i, const Piece* b, const Piece* e) {
    if (!polylinePickable(std::size_t(i))) return false;
    const Vertices& v = polylines.at(std::size_t(i));
    double best = -1;
    for (const Piece* pc = b; pc != e; ++pc)
      for (int k = pc->first; k <= pc->first + pc->segs; ++k) {
        const QPointF s = toScreen(v.at(k));
        const double d = std::hypot(s.x() - p.x(), s.y() - p.y());
        if (d <= 8 && (best < 0 || d < best)) best = d;
      }
    if (best < 0) return false;
    double c = best;
    for (const Piece* pc = b; pc != e; ++pc)
      for (int j = pc->first; j < pc->first + pc->segs; ++j)
        c = std::min(c, segmentDistance(p, toScreen(v.at(j)), toScreen(v.at(j + 1))));
    if (!(best <= c + 0.5)) return false;
    found = i;
    return true;
  });
  return found;
}

bool CadCanvas::vertexUnderScreen(const QPointF& p) const {
  std::vector<Piece> cand;
  index().pieces(CadSpatialIndex::around(*this, p, 8), cand);
  // Only a yes or no is needed, so the order of the candidates does not matter and the first match
  // ends the search.
  for (const Piece& pc : cand) {
    if (!polylinePickable(std::size_t(pc.poly))) continue;
    const Vertices& v = polylines.at(std::size_t(pc.poly));
    for (int k = pc.first; k <= pc.first + pc.segs; ++k) {
      const QPointF s = toScreen(v.at(k));
      if (std::hypot(s.x() - p.x(), s.y() - p.y()) <= 8) return true;
    }
  }
  return false;
}

bool CadCanvas::lineUnderScreen(const QPointF& p) const {
  // The same tolerance sets the search window and the test below, and the two must stay equal: a
  // narrower window would lose lines that the test accepts.
  const double tol = wideSnap ? 75 : 8;
  std::vector<Piece> cand;
  index().pieces(CadSpatialIndex::around(*this, p, tol), cand);
  for (const Piece& pc : cand) {
    if (!polylinePickable(std::size_t(pc.poly))) continue;
    const Vertices& v = polylines.at(std::size_t(pc.poly));
    for (int j = pc.first; j < pc.first + pc.segs; ++j)
      if (segmentDistance(p, toScreen(v.at(j)), toScreen(v.at(j + 1))) <= tol) return true;
  }
  return false;
}

int CadCanvas::hitTable(const QPointF& p) const {
  std::vector<int> ids;
  index().tables(CadSpatialIndex::around(*this, p, 0), ids);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const TableEntity& t = tables.at(std::size_t(*it));
    if (!isPickableLayer(t.layer)) continue;
    const QRectF w = tableWorldBounds(t);
    // Normalized, since mapping to the screen can swap the corners and give a negative width or
    // height.
    const QRectF r = QRectF(toScreen(w.topLeft()), toScreen(w.bottomRight())).normalized();
    if (r.contains(p)) return *it;
  }
  return -1;
}

// Tests the outline of the square marker, not its inside. Markers are at least 8 pixels wide, so a
// small one is hit at its centre too, 4 pixels from each edge, while the centre of a 40-pixel
// marker lies 20 pixels from every edge and misses.
int CadCanvas::hitSurveyPoint(const QPointF& p) const {
  const CadSpatialIndex& ix = index();
  const double maxSide = std::max(8.0, ix.maxMarkerSize() * viewScale);
  std::vector<int> ids;
  // The farthest spot that can hit lies 5 pixels beyond a corner, and a corner is half a diagonal
  // from the centre, about 0.7071 of the side; 0.7072 rounds that up. For a side of 8 the radius
  // is about 10.7.
  ix.points(
      CadSpatialIndex::around(*this, p, std::isfinite(maxSide) ? maxSide * 0.7072 + 5 : 1e300),
      ids);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const SurveyPoint& s = surveyPoints.at(std::size_t(*it));
    if (!isPickableLayer(s.layer)) continue;
    const double side = std::max(8.0, s.markerSize * viewScale);
    const QPointF c = toScreen(QPointF(s.x, s.y));
    const double h = side / 2;
    const QPointF a(c.x() - h, c.y() - h), b(c.x() + h, c.y() - h), d(c.x() + h, c.y() + h),
        e(c.x() - h, c.y() + h);
    const double dist = std::min({segmentDistance(p, a, b), segmentDistance(p, b, d),
                                  segmentDistance(p, d, e), segmentDistance(p, e, a)});
    if (dist <= 5) return *it;
  }
  return -1;
}

// Unlike hitSurveyPoint, this measures to the centre and compares all candidates, so the closest
// point wins and not the topmost. The reach is half the marker plus 6 pixels, at least 15: a
// 40-pixel marker is caught up to 26 pixels away.
int CadCanvas::nearestSurveyPointAt(const QPointF& p) const {
  const CadSpatialIndex& ix = index();
  const double maxTol = std::max(15.0, ix.maxMarkerSize() * viewScale / 2 + 6);
  std::vector<int> ids;
  ix.points(CadSpatialIndex::around(*this, p, std::isfinite(maxTol) ? maxTol : 1e300), ids);
  int found = -1;
  double best = 0;
  for (int i : ids) {
    const SurveyPoint& s = surveyPoints.at(std::size_t(i));
    if (!isPickableLayer(s.layer)) continue;
    const QPointF c = toScreen(QPointF(s.x, s.y));
    const double d = std::hypot(c.x() - p.x(), c.y() - p.y());
    if (d > std::max(15.0, s.markerSize * viewScale / 2 + 6)) continue;
    if (found < 0 || d < best) {
      found = i;
      best = d;
    }
  }
  return found;
}

int CadCanvas::hitImage(const QPointF& p) const {
  for (int i = int(images.size()) - 1; i >= 0; --i) {
    const ImageEntity& im = images.at(std::size_t(i));
    // Written as a negated comparison so that a NaN width is rejected along with zero and negative
    // ones.
    if (im.pixmap.isNull() || !(im.widthMetres > 0) || !isPickableLayer(im.layer)) continue;
    // Without a height of its own, the image takes the proportions of its bitmap: 20 m wide at 400
    // by 100 pixels makes 5 m.
    const double h = im.heightMetres > 0
                         ? im.heightMetres
                         : im.widthMetres * im.pixmap.height() / std::max(1, im.pixmap.width());
    const QPointF a(im.centerX - im.widthMetres / 2, im.centerY - h / 2),
        b(im.centerX + im.widthMetres / 2, im.centerY + h / 2);
    if (QRectF(toScreen(a), toScreen(b)).normalized().contains(p)) return i;
  }
  return -1;
}

int CadCanvas::hitRasterFrame(const QPointF& p) const {
  for (int i = int(rasters.size()) - 1; i >= 0; --i) {
    const RasterLayer& r = rasters.at(std::size_t(i));
    if (r.missing || !isPickableLayer(r.layer)) continue;
    const QRectF s =
        QRectF(toScreen(r.bounds.topLeft()), toScreen(r.bounds.bottomRight())).normalized();
    // Only a band of 6 pixels on either side of the border counts. A raster spanning 100 to 300
    // across the screen is hit at 94 to 106 and 294 to 306; its middle lets the click through to
    // whatever else is tested.
    if (s.adjusted(-6, -6, 6, 6).contains(p) && !s.adjusted(6, 6, -6, -6).contains(p)) return i;
  }
  return -1;
}

// Goes from the last hatch to the first and builds a path only for those whose box could hold the
// position.
int CadCanvas::hitHatch(const QPointF& p) const {
  const QPointF w = toWorld(p);
  const double m = 1.0 / std::max(viewScale, 1e-12);
  for (int i = int(hatches.size()) - 1; i >= 0; --i) {
    const HatchEntity& h = hatches.at(std::size_t(i));
    if (h.boundary.size() < 3 || !isPickableLayer(h.layer)) continue;
    // The path lies within the boundary's box; most hatches end here.
    double x0 = h.boundary.first().x(), x1 = x0, y0 = h.boundary.first().y(), y1 = y0;
    for (const QPointF& v : h.boundary) {
      x0 = std::min(x0, v.x());
      x1 = std::max(x1, v.x());
      y0 = std::min(y0, v.y());
      y1 = std::max(y1, v.y());
    }
    // The box test is used only when the sum is finite; with NaN or infinite coordinates the hatch
    // goes on to the path test. The margin m is one pixel in world units.
    if (std::isfinite(x0 + x1 + y0 + y1) &&
        (w.x() < x0 - m || w.x() > x1 + m || w.y() < y0 - m || w.y() > y1 + m))
      continue;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    QPolygonF outer;
    for (const QPointF& v : h.boundary) outer << toScreen(v);
    path.addPolygon(outer);
    path.closeSubpath();
    // With the odd-even rule, a loop inside the boundary is a hole, and a loop inside that hole is
    // filled again. Loops with fewer than three points enclose nothing and are left out.
    for (const Vertices& loop : h.extraLoops) {
      if (loop.size() < 3) continue;
      QPolygonF poly;
      for (const QPointF& v : loop) poly << toScreen(v);
      path.addPolygon(poly);
      path.closeSubpath();
    }
    if (path.contains(p)) return i;
  }
  return -1;
}

namespace {
// The margin is in screen pixels and is added after the rotation is undone, so it is even along
// all four sides. A plain bounding box of a label turned by 45 degrees would take in large empty
// corners.
bool labelBoxHit(const CadCanvas& c, int i, const QPointF& p, double margin) {
  const CadCanvas::TextLabel& t = c.textLabels.at(std::size_t(i));
  const QPolygonF quad = c.textLabelScreenQuad(i);
  if (quad.size() < 4) return false;
  // The quad is the label box rotated about the anchor: map p back into that frame.
  const QPointF s = c.toScreen(QPointF(t.x, t.y));
  QTransform tr;
  tr.translate(s.x(), s.y());
  tr.rotate(-t.rotation);
  const QTransform inv = tr.inverted();
  const QRectF box = inv.map(quad).boundingRect().adjusted(-margin, -margin, margin, margin);
  return box.contains(inv.map(p));
}
}  // namespace

int CadCanvas::hitTextLabel(const QPointF& p) const {
  std::vector<int> ids;
  index().textLabels(*this, p, 0, ids);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const int i = *it;
    const TextLabel& t = textLabels.at(std::size_t(i));
    if (t.text.isEmpty() || !isPickableLayer(t.layer)) continue;
    // Labels whose role starts with "confrontante_" get a margin that grows with the text: 12
    // pixels at a screen height of 30. At a height of 8 the result would be 3.2, so the minimum of
    // 4 applies.
    double m = 4;
    if (t.infoRole.startsWith(QLatin1String("confrontante_")))
      m = std::max(4.0, 0.4 * std::max(t.height * viewScale, 1.0));
    if (labelBoxHit(*this, i, p, m)) return i;
  }
  return -1;
}

// Hits a block in two ways: within 22 pixels of its anchor, last block first, or on one of the
// text labels that carry an info role.
int CadCanvas::hitInfoBlock(const QPointF& p) const {
  for (int i = int(infoBlocks.size()) - 1; i >= 0; --i) {
    const PropertyInfoBlock& b = infoBlocks.at(std::size_t(i));
    if (!isPickableLayer(b.layer)) continue;
    const QPointF s = toScreen(QPointF(b.x, b.y));
    if (std::hypot(s.x() - p.x(), s.y() - p.y()) <= 22) return i;
  }
  if (infoBlocks.empty()) return -1;
  const int last = int(infoBlocks.size()) - 1;
  // A label hit below is answered with the last block, whichever label it was, so that block's
  // layer must be pickable before the labels are worth testing.
  if (!isPickableLayer(infoBlocks.at(std::size_t(last)).layer)) return -1;
  std::vector<int> ids;
  index().textLabels(*this, p, 10, ids);
  // Order does not matter here, since each label that hits gives the same answer.
  for (int i : ids) {
    const TextLabel& t = textLabels.at(std::size_t(i));
    if (t.infoRole.isEmpty() || t.infoRole.startsWith(QLatin1String("confrontante_")) ||
        t.text.isEmpty() || !isPickableLayer(t.layer))
      continue;
    if (labelBoxHit(*this, i, p, 10)) return last;
  }
  return -1;
}
