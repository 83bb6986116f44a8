// "Pontos com Cota do MDE / DEM": a regular grid of survey points read from an elevation
// raster of the drawing, over the whole image or inside the closed perimeters of a layer.
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/terrain/DemPointsDialog.h"
#include "mainwindow/terrain/ToolLayer.h"
#include "raster/RasterReader.h"
#include "terrain/PoligonoIndexado.h"

#include <QApplication>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Pontos com Cota do MDE / DEM");
const QString kLayer = QStringLiteral("MDE - PONTOS COM COTA");

}  // namespace

// Works in stages: collect usable rasters, ask for the options, read one value per grid cell,
// filter the cells, then hand the points to the tool layer. The returns before that last stage
// leave the drawing's points untouched.
void MainWindow::demPoints() {
  CadCanvas* c = canvas();
  if (!c) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Abra um desenho primeiro."));
    return;
  }
  QList<int> rasters;
  for (std::size_t i = 0; i < c->rasters.size(); ++i) {
    const QRectF b = c->rasters[i].bounds;
    // The dialog needs at least one raster and reads its bounds, so online images and those
    // without an area are left out here.
    if (!c->rasterIsOnline(static_cast<int>(i)) && b.width() > 0 && b.height() > 0)
      rasters << static_cast<int>(i);
  }
  if (rasters.isEmpty()) {
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral(
            "Coloque antes o MDE/DEM no desenho: arraste o arquivo .tif para dentro da janela."
            "\n\nNo programa que processou o voo do drone, exporte o MDE/DEM em GeoTIFF."));
    return;
  }
  DemPointsDialog dlg(*c, rasters, this);
  if (dlg.exec() != QDialog::Accepted) {
    focusCommandLine();
    return;
  }
  const int ri = dlg.rasterIndex();
  const CadCanvas::RasterLayer r = c->rasters[static_cast<std::size_t>(ri)];
  const QList<QList<QPointF>> polys = dlg.areaPolygons();
  const QRectF w = dlg.workingRect();
  const double step = dlg.step();
  // cellsAlong rounds up, and the cells are then stretched to fill the rectangle. A width of 102
  // at step 5 gives 21 cells of about 4.86 m, so points stand slightly closer than the step
  // chosen.
  const long long cols = std::max(1LL, DemPointsDialog::cellsAlong(w.width(), step));
  const long long rows = std::max(1LL, DemPointsDialog::cellsAlong(w.height(), step));
  if (!(w.width() > 0 && w.height() > 0) || cols * rows > DemPointsDialog::kMaxCells) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto reader = RasterReader::shared(c->rasterPath(ri), r.epsg);
  QVector<QVector<float>> bands;
  QString error;
  // QRectF's y grows with the drawing's north here: left and bottom edges, width and height.
  const QRectF window(w.left() - r.shiftX, w.top() - r.shiftY, w.width(), w.height());
  // The read is requested at the size of the grid, one value per cell. The length check protects
  // the index rr * cols + cc used in the loop below.
  const bool read = reader &&
                    reader->readBands(window, QSize(int(cols), int(rows)), {1}, &bands, &error) &&
                    !bands.isEmpty() && bands[0].size() >= cols * rows;
  // Restored before the result is tested, so the warning does not appear under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (!read) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Não foi possível ler a altitude da imagem.") +
                         (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
    return;
  }
  // Stays empty when the whole image was chosen, and the loop then skips the containment test.
  std::vector<Terreno::PoligonoIndexado> index;
  for (const auto& p : polys) index.emplace_back(p);
  std::vector<CadCanvas::SurveyPoint> pts;
  pts.reserve(static_cast<std::size_t>(cols * rows));
  // One point made whole once; each kept cell copies it (shared strings and colour).
  CadCanvas::SurveyPoint model;
  // The marker grows with the grid: step 5 gives 0.3.
  model.markerSize = std::max(0.05, 0.06 * step);
  model.textHeight = 0.1;
  model.layer = kLayer;
  model.showName = false;
  model.showElevation = false;
  model.color = QColor(QStringLiteral("#7fb3d5"));
  const QString prefix = QStringLiteral("MDE");
  // Inverted extremes, so the first kept value replaces both. They are read after the check for an
  // empty result.
  double lo = 1e300, hi = -1e300;
  // top is the north edge, the larger y, because row 0 of the values is placed at the north and y
  // falls as rr grows.
  const double left = w.left(), top = w.top() + w.height();
  for (long long rr = 0; rr < rows; ++rr)
    for (long long cc = 0; cc < cols; ++cc) {
      const double val = bands[0][static_cast<qsizetype>(rr * cols + cc)];
      // Skips cells without a plausible altitude; a filler such as -9999 falls out here along with
      // NaN and never reaches lo or hi.
      if (std::isnan(val) || val < -1000 || val > 9000) continue;
      // Points stand at cell centres: with left 1000, width 102 and 21 columns, the first x is
      // 1000 + 0.5 * 102 / 21, about 1002.43.
      const double x = left + (cc + 0.5) * w.width() / cols,
                   y = top - (rr + 0.5) * w.height() / rows;
      // Being inside one perimeter is enough. Overlapping perimeters do not duplicate a point, and
      // a ring drawn inside another does not cut a hole.
      if (!index.empty() &&
          std::none_of(index.begin(), index.end(),
                       [&](const Terreno::PoligonoIndexado& p) { return p.contem(x, y); }))
        continue;
      CadCanvas::SurveyPoint& sp = pts.emplace_back(model);
      // The size is read after the insertion, so names start at MDE1 and run without gaps over
      // skipped cells.
      sp.name = prefix + QString::number(pts.size());
      sp.x = x;
      sp.y = y;
      sp.elevation = val;
      lo = std::min(lo, val);
      hi = std::max(hi, val);
    }
  // Nothing kept: the layer and whatever it holds stay as they were.
  if (pts.empty()) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Nenhum pixel com altitude dentro da área escolhida."));
    return;
  }
  // On a false result the command ends here, without refreshing the layers or writing the summary.
  if (!replaceToolLayerPoints(this, *c, kTitle, kLayer, QStringLiteral("MDE"),
                              QColor(QStringLiteral("#7fb3d5")), pts)) {
    focusCommandLine();
    return;
  }
  refreshLayers();
  appendCommand(
      QStringLiteral(
          "MDE → %1 ponto(s) com cota (%2 a %3 m) na camada %4, um a cada %5 m. Já valem para "
          "as Curvas de Nível e o MDT (Ferramentas › Curvas de Nível...).")
          .arg(pts.size())
          .arg(brGrouped(lo, 2), brGrouped(hi, 2), kLayer, brGrouped(step, 0)));
}
