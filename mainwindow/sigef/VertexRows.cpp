/*
 * Picks one survey point for each vertex of a perimeter and builds the table rows from copies of
 * those points. prepare looks around each vertex with a grid, chooses a point by a chain of
 * fallbacks, completes its name and data, and notes doubts, borrows, conflicts and offsets on the
 * way. Only when every vertex has a row does tableOrder set the direction and the start. The
 * points are passed around as indices into the canvas's surveyPoints, so that list must not change
 * while prepare runs.
 */
#include "mainwindow/sigef/VertexRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/SurveyPointGrid.h"

namespace VertexRows {

namespace {

const QString kSigefLayer = QStringLiteral("Pontuacao_SIGEF");

double dist(const CadCanvas::SurveyPoint& p, const QPointF& v) {
  return std::hypot(p.x - v.x(), p.y - v.y());
}

// The data or name point of a vertex among `near` (ascending indices within 1.0 m).
int bestWithin(const CadCanvas& c, const std::vector<int>& near, const QPointF& v, bool needData) {
  int best = -1;
  double b = 0;
  for (int k : near) {
    const CadCanvas::SurveyPoint& p = c.surveyPoints[std::size_t(k)];
    // Points on the code layer carry names for rows and never compete here.
    if (p.layer == kSigefLayer || (needData && !hasData(p))) continue;
    const double d = dist(p, v);
    if (d > kDataRadius) continue;
    if (best < 0) {
      best = k;
      b = d;
      continue;
    }
    // Distances within 5 mm count as equal, and there melhorNoMesmoVertice decides instead of the
    // distance. With the best at 0.300, a point at 0.292 wins outright, while one at 0.303 wins
    // only if it is preferred.
    if (d <= b + 0.005 &&
        (std::abs(d - b) > 0.005 || melhorNoMesmoVertice(p, c.surveyPoints[std::size_t(best)]))) {
      best = k;
      // Keeping the smaller distance stops the 5 mm band from creeping outwards. After 0.303
      // replaces 0.300 the limit stays 0.305, so a point at 0.307 is refused; measured from 0.303
      // it would get in.
      b = std::min(b, d);
    }
  }
  return best;
}

// Nearest within 0.01 m, the later one at equal distance; only on `layer` when given.
int nearestOn(const CadCanvas& c, const std::vector<int>& near, const QPointF& v,
              const QString* layer) {
  int best = -1;
  double b = 0;
  for (int k : near) {
    const CadCanvas::SurveyPoint& p = c.surveyPoints[std::size_t(k)];
    if (layer && p.layer != *layer) continue;
    const double d = dist(p, v);
    if (d > PerimeterRing::kClosing) continue;
    if (best < 0 || d <= b) {
      best = k;
      b = d;
    }
  }
  return best;
}

// A hash of the trimmed name folded as a case-insensitive comparison folds it, computed
// without building strings: equal names under that comparison hash alike.
std::uint64_t foldedNameHash(const QString& name) {
  // The blanks cut here are those trimmed() removes, so a stored name and the trimmed key in find
  // hash alike.
  qsizetype b = 0, e = name.size();
  while (b < e && name.at(b).isSpace()) ++b;
  while (e > b && name.at(e - 1).isSpace()) --e;
  std::uint64_t h = 1469598103934665603ULL;
  for (qsizetype i = b; i < e; ++i) {
    char32_t u = name.at(i).unicode();
    // A surrogate pair is joined before folding, since half of one has no case of its own.
    if (QChar::isHighSurrogate(u) && i + 1 < e && name.at(i + 1).isLowSurrogate()) {
      u = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
      ++i;
    }
    // The product is meant to wrap around; unsigned overflow is well defined.
    h = (h ^ QChar::toCaseFolded(u)) * 1099511628211ULL;
  }
  return h;
}

// The first point with data of each name, ignoring case and surrounding blanks.
class DataByName {
 public:
  explicit DataByName(const CadCanvas& c) : c_(c) {}
  int find(const QString& name) {
    const QString key = name.trimmed();
    if (key.isEmpty()) return -1;
    if (!built_) build();
    const std::uint64_t h = foldedNameHash(key);
    // Indices start at 0, so the pair with -1 sorts before every entry of this hash and the walk
    // begins at the lowest index. With data on points 3 "p51" and 7 "P51 ", a search for "P51"
    // returns 3.
    auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::make_pair(h, -1));
    for (; it != byHash_.end() && it->first == h; ++it)
      if (c_.surveyPoints[std::size_t(it->second)].name.trimmed().compare(key,
                                                                          Qt::CaseInsensitive) == 0)
        return it->second;
    return -1;
  }

