// Hatch paint order by layer rank and the small painting routines of the scene painter.
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/CrashLog.h"
#include "canvas/CadCanvas.h"

namespace {
// Supplies the order of the hatches, small painters for markers, outlines and road circles, and
// helpers for label placement and export errors. The painters of drawing content take world
// coordinates and convert them with toScreen, so pens, handles and dots keep their pixel size at
// any zoom; drawPickBox uses its point as given. It also restores the painter, while the other
// painters that set a pen or brush leave it changed, so a caller must set its own before drawing
// on.
QPen solidPen(const QColor& c, double w, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(QBrush(c), w, style, Qt::SquareCap, Qt::BevelJoin);
  return pen;
}
}  // namespace

std::vector<int> CadCanvas::hatchPaintOrder() const {
  std::vector<int> order(hatches.size());
  std::iota(order.begin(), order.end(), 0);
  if (!hasLayerOrder) return order;
  QHash<QString, int> rank;
  const QStringList layers = orderedLayers();
  for (int i = 0; i < layers.size(); ++i) rank.insert(layers[i], i);
  std::vector<int> r(hatches.size());
  for (std::size_t i = 0; i < hatches.size(); ++i) r[i] = rank.value(hatches[i].layer, -1);
  // Later layers come first and hatches without a listed layer, rank -1, come last; stability
  // keeps the list order inside a layer. Ranks 0, 1, -1, 1 give the order 1, 3, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return r[std::size_t(a)] > r[std::size_t(b)]; });
  return order;
}

void CadCanvas::drawVertexMarker(QPainter& p, const QRectF& clip, const QPointF& world,
                                 const QColor& color) const {
  const QPointF s = toScreen(world);
  if (!(s.x() >= clip.left() && s.x() <= clip.right() && s.y() >= clip.top() &&
        s.y() <= clip.bottom()))
    return;
  const QRectF sq(s - QPointF(4.5, 4.5), QSizeF(9, 9));
  p.setBrush(Qt::NoBrush);
  // A wider stroke in the background colour goes first, so the coloured square keeps a rim that
  // parts it from lines beneath.
  p.setPen(solidPen(gViewAppearance.whiteBackground ? Qt::white : Qt::black, 3));
  p.drawRect(sq);
  p.setPen(solidPen(color, 1.6));
  p.drawRect(sq);
}

void CadCanvas::drawWorldPolyline(QPainter& p, const Vertices& world) const {
  if (world.size() < 2) return;
  QPainterPath path(toScreen(world.first()));
  for (qsizetype i = 1; i < world.size(); ++i) path.lineTo(toScreen(world[i]));
  p.drawPath(path);
}

void CadCanvas::drawWorldPolyline(QPainter& p, const std::vector<QPointF>& world) const {
  if (world.size() < 2) return;
  QPainterPath path(toScreen(world.front()));
  for (std::size_t i = 1; i < world.size(); ++i) path.lineTo(toScreen(world[i]));
  p.drawPath(path);
}

