/*
 * Compares the vertices of a perimeter by distance to find repeated ones, a second perimeter drawn
 * over it, and the survey points that name them. The report works on the ring without its closing
 * point, and its pairs are positions in that ring, so the text must be made from the same points
 * as the report. Grids of positions answer which vertices or survey points lie near a place.
 * Nothing here changes the drawing; the repaired ring is returned as a new list.
 */
#include "mainwindow/sigef/PerimeterChecks.h"

#include <algorithm>
#include <cmath>

#include "base/PolygonArea.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/SurveyPointGrid.h"

namespace PerimeterRing {

namespace {
double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}
}  // namespace

bool endsOnStart(const std::vector<QPointF>& points) {
  return points.size() > 1 && dist(points.back(), points.front()) <= kClosing;
}

// Takes off at most one closing point; an open list comes back unchanged.
std::vector<QPointF> vertices(const std::vector<QPointF>& points) {
  std::vector<QPointF> v = points;
  if (endsOnStart(v)) v.pop_back();
  return v;
}

// Each point is measured against the last one kept, not the one just before it. With points at 0,
// 0.6 and 1.2 times the tolerance along a line, the second is dropped and the third stays. The end
// is then trimmed against the start, since those two are neighbours as well.
std::vector<QPointF> withoutConsecutiveRepeats(const std::vector<QPointF>& points) {
  std::vector<QPointF> kept;
  for (const QPointF& p : vertices(points))
    if (kept.empty() || dist(p, kept.back()) > kSamePlace) kept.push_back(p);
  while (kept.size() > 1 && dist(kept.back(), kept.front()) <= kSamePlace) kept.pop_back();
  // The result is closed with an exact copy of the first vertex even when the input was open; an
  // empty input stays empty.
  if (!kept.empty()) kept.push_back(kept.front());
  return kept;
}

double signedDoubleArea(const std::vector<QPointF>& ring) {
  return PolygonArea::twiceSigned(ring);
}

}  // namespace PerimeterRing

namespace {

using PerimeterRing::kClosing;
using PerimeterRing::kSamePlace;

// Each of `probe` lies within tol of some position of the grid.
bool allNear(const std::vector<QPointF>& probe, const SurveyPointGrid& grid, double tol) {
  for (const QPointF& p : probe)
    if (grid.within(p, tol).empty()) return false;
  return true;
}

// Index of the first other closed polyline that covers the same vertices, or -1. The cheap tests
// on count, closure and box come first, so that the point by point comparison runs for few
// objects. `v` must not be empty.
int duplicatePerimeter(const CadCanvas& canvas, const std::vector<QPointF>& points,
                       const std::vector<QPointF>& v, int pairCount) {
  const int n = int(v.size());
  // The perimeter's own object is left out, otherwise it would be found as its own duplicate.
  const int self = canvas.objectIndexForGeometry(CadCanvas::Vertices(points.begin(), points.end()));
  double minX = v[0].x(), maxX = minX, minY = v[0].y(), maxY = minY;
  for (const QPointF& p : v) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  minX -= kClosing;
  minY -= kClosing;
  maxX += kClosing;
  maxY += kClosing;
  std::optional<SurveyPointGrid> ringGrid;
  for (int k = 0; k < int(canvas.polylines.size()); ++k) {
    if (k == self) continue;
    const CadCanvas::Vertices& poly = canvas.polylines[std::size_t(k)];
    const int count = int(poly.size());
    // Repeated vertices can make the counts of two equal outlines differ. With 10 vertices and 2
    // repeated pairs, polylines of 7 to 13 vertices are still compared.
    if (count < 4 || std::abs((count - 1) - n) > pairCount + 1) continue;
    if (std::hypot(poly.back().x() - poly.front().x(), poly.back().y() - poly.front().y()) >
        kClosing)
      continue;
    // Every point of a duplicate lies near a vertex, so its box meets the widened ring box.
    bool meets = false;
    for (int i = 0; i + 1 < count && !meets; ++i)
      meets =
          poly[i].x() >= minX && poly[i].x() <= maxX && poly[i].y() >= minY && poly[i].y() <= maxY;
    if (!meets) continue;
    // Built at the first candidate that gets this far and reused for the later ones.
    if (!ringGrid) ringGrid.emplace(v, 0.05);
    const std::vector<QPointF> others(poly.begin(), poly.end() - 1);
    // Both directions are needed: a polyline through 9 of the ring's 10 vertices passes this test,
    // but the next one fails at the vertex it leaves out. Order is not compared, so another
    // starting vertex or direction still matches.
    if (!allNear(others, *ringGrid, kClosing)) continue;
    if (!allNear(v, SurveyPointGrid(others, 0.05), kClosing)) continue;
    return k;
  }
  return -1;
}

}  // namespace

