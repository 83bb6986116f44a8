/*
 * Finds which drawing lines run along each stretch of a perimeter. candidatas first picks the
 * polylines worth looking at, then Grade sorts their segments into square cells, keeping only
 * cells near the perimeter. aoLongoDe looks up the cells around three sample points of a stretch
 * and measures exact distances only to the segments listed there. Building and asking share the
 * same tolerance and cell arithmetic, so a change to one must be made to the other, or near lines
 * would be missed.
 */
#include "mainwindow/sigef/SigefLimitLines.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "sigef/SigefAutofill.h"

namespace SigefLimitLines {

// Compiled once and reused. The pattern is upper case and case-sensitive, so names must be
// normalised first. The words match anywhere, but AREA only at the start of a word: "AREA TOTAL"
// is ignored, "SUBAREA" is not.
const QRegularExpression& camadaIgnorada() {
  static const QRegularExpression re(
      QStringLiteral("PERIMETRO|GLEBA|IMOVEL|POLIGONAL|MALHA|CARIMBO|TEXTO|COTA|PONTO|CONFRONT|"
                     "SIGEF|TABELA|LOTE|QUADRA|FOLHA|"
                     "MOLDURA|LEGENDA|\\bAREA|SETA"));
  return re;
}

// The two terms meet at 50 m: a 30 m stretch gets 0.5, an 80 m one 0.8.
double tolerancia(double length) {
  return std::max(0.5, 0.01 * length);
}

// Projects p on the segment and clamps the foot to its ends. With a (0,0) and b (10,0), p (3,4)
// gives t 0.3 and distance 4; p (13,4) gives t 1.3, clamped to 1, and distance 5. A segment of no
// length leaves t at 0, the distance to a.
static double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  double t = 0.0;
  if (len2 > 0.0) t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2, 0.0, 1.0);
  return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// Closed boxes: a horizontal or vertical line has a box without area and still meets.
static bool boxesMeet(const QRectF& a, const QRectF& b) {
  return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
         b.top() <= a.bottom();
}

QRectF caixa(const QList<QPointF>& points) {
  if (points.isEmpty()) return {};
  double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
  for (const QPointF& p : points) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

std::vector<Linha> candidatas(const CadCanvas& canvas, int perimeterIndex,
                              const QList<QPointF>& rowPositions) {
  std::vector<Linha> out;
  if (rowPositions.isEmpty()) return out;
  const QRectF area = caixa(rowPositions).adjusted(-5, -5, 5, 5);
  QHash<QString, bool> layerTakes;
  for (std::size_t i = 0; i < canvas.polylines.size(); ++i) {
    if (int(i) == perimeterIndex) continue;
    const CadCanvas::Vertices& v = canvas.polylines[i];
    // Grade relies on this: it takes the point count minus one as the number of segments.
    if (v.size() < 2) continue;
    // The cheap box test comes before the layer lookup and the copy of the points.
    if (!boxesMeet(caixa(v), area)) continue;
    const QString layer = canvas.objectLayer(int(i));
    // Drawings hold many lines on few layers: each layer is judged once.
    auto judged = layerTakes.find(layer);
    if (judged == layerTakes.end())
      judged = layerTakes.insert(
          layer, canvas.isLayerVisible(layer) &&
                     !camadaIgnorada().match(SigefAutofill::chave(layer)).hasMatch());
    if (!*judged) continue;
    // The vertices are copied, so the result does not point into the canvas.
    out.push_back(Linha{std::vector<QPointF>(v.begin(), v.end()), layer});
  }
  return out;
}

// Clamped in floating point first: a far coordinate never overflows the int.
static int cellIndex(double offset, double cell, int count) {
  const double v = std::floor(offset / cell);
  // Written as a negation so that NaN also lands in cell 0. With cells of 5 and a count of 20,
  // offset 12 gives 2, -3 gives 0 and 500 gives 19.
  if (!(v > 0.0)) return 0;
  if (v >= double(count - 1)) return count - 1;
  return int(v);
}

int Grade::cx(double x) const {
  return cellIndex(x - box_.left(), cell_, nx_);
}
int Grade::cy(double y) const {
  return cellIndex(y - box_.top(), cell_, ny_);
}

template <typename Visit>
void Grade::cellsOf(const QPointF& a, const QPointF& b, Visit&& visit) const {
  if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
      !std::isfinite(b.y()))
    return;
  // Only the part inside the grid can come near a stretch (Liang-Barsky clip).
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // One entry per side, in the order left, right, top, bottom: p is the movement towards that side
  // and q the room left before it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - box_.left(), box_.right() - a.x(), a.y() - box_.top(),
                       box_.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: either wholly beyond it, or the side sets no limit.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    const double r = q[i] / p[i];
    // A negative p enters through the side and raises t0; a positive one leaves and lowers t1.
    // From x = -10 to 10 in a box starting at 0, r is -10 / -20, so t0 becomes 0.5.
    if (p[i] < 0.0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1) return;
  }
  if (!std::isfinite(t0) || !std::isfinite(t1)) return;
  const QPointF c0(a.x() + t0 * dx, a.y() + t0 * dy);
  const QPointF c1(a.x() + t1 * dx, a.y() + t1 * dy);
  // Pieces no longer than half a cell: each piece's box spans at most two cells a side,
  // and together they cover every cell the segment crosses.
  const double len = std::hypot(c1.x() - c0.x(), c1.y() - c0.y());
  // A clipped length of 12 with cells of 5 gives ceil(4.8), 5 pieces of 2.4. At least one piece,
  // so a segment of no length still visits its cell.
  const int steps = std::max(1, int(std::ceil(len / (cell_ * 0.5))));
  QPointF prev = c0;
  for (int k = 1; k <= steps; ++k) {
    const double f = double(k) / steps;
    const QPointF next(c0.x() + f * (c1.x() - c0.x()), c0.y() + f * (c1.y() - c0.y()));
    const int x0 = cx(std::min(prev.x(), next.x())), x1 = cx(std::max(prev.x(), next.x()));
    const int y0 = cy(std::min(prev.y(), next.y())), y1 = cy(std::max(prev.y(), next.y()));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) visit(std::size_t(y) * std::size_t(nx_) + std::size_t(x));
    prev = next;
  }
}

