// "Recortar Raster": the perimeter chosen (a selected closed polyline or a click inside one),
// the dialog of the rasters to crop with their resolutions, the margin, the clipping and the
// folder, and the run of the chosen crops.
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <cmath>
#include <memory>

#include "base/LinkRule.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "imagery/NomeArquivo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/imagery/PerimeterImageDialog.h"
#include "raster/RasterReader.h"

namespace {

const QString kTitle = QStringLiteral("Recortar Raster");

// One crop still to be run. The raster is held by layer name, not by index, because each finished
// crop can add a raster to the drawing while the jobs are being worked through.
struct PerimeterImageJob {
  QString outputPath;
  QString layerName;
  double resolution = 1;
};

}  // namespace

// Finds the perimeter and hands its vertices to perimeterImageFor. The first closed polyline in
// the selection is used at once; with none selected, the user picks one on the canvas and the work
// goes on from the callback after this method has returned.
void MainWindow::perimeterImage() {
  CadCanvas* c = canvas();
  if (!c || c->rasters.empty()) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Coloque antes uma imagem no desenho (Importar GeoTIFF/DEM ou "
                                    "Adicionar camada online)."));
    return;
  }
  for (int i : c->selectedObjects) {
    // An index outside the polyline list is skipped, so the lookup below stays in range.
    if (i < 0 || i >= int(c->polylines.size())) continue;
    const CadCanvas::Vertices& v = c->polylines.at(std::size_t(i));
    // Closed means that the last vertex repeats the first to within 0.01. A triangle therefore has
    // four vertices, the smallest count accepted here.
    if (v.size() >= 4 && QLineF(v.first(), v.last()).length() < 0.01) {
      perimeterImageFor(std::vector<QPointF>(v.cbegin(), v.cend()));
      return;
    }
  }
  appendCommand(QStringLiteral(
      "Recortar Raster — clique DENTRO do perímetro (polilinha fechada); Esc cancela"));
  // The canvas takes the keyboard focus so that Esc reaches the pick.
  c->setFocus(Qt::OtherFocusReason);
  QPointer<MainWindow> self(this);
  c->startPolylinePick(
      [self](const std::vector<QPointF>& vertices, const QPointF&) {
        if (!self) return;
        // The vertices arrive by reference and the work is put off, so the deferred call needs its
        // own copy.
        const std::vector<QPointF> copy = vertices;
        // The zero timer lets the pick callback return before a modal dialog opens. The window is
        // tested again because it may close in between.
        QTimer::singleShot(0, self, [self, copy] {
          if (self) self->perimeterImageFor(copy);
        });
      },
      [self] {
        if (!self) return;
        self->appendCommand(QStringLiteral("Recortar Raster — cancelado."));
        self->focusCommandLine();
      },
      false, false);
}