RepeatedPerimeterReport repeatedPerimeterReport(const CadCanvas* canvas,
                                                const std::vector<QPointF>& points) {
  RepeatedPerimeterReport r;
  if (points.empty()) return r;
  const std::vector<QPointF> v = PerimeterRing::vertices(points);
  const int n = int(v.size());
  const SurveyPointGrid grid(v, 0.05);
  for (int i = 0; i + 1 < n; ++i)
    for (int j : grid.within(v[std::size_t(i)], kSamePlace)) {
      // Keeps each pair once, lower position first, and drops the vertex found at its own place.
      if (j <= i) continue;
      r.repeatedPairs.append({i, j});
      // The first and last vertices are neighbours across the closing side: with 6 vertices the
      // pair 0 and 5 counts as consecutive.
      if (j != i + 1 && !(i == 0 && j == n - 1)) r.onlyConsecutive = false;
    }
  if (canvas && n > 2)
    r.duplicateObject = duplicatePerimeter(*canvas, points, v, int(r.repeatedPairs.size()));
  return r;
}

QString repeatedPerimeterText(const RepeatedPerimeterReport& report,
                              const std::vector<QPointF>& points, const CadCanvas* canvas) {
  QStringList lines;
  if (!report.repeatedPairs.isEmpty()) {
    const std::vector<QPointF> v = PerimeterRing::vertices(points);
    lines << QStringLiteral("%1 vértice(s) repetido(s) no mesmo lugar:")
                 .arg(report.repeatedPairs.size());
    // Lists at most eight pairs, numbered from 1 as the user counts them; with 11 pairs the line
    // after them says 3 more.
    for (int k = 0; k < std::min<int>(8, int(report.repeatedPairs.size())); ++k) {
      const auto& pr = report.repeatedPairs[k];
      const QPointF p =
          pr.first >= 0 && pr.first < int(v.size()) ? v[std::size_t(pr.first)] : QPointF();
      lines << QStringLiteral("  vértice %1 = vértice %2  (E %3 / N %4)")
                   .arg(pr.first + 1)
                   .arg(pr.second + 1)
                   .arg(fmtBr(p.x(), 3), fmtBr(p.y(), 3));
    }
    if (report.repeatedPairs.size() > 8)
      lines << QStringLiteral("  ... e mais %1").arg(report.repeatedPairs.size() - 8);
  }
  if (report.duplicateObject != -1)
    lines << QStringLiteral(
                 "Existe OUTRO perímetro igual a este desenhado por cima (camada \"%1\") — apague "
                 "um deles.")
                 .arg(canvas ? canvas->objectLayer(report.duplicateObject) : QString());
  return lines.join(QLatin1Char('\n'));
}

// Names each point after a survey point within the closing tolerance, or "Vértice n" by its
// position when there is none or its name is blank.
QStringList perimeterVertexNames(const CadCanvas& canvas, const std::vector<QPointF>& points) {
  QStringList out;
  const SurveyPointGrid grid = SurveyPointGrid::ofSurveyPoints(canvas);
  const auto& pts = canvas.surveyPoints;
  for (int i = 0; i < int(points.size()); ++i) {
    const QPointF& v = points[std::size_t(i)];
    const std::vector<int> near = grid.within(v, kClosing);
    // Nearest on a layer (any layer when empty); a later point at equal distance wins.
    auto nearestOn = [&](const QString* layer) {
      int best = -1;
      double bestD = 0;
      for (int k : near) {
        const CadCanvas::SurveyPoint& p = pts[std::size_t(k)];
        if (layer && p.layer != *layer) continue;
        const double d = std::hypot(p.x - v.x(), p.y - v.y());
        if (best < 0 || d <= bestD) {
          best = k;
          bestD = d;
        }
      }
      return best;
    };
    static const QString kImportados = QStringLiteral("Pontos_Importados");
    static const QString kSigef = QStringLiteral("Pontuacao_SIGEF");
    // The layer outranks the distance: an imported point wins over a nearer one on another layer,
    // and a SIGEF point replaces either. The remaining layers count only when no imported point is
    // near.
    int found = nearestOn(&kImportados);
    if (found < 0) found = nearestOn(nullptr);
    if (const int s = nearestOn(&kSigef); s >= 0) found = s;
    if (found >= 0 && !pts[std::size_t(found)].name.trimmed().isEmpty())
      out << pts[std::size_t(found)].name;
    else
      out << QStringLiteral("Vértice %1").arg(i + 1);
  }
  return out;
}
