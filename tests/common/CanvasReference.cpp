/*
 * Answers snapping and picking questions about a CadCanvas with plain loops over its lists,
 * leaving the canvas unchanged. Snapping takes and returns a world point, while the hit tests take
 * screen pixels and return an index, or -1 for a miss. Distances are compared in pixels in both
 * cases, so the reach does not depend on the zoom. Most hit tests walk their list backwards so
 * that the later entity wins; nearestSurveyPointAt instead looks for the smallest distance.
 */
#include "tests/common/CanvasReference.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {
// A layer absent from the map counts as visible, so only an explicit false hides it.
bool shown(const CadCanvas& c, const QString& layer) {
  auto it = c.layerVisible.constFind(layer);
  return it == c.layerVisible.constEnd() || it.value();
}
// polylineLayers may be shorter than polylines; a polyline without an entry is shown, and by the
// twin test below it is also pickable.
bool polyShown(const CadCanvas& c, std::size_t i) {
  return i >= c.polylineLayers.size() || shown(c, c.polylineLayers.at(i));
}
// Picking needs a layer that is visible and not locked. Snapping asks only for visibility, so
// points on a locked layer still attract the cursor.
bool pickable(const CadCanvas& c, const QString& layer) {
  auto l = c.layerLocked.constFind(layer);
  return shown(c, layer) && (l == c.layerLocked.constEnd() || !l.value());
}
bool polyPickable(const CadCanvas& c, std::size_t i) {
  return i >= c.polylineLayers.size() || pickable(c, c.polylineLayers.at(i));
}
double segDist(const QPointF& p, const QPointF& a, const QPointF& b) {
  return CadCanvas::segmentDistance(p, a, b);
}
}  // namespace

