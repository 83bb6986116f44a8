/*
 * Cuts a square coordinate grid to a perimeter with islands and returns the segments and labels as
 * plain data, drawing nothing. buildCoordinateMesh walks the box of the outer ring and asks clip
 * which stretches of each grid line to keep. clip works in parameters from 0 to 1 along the line:
 * it pairs the crossings from meshLineCrossings, then joins the stretches from collinearEdges. The
 * line count and the builder share stepsFrom, so a caller can test the limit first and get the
 * same answer. Edges run between neighbouring vertices, so a ring must repeat its first point at
 * the end.
 */
#include "mainwindow/terrain/CoordinateMesh.h"

#include "base/ZoneCheckUtm.h"
#include "mainwindow/NumberTexts.h"

#include <algorithm>
#include <cmath>

namespace {

struct Box {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool valid = false;
};

Box boxOf(const std::vector<QPointF>& ring) {
  Box b;
  if (ring.empty()) return b;
  b.minX = b.maxX = ring[0].x();
  b.minY = b.maxY = ring[0].y();
  for (const QPointF& p : ring) {
    b.minX = std::min(b.minX, p.x());
    b.maxX = std::max(b.maxX, p.x());
    b.minY = std::min(b.minY, p.y());
    b.maxY = std::max(b.maxY, p.y());
  }
  // A ring with no width or no height is not valid: grid lines across it would have length zero,
  // leaving clip nothing to measure along.
  b.valid = b.minX < b.maxX && b.minY < b.maxY;
  return b;
}

// Counts the multiples of s from the one at or below lo up to hi. With lo 105, hi 320 and s 100,
// first is 100 and k is floor(2.2) + 1 = 3, for 100, 200 and 300. The builder skips the 100, so
// the count can exceed the lines drawn.
long long stepsFrom(double lo, double hi, double s) {
  const double first = std::floor(lo / s) * s;
  if (!std::isfinite(first) || !std::isfinite(hi)) return 0;
  const double k = std::floor((hi - first) / s) + 1;
  // The cap keeps the cast defined for a tiny s and leaves room to add the two directions without
  // overflow.
  return k > 0 ? static_cast<long long>(std::min(k, 9.0e15)) : 0;
}

// Edges lying on the segment's line, as parameter intervals along it.
void collinearEdges(const QPointF& a, const QPointF& b, const std::vector<QPointF>& ring,
                    std::vector<std::pair<double, double>>& out) {
  const QPointF D = b - a;
  const double len2 = D.x() * D.x() + D.y() * D.y();
  if (!(len2 > 0)) return;
  auto side = [&](const QPointF& q) { return (q.x() - a.x()) * D.y() - (q.y() - a.y()) * D.x(); };
  auto along = [&](const QPointF& q) {
    return ((q.x() - a.x()) * D.x() + (q.y() - a.y()) * D.y()) / len2;
  };
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    // The exact test suits axis-parallel grid lines: one component of D is zero, so side gives
    // zero for a vertex that has the line's own x or y.
    if (side(ring[i]) != 0 || side(ring[i + 1]) != 0) continue;
    double t0 = along(ring[i]), t1 = along(ring[i + 1]);
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t1 > t0) out.emplace_back(t0, t1);
  }
}

// The segment's pieces inside the closed perimeter minus the islands' interiors: the
// crossings paired in order, joined with the stretches that run along a boundary edge.
std::vector<std::pair<double, double>> clip(const QPointF& a, const QPointF& b,
                                            const std::vector<QPointF>& outer,
                                            const std::vector<std::vector<QPointF>>& islands) {
  // Crossings of the outer ring and the islands go into one list, so pairing them in order leaves
  // the islands out. Outer crossings 0 and 1 with island crossings 0.3 and 0.6 give the pieces 0
  // to 0.3 and 0.6 to 1.
  std::vector<double> t = meshLineCrossings(a, b, outer);
  for (const auto& island : islands) {
    const std::vector<double> u = meshLineCrossings(a, b, island);
    t.insert(t.end(), u.begin(), u.end());
  }
  std::sort(t.begin(), t.end());
  std::vector<std::pair<double, double>> spans;
  for (size_t i = 0; i + 1 < t.size(); i += 2)
    if (t[i + 1] > t[i]) spans.emplace_back(t[i], t[i + 1]);
  // Added after the pairing, since these are whole intervals and would upset the even-odd order if
  // mixed into t.
  collinearEdges(a, b, outer, spans);
  for (const auto& island : islands) collinearEdges(a, b, island, spans);
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<double, double>> pieces;
  for (const auto& s : spans) {
    // Relies on the spans being sorted by start. The small tolerance joins spans that meet at a
    // vertex, which would otherwise become separate segments.
    if (!pieces.empty() && s.first <= pieces.back().second + 1e-12)
      pieces.back().second = std::max(pieces.back().second, s.second);
    else
      pieces.push_back(s);
  }
  // Drops pieces shorter than a millionth of the line, such as a touch at a single vertex; on a
  // 1000 m line that is 1 mm.
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                              [](const auto& p) { return !(p.second - p.first > 1e-6); }),
               pieces.end());
  return pieces;
}

}  // namespace