 private:
  // Runs once, on the first search with a non-empty name; points that gain data afterwards would
  // not be found.
  void build() {
    built_ = true;
    for (int k = 0; k < int(c_.surveyPoints.size()); ++k)
      if (hasData(c_.surveyPoints[std::size_t(k)]))
        byHash_.emplace_back(foldedNameHash(c_.surveyPoints[std::size_t(k)].name), k);
    std::sort(byHash_.begin(), byHash_.end());
  }
  const CadCanvas& c_;
  bool built_ = false;
  std::vector<std::pair<std::uint64_t, int>> byHash_;
};

QList<CadCanvas::SurveyPoint> pointsAt(const CadCanvas& c, const std::vector<int>& idx) {
  QList<CadCanvas::SurveyPoint> out;
  out.reserve(qsizetype(idx.size()));
  for (int k : idx) out.append(c.surveyPoints[std::size_t(k)]);
  return out;
}

}  // namespace

// Zero stands for "not given": a point with elevation 0 and zero sigmas has no data, while a
// single non-zero sigma is enough.
bool hasData(const CadCanvas::SurveyPoint& p) {
  return std::abs(p.elevation) > 1e-9 || std::abs(p.sigmaX) > 1e-9 || std::abs(p.sigmaY) > 1e-9 ||
         std::abs(p.sigmaZ) > 1e-9;
}

std::vector<int> tableOrder(const std::vector<QPointF>& positions, const QPointF& click,
                            bool startAtClick) {
  const int n = int(positions.size());
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (n == 0) return order;
  // Row indices are reversed, not the positions. For (0,0), (10,0), (10,10), (0,10) the order
  // becomes 3, 2, 1, 0.
  if (PerimeterRing::signedDoubleArea(positions) > 0) std::reverse(order.begin(), order.end());
  int start = 0;
  for (int k = 1; k < n; ++k) {
    const QPointF& p = positions[std::size_t(order[std::size_t(k)])];
    const QPointF& s = positions[std::size_t(order[std::size_t(start)])];
    // At equal distance from the click the earlier row in the order keeps the start.
    if (startAtClick) {
      if (std::hypot(p.x() - click.x(), p.y() - click.y()) <
          std::hypot(s.x() - click.x(), s.y() - click.y()))
        start = k;
    } else if (p.y() > s.y() + 1e-9 || (std::abs(p.y() - s.y()) <= 1e-9 && p.x() < s.x())) {
      start = k;
    }
  }
  // A rotation keeps the direction: starting at row 1, the order 3, 2, 1, 0 becomes 1, 0, 3, 2.
  std::rotate(order.begin(), order.begin() + start, order.end());
  return order;
}

QString borrowLine(const QList<VirtualBorrow>& borrows, const QString& title) {
  if (borrows.isEmpty()) return QString();
  const auto from = [](const VirtualDataCandidate& c) {
    return (c.name.isEmpty() ? QStringLiteral("de um ponto sem nome")
                             : QStringLiteral("de \"%1\"").arg(c.name)) +
           QStringLiteral(" a %1 m").arg(fmtBr(c.distance, 2));
  };
  QStringList items;
  for (int k = 0; k < std::min<int>(8, int(borrows.size())); ++k) {
    const VirtualBorrow& b = borrows[k];
    const auto& a = b.sources.altitude;
    const auto& s = b.sources.sigmas;
    // The same name at the same distance is taken as one source and told once; otherwise altitude
    // and sigmas each name their own.
    if (a && s && a->name == s->name && a->distance == s->distance)
      items << b.name + QLatin1Char(' ') + from(*a);
    else if (a && s)
      items << QStringLiteral("%1: cota %2, sigmas %3").arg(b.name, from(*a), from(*s));
    else if (a)
      items << QStringLiteral("%1: cota %2").arg(b.name, from(*a));
    else if (s)
      items << QStringLiteral("%1: sigmas %2").arg(b.name, from(*s));
  }
  // Eleven borrows give eight entries and "… e mais 3".
  if (borrows.size() > 8) items << QStringLiteral("… e mais %1").arg(borrows.size() - 8);
  return QStringLiteral(
             "%1 — %2 vértice(s) V sem cota/sigma herdaram do ponto com dados mais próximo (até 6 "
             "m — origem do offset): %3")
      .arg(title)
      .arg(borrows.size())
      .arg(items.join(QStringLiteral("; ")));
}

QStringList offsetLines(const QList<VertexOffset>& offsets, const QString& title) {
  QStringList out;
  // Ten offsets give nine lines: eight in full and one that counts the other two.
  for (int k = 0; k < std::min<int>(8, int(offsets.size())); ++k) out << offsets[k].line;
  if (offsets.size() > 8)
    out << QStringLiteral("%1 — … e mais %2 vértice(s) afastado(s)")
               .arg(title)
               .arg(offsets.size() - 8);
  return out;
}

