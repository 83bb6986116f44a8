// The crop of one raster of the drawing by a polygon into a GeoTIFF in the drawing's zone: a
// task on the global thread pool, polled from the GUI thread behind a window-modal progress
// dialog with a cancel button.
#include <QEventLoop>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointer>
#include <QPolygonF>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace {

// Shared by the worker and the GUI thread. The worker writes progress, in thousandths, and the
// results; the GUI thread writes cancel. The error text is not atomic, so it may be read only
// after done has been seen true, and the worker must set done last.
struct CropTaskState {
  std::atomic<int> progress{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::atomic<bool> success{false};
  QString error;
};

// The transform that maps a world rectangle (y up) onto an image of `size` (y down).
QTransform worldToImage(const QRectF& r, const QSize& size) {
  // World y grows upwards, so bottom() is the largest y and lands on image row 0. For a rectangle
  // from (100,190) to (110,200) on 100 by 100 pixels the scale is 10, (100,200) maps to (0,0) and
  // (110,190) to (100,100).
  const double sx = size.width() / r.width();
  const double sy = size.height() / r.height();
  return QTransform(sx, 0, 0, -sy, -r.left() * sx, r.bottom() * sy);
}

// Draws the clip area opaque on a transparent image; the callers use its alpha only. With
// antialiasing the edge pixels get partial alpha, without it each pixel is either in or out.
QImage clipMask(const QPainterPath& clip, const QRectF& r, const QSize& size, bool antialias) {
  QImage m(size, QImage::Format_ARGB32_Premultiplied);
  m.fill(Qt::transparent);
  QPainter p(&m);
  p.setRenderHint(QPainter::Antialiasing, antialias);
  p.setTransform(worldToImage(r, size));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(clip);
  p.end();
  return m;
}

}  // namespace

