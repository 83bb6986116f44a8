/*
 * Loads a point file into memory and gives a batch of survey points a common look. The two
 * functions share no state: readFile shows its own error boxes and leaves the parsing to the
 * caller. style needs the complete batch at once, because the sizes come from its overall extent.
 */
#include "mainwindow/points/ImportedPoints.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "base/MrvdMsg.h"
#include "points/PointSizes.h"

namespace ImportedPoints {

bool readFile(QWidget* parent, const QString& title, const QString& path, QByteArray* bytes) {
  const auto tooLarge = [&](qint64 size) {
    // The size is rounded up to whole MiB: a file one byte over the limit is reported as 129, not
    // as 128.
    MrvdMsg::critical(
        parent, title,
        QStringLiteral("O arquivo tem %1 MiB; o limite para importar pontos é 128 MiB.")
            .arg((size + 1024 * 1024 - 1) / (1024 * 1024)));
    return false;
  };
  QFile f(path);
  const qint64 size = QFileInfo(path).size();
  if (size > kMaxBytes) return tooLarge(size);
  if (!f.open(QIODevice::ReadOnly)) {
    MrvdMsg::critical(parent, title,
                      QStringLiteral("Não foi possível abrir o arquivo selecionado."));
    return false;
  }
  *bytes = f.read(kMaxBytes + 1);
  // Grew after the size was taken.
  if (bytes->size() > kMaxBytes) return tooLarge(kMaxBytes + 1024 * 1024);
  return true;
}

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
  // The diagonal of the bounding box sets both sizes; a single point gives a diagonal of 0.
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
    // The set only answers whether a layer was met; the list keeps the order.
    if (!seen.contains(s.layer)) {
      seen.insert(s.layer);
      layers << s.layer;
    }
  }
  return layers;
}

}  // namespace ImportedPoints
