// The ghosts of the transform and placement tools: what the next click would make,
// drawn under the cursor from the tool's state at every paint. Only what meets the
// view is drawn.
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "base/NumeroBr.h"
#include "canvas/CadCanvas.h"
#include "canvas/SelectionTransform.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace ST = SelectionTransform;

namespace {
// Draws the ghosts of the active tool from the canvas state, without changing the document.
// paintTransformPreviews picks a function by paint stage and tool mode; that function turns the
// cursor into a shift, scaling or rotation and passes it to Ghosts, which maps the stored world
// vertices and draws them in screen pixels. The painter's pen, brush and opacity are shared along
// the way, so the order in which they are set and put back matters. The two readout methods at the
// end format the factor and the angle shown beside the cursor.
QPen toolPen(const QColor& colour, double width, Qt::PenStyle style) {
  return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// kMove also serves scaling, rotation and paste; kOrange marks bases and reference lines, and
// kBrush the match tools.
const QColor kMove(QStringLiteral("#55b8ff"));
const QColor kCopy(QStringLiteral("#4fd67a"));
const QColor kOrange(QStringLiteral("#ffaa00"));
const QColor kBrush(QStringLiteral("#f2994a"));

// Made afresh for a paint and holding references to the canvas and painter, so it must not outlive
// either. The screen origin is fixed at construction; a pan after that would not reach polyline().
class Ghosts {
 public:
  Ghosts(CadCanvas& c, QPainter& p)
      : c_(c),
        p_(p),
        cull_(QRectF(c.rect()).adjusted(-40, -40, 40, 40)),
        ox_(c.width() / 2.0 + c.panX),
        oy_(c.height() / 2.0 + c.panY) {}

  // An open path through the mapped vertices; skipped when the box of the mapped
  // vertices misses the view, which is tested before any screen point is made.
  template <typename F>
  void polyline(const CadCanvas::Vertices& v, F map, bool closeIt = false) {
    if (v.size() < 2) return;
    // The box starts inside out, so the first mapped vertex sets all four sides.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const QPointF& q : v) {
      const QPointF w = map(q);
      x0 = std::min(x0, w.x());
      x1 = std::max(x1, w.x());
      y0 = std::min(y0, w.y());
      y1 = std::max(y1, w.y());
    }
    const double s = c_.viewScale;
    // World y grows upwards and screen y downwards, so the largest world y gives the top edge.
    // With oy_ 300 and scale 2, y from 10 to 50 covers screen 280 up to 200.
    const double left = ox_ + x0 * s, right = ox_ + x1 * s, top = oy_ - y1 * s,
                 bottom = oy_ - y0 * s;
    // The overlap test is negated as a whole so that a NaN bound, which fails any comparison, also
    // skips the line.
    if (!(right >= cull_.left() && left <= cull_.right() && bottom >= cull_.top() &&
          top <= cull_.bottom()))
      return;
    QPolygonF poly;
    poly.reserve(v.size() + 1);
    for (const QPointF& q : v) {
      const QPointF w = map(q);
      poly.push_back(QPointF(ox_ + w.x() * s, oy_ - w.y() * s));
    }
    // drawPolyline does not join the last point to the first, so a closed outline needs its first
    // point again; the reserve above leaves room for it.
    if (closeIt) poly.push_back(poly.front());
    p_.drawPolyline(poly);
  }

  // The ghost is a copy with a new origin, painted by the same drawTable the canvas offers for
  // tables, so the stored table stays where it is.
  void table(const CadCanvas::TableEntity& t, const QPointF& origin) {
    CadCanvas::TableEntity copy = t;
    copy.originX = origin.x();
    copy.originY = origin.y();
    c_.drawTable(p_, copy);
  }

  void pointSquare(const QPointF& world, double markerSize) {
    // The marker size is in world units and shrinks with the zoom, but not below half a pixel. A
    // size of 0.2 gives 10 pixels at scale 50 and 0.5 at scale 1.
    const double side = std::max(0.5, markerSize * c_.viewScale);
    const QPointF s = c_.toScreen(world);
    p_.drawRect(QRectF(s.x() - side / 2, s.y() - side / 2, side, side));
  }

  // Leaves its pen and font set on the painter, so a caller that draws more afterwards must set
  // its own.
  void readout(const QString& text, const QColor& colour, const QPointF& at) {
    p_.setPen(toolPen(colour, 1, Qt::SolidLine));
    p_.setFont(c_.font());
    p_.drawText(at + QPointF(10, -10), text);
  }

  // The radius is in pixels, so the marker keeps its size at any zoom. The orange pen and empty
  // brush stay set afterwards.
  void baseMarker(const QPointF& world) {
    p_.setPen(toolPen(kOrange, 1.4, Qt::SolidLine));
    p_.setBrush(Qt::NoBrush);
    p_.drawEllipse(c_.toScreen(world), 4.0, 4.0);
  }

  // The selected polylines, tables (each at 0.7) and survey points (at 0.7) under
  // `map`; text labels through `outline`, which gives a label's ghost polygon.
  template <typename F, typename O>
  void selection(F map, O outline) {
    // The caller sets the pen and brush beforehand. The opacity is still 0.7 on return, so callers
    // set it back to 1 before drawing anything meant to be solid.
    const CadCanvas& c = c_;
    for (int i : c.selectedObjects)
      if (ST::within(i, c.polylines)) polyline(c.polylines.at(std::size_t(i)), map);
    for (int i : c.selectedTables)
      if (ST::within(i, c.tables)) {
        const CadCanvas::TableEntity& t = c.tables.at(std::size_t(i));
        // The table is drawn with pens of its own choosing, so the ghost pen is kept and put back
        // for the objects that follow.
        const QPen pen = p_.pen();
        p_.setOpacity(0.7);
        table(t, map(QPointF(t.originX, t.originY)));
        p_.setOpacity(1);
        p_.setPen(pen);
      }
    p_.setOpacity(0.7);
    p_.setBrush(Qt::NoBrush);
    for (int i : c.selectedTextLabels) {
      // An empty quad drops the label before outline() is asked about its index.
      const QPolygonF quad = c.textLabelScreenQuad(i);
      if (!quad.isEmpty()) p_.drawPolygon(outline(i, quad));
    }
    for (int i : c.selectedSurveyPoints)
      if (ST::within(i, c.surveyPoints)) {
        const CadCanvas::SurveyPoint& s = c.surveyPoints.at(std::size_t(i));
        pointSquare(map(QPointF(s.x, s.y)), s.markerSize);
      }
  }

  CadCanvas& c_;
  QPainter& p_;
  // In widget pixels: the canvas rectangle grown by 40 on each side, so a line just outside the
  // edge is still drawn.
  QRectF cull_;
  // toScreen(x, y) is (ox_ + x·s, oy_ − y·s)
  double ox_, oy_;
};

// Move and copy share one ghost and differ just in colour, since both carry the selection by the
// same offset from basePoint.
void moveOrCopy(CadCanvas& c, QPainter& p, const QPointF& snappedCursor, const QColor& colour) {
  const QPointF base = c.basePoint;
  // Ortho is applied about the base point, after snapping, so the ghost follows the constrained
  // direction rather than the cursor itself.
  const QPointF target = c.ortho ? c.applyOrtho(base, snappedCursor) : snappedCursor;
  const QPointF d = target - base;
  const ST::Shift shift{d};
  // The same offset in pixels, with y turned over: a shift of (3, 2) at scale 10 becomes (30,
  // -20).
  const QPointF screenDelta(d.x() * c.viewScale, -d.y() * c.viewScale);
  Ghosts g(c, p);
  p.setPen(toolPen(colour, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  // A shift moves all corners alike, so the quad can be moved on the screen without going back to
  // world coordinates.
  g.selection(shift, [&](int, const QPolygonF& quad) { return quad.translated(screenDelta); });
  for (int i : c.selectedInfoBlocks)
    if (ST::within(i, c.infoBlocks)) {
      const CadCanvas::PropertyInfoBlock& b = c.infoBlocks.at(std::size_t(i));
      // An info block is shown as a small diamond, 4 pixels from centre to corner, at its shifted
      // position and not at its full size.
      const QPointF s = c.toScreen(QPointF(b.x, b.y)) + screenDelta;
      p.drawPolygon(QPolygonF{QPointF(s.x(), s.y() - 4), QPointF(s.x() + 4, s.y()),
                              QPointF(s.x(), s.y() + 4), QPointF(s.x() - 4, s.y())});
    }
  p.setOpacity(1);
  p.setPen(toolPen(QColor(QStringLiteral("#22d3ee")), 1.6, Qt::DashLine));
  for (int i : c.selectedHatches) {
    if (!ST::within(i, c.hatches)) continue;
    const CadCanvas::HatchEntity& h = c.hatches.at(std::size_t(i));
    // Fewer than three vertices enclose no area; the extra loops are held to the same minimum
    // below.
    if (h.boundary.size() < 3) continue;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    auto loop = [&](const CadCanvas::Vertices& v) {
      QPolygonF poly;
      for (const QPointF& q : v) poly << c.toScreen(shift(q));
      path.addPolygon(poly);
      path.closeSubpath();
    };
    loop(h.boundary);
    for (const CadCanvas::Vertices& extra : h.extraLoops)
      if (extra.size() >= 3) loop(extra);
    p.drawPath(path);
  }
}

void scaleReference(CadCanvas& c, QPainter& p, const QPointF& snappedCursor) {
  p.setPen(toolPen(kOrange, 1, Qt::DashLine));
  // The dashed line runs from the scale centre to the cursor; its world length is what the next
  // click would store as the reference.
  p.drawLine(c.toScreen(snappedCursor), c.toScreen(c.scaleCenter));
  Ghosts(c, p).readout(QStringLiteral("Distância de referência"), kOrange,
                       c.toScreen(snappedCursor));
}

void scaleTarget(CadCanvas& c, QPainter& p, const QPointF& snappedCursor) {
  const QPointF base = c.scaleCenter;
  const QPointF r = c.cursorWorld - base;
  // Without a usable reference the factor is 1, so the ghost lies on the selection instead of
  // dividing by zero. A reference of 4 with the cursor 6 units from the base gives 1.5.
  const double f =
      c.scaleReferenceLength > 1e-9 ? std::hypot(r.x(), r.y()) / c.scaleReferenceLength : 1;
  const ST::Scaling scaling{base, f};
  Ghosts g(c, p);
  p.setPen(toolPen(kMove, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  g.selection(scaling, [&](int i, const QPolygonF& quad) {
    const CadCanvas::TextLabel& t = c.textLabels.at(std::size_t(i));
    const QPointF anchor(t.x, t.y);
    // The outline follows its scaled anchor and keeps its size: the quad is moved by the screen
    // distance between the old and new anchor.
    return quad.translated(c.toScreen(scaling(anchor)) - c.toScreen(anchor));
  });
  p.setOpacity(1);
  g.readout(CadCanvas::scaleFactorReadout(f), kMove, c.toScreen(snappedCursor));
  g.baseMarker(base);
}

void rotateTarget(CadCanvas& c, QPainter& p) {
  const QPointF base = c.basePoint;
  const QPointF target = c.ortho ? c.applyOrtho(base, c.cursorWorld) : c.cursorWorld;
  const QPointF d = target - base;
  // The angle is absolute, measured from the positive x axis and not from a reference direction: a
  // cursor straight above the base gives 90 degrees. On the base itself there is no direction, so
  // the ghost is not turned.
  const double theta = std::hypot(d.x(), d.y()) > 1e-9 ? std::atan2(d.y(), d.x()) : 0;
  const ST::Rotation turn = ST::Rotation::about(base, theta);
  Ghosts g(c, p);
  p.setPen(toolPen(kMove, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  g.selection(turn, [&](int, const QPolygonF& quad) {
    QPolygonF out;
    // The quad is in screen pixels while the rotation is about a world point, so each corner goes
    // to world, is turned, and comes back.
    for (const QPointF& s : quad) out << c.toScreen(turn(c.toWorld(s)));
    return out;
  });
  for (int i : c.selectedHatches) {
    if (!ST::within(i, c.hatches)) continue;
    const CadCanvas::HatchEntity& h = c.hatches.at(std::size_t(i));
    // The closing flag is needed because polyline() leaves a path open by default. These outlines
    // are still drawn at the 0.7 that selection() left.
    g.polyline(h.boundary, turn, true);
    for (const CadCanvas::Vertices& extra : h.extraLoops) g.polyline(extra, turn, true);
  }
  p.setOpacity(1);
  p.setPen(toolPen(kOrange, 1, Qt::DashLine));
  // Drawn to the ortho target, the same point the angle was taken from, so line, readout and ghost
  // agree.
  p.drawLine(c.toScreen(base), c.toScreen(target));
  g.readout(CadCanvas::rotationAngleReadout(theta), kMove, c.toScreen(target));
  g.baseMarker(base);
}

// The clipboard lists belong to the class and not to one canvas, so the ghost can show what was
// copied in another canvas.
void paste(CadCanvas& c, QPainter& p, const QPointF& snappedCursor) {
  // All items share one offset from the clipboard anchor, which keeps their layout. With the
  // anchor at (100, 50) and the cursor at (130, 40), everything moves by (30, -10).
  const QPointF d = snappedCursor - CadCanvas::clipboardAnchor_;
  const ST::Shift shift{d};
  Ghosts g(c, p);
  p.setOpacity(0.55);
  const QPen pen = toolPen(kMove, 1, Qt::DashLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  for (const CadCanvas::ClipboardPolyline& pl : CadCanvas::clipboardPolylines_)
    g.polyline(pl.points, shift);
  for (const CadCanvas::TableEntity& t : CadCanvas::clipboardTables_) {
    g.table(t, shift(QPointF(t.originX, t.originY)));
    // Puts the dashed pen back after the table's own drawing, for the next table and the points
    // below.
    p.setPen(pen);
  }
  p.setBrush(Qt::NoBrush);
  for (const CadCanvas::SurveyPoint& s : CadCanvas::clipboardPoints_)
    g.pointSquare(shift(QPointF(s.x, s.y)), s.markerSize);
  for (const CadCanvas::TextLabel& t : CadCanvas::clipboardTextLabels_) {
    QFont f = QApplication::font();
    // The text height is in world units. It is clamped before the conversion to int, so an extreme
    // zoom cannot overflow it, and then raised to at least 6 pixels. A height of 2.5 gives 25
    // pixels at scale 10 and 6 at scale 1.
    f.setPixelSize(std::max(6, int(std::clamp(std::round(t.height * c.viewScale), 0.0, 4000.0))));
    p.setFont(f);
    p.drawText(c.toScreen(shift(QPointF(t.x, t.y))), t.text);
  }
  for (const CadCanvas::HatchEntity& h : CadCanvas::clipboardHatches_)
    g.polyline(h.boundary, shift);
  for (const CadCanvas::ImageEntity& img : CadCanvas::clipboardImages_) {
    // The negated comparison also rejects a NaN width.
    if (img.pixmap.isNull() || !(img.widthMetres > 0)) continue;
    // A missing height follows from the picture's proportions: 10 metres wide with 400 by 200
    // pixels gives 5 metres. The max guards the division.
    const double h = img.heightMetres > 0
                         ? img.heightMetres
                         : img.widthMetres * img.pixmap.height() / std::max(1, img.pixmap.width());
    const QPointF centre = shift(QPointF(img.centerX, img.centerY));
    // The first corner must be the upper left on the screen, hence centre.y plus half the height;
    // the picture is shown as a bare frame.
    p.drawRect(QRectF(c.toScreen(QPointF(centre.x() - img.widthMetres / 2, centre.y() + h / 2)),
                      c.toScreen(QPointF(centre.x() + img.widthMetres / 2, centre.y() - h / 2))));
  }
  p.setOpacity(1);
}

void matchObject(CadCanvas& c, QPainter& p) {
  // The index can be unset or no longer fit the list, so it is checked before it is used.
  if (!ST::within(c.matchObjectIndex, c.polylines)) return;
  const CadCanvas::Vertices& v = c.polylines.at(std::size_t(c.matchObjectIndex));
  if (v.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  QColor colour = kBrush;
  // Part transparent, so the line under the 6-pixel stroke stays visible.
  colour.setAlpha(170);
  p.setPen(QPen(QBrush(colour), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path(c.toScreen(v.front()));
  for (qsizetype i = 1; i < v.size(); ++i) path.lineTo(c.toScreen(v.at(i)));
  p.drawPath(path);
  p.restore();
}

// Serves both stages of the point match: while the model is being picked just the nearest point
// gets a ring, and while applying the model keeps a solid ring as well.
void matchPoint(CadCanvas& c, QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  const bool apply = c.toolMode == ToolMode::MatchPointApply;
  // An index that does not fit the list becomes -1, which no real point can equal in the
  // comparison below.
  const int model =
      ST::within(c.matchPointSourceIndex, c.surveyPoints) ? c.matchPointSourceIndex : -1;
  if (apply && model >= 0) {
    const CadCanvas::SurveyPoint& s = c.surveyPoints.at(std::size_t(model));
    p.setPen(toolPen(kBrush, 2.5, Qt::SolidLine));
    p.drawEllipse(c.toScreen(QPointF(s.x, s.y)), 14.0, 14.0);
  }
  // The search works in screen pixels, so the cursor goes back through toScreen first.
  const int near = c.nearestSurveyPointAt(c.toScreen(c.cursorWorld));
  if (ST::within(near, c.surveyPoints) && near != model) {
    const CadCanvas::SurveyPoint& s = c.surveyPoints.at(std::size_t(near));
    p.setPen(toolPen(apply ? QColor(QStringLiteral("#3dd68c")) : kBrush, 2, Qt::DashLine));
    p.drawEllipse(c.toScreen(QPointF(s.x, s.y)), 11.0, 11.0);
  }
  p.restore();
}
}  // namespace

QString CadCanvas::scaleFactorReadout(double factor) {
  // Brazilian form: "1.250x" would read as twelve hundred and fifty times.
  return QStringLiteral("Escala: %1x").arg(NumeroBr::texto(factor, 3));
}

QString CadCanvas::rotationAngleReadout(double radians) {
  double degrees = radians * 57.29577951308232;
  // atan2 gives angles from -180 to 180 degrees; the negative half is folded up, so -90 reads as
  // 270.
  if (degrees < 0) degrees += 360;
  // The Brazilian form, as the scale factor's readout.
  return QStringLiteral("Ângulo: %1°").arg(NumeroBr::texto(degrees, 1));
}

// Called with a stage so that the ghosts land at the right depth among the other paint steps. A
// mode that does not belong to the stage draws nothing.
void CadCanvas::paintTransformPreviews(QPainter& p, ToolPaintStage stage) {
  const int m = toolMode;
  if (stage == ToolPaintStage::PlacementMoveCopy) {
    if (m != ToolMode::TablePlacement && m != ToolMode::MoveTarget && m != ToolMode::CopyTarget)
      return;
    // Snapping runs at paint time and after the mode check, so the other modes leave here without
    // that work.
    const QPointF s = snapped(cursorWorld);
    if (m == ToolMode::TablePlacement) {
      p.setOpacity(0.65);
      Ghosts(*this, p).table(pendingTable, s);
      p.setOpacity(1);
    } else {
      moveOrCopy(*this, p, s, m == ToolMode::MoveTarget ? kMove : kCopy);
    }
    return;
  }
  if (stage != ToolPaintStage::ScaleBrushRotatePaste) return;
  switch (m) {
    case ToolMode::ScaleReference:
      return scaleReference(*this, p, snapped(cursorWorld));
    case ToolMode::ScaleTarget:
      return scaleTarget(*this, p, snapped(cursorWorld));
    case ToolMode::MatchObjectApply:
      return matchObject(*this, p);
    case ToolMode::MatchPoint:
    case ToolMode::MatchPointApply:
      return matchPoint(*this, p);
    case ToolMode::RotateTarget:
      return rotateTarget(*this, p);
    case ToolMode::Paste:
      return paste(*this, p, snapped(cursorWorld));
    default:
      return;
  }
}
