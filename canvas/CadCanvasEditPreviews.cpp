// The previews of the geometry-edit tools: the chosen cutting and boundary lines, the
// free ends to extend, the traced boundary and its openings, the lengthened line with
// its read-out, the mesh outline and islands, and the offset line under the cursor.
#include <QPainter>

#include "canvas/Alongar.h"
#include "canvas/CadCanvas.h"
#include "canvas/EditPick.h"
#include "canvas/ToolMode.h"

namespace {
// Takes world coordinates and maps them to pixels before painting, so pen widths stay the same at
// any zoom. Fewer than two points draw nothing.
void path(QPainter& p, const CadCanvas& c, const CadCanvas::Vertices& v) {
  if (v.size() < 2) return;
  QPolygonF poly;
  poly.reserve(v.size());
  for (const QPointF& w : v) poly << c.toScreen(w);
  p.drawPolyline(poly);
}

QPen pen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pn(color, width, style, Qt::SquareCap, Qt::BevelJoin);
  if (width == 0) pn.setCosmetic(true);
  return pn;
}

// Accepts any container of int, as both the index sets and the vector of mesh islands are drawn
// through it. Indices outside the polyline list are passed over.
template <typename Set>
void lines(QPainter& p, const CadCanvas& c, const Set& indices) {
  for (int i : indices)
    if (i >= 0 && std::size_t(i) < c.polylines.size()) path(p, c, c.polylines.at(std::size_t(i)));
}

// Shared by the badge and by the end of paintGeometryEditPreviews, which has to set the very same
// font again.
QFont badgeFont(const CadCanvas& c) {
  QFont f = c.font();
  f.setPointSizeF(9.5);
  f.setWeight(QFont::Weight(700));
  return f;
}

// True when the read-out was drawn; its font then stays on the painter.
bool lengthenPreview(QPainter& p, CadCanvas& c) {
  const QPointF q = c.toScreen(c.cursorWorld);
  int index = -1;
  bool atEnd = true;
  // While an end is being dragged, the line and end chosen earlier stay fixed wherever the cursor
  // goes. In the other lengthen modes the target is looked up again from the cursor at each paint.
  if (c.toolMode == ToolMode::LengthenDynamic) {
    if (c.lengthenObject < 0 || std::size_t(c.lengthenObject) >= c.polylines.size()) return false;
    index = c.lengthenObject;
    atEnd = c.lengthenAtEnd;
  } else if (!c.lengthenTarget(q, &index, &atEnd)) {
    return false;
  }
  const CadCanvas::Vertices& v = c.polylines.at(std::size_t(index));
  QString text = EditPick::metres(Alongar::comprimento(v)) + QStringLiteral(" m");
  // The info mode stops at the current length. The other modes add the new length and a dashed
  // preview.
  if (c.toolMode != ToolMode::LengthenInfo) {
    const double l2 = c.lengthenNewLength(index, atEnd, q);
    // The new length is applied to a copy, so the drawing stays as it is until the click. When the
    // length can't be reached, the badge says so and no dashed line is drawn.
    CadCanvas::Vertices copy = v;
    if (Alongar::definirComprimento(copy, atEnd, l2, nullptr)) {
      p.setPen(pen(QColor(0xff, 0xd6, 0x0a), 2.2, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      path(p, c, copy);
      text += QStringLiteral(" → ") + EditPick::metres(l2) + QStringLiteral(" m");
    } else {
      text += QStringLiteral(" → (não dá)");
    }
  }
  p.setFont(badgeFont(c));
  const QPointF origin = q + QPointF(18, 26);
  // The rectangle is relative to the baseline start; moving it by origin and padding it gives the
  // box in which the text is then centred.
  QRectF r = p.fontMetrics().boundingRect(text);
  r.translate(origin);
  r.adjust(-5, -3, 5, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 24, 28, 220));
  p.drawRoundedRect(r, 4, 4);
  p.setBrush(Qt::NoBrush);
  p.setPen(QColor(0xff, 0xd6, 0x0a));
  p.drawText(r, Qt::AlignCenter, text);
  return true;
}

}  // namespace

