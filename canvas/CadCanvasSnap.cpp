// Snapping and ortho. The stages, their order and the strict comparisons decide which
// of two equally near candidates wins; the spatial index only narrows the candidates
// to those that can lie within the radius, visited in container order.
#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/ToolMode.h"

#include <algorithm>
#include <cmath>

namespace {
// A layer with no entry in the map counts as shown, so hiding one takes an explicit false.
bool layerShownIn(const QMap<QString, bool>& visible, const QString& layer) {
  auto it = visible.constFind(layer);
  return it == visible.constEnd() || it.value();
}

// The tolerance is relative: the difference may be one part in 1e12 of the smaller magnitude, so
// 5e-7 for coordinates near 500000. Against zero that rule would demand exact equality, so an
// absolute 1e-12 is used there. NaN equals nothing.
bool fuzzyEqual(double a, double b) {
  if (a == 0 || b == 0) return std::fabs(a - b) <= 1e-12;
  return std::fabs(a - b) * 1000000000000. <= std::min(std::fabs(a), std::fabs(b));
}
bool fuzzyEqual(const QPointF& a, const QPointF& b) {
  return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y());
}

// The point of segment AB nearest to `from`, in widget pixels; A itself for a segment
// shorter than 1e-9 px².
QPointF footOnSegment(const QPointF& A, const QPointF& B, const QPointF& from) {
  const double abx = B.x() - A.x(), aby = B.y() - A.y();
  const double l2 = abx * abx + aby * aby;
  // t is the position of the projection along AB, held to 0..1 so the result stays on the segment.
  // With A (0,0), B (10,0) and from (15,3), t is 1.5, becomes 1 and gives (10,0). For a segment
  // too short to divide by l2, t stays 0.
  double t = 0;
  if (l2 > 1e-9)
    t = std::clamp(((from.x() - A.x()) * abx + (from.y() - A.y()) * aby) / l2, 0.0, 1.0);
  return QPointF(A.x() + t * abx, A.y() + t * aby);
}

// Calls f(piece, vertices) for each candidate piece of a shown polyline that `far`
// does not rule out, in the candidates' order.
template <typename Shown, typename Far, typename F>
void eachShown(const CadCanvas& c, const std::vector<CadSpatialIndex::Piece>& cand, Shown&& shown,
               Far&& far, F&& f) {
  // Pieces of one polyline are expected in a row, so `shown` is asked once per run and not once
  // per piece. The start value -1 matches no polyline index.
  int last = -1;
  bool ok = false;
  for (const CadSpatialIndex::Piece& pc : cand) {
    if (pc.poly != last) {
      last = pc.poly;
      ok = shown(pc.poly);
    }
    // `far` is asked per piece at the moment of the visit, so it sees a best distance that f has
    // lowered on earlier pieces.
    if (!ok || far(pc)) continue;
    f(pc, c.polylines.at(std::size_t(pc.poly)));
  }
}

// The comparison is negated so that NaN coordinates count as degenerate too. The limit is the one
// footOnSegment uses before it falls back to A.
bool degenerate(const QPointF& A, const QPointF& B) {
  const double abx = B.x() - A.x(), aby = B.y() - A.y();
  return !(abx * abx + aby * aby > 1e-9);
}
}  // namespace

