#include "mainwindow/terrain/ToolLayer.h"

#include "canvas/CadCanvas.h"

#include <QRegularExpression>

int foreignObjectsOnLayer(const CadCanvas& c, const QString& layer, const QString& ownPrefix) {
  const QRegularExpression own(QStringLiteral("^%1\\d+$").arg(QRegularExpression::escape(ownPrefix)));
  int n = 0;
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    if (c.objectLayer(static_cast<int>(i)) == layer) ++n;
  for (std::size_t i = 0; i < c.textLabels.size(); ++i)
    if (c.textLabels[i].layer == layer) ++n;
  for (std::size_t i = 0; i < c.hatches.size(); ++i)
    if (c.hatches[i].layer == layer) ++n;
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i)
    if (c.surveyPoints[i].layer == layer && !own.match(c.surveyPoints[i].name).hasMatch()) ++n;
  return n;
}