// Keeps a reference to lines, not a copy: the vector must outlive the grid and stay unchanged, and
// each line needs two points or more.
Grade::Grade(const std::vector<Linha>& lines, const QList<QPointF>& rowPositions) : lines_(lines) {
  const int rows = int(rowPositions.size());
  // The largest tolerance of the stretches widens the box, so that lines just outside the
  // perimeter still fall inside the grid.
  double reach = 0.5;
  for (int r = 0; r < rows; ++r) {
    const QPointF d = rowPositions[(r + 1) % rows] - rowPositions[r];
    if (std::isfinite(d.x()) && std::isfinite(d.y()))
      reach = std::max(reach, tolerancia(std::hypot(d.x(), d.y())));
  }
  box_ = caixa(rowPositions).adjusted(-reach, -reach, reach, reach);
  std::size_t segments = 0;
  for (const Linha& l : lines) segments += l.pontos.size() - 1;
  const double w = std::max(box_.width(), 1e-6);
  const double h = std::max(box_.height(), 1e-6);
  // About one cell a segment, cells of a quarter metre at least, a million cells at most.
  cell_ = std::max({0.25, std::sqrt(w * h / double(std::max<std::size_t>(1, segments))),
                    std::sqrt(w * h / 1.0e6)});
  // For a box of 100 by 100 with 400 segments the cell side is sqrt(10000 / 400) = 5, which gives
  // 20 by 20 cells.
  nx_ = std::max(1, int(std::ceil(w / cell_)));
  ny_ = std::max(1, int(std::ceil(h / cell_)));
  const std::size_t count = std::size_t(nx_) * std::size_t(ny_);
  stamp_.assign(lines.size(), 0);
  hits_.assign(lines.size(), 0);

  // The cells a query of a stretch can visit: those its pieces cross, widened by its
  // tolerance and one cell more.
  corridor_.assign(count, false);
  for (int r = 0; r < rows; ++r) {
    const QPointF a = rowPositions[r], b = rowPositions[(r + 1) % rows];
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
        !std::isfinite(b.y()))
      continue;
    // The tolerance in whole cells, rounded up, plus one: an 80 m stretch with cells of 5 gives
    // ceil(0.8 / 5) + 1 = 2.
    const int k = int(std::ceil(tolerancia(std::hypot(b.x() - a.x(), b.y() - a.y())) / cell_)) + 1;
    cellsOf(a, b, [&](std::size_t c) {
      const int x = int(c % std::size_t(nx_)), y = int(c / std::size_t(nx_));
      for (int yy = std::max(0, y - k); yy <= std::min(ny_ - 1, y + k); ++yy)
        for (int xx = std::max(0, x - k); xx <= std::min(nx_ - 1, x + k); ++xx)
          corridor_[std::size_t(yy) * std::size_t(nx_) + std::size_t(xx)] = true;
    });
  }

  // Most segments lie far from every stretch: their box's few cells tell it at once.
  const auto nearCorridor = [&](const QPointF& a, const QPointF& b) {
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
        !std::isfinite(b.y()))
      return false;
    // Ends outside the grid are clamped to edge cells, so this may let a far segment through; the
    // clip in cellsOf then drops it.
    const int x0 = cx(std::min(a.x(), b.x())), x1 = cx(std::max(a.x(), b.x()));
    const int y0 = cy(std::min(a.y(), b.y())), y1 = cy(std::max(a.y(), b.y()));
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) return true;  // long ones: the walk decides
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (corridor_[std::size_t(y) * std::size_t(nx_) + std::size_t(x)]) return true;
    return false;
  };
  // A segment's pieces may meet one cell twice: the last segment seen per cell skips it.
  std::vector<std::uint64_t> last(count, ~std::uint64_t(0));
  std::vector<std::uint32_t> fill(count + 1, 0);
  // Run twice and must report the same pairs both times, so the marks are reset and the numbering
  // restarts at 0 on each run.
  const auto eachSegment = [&](auto&& onCell) {
    std::fill(last.begin(), last.end(), ~std::uint64_t(0));
    std::uint64_t id = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
      const std::vector<QPointF>& pts = lines[li].pontos;
      for (std::size_t s = 1; s < pts.size(); ++s, ++id) {
        if (!nearCorridor(pts[s - 1], pts[s])) continue;
        cellsOf(pts[s - 1], pts[s], [&](std::size_t c) {
          if (!corridor_[c] || last[c] == id) return;
          last[c] = id;
          onCell(c, Ref{int(li), int(s - 1)});
        });
      }
    }
  };
  // Counts go one place to the right, so the running sum turns them into starts: counts 2, 0, 3
  // become 0, 2, 2, 5.
  eachSegment([&](std::size_t c, const Ref&) { ++fill[c + 1]; });
  for (std::size_t c = 0; c < count; ++c) fill[c + 1] += fill[c];
  // Copied before the second pass, which advances fill as its write position.
  start_ = fill;
  refs_.resize(fill[count]);
  eachSegment([&](std::size_t c, const Ref& r) { refs_[fill[c]++] = r; });
}

