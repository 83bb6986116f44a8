// Previews of the drawing and pick tools: the road guides, the polyline or road being
// drawn with its read-outs, the SIGEF wall, the point pick's rectangle and ghosts, the
// selection rectangle, the neighbour marks and the print window. They read the tool
// state only and never change the drawing.
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include "canvas/CadCanvas.h"
#include "canvas/ScenePasses.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace {
// A width of 0 gives Qt's cosmetic pen, one pixel wide at any scale. The read-outs pass 0 because
// text takes just the colour from the pen.
QPen pen(const QColor& c, double w, Qt::PenStyle style = Qt::SolidLine,
         Qt::PenCapStyle cap = Qt::SquareCap, Qt::PenJoinStyle join = Qt::BevelJoin) {
  return QPen(QBrush(c), w, style, cap, join);
}

// The colour comes in by value, so the caller's own colour keeps its alpha.
QColor withAlpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

// Built on the first call and shared afterwards. This locale writes a decimal comma and groups
// thousands with a dot.
const QLocale& brazil() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

// Takes a diameter in painter units, not a radius, and paints with the pen and brush the caller
// has set.
void circle(QPainter& p, const QPointF& centre, double diameter) {
  const double r = diameter / 2;
  p.drawEllipse(QRectF(centre.x() - r, centre.y() - r, diameter, diameter));
}

void square(QPainter& p, const QPointF& centre, double side) {
  p.drawRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
}

// A polyline's screen box meets the (grown) widget: what lies wholly outside would
// paint no pixel.
bool meetsView(const CadCanvas& c, const CadCanvas::Vertices& v, const QRectF& view) {
  if (v.isEmpty()) return false;
  double x0 = v.front().x(), x1 = x0, y0 = v.front().y(), y1 = y0;
  for (const QPointF& q : v) {
    x0 = std::min(x0, q.x());
    x1 = std::max(x1, q.x());
    y0 = std::min(y0, q.y());
    y1 = std::max(y1, q.y());
  }
  // Screen y grows downwards while world y grows upwards, so the world corner (least x, greatest
  // y) becomes the top left on screen. Passing y0 here would swap top and bottom and make the test
  // below reject visible lines.
  const QPointF a = c.toScreen(QPointF(x0, y1)), b = c.toScreen(QPointF(x1, y0));
  // A comparison with NaN is false, so without this early return a polyline with such a coordinate
  // would be skipped. When the box can't be judged, the line counts as visible.
  if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
      !std::isfinite(b.y()))
    return true;
  return a.x() <= view.right() && b.x() >= view.left() && a.y() <= view.bottom() &&
         b.y() >= view.top();
}

// The bold badge of a mixed road beside the cursor.
void roadBadge(const CadCanvas& c, QPainter& p, const QPointF& N, bool lateral) {
  // N is in screen pixels. The badge leaves its font, pen and brush on the painter, so it relies
  // on the save and restore in roadInProgress.
  const QString text = CadCanvas::roadModeReadout(lateral);
  QFont f = c.font();
  f.setWeight(QFont::Bold);
  p.setFont(f);
  const QPointF A = N + QPointF(14, 18);
  // The font's bounding rectangle is relative to the baseline start, so moving it by A lays it
  // exactly under text drawn at A. The padding is 5 pixels at the sides and 2 above and below.
  const QRectF box = QFontMetricsF(f).boundingRect(text).translated(A).adjusted(-5, -2, 5, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 20, 200));
  p.drawRoundedRect(box, 3, 3);
  p.setBrush(Qt::NoBrush);
  p.setPen(pen(lateral ? QColor(QStringLiteral("#ffb300")) : c.roadColor, 0));
  p.drawText(A, text);
}

