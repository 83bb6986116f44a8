#include "perimeter/PolygonSplitRings.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "base/PolygonArea.h"

namespace PolygonSplitRings {

namespace {

using Ring = std::vector<QPointF>;

// A crossing point lies on its cut line to rounding; a micrometre is far above that and far
// below any survey.
constexpr double kOnLine = 1e-6;
constexpr double kZeroArea = 1e-9;

double area(const Ring& r) {
  return std::fabs(PolygonArea::twiceSigned(r)) / 2;
}

// Where a chain of the ring leaves the line and where it comes back to it.
struct Chain {
  std::size_t from = 0, to = 0;  // ring indices, both on the line
};

struct End {
  double s;
  bool start;
  std::size_t chain;
};

// The pieces of a ring lying on one side of the line n·p = c (in the frame of `base`). The
// ring leaves the line into its side along chains; along the line, the land lies between the
// chain ends taken two by two in their order on the line, so each chain's end is followed by
// the chain starting next to it. Nothing is split when that pairing does not hold up.
std::vector<Ring> splitAlong(const Ring& ring, const QPointF& normal, double c,
                             const QPointF& base) {
  const std::size_t n = ring.size();
  const auto u = [&](const QPointF& p) {
    return normal.x() * (p.x() - base.x()) + normal.y() * (p.y() - base.y());
  };
  const auto s = [&](const QPointF& p) {
    return -normal.y() * (p.x() - base.x()) + normal.x() * (p.y() - base.y());
  };
  std::vector<char> on(n);
  std::size_t onCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    on[i] = std::fabs(u(ring[i]) - c) <= kOnLine;
    onCount += on[i] ? 1 : 0;
  }
  if (onCount == 0 || onCount == n) return {ring};
  std::vector<Chain> chains;
  for (std::size_t i = 0; i < n; ++i) {
    if (!on[i] || on[(i + 1) % n]) continue;
    std::size_t j = (i + 1) % n;
    while (!on[j]) j = (j + 1) % n;
    chains.push_back({i, j});
  }
  if (chains.size() < 2) return {ring};
  std::vector<End> ends;
  ends.reserve(2 * chains.size());
  for (std::size_t k = 0; k < chains.size(); ++k) {
    ends.push_back({s(ring[chains[k].from]), true, k});
    ends.push_back({s(ring[chains[k].to]), false, k});
  }
  std::stable_sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.s < b.s; });
  std::vector<std::size_t> next(chains.size(), chains.size());
  for (std::size_t e = 0; e + 1 < ends.size(); e += 2) {
    const End& a = ends[e];
    const End& b = ends[e + 1];
    if (a.start == b.start) return {ring};
    const End& arrival = a.start ? b : a;
    const End& departure = a.start ? a : b;
    next[arrival.chain] = departure.chain;
  }
  std::vector<char> used(chains.size(), 0);
  std::vector<Ring> pieces;
  for (std::size_t first = 0; first < chains.size(); ++first) {
    if (used[first]) continue;
    Ring piece;
    std::size_t k = first;
    while (!used[k]) {
      used[k] = 1;
      for (std::size_t i = chains[k].from;; i = (i + 1) % n) {
        if (piece.empty() || piece.back() != ring[i]) piece.push_back(ring[i]);
        if (i == chains[k].to) break;
      }
      k = next[k];
      if (k >= chains.size()) return {ring};
    }
    if (k != first) return {ring};
    if (piece.size() > 1 && piece.front() == piece.back()) piece.pop_back();
    if (piece.size() >= 3 && area(piece) > kZeroArea) pieces.push_back(std::move(piece));
  }
  if (pieces.size() < 2) return {ring};
  // The pieces must account for the whole part, or the ring was not what the clip makes.
  double sum = 0;
  for (const Ring& p : pieces) sum += area(p);
  const double whole = area(ring);
  if (std::fabs(sum - whole) > 1e-9 * std::max(1.0, whole)) return {ring};
  return pieces;
}

}  // namespace

