/*
 * Lays dashes along each list itself: a segment is keyed by its rounded ends, cut to the view, and
 * filled with short solid lines that reach the painter in batches. The dash phase belongs to one
 * list, but the set of drawn segments spans the whole call, so an edge two lists share takes the
 * dashes of the first.
 */
#include "canvas/PreviewOutlines.h"

#include <QLineF>
#include <QPainter>

#include <cmath>
#include <unordered_set>

namespace PreviewOutlines {

namespace {

struct Key {
  qint64 a, b;
  bool operator==(const Key& o) const { return a == o.a && b == o.b; }
};
struct KeyHash {
  std::size_t operator()(const Key& k) const {
    return std::hash<qint64>()(k.a) ^ (std::hash<qint64>()(k.b) * 0x9e3779b97f4a7c15ULL);
  }
};

// Packs a point into one integer, x in the high half and y in the low, counted in quarter pixels:
// 10.1 gives 40.
qint64 quarter(const QPointF& p) {
  const auto q = [](double v) { return qint64(std::llround(std::clamp(v, -1e9, 1e9) * 4)); };
  return (q(p.x()) << 32) ^ (q(p.y()) & 0xffffffffLL);
}

// The part [t0, t1] of a..b inside `r` (Liang–Barsky); false when none.
bool clip(const QPointF& a, const QPointF& b, const QRectF& r, double* t0, double* t1) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  *t0 = 0;
  *t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    // With x running from -10 to 30 and r from 0 to 20, the left side gives t0 = 0.25 and the
    // right side t1 = 0.75.
    const double t = q[i] / p[i];
    if (p[i] < 0)
      *t0 = std::max(*t0, t);
    else
      *t1 = std::min(*t1, t);
    if (*t0 > *t1) return false;
  }
  return true;
}

}  // namespace

void paint(QPainter& p, const std::vector<std::vector<QPointF>>& lists, const QRectF& view,
           const QPen& pen) {
  const double w = pen.widthF() > 0 ? pen.widthF() : 1;
  const double dash = 4 * w, period = 6 * w;
  const QRectF area = view.adjusted(-2 * w, -2 * w, 2 * w, 2 * w);
  QPen solid = pen;
  solid.setStyle(Qt::SolidLine);
  p.save();
  p.setPen(solid);
  p.setBrush(Qt::NoBrush);
  std::unordered_set<Key, KeyHash> drawn;
  std::vector<QLineF> dashes;
  const auto flush = [&] {
    if (!dashes.empty()) p.drawLines(dashes.data(), int(dashes.size()));
    dashes.clear();
  };
  for (const std::vector<QPointF>& list : lists) {
    double phase = 0;
    for (std::size_t k = 1; k < list.size(); ++k) {
      const QPointF a = list[k - 1], b = list[k];
      const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
      const qint64 ka = quarter(a), kb = quarter(b);
      double t0 = 0, t1 = 0;
      // The smaller key goes first so both directions of an edge match; len > 0 keeps the division
      // below from a zero length.
      if (std::isfinite(len) && drawn.insert(ka < kb ? Key{ka, kb} : Key{kb, ka}).second &&
          clip(a, b, area, &t0, &t1) && len > 0) {
        const QPointF d = (b - a) / len;
        double s = t0 * len;
        const double end = t1 * len;
        while (s < end) {
          const double at = std::fmod(phase + s, period);
          if (at < dash) {
            const double e = std::min(end, s + (dash - at));
            dashes.emplace_back(a + d * s, a + d * e);
            s = e;
          } else {
            s += period - at;
          }
          if (dashes.size() >= 4096) flush();
        }
      }
      // With a 1.5 pen the period is 9, so a 20 pixel segment leaves phase 2 and the next one
      // opens with the 4 pixels left of the dash.
      if (std::isfinite(len)) phase = std::fmod(phase + len, period);
    }
  }
  flush();
  p.restore();
}

}  // namespace PreviewOutlines
