/*
 * Fills the missing altitude and sigmas of a virtual vertex from surveyed points around it. The
 * code pattern decides which points are virtual; those may receive data but never lend it.
 * Candidates are filtered by distance and by the data they carry, then sorted nearest first, and
 * an altitude is taken only if the two nearest do not disagree. The remaining functions choose
 * between points at one vertex, list differing names there and find the nearest lender by index.
 */
#include "sigef/VirtualVertexData.h"

#include <QRegularExpression>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Zero means no altitude here; the absolute value lets negative heights count as data.
bool hasAltitude(const DrawingRecords::SurveyPoint& p) {
  return std::abs(p.elevation) > 1e-9;
}
bool hasSigmas(const DrawingRecords::SurveyPoint& p) {
  return p.sigmaX > 1e-9 || p.sigmaY > 1e-9 || p.sigmaZ > 1e-9;
}

void keepFirstFour(const QList<VirtualDataCandidate>& found, QList<VirtualDataCandidate>* doubts) {
  if (doubts) *doubts = found.mid(0, 4);
}

}  // namespace

bool isVirtualVertexCode(const QString& code) {
  // The V must start the code or follow a separator, so "V12" and "ABC-V-0012" match but "ABCV12"
  // does not.
  static const QRegularExpression re(QStringLiteral("(^|[-_ ])V[-_ ]?\\d|-V-"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(code.trimmed()).hasMatch();
}

QList<VirtualDataCandidate> virtualVertexCandidates(
    const QPointF& vertex, const QList<DrawingRecords::SurveyPoint>& points, double maxDistance,
    int mode) {
  QList<VirtualDataCandidate> out;
  for (const DrawingRecords::SurveyPoint& p : points) {
    const bool qualifies = mode == 1   ? hasAltitude(p)
                           : mode == 2 ? hasSigmas(p)
                                       : (hasAltitude(p) || hasSigmas(p));
    if (!qualifies || isVirtualVertexCode(p.name) || p.layer == QLatin1String("Pontuacao_SIGEF"))
      continue;
    const double d = std::hypot(p.x - vertex.x(), p.y - vertex.y());
    if (d > maxDistance) continue;
    out.append({p.name.trimmed(), d, p.elevation, p.sigmaX, p.sigmaY, p.sigmaZ});
  }
  // The stable sort keeps points at equal distance in input order, so the earlier one becomes the
  // first candidate.
  std::stable_sort(out.begin(), out.end(),
                   [](const VirtualDataCandidate& a, const VirtualDataCandidate& b) {
                     return a.distance < b.distance;
                   });
  return out;
}

bool virtualCandidatesAmbiguous(const QList<VirtualDataCandidate>& c) {
  if (c.size() < 2) return false;
  if (c[1].distance - c[0].distance >= 0.5) return false;
  return std::abs(c[0].z - c[1].z) >= 0.005 || std::abs(c[0].sx - c[1].sx) >= 0.0005 ||
         std::abs(c[0].sy - c[1].sy) >= 0.0005 || std::abs(c[0].sz - c[1].sz) >= 0.0005;
}

bool inheritVirtualVertexData(DrawingRecords::SurveyPoint& point, const QPointF& vertex,
                              const QList<DrawingRecords::SurveyPoint>& points, double maxDistance,
                              QList<VirtualDataCandidate>* doubts, VirtualDataSources* used) {
  if (doubts) doubts->clear();
  VirtualDataSources none;
  VirtualDataSources& src = used ? *used : none;
  // Cleared before any return, so a reused object never shows the sources of an earlier point.
  src = VirtualDataSources();
  if (!isVirtualVertexCode(point.name)) return false;
  bool result = false;
  // The point's own sigmas are kept; just its altitude can be filled in.
  if (hasSigmas(point)) {
    if (hasAltitude(point)) return false;
    const QList<VirtualDataCandidate> found =
        virtualVertexCandidates(vertex, points, maxDistance, 1);
    if (found.isEmpty()) return false;
    if (virtualCandidatesAmbiguous(found)) {
      keepFirstFour(found, doubts);
      return false;
    }
    point.elevation = found[0].z;
    src.altitude = found[0];
    return true;
  }
  if (!hasAltitude(point)) {
    const QList<VirtualDataCandidate> found =
        virtualVertexCandidates(vertex, points, maxDistance, 1);
    // An empty list is not ambiguous, so with no altitude nearby the sigmas are still looked for
    // below.
    if (virtualCandidatesAmbiguous(found)) {
      keepFirstFour(found, doubts);
      return false;
    }
    if (!found.isEmpty()) {
      point.elevation = found[0].z;
      src.altitude = found[0];
      const VirtualDataCandidate& c = found[0];
      // Sigmas come from the altitude's lender when it has them, so that both describe the same
      // survey point.
      if (c.sx > 1e-9 || c.sy > 1e-9 || c.sz > 1e-9) {
        point.sigmaX = c.sx;
        point.sigmaY = c.sy;
        point.sigmaZ = c.sz;
        src.sigmas = c;
        return true;
      }
      result = true;
    }
  }
  // Reached when the point has its own altitude, or when no altitude lender with sigmas was found;
  // the nearest point with sigmas serves.
  const QList<VirtualDataCandidate> sigmas =
      virtualVertexCandidates(vertex, points, maxDistance, 2);
  if (!sigmas.isEmpty()) {
    point.sigmaX = sigmas[0].sx;
    point.sigmaY = sigmas[0].sy;
    point.sigmaZ = sigmas[0].sz;
    src.sigmas = sigmas[0];
    result = true;
  }
  return result;
}

// An unnamed candidate loses only to a named current point; between two named or two unnamed ones
// the candidate wins.
bool melhorNoMesmoVertice(const DrawingRecords::SurveyPoint& candidate,
                          const DrawingRecords::SurveyPoint& current) {
  return !candidate.name.trimmed().isEmpty() || current.name.trimmed().isEmpty();
}

QStringList nomesConflitantesNoVertice(const QList<DrawingRecords::SurveyPoint>& points,
                                       const QPointF& vertex) {
  QStringList names;
  for (const DrawingRecords::SurveyPoint& p : points) {
    if (p.layer == QLatin1String("Pontuacao_SIGEF")) continue;
    const QString name = p.name.trimmed();
    if (name.isEmpty() || std::hypot(p.x - vertex.x(), p.y - vertex.y()) > 0.005) continue;
    // Case is ignored: "M-01" and "m-01" are one name and give an empty result.
    if (!names.contains(name, Qt::CaseInsensitive)) names << name;
  }
  return names.size() >= 2 ? names : QStringList();
}

int nearestDataSourceForVirtualVertex(const QPointF& vertex, const QList<QPointF>& positions,
                                      const QStringList& names, const QStringList& layers,
                                      const QList<bool>& hasData, double maxDistance) {
  int best = -1;
  double bestD = 0;
  for (int j = 0; j < positions.size(); ++j) {
    if (!hasData.value(j, false)) continue;
    if (j < names.size() && isVirtualVertexCode(names[j])) continue;
    if (j < layers.size() && !layers[j].isEmpty() && layers[j] == QLatin1String("Pontuacao_SIGEF"))
      continue;
    const double d = std::hypot(positions[j].x() - vertex.x(), positions[j].y() - vertex.y());
    if (d > maxDistance) continue;
    // On a tie the later index wins: distances 2, 1, 1 give index 2.
    if (best < 0 || d <= bestD) {
      best = j;
      bestD = d;
    }
  }
  return best;
}