void CadCanvas::paintGeometryEditPreviews(QPainter& p) {
  const int m = toolMode;
  p.save();
  p.setBrush(Qt::NoBrush);
  if ((m == ToolMode::ExtendEdges || m == ToolMode::ExtendEnds) && !keySelection.empty()) {
    p.setPen(pen(QColor(0xff, 0xaa, 0x00), 2.4));
    lines(p, *this, keySelection);
  }
  // The possible ends are marked once at least one boundary has been chosen; before that there is
  // nothing to extend to.
  if (m == ToolMode::ExtendEnds && !keySelection.empty()) {
    p.setPen(pen(QColor(0x22, 0xd3, 0xee), 1.6));
    p.setBrush(QColor(0x22, 0xd3, 0xee));
    for (std::size_t i = 0; i < polylines.size(); ++i) {
      if (!polylinePickable(i)) continue;
      const Vertices& v = polylines.at(i);
      // Ends closer than 0.01 world units count as a closed line, which has no free end to extend.
      // A gap of 0.005 is skipped, one of 0.02 gets both marks.
      if (v.size() < 2 || EditPick::dist(v.first(), v.last()) < 0.01) continue;
      p.drawEllipse(toScreen(v.first()), 4.0, 4.0);
      p.drawEllipse(toScreen(v.last()), 4.0, 4.0);
    }
    p.setBrush(Qt::NoBrush);
  }
  if (m == ToolMode::TrueBoundaryPick || m == ToolMode::TrueBoundarySelectSet) {
    if (m == ToolMode::TrueBoundaryPick && !boundaryResult.empty()) {
      QPen pn = pen(QColor(0xff, 0xd6, 0x0a), 2.2, Qt::DashLine);
      pn.setCapStyle(Qt::RoundCap);
      pn.setJoinStyle(Qt::RoundJoin);
      p.setPen(pn);
      // The first vertex is repeated at the end because path() draws an open polyline; without it
      // the last side of the traced boundary would be absent.
      Vertices ring(boundaryResult.begin(), boundaryResult.end());
      ring.push_back(boundaryResult.front());
      path(p, *this, ring);
    }
    if (!boundarySelection.empty()) {
      p.setPen(pen(QColor(0x22, 0xd3, 0xee), 2.4));
      lines(p, *this, boundarySelection);
    }
    if (m == ToolMode::TrueBoundaryPick && !boundaryGaps.empty()) {
      p.setPen(pen(QColor(0xff, 0x3b, 0x30), 2.4));
      for (const QPointF& g : boundaryGaps) p.drawEllipse(toScreen(g), 9.0, 9.0);
    }
  }
  // The mode is tested first, so lengthenPreview runs in the lengthen modes alone. The result is
  // kept because the font has to be dealt with after the restore at the end.
  const bool badge =
      (m == ToolMode::LengthenInfo || m == ToolMode::Lengthen || m == ToolMode::LengthenDynamic) &&
      lengthenPreview(p, *this);
  if ((m == ToolMode::MeshBoundaryPick || m == ToolMode::MeshIslands) && meshBoundaryObject >= 0 &&
      std::size_t(meshBoundaryObject) < polylines.size()) {
    p.setPen(pen(QColor(0x2e, 0xcc, 0x71), 2.4));
    path(p, *this, polylines.at(std::size_t(meshBoundaryObject)));
    // The boundary stays green in both mesh modes; the islands are painted after it in red, so
    // they lie on top where they touch.
    if (m == ToolMode::MeshIslands) {
      p.setPen(pen(QColor(0xff, 0x4d, 0x4d), 2.4));
      lines(p, *this, meshBoundaryIndices);
    }
  }
  if ((m == ToolMode::TrimEdges || m == ToolMode::TrimCut) && !trimEdges.empty()) {
    p.setPen(pen(QColor(0xff, 0xaa, 0x00), 2.4));
    lines(p, *this, trimEdges);
  }
  if (m == ToolMode::OffsetSide && offsetObject >= 0 &&
      std::size_t(offsetObject) < polylines.size()) {
    const Vertices& v = polylines.at(std::size_t(offsetObject));
    // The offset is recomputed from the cursor at each paint, which lets the preview change sides
    // as the cursor crosses the line. A result of fewer than two points draws nothing.
    const std::vector<QPointF> off = computeOffsetPolyline(std::vector<QPointF>(v.begin(), v.end()),
                                                           offsetDistance, cursorWorld);
    if (off.size() >= 2) {
      p.setPen(pen(QColor(0x22, 0xd3, 0xee), 1.6, Qt::DashLine));
      path(p, *this, Vertices(off.begin(), off.end()));
    }
  }
  p.restore();
  // restore() has just brought back the old font, so the badge font is set again here to leave it
  // on the painter, as lengthenPreview states.
  if (badge) p.setFont(badgeFont(*this));
}
