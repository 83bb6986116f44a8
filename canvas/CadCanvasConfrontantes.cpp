// The drawing's neighbour entries kept per perimeter: each is bound to its perimeter line
// and the line's vertex numbers, and every edit of the line carries the stretch with it
// (the stored positions are rewritten from the line at the end of each undo step; a vertex
// inserted or removed renumbers the stretches). Entries not bound yet are found by geometry.
#include <QHash>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/ConfrontanteLabels.h"

namespace {
constexpr double kMatch = 0.01;

// Ring vertices hashed on a grid of twice the tolerance, so that each stretch point
// is compared with the few vertices of its neighbourhood only.
class VertexGrid {
 public:
  explicit VertexGrid(const std::vector<QPointF>& ring) : ring_(ring) {
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (std::isfinite(ring[i].x()) && std::isfinite(ring[i].y()))
        cells_.insert(key(ring[i]), int(i));
  }
  bool near(const QPointF& p) const { return indexNear(p) >= 0; }
  // The ring vertex within the tolerance of `p` (the lowest index of a ring's repeated
  // closing vertex), or -1.
  int indexNear(const QPointF& p) const {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return -1;
    int found = -1;
    const qint64 cx = cell(p.x()), cy = cell(p.y());
    for (qint64 dx = -1; dx <= 1; ++dx)
      for (qint64 dy = -1; dy <= 1; ++dy) {
        auto range = cells_.equal_range(std::make_pair(cx + dx, cy + dy));
        for (auto it = range.first; it != range.second; ++it) {
          const QPointF& v = ring_[std::size_t(it.value())];
          if (std::hypot(v.x() - p.x(), v.y() - p.y()) <= kMatch &&
              (found < 0 || it.value() < found))
            found = it.value();
        }
      }
    return found;
  }
  std::size_t size() const { return ring_.size(); }
  const QPointF& at(std::size_t i) const { return ring_[i]; }

 private:
  static qint64 cell(double v) {
    const double c = std::floor(v / (2 * kMatch));
    // Far-away coordinates fold into the outermost cells; the distance check decides.
    return qint64(std::clamp(c, -4e18, 4e18));
  }
  static std::pair<qint64, qint64> key(const QPointF& p) { return {cell(p.x()), cell(p.y())}; }
  const std::vector<QPointF>& ring_;
  QMultiHash<std::pair<qint64, qint64>, int> cells_;
};

// How many vertices the stretch numbers count on a line: a closed ring's repeated one once.
std::size_t ringCount(const CadCanvas::Vertices& v) {
  const std::size_t n = std::size_t(v.size());
  if (n >= 4 && std::hypot(v.last().x() - v.first().x(), v.last().y() - v.first().y()) <= kMatch)
    return n - 1;
  return n;
}

// The positions of stretch s..e (1-based, forward, wrapping) read off the line in place.
QList<QPointF> stretchOnLine(const CadCanvas::Vertices& v, std::size_t n, int s, int e) {
  QList<QPointF> out;
  for (std::size_t i = std::size_t(s - 1);; i = (i + 1) % n) {
    out.push_back(v.at(qsizetype(i)));
    if (i == std::size_t(e - 1)) break;
  }
  return out;
}

bool numbersFit(const CadCanvas::ConfrontanteEntry& e, std::size_t n) {
  return n >= 3 && e.vertexStart >= 1 && e.vertexEnd >= 1 && std::size_t(e.vertexStart) <= n &&
         std::size_t(e.vertexEnd) <= n;
}

// The stored stretch lies on the ring as a walk of consecutive vertices, either way round
// (wrapping past the first): an edit that put other vertices between two of its points
// (a trimmed and closed side) leaves it off the perimeter, to be named by the documents,
// rather than giving its sides out piecemeal.
bool matchesGeometry(const CadCanvas::ConfrontanteEntry& e, const VertexGrid& grid) {
  if (e.trechoVertexPositions.size() < 2) return false;
  std::size_t n = grid.size();
  if (n >= 4) {
    const QPointF d = grid.at(n - 1) - grid.at(0);
    if (std::hypot(d.x(), d.y()) <= kMatch) --n;  // a ring given with its closing vertex
  }
  if (n < 2) return false;
  bool forward = true, backward = true;
  int previous = -1;
  for (const QPointF& p : e.trechoVertexPositions) {
    int i = grid.indexNear(p);
    if (i < 0) return false;
    if (std::size_t(i) >= n) i = 0;
    if (previous >= 0) {
      forward = forward && std::size_t(i) == (std::size_t(previous) + 1) % n;
      backward = backward && std::size_t(i) == (std::size_t(previous) + n - 1) % n;
      if (!forward && !backward) return false;
    }
    previous = i;
  }
  return true;
}

// An entry found only by its index is taken when nothing it stores contradicts the
// ring: no stored stretch, or a stored stretch that lies, point for point, near the
// vertices its numbers name. An index left over from another perimeter is not used.
bool indexFallbackFits(const CadCanvas::ConfrontanteEntry& e, const std::vector<QPointF>& ring) {
  if (e.trechoVertexPositions.size() < 2) return true;
  const QList<QPointF> expected =
      ConfrontanteLabels::stretchPositions(e.vertexStart, e.vertexEnd, ring);
  if (expected.size() != e.trechoVertexPositions.size()) return false;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const QPointF d = expected[i] - e.trechoVertexPositions[i];
    if (!(std::hypot(d.x(), d.y()) <= 1.0)) return false;
  }
  return true;
}
}  // namespace

