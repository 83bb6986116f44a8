/*
 * Checks a perimeter for repeated vertices and duplicate outlines, names its vertices, and builds
 * the ordered rows of its vertex table, by looping over all candidates without an index. Matching
 * is by plain distance in drawing units, and the order of the loops decides ties, so changing a
 * loop's direction or a comparison from <= to < changes results. The row preparation picks a
 * survey point for each vertex, fills in missing name and data, then orients and rotates the
 * finished list.
 */
#include "tests/common/PerimeterScans.h"

#include <cmath>

#include "mainwindow/NumberTexts.h"

namespace PerimeterScans {

namespace {
double dist(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}
QPointF at(const CadCanvas::SurveyPoint& p) {
  return QPointF(p.x, p.y);
}
// Points on this layer lend their names to vertices, but the table takes a row from one only when
// no other point is near enough.
const QString kSigef = QStringLiteral("Pontuacao_SIGEF");
}  // namespace

RepeatedPerimeterReport report(const CadCanvas* canvas, const std::vector<QPointF>& points) {
  RepeatedPerimeterReport r;
  if (points.empty()) return r;
  std::vector<QPointF> v = points;
  // A closed ring repeats its first vertex at the end; left in, that would count as a repeated
  // pair.
  if (v.size() > 1 && dist(v.back(), v.front()) <= 0.01) v.pop_back();
  const int n = int(v.size());
  for (int i = 0; i <= n - 2; ++i)
    for (int j = i + 1; j <= n - 1; ++j)
      if (dist(v[std::size_t(i)], v[std::size_t(j)]) <= 0.001) {
        r.repeatedPairs.append({i, j});
        // The first and last vertices are neighbours across the closing edge, so that pair counts
        // as consecutive too.
        if (j != i + 1 && !(i == 0 && j == n - 1)) r.onlyConsecutive = false;
      }
  if (!canvas || n <= 2) return r;
  const int self =
      canvas->objectIndexForGeometry(CadCanvas::Vertices(points.begin(), points.end()));
  for (int k = 0; k < int(canvas->polylines.size()); ++k) {
    if (k == self) continue;
    const CadCanvas::Vertices& p = canvas->polylines[std::size_t(k)];
    if (p.size() < 4 || dist(p.back(), p.front()) > 0.01) continue;
    // Repeated vertices may be missing from the copy, so the counts may differ a little. With five
    // vertices and one repeated pair the limit is 2, and a closed polyline of four vertices (five
    // stored) still goes on to the full comparison.
    if (std::abs(int(p.size()) - 1 - n) > int(r.repeatedPairs.size()) + 1) continue;
    bool all = true;
    for (int i = 0; i < n && all; ++i) {
      bool any = false;
      for (int q = 0; q + 1 < int(p.size()) && !any; ++q)
        any = dist(v[std::size_t(i)], p[q]) <= 0.01;
      all = any;
    }
    // The match must hold both ways: the other polyline may pass through all these vertices and
    // still have one more elsewhere. Vertex order and direction do not matter.
    for (int q = 0; q + 1 < int(p.size()) && all; ++q) {
      bool any = false;
      for (int i = 0; i < n && !any; ++i) any = dist(v[std::size_t(i)], p[q]) <= 0.01;
      all = any;
    }
    if (all) {
      r.duplicateObject = k;
      break;
    }
  }
  return r;
}

QStringList vertexNames(const CadCanvas& canvas, const std::vector<QPointF>& points) {
  QStringList out;
  const auto& pts = canvas.surveyPoints;
  for (int i = 0; i < int(points.size()); ++i) {
    auto nearest = [&](const QString* layer) {
      int best = -1;
      double b = 0;
      for (int k = 0; k < int(pts.size()); ++k) {
        if (layer && pts[std::size_t(k)].layer != *layer) continue;
        const double d = dist(at(pts[std::size_t(k)]), points[std::size_t(i)]);
        // With <=, the later of two equally near points wins.
        if (d <= 0.01 && (best < 0 || d <= b)) {
          best = k;
          b = d;
        }
      }
      return best;
    };
    const QString imp = QStringLiteral("Pontos_Importados");
    int f = nearest(&imp);
    if (f < 0) f = nearest(nullptr);
    // The last lookup overrides the others, so the order of preference is the SIGEF layer, then
    // imported points, then any point.
    if (int s = nearest(&kSigef); s >= 0) f = s;
    out << (f >= 0 && !pts[std::size_t(f)].name.trimmed().isEmpty()
                ? pts[std::size_t(f)].name
                : QStringLiteral("Vértice %1").arg(i + 1));
  }
  return out;
}

VertexTableRows prepare(const CadCanvas& c, const std::vector<QPointF>& ring, const QPointF& click,
                        bool startAtClick, const QString& title) {
  VertexTableRows out;
  out.ring = ring;
  out.click = click;
  out.startAtClick = startAtClick;
  std::vector<QPointF> v = ring;
  if (v.size() > 1 && dist(v.back(), v.front()) <= 0.01) v.pop_back();
  const auto& pts = c.surveyPoints;
  const QList<CadCanvas::SurveyPoint> all(pts.begin(), pts.end());
  QList<CadCanvas::SurveyPoint> rows;
  QList<int> vertexOf;
  for (int i = 0; i < int(v.size()); ++i) {
    const QPointF V = v[std::size_t(i)];
    auto best = [&](bool needData) {
      int bi = -1;
      double b = 0;
      for (int k = 0; k < int(pts.size()); ++k) {
        const auto& p = pts[std::size_t(k)];
        if (p.layer == kSigef || (needData && !VertexRows::hasData(p))) continue;
        const double d = dist(at(p), V);
        if (d > 1.0) continue;
        if (bi < 0) {
          bi = k;
          // Distances within 0.005 count as a tie, settled by melhorNoMesmoVertice. Keeping the
          // smaller distance stops ties from drifting outwards: after 0.100 and a winning 0.104
          // the base stays 0.100, so 0.108 is no longer a tie.
          b = d;
        } else if (d <= b + 0.005 &&
                   (std::abs(d - b) > 0.005 || melhorNoMesmoVertice(p, pts[std::size_t(bi)]))) {
          bi = k;
          b = std::min(b, d);
        }
      }
      return bi;
    };
    auto nearestWithin = [&](const QString* layer) {
      int bi = -1;
      double b = 0;
      for (int k = 0; k < int(pts.size()); ++k) {
        if (layer && pts[std::size_t(k)].layer != *layer) continue;
        const double d = dist(at(pts[std::size_t(k)]), V);
        if (d <= 0.01 && (bi < 0 || d <= b)) {
          bi = k;
          b = d;
        }
      }
      return bi;
    };
    // A point with data is preferred even when a bare one lies closer; the bare one can still
    // supply the name below.
    const int dp = best(true), np = best(false);
    int ch = dp >= 0 ? dp : np;
    if (ch < 0) ch = nearestWithin(nullptr);
    // One vertex without a point ends the preparation before ok is set; the vertex is reported
    // counting from 1.
    if (ch < 0) {
      out.missingVertex = i + 1;
      out.missingPosition = V;
      return out;
    }
    CadCanvas::SurveyPoint row = pts[std::size_t(ch)];
    if (dp >= 0 && np >= 0 && np != dp && row.name.trimmed().isEmpty() &&
        !pts[std::size_t(np)].name.trimmed().isEmpty())
      row.name = pts[std::size_t(np)].name;
    // A row still without data borrows elevation and sigmas from the first point in drawing order
    // with the same name, ignoring case, however far away it is. Its position is not taken.
    if (!VertexRows::hasData(row)) {
      const QString name = (np >= 0 ? pts[std::size_t(np)].name : row.name).trimmed();
      if (!name.isEmpty())
        for (const auto& p : pts)
          if (VertexRows::hasData(p) && p.name.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            row.elevation = p.elevation;
            row.sigmaX = p.sigmaX;
            row.sigmaY = p.sigmaY;
            row.sigmaZ = p.sigmaZ;
            break;
          }
    }
    // This comes after the search by name, which must use the survey point's own name.
    if (int s = nearestWithin(&kSigef); s >= 0) row.name = pts[std::size_t(s)].name;
    QList<VirtualDataCandidate> doubts;
    if (inheritVirtualVertexData(row, V, all, 6.0, &doubts)) ++out.virtualInherited;
    if (!doubts.isEmpty()) out.doubts.append({QPointF(row.x, row.y), doubts});
    const QStringList conflict = nomesConflitantesNoVertice(all, V);
    if (!conflict.isEmpty())
      out.lines
          << QStringLiteral(
                 "Atenção: no vértice %1 há pontos com nomes diferentes (%2) — usado %3. Apague ou "
                 "renomeie o que estiver errado.")
                 .arg(i + 1)
                 .arg(conflict.join(QStringLiteral(", ")), row.name);
    if (VertexRows::hasData(row)) ++out.rowsWithData;
    const double away = dist(at(row), V);
    if (away > 0.01) {
      VertexOffset o{i + 1, row.name, away,
                     QStringLiteral("%1 — vértice %2: usado o ponto \"%3\" a %4 m do vértice da "
                                    "polilinha (a tabela usa as "
                                    "coordenadas do ponto)")
                         .arg(title)
                         .arg(i + 1)
                         .arg(row.name, fmtBr(away, 3))};
      out.offsets.append(o);
    }
    rows.append(row);
    vertexOf.append(i);
  }
  out.lines << VertexRows::offsetLines(out.offsets, title);
  const int n = int(rows.size());
  double s = 0;
  // Shoelace sum, twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives 2, so it runs
  // counter-clockwise and is reversed; rows end up clockwise with y pointing up. The vertex
  // indices are reversed along with the rows to stay paired.
  for (int i = 0; i < n; ++i)
    s += rows[i].x * rows[(i + 1) % n].y - rows[(i + 1) % n].x * rows[i].y;
  if (s > 0) {
    std::reverse(rows.begin(), rows.end());
    std::reverse(vertexOf.begin(), vertexOf.end());
  }
  int start = 0;
  for (int k = 1; k < n; ++k) {
    if (startAtClick) {
      // The strict comparison keeps the earlier row when two are equally near the click. Without a
      // click start, the highest y wins, and the smallest x among equals.
      if (dist(at(rows[k]), click) < dist(at(rows[start]), click)) start = k;
    } else if (rows[k].y > rows[start].y + 1e-9 ||
               (std::abs(rows[k].y - rows[start].y) <= 1e-9 && rows[k].x < rows[start].x)) {
      start = k;
    }
  }
  for (int k = 0; k < n; ++k) {
    // Rotates without changing direction: four rows starting at 2 come out as 2, 3, 0, 1.
    const int j = (start + k) % n;
    out.rows.append(rows[j]);
    out.rowVertex.append(vertexOf[j]);
    out.positions.push_back(at(rows[j]));
  }
  out.ok = true;
  return out;
}

std::pair<int, double> nearestDataPoint(const CadCanvas& c, const std::vector<QPointF>& rows) {
  int best = -1;
  double b = 0;
  for (int k = 0; k < int(c.surveyPoints.size()); ++k) {
    if (!VertexRows::hasData(c.surveyPoints[std::size_t(k)])) continue;
    for (const QPointF& r : rows) {
      const double d = dist(at(c.surveyPoints[std::size_t(k)]), r);
      // Ties keep the first point found. Index -1 also comes back when there are no rows.
      if (best < 0 || d < b) {
        best = k;
        b = d;
      }
    }
  }
  return {best, b};
}

}  // namespace PerimeterScans
