// Each ring is clipped to each zone's strip it reaches and to either side of the equator;
// the pieces' areas are taken on (longitude, sin latitude), where equal areas on the sphere
// are equal areas on the plane.
#include "base/ZoneOfArea.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace ZoneOfArea {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool onGlobe(const QPointF& q) {
  return std::abs(q.x()) <= 180 && std::abs(q.y()) <= 90;  // false for NaN too
}

// The part of a ring on the side of a line kept by `inside`, with `cross` giving where an
// edge meets that line (Sutherland–Hodgman: the clip region is a half plane).
template <typename Inside, typename Cross>
QVector<QPointF> clip(const QVector<QPointF>& ring, Inside inside, Cross cross) {
  QVector<QPointF> out;
  const qsizetype n = ring.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[(i + 1) % n];
    const bool ina = inside(a), inb = inside(b);
    if (ina) out.append(a);
    if (ina != inb) out.append(cross(a, b));
  }
  return out;
}

QVector<QPointF> clipX(const QVector<QPointF>& ring, double x, bool keepEast) {
  return clip(
      ring, [&](const QPointF& q) { return keepEast ? q.x() >= x : q.x() <= x; },
      [&](const QPointF& a, const QPointF& b) {
        const double t = (x - a.x()) / (b.x() - a.x());
        return QPointF(x, a.y() + t * (b.y() - a.y()));
      });
}

QVector<QPointF> clipY(const QVector<QPointF>& ring, bool keepNorth) {
  return clip(
      ring, [&](const QPointF& q) { return keepNorth ? q.y() >= 0 : q.y() <= 0; },
      [&](const QPointF& a, const QPointF& b) {
        const double t = (0 - a.y()) / (b.y() - a.y());
        return QPointF(a.x() + t * (b.x() - a.x()), 0);
      });
}

// Signed, on (longitude, sin latitude).
double area(const QVector<QPointF>& ring) {
  double s = 0;
  const qsizetype n = ring.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[(i + 1) % n];
    s += a.x() * std::sin(b.y() * kDegree) - b.x() * std::sin(a.y() * kDegree);
  }
  return s / 2;
}

// Zone × hemisphere (zone, north) → area, each ring adding `sign` times its own.
void addRing(QVector<QPointF> ring, double sign, QMap<QPair<int, bool>, double>& cells) {
  ring.erase(std::remove_if(ring.begin(), ring.end(), [](const QPointF& q) { return !onGlobe(q); }),
             ring.end());
  if (ring.size() < 3) return;
  const double whole = area(ring);
  if (whole == 0) return;
  const double orient = whole > 0 ? 1 : -1;
  double west = 180, east = -180;
  for (const QPointF& q : ring) {
    west = std::min(west, q.x());
    east = std::max(east, q.x());
  }
  for (int z = ZoneCheck::zoneOf(west); z >= 1 && z <= ZoneCheck::zoneOf(east); ++z) {
    const double cm = ZoneCheck::centralMeridian(z);
    const QVector<QPointF> strip = clipX(clipX(ring, cm - 3, true), cm + 3, false);
    if (strip.size() < 3) continue;
    for (const bool north : {false, true}) {
      const QVector<QPointF> half = clipY(strip, north);
      if (half.size() >= 3) cells[{z, north}] += sign * orient * area(half);
    }
  }
}

}  // namespace

ZoneCheck::Place placeOf(const QVector<QVector<QPointF>>& outer,
                         const QVector<QVector<QPointF>>& holes) {
  QVector<QPointF> all;
  for (const QVector<QPointF>& r : outer) all += r;
  ZoneCheck::Place place = ZoneCheck::placeOf(all);
  QMap<QPair<int, bool>, double> cells;
  for (const QVector<QPointF>& r : outer) addRing(r, 1, cells);
  for (const QVector<QPointF>& r : holes) addRing(r, -1, cells);
  double best = 0;
  for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
    if (it.value() <= best) continue;
    best = it.value();
    place.zone = it.key().first;
    place.south = !it.key().second;
  }
  return place;
}

}  // namespace ZoneOfArea