std::vector<double> meshLineCrossings(const QPointF& p0, const QPointF& p1,
                                      const std::vector<QPointF>& ring) {
  std::vector<double> out;
  if (ring.size() < 2) return out;
  const QPointF D = p1 - p0;
  auto side = [&](const QPointF& q) { return (q.x() - p0.x()) * D.y() - (q.y() - p0.y()) * D.x(); };
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const QPointF& q0 = ring[i];
    const QPointF& q1 = ring[i + 1];
    if ((side(q0) > 0) == (side(q1) > 0)) continue;
    const QPointF E = q1 - q0;
    const double d = D.x() * E.y() - D.y() * E.x();
    if (std::fabs(d) < 1e-9) continue;
    const QPointF W = q0 - p0;
    double t = (W.x() * E.y() - W.y() * E.x()) / d;
    // Grid lines run from one side of the box to the other, so crossings at the perimeter's
    // extremes fall on 0 or 1. The tolerance keeps those that rounding pushes just outside; losing
    // one would shift the pairing in clip.
    if (t < -1e-9 || t > 1 + 1e-9) continue;
    out.push_back(std::clamp(t, 0.0, 1.0));
  }
  std::sort(out.begin(), out.end());
  return out;
}

long long coordinateMeshLineCount(const std::vector<QPointF>& outer, double spacing) {
  const Box b = boxOf(outer);
  if (!b.valid || !(spacing > 0)) return 0;
  return stepsFrom(b.minX, b.maxX, spacing) + stepsFrom(b.minY, b.maxY, spacing);
}

CoordinateMesh buildCoordinateMesh(const std::vector<QPointF>& outer,
                                   const std::vector<std::vector<QPointF>>& islands, double spacing,
                                   double textHeight, bool geographic, int utmZone) {
  CoordinateMesh mesh;
  const Box b = boxOf(outer);
  // A closed triangle already has four points, the first one repeated, so three or fewer enclose
  // nothing.
  if (outer.size() <= 3 || !(spacing > 0) || !b.valid) return mesh;
  if (coordinateMeshLineCount(outer, spacing) > kMaxMeshLines) return mesh;
  const double h = textHeight;
  auto label = [&](double x, double y, double rotation, const QString& text) {
    CadCanvas::TextLabel l;
    l.x = x;
    l.y = y;
    l.text = text;
    l.height = h;
    l.rotation = rotation;
    l.layer = QStringLiteral("MALHA_ROTULOS");
    l.color = QColor(QStringLiteral("#808080"));
    mesh.labels.push_back(l);
  };
  const long long nx = stepsFrom(b.minX, b.maxX, spacing);
  // Lines sit on multiples of the spacing, not on the box corner: minX 105 with spacing 100 draws
  // at 200, 300 and so on.
  const double x0 = std::floor(b.minX / spacing) * spacing;
  for (long long k = 0; k < nx; ++k) {
    // Computed from the index rather than by repeated addition, so rounding does not build up
    // across thousands of lines.
    const double x = x0 + static_cast<double>(k) * spacing;
    if (x > b.maxX) break;
    if (x < b.minX) continue;
    const auto pieces = clip({x, b.minY}, {x, b.maxY}, outer, islands);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const double ya = b.minY + pieces[i].first * (b.maxY - b.minY);
      const double yb = b.minY + pieces[i].second * (b.maxY - b.minY);
      mesh.lines.push_back({{x, ya}, {x, yb}});
      if (i == 0) {
        QString text;
        if (geographic) {
          QPointF g(qQNaN(), qQNaN());  // "—" for a line with no place in the zone
          // Longitude changes slightly along a line of constant easting, so the label takes its
          // value at mid-height of the box.
          ZoneCheck::geographicOf({x, (b.minY + b.maxY) / 2}, utmZone, &g);
          text = degreesMinutesSeconds(g.x(), QLatin1Char('E'), QLatin1Char('W'));
        } else {
          text = fmtBr(x, 2) + QStringLiteral(" E");
        }
        label(x, ya + 0.4 * h, 90, text);
      }
    }
  }
  const long long ny = stepsFrom(b.minY, b.maxY, spacing);
  const double y0 = std::floor(b.minY / spacing) * spacing;
  // Same procedure with the axes exchanged: the parameter runs along x, and the latitude is taken
  // at mid-width of the box.
  for (long long k = 0; k < ny; ++k) {
    const double y = y0 + static_cast<double>(k) * spacing;
    if (y > b.maxY) break;
    if (y < b.minY) continue;
    const auto pieces = clip({b.minX, y}, {b.maxX, y}, outer, islands);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const double xa = b.minX + pieces[i].first * (b.maxX - b.minX);
      const double xb = b.minX + pieces[i].second * (b.maxX - b.minX);
      mesh.lines.push_back({{xa, y}, {xb, y}});
      if (i == 0) {
        QString text;
        if (geographic) {
          QPointF g(qQNaN(), qQNaN());
          ZoneCheck::geographicOf({(b.minX + b.maxX) / 2, y}, utmZone, &g);
          text = degreesMinutesSeconds(g.y(), QLatin1Char('N'), QLatin1Char('S'));
        } else {
          text = fmtBr(y, 2) + QStringLiteral(" N");
        }
        label(xa + 0.4 * h, y, 0, text);
      }
    }
  }
  return mesh;
}
