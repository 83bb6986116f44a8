// Placed bitmaps, hatches and polylines with their selection marks.
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/SceneMarks.h"
#include "canvas/ScenePasses.h"

namespace {
// Used when not printing: a 0.5 mm weight gives 1.89, rounded to a 2 pixel pen.
constexpr double kScreenPxPerMm = 3.78;

QColor selectionColour() {
  return CadCanvas::viewAppearance().selectionHighlightColor;
}

// The screen rectangle of a bitmap, or an empty one when it has no size.
bool imageRect(const CadCanvas& c, const CadCanvas::ImageEntity& im, QRectF* r) {
  // The negated test also turns away a NaN width. On this path *r is left as it was, so callers
  // must check the result before using it.
  if (im.pixmap.isNull() || !(im.widthMetres > 0)) return false;
  const double w = im.widthMetres;
  // Without a stored height the bitmap's own proportions decide: 10 m wide with 400 x 200 pixels
  // gives 5 m.
  const double h = im.heightMetres > 0
                       ? im.heightMetres
                       : w * im.pixmap.height() / double(std::max(1, im.pixmap.width()));
  // World y runs up and screen y down, so these corners arrive vertically swapped; normalized()
  // below puts them in order.
  const QPointF a = c.toScreen(QPointF(im.centerX - w / 2, im.centerY - h / 2));
  const QPointF b = c.toScreen(QPointF(im.centerX + w / 2, im.centerY + h / 2));
  *r = QRectF(a, b).normalized();
  return SceneMarks::finite(r->topLeft()) && SceneMarks::finite(r->bottomRight());
}

QSize pixelSize(const QRectF& r) {
  // Clamped before the cast so that a huge zoom cannot overflow the int.
  auto side = [](double v) {
    const double rv = std::round(v);
    return int(std::clamp(rv, 1.0, 1.0e9));
  };
  return QSize(side(r.width()), side(r.height()));
}

// Keeps one screen point per vertex, in order, with no merging, so that grips land on the real
// vertices.
QPolygonF screenPolygon(const CadCanvas& c, const CadCanvas::Vertices& v) {
  QPolygonF s;
  s.reserve(qsizetype(v.size()));
  for (const QPointF& w : v) s << c.toScreen(w);
  return s;
}

// Rules lines well past `box` and relies on the caller's clip to trim them to the hatch, and on
// the caller's pen. `s` is the spacing in widget units and must be positive, or the loops would
// not advance.
void drawStyledLines(QPainter& p, const QRectF& box, const QRectF& visible, double s,
                     const QString& pattern) {
  const QPointF centre = box.center();
  // Measured from the centre, this exceeds half the diagonal, so lines from -L to L cover the box
  // at any angle.
  const double L = std::hypot(box.width(), box.height()) + 2 * s;
  auto rotated = [&](double angle, double step) {
    QTransform local;
    local.translate(centre.x(), centre.y());
    local.rotate(angle);
    // Only the lines that can reach the visible area are drawn: the others would be
    // clipped away entirely, so the picture is the same.
    const QRectF v = local.inverted().mapRect(visible);
    p.save();
    p.translate(centre);
    p.rotate(angle);
    double first = -L, last = L;
    // Skips whole steps only, so the remaining lines stay on the grid that starts at -L. With L =
    // 100, step = 8 and v.left() = -50, six steps are skipped and the first line is at -52.
    // Starting at the visible edge itself would make the pattern slide while panning.
    if (v.left() > first) first = -L + std::floor((v.left() - (-L)) / step) * step;
    if (v.right() < last) last = v.right() + step;
    for (double x = first; x <= L && x <= last; x += step)
      p.drawLine(QPointF(x, -L), QPointF(x, L));
    p.restore();
  };
  if (pattern == QLatin1String("NET")) {
    rotated(45, s);
    rotated(-45, s);
  } else if (pattern == QLatin1String("STEEL")) {
    rotated(45, s / 2);
  } else {
    const double left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
    double y0 = top - s;
    // The same whole-step skip for rows: top = 100, s = 10 and a visible top of 135 start at 130,
    // still on the grid from 90.
    if (visible.top() > y0) y0 = top - s + std::floor((visible.top() - (top - s)) / s) * s;
    // One row past the visible bottom is kept because ticks rise from their row and can reach back
    // into view.
    const double yEnd = std::min(bottom + s, visible.bottom() + s);
    // For s = 10 the ticks stand 16 apart and 3.5 high, in the same columns on every row.
    const double tickStep = 1.6 * s;
    double x0 = left - s;
    if (visible.left() > x0)
      x0 = left - s + std::floor((visible.left() - (left - s)) / tickStep) * tickStep;
    const double xEnd = std::min(right + s, visible.right() + tickStep);
    for (double y = y0; y <= bottom + s && y <= yEnd; y += s) {
      p.drawLine(QPointF(left - s, y), QPointF(right + s, y));
      for (double x = x0; x <= right + s && x <= xEnd; x += tickStep)
        p.drawLine(QPointF(x, y), QPointF(x, y - 0.35 * s));
    }
  }
}
}  // namespace