// Takes and returns world coordinates, while distances are judged in squared widget pixels, so the
// reach is the same at any zoom. Stages 3 to 8 share `best` and `result`; each accepts a candidate
// that is strictly nearer, so on a tie the earlier stage keeps its point. With no candidate in
// reach w comes back unchanged.
QPointF CadCanvas::snapped(const QPointF& w) const {
  // A polyline beyond the end of polylineLayers has no layer and counts as shown.
  const auto polyShown = [this](int i) {
    return std::size_t(i) >= polylineLayers.size() ||
           layerShownIn(layerVisible, polylineLayers.at(std::size_t(i)));
  };
  std::vector<CadSpatialIndex::Piece> cand;
  // 1. one-shot midpoint
  if (midpointSnapArmed) {
    const QPointF s = toScreen(w);
    // Squared pixels, compared with a strict less-than: a midpoint exactly 75 px away is not
    // taken.
    double best = 75.0 * 75.0;
    bool found = false;
    QPointF mid;
    const CadSpatialIndex& ix = index();
    ix.pieces(CadSpatialIndex::around(*this, s, 75), cand);
    // A piece whose box lies farther than the best so far cannot win.
    auto far = [&](const CadSpatialIndex::Piece& pc) {
      // `best` shrinks while the pieces are visited, so later pieces are ruled out sooner. The 2
      // px of slack keep rounding from dropping a piece that could still win.
      return pc.pixelsFrom(w, viewScale) > std::sqrt(best) + 2;
    };
    auto shownLine = [&](int i) {
      return polylines.at(std::size_t(i)).size() >= 2 && polyShown(i);
    };
    eachShown(*this, cand, shownLine, far,
              [&](const CadSpatialIndex::Piece& pc, const Vertices& v) {
                // A piece of segs segments starting at vertex `first` reads vertices first to
                // first + segs inclusive.
                for (int j = pc.first; j < pc.first + pc.segs; ++j) {
                  const QPointF m = (v.at(j) + v.at(j + 1)) / 2;
                  const QPointF ms = toScreen(m);
                  const double dx = ms.x() - s.x(), dy = ms.y() - s.y();
                  const double d = dx * dx + dy * dy;
                  if (d < best) {
                    best = d;
                    mid = m;
                    found = true;
                  }
                }
              });
    // A midpoint in reach beats every other kind of snap, even a vertex nearer to the cursor. With
    // none in reach the ordinary stages run as if nothing were armed. The armed flag is not
    // cleared here.
    if (found) return mid;
  }
  // 2. radius
  QPointF result = w;
  QPointF s = toScreen(w);
  double best = 0;
  bool pointStages = true;
  // With both general snaps off, nearestSnap alone has no effect: w is returned unless
  // perpendicularSnap is on. In that case the point stages are skipped and stage 8 works alone
  // within 20 px.
  if (!snapEnabled && !wideSnap) {
    if (!perpendicularSnap) return w;
    best = 20.0 * 20.0;
    pointStages = false;
  } else {
    // The wide radius takes precedence over the perpendicular one. The squares used as the first
    // `best` are 5625, 400 or 121.
    const double r = wideSnap ? 75.0 : (perpendicularSnap ? 20.0 : 11.0);
    best = r * r;
  }
  const CadSpatialIndex& ix = index();
  const double hw = width() / 2.0, hh = height() / 2.0, sc = viewScale;
  // A bound first, from the vertices (and segment points) nearest the cursor: the
  // winner lies no farther than any real candidate, so the full query may shrink to
  // that distance. Candidates beyond it could never be the first nearest one.
  double radius = std::sqrt(best);
  if (pointStages) {
    // The probe reaches at most 8 px. If it finds nothing, `bound` stays at `best` and the full
    // radius is used below, so a candidate farther out is not lost.
    ix.pieces(CadSpatialIndex::around(*this, s, std::min(radius, 8.0)), cand);
    double bound = best;
    for (const CadSpatialIndex::Piece& pc : cand) {
      if (!polyShown(pc.poly)) continue;
      const Vertices& v = polylines.at(std::size_t(pc.poly));
      // The end vertex is included for every piece, unlike stage 3. Meeting a shared vertex twice
      // does no harm, because this loop takes a minimum and chooses no winner.
      for (int k = pc.first; k <= pc.first + pc.segs; ++k) {
        const QPointF& p = v.at(k);
        const double dx = hw + panX + p.x() * sc - s.x();
        const double dy = hh + panY - p.y() * sc - s.y();
        bound = std::min(bound, dx * dx + dy * dy);
      }
      // Segment points may tighten the bound only when stage 7 will offer them as candidates.
      // Otherwise the radius could shrink below the nearest real vertex and that vertex would be
      // missed.
      if (nearestSnap)
        for (int j = pc.first; j < pc.first + pc.segs; ++j) {
          const QPointF F = footOnSegment(toScreen(v.at(j)), toScreen(v.at(j + 1)), s);
          const double dx = s.x() - F.x(), dy = s.y() - F.y();
          bound = std::min(bound, dx * dx + dy * dy);
        }
    }
    // A vertex 3 px away gives a bound of 9 and a radius of 5 px. The 2 px margin keeps the
    // candidate that set the bound inside the query.
    if (bound < best) radius = std::min(radius, std::sqrt(bound) + 2);
  }
  const CadSpatialIndex::Box q = CadSpatialIndex::around(*this, s, radius);
  auto far = [&](const CadSpatialIndex::Piece& pc) {
    return pc.pixelsFrom(w, sc) > std::sqrt(best) + 2;
  };
  // A point on a segment, in widget pixels, as a candidate.
  auto tryFoot = [&](const QPointF& F) {
    // The foot is known in pixels and converted back, so it carries rounding. The vertex, survey
    // point and corner stages return their world coordinates without that round trip.
    const double dx = s.x() - F.x(), dy = s.y() - F.y();
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      result = toWorld(F);
    }
  };
  if (pointStages) {
    // 3. polyline vertices, transformed inline
    ix.pieces(q, cand);
    eachShown(*this, cand, polyShown, far,
              [&](const CadSpatialIndex::Piece& pc, const Vertices& v) {
                // The end vertex of a piece is left to the piece that starts there, so it is
                // visited once. The last piece has no successor and adds its own: first 0 with 4
                // segments visits 0 to 3, or 0 to 4 when it is the last.
                const int end = pc.first + pc.segs + (pc.last ? 1 : 0);
                for (int k = pc.first; k < end; ++k) {
                  const QPointF& p = v.at(k);
                  const double dx = hw + panX + p.x() * sc - s.x();
                  const double dy = hh + panY - p.y() * sc - s.y();
                  const double d = dx * dx + dy * dy;
                  if (d < best) {
                    best = d;
                    result = p;
                  }
                }
              });
    // 4. survey points
    std::vector<int> ids;
    ix.points(q, ids);
    for (int i : ids) {
      const SurveyPoint& sp = surveyPoints.at(std::size_t(i));
      if (!layerShownIn(layerVisible, sp.layer)) continue;
      const QPointF ps = toScreen(QPointF(sp.x, sp.y));
      const double dx = ps.x() - s.x(), dy = ps.y() - s.y();
      const double d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        result = QPointF(sp.x, sp.y);
      }
    }
    // 5. points of the tool in progress
    auto tryPoint = [&](const QPointF& p) {
      // These points are tested one by one against `best`, without an index query or a layer
      // check.
      const QPointF ps = toScreen(p);
      const double dx = ps.x() - s.x(), dy = ps.y() - s.y();
      const double d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        result = p;
      }
    };
    if (roadDrawing) {
      for (const QPointF& p : roadReferenceAxis) tryPoint(p);
      for (const auto& line : roadReferenceLines)
        for (const QPointF& p : line) tryPoint(p);
      const std::size_t n = polylineInProgress.size();
      // The newest vertex takes part only with roadOptionSecond: of 4 vertices, 3 or 4 are tried.
      // The test for n > 0 keeps the unsigned subtraction from wrapping.
      const std::size_t upto = roadOptionSecond ? n : (n > 0 ? n - 1 : 0);
      for (std::size_t k = 0; k < upto; ++k) tryPoint(polylineInProgress[k]);
    } else if (toolMode == ToolMode::Polyline && polylineInProgress.size() >= 2) {
      // The last vertex is left out, so the cursor is not pulled back onto the point just placed.
      // Writing k + 1 < size avoids an unsigned underflow.
      for (std::size_t k = 0; k + 1 < polylineInProgress.size(); ++k)
        tryPoint(polylineInProgress[k]);
    }
    // 6. table corners, transformed inline
    ix.tables(q, ids);
    for (int i : ids) {
      const TableEntity& t = tables.at(std::size_t(i));
      if (!layerShownIn(layerVisible, t.layer)) continue;
      const QRectF r = tableWorldBounds(t);
      const QPointF corners[4] = {QPointF(r.x(), r.y()), QPointF(r.x() + r.width(), r.y()),
                                  QPointF(r.x(), r.y() + r.height()),
                                  QPointF(r.x() + r.width(), r.y() + r.height())};
      for (const QPointF& p : corners) {
        const double dx = hw + panX + p.x() * sc - s.x();
        const double dy = hh + panY - p.y() * sc - s.y();
        const double d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          result = p;
        }
      }
    }
    // 7. nearest point of a segment
    if (nearestSnap) {
      auto trySegment = [&](const QPointF& a, const QPointF& b) {
        tryFoot(footOnSegment(toScreen(a), toScreen(b), s));
      };
      if (roadDrawing)
        for (const auto& line : roadReferenceLines)
          for (std::size_t k = 0; k + 1 < line.size(); ++k) trySegment(line[k], line[k + 1]);
      // `cand` still holds the pieces of stage 3, since the stages between fill only `ids`. A
      // piece query added between them must not reuse this vector.
      eachShown(*this, cand, polyShown, far,
                [&](const CadSpatialIndex::Piece& pc, const Vertices& v) {
                  for (int j = pc.first; j < pc.first + pc.segs; ++j)
                    trySegment(v.at(j), v.at(j + 1));
                });
    }
  }
  // 8. perpendicular foot from the last drawn vertex
  if (perpendicularSnap && toolMode == ToolMode::Polyline && !polylineInProgress.empty()) {
    // The foot is dropped from this vertex, but tryFoot judges it by its distance to the cursor.
    // The cursor therefore selects the segment and the last vertex decides where on it the point
    // lies.
    const QPointF L = toScreen(polylineInProgress.back());
    // Queried again because stage 3, which fills `cand` for the full radius, is skipped when only
    // the perpendicular snap is on.
    ix.pieces(q, cand);
    eachShown(*this, cand, polyShown, far,
              [&](const CadSpatialIndex::Piece& pc, const Vertices& v) {
                for (int j = pc.first; j < pc.first + pc.segs; ++j) {
                  const QPointF A = toScreen(v.at(j)), B = toScreen(v.at(j + 1));
                  if (degenerate(A, B)) continue;
                  // The foot is clamped to the segment, so when the true perpendicular falls
                  // beyond an end, that end is the candidate.
                  tryFoot(footOnSegment(A, B, L));
                }
              });
  }
  return result;
}

