// "Pontos com Cota das Curvas de Nível": survey points with elevation sampled along the
// drawing's contour lines, the elevation stored by the import or read from a nearby text.
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/terrain/ContourPointsDialog.h"
#include "mainwindow/terrain/ToolLayer.h"

#include <QHash>
#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Pontos com Cota das Curvas de Nível");
const QString kLayer = QStringLiteral("CURVAS - PONTOS COM COTA");

}  // namespace

void MainWindow::contourPoints() {
  CadCanvas* c = canvas();
  if (!c) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Abra um desenho primeiro."));
    return;
  }
  QStringList layers;
  QHash<QString, int> lineCount;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) {
    // The dialog skips lines of fewer than two vertices by the same test, so the counts listed
    // here agree with the ones in its summary.
    if (c->polylines[i].size() < 2) continue;
    const QString l = c->objectLayer(static_cast<int>(i));
    // Asked before the increment below, which inserts the key; after it, no layer would look new
    // and the list would stay empty.
    if (!lineCount.contains(l)) layers << l;
    ++lineCount[l];
  }
  if (layers.isEmpty()) {
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral(
            "O desenho não tem linhas. Abra o DXF/DWG ou importe o SHP das curvas de nível."));
    return;
  }
  ContourPointsDialog dlg(*c, layers, lineCount, this);
  if (dlg.exec() != QDialog::Accepted || dlg.contours().empty()) {
    focusCommandLine();
    return;
  }
  // The points first: the layer is rebuilt only when there is something to put on it.
  const double passo = dlg.step();
  std::vector<CadCanvas::SurveyPoint> pts;
  // Runs on across the contours instead of restarting at each one, so names don't repeat within a
  // run: a contour ending at CN12 is followed by CN13.
  int n = 0;
  for (const ContourPointsDialog::Contour& k : dlg.contours())
    for (const QPointF& p : CotasCurvas::amostrar(k.vertices, passo)) {
      CadCanvas::SurveyPoint sp;
      sp.name = QStringLiteral("CN%1").arg(++n);
      sp.x = p.x();
      sp.y = p.y();
      sp.elevation = k.elevation;
      // The marker grows with the spacing down to a floor: a step of 5 m gives 0.2, while 0.5 m
      // would give 0.02 and is raised to 0.05.
      sp.markerSize = std::max(0.05, 0.04 * passo);
      sp.textHeight = 0.1;
      sp.layer = kLayer;
      sp.showName = false;
      sp.showElevation = false;
      sp.color = QColor(QStringLiteral("#c8a165"));
      pts.push_back(sp);
    }
  if (pts.empty()) return;
  // On false the command ends here, before the layer refresh and the message that announces the
  // new points.
  if (!replaceToolLayerPoints(this, *c, kTitle, kLayer, QStringLiteral("CN"),
                              QColor(QStringLiteral("#c8a165")), pts)) {
    focusCommandLine();
    return;
  }
  // Reached once the points are in the drawing, so the layer list is refreshed with kLayer in use.
  refreshLayers();
  appendCommand(
      QStringLiteral(
          "Curvas de nível → %1 ponto(s) com cota na camada %2 (um a cada %3 m). Já valem para "
          "as Curvas de Nível e o MDT (Ferramentas › Curvas de Nível...).")
          .arg(pts.size())
          .arg(kLayer, brGrouped(passo, 1)));
}