// The length badge of the rubber band.
void lengthBadge(const CadCanvas& c, QPainter& p, const QPointF& at, const QString& text) {
  // Unlike roadBadge, this one saves the painter itself, because paintDrawingPreviews calls it
  // with no save of its own and the bold 9.5 point font would otherwise stay on for later text.
  p.save();
  QFont f = c.font();
  f.setPointSizeF(9.5);
  f.setWeight(QFont::Bold);
  p.setFont(f);
  const QRectF box = QFontMetricsF(f).boundingRect(text).translated(at).adjusted(-5, -3, 5, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 24, 28, 220));
  p.drawRoundedRect(box, 4, 4);
  p.setBrush(Qt::NoBrush);
  p.setPen(pen(QColor(QStringLiteral("#ffd60a")), 0));
  p.drawText(box, Qt::AlignCenter, text);
  p.restore();
}

// N is the next vertex in world coordinates. At least one point must already be placed, since
// first() and last() are read without a check; paintDrawingPreviews calls this just when
// polylineInProgress is not empty.
void roadInProgress(const CadCanvas& c, QPainter& p, const QPointF& N) {
  const std::vector<QPointF>& pts = c.polylineInProgress;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPolygonF drawn;
  drawn.reserve(qsizetype(pts.size()));
  for (const QPointF& w : pts) drawn << c.toScreen(w);
  const QPointF n = c.toScreen(N);
  // The circle around the first point has roadWidth as its radius, scaled to pixels: a width of 6
  // at a view scale of 10 gives a diameter of 120. A width of zero or less draws none.
  if (c.roadWidth > 0) {
    p.setBrush(withAlpha(c.roadColor, 40));
    p.setPen(pen(c.roadColor.lighter(140), 2, Qt::DashLine));
    circle(p, drawn.first(), 2 * c.roadWidth * c.viewScale);
    p.setBrush(Qt::NoBrush);
  }
  p.setPen(pen(c.roadColor, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(drawn);
  bool lateralNow = false;
  if (c.roadMixed) {
    // Entry i describes the segment from point i to point i + 1, so the list has to be shorter
    // than the list of points. The amber line is 4 wide and so covers the 3.5 wide road line
    // already painted there.
    const std::vector<int> kinds = c.roadSegmentsLateral();
    p.setPen(pen(QColor(QStringLiteral("#ffb300")), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] != 0) p.drawLine(drawn[qsizetype(i)], drawn[qsizetype(i) + 1]);
    // The last mark in list order whose index names a placed point decides the mode of the segment
    // still following the cursor. With three points and the marks (0, true) and (2, false), the
    // result is false.
    for (const auto& s : c.roadLateralMarks)
      if (s.first >= 0 && std::size_t(s.first) < pts.size()) lateralNow = s.second;
    if (lateralNow) {
      p.setPen(pen(QColor(0xff, 0xb3, 0x00, 220), 3, Qt::DashLine, Qt::RoundCap));
      p.drawLine(n, drawn.last());
    }
    roadBadge(c, p, n, lateralNow);
  }
  // The pending segment is painted once: in amber above when the mixed road is in lateral mode,
  // here in the road colour otherwise.
  if (!(c.roadMixed && lateralNow)) {
    p.setPen(pen(withAlpha(c.roadColor, 210), 3, Qt::DashLine, Qt::RoundCap));
    p.drawLine(n, drawn.last());
  }
  p.setPen(Qt::NoPen);
  p.setBrush(c.roadColor);
  for (qsizetype i = 0; i < drawn.size(); ++i) circle(p, drawn[i], i == 0 ? 10 : 7);
  p.restore();
}

// Draws the template of what is being placed. An unaimed template holds offsets from the cursor;
// an aimed one holds offsets from its pivot and turns so that its +y axis points at the cursor. An
// empty template draws nothing, not even the aiming line.
void shapeGhost(const CadCanvas& c, QPainter& p) {
  const CadCanvas::PointPickGhostTemplate& g = c.pointPickGhost;
  if (g.polylines.empty() && g.fills.empty() && g.texts.empty()) return;
  const QColor line(0x22, 0xd3, 0xee, 130), fill(0x22, 0xd3, 0xee, 40);
  const QPointF C = c.cursorWorld;
  const QPointF V(g.pivotX, g.pivotY);
  double sn = 0, cs = 1;
  if (g.aimed) {
    const QPointF d = C - V;
    // The angle is measured clockwise from +y, hence atan2 with x first. Within 1e-9 of the pivot
    // there is no usable direction, so the template stays unturned.
    const double t = std::hypot(d.x(), d.y()) > 1e-9 ? std::atan2(d.x(), d.y()) : 0;
    sn = std::sin(t);
    cs = std::cos(t);
    p.setPen(pen(QColor(QStringLiteral("#22d3ee")), 1.2, Qt::DashLine));
    p.drawLine(c.toScreen(C), c.toScreen(V));
  }
  auto place = [&](const QPointF& q) {
    if (!g.aimed) return c.toScreen(C + q);
    // A clockwise turn by t around the pivot. With the cursor due east, t is 90 degrees, sn is 1
    // and cs is 0, so the offset (0, 2) becomes (2, 0) and points at the cursor.
    return c.toScreen(V + QPointF(q.x() * cs + q.y() * sn, -q.x() * sn + q.y() * cs));
  };
  auto screen = [&](const std::vector<QPointF>& list) {
    QPolygonF poly;
    poly.reserve(qsizetype(list.size()));
    for (const QPointF& q : list) poly << place(q);
    return poly;
  };
  p.setPen(pen(line, 1));
  p.setBrush(Qt::NoBrush);
  for (const auto& l : g.polylines)
    if (l.size() >= 2) p.drawPolyline(screen(l));
  p.setBrush(fill);
  for (const auto& f : g.fills)
    if (f.size() >= 3) p.drawPolygon(screen(f));
  p.setBrush(Qt::NoBrush);
  p.setPen(pen(line, 0));
  for (const CadCanvas::PointPickGhostText& t : g.texts) {
    // The text height is in world units. The floor of 1 pixel keeps the font size usable when the
    // view is zoomed far out.
    const QFont font = c.textLabelFontForScreen(std::max(1.0, t.height * c.viewScale), QString());
    p.setFont(font);
    QPointF off;
    // drawText starts at the left end of the baseline, so other alignments need a shift in screen
    // pixels, where a positive y moves down. With both codes 0 the shift stays null and the font
    // need not be measured.
    if (t.horizontalAlign != 0 || t.verticalAlign != 0) {
      const QFontMetricsF fm(font);
      const double adv = fm.horizontalAdvance(t.text);
      if (t.horizontalAlign == 1 || t.horizontalAlign == 4)
        off.setX(-adv / 2);
      else if (t.horizontalAlign == 2)
        off.setX(-adv);
      // Code 1 lifts the baseline by the descent so the text stands on the anchor, 2 centres the
      // capitals on it, and 3 hangs them below it: a cap height of 7 puts the baseline 7 pixels
      // under the anchor.
      if (t.verticalAlign == 1)
        off.setY(-fm.descent());
      else if (t.verticalAlign == 2)
        off.setY(fm.capHeight() / 2);
      else if (t.verticalAlign == 3)
        off.setY(fm.capHeight());
    }
    p.drawText(place(t.position) + off, t.text);
  }
}

void pointPick(const CadCanvas& c, QPainter& p) {
  const QColor cyan(QStringLiteral("#22d3ee"));
  const QPointF C = c.cursorWorld;
  if (c.rectangleCornerSet) {
    // The rectangle and its read-out both use this corner rather than the raw cursor, so the
    // numbers agree with what is painted. It may lie on either side of the first corner, hence
    // normalized() and fabs() below.
    const QPointF K = c.retanguloCanto(C);
    p.setPen(pen(cyan, 1.6, Qt::DashLine));
    p.setBrush(withAlpha(cyan, 25));
    p.drawRect(QRectF(c.toScreen(K), c.toScreen(c.rectangleCorner)).normalized());
    p.setBrush(Qt::NoBrush);
    if (c.rectangleDrawMode) {
      p.setPen(pen(cyan, 0));
      p.setFont(c.font());
      p.drawText(
          c.toScreen(K) + QPointF(14, -10),
          CadCanvas::rectangleReadout(std::fabs(K.x() - c.rectangleCorner.x()),
                                      std::fabs(K.y() - c.rectangleCorner.y()), c.rectangleSquare));
    }
  }
  // The ghost size is in world units and centred on the cursor, so it grows and shrinks with the
  // zoom. It is drawn whether or not a rectangle corner is set.
  const QSizeF g = c.pointPickGhostSize;
  if (g.width() > 0 && g.height() > 0) {
    p.setPen(pen(cyan, 1.6, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    const QPointF a = c.toScreen(C + QPointF(-g.width() / 2, g.height() / 2));
    const QPointF b = c.toScreen(C + QPointF(g.width() / 2, -g.height() / 2));
    p.drawRect(QRectF(a, b).normalized());
  }
  shapeGhost(c, p);
}

void sigefWall(const CadCanvas& c, QPainter& p) {
  const QColor red(QStringLiteral("#ff3b30"));
  // The margin of 8 pixels keeps lines and 6 pixel dots that lie just outside the widget but still
  // reach into it.
  const QRectF view = QRectF(c.rect()).adjusted(-8, -8, 8, 8);
  ScenePasses::LayerLookup shown(c);
  const std::size_t n = c.polylines.size();
  // The visible lines are gathered once and painted in two passes, so that the dots lie above the
  // lines, even where another polyline crosses them.
  std::vector<std::size_t> inView;
  for (std::size_t i = 0; i < n; ++i) {
    // A polyline with no entry in the layer list counts as visible; the size test also keeps at()
    // within range.
    if (i < c.polylineLayers.size() && !shown(c.polylineLayers.at(i))) continue;
    if (meetsView(c, c.polylines.at(i), view)) inView.push_back(i);
  }
  p.setPen(pen(red, 2.4));
  p.setBrush(Qt::NoBrush);
  for (std::size_t i : inView) c.drawWorldPolyline(p, c.polylines.at(i));
  p.setBrush(red);
  // Vertices outside the view paint nothing, so only the ones inside are drawn.
  for (std::size_t i : inView)
    for (const QPointF& w : c.polylines.at(i)) {
      const QPointF s = c.toScreen(w);
      if (view.contains(s)) circle(p, s, 6);
    }
  p.setBrush(Qt::NoBrush);
  if (c.sigefWallPoints.empty()) return;
  const QColor amber(QStringLiteral("#ffcc33"));
  // The wall being picked is previewed with the cursor as its last point. Squares mark just the
  // points already clicked, so the moving end has none.
  std::vector<QPointF> path = c.sigefWallPoints;
  path.push_back(c.cursorWorld);
  p.setPen(pen(amber, 2));
  c.drawWorldPolyline(p, path);
  p.setBrush(amber);
  for (const QPointF& w : c.sigefWallPoints) square(p, c.toScreen(w), 8);
  p.setBrush(Qt::NoBrush);
}
}  // namespace

// Two decimals in Brazilian form: 1234.5 gives "1.234,50 m".
QString CadCanvas::lengthReadout(double metres) {
  return brazil().toString(metres, 'f', 2) + QStringLiteral(" m");
}

// Shows the typed characters as they are, so a half-typed number is neither rounded nor
// reformatted.
QString CadCanvas::typedDistanceReadout(const QString& typed) {
  return QStringLiteral("Distância: %1 m").arg(typed);
}

// The values are formatted with two decimals before they are inserted: 12.5, 8 and true give
// "12,50 × 8,00 m (Shift: quadrado)".
QString CadCanvas::rectangleReadout(double w, double h, bool square) {
  return QStringLiteral("%1 × %2 m%3")
      .arg(brazil().toString(w, 'f', 2), brazil().toString(h, 'f', 2),
           square ? QStringLiteral(" (Shift: quadrado)") : QString());
}

QString CadCanvas::roadModeReadout(bool lateral) {
  return lateral ? QStringLiteral("LATERAL") : QStringLiteral("EIXO");
}

void CadCanvas::paintRoadOverlay(QPainter& p) const {
  if (!roadDrawing) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(pen(QColor(0x1e, 0x88, 0xe5, 190), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (const auto& l : roadReferenceLines) drawWorldPolyline(p, l);
  for (const QPointF& t : roadReferenceAxis) drawRoadWidthCircle(p, t, roadReferenceWidth, 200);
  // In this mode the width circles stand in for the usual preview, which paintDrawingPreviews
  // leaves out under the same two flags.
  if (roadOptionSecond) {
    for (const QPointF& v : polylineInProgress) drawRoadWidthCircle(p, v, roadWidth, 230);
    drawRoadWidthCircle(p, cursorWorld, roadWidth, 110);
  }
  p.restore();
}

void CadCanvas::paintDrawingPreviews(QPainter& p) const {
  if (!polylineInProgress.empty() && !(roadDrawing && roadOptionSecond)) {
    const QColor colour = paintedColor(currentColor);
    p.setPen(pen(colour, 0));
    p.setBrush(Qt::NoBrush);
    // The snapped cursor, once for this paint.
    const QPointF C = cursorWorld;
    // The snap is computed once and feeds the line, the road and the length alike, so they can't
    // disagree within a paint. The read-outs are placed by the unsnapped cursor C instead.
    const QPointF S = snapped(C);
    const QPointF P = S == C ? C : S;  // QPointF compares fuzzily
    const QPointF N = polylineNext(P);
    // The copy gains the next vertex, so L holds at least two points; the length taken from its
    // last two below depends on that.
    std::vector<QPointF> L = polylineInProgress;
    L.push_back(N);
    if (!roadDrawing) {
      drawWorldPolyline(p, L);
      p.setBrush(colour);
      for (const QPointF& v : polylineInProgress) square(p, toScreen(v), 6);
      p.setBrush(Qt::NoBrush);
    } else {
      roadInProgress(*this, p, N);
    }
    // A distance being typed takes the place of the length badge, so the two never overlap at the
    // cursor.
    if (!typedDistance.isEmpty()) {
      p.setPen(pen(colour, 0));
      p.setFont(font());
      p.drawText(toScreen(C) + QPointF(10, -10), typedDistanceReadout(typedDistance));
    } else if (showSegmentLength) {
      // The length of the pending segment alone, not of the whole polyline: from (0, 0) to (3, 4)
      // it reads "5,00 m".
      const QPointF d = L[L.size() - 1] - L[L.size() - 2];
      lengthBadge(*this, p, toScreen(C) + QPointF(18, 26), lengthReadout(std::hypot(d.x(), d.y())));
    }
  }
  if (toolMode == ToolMode::SigefWallPick) sigefWall(*this, p);
}

void CadCanvas::paintPickPreviews(QPainter& p) const {
  if (toolMode == ToolMode::PointPick) pointPick(*this, p);
  if (selectionWindowOpen) {
    const QColor sel = viewAppearance().selectionHighlightColor;
    // Dragging from right to left makes a crossing selection, shown dashed and with a denser fill.
    // Equal x counts as the solid kind. The rubber band is already in widget pixels, so it is not
    // passed through toScreen as the print window is.
    const bool crossing = rubberBandEnd.x() < rubberBandStart.x();
    p.setPen(pen(sel.lighter(125), 1, crossing ? Qt::DashLine : Qt::SolidLine));
    p.setBrush(withAlpha(sel, crossing ? 48 : 32));
    p.drawRect(QRectF(rubberBandStart, rubberBandEnd).normalized());
    p.setBrush(Qt::NoBrush);
  }
  if (toolMode == ToolMode::ConfrontanteMarkerPick) {
    const QColor orange(QStringLiteral("#ff9f0a"));
    p.setPen(pen(orange, 2));
    p.setBrush(orange);
    // An index that no longer fits the perimeter is skipped rather than read out of range.
    for (int i : markerVertices)
      if (i >= 0 && std::size_t(i) < markerPerimeter.size())
        circle(p, toScreen(markerPerimeter[std::size_t(i)]), 10);
    p.setBrush(Qt::NoBrush);
  }
  if (toolMode == ToolMode::PrintWindow && printWindowFirstSet) {
    const QColor amber(QStringLiteral("#ffaa00"));
    p.setPen(pen(amber, 1, Qt::DashLine));
    p.setBrush(withAlpha(amber, 32));
    p.drawRect(QRectF(toScreen(printWindowStart), toScreen(printWindowEnd)).normalized());
    p.setBrush(Qt::NoBrush);
  }
}
