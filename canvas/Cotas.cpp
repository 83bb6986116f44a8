/*
 * Turns a closed ring into text labels: build walks the sides, textFor words each one from its two
 * end points, and label packs the result with fixed colour and alignment. The area text comes from
 * polygonArea and is placed at polygonCentroid. Nothing is kept between calls. CotasZone.cpp finds
 * these labels again by exact words, place and turn, so wording or placement changed here must be
 * matched there.
 */
#include "canvas/Cotas.h"

#include <QLocale>
#include <cmath>

#include "base/MatriculaAngles.h"

namespace Cotas {

namespace {
constexpr double kPi = 3.14159265358979323846;

CadCanvas::TextLabel label(const QPointF& at, const QString& text, double height, double rotation,
                           const QString& layer) {
  CadCanvas::TextLabel t;
  t.x = at.x();
  t.y = at.y();
  t.text = text;
  t.height = height;
  t.rotation = rotation;
  t.layer = layer;
  t.color = QColor(0xd7, 0xdd, 0xe5);
  t.horizontalAlign = 1;
  t.verticalAlign = 2;
  return t;
}
}  // namespace

QString formatNumber(double value) {
  static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  return br.toString(value, 'f', 2);
}

QString textFor(Kind kind, const QPointF& from, const QPointF& to) {
  const double dx = to.x() - from.x(), dy = to.y() - from.y();
  // dx comes first, so the angle runs clockwise from +y: dx=1, dy=0 gives 90, and dx=-1, dy=0
  // gives -90, which becomes 270.
  double az = std::atan2(dx, dy) * 180.0 / kPi;
  if (az < 0) az += 360.0;
  switch (kind) {
    case Distancia:
      return formatNumber(std::hypot(dx, dy)) + QStringLiteral(" m");
    case Azimute:
      return MatriculaAngles::formatAzimuth(az);
    case Rumo:
      return MatriculaAngles::formatRumo(az);
    default:
      return QString();
  }
}

double polygonArea(const std::vector<QPointF>& v) {
  const std::size_t n = v.size();
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = v[i];
    const QPointF& b = v[(i + 1) % n];
    s += a.x() * b.y() - b.x() * a.y();
  }
  // The sum is negative for a clockwise ring; the absolute value makes drawing direction
  // irrelevant.
  return std::abs(s / 2.0);
}

QPointF polygonCentroid(const std::vector<QPointF>& v) {
  const std::size_t n = v.size();
  if (n == 0) return QPointF(0, 0);
  // Relative to the first vertex, so UTM-sized coordinates keep their digits.
  const QPointF p0 = v[0];
  double s = 0, cx = 0, cy = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const QPointF a = v[i - 1] - p0;
    const QPointF b = v[i % n] - p0;
    const double c = a.x() * b.y() - b.x() * a.y();
    s += c;
    cx += (a.x() + b.x()) * c;
    cy += (a.y() + b.y()) * c;
  }
  // s is twice the signed area, so its sign cancels against cx and cy in either direction. A ring
  // with almost no area would divide by zero and takes the vertex mean instead.
  if (std::abs(s) >= 1e-12) return p0 + QPointF(cx / (3 * s), cy / (3 * s));
  double mx = 0, my = 0;
  for (const QPointF& p : v) {
    mx += p.x();
    my += p.y();
  }
  return QPointF(mx / double(n), my / double(n));
}

std::vector<CadCanvas::TextLabel> build(const std::vector<QPointF>& v, const Options& o) {
  std::vector<CadCanvas::TextLabel> out;
  const std::size_t n = v.size();
  if (n < 3) return out;
  // A height that is not a number would spread NaN into every label.
  const double h = std::isnan(o.textHeight) ? 0.01 : std::max(o.textHeight, 0.01);
  const double d = 0.5 * h + 0.35 * h;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = v[i];
    const QPointF& b = v[(i + 1) % n];
    // Coincident vertices have no direction to write along, so that side gets no text.
    if (std::hypot(b.x() - a.x(), b.y() - a.y()) < 1e-6) continue;
    double th = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / kPi;
    // Folds the turn into (-90, 90] so text is never upside down: 180 becomes 0, and -90 becomes
    // 90.
    if (th > 90.0)
      th -= 180.0;
    else if (th <= -90.0)
      th += 180.0;
    const double r = th * kPi / 180.0;
    const QPointF m = (a + b) / 2.0;
    const QPointF up(-std::sin(r) * d, std::cos(r) * d);
    const QString above = textFor(o.above, a, b);
    const QString below = textFor(o.below, a, b);
    if (!above.isEmpty()) out.push_back(label(m + up, above, h, th, o.layer));
    if (!below.isEmpty()) out.push_back(label(m - up, below, h, th, o.layer));
  }
  if (o.area)
    out.push_back(label(polygonCentroid(v), formatNumber(polygonArea(v)) + QStringLiteral(" m²"),
                        1.5 * h, 0, o.layer));
  return out;
}

}  // namespace Cotas
