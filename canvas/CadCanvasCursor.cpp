// The painted cursor: the widget's own cursor is blank, so this marker is all the user
// sees over the drawing. A crosshair in most modes, a pick box in the line-picking
// tools (with the hover mark of the vertex tools), the boundary target, the
// neighbour-marker square, and after any of them the square of a snap.
#include <QPainter>

#include "canvas/CadCanvas.h"
#include "canvas/CadSpatialIndex.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
// Square caps reach half the pen width past a line's ends. The crosshair arms ask for FlatCap
// instead, so that the 3 wide halo and the 1 wide line over it end at the same point.
QPen pen(const QColor& c, double w, Qt::PenCapStyle cap = Qt::SquareCap) {
  QPen p(QBrush(c), w, Qt::SolidLine, cap, Qt::BevelJoin);
  return p;
}

// Projects `p` on the segment and clamps to its ends, so `foot` never falls on the segment's
// extension. For a = (0, 0), b = (10, 0) and p = (13, 4), t is 1.3, clamped to 1: the foot is (10,
// 0) and the distance 5. `foot` is written on each call and must not be null.
double distanceToSegmentWorld(const QPointF& p, const QPointF& a, const QPointF& b, QPointF* foot) {
  const double abx = b.x() - a.x(), aby = b.y() - a.y();
  const double l2 = abx * abx + aby * aby;
  // A segment of zero length would divide by zero; t = 0 puts the foot on `a` instead.
  double t = l2 > 0 ? ((p.x() - a.x()) * abx + (p.y() - a.y()) * aby) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  *foot = QPointF(a.x() + t * abx, a.y() + t * aby);
  return std::hypot(p.x() - foot->x(), p.y() - foot->y());
}

// VertexHover stands for a pick box plus a hover mark, so it passes through two of the blocks in
// paintCursor.
enum class Marker { Crosshair, PickBox, VertexHover, Target, MarkerPick };

// A mode not listed here gets the crosshair, so a new picking tool has to be added to its case.
Marker markerFor(int m) {
  switch (m) {
    case ToolMode::VertexInsert:
    case ToolMode::VertexRemove:
      return Marker::VertexHover;
    case ToolMode::ExportSelection:
    case ToolMode::PolylinePick:
    case ToolMode::SigefWallPick:
    case ToolMode::ExtendEdges:
    case ToolMode::ExtendEnds:
    case ToolMode::TrimEdges:
    case ToolMode::TrimCut:
    case ToolMode::OffsetSource:
    case ToolMode::OffsetSide:
    case ToolMode::MeshBoundaryPick:
    case ToolMode::MeshIslands:
    case ToolMode::OpenPolylinePick:
    case ToolMode::LengthenInfo:
    case ToolMode::Lengthen:
      return Marker::PickBox;
    case ToolMode::TrueBoundaryPick:
    case ToolMode::TrueBoundarySelectSet:
      return Marker::Target;
    case ToolMode::ConfrontanteMarkerPick:
      return Marker::MarkerPick;
    default:
      return Marker::Crosshair;
  }
}
}  // namespace