void CadCanvas::setConfrontantesForPerimeter(int perimeterIndex,
                                             const std::vector<ConfrontanteEntry>& entries) {
  const Edit step(*this);
  std::vector<ConfrontanteEntry> next;
  next.reserve(confrontantes.size() + entries.size());
  for (const ConfrontanteEntry& e : confrontantes)
    if (e.perimeterObjectIndex != perimeterIndex) next.push_back(e);
  next.insert(next.end(), entries.begin(), entries.end());
  confrontantes = std::move(next);
}

namespace {
// The entries of the perimeter: those whose stored stretch lies on the ring, or, when none
// does, those bound to its line whose numbers fit it (`byIndex`).
std::vector<std::size_t> matchedEntries(const std::vector<CadCanvas::ConfrontanteEntry>& all,
                                        const std::vector<QPointF>& ring, int perimeterIndex,
                                        bool* byIndex) {
  const VertexGrid grid(ring);
  std::vector<std::size_t> matched;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (matchesGeometry(all[i], grid)) matched.push_back(i);
  *byIndex = false;
  if (matched.empty() && perimeterIndex >= 0) {
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].perimeterObjectIndex == perimeterIndex && indexFallbackFits(all[i], ring))
        matched.push_back(i);
    *byIndex = !matched.empty();
  }
  return matched;
}
}  // namespace

std::vector<CadCanvas::ConfrontanteEntry> CadCanvas::confrontantesForPerimeter(
    const std::vector<QPointF>& ring, int perimeterIndex, bool claim) {
  bool byIndex = false;
  const std::vector<std::size_t> matched =
      matchedEntries(confrontantes, ring, perimeterIndex, &byIndex);
  if (claim && ring.size() > 2 && perimeterIndex >= 0) {
    // The claim binds the entries found to the line, so that its edits carry them. It is no
    // undo step of its own (a Ctrl+Z after a document would only undo the binding): the
    // steps before and after hold drawings that are right as they stand. An entry bound to
    // the line that no longer lies on it stays bound, for the documents to name it.
    bool rewritten = false;
    for (std::size_t i : matched) {
      ConfrontanteEntry& e = confrontantes[i];
      if (e.perimeterObjectIndex != perimeterIndex) {
        e.perimeterObjectIndex = perimeterIndex;
        rewritten = true;
      }
      if (byIndex) {
        QList<QPointF> now = ConfrontanteLabels::stretchPositions(e.vertexStart, e.vertexEnd, ring);
        if (now != e.trechoVertexPositions) {
          e.trechoVertexPositions = std::move(now);
          rewritten = true;
        }
      }
    }
    if (rewritten) documentEdited();
  }
  std::vector<ConfrontanteEntry> out;
  out.reserve(matched.size());
  for (std::size_t i : matched) out.push_back(confrontantes[i]);
  return out;
}

std::vector<CadCanvas::ConfrontanteEntry> CadCanvas::confrontantesOffPerimeter(
    const std::vector<QPointF>& ring, int perimeterIndex) const {
  std::vector<ConfrontanteEntry> out;
  if (perimeterIndex < 0) return out;
  bool byIndex = false;
  const std::vector<std::size_t> matched =
      matchedEntries(confrontantes, ring, perimeterIndex, &byIndex);
  std::vector<bool> found(confrontantes.size(), false);
  for (std::size_t i : matched) found[i] = true;
  for (std::size_t i = 0; i < confrontantes.size(); ++i)
    if (!found[i] && confrontantes[i].perimeterObjectIndex == perimeterIndex)
      out.push_back(confrontantes[i]);
  return out;
}