// The stages share one best squared distance, which only shrinks, and a candidate must be strictly
// nearer to replace the last, so the earlier one keeps a tie. The order of the stages is therefore
// part of the result. With nothing in reach, w comes back unchanged.
QPointF CanvasReference::snapped(const CadCanvas& c, const QPointF& w) {
  if (c.midpointSnapArmed) {
    const QPointF s = c.toScreen(w);
    // An armed midpoint snap reaches 75 px and ends the search when it finds one, even if a vertex
    // is nearer. Without a midpoint in reach the ordinary snaps follow.
    double best = 75.0 * 75.0;
    bool found = false;
    QPointF mid;
    for (std::size_t i = 0; i < c.polylines.size(); ++i) {
      const CadCanvas::Vertices& v = c.polylines.at(i);
      if (v.size() < 2 || !polyShown(c, i)) continue;
      for (qsizetype j = 0; j + 1 < v.size(); ++j) {
        const QPointF m = (v.at(j) + v.at(j + 1)) / 2;
        const QPointF ms = c.toScreen(m);
        const double dx = ms.x() - s.x(), dy = ms.y() - s.y();
        const double d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          mid = m;
          found = true;
        }
      }
    }
    if (found) return mid;
  }
  QPointF result = w;
  const QPointF s = c.toScreen(w);
  double best;
  bool points = true;
  if (!c.snapEnabled && !c.wideSnap) {
    if (!c.perpendicularSnap) return w;
    // The square of 20 px, the same reach the perpendicular snap gets below. With the other snaps
    // off, points and nearest segments are skipped.
    best = 400;
    points = false;
  } else {
    const double r = c.wideSnap ? 75.0 : (c.perpendicularSnap ? 20.0 : 11.0);
    best = r * r;
  }
  const double hw = c.width() / 2.0, hh = c.height() / 2.0, sc = c.viewScale;
  auto screenPoint = [&](const QPointF& p) {
    const QPointF ps = c.toScreen(p);
    const double dx = ps.x() - s.x(), dy = ps.y() - s.y();
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      result = p;
    }
  };
  // The world-to-screen map written out: with a width of 400, no pan and scale 10, x = 3 lands on
  // pixel 230. The y term is subtracted because world y grows upward.
  auto inlinePoint = [&](const QPointF& p) {
    const double dx = hw + c.panX + p.x() * sc - s.x();
    const double dy = hh + c.panY - p.y() * sc - s.y();
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      result = p;
    }
  };
  if (points) {
    for (std::size_t i = 0; i < c.polylines.size(); ++i)
      if (polyShown(c, i))
        for (const QPointF& p : c.polylines.at(i)) inlinePoint(p);
    for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
      const CadCanvas::SurveyPoint& sp = c.surveyPoints.at(i);
      if (shown(c, sp.layer)) screenPoint(QPointF(sp.x, sp.y));
    }
    if (c.roadDrawing) {
      for (const QPointF& p : c.roadReferenceAxis) screenPoint(p);
      for (const auto& l : c.roadReferenceLines)
        for (const QPointF& p : l) screenPoint(p);
      const std::size_t n = c.polylineInProgress.size();
      // The last vertex in progress is left out unless roadOptionSecond is set. The inner test on
      // n keeps the unsigned n - 1 from wrapping round when the list is empty.
      for (std::size_t k = 0; k < (c.roadOptionSecond ? n : (n ? n - 1 : 0)); ++k)
        screenPoint(c.polylineInProgress[k]);
    } else if (c.toolMode == 3 && c.polylineInProgress.size() >= 2) {
      // The last vertex drawn is no candidate, so the cursor does not stick to the point it has
      // just left.
      for (std::size_t k = 0; k + 1 < c.polylineInProgress.size(); ++k)
        screenPoint(c.polylineInProgress[k]);
    }
    for (std::size_t i = 0; i < c.tables.size(); ++i) {
      if (!shown(c, c.tables.at(i).layer)) continue;
      const QRectF r = c.tableWorldBounds(c.tables.at(i));
      inlinePoint(QPointF(r.x(), r.y()));
      inlinePoint(QPointF(r.x() + r.width(), r.y()));
      inlinePoint(QPointF(r.x(), r.y() + r.height()));
      inlinePoint(QPointF(r.x() + r.width(), r.y() + r.height()));
    }
    if (c.nearestSnap) {
      // Offers the point of a segment nearest to the cursor. It competes with the vertices already
      // tried, so off a vertex the line usually wins. A segment of almost no length keeps t = 0
      // and offers its start.
      auto seg = [&](const QPointF& a, const QPointF& b) {
        const QPointF A = c.toScreen(a), B = c.toScreen(b);
        const double abx = B.x() - A.x(), aby = B.y() - A.y();
        const double l2 = abx * abx + aby * aby;
        double t = 0;
        if (l2 > 1e-9)
          t = std::clamp(((s.x() - A.x()) * abx + (s.y() - A.y()) * aby) / l2, 0.0, 1.0);
        const QPointF F(A.x() + t * abx, A.y() + t * aby);
        const double dx = s.x() - F.x(), dy = s.y() - F.y();
        const double d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          result = c.toWorld(F);
        }
      };
      if (c.roadDrawing)
        for (const auto& l : c.roadReferenceLines)
          for (std::size_t k = 0; k + 1 < l.size(); ++k) seg(l[k], l[k + 1]);
      for (std::size_t i = 0; i < c.polylines.size(); ++i) {
        if (!polyShown(c, i)) continue;
        const CadCanvas::Vertices& v = c.polylines.at(i);
        for (qsizetype j = 0; j + 1 < v.size(); ++j) seg(v.at(j), v.at(j + 1));
      }
    }
  }
  // The foot is dropped from the last drawn vertex, not from the cursor; the cursor only has to be
  // near it. With that vertex at (50, 30) and a segment from (0, 0) to (100, 0), t is 0.5 and the
  // foot is (50, 0). Beyond an end of the segment, the clamp makes that end the candidate.
  if (c.perpendicularSnap && c.toolMode == 3 && !c.polylineInProgress.empty()) {
    const QPointF L = c.toScreen(c.polylineInProgress.back());
    for (std::size_t i = 0; i < c.polylines.size(); ++i) {
      if (!polyShown(c, i)) continue;
      const CadCanvas::Vertices& v = c.polylines.at(i);
      for (qsizetype j = 0; j + 1 < v.size(); ++j) {
        const QPointF A = c.toScreen(v.at(j)), B = c.toScreen(v.at(j + 1));
        const double abx = B.x() - A.x(), aby = B.y() - A.y();
        const double l2 = abx * abx + aby * aby;
        if (l2 <= 1e-9) continue;
        const double t = std::clamp(((L.x() - A.x()) * abx + (L.y() - A.y()) * aby) / l2, 0.0, 1.0);
        const QPointF F(A.x() + t * abx, A.y() + t * aby);
        const double dx = s.x() - F.x(), dy = s.y() - F.y();
        const double d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          result = c.toWorld(F);
        }
      }
    }
  }
  return result;
}