void CadCanvas::drawHatchSelectionOutline(QPainter& p, const Vertices& world) const {
  if (world.size() < 2) return;
  QPolygonF poly;
  poly.reserve(world.size());
  for (const QPointF& w : world) poly << toScreen(w);
  p.setPen(solidPen(QColor(QStringLiteral("#9aa4ad")), 0, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(poly, Qt::OddEvenFill);
  const QColor sel = gViewAppearance.selectionHighlightColor;
  p.setPen(solidPen(sel, 1));
  p.setBrush(sel);
  for (const QPointF& s : poly) p.drawRect(QRectF(s - QPointF(4, 4), QSizeF(8, 8)));
  p.setBrush(Qt::NoBrush);
}

void CadCanvas::drawRoadWidthCircle(QPainter& p, const QPointF& worldCentre, double radiusMetres,
                                    int alpha) const {
  const double r = radiusMetres * viewScale;
  const QPointF s = toScreen(worldCentre);
  QColor ring(QStringLiteral("#4fc3f7"));
  ring.setAlpha(std::clamp(alpha, 0, 255));
  QColor fill(QStringLiteral("#4fc3f7"));
  // Integer division: an alpha of 120 gives a fill of 20, and anything below 6 gives no visible
  // fill.
  fill.setAlpha(std::clamp(alpha, 0, 255) / 6);
  p.setPen(solidPen(ring, 1.8, Qt::DashLine));
  p.setBrush(fill);
  p.drawEllipse(QRectF(s.x() - r, s.y() - r, 2 * r, 2 * r));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(QStringLiteral("#1e88e5")));
  p.drawEllipse(QRectF(s.x() - 4.5, s.y() - 4.5, 9, 9));
}

void CadCanvas::drawPickBox(QPainter& p, const QPointF& pt) {
  // Moves the centre to the middle of a pixel: (100.7, 50.2) becomes (100.5, 50.5), so the box
  // starts at (95.25, 45.25).
  const double x = std::floor(pt.x()), y = std::floor(pt.y());
  const QRectF box(x + 0.5 - 5.25, y + 0.5 - 5.25, 10.5, 10.5);
  const bool white = gViewAppearance.whiteBackground;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(solidPen(white ? QColor(255, 255, 255, 170) : QColor(0, 0, 0, 150), 3));
  p.drawRoundedRect(box, 1.5, 1.5, Qt::AbsoluteSize);
  p.setPen(solidPen(QColor(white ? QStringLiteral("#30363d") : QStringLiteral("#dfe6ee")), 1.2));
  p.drawRoundedRect(box, 1.5, 1.5, Qt::AbsoluteSize);
  p.restore();
}

// Separating-axis test between the label, moved t along direction from start, and the upright
// keepOut rectangle. The corners are offsets that must run round a rectangle, because its sides
// serve as each other's normals.
bool CadCanvas::labelOverlapsKeepOut(const QPointF& start, const QPointF& direction,
                                     const std::vector<QPointF>& corners, const QRectF& keepOut,
                                     double t) {
  const QPointF o = start + t * direction;
  QPointF c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = o + (std::size_t(i) < corners.size() ? corners[std::size_t(i)] : QPointF());
  const double x = keepOut.x(), y = keepOut.y(), w = keepOut.width(), h = keepOut.height();
  const QPointF k[4] = {QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h)};
  auto separates = [&](const QPointF& axis) {
    double lmin = 1e300, lmax = -1e300, kmin = 1e300, kmax = -1e300;
    for (int i = 0; i < 4; ++i) {
      const double a = c[i].x() * axis.x() + c[i].y() * axis.y();
      const double b = k[i].x() * axis.x() + k[i].y() * axis.y();
      lmin = std::min(lmin, a);
      lmax = std::max(lmax, a);
      kmin = std::min(kmin, b);
      kmax = std::max(kmax, b);
    }
    // Strict comparisons, so shapes that merely touch count as overlapping: a label starting at x
    // = 10 beside a box ending at 10 is not separated. The axes need no unit length, as both
    // ranges scale alike.
    return kmin > lmax || lmin > kmax;
  };
  if (separates(QPointF(1, 0)) || separates(QPointF(0, 1))) return false;
  const QPointF e1 = c[1] - c[0];
  if (std::abs(e1.x()) + std::abs(e1.y()) >= 1e-12 && separates(e1)) return false;
  const QPointF e3 = c[3] - c[0];
  // A side of no length gives no axis; nothing has separated the shapes by then, so they overlap.
  if (std::abs(e3.x()) + std::abs(e3.y()) < 1e-12) return true;
  return !separates(e3);
}

void CadCanvas::textBlockMetrics(const QFontMetricsF& fm, const QStringList& lines, double& width,
                                 double& height) {
  width = 1;
  for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
  // Three lines with spacing 12 and descent 3 give 27. The max keeps an empty list from a negative
  // count, leaving just the descent.
  height = double(std::max<qsizetype>(0, lines.size() - 1)) * fm.lineSpacing() + fm.descent();
}

void CadCanvas::reportExportFailure(QString* error, const QString& message) {
  if (error) *error = message;
  // The log gets the message even when the caller passed no error string.
  CrashLog::log(QStringLiteral("exportDrawingImage — ") + message);
}