std::vector<Ring> separate(const Ring& part, const QPointF& normal) {
  if (part.size() < 3) return {part};
  const QPointF base = part.front();
  double lo = 0, hi = 0;
  for (const QPointF& p : part) {
    const double v = normal.x() * (p.x() - base.x()) + normal.y() * (p.y() - base.y());
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  std::vector<Ring> out;
  for (const Ring& below : splitAlong(part, normal, lo, base))
    for (Ring& piece : splitAlong(below, normal, hi, base)) out.push_back(std::move(piece));
  return out;
}

PolygonSplit::Result oneRingPerPart(const PolygonSplit::Result& split, double angleDegrees) {
  if (!split.ok) return split;
  const QPointF normal = PolygonSplit::cutNormal(angleDegrees);
  PolygonSplit::Result r;
  r.ok = true;
  r.message = split.message;
  for (std::size_t i = 0; i < split.parts.size(); ++i) {
    const std::vector<Ring> pieces =
        separate(PolygonSplit::stripClosingDuplicate(split.parts[i]), normal);
    if (pieces.size() < 2) {
      r.parts.push_back(split.parts[i]);
      r.areas.push_back(split.areas[i]);
      r.requested.push_back(int(i));
      continue;
    }
    for (const Ring& piece : pieces) {
      r.parts.push_back(PolygonSplit::closeLoop(piece));
      r.areas.push_back(area(piece));
      r.requested.push_back(int(i));
    }
  }
  return r;
}

namespace {

// The pieces of a requested parcel, and the position of `part` among them; the parts of a
// parcel follow one another, so the run is found by bisection.
std::pair<int, int> pieceOf(const PolygonSplit::Result& result, std::size_t part) {
  if (result.requested.size() != result.parts.size()) return {1, 0};
  const auto run =
      std::equal_range(result.requested.begin(), result.requested.end(), result.requested[part]);
  const auto at = result.requested.begin() + std::ptrdiff_t(part);
  return {int(run.second - run.first), int(at - run.first)};
}

QString suffix(int index) {
  return index < 26 ? QString(QChar(u'a' + index)) : QStringLiteral("-%1").arg(index + 1);
}

int parcelNumber(const PolygonSplit::Result& result, std::size_t part) {
  return result.requested.size() == result.parts.size() ? result.requested[part] + 1
                                                        : int(part) + 1;
}

}  // namespace

QString label(const PolygonSplit::Result& result, std::size_t part) {
  const auto [count, index] = pieceOf(result, part);
  const QString number = QString::number(parcelNumber(result, part));
  return QStringLiteral("Parcela %1").arg(count > 1 ? number + suffix(index) : number);
}

QString note(const PolygonSplit::Result& result) {
  // A few parcels named in full; a long list only counted, to keep the sentence readable.
  constexpr int kNamed = 4;
  QStringList cut;
  int more = 0;
  for (std::size_t k = 0; k < result.parts.size(); ++k) {
    const auto [count, index] = pieceOf(result, k);
    if (count < 2 || index != 0) continue;
    if (cut.size() == kNamed) {
      ++more;
      continue;
    }
    const QString number = QString::number(parcelNumber(result, k));
    const QString names = count == 2 ? QStringLiteral("%1a, %1b").arg(number)
                                     : QStringLiteral("%1a … %1%2").arg(number, suffix(count - 1));
    cut << QStringLiteral("parcela %1 em %2 peças (%3)").arg(number).arg(count).arg(names);
  }
  if (cut.isEmpty()) return QString();
  if (more > 0) cut << QStringLiteral("mais %1 parcela(s)").arg(more);
  return QStringLiteral("Peças separadas pelo corte: %1. Cada peça é uma polilinha.")
      .arg(cut.join(QStringLiteral("; ")));
}

std::size_t requestedCount(const PolygonSplit::Result& result) {
  if (result.requested.size() != result.parts.size() || result.requested.empty())
    return result.parts.size();
  return std::size_t(result.requested.back()) + 1;
}

}  // namespace PolygonSplitRings