namespace {
bool segWithin(const CadCanvas& c, const CadCanvas::Vertices& v, const QPointF& p, double tol) {
  for (qsizetype j = 0; j + 1 < v.size(); ++j)
    if (segDist(p, c.toScreen(v.at(j)), c.toScreen(v.at(j + 1))) <= tol) return true;
  return false;
}
// A closed triangle has four vertices, the last repeating the first. The ends may differ by less
// than 0.01 world units.
bool closedForArea(const CadCanvas::Vertices& v) {
  if (v.size() < 4) return false;
  const QPointF d = v.last() - v.first();
  return std::hypot(d.x(), d.y()) < 0.01;
}
// Shoelace sum in square pixels. Starting from the last vertex closes the ring, and the absolute
// value drops the drawing direction. v must not be empty; the caller ensures it by testing
// closedForArea first.
double area(const CadCanvas& c, const CadCanvas::Vertices& v) {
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

// Tries up to three rules in turn: lines with a reach that follows their weight, then closed
// shapes by smallest area, then whichever line is within 6 px. The two flags choose which of the
// first two take part.
int CanvasReference::hitObject(const CadCanvas& c, const QPointF& p, bool preferSmallestArea,
                               bool byLineWeight) {
  const int n = int(c.polylines.size());
  if (byLineWeight) {
    for (int i = n - 1; i >= 0; --i) {
      if (!polyPickable(c, std::size_t(i))) continue;
      double tol = 6;
      if (std::size_t(i) < c.polylineStyles.size())
        tol = std::max(6, 3 + qRound(3.78 * c.polylineStyles.at(std::size_t(i)).weightMm) / 2);
      if (segWithin(c, c.polylines.at(std::size_t(i)), p, tol)) return i;
    }
    if (!preferSmallestArea) return -1;
  }
  if (preferSmallestArea) {
    // The first pass looks at borders and the second at interiors, so clicking the border of a
    // large shape picks it even when the click is inside a smaller one.
    for (int pass = 0; pass < 2; ++pass) {
      int found = -1;
      double best = 0;
      for (int i = n - 1; i >= 0; --i) {
        const CadCanvas::Vertices& v = c.polylines.at(std::size_t(i));
        if (!polyPickable(c, std::size_t(i)) || !closedForArea(v)) continue;
        bool hit;
        if (pass == 0) {
          hit = segWithin(c, v, p, 6);
        } else {
          QPolygonF poly;
          for (const QPointF& w : v) poly << c.toScreen(w);
          hit = poly.containsPoint(p, Qt::OddEvenFill);
        }
        if (!hit) continue;
        const double a = area(c, v);
        // Strictly smaller, so among equal areas the later polyline, met first, is kept.
        if (found < 0 || a < best) {
          found = i;
          best = a;
        }
      }
      if (found >= 0) return found;
    }
  }
  for (int i = n - 1; i >= 0; --i)
    if (polyPickable(c, std::size_t(i)) && segWithin(c, c.polylines.at(std::size_t(i)), p, 6))
      return i;
  return -1;
}

// Picks a polyline by a vertex within 8 px, but only where that vertex is about as near as the
// line itself.
int CanvasReference::hitObjectVertex(const CadCanvas& c, const QPointF& p) {
  for (int i = int(c.polylines.size()) - 1; i >= 0; --i) {
    if (!polyPickable(c, std::size_t(i))) continue;
    const CadCanvas::Vertices& v = c.polylines.at(std::size_t(i));
    double b = -1;
    for (const QPointF& w : v) {
      const QPointF s = c.toScreen(w);
      const double d = std::hypot(s.x() - p.x(), s.y() - p.y());
      if (d <= 8 && (b < 0 || d < b)) b = d;
    }
    if (b < 0) continue;
    double cc = b;
    for (qsizetype j = 0; j + 1 < v.size(); ++j)
      cc = std::min(cc, segDist(p, c.toScreen(v.at(j)), c.toScreen(v.at(j + 1))));
    // With a vertex 5 px away and an edge 2 px away, 5 > 2.5 and the click belongs to the edge, so
    // the search moves on to earlier polylines.
    if (b <= cc + 0.5) return i;
  }
  return -1;
}

bool CanvasReference::vertexUnderScreen(const CadCanvas& c, const QPointF& p) {
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    if (!polyPickable(c, i)) continue;
    for (const QPointF& w : c.polylines.at(i)) {
      const QPointF s = c.toScreen(w);
      if (std::hypot(s.x() - p.x(), s.y() - p.y()) <= 8) return true;
    }
  }
  return false;
}

bool CanvasReference::lineUnderScreen(const CadCanvas& c, const QPointF& p) {
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    if (polyPickable(c, i) && segWithin(c, c.polylines.at(i), p, c.wideSnap ? 75 : 8)) return true;
  return false;
}

int CanvasReference::hitTable(const CadCanvas& c, const QPointF& p) {
  for (int i = int(c.tables.size()) - 1; i >= 0; --i) {
    const CadCanvas::TableEntity& t = c.tables.at(std::size_t(i));
    if (!pickable(c, t.layer)) continue;
    const QRectF w = c.tableWorldBounds(t);
    // The y axis flips between world and screen, so normalized() puts the corners back in order.
    if (QRectF(c.toScreen(w.topLeft()), c.toScreen(w.bottomRight())).normalized().contains(p))
      return i;
  }
  return -1;
}

int CanvasReference::hitSurveyPoint(const CadCanvas& c, const QPointF& p) {
  for (int i = int(c.surveyPoints.size()) - 1; i >= 0; --i) {
    const CadCanvas::SurveyPoint& s = c.surveyPoints.at(std::size_t(i));
    if (!pickable(c, s.layer)) continue;
    // The marker is hit by its square frame, not its inside: at 40 px the centre is 20 px from
    // each side and misses, while at the 8 px minimum it is 4 px away and hits.
    const double h = std::max(8.0, s.markerSize * c.viewScale) / 2;
    const QPointF m = c.toScreen(QPointF(s.x, s.y));
    const QPointF a(m.x() - h, m.y() - h), b(m.x() + h, m.y() - h), d(m.x() + h, m.y() + h),
        e(m.x() - h, m.y() + h);
    if (std::min({segDist(p, a, b), segDist(p, b, d), segDist(p, d, e), segDist(p, e, a)}) <= 5)
      return i;
  }
  return -1;
}

int CanvasReference::nearestSurveyPointAt(const CadCanvas& c, const QPointF& p) {
  int found = -1;
  double best = 0;
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
    const CadCanvas::SurveyPoint& s = c.surveyPoints.at(i);
    if (!pickable(c, s.layer)) continue;
    const QPointF m = c.toScreen(QPointF(s.x, s.y));
    const double d = std::hypot(m.x() - p.x(), m.y() - p.y());
    // The reach grows with the marker: 40 px across gives 20 + 6 = 26 px, and small markers keep
    // 15. At equal distances the earlier point stays.
    if (d > std::max(15.0, s.markerSize * c.viewScale / 2 + 6)) continue;
    if (found < 0 || d < best) {
      found = int(i);
      best = d;
    }
  }
  return found;
}

int CanvasReference::hitTextLabel(const CadCanvas& c, const QPointF& p) {
  for (int i = int(c.textLabels.size()) - 1; i >= 0; --i) {
    const CadCanvas::TextLabel& t = c.textLabels.at(std::size_t(i));
    if (t.text.isEmpty() || !pickable(c, t.layer)) continue;
    double m = 4;
    // Labels with this role get a wider margin, 0.4 of their height on screen: 20 px gives 8
    // instead of 4.
    if (t.infoRole.startsWith(QLatin1String("confrontante_")))
      m = std::max(4.0, 0.4 * std::max(t.height * c.viewScale, 1.0));
    const QPolygonF quad = c.textLabelScreenQuad(i);
    const QPointF s = c.toScreen(QPointF(t.x, t.y));
    QTransform tr;
    tr.translate(s.x(), s.y());
    // Undoing the rotation about the anchor makes the quad an upright box, so the margin applies
    // along and across the text. The sign is negative because Qt turns clockwise on a screen whose
    // y points down.
    tr.rotate(-t.rotation);
    const QTransform inv = tr.inverted();
    if (inv.map(quad).boundingRect().adjusted(-m, -m, m, m).contains(inv.map(p))) return i;
  }
  return -1;
}
