// Vertex insert and remove: one vertex added on a polyline side, or one taken away,
// per click or from the context menu.
#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

using EditPick::dist;

namespace {
using V = CadCanvas::Vertices;

// The smallest ring is a triangle: three corners plus the repeated first one, hence four stored
// vertices. The two ends may lie up to 0.01 apart and still count as one corner.
bool closedRing(const V& v) {
  return v.size() >= 4 && dist(v.first(), v.last()) <= 0.01;
}

// Always returns false, so a caller can report the reason and leave in one `return fail(...)`; a
// null `error` drops the text.
bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// Candidate pieces within `tol` metres of the world point, polylines from the last to the first.
std::vector<CadSpatialIndex::Piece> piecesNear(const CadCanvas& c, const QPointF& w, double tol) {
  std::vector<CadSpatialIndex::Piece> cand;
  const double h = std::isfinite(tol) ? tol : 1e300;
  // Widens the box by a share of the coordinates' size, so rounding at large coordinates can't
  // lose a piece right at the tolerance: at x 500000, y 7000000 the slack is about 0.0075. A piece
  // let in too many does no harm, since the callers measure the real distance.
  const double slack = 1e-9 * (std::fabs(w.x()) + std::fabs(w.y()) + std::min(h, 1e12));
  c.index().pieces(CadSpatialIndex::Box{w.x() - h - slack, w.y() - h - slack, w.x() + h + slack,
                                        w.y() + h + slack},
                   cand);
  return cand;
}

// The candidates grouped by polyline, the last polyline first.
template <typename F>
void topDown(const std::vector<CadSpatialIndex::Piece>& cand, F&& f) {
  // Walks the list from its back in runs of equal `poly`, so a polyline's pieces must be adjacent.
  // Each run reaches `f` as a half-open range in list order: polys 2, 2, 5 give one call for 5,
  // then one for 2 with both pieces.
  std::size_t end = cand.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && cand[begin - 1].poly == cand[end - 1].poly) --begin;
    f(cand[begin].poly, &cand[begin], &cand[end]);
    end = begin;
  }
}

// The floor keeps the pixel to metre divisions below from dividing by zero.
double scaleOf(const CadCanvas& c) {
  return std::max(c.viewScale, 1e-12);
}

// One undo step, the new vertex list, and the outputs (a closed ring counts its
// repeated vertex once).
// `inserted`/`removed`: the 0-based vertex of the ring the edit adds or takes (-1 for none),
// so the neighbours' stretches on the line are renumbered in the same step.
bool commitVertexEdit(CadCanvas& c, int poly, const V& v, int* polylineIndex, int* vertexCount,
                      int inserted, int removed) {
  // Opened before anything changes, so the undo snapshot holds the old vertices. Its destructor
  // runs after the new list is stored and then makes the neighbours' stretches follow.
  const CadCanvas::Edit step(c);
  const V& was = c.polylines.at(std::size_t(poly));
  // `was` refers to the list that gets replaced below, so the renumbering, which needs the old
  // corner count, comes before the assignment.
  const QStringList notes = c.renumberConfrontantesForVertex(
      poly, inserted, removed, int(was.size()) - (closedRing(was) ? 1 : 0));
  for (const QString& note : notes) EditPick::say(c, QStringLiteral("Confrontantes — ") + note);
  c.polylines[std::size_t(poly)] = v;
  c.update();
  if (polylineIndex) *polylineIndex = poly;
  if (vertexCount) *vertexCount = int(v.size()) - (closedRing(v) ? 1 : 0);
  return true;
}
}  // namespace

namespace {
void startVertexTool(CadCanvas& c, int mode, const QString& prompt) {
  c.cancelCommand();
  c.toolMode = mode;
  EditPick::say(c, prompt);
  // Qt sends key presses to the focused widget, and the prompts offer Esc to finish.
  c.setFocus(Qt::OtherFocusReason);
  c.update();
}
}  // namespace

void CadCanvas::startVertexInsert() {
  startVertexTool(
      *this, ToolMode::VertexInsert,
      QStringLiteral(
          "Inserir Vértice — clique em cima da linha onde quer o vértice novo; Esc termina"));
}

void CadCanvas::startVertexRemove() {
  startVertexTool(
      *this, ToolMode::VertexRemove,
      QStringLiteral("Remover Vértice — clique no vértice (nó) que quer remover; Esc termina"));
}