bool CadCanvas::confrontanteOnItsLine(const ConfrontanteEntry& e) const {
  if (e.perimeterObjectIndex < 0 || std::size_t(e.perimeterObjectIndex) >= polylines.size())
    return false;
  const Vertices& v = polylines.at(std::size_t(e.perimeterObjectIndex));
  const std::size_t n = ringCount(v);
  if (!numbersFit(e, n)) return false;
  const QList<QPointF> expected = stretchOnLine(v, n, e.vertexStart, e.vertexEnd);
  if (expected.size() != e.trechoVertexPositions.size()) return false;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const QPointF d = expected[i] - e.trechoVertexPositions[i];
    if (!(std::hypot(d.x(), d.y()) <= kMatch)) return false;
  }
  return true;
}

void CadCanvas::noteConfrontanteBindings() {
  confrontantesOnLine.assign(confrontantes.size(), -1);
  for (std::size_t i = 0; i < confrontantes.size(); ++i)
    if (confrontanteOnItsLine(confrontantes[i]))
      confrontantesOnLine[i] =
          int(ringCount(polylines.at(std::size_t(confrontantes[i].perimeterObjectIndex))));
}

void CadCanvas::followConfrontanteStretches() {
  // An entry list replaced during the step was written by its command against the line.
  if (confrontantesOnLine.size() != confrontantes.size()) return;
  for (std::size_t i = 0; i < confrontantes.size(); ++i) {
    if (confrontantesOnLine[i] < 0) continue;
    ConfrontanteEntry& e = confrontantes[i];
    if (e.perimeterObjectIndex < 0 || std::size_t(e.perimeterObjectIndex) >= polylines.size())
      continue;
    const Vertices& v = polylines.at(std::size_t(e.perimeterObjectIndex));
    const std::size_t n = ringCount(v);
    // A line that gained or lost vertices other than by a vertex insert or removal (which
    // renumbers the stretches) no longer has the vertices the numbers name: the stretch is
    // left where it was, and the documents name it as off its perimeter.
    if (int(n) != confrontantesOnLine[i] || !numbersFit(e, n)) continue;
    QList<QPointF> now = stretchOnLine(v, n, e.vertexStart, e.vertexEnd);
    if (now != e.trechoVertexPositions) e.trechoVertexPositions = std::move(now);
  }
}

QStringList CadCanvas::renumberConfrontantesForVertex(int poly, int inserted, int removed,
                                                      int countBefore) {
  QStringList notes;
  const int n = countBefore;
  if (n < 3) return notes;
  // A removed stretch end moves back to the vertex before it, in the stretch that ends
  // there and in the one that starts there, unless that would leave the ending stretch
  // without a side: then both move on to the vertex after it.
  bool forward = false;
  if (removed >= 0)
    for (std::size_t i = 0; i < confrontantes.size(); ++i) {
      const ConfrontanteEntry& e = confrontantes[i];
      if (e.perimeterObjectIndex != poly || i >= confrontantesOnLine.size() ||
          confrontantesOnLine[i] != n || !numbersFit(e, std::size_t(n)))
        continue;
      if (e.vertexEnd - 1 == removed && e.vertexStart - 1 == (removed - 1 + n) % n) forward = true;
    }
  const int moved = forward ? (removed + 1) % n : (removed - 1 + n) % n;
  auto after = [&](int zeroBased) {  // a kept vertex's 1-based number after the edit
    if (inserted >= 0) return (zeroBased >= inserted ? zeroBased + 1 : zeroBased) + 1;
    return (zeroBased > removed ? zeroBased - 1 : zeroBased) + 1;
  };
  for (std::size_t i = 0; i < confrontantes.size(); ++i) {
    ConfrontanteEntry& e = confrontantes[i];
    if (e.perimeterObjectIndex != poly || i >= confrontantesOnLine.size() ||
        confrontantesOnLine[i] != n || !numbersFit(e, std::size_t(n)))
      continue;
    confrontantesOnLine[i] = inserted >= 0 ? n + 1 : n - 1;
    const int s = e.vertexStart - 1, t = e.vertexEnd - 1;
    const QString name = e.nome.trimmed().isEmpty() ? QStringLiteral("sem nome") : e.nome.trimmed();
    if (removed >= 0 && (s == removed || t == removed)) {
      const int newStart = after(s == removed ? moved : s);
      const int newEnd = after(t == removed ? moved : t);
      e.vertexStart = newStart;
      e.vertexEnd = newEnd;
      notes << (newStart == newEnd
                    ? QStringLiteral("o vértice %1 era ponta do trecho de %2, que ficou sem "
                                     "lado no perímetro")
                          .arg(removed + 1)
                          .arg(name)
                    : QStringLiteral("o vértice %1 era ponta do trecho de %2: o trecho agora "
                                     "vai do vértice %3 ao %4")
                          .arg(removed + 1)
                          .arg(name)
                          .arg(newStart)
                          .arg(newEnd));
      continue;
    }
    e.vertexStart = after(s);
    e.vertexEnd = after(t);
  }
  return notes;
}