VertexTableRows prepare(const CadCanvas& c, const std::vector<QPointF>& ring, const QPointF& click,
                        bool startAtClick, const QString& title, Matching matching) {
  const bool sigef = matching == Matching::Sigef;
  VertexTableRows out;
  out.ring = ring;
  out.click = click;
  out.startAtClick = startAtClick;
  const std::vector<QPointF> v = PerimeterRing::vertices(ring);
  const SurveyPointGrid grid = SurveyPointGrid::ofSurveyPoints(c);
  DataByName byName(c);  // built on first need
  QList<CadCanvas::SurveyPoint> rows;
  QList<int> vertexOfRow;
  std::vector<QPointF> rowPos;
  for (int i = 0; i < int(v.size()); ++i) {
    const QPointF& V = v[std::size_t(i)];
    const std::vector<int> near = grid.within(V, kDataRadius);
    // In the Plain matching this point must carry data, and namePt may be any point off the code
    // layer. In the Sigef matching the data is not required, so this one search covers both.
    const int dataPt = bestWithin(c, near, V, !sigef);
    const int namePt = sigef ? -1 : bestWithin(c, near, V, false);
    int chosen = dataPt >= 0 ? dataPt : namePt;
    // Last resort: a point of any layer almost on the vertex, the code layer included.
    if (chosen < 0) chosen = nearestOn(c, near, V, nullptr);
    if (chosen < 0) {
      // The rows collected so far are dropped with the local lists, but counts, borrows, doubts
      // and lines of the earlier vertices may already be filled. Callers must check ok before
      // using the result.
      out.missingVertex = i + 1;
      out.missingPosition = V;
      return out;
    }
    // A copy, so the names and values filled in below never reach the drawing's point.
    CadCanvas::SurveyPoint row = c.surveyPoints[std::size_t(chosen)];
    // An unnamed data point takes the name of the named point near the same vertex.
    if (dataPt >= 0 && namePt >= 0 && namePt != dataPt && row.name.trimmed().isEmpty() &&
        !c.surveyPoints[std::size_t(namePt)].name.trimmed().isEmpty())
      row.name = c.surveyPoints[std::size_t(namePt)].name;
    if (!sigef && !hasData(row)) {
      // Looks in the whole drawing for a point of the same name that has data. Only altitude and
      // sigmas are taken from it; the row keeps its own position.
      const int k = byName.find(namePt >= 0 ? c.surveyPoints[std::size_t(namePt)].name : row.name);
      if (k >= 0) {
        const CadCanvas::SurveyPoint& src = c.surveyPoints[std::size_t(k)];
        row.elevation = src.elevation;
        row.sigmaX = src.sigmaX;
        row.sigmaY = src.sigmaY;
        row.sigmaZ = src.sigmaZ;
      }
    }
    // The code layer's name replaces any other. It comes after the same-name search, which needs
    // the name the points carried before.
    if (const int s = nearestOn(c, near, V, &kSigefLayer); s >= 0)
      row.name = c.surveyPoints[std::size_t(s)].name;
    QList<VirtualDataCandidate> doubts;
    VirtualDataSources used;
    // Searches the wider virtual radius instead of reusing `near`, which stops at the data radius.
    if (inheritVirtualVertexData(row, V, pointsAt(c, grid.within(V, kVirtualRadius)),
                                 kVirtualRadius, &doubts, &used)) {
      ++out.virtualInherited;
      // Stored with the row point's position, the same value that goes into out.positions, so an
      // entry can be matched to its row after the reordering.
      out.borrows.append({QPointF(row.x, row.y), row.name, used});
    }
    if (!doubts.isEmpty()) out.doubts.append({QPointF(row.x, row.y), doubts});
    // Only points within 5 mm of the vertex can conflict; different names farther apart are normal
    // neighbours.
    const QStringList conflict = nomesConflitantesNoVertice(pointsAt(c, grid.within(V, 0.005)), V);
    if (!conflict.isEmpty())
      out.lines
          << QStringLiteral(
                 "Atenção: no vértice %1 há pontos com nomes diferentes (%2) — usado %3. Apague ou "
                 "renomeie o que estiver errado.")
                 .arg(i + 1)
                 .arg(conflict.join(QStringLiteral(", ")), row.name);
    // Counted after the same-name search and the inheritance, so rows with borrowed data are
    // included.
    if (hasData(row)) ++out.rowsWithData;
    const double away = dist(row, V);
    // The row shows the point's coordinates and not the polyline's, so a gap beyond the closing
    // tolerance is reported.
    if (away > PerimeterRing::kClosing) {
      VertexOffset o;
      o.vertex = i + 1;
      o.name = row.name;
      o.distance = away;
      o.line = QStringLiteral(
                   "%1 — vértice %2: usado o ponto \"%3\" a %4 m do vértice da polilinha (a tabela "
                   "usa as "
                   "coordenadas do ponto)")
                   .arg(title)
                   .arg(i + 1)
                   .arg(row.name, fmtBr(away, 3));
      out.offsets.append(o);
    }
    rows.append(row);
    vertexOfRow.append(i);
    rowPos.emplace_back(row.x, row.y);
  }
  out.lines << offsetLines(out.offsets, title);
  // The order is worked out from the chosen points, not from the polyline's vertices. Rows,
  // rowVertex and positions are filled together and stay parallel: with the order 3, 2, 1, 0 the
  // first row has rowVertex 3.
  for (int k : tableOrder(rowPos, click, startAtClick)) {
    out.rows.append(rows[k]);
    out.rowVertex.append(vertexOfRow[k]);
    out.positions.push_back(rowPos[std::size_t(k)]);
  }
  out.ok = true;
  return out;
}

}  // namespace VertexRows
