/*
 * Turns a list of legs and a start point into vertices, and from those into closure, perimeter,
 * area, the drawn ring and the point sizes. compute walks the legs once; withinLimit, ring and
 * previewSummary read the Figure it returns, and diagonal supplies the length that markerSize and
 * textHeight scale. No state is kept between calls, so the same code serves the preview, which
 * starts at (0, 0), and the drawing, which starts at the real point.
 */
#include "mainwindow/stamps/TraverseGeometry.h"

#include <QLocale>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>

#include "base/PolygonArea.h"

namespace TraverseGeometry {

Figure compute(const std::vector<Leg>& legs, const QPointF& start) {
  constexpr double kPi = 3.141592653589793;
  Figure f;
  f.points.reserve(legs.size() + 1);
  f.names.reserve(legs.size() + 1);
  f.points.push_back(start);
  f.names.push_back(legs.empty() ? QString() : legs.front().from);
  QPointF p = start;
  for (const Leg& l : legs) {
    // Azimuths run clockwise from north, so the sine gives x (east) and the cosine y (north): 90°
    // over 100 m moves the point by (100, 0).
    const double a = l.azimuth * kPi / 180.0;
    p += QPointF(l.distance * std::sin(a), l.distance * std::cos(a));
    f.points.push_back(p);
    f.names.push_back(l.to);
    f.perimeter += l.distance;
  }
  const QPointF gap = f.points.back() - f.points.front();
  f.closure = std::hypot(gap.x(), gap.y());
  // The area is the drawn figure's: closed by name, Vn gives way to V0 (see ring()).
  const bool byName = !f.names.front().isEmpty() && f.names.back() == f.names.front();
  f.area =
      PolygonArea::area(f.points.data(), f.points.size() - (byName && f.points.size() > 1 ? 1 : 0));
  return f;
}

bool withinLimit(const Figure& figure) {
  for (const QPointF& p : figure.points)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::abs(p.x()) > kMaxCoordinate ||
        std::abs(p.y()) > kMaxCoordinate)
      return false;
  return true;
}

Ring ring(const Figure& figure) {
  Ring r;
  // front() and back() below need at least one point.
  if (figure.points.empty()) return r;
  const QString& first = figure.names.front();
  r.closedByName = !first.isEmpty() && figure.names.back() == first;
  r.closed = figure.points;
  r.names = figure.names;
  if (r.closedByName) {
    r.closed.back() = r.closed.front();
    r.names.pop_back();
  } else {
    r.closed.push_back(r.closed.front());
  }
  return r;
}

QRectF bounds(const std::vector<QPointF>& points) {
  return QPolygonF(QList<QPointF>(points.begin(), points.end())).boundingRect();
}

double diagonal(const std::vector<QPointF>& points) {
  const QRectF r = bounds(points);
  return std::hypot(r.width(), r.height());
}

double markerSize(double d) {
  // 0.3 up to a diagonal of 200 m, 1.5 at 1000 m, 5.0 from about 3333 m.
  return std::clamp(0.0015 * d, 0.3, 5.0);
}

double textHeight(double d) {
  return std::clamp(0.002 * d, 0.4, 6.0);
}

QString previewSummary(const Figure& f, int legs) {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  QString s = QStringLiteral("%1 trecho(s) · perímetro %2 m · área %3 m² (%4 ha)")
                  .arg(legs)
                  .arg(br.toString(f.perimeter, 'f', 2), br.toString(f.area, 'f', 2),
                       br.toString(f.area / 10000.0, 'f', 4));
  if (f.closes()) {
    s += QStringLiteral(" · fechou (erro de fechamento < 5 mm)");
  } else {
    // Reached only with a closure above 5 mm, so the division has no zero divisor: 400 m with a
    // gap of 0.1 m is 1:4000.
    s += QStringLiteral(" · <span style='color:#e5484d'>erro de fechamento %1 m (1:%2)</span>")
             .arg(br.toString(f.closure, 'f', 3), br.toString(f.perimeter / f.closure, 'f', 0));
  }
  return s;
}

}  // namespace TraverseGeometry
