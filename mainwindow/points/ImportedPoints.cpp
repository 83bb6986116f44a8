#include "mainwindow/points/ImportedPoints.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "points/PointSizes.h"

namespace ImportedPoints {

QStringList style(std::vector<CadCanvas::SurveyPoint>& points, bool showName, bool showElevation) {
  QStringList layers;
  if (points.empty()) return layers;
  double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
  for (const CadCanvas::SurveyPoint& s : points) {
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  const QPair<double, double> sizes = autoPointSize(std::hypot(maxX - minX, maxY - minY));
  QSet<QString> seen;
  for (CadCanvas::SurveyPoint& s : points) {
    s.markerSize = sizes.first;
    s.textHeight = sizes.second;
    s.showName = showName;
    s.showElevation = showElevation;
    s.textRotation = 90;
    s.namePositions = 2;
    s.elevationPositions = 64;
    s.labelSpacing = 0.01;
    s.color = QColor(0xd7, 0xdd, 0xe5);
    if (!seen.contains(s.layer)) {
      seen.insert(s.layer);
      layers << s.layer;
    }
  }
  return layers;
}

}  // namespace ImportedPoints