// Crops one raster into outputPath and returns only when the worker has ended, running a nested
// event loop meanwhile. Failures return false with a text in error, which may be null. The
// resolution must be above zero, as it divides the coordinates below.
bool MainWindow::perimeterImageTo(const QString& outputPath, int rasterIndex,
                                  const std::vector<QPointF>& vertices, double resolution,
                                  double margin, bool insideOnly, QString* error, bool import) {
  QPointer<CadCanvas> c = canvas();
  if (!c || rasterIndex < 0 || rasterIndex >= int(c->rasters.size())) {
    if (error) *error = QStringLiteral("Escolha a imagem de origem.");
    return false;
  }
  if (vertices.size() < 3) {
    if (error) *error = QStringLiteral("Perímetro inválido.");
    return false;
  }
  // The layer is copied, so its path, reference system and shift stay valid if the raster list
  // changes while events run.
  const CadCanvas::RasterLayer raster = c->rasters.at(std::size_t(rasterIndex));
  const QRectF b = QPolygonF(QVector<QPointF>(vertices.begin(), vertices.end())).boundingRect();
  const double m = margin, r = resolution;
  // The window grows outwards to whole multiples of the resolution, so it holds a whole number of
  // pixels and crops at one resolution share a grid. At 0.5 m, a left edge of 100.3 becomes 100.0
  // and a right edge of 200.1 becomes 200.5, which makes 201 columns.
  const double x0 = std::floor((b.x() - m) / r) * r, y0 = std::floor((b.y() - m) / r) * r;
  const double x1 = std::ceil((b.right() + m) / r) * r, y1 = std::ceil((b.bottom() + m) / r) * r;
  const QRectF window(QPointF(x0, y0), QPointF(x1, y1));
  QPainterPath clip;
  clip.addPolygon(QPolygonF(QVector<QPointF>(vertices.begin(), vertices.end())));
  clip.closeSubpath();
  // The margin is made by stroking the outline and joining the stroke to the polygon. Half of the
  // pen falls outside, hence twice the margin as width: 10 m needs a pen of 20 m. Round joins keep
  // the same distance at the corners.
  if (m > 0) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * m);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    clip = clip.united(stroker.createStroke(clip));
  }
  // Set after the union, which replaces the path along with its fill rule.
  clip.setFillRule(Qt::WindingFill);
  const int zone = knownUtmZone();
  if (!isValidUtmZone(zone)) {
    if (error) *error = QStringLiteral("o desenho não tem fuso UTM");
    return false;
  }
  const int epsgOut = epsgOfUtmZone(zone);
  const bool online = c->rasterIsOnline(rasterIndex);
  bool elevation = false;
  // Only a file raster can hold elevations. The flag decides between writing float samples and
  // writing an image.
  if (!online) {
    const std::shared_ptr<RasterReader> reader = RasterReader::shared(raster.path, raster.epsg);
    elevation = reader && reader->ok && reader->elevation;
  }

  QPointer<MainWindow> self(this);
  auto progressDialog = std::make_unique<QProgressDialog>(
      QStringLiteral("Recortando %1...").arg(c->rasterTitle(rasterIndex)),
      QStringLiteral("Cancelar"), 0, 1000, this);
  QPointer<QProgressDialog> dialog = progressDialog.get();
  dialog->setWindowTitle(QStringLiteral("Recortar Raster"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(300);
  // Reaching the maximum must not close or reset the dialog, since the writer can report 1000
  // before the worker has finished. It is closed explicitly after the loop.
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setValue(0);

  // Shared ownership keeps the state alive for as long as either the worker or this method needs
  // it.
  auto state = std::make_shared<CropTaskState>();
  const QString path = raster.path;
  const int epsgIn = raster.epsg;
  const QPointF shift(raster.shiftX, raster.shiftY);
  // What the task needs is captured by value, so it touches neither the window nor the canvas from
  // the pool thread.
  WorkerPool::shared()->start([state, path, epsgIn, shift, clip, insideOnly, elevation, outputPath,
                               window, r, epsgOut] {
    QString err;
    bool ok = false;
    // The polling loop waits for `done`: whatever the crop throws ends it as a failure.
    if (!SemExcecao::executar(
            [&] {
              // Turns a fraction into thousandths, 0.25 into 250, and answers false once cancel is
              // set, which tells the writer to stop.
              const Gdal::Progress progress = [state](double f) {
                state->progress = int(f * 1000);
                return !state->cancel.load();
              };
              if (elevation) {
                ok = Gdal::writeGeoTiffFloat(
                    outputPath, window, r, epsgOut,
                    [&](const QRectF& rect, const QSize& size) {
                      // Starts as all NaN, so a block that can't be read becomes a hole in the
                      // elevations and does not end the crop.
                      std::vector<float> samples(
                          std::size_t(size.width()) * std::size_t(size.height()),
                          std::numeric_limits<float>::quiet_NaN());
                      QVector<QVector<float>> bands;
                      {
                        const std::shared_ptr<RasterReader> reader =
                            RasterReader::shared(path, epsgIn);
                        // The rectangle is in drawing coordinates and the raster may be shown
                        // displaced, so the shift is taken off before reading: with a shift of
                        // (5,-3), the point (100,200) is read at (95,203). The size test keeps the
                        // copy within the buffer.
                        if (reader && reader->ok &&
                            reader->readBands(rect.translated(-shift), size, {1}, &bands) &&
                            !bands.isEmpty() && bands.at(0).size() == qsizetype(samples.size()))
                          std::copy(bands.at(0).cbegin(), bands.at(0).cend(), samples.begin());
                      }
                      if (insideOnly) {
                        // No antialiasing here: an elevation can't be partly present, so a sample
                        // is either kept as read or becomes NaN.
                        const QImage mk = clipMask(clip, rect, size, false);
                        for (int y = 0; y < size.height(); ++y) {
                          const QRgb* line = reinterpret_cast<const QRgb*>(mk.constScanLine(y));
                          for (int x = 0; x < size.width(); ++x)
                            if (qAlpha(line[x]) < 128)
                              samples[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] =
                                  std::numeric_limits<float>::quiet_NaN();
                        }
                      }
                      return samples;
                    },
                    progress, &err);
              } else {
                ok = Gdal::writeGeoTiff(
                    outputPath, window, r, epsgOut,
                    [&](const QRectF& rect, const QSize& size) {
                      QImage img;
                      {
                        const std::shared_ptr<RasterReader> reader =
                            RasterReader::shared(path, epsgIn);
                        if (reader) img = reader->read(rect.translated(-shift), size);
                      }
                      // A failed read gives a null or wrongly sized image. It is replaced by a
                      // transparent block of the requested size.
                      if (img.size() != size) {
                        img = QImage(size, QImage::Format_ARGB32_Premultiplied);
                        img.fill(Qt::transparent);
                      }
                      if (insideOnly) {
                        // The format needs an alpha channel, or the clipping below could not make
                        // pixels transparent.
                        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                        QPainter p(&img);
                        // Keeps the picture in proportion to the mask's alpha: inside stays,
                        // outside vanishes, and edge pixels half covered become half transparent.
                        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                        p.drawImage(0, 0, clipMask(clip, rect, size, true));
                      }
                      return img;
                    },
                    progress, &err);
              }
            },
            &err))
      ok = false;
    // The order matters: done is set last, so that a GUI thread that sees it also finds the error
    // and the result complete.
    state->error = err;
    state->success = ok;
    state->done = true;
  });

  // Polled by a 20 ms timer: the window keeps painting and the cancel button answers.
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(20);
  // A cancel only raises the flag. The loop goes on until the worker reports done, so the output
  // is no longer being written when this method continues.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (dialog) {
      dialog->setValue(state->progress.load());
      if (dialog->wasCanceled()) state->cancel = true;
    }
    if (state->done.load()) loop.quit();
  });
  poll.start();
  loop.exec();
  poll.stop();
  if (!self) return false;
  if (dialog) {
    dialog->setValue(1000);
    dialog->close();
  }
  // The progress dialog is gone before the import starts.
  progressDialog.reset();
  if (state->success.load()) {
    // If the drawing was closed meanwhile, the file still counts as a success and just isn't
    // imported. The import's own result is not passed on, which is why the caller compares the
    // number of rasters.
    if (import && c) {
      // The crop goes into the drawing it was made from, also when another one is active now.
      const QPointer<CadCanvas> previous = canvasOverride;
      canvasOverride = c;
      importGeoTiffFile(outputPath, false);
      canvasOverride = previous;
    }
    return true;
  }
  if (error) *error = state->error;
  return false;
}