// Lists the rasters that can be cropped, asks for the choices, then runs the crops one after
// another through perimeterImageTo. Fewer than four vertices, no drawing or no raster ends it
// without a message.
void MainWindow::perimeterImageFor(const std::vector<QPointF>& vertices) {
  QPointer<CadCanvas> c = canvas();
  if (!c || c->rasters.empty() || vertices.size() < 4) return;
  double twice = 0;
  // Shoelace sum, which relies on the last vertex repeating the first. For (0,0), (10,0), (10,10),
  // (0,10), (0,0) the terms are 0, 100, 100 and 0, so the area is 200 / 2 = 100 m². The absolute
  // value makes the drawing direction irrelevant.
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
    twice += vertices[i].x() * vertices[i + 1].y() - vertices[i + 1].x() * vertices[i].y();
  const double area = std::abs(twice) / 2;
  const QRectF box = QPolygonF(QVector<QPointF>(vertices.cbegin(), vertices.cend())).boundingRect();

  std::vector<PerimeterImageDialog::Row> rows;
  // Walked from the end, so the raster added last becomes the first row.
  for (int i = int(c->rasters.size()) - 1; i >= 0; --i) {
    const CadCanvas::RasterLayer& r = c->rasters.at(std::size_t(i));
    const bool online = c->rasterIsOnline(i);
    // The negated test also drops bounds that are not numbers. An online layer is listed even when
    // its bounds miss the perimeter.
    if (!(r.bounds.width() > 0 && r.bounds.height() > 0) || !(online || r.bounds.intersects(box)))
      continue;
    PerimeterImageDialog::Row row;
    row.rasterIndex = i;
    row.online = online;
    row.visible = c->isLayerVisible(r.layer);
    row.title = c->rasterTitle(i);
    if (!online) {
      const std::shared_ptr<RasterReader> reader = RasterReader::shared(r.path, r.epsg);
      // Without a working reader the pixel size stays 0, and the dialog then offers its fixed
      // resolutions with no "original" entry.
      if (reader && reader->ok) {
        row.nativePixelSize = std::abs(reader->geoTransform[1]);
        row.elevation = reader->elevation;
      }
    }
    QString base = online ? row.title : QFileInfo(r.path).completeBaseName();
    if (base.isEmpty()) base = r.layer;
    row.fileName = NomeArquivo::limpo(base) + QStringLiteral("_recorte.tif");
    rows.push_back(row);
  }
  if (rows.empty()) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Nenhuma imagem do desenho cobre esse perímetro."));
    return;
  }

  // The crops are written in the drawing's zone.
  const int zone = requiredUtmZoneOrCancel(kTitle);
  // Zero means that no zone was obtained. The drawing is tested again because it may have been
  // closed while the zone was being asked for.
  if (zone == 0 || !c) return;
  QSettings* s = MrvdFile::settings();
  PerimeterImageDialog dialog(rows, box, area, zone, this);
  QPointer<MainWindow> self(this);
  const int answer = MrvdMsg::exec(&dialog);
  if (!self) return;
  if (answer != QDialog::Accepted || !c) {
    focusCommandLine();
    return;
  }
  const QString folder = dialog.folder();
  // A folder the user chose: sticky is enough, each file is staged in it.
  QString porque;
  if (folder.isEmpty() || !LinkRule::makeFolder(folder, &porque, true)) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Não foi possível usar a pasta:\n") + folder +
                         (porque.isEmpty() ? QString() : QStringLiteral("\n") + porque));
    return;
  }
  // Stored only once the folder has proved usable, so a failed attempt leaves the last settings
  // alone. The dialog reads these keys when it next opens.
  s->setValue(QStringLiteral("Recorte/soDentro"), dialog.insideOnly());
  s->setValue(QStringLiteral("Recorte/margem"), dialog.margin());
  s->setValue(QStringLiteral("Recorte/pasta"), folder);
  s->setValue(QStringLiteral("GeoTIFF/ultimaPasta"), folder);
  std::vector<PerimeterImageJob> jobs;
  QStringList claimed;
  // The dialog was built from the same vector, so row i means the same raster in both.
  for (int i = 0; i < int(rows.size()); ++i) {
    if (!dialog.chosen(i)) continue;
    const QString name = rows[std::size_t(i)].fileName;
    QString path = QDir(folder).filePath(name);
    // No crop has been written yet, so a check on disk alone would give two rows of the same name
    // one path. With two rows called orto_recorte.tif, the second becomes orto_recorte_2.tif.
    for (int n = 2; QFileInfo::exists(path) || claimed.contains(path); ++n)
      path = QDir(folder).filePath(QFileInfo(name).completeBaseName() +
                                   QStringLiteral("_%1.tif").arg(n));
    claimed << path;
    jobs.push_back({path, c->rasterLayer(rows[std::size_t(i)].rasterIndex), dialog.resolution(i)});
  }
  const bool insideOnly = dialog.insideOnly();
  const double marginM = dialog.margin();
  QStringList done, failures;
  for (const PerimeterImageJob& job : jobs) {
    if (!self || !c) return;
    int source = -1;
    // The index is looked up afresh for each job, since the list may have changed during the crop
    // before. A raster that is gone is passed over.
    for (int i = int(c->rasters.size()) - 1; i >= 0; --i)
      if (c->rasterLayer(i) == job.layerName) {
        source = i;
        break;
      }
    if (source < 0) continue;
    const QString title = c->rasterTitle(source);
    const std::size_t before = c->rasters.size();
    QString error;
    const bool ok = perimeterImageTo(job.outputPath, source, vertices, job.resolution, marginM,
                                     insideOnly, &error, true);
    if (!self || !c) return;
    if (!ok) {
      // Cancelling ends the whole run and is not reported as a failure; crops already finished
      // stay. It is recognised by this exact text, so the wording must match the one the crop
      // returns.
      if (error == QLatin1String("Cancelado.")) break;
      failures << title + QStringLiteral(": ") + error;
      continue;
    }
    // A crop can succeed without its import adding a raster. Only when the list has grown is the
    // last entry taken as the crop and renamed, and the source layer switched off.
    if (c->rasters.size() > before) {
      QString layer = job.layerName + QStringLiteral(" - RECORTE");
      // Existing names are stepped over: " - RECORTE", then " - RECORTE 2", " - RECORTE 3".
      for (int n = 2; c->layerVisible.contains(layer); ++n)
        layer = job.layerName + QStringLiteral(" - RECORTE %1").arg(n);
      c->renameLayer(c->rasterLayer(int(c->rasters.size()) - 1), layer);
      if (c->isLayerVisible(job.layerName)) {
        c->layerVisible[job.layerName] = false;
        c->documentEdited();
        c->update();
      }
    }
    done << QFileInfo(job.outputPath).fileName();
  }
  // Reached after a cancel too, so the layer panel shows the crops made until then.
  refreshLayers();
  if (!done.isEmpty())
    appendCommand(QStringLiteral(
                      "Recortar Raster: %1 recorte(s) em %2 — %3. As originais ficaram desligadas.")
                      .arg(done.size())
                      .arg(QDir::toNativeSeparators(folder), done.join(QStringLiteral(", "))));
  if (!failures.isEmpty())
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral("Não foi possível recortar:\n\n• ") + failures.join(QStringLiteral("\n• ")));
  focusCommandLine();
}
