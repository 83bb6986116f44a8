#include "canvas/ConfrontanteLabels.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

#include "canvas/ConfrontanteKinds.h"

namespace ConfrontanteLabels {

namespace {

bool finite(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The closed polygon of the ring with a grid of its edges, so that each candidate box
// is tested against the few edges near it instead of the whole outline.
class PolygonIndex {
 public:
  explicit PolygonIndex(const std::vector<QPointF>& ring) {
    for (const QPointF& p : ring)
      if (finite(p)) pts_.push_back(p);
    if (pts_.size() < 3) {
      pts_.clear();
      return;
    }
    double x0 = pts_[0].x(), x1 = x0, y0 = pts_[0].y(), y1 = y0;
    for (const QPointF& p : pts_) {
      x0 = std::min(x0, p.x());
      x1 = std::max(x1, p.x());
      y0 = std::min(y0, p.y());
      y1 = std::max(y1, p.y());
    }
    bx0_ = x0;
    by0_ = y0;
    bx1_ = x1;
    by1_ = y1;
    const std::size_t n = pts_.size();
    g_ = std::clamp(int(std::ceil(std::sqrt(double(n)))), 1, 256);
    cw_ = (x1 - x0) / g_;
    ch_ = (y1 - y0) / g_;
    if (!(cw_ > 0) || !std::isfinite(cw_)) cw_ = 1;
    if (!(ch_ > 0) || !std::isfinite(ch_)) ch_ = 1;
    cells_.assign(std::size_t(g_) * std::size_t(g_), {});
    bands_.assign(std::size_t(g_), {});
    stamp_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const QPointF& a = pts_[i];
      const QPointF& b = pts_[(i + 1) % n];
      const int cx0 = col(std::min(a.x(), b.x())), cx1 = col(std::max(a.x(), b.x()));
      const int cy0 = row(std::min(a.y(), b.y())), cy1 = row(std::max(a.y(), b.y()));
      for (int r = cy0; r <= cy1; ++r) {
        bands_[std::size_t(r)].push_back(int(i));
        for (int c = cx0; c <= cx1; ++c) cells_[std::size_t(r) * g_ + c].push_back(int(i));
      }
    }
  }

  bool exists() const { return !pts_.empty(); }

  // True when the rectangle overlaps the polygon's area or crosses its outline.
  bool overlaps(const QRectF& r) {
    if (!exists()) return false;
    const double rx0 = r.left(), rx1 = r.right(), ry0 = r.top(), ry1 = r.bottom();
    if (!(rx1 >= bx0_ && rx0 <= bx1_ && ry1 >= by0_ && ry0 <= by1_)) return false;
    ++tick_;
    const std::size_t n = pts_.size();
    const int c0 = col(rx0), c1 = col(rx1), r0 = row(ry0), r1 = row(ry1);
    for (int rr = r0; rr <= r1; ++rr)
      for (int cc = c0; cc <= c1; ++cc)
        for (int e : cells_[std::size_t(rr) * g_ + cc]) {
          if (stamp_[std::size_t(e)] == tick_) continue;
          stamp_[std::size_t(e)] = tick_;
          if (segmentHitsRect(pts_[std::size_t(e)], pts_[(std::size_t(e) + 1) % n], rx0, ry0, rx1,
                              ry1))
            return true;
        }
    // No edge meets the box: it is wholly inside or wholly outside.
    return contains(r.center());
  }

 private:
  int col(double x) const { return clampCell((x - bx0_) / cw_); }
  int row(double y) const { return clampCell((y - by0_) / ch_); }
  int clampCell(double c) const {
    if (!(c >= 0)) return 0;
    if (c >= g_) return g_ - 1;
    return int(c);
  }

  bool contains(const QPointF& p) const {
    if (!finite(p)) return false;
    const std::size_t n = pts_.size();
    bool in = false;
    for (int e : bands_[std::size_t(row(p.y()))]) {
      const QPointF& a = pts_[std::size_t(e)];
      const QPointF& b = pts_[(std::size_t(e) + 1) % n];
      if ((a.y() > p.y()) != (b.y() > p.y())) {
        const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (p.x() < x) in = !in;
      }
    }
    return in;
  }

  // Liang-Barsky clipping of the segment against the closed rectangle.
  static bool segmentHitsRect(const QPointF& a, const QPointF& b, double x0, double y0, double x1,
                              double y1) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
    for (int k = 0; k < 4; ++k) {
      if (p[k] == 0) {
        if (q[k] < 0) return false;
        continue;
      }
      const double t = q[k] / p[k];
      if (p[k] < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
    }
    return t0 <= t1;
  }

  std::vector<QPointF> pts_;
  double bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0, cw_ = 1, ch_ = 1;
  int g_ = 1;
  std::vector<std::vector<int>> cells_;
  std::vector<std::vector<int>> bands_;
  std::vector<unsigned> stamp_;
  unsigned tick_ = 0;
};

struct Anchor {
  QPointF at;
  QPointF dir;
};

std::vector<Anchor> anchorsOf(const QList<QPointF>& raw) {
  std::vector<QPointF> s;
  s.reserve(std::size_t(raw.size()));
  for (const QPointF& p : raw)
    if (finite(p)) s.push_back(p);
  std::vector<Anchor> out;
  if (s.size() < 2) return out;
  struct Seg {
    std::size_t i;
    double len;
  };
  std::vector<Seg> segs;
  double total = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const double len = std::hypot(s[i + 1].x() - s[i].x(), s[i + 1].y() - s[i].y());
    if (len > 1e-9 && std::isfinite(len)) {
      segs.push_back({i, len});
      total += len;
    }
  }
  if (segs.empty()) return out;
  const double half = total / 2;
  double acc = 0;
  for (const Seg& g : segs) {
    if (acc + g.len >= half || &g == &segs.back()) {
      const QPointF d = (s[g.i + 1] - s[g.i]) / g.len;
      out.push_back({s[g.i] + d * std::clamp(half - acc, 0.0, g.len), d});
      break;
    }
    acc += g.len;
  }
  std::stable_sort(segs.begin(), segs.end(),
                   [](const Seg& a, const Seg& b) { return a.len > b.len; });
  for (const Seg& g : segs)
    out.push_back({(s[g.i] + s[g.i + 1]) / 2.0, (s[g.i + 1] - s[g.i]) / g.len});
  return out;
}

QRectF boxAt(const QPointF& c, double w, double h) {
  return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

bool hitsAny(const QRectF& r, const std::vector<QRectF>& boxes) {
  for (const QRectF& b : boxes)
    if (r.intersects(b)) return true;
  return false;
}

}  // namespace

QList<QPointF> stretchPositions(int vertexStart, int vertexEnd, const std::vector<QPointF>& ring) {
  QList<QPointF> out;
  const long long n = (long long)ring.size();
  if (n == 0) return out;
  const long long s = (((long long)vertexStart - 1) % n + n) % n;
  const long long e = (((long long)vertexEnd - 1) % n + n) % n;
  for (long long i = s;; i = (i + 1) % n) {
    out.push_back(ring[std::size_t(i)]);
    if (i == e) break;
  }
  return out;
}

void fillTrechoPositions(std::vector<DrawingRecords::ConfrontanteEntry>& entries,
                         const std::vector<QPointF>& ring) {
  if (ring.empty()) return;
  for (DrawingRecords::ConfrontanteEntry& e : entries)
    e.trechoVertexPositions = stretchPositions(e.vertexStart, e.vertexEnd, ring);
}

QStringList linesFor(const DrawingRecords::ConfrontanteEntry& e) {
  QStringList out;
  if (e.divisaTipo == ConfrontanteKinds::EstradaRodovia) return out;
  if (e.mostrarProprietarioNoMapa) {
    QStringList parts = DrawingRecords::ConfrontanteEntry::splitSemicolon(e.nome);
    if (e.tipoPessoa == ConfrontanteKinds::Juridica && parts.size() > 1)
      parts = QStringList{parts.first()};
    if (parts.isEmpty()) parts = QStringList{e.nome};
    for (const QString& p : parts)
      if (!p.trimmed().isEmpty()) out << p;
  }
  out << e.imovelDescricao();
  return out;
}

std::vector<Block> layout(const std::vector<QPointF>& ring,
                          const std::vector<DrawingRecords::ConfrontanteEntry>& entries,
                          double textHeight) {
  // Sizes come from received drawings: a height that is no number or absurdly large
  // would make every box meaningless, so it is brought into a usable range.
  double t = textHeight;
  if (!std::isfinite(t)) t = 1.0;
  t = std::clamp(t, 0.0, 1e4);

  const std::size_t n = ring.size();
  double area2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[(i + 1) % n];
    area2 += a.x() * b.y() - b.x() * a.y();
  }
  const bool ccw = area2 > 0;
  PolygonIndex poly(ring);