// Picks one of four ways to draw each bitmap: turned, printed, cropped from the source, or from a
// scaled copy kept on the entity. That copy is why the canvas is not const here. Selection marks
// follow in a second loop so that no later bitmap covers them.
void ScenePasses::images(CadCanvas& c, QPainter& p) {
  const QRect widget = c.rect();
  for (std::size_t i = 0; i < c.images.size(); ++i) {
    const CadCanvas::ImageEntity& im = c.images.at(i);
    if (!layerShown(c, im.layer)) continue;
    QRectF R;
    if (!imageRect(c, im, &R)) continue;
    const QSize px = pixelSize(R);
    if (im.rotation != 0) {
      // A turned picture (one carried into another zone) is drawn whole about its centre;
      // the screen's y runs down, so the turn is the other way.
      p.save();
      p.translate(R.center());
      p.rotate(-im.rotation);
      p.drawPixmap(QRectF(-R.width() / 2, -R.height() / 2, R.width(), R.height()), im.pixmap,
                   QRectF(im.pixmap.rect()));
      p.restore();
      continue;
    }
    // Printing hands over the full bitmap and leaves the scaling to the painter, so the
    // screen-sized cache is neither used nor changed.
    if (c.printRendering) {
      p.drawPixmap(R, im.pixmap, QRectF(im.pixmap.rect()));
      continue;
    }
    const QRectF vis = R.intersected(QRectF(widget));
    if (vis.isEmpty()) continue;
    const double ww = std::max(1, widget.width()), wh = std::max(1, widget.height());
    // A scaled copy larger than four widget areas is not kept; only the visible part is drawn. For
    // a 1000 x 800 widget the limit is 3.2 million pixels. The product is taken in double because
    // two sides of up to 1e9 would overflow an int.
    if (double(px.width()) * px.height() > 4.0 * ww * wh) {
      CadCanvas::ImageEntity& e = c.images[i];
      // Frees the copy left from a smaller zoom. `im` refers to this same element, and -1 x -1 can
      // never match a size from pixelSize, which is at least 1 x 1.
      e.scaledCache = QPixmap();
      e.scaledCacheSize = QSize(-1, -1);
      // Source pixels per screen pixel: a 1000 pixel bitmap shown 4000 wide gives 0.25, so a view
      // starting 400 pixels inside it reads from source column 100.
      const double fx = im.pixmap.width() / R.width(), fy = im.pixmap.height() / R.height();
      const QRectF src((vis.left() - R.left()) * fx, (vis.top() - R.top()) * fy, vis.width() * fx,
                       vis.height() * fy);
      const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
      p.setRenderHint(QPainter::SmoothPixmapTransform, false);
      p.drawPixmap(vis, im.pixmap, src);
      p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
      continue;
    }
    // Panning keeps the size and reuses the copy; a zoom that changes the rounded size rebuilds
    // it. Only the size is compared, so code that swaps the pixmap must also reset scaledCache.
    if (im.scaledCache.isNull() || im.scaledCacheSize != px) {
      CadCanvas::ImageEntity& e = c.images[i];
      e.scaledCache = im.pixmap.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      e.scaledCacheSize = px;
    }
    p.drawPixmap(R.topLeft(), c.images.at(i).scaledCache);
  }
  const QColor sel = selectionColour();
  for (int i : c.selectedImages) {
    // The selection holds plain indices, so one that no longer fits the list is skipped.
    if (i < 0 || std::size_t(i) >= c.images.size()) continue;
    QRectF R;
    if (!imageRect(c, c.images.at(std::size_t(i)), &R)) continue;
    SceneMarks::rectMark(p, sel, R);
  }
}

