// Side and area texts of COTAR found again in a drawing, so a change of zone writes them from
// the carried lines instead of leaving the old zone's figures under the new positions.
#include <QHash>
#include <algorithm>
#include <cmath>

#include "canvas/Cotas.h"

namespace Cotas {

namespace {

constexpr double kPi = 3.14159265358979323846;
// How close a text's place and turn must be to what build gives to be taken for its text.
constexpr double kPlaceTolerance = 1e-3;
constexpr double kTurnTolerance = 1e-6;

// The ring of a closed line without its closing vertex; empty for an open one.
std::vector<QPointF> ringOf(const CadCanvas::Vertices& v) {
  if (v.size() < 4 || std::hypot(v.front().x() - v.back().x(), v.front().y() - v.back().y()) > 1e-9)
    return {};
  return std::vector<QPointF>(v.begin(), v.end() - 1);
}

// The place and turn build gives the text above (or below) side a-b for a text of height h,
// read the way nearest `was` (the text's turn before): a side near upright turned across
// ±90° by a change of zone keeps its texts on the side of the line and in the reading they
// had, instead of flipping them to the other side, so a conversion there and back puts them
// where they were.
void sidePlace(const QPointF& a, const QPointF& b, double h, bool below, double was, QPointF* at,
               double* turn) {
  double th = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / kPi;
  if (th > 90.0)
    th -= 180.0;
  else if (th <= -90.0)
    th += 180.0;
  if (std::abs(th - was) > 90.0) th += th > 0 ? -180.0 : 180.0;
  const double r = th * kPi / 180.0, d = 0.85 * h;
  const QPointF up(-std::sin(r) * d, std::cos(r) * d);
  *at = (a + b) / 2.0 + (below ? -up : up);
  *turn = th;
}

// The ring in the order COTAR writes it: from its first vertex clockwise (a line drawn
// counter-clockwise has its other vertices reversed).
std::vector<QPointF> cotarOrder(const std::vector<QPointF>& ring, bool reversed) {
  std::vector<QPointF> out = ring;
  if (reversed) std::reverse(out.begin() + 1, out.end());
  return out;
}

QString areaText(const std::vector<QPointF>& ring) {
  return formatNumber(polygonArea(ring)) + QStringLiteral(" m²");
}

}  // namespace

std::vector<Stated> statedLabels(const CadCanvas& c) {
  std::vector<Stated> out;
  if (c.textLabels.empty()) return out;
  QHash<QString, std::vector<std::size_t>> byText;
  for (std::size_t i = 0; i < c.textLabels.size(); ++i)
    byText[c.textLabels.at(i).text].push_back(i);
  std::vector<bool> taken(c.textLabels.size(), false);
  for (std::size_t l = 0; l < c.polylines.size(); ++l) {
    const std::vector<QPointF> ring = ringOf(c.polylines.at(l));
    if (ring.size() < 3) continue;
    const std::size_t n = ring.size();
    // COTAR writes along the clockwise ring, whichever way the line was drawn: its texts are
    // looked for along both.
    for (bool reversed : {false, true}) {
      const std::vector<QPointF> order = cotarOrder(ring, reversed);
      for (std::size_t s = 0; s < n; ++s) {
        const QPointF a = order[s], b = order[(s + 1) % n];
        for (Kind kind : {Distancia, Azimute, Rumo}) {
          const auto found = byText.constFind(textFor(kind, a, b));
          if (found == byText.constEnd()) continue;
          for (std::size_t i : *found) {
            const CadCanvas::TextLabel& t = c.textLabels.at(i);
            for (bool below : {false, true}) {
              QPointF at;
              double turn = 0;
              sidePlace(a, b, t.height, below, t.rotation, &at, &turn);
              if (!taken[i] && std::hypot(at.x() - t.x, at.y() - t.y) < kPlaceTolerance &&
                  std::abs(turn - t.rotation) < kTurnTolerance) {
                taken[i] = true;
                out.push_back({i, l, int(s), kind, below, reversed});
              }
            }
          }
        }
      }
    }
    const auto area = byText.constFind(areaText(ring));
    if (area == byText.constEnd()) continue;
    const QPointF centre = polygonCentroid(ring);
    for (std::size_t i : *area) {
      const CadCanvas::TextLabel& t = c.textLabels.at(i);
      if (!taken[i] && std::hypot(centre.x() - t.x, centre.y() - t.y) < kPlaceTolerance) {
        taken[i] = true;
        out.push_back({i, l, -1, Nada, false});
      }
    }
  }
  return out;
}

void restate(CadCanvas& c, const std::vector<Stated>& labels) {
  for (const Stated& s : labels) {
    if (s.line >= c.polylines.size() || s.text >= c.textLabels.size()) continue;
    const std::vector<QPointF> ring = ringOf(c.polylines.at(s.line));
    if (ring.size() < 3) continue;
    CadCanvas::TextLabel& t = c.textLabels[s.text];
    if (s.side < 0) {
      const QPointF centre = polygonCentroid(ring);
      t.x = centre.x();
      t.y = centre.y();
      t.rotation = 0;
      t.text = areaText(ring);
      continue;
    }
    const std::vector<QPointF> order = cotarOrder(ring, s.reversed);
    const std::size_t n = order.size(), k = std::size_t(s.side) % n;
    const QPointF a = order[k], b = order[(k + 1) % n];
    QPointF at;
    sidePlace(a, b, t.height, s.below, t.rotation, &at, &t.rotation);
    t.x = at.x();
    t.y = at.y();
    t.text = textFor(s.kind, a, b);
  }
}

}  // namespace Cotas