  std::vector<QStringList> lines;
  lines.reserve(entries.size());
  for (const auto& e : entries) lines.push_back(linesFor(e));
  auto sizeOf = [&](const QStringList& l, double* w, double* h) {
    int longest = 0;
    for (const QString& s : l) longest = std::max(longest, int(s.size()));
    *h = l.isEmpty() ? 0 : (l.size() - 1) * 1.4 * t + t;
    *w = longest * t * 0.68;
  };
  auto userPosition = [](const DrawingRecords::ConfrontanteEntry& e) {
    return e.labelDefinido && std::isfinite(e.labelX) && std::isfinite(e.labelY);
  };

  std::vector<QRectF> occupied;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!userPosition(entries[k]) || lines[k].isEmpty()) continue;
    double w, h;
    sizeOf(lines[k], &w, &h);
    occupied.push_back(boxAt(QPointF(entries[k].labelX, entries[k].labelY), w, h));
  }

  std::vector<Block> out;
  out.reserve(entries.size());
  const double margin = 0.3 * t;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const auto& e = entries[k];
    Block b;
    b.lines = lines[k];
    const QPointF first =
        e.trechoVertexPositions.isEmpty() ? QPointF(0, 0) : e.trechoVertexPositions.first();
    if (b.lines.isEmpty()) {
      b.center = first;
      out.push_back(b);
      continue;
    }
    sizeOf(b.lines, &b.width, &b.height);
    if (userPosition(e)) {
      b.center = QPointF(e.labelX, e.labelY);
      b.userPlaced = true;
      out.push_back(b);
      continue;
    }
    const std::vector<Anchor> anchors = e.trechoVertexPositions.size() < 2
                                            ? std::vector<Anchor>{}
                                            : anchorsOf(e.trechoVertexPositions);
    if (anchors.empty()) {
      b.center = first;
      out.push_back(b);
      continue;
    }
    const double tw = b.width + 2 * margin, th = b.height + 2 * margin;
    auto normalOf = [&](const Anchor& a) {
      return ccw ? QPointF(a.dir.y(), -a.dir.x()) : QPointF(-a.dir.y(), a.dir.x());
    };
    auto halfExtent = [&](const QPointF& nrm) {
      return std::abs(nrm.x()) * b.width / 2 + std::abs(nrm.y()) * b.height / 2;
    };
    bool placed = false;
    QPointF chosen;
    for (const Anchor& a : anchors) {
      const QPointF nrm = normalOf(a);
      const double g = halfExtent(nrm);
      for (int l = 0; l < 8 && !placed; ++l) {
        const QPointF c = a.at + ((l + 1) * t + g) * nrm;
        const QRectF test = boxAt(c, tw, th);
        if (poly.overlaps(test) || hitsAny(test, occupied)) continue;
        chosen = c;
        placed = true;
      }
      if (placed) break;
    }
    if (!placed) {
      const QPointF nrm = normalOf(anchors.front());
      chosen = anchors.front().at + (halfExtent(nrm) + t) * nrm;
    }
    b.center = chosen;
    occupied.push_back(boxAt(chosen, tw, th));
    out.push_back(b);
  }
  return out;
}

}  // namespace ConfrontanteLabels