// Builds one path per hatch from its boundary and extra loops, clips to it, then fills it or rules
// lines across it. Selection outlines come last, over all the hatches.
void ScenePasses::hatches(CadCanvas& c, QPainter& p) {
  const QRectF visible = QRectF(c.rect()).adjusted(-2, -2, 2, 2);
  // A hatch paints inside its outline only (its lines clipped to it): one that misses
  // the widget, or the strips of a shifted frame, leaves them untouched.
  const QRectF paintable = ScenePasses::paintableRect(c, p).adjusted(-2, -2, 2, 2);
  // Outlines merged within half a device pixel, but by the reference painter.
  const double merge =
      c.scenePainter == CadCanvas::ScenePainter::Reference ? 0 : ScenePasses::deviceUnit(p) / 2;
  // One buffer serves every loop. screenOutline returns a reference to it that the next call
  // overwrites, so each result must go into the path before another is requested.
  QPolygonF outline;
  auto screenOutline = [&](const CadCanvas::Vertices& v) -> const QPolygonF& {
    if (merge > 0)
      ScenePasses::simplifiedScreenPolygon(c, v, merge, outline);
    else
      outline = screenPolygon(c, v);
    return outline;
  };
  for (int i : c.hatchPaintOrder()) {
    const CadCanvas::HatchEntity& h = c.hatches.at(std::size_t(i));
    if (!layerShown(c, h.layer) || h.boundary.size() < 3) continue;
    QPainterPath path;
    // With this rule a loop inside the boundary becomes a hole, and a loop inside that hole is
    // filled again.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(screenOutline(h.boundary));
    path.closeSubpath();
    for (const CadCanvas::Vertices& loop : h.extraLoops) {
      if (loop.size() < 3) continue;
      path.addPolygon(screenOutline(loop));
      path.closeSubpath();
    }
    const QRectF box = path.boundingRect();
    // Written as negated comparisons so that NaN is dropped along with flat outlines.
    if (!(box.width() > 0) || !(box.height() > 0) || !std::isfinite(box.width()) ||
        !std::isfinite(box.height()))
      continue;
    if (!box.intersects(paintable)) continue;  // wholly outside what is painted
    p.save();
    // Within whatever clip the frame has (a shifted frame's strip): replacing it would let
    // the hatch paint over what other strips already hold.
    p.setClipPath(path, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QColor col = c.paintedColor(h.color);
    if (h.pattern == QLatin1String("SOLIDO")) {
      p.fillPath(path, col);
    } else {
      // Spacing is held between 4 and 400 widget units: scale 2 at view scale 0.5 gives 1 and
      // becomes 4. The lower end bounds the number of lines when zoomed far out and guarantees
      // drawStyledLines a positive step.
      double s = h.scale * c.viewScale;
      if (!(s >= 4)) s = 4;  // NaN too
      if (s > 400) s = 400;
      p.setPen(QPen(QBrush(col), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      drawStyledLines(p, box, visible, s, h.pattern);
    }
    p.restore();
  }
  for (int i : c.selectedHatches) {
    if (i < 0 || std::size_t(i) >= c.hatches.size()) continue;
    const CadCanvas::HatchEntity& h = c.hatches.at(std::size_t(i));
    // Two points are enough for a selection outline, whereas the fill above needs three.
    if (h.boundary.size() < 2) continue;
    c.drawHatchSelectionOutline(p, h.boundary);
    for (const CadCanvas::Vertices& loop : h.extraLoops)
      if (loop.size() >= 2) c.drawHatchSelectionOutline(p, loop);
  }
}

// Finds the world box in one pass and maps just its two corners, which is enough because the view
// only scales and shifts. An empty list is measured as a single point at the world origin.
bool ScenePasses::polylineMeetsView(const CadCanvas& c, const CadCanvas::Vertices& v,
                                    const QRectF& cull, QRectF* box, bool* measured) {
  // culling on the world box, mapped as toScreen maps it
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!v.isEmpty()) {
    minX = maxX = v.front().x();
    minY = maxY = v.front().y();
    for (const QPointF& q : v) {
      minX = std::min(minX, q.x());
      maxX = std::max(maxX, q.x());
      minY = std::min(minY, q.y());
      maxY = std::max(maxY, q.y());
    }
  }
  const double hx = c.width() / 2.0, hy = c.height() / 2.0, scale = c.viewScale;
  const double ax = hx + c.panX + minX * scale, bx = hx + c.panX + maxX * scale;
  const double ay = hy + c.panY - minY * scale, by = hy + c.panY - maxY * scale;
  const double left = std::min(ax, bx), top = std::min(ay, by);
  // A level or upright line has a box with no height or width, and QRectF::intersects is false for
  // such a box; the one pixel minimum keeps these lines from being culled.
  const double sw = std::max(std::abs(bx - ax), 1.0), sh = std::max(std::abs(by - ay), 1.0);
  const bool finite = std::isfinite(left) && std::isfinite(top) && std::isfinite(left + sw) &&
                      std::isfinite(top + sh);
  // The caller gets the true extent, without the one pixel minimum used for the test.
  if (box) *box = QRectF(left, top, std::abs(bx - ax), std::abs(by - ay));
  if (measured) *measured = finite;
  return !finite || QRectF(left, top, sw, sh).intersects(cull);
}

QPen ScenePasses::polylinePen(const CadCanvas& c, std::size_t i, double* widthOut) {
  CadCanvas::LineStyle st;
  // The style list may be shorter than the polyline list; the remaining polylines take a default
  // LineStyle.
  if (i < c.polylineStyles.size()) st = c.polylineStyles.at(i);
  double width =
      c.printRendering ? st.weightMm * c.pixelsPerMm : std::round(st.weightMm * kScreenPxPerMm);
  // Widths up to 1 become 0, which Qt draws one pixel wide at any transform. On screen 0.25 mm
  // gives 0.945, rounds to 1 and so ends up cosmetic.
  if (!(width > 1)) width = 0;  // NaN too: a cosmetic pen
  if (!std::isfinite(width)) width = 0;
  const QColor col = c.paintedColor(i < c.polylineColors.size() ? c.polylineColors.at(i)
                                                                : QColor(0xd7, 0xdd, 0xe5));
  QPen pen(QBrush(col), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  switch (st.type) {
    case 2:
      pen.setStyle(Qt::DashLine);
      break;
    case 3:
      pen.setStyle(Qt::DotLine);
      break;
    case 4:
      pen.setStyle(Qt::DashDotLine);
      break;
    case 5:
      pen.setStyle(Qt::DashDotDotLine);
      break;
    case 6:
      // Dash lengths count in pen widths, so this pattern grows with the line weight. Types not
      // listed stay solid.
      pen.setDashPattern({10, 8});
      break;
    default:
      break;
  }
  if (widthOut) *widthOut = width;
  return pen;
}

// Each visible polyline is drawn in exactly one style: selected, then layer symbol, then its own
// pen. The first that applies ends the turn, so a selected polyline shows neither its symbol nor
// its colour.
void ScenePasses::polylines(CadCanvas& c, QPainter& p) {
  // The margin leaves room for what reaches beyond the vertices, such as grips and wide pens.
  const QRectF cull = QRectF(c.rect()).adjusted(-40, -40, 40, 40);
  const QColor sel = selectionColour();
  const bool print = c.printRendering;
  const bool dark = !CadCanvas::viewAppearance().whiteBackground;
  const std::size_t n = c.polylines.size();
  ScenePasses::LayerLookup shown(c);
  for (std::size_t i = 0; i < n; ++i) {
    // A polyline without a layer entry is drawn, and cannot take a layer symbol.
    const bool hasLayer = i < c.polylineLayers.size();
    if (hasLayer && !shown(c.polylineLayers.at(i))) continue;
    const CadCanvas::Vertices& v = c.polylines.at(i);
    if (!ScenePasses::polylineMeetsView(c, v, cull, nullptr, nullptr)) continue;

    if (c.selectedObjects.count(int(i))) {
      p.setPen(
          QPen(QBrush(QColor(0x9a, 0xa4, 0xad)), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(Qt::NoBrush);
      c.drawWorldPolyline(p, v);
      SceneMarks::grips(p, sel, screenPolygon(c, v));
      continue;
    }

    if (!c.layerSymbols.isEmpty() && hasLayer && v.size() >= 2) {
      auto it = c.layerSymbols.constFind(c.polylineLayers.at(i));
      if (it != c.layerSymbols.constEnd()) {
        const QPolygonF poly = screenPolygon(c, v);
        const QPointF d = v.front() - v.back();
        // Closed means that the last vertex repeats the first within 1e-6 world units. A closed
        // triangle therefore has four vertices, the least accepted here.
        const bool closed = v.size() >= 4 && std::hypot(d.x(), d.y()) < 1e-6;
        // Mapping two points one world unit apart and taking their distance gives pixels per world
        // unit, with the pan cancelled out.
        const QPointF o = c.toScreen(QPointF(0, 0)), e = c.toScreen(QPointF(1, 0));
        const double ppm = std::hypot(e.x() - o.x(), e.y() - o.y());
        Simbologia::desenhar(p, poly, it.value(), closed, print ? c.pixelsPerMm : kScreenPxPerMm,
                             ppm, print ? false : dark);
        continue;
      }
    }

    const QPen pen = ScenePasses::polylinePen(c, i, nullptr);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    c.drawWorldPolyline(p, v);
  }
}