// Candidates come from the cells, the verdict from the exact distance. The call is const but
// writes to the shared stamps and hits, so two threads must not ask the same grid at once.
std::vector<int> Grade::aoLongoDe(const QPointF& a, const QPointF& b) const {
  std::vector<int> out;
  if (lines_.empty() || !std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
      !std::isfinite(b.y()))
    return out;
  const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
  const double t = tolerancia(length);
  // A new query number makes the old hits stale without clearing them. When the counter wraps to 0
  // the stamps are cleared, or old ones could match again.
  if (++query_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    query_ = 1;
  }
  std::vector<int> touched;
  const double fractions[3] = {0.2, 0.5, 0.8};
  for (int k = 0; k < 3; ++k) {
    const QPointF p(a.x() + fractions[k] * (b.x() - a.x()), a.y() + fractions[k] * (b.y() - a.y()));
    const int x0 = cx(p.x() - t), x1 = cx(p.x() + t), y0 = cy(p.y() - t), y1 = cy(p.y() + t);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (std::uint32_t i = start_[std::size_t(y) * std::size_t(nx_) + std::size_t(x)],
                           end = start_[std::size_t(y) * std::size_t(nx_) + std::size_t(x) + 1];
             i < end; ++i) {
          const Ref& r = refs_[i];
          // First sight of this line in this query: its hits from an earlier one are dropped here.
          if (stamp_[std::size_t(r.line)] != query_) {
            stamp_[std::size_t(r.line)] = query_;
            hits_[std::size_t(r.line)] = 0;
            touched.push_back(r.line);
          }
          unsigned char& h = hits_[std::size_t(r.line)];
          // Bit k says the line is near sample k; once it is set, its other segments need no
          // measuring for that sample.
          if (h & (1u << k)) continue;
          const std::vector<QPointF>& pts = lines_[std::size_t(r.line)].pontos;
          if (segmentDistance(p, pts[std::size_t(r.segment)], pts[std::size_t(r.segment) + 1]) <= t)
            h = static_cast<unsigned char>(h | (1u << k));
        }
  }
  for (int line : touched)
    if (hits_[std::size_t(line)] == 7) out.push_back(line);
  // The lines were met in cell order; sorting restores the drawing's.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace SigefLimitLines