namespace {
void flip(CadCanvas& c, bool& b) {
  b = !b;
  c.update();
}
}  // namespace

void CadCanvas::toggleSnap() {
  flip(*this, snapEnabled);
}
// Independent of snapEnabled: the wide radius works with ordinary snapping off, and switching it
// off leaves snapEnabled as it was.
void CadCanvas::toggleWideSnap() {
  flip(*this, wideSnap);
}
void CadCanvas::toggleNearestSnap() {
  flip(*this, nearestSnap);
}
void CadCanvas::togglePerpendicularSnap() {
  flip(*this, perpendicularSnap);
}
void CadCanvas::toggleOrtho() {
  flip(*this, ortho);
}

// Returns false and leaves the flag as it was when the current mode is not in the list.
bool CadCanvas::armMidpointSnapOverride() {
  // These are raw values compared with toolMode, so renumbering the modes silently changes which
  // tools can arm the midpoint snap.
  static const int takesPoints[] = {3,  6,  9,  12, 13, 14, 17, 22, 26,
                                    29, 30, 31, 32, 38, 39, 40, 45};
  if (std::find(std::begin(takesPoints), std::end(takesPoints), toolMode) == std::end(takesPoints))
    return false;
  midpointSnapArmed = true;
  return true;
}

// Keeps the larger of the two displacements and drops the other; a tie goes horizontal. From
// (10,10), the point (14,12) becomes (14,10).
QPointF CadCanvas::applyOrtho(const QPointF& previous, const QPointF& p) const {
  if (!ortho) return p;
  if (std::fabs(p.x() - previous.x()) >= std::fabs(p.y() - previous.y()))
    return QPointF(p.x(), previous.y());
  return QPointF(previous.x(), p.y());
}

// A point that coincides with an earlier vertex is returned before ortho applies, so closing onto
// the first vertex is not shifted off it. The last vertex is not compared, being the one ortho
// measures from.
QPointF CadCanvas::polylineNext(const QPointF& p) const {
  for (std::size_t k = 0; k + 1 < polylineInProgress.size(); ++k)
    if (fuzzyEqual(p, polylineInProgress[k])) return p;
  if (ortho && !polylineInProgress.empty()) return applyOrtho(polylineInProgress.back(), p);
  return p;
}

double CadCanvas::segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
  const double abx = b.x() - a.x(), aby = b.y() - a.y();
  const double l2 = abx * abx + aby * aby;
  // A segment of practically no length is treated as the point a, which also avoids dividing by
  // zero.
  if (l2 < 1e-12) return std::hypot(p.x() - a.x(), p.y() - a.y());
  const double t = std::clamp(((p.x() - a.x()) * abx + (p.y() - a.y()) * aby) / l2, 0.0, 1.0);
  return std::hypot(p.x() - (a.x() + t * abx), p.y() - (a.y() + t * aby));
}