// Positions go through toScreen and the sizes are added after it, so the marks do not grow or
// shrink with viewScale.
void CadCanvas::paintCursor(QPainter& p) {
  // Sheets rendered for printing and export carry no cursor, and neither does a canvas
  // that is not on screen (work copies, off-screen renders): no pointer can be over it.
  if (printRendering || !isVisible()) return;
  const bool white = viewAppearance().whiteBackground;
  const QPointF P = toScreen(cursorWorld);
  // The crosshair's centre moves to the middle of its pixel (100.7 becomes 100.5), which keeps its
  // unsmoothed lines even. The other markers use the unrounded P.
  const QPointF c(std::floor(P.x()) + 0.5, std::floor(P.y()) + 0.5);
  const Marker marker = markerFor(toolMode);
  if (marker == Marker::Crosshair) {
    const double h = viewAppearance().crosshairSize;
    const QColor line(white ? QStringLiteral("#20252b") : QStringLiteral("#f2f5f8"));
    const QColor halo = white ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 230);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    // The halo pass comes first: the 1 wide line then covers its middle and leaves a contrasting
    // edge on both sides, visible over light and dark drawings.
    for (int pass = 0; pass < 2; ++pass) {
      p.setPen(pen(pass == 0 ? halo : line, pass == 0 ? 3 : 1, Qt::FlatCap));
      p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    }
    // Drawn after both arms are finished, so the box's halo interrupts them where they cross its
    // sides.
    p.setPen(pen(halo, 3));
    p.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
    p.setPen(pen(line, 1));
    p.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
    p.restore();
  } else if (marker == Marker::PickBox || marker == Marker::VertexHover) {
    drawPickBox(p, P);
  }
  // Starts a new chain rather than an else, because the pick box of this marker was already drawn
  // above.
  if (marker == Marker::VertexHover) {
    const bool insert = toolMode == ToolMode::VertexInsert;
    // Reach in screen pixels. Wide snapping extends it to 75 for inserting only; removal stays at
    // 8.
    const double tol = insert && wideSnap ? 75 : 8;
    std::vector<CadSpatialIndex::Piece> cand;
    index().pieces(CadSpatialIndex::around(*this, P, tol), cand);
    // Starting at the tolerance makes the strict comparisons below do two jobs: a hit at exactly
    // `tol` is refused, and an equal later hit does not replace the first one.
    double best = tol;
    bool found = false;
    QPointF mark;
    // From the last polyline down: ties go to the higher index, then the earlier segment.
    std::size_t end = cand.size();
    // Each turn takes one run [begin, end) of pieces of the same polyline. With pieces of
    // polylines 2, 2, 5 the runs are [2, 3) and then [0, 2). This relies on a polyline's pieces
    // being adjacent in `cand`, in ascending polyline order.
    while (end > 0) {
      std::size_t begin = end - 1;
      while (begin > 0 && cand[begin - 1].poly == cand[end - 1].poly) --begin;
      const int i = cand[begin].poly;
      // A polyline without a layer entry skips the layer test and can still be marked.
      if (std::size_t(i) >= polylineLayers.size() ||
          isPickableLayer(polylineLayers.at(std::size_t(i)))) {
        const Vertices& v = polylines.at(std::size_t(i));
        for (std::size_t k = begin; k < end; ++k) {
          const CadSpatialIndex::Piece& pc = cand[k];
          if (insert) {
            // Segment j joins vertices j and j + 1: a piece with first = 4 and segs = 3 covers
            // segments 4 to 6. The distance is taken in world units and scaled to pixels to
            // compare with `best`.
            for (int j = pc.first; j < pc.first + pc.segs; ++j) {
              QPointF foot;
              const double d =
                  distanceToSegmentWorld(cursorWorld, v.at(j), v.at(j + 1), &foot) * viewScale;
              if (d < best) {
                best = d;
                mark = foot;
                found = true;
              }
            }
          } else {
            // The bound is inclusive because a piece has one vertex more than it has segments:
            // first = 4 and segs = 3 give vertices 4 to 7.
            for (int j = pc.first; j <= pc.first + pc.segs; ++j) {
              const QPointF s = toScreen(v.at(j));
              const double d = std::hypot(s.x() - P.x(), s.y() - P.y());
              if (d < best) {
                best = d;
                mark = v.at(j);
                found = true;
              }
            }
          }
        }
      }
      end = begin;
    }
    if (found) {
      const QPointF s = toScreen(mark);
      p.save();
      p.setBrush(Qt::NoBrush);
      if (insert) {
        p.setPen(pen(QColor(QStringLiteral("#34c759")), 1.6));
        p.drawEllipse(s, 6.0, 6.0);
        p.drawLine(QPointF(s.x() - 3, s.y()), QPointF(s.x() + 3, s.y()));
        p.drawLine(QPointF(s.x(), s.y() - 3), QPointF(s.x(), s.y() + 3));
      } else {
        p.setPen(pen(QColor(QStringLiteral("#ff453a")), 2));
        p.drawLine(QPointF(s.x() - 6, s.y() - 6), QPointF(s.x() + 6, s.y() + 6));
        p.drawLine(QPointF(s.x() - 6, s.y() + 6), QPointF(s.x() + 6, s.y() - 6));
      }
      p.restore();
    }
  } else if (marker == Marker::Target) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(QStringLiteral("#ffd60a")), 1.4));
    p.drawEllipse(P, 5.0, 5.0);
    p.drawLine(QPointF(P.x() - 9, P.y()), QPointF(P.x() - 5, P.y()));
    p.drawLine(QPointF(P.x() + 5, P.y()), QPointF(P.x() + 9, P.y()));
    p.drawLine(QPointF(P.x(), P.y() - 9), QPointF(P.x(), P.y() - 5));
    p.drawLine(QPointF(P.x(), P.y() + 5), QPointF(P.x(), P.y() + 9));
    p.restore();
  } else if (marker == Marker::MarkerPick) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    const QRectF sq(P.x() - 7, P.y() - 7, 14, 14);
    for (int pass = 0; pass < 2; ++pass) {
      p.setPen(pass == 0 ? pen(white ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 170), 4)
                         : pen(QColor(QStringLiteral("#e61e1e")), 2));
      p.drawRect(sq);
      p.drawLine(sq.topLeft(), sq.bottomRight());
      p.drawLine(sq.bottomLeft(), sq.topRight());
    }
    p.restore();
  }
  // The snap square, while a tool runs and point snapping is on.
  if (toolMode != ToolMode::Idle && (snapEnabled || wideSnap)) {
    // Shown only when snapping would move the cursor by more than a hundredth of a pixel.
    const QPointF A = toScreen(cursorWorld), B = toScreen(snapped(cursorWorld));
    const double d = std::hypot(A.x() - B.x(), A.y() - B.y());
    if (d > 0.01) {
      // The larger square and its own colour mark a pull of more than 11 pixels; with wide
      // snapping on, a shorter one still gets the ordinary square.
      const bool wide = wideSnap && d > 11;
      const double side = wide ? 18 : 12;
      p.save();
      p.setBrush(Qt::NoBrush);
      p.setPen(pen(wide ? viewAppearance().wideSnapColor : viewAppearance().snapColor, 1.4));
      p.drawRect(QRectF(B.x() - side / 2, B.y() - side / 2, side, side));
      p.restore();
    }
  }
}
