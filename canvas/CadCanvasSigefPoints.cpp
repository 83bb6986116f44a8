// SIGEF vertex points on the layer "Pontuacao_SIGEF": the individual naming tool and
// the named and automatic batches.
#include <QMultiHash>
#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "canvas/SigefPointNames.h"
#include "canvas/ToolMode.h"

namespace {
// Both the layer the marks are written to and the one SnapGrid leaves out.
const QString kLayer = QStringLiteral("Pontuacao_SIGEF");

// A mark on a surveyed point keeps that point's elevation when it has one (0 is none); the
// elevation given for the batch goes to the others.
double markElevation(const CadCanvas::SurveyPoint* named, double given) {
  // A point at elevation 0 takes the batch's value, as does one with a NaN elevation: with 350
  // given, 0 becomes 350 and 412.5 stays.
  return named && std::isfinite(named->elevation) && named->elevation != 0 ? named->elevation
                                                                           : given;
}

// The surveyed points off the SIGEF layer on a 1 m grid, so that each batch point looks
// at its neighbourhood only: it takes the nearest within 1 m (the later on a tie).
class SnapGrid {
 public:
  // Keeps a reference to the list, which must outlive the grid. SIGEF marks are left out so that
  // new marks do not snap to earlier ones, and points without finite coordinates have no cell to
  // go in.
  explicit SnapGrid(const CadList<CadCanvas::SurveyPoint>& points) : points_(points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const CadCanvas::SurveyPoint& p = points[i];
      if (p.layer == kLayer || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      cells_.insert({cell(p.x), cell(p.y)}, i);
    }
  }
  // `named` gets the surveyed point snapped to, or null.
  QPointF snap(const QPointF& at, const CadCanvas::SurveyPoint** named = nullptr) const {
    if (named) *named = nullptr;
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return at;
    double best = 1.0;
    std::size_t bestIndex = 0;
    bool found = false;
    const qint64 cx = cell(at.x()), cy = cell(at.y());
    // Cells are as wide as the snap radius, so the cell and its eight neighbours hold every
    // candidate. From x = 4.9 in cell 4, a point at 5.8 is found in cell 5.
    for (qint64 dx = -1; dx <= 1; ++dx)
      for (qint64 dy = -1; dy <= 1; ++dy) {
        auto range = cells_.equal_range({cx + dx, cy + dy});
        for (auto it = range.first; it != range.second; ++it) {
          const CadCanvas::SurveyPoint& p = points_[it.value()];
          const double d = std::hypot(p.x - at.x(), p.y - at.y());
          // `best` starts at 1.0, so a point exactly 1 m away enters through the equality.
          // Comparing indexes on a tie makes the result independent of the hash's order.
          if (d < best || (d == best && (!found || it.value() > bestIndex))) {
            best = d;
            bestIndex = it.value();
            found = true;
          }
        }
      }
    if (!found) return at;
    if (named) *named = &points_[bestIndex];
    return QPointF(points_[bestIndex].x, points_[bestIndex].y);
  }

 private:
  // floor keeps cells even across zero: -0.5 falls in cell -1, where plain truncation would give
  // 0. The clamp keeps the conversion within qint64, with room for the neighbour offsets.
  static qint64 cell(double v) { return qint64(std::clamp(std::floor(v), -4e18, 4e18)); }
  const CadList<CadCanvas::SurveyPoint>& points_;
  QMultiHash<std::pair<qint64, qint64>, std::size_t> cells_;
};
}  // namespace

// A negative size means "keep the current one", and zero becomes 0.001. A given size becomes the
// new default and is also written to every existing survey point, whatever its layer.
void CadCanvas::applyPointSizes(double markerSize, double textHeight) {
  const bool marker = markerSize >= 0, text = textHeight >= 0;
  if (marker) pointMarkerSize = std::max(markerSize, 0.001);
  if (text) pointTextHeight = std::max(textHeight, 0.001);
  if ((marker || text) && !surveyPoints.empty()) {
    const Edit step(*this);
    for (SurveyPoint& p : surveyPoints) {
      if (marker) p.markerSize = pointMarkerSize;
      if (text) p.textHeight = pointTextHeight;
    }
    update();
  }
}

void CadCanvas::startIndividualPoints(const QString& startName, double elevation, double markerSize,
                                      double textHeight, double textRotation, int namePositions,
                                      int elevationPositions, double labelSpacing, bool showName,
                                      bool showElevation) {
  // Must run before pointMarkerSize and pointTextHeight are copied below, so that a negative
  // argument picks up the current defaults.
  applyPointSizes(markerSize, textHeight);
  ensureLayer(kLayer);
  const SigefPointNames::Sequence seq = SigefPointNames::split(startName, QStringLiteral("01"));
  individualPrefix = seq.prefix;
  individualNextNumber = seq.next;
  individualNumberWidth = seq.width;
  individualElevation = elevation;
  individualMarkerSize = pointMarkerSize;
  individualTextHeight = pointTextHeight;
  individualTextRotation = textRotation;
  // Only the low eight bits are kept, one for each possible label position.
  individualNamePositions = namePositions & 0xff;
  individualElevationPositions = elevationPositions & 0xff;
  individualLabelSpacing = std::max(labelSpacing, 0.0);
  individualShowName = showName;
  individualShowElevation = showElevation;
  // No point is placed here: the call stores the settings and switches the mode. A polyline in
  // progress is discarded.
  toolMode = ToolMode::IndividualPoints;
  selectedObjects.clear();
  polylineInProgress.clear();
  setFocus();
  update();
}

