// Georeferenced images and elevation models as raster layers of the drawing; large files
// without overviews get them built on the thread pool behind a cancellable progress box.
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QtConcurrent>

#include <atomic>
#include <memory>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace {
const QString kTitle = QStringLiteral("Importar GeoTIFF/DEM");
// The limit is exclusive: 8000 × 5000 is exactly 40,000,000 pixels and raises no question, while
// 8000 × 5001 does.
constexpr qint64 kOverviewPixels = 40000000;
}  // namespace

void MainWindow::importGeoTiff() {
  const QStringList paths = MrvdFile::getOpenFileNames(
      this, kTitle, MrvdFile::lastFolder(),
      QStringLiteral(
          "Imagens e modelos de elevação (*.tif *.tiff *.geotiff *.img *.jp2 *.vrt *.asc *.ecw);;"
          "Todos os arquivos (*)"));
  if (paths.isEmpty()) return;
  MrvdFile::rememberFolder(paths.first());
  for (const QString& p : paths) importGeoTiffFile(p, true);
}

// Checks the readers, settles the zone, opens the image in that zone, then adds it through
// `finish`. With `askZone` false the overviews are not offered, and the user is asked for a zone
// only when neither the drawing nor the image yields one.
void MainWindow::importGeoTiffFile(const QString& path, bool askZone) {
  QString gdalError;
  if (!Gdal::available(&gdalError)) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("A biblioteca GDAL não está disponível neste computador.") +
                         (gdalError.isEmpty() ? QString() : QStringLiteral("\n") + gdalError));
    return;
  }
  if (Gdal::precisaLeitorEcw(path)) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Este computador não tem leitor de ECW. Converta a imagem com "
                                    "\"Converter imagem para GeoTIFF...\" e importe o GeoTIFF."));
    return;
  }
  if (!canvas()) newDrawing();
  CadCanvas* c = canvas();
  if (!c) return;
  // The drawing's own zone, else the one the image's coordinate system names; never a guess.
  int zone = isValidUtmZone(c->fusoUtm) ? c->fusoUtm : 0;
  if (zone == 0) {
    // Opened with EPSG 0 just to learn `sourceEpsg`; the reader for the chosen zone is requested
    // separately once the zone is settled.
    const std::shared_ptr<RasterReader> own =
        RasterReader::shared(QFileInfo(path).absoluteFilePath(), 0);
    if (own && own->ok && isValidUtmZone(Gdal::utmZoneOfEpsg(own->sourceEpsg)))
      zone = Gdal::utmZoneOfEpsg(own->sourceEpsg);
  }
  // A valid answer here overrides the zone found above. If the image names zone 21 and this
  // returns 22, the import goes on in 22 without a question.
  if (const int own = zoneForImport(0); isValidUtmZone(own)) {
    // A drawing that holds content keeps its zone: the image is warped into it, unasked.
    zone = own;
  } else if (askZone) {
    // The zone found so far is only the preselection, with `knownUtmZone()` standing in when there
    // is none. Zero or less means the user cancelled.
    zone = pickUtmZone(this, kTitle + QStringLiteral(" — fuso UTM"),
                       QStringLiteral("Fuso UTM (SIRGAS 2000) do desenho para a imagem:"),
                       zone ? zone : knownUtmZone());
    if (zone <= 0) {
      appendCommand(kTitle + QStringLiteral(" — cancelado (fuso não escolhido)."));
      return;
    }
  } else if (zone == 0) {
    zone = requiredUtmZoneOrCancel(kTitle);
    if (zone == 0) return;
  }
  const int epsg = epsgOfUtmZone(zone);
  std::shared_ptr<RasterReader> reader =
      RasterReader::shared(QFileInfo(path).absoluteFilePath(), epsg);
  if (!reader || !reader->ok) {
    MrvdMsg::warning(this, kTitle,
                     reader ? reader->error : QStringLiteral("Não foi possível abrir a imagem."));
    return;
  }
  // An image of another zone warped into this one must lie within its widened strip, as the
  // vector imports require: beyond it the warp puts it hundreds of kilometres off.
  if (reader->warped) {
    // The four corners of the bounds stand for the whole image. The test comes before the
    // drawing's zone is set and before any raster is added, so a refusal leaves both as they were.
    const QRectF b = reader->bounds;
    ZoneCheck::Place fora;
    if (!ZoneCheck::fitsZoneUtm({b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}, zone,
                                &fora)) {
      const QString porque = ZoneCheck::outsideZoneUtmText(fora, zone);
      appendCommand(kTitle + QStringLiteral(" — ") + QFileInfo(path).fileName() +
                    QStringLiteral(": ") + porque);
      MrvdMsg::warning(this, kTitle, porque);
      return;
    }
  }
  // Images stay outside the history: the zone their question set stays with them.
  if (zone != c->fusoUtm) setDrawingUtmZone(zone);
  // Widening to `qint64` before multiplying matters: 50,000 × 50,000 is 2,500,000,000, more than a
  // 32-bit int holds.
  const bool offerOverviews =
      askZone && !reader->hasOverviews && qint64(reader->width) * reader->height > kOverviewPixels;
  // Only the path and EPSG code are carried on from here, so this reference is dropped before
  // overviews are built or the raster is added.
  reader.reset();
  // The question box and the pooled task both let events run, and the drawing can be closed
  // meanwhile; `finish` then does nothing.
  QPointer<CadCanvas> alive(c);
  // Shared ending of both routes: called directly when no overviews are built, or from the watcher
  // once the task is over. It captures by value because it may run long after this method has
  // returned.
  auto finish = [this, alive, path, epsg] {
    if (!alive) return;
    CadCanvas* cv = alive.data();
    QString error, info;
    if (!cv->addRaster(path, epsg, &error, &info)) {
      MrvdMsg::warning(this, kTitle, error);
      return;
    }
    const CadCanvas::RasterLayer& added = cv->rasters.at(cv->rasters.size() - 1);
    cv->zoomToWorldRect(added.bounds);
    refreshLayers();
    appendCommand(
        QStringLiteral("Importar GeoTIFF/DEM: %1 — %2. Camada \"%3\" (liga/desliga em Camadas). "
                       "Desenhe por cima normalmente.")
            .arg(QFileInfo(path).fileName(), info, added.layer));
    if (added.layer.startsWith(QLatin1String("DEM_")))
      appendCommand(
          QStringLiteral("Modelo de elevação: use \"Pontos com Cota do MDE / DEM...\" para tirar "
                         "pontos com cota dele."));
    focusCommandLine();
  };
  // The short circuit keeps the question from appearing when there is nothing to offer. Declining
  // still imports the image.
  if (!offerOverviews ||
      MrvdMsg::question(this, kTitle,
                        QStringLiteral("A imagem é grande e não tem pirâmides (visões reduzidas). "
                                       "Criar agora? A navegação fica bem mais rápida."),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
    finish();
    return;
  }
  // The overviews are written beside the file by a pooled task; the box only shows and cancels.
  auto* box = new QProgressDialog(
      QStringLiteral("Criando pirâmides de %1...").arg(QFileInfo(path).fileName()),
      QStringLiteral("Cancelar"), 0, 100, this);
  box->setObjectName(QStringLiteral("overviewProgress"));
  box->setWindowTitle(kTitle);
  box->setWindowModality(Qt::WindowModal);
  box->setMinimumDuration(0);
  box->setValue(0);
  // Both flags are shared by the worker and the interface, hence atomic, and held by `shared_ptr`
  // so that neither side depends on the other's lifetime.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto percent = std::make_shared<std::atomic<int>>(0);
  // Cancelling only raises the flag; the worker sees it at its next progress callback.
  connect(box, &QProgressDialog::canceled, box, [cancel] { cancel->store(true); });
  // Widgets may be touched only on the interface thread, so the box polls the percentage instead
  // of being updated by the worker. As a child of the box, the timer dies with it.
  auto* ticker = new QTimer(box);
  connect(ticker, &QTimer::timeout, box, [box, percent] { box->setValue(percent->load()); });
  ticker->start(100);
  auto* watcher = new QFutureWatcher<std::pair<bool, QString>>(this);
  // Connected before `setFuture`, so that even a task that ends at once has its `finished` signal
  // handled.
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, box, cancel, finish, path] {
    const auto r = watcher->result();
    watcher->deleteLater();
    box->deleteLater();
    // Cancellation is tested first because a stopped build may also come back as failed. Neither
    // case ends the import: both go on to `finish()`.
    if (cancel->load()) {
      appendCommand(
          QStringLiteral("Importar GeoTIFF/DEM: pirâmides de %1 canceladas — a imagem foi "
                         "importada sem elas.")
              .arg(QFileInfo(path).fileName()));
    } else if (!r.first) {
      appendCommand(
          QStringLiteral("Importar GeoTIFF/DEM: pirâmides não criadas — %1").arg(r.second));
    }
    RasterReader::clearPool();  // the next reader sees the new overview file
    finish();
  });
  watcher->setFuture(QtConcurrent::run(WorkerPool::shared(), [path, cancel, percent] {
    // The second lambda turns a reason text into a failed result, so it reaches the watcher in the
    // same form as an ordinary failure, as `r.second`.
    return SemExcecao::valorOu(
        [&] {
          std::pair<bool, QString> out;
          out.first = buildRasterOverviews(
              path,
              [cancel, percent](double f) {
                // The fraction is truncated to a whole percent, so 0.378 shows as 37. The returned
                // false is what asks the builder to stop.
                percent->store(int(f * 100.0));
                return !cancel->load();
              },
              &out.second);
          return out;
        },
        [](const QString& why) { return std::pair<bool, QString>(false, why); });
  }));
}
