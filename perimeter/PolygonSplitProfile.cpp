#include "perimeter/PolygonSplitProfile.h"

#include <algorithm>
#include <cmath>

namespace {

// Neumaier's compensated sum: the steep edges' slopes come and go in the running slope, and
// a plain sum would keep their rounding for the rest of the sweep.
struct CompensatedSum {
  double sum = 0, carry = 0;
  void add(double v) {
    const double t = sum + v;
    carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
    sum = t;
  }
  double value() const { return sum + carry; }
};

struct Event {
  double u;
  double slope;  // change of the width's slope
  double jump;   // change of the width itself
};

}  // namespace

PolygonSplitProfile::PolygonSplitProfile(const std::vector<QPointF>& points,
                                         const QPointF& normal) {
  const std::size_t n = points.size();
  if (n < 3) return;
  // (u, s): the rotation that takes the normal to the first axis (determinant 1).
  std::vector<double> u(n), s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& p = points[i];
    u[i] = normal.x() * p.x() + normal.y() * p.y();
    s[i] = -normal.y() * p.x() + normal.x() * p.y();
  }
  // The signed width at u is -sum over the edges spanning u of sign(du)·s(u). Edges along
  // the line (du = 0) span nothing, but where one meets a slanted edge the width jumps.
  std::vector<Event> events;
  events.reserve(3 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t prev = i == 0 ? n - 1 : i - 1, next = i + 1 == n ? 0 : i + 1;
    const double du = u[i] - u[prev];
    if (du != 0) {
      const double slope = -(s[i] - s[prev]) / std::fabs(du);
      events.push_back({std::min(u[i], u[prev]), slope, 0});
      events.push_back({std::max(u[i], u[prev]), -slope, 0});
    }
    const bool inFlat = u[i] == u[prev], outFlat = u[next] == u[i];
    if (inFlat != outFlat) events.push_back({u[i], 0, outFlat ? s[i] : -s[i]});
  }
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.u < b.u; });
  CompensatedSum slope, width, area;
  for (std::size_t e = 0; e < events.size();) {
    const double at = events[e].u;
    if (!u_.empty()) {
      const double d = at - u_.back();
      const double before = width.value() + slope.value() * d;
      area.add((width.value() + before) / 2 * d);
      widthBefore_.push_back(before);
      width = CompensatedSum();
      width.add(before);
    }
    for (; e < events.size() && events[e].u == at; ++e) {
      slope.add(events[e].slope);
      if (events[e].jump != 0) width.add(events[e].jump);
    }
    u_.push_back(at);
    area_.push_back(area.value());
    widthAfter_.push_back(width.value());
  }
  widthBefore_.push_back(0);
}

double PolygonSplitProfile::areaBelow(double offset) const {
  if (u_.empty() || offset <= u_.front()) return 0;
  if (offset >= u_.back()) return std::fabs(area_.back());
  const std::size_t k =
      std::size_t(std::upper_bound(u_.begin(), u_.end(), offset) - u_.begin()) - 1;
  const double t = offset - u_[k], d = u_[k + 1] - u_[k];
  const double a =
      area_[k] + widthAfter_[k] * t + (widthBefore_[k] - widthAfter_[k]) * t * t / (2 * d);
  return std::fabs(a);
}