// Adds one mark for each pair and returns their number. The last three lists are matched by index
// and may be shorter than `points`; the common arguments fill the gaps.
int CadCanvas::applyNamedPoints(const std::vector<std::pair<QPointF, QString>>& points,
                                double elevation, double markerSize, double textHeight,
                                double textRotation, int namePositions, int elevationPositions,
                                double labelSpacing, bool showName, bool showElevation,
                                const std::vector<int>& positionIndexes,
                                const std::vector<double>& extraSpacings,
                                const std::vector<double>& rotations) {
  if (points.empty()) return 0;
  applyPointSizes(markerSize, textHeight);
  ensureLayer(kLayer);
  const Edit step(*this);
  // Built once, before marks are added. The list grows during the loop, but the grid holds indexes
  // rather than pointers and never sees the new marks.
  const SnapGrid grid(surveyPoints);
  const double spacing = std::max(labelSpacing, 0.0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SurveyPoint p;
    p.name = points[i].second;
    const CadCanvas::SurveyPoint* named = nullptr;
    // `named` points into surveyPoints, so it is used for the elevation before push_back can move
    // the elements.
    const QPointF at = grid.snap(points[i].first, &named);
    p.x = at.x();
    p.y = at.y();
    p.elevation = markElevation(named, elevation);
    p.markerSize = pointMarkerSize;
    p.textHeight = pointTextHeight;
    p.layer = kLayer;
    p.showName = showName;
    p.showElevation = showElevation;
    p.textRotation = i < rotations.size() ? rotations[i] : textRotation;
    const int pos = i < positionIndexes.size() ? positionIndexes[i] : -1;
    // An index from 0 to 7 becomes a single bit, so 3 gives 8. Other values, including the -1 of a
    // missing entry, fall back to the common mask.
    p.namePositions = (pos >= 0 && pos <= 7) ? (1 << pos) : (namePositions & 0xff);
    p.elevationPositions = elevationPositions & 0xff;
    // The extra is added to the common spacing: 1.5 and 0.5 give 2. A negative extra counts as 0.
    p.labelSpacing = (i < extraSpacings.size() ? std::max(extraSpacings[i], 0.0) : 0.0) + spacing;
    p.sigmaX = p.sigmaY = p.sigmaZ = 0;
    p.color = currentColor;
    surveyPoints.push_back(p);
  }
  update();
  return int(points.size());
}

int CadCanvas::applyAutomaticPoints(const std::vector<QPointF>& vertices, const QPointF& startPoint,
                                    const QString& startName, double elevation, double markerSize,
                                    double textHeight, double textRotation, int namePositions,
                                    int elevationPositions, double labelSpacing, bool showName,
                                    bool showElevation) {
  if (vertices.size() < 2) return 0;
  applyPointSizes(markerSize, textHeight);
  SigefPointNames::Sequence seq = SigefPointNames::split(startName, QStringLiteral("1"));
  ensureLayer(kLayer);
  const Edit step(*this);
  const SnapGrid grid(surveyPoints);
  std::size_t n = vertices.size();
  // A closed ring repeats its first vertex at the end; dropping the copy avoids marking one corner
  // twice, so a square given as five vertices gets four marks. Two vertices are always kept.
  if (n >= 3 && std::hypot(vertices[n - 1].x() - vertices[0].x(),
                           vertices[n - 1].y() - vertices[0].y()) <= 1e-6)
    --n;
  const auto dist = [&](const QPointF& v) {
    return std::hypot(v.x() - startPoint.x(), v.y() - startPoint.y());
  };
  // Numbering starts from whichever end is nearer to startPoint, and goes forward on a tie. Only
  // the two ends are compared, so an inner vertex close to startPoint does not become the first.
  const bool backward = dist(vertices[0]) > dist(vertices[n - 1]);
  for (std::size_t k = 0; k < n; ++k) {
    // Going backward with n = 4 visits 3, 2, 1, 0.
    const QPointF& v = vertices[backward ? n - 1 - k : k];
    SurveyPoint p;
    // Takes the names from the one sequence, so the order of the walk is the order of the
    // numbering.
    p.name = SigefPointNames::take(seq);
    const CadCanvas::SurveyPoint* named = nullptr;
    const QPointF at = grid.snap(v, &named);
    p.x = at.x();
    p.y = at.y();
    p.elevation = markElevation(named, elevation);
    p.markerSize = pointMarkerSize;
    p.textHeight = pointTextHeight;
    p.layer = kLayer;
    p.showName = showName;
    p.showElevation = showElevation;
    p.textRotation = textRotation;
    p.namePositions = namePositions & 0xff;
    p.elevationPositions = elevationPositions & 0xff;
    p.labelSpacing = std::max(labelSpacing, 0.0);
    p.sigmaX = p.sigmaY = p.sigmaZ = 0;
    p.color = currentColor;
    surveyPoints.push_back(p);
  }
  update();
  // Counts the marks made, without the dropped closing vertex.
  return int(n);
}