bool CadCanvas::insertVertexAt(const QPointF& w, double tol, QString* error, int* polylineIndex,
                               int* vertexCount) {
  int poly = -1, seg = -1;
  QPointF foot;
  // Starting at `tol` makes it the limit as well as the first record: a foot must be strictly
  // nearer. On equal distances the polyline visited first keeps the click.
  double best = tol;
  topDown(piecesNear(*this, w, tol), [&](int i, const CadSpatialIndex::Piece* b,
                                         const CadSpatialIndex::Piece* e) {
    if (!EditPick::editable(*this, i)) return;
    const V& v = polylines.at(std::size_t(i));
    for (const CadSpatialIndex::Piece* p = b; p != e; ++p)
      for (int j = p->first; j < p->first + p->segs; ++j) {
        const QPointF a = v.at(j), d = v.at(j + 1) - a;
        const double l2 = d.x() * d.x() + d.y() * d.y();
        // Projects the click on the side and clamps it to the ends. For a side from (0,0) to
        // (10,0) and a click at (4,1), `l2` is 100, `t` 0.4, the foot (4,0) and the distance 1. A
        // side of zero length takes its start point.
        const double t =
            l2 > 0 ? std::clamp(((w.x() - a.x()) * d.x() + (w.y() - a.y()) * d.y()) / l2, 0.0, 1.0)
                   : 0.0;
        const QPointF f = a + t * d;
        const double dd = dist(w, f);
        if (dd < best) {
          best = dd;
          poly = i;
          seg = j + 1;
          foot = f;
        }
      }
  });
  if (poly < 0)
    return fail(error, QStringLiteral("nenhuma linha perto do clique (clique em cima da linha)"));
  V v = polylines.at(std::size_t(poly));
  // A click beyond or near an end has its foot on that vertex; inserting there would store the
  // same point twice.
  if (dist(foot, v.at(seg - 1)) <= 0.001 || dist(foot, v.at(seg)) <= 0.001)
    return fail(error,
                QStringLiteral("já existe um vértice nesse ponto — clique no meio de um lado"));
  // The new vertex goes between `seg - 1` and `seg`. On a ring's closing side that is just before
  // the repeated corner, so the ring stays closed.
  v.insert(seg, foot);
  return commitVertexEdit(*this, poly, v, polylineIndex, vertexCount, seg, -1);
}

bool CadCanvas::removeVertexAt(const QPointF& w, double tol, QString* error, int* polylineIndex,
                               int* vertexCount) {
  int poly = -1, vert = -1;
  double best = tol;
  topDown(piecesNear(*this, w, tol),
          [&](int i, const CadSpatialIndex::Piece* b, const CadSpatialIndex::Piece* e) {
            if (!EditPick::editable(*this, i)) return;
            const V& v = polylines.at(std::size_t(i));
            // Each vertex once, in order: a piece ends where the next begins.
            int next = 0;
            for (const CadSpatialIndex::Piece* p = b; p != e; ++p)
              for (int k = std::max(p->first, next); k <= p->first + p->segs; ++k) {
                // Neighbouring pieces share a vertex: after one covering vertices 0 to 4, `next`
                // is 5, and a piece starting at 4 resumes at 5.
                next = k + 1;
                const double dd = dist(w, v.at(k));
                if (dd < best) {
                  best = dd;
                  poly = i;
                  vert = k;
                }
              }
          });
  if (poly < 0)
    return fail(error, QStringLiteral("nenhum vértice perto do clique (clique em cima do nó)"));
  V v = polylines.at(std::size_t(poly));
  if (closedRing(v)) {
    if (v.size() == 4)
      return fail(error, QStringLiteral("um perímetro fechado precisa de pelo menos 3 vértices"));
    V ring = v.mid(0, v.size() - 1);
    // The last stored vertex is the first corner again, so a hit on it means corner 0. Removing
    // corner 0 from A B C D A leaves B C D, closed again as B C D B; removing just one of the two
    // A entries would open the ring.
    vert = vert == int(v.size()) - 1 ? 0 : vert;
    ring.removeAt(vert);
    ring.push_back(ring.first());
    v = ring;
  } else {
    if (v.size() < 3)
      return fail(error, QStringLiteral("uma linha precisa de pelo menos 2 vértices"));
    v.removeAt(vert);
  }
  return commitVertexEdit(*this, poly, v, polylineIndex, vertexCount, -1, vert);
}

bool CadCanvas::insertVertexAtScreen(const QPointF& widget, QString* error, int* vertexCount) {
  // The reach is fixed in pixels and turned into metres: at 4 pixels a metre, 8 pixels are 2 m and
  // the wide 75 are 18.75 m.
  return insertVertexAt(toWorld(widget), (wideSnap ? 75.0 : 8.0) / scaleOf(*this), error, nullptr,
                        vertexCount);
}

bool CadCanvas::removeVertexAtScreen(const QPointF& widget, QString* error, int* vertexCount) {
  return removeVertexAt(toWorld(widget), 8.0 / scaleOf(*this), error, nullptr, vertexCount);
}
