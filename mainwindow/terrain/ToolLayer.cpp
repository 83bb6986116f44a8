/*
 * Rebuilds a tool's output layer with a fresh set of survey points. A count of what else lies on
 * the layer decides whether the user is asked first; only then is the layer deleted, created
 * again, coloured and filled.
 */
#include "mainwindow/terrain/ToolLayer.h"

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"

#include <QRegularExpression>

int foreignObjectsOnLayer(const CadCanvas& c, const QString& layer, const QString& ownPrefix) {
  // The prefix is escaped and the match anchored at both ends: with prefix "P.", "P.12" is the
  // tool's own, while "P.12a" and "PX12" count as foreign.
  const QRegularExpression own(
      QStringLiteral("^%1\\d+$").arg(QRegularExpression::escape(ownPrefix)));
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

bool replaceToolLayerPoints(QWidget* parent, CadCanvas& c, const QString& title,
                            const QString& layer, const QString& ownPrefix, const QColor& color,
                            const std::vector<CadCanvas::SurveyPoint>& points) {
  const int foreign = foreignObjectsOnLayer(c, layer, ownPrefix);
  if (foreign > 0 &&
      MrvdMsg::question(
          parent, title,
          QStringLiteral(
              "A camada %1 tem %2 objeto(s) que não são pontos desta ferramenta. Gerar os "
              "pontos apaga a camada com tudo o que ela tem. Continuar?")
              .arg(layer)
              .arg(foreign),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  // Nothing has been changed before this point, so a declined question leaves the drawing as it
  // was.
  c.forceDeleteLayer(layer);
  // The layer's colour joins the points' step: undoing them leaves no colour behind.
  const CadCanvas::Edit step(c);
  c.addLayer(layer);
  c.setLayerColor(layer, color);
  c.addSurveyPoints(points);
  return true;
}
