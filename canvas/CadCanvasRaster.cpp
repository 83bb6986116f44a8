// Raster rendering: painting from each raster's render cache on screen, background
// renders on the two process-wide pools, and direct reads on the print canvases.
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "canvas/InkProbe.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace {

QThreadPool* gLocalPool = nullptr;
QThreadPool* gOnlinePool = nullptr;

// When the application ends: renders not started are dropped and running ones finish
// before the shared readers go, all while GDAL and PROJ are still alive (a read left
// running into the static destructors met a destroyed cache lock and freed memory).
void drainPools() {
  gLocalPool->clear();
  gOnlinePool->clear();
  // Without ending the threads: see base/WorkerPool.h.
  WorkerPool::waitForWork(gLocalPool);
  WorkerPool::waitForWork(gOnlinePool);
  RasterReader::clearPool();
}

// Both pools are made at the first render request, the local-file one first, and live
// as long as the process.
void ensurePools() {
  if (gLocalPool) return;
  gLocalPool = new QThreadPool;
  gLocalPool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
  gOnlinePool = new QThreadPool;
  gOnlinePool->setMaxThreadCount(6);
  WorkerPool::keepThreads(gLocalPool);
  WorkerPool::keepThreads(gOnlinePool);
  qAddPostRoutine(drainPools);
}

bool fuzzyEqual(const QPointF& a, const QPointF& b) {
  return qFuzzyCompare(1.0 + a.x(), 1.0 + b.x()) && qFuzzyCompare(1.0 + a.y(), 1.0 + b.y());
}

bool layerShown(const QMap<QString, bool>& table, const QString& layer) {
  auto it = table.constFind(layer);
  return it == table.constEnd() || it.value();
}

struct TileJob {
  QPointer<CadCanvas> canvas;
  std::weak_ptr<CadCanvas::RasterView> view;
  QString path;
  int epsg = 0;
  QPointF shift;
  double scale = 0;
  std::int64_t generation = 0;
  QRectF target;
  QSize full;
  QRectF tileRect;
  QSize tileSize;
  QPoint offset;
  std::shared_ptr<std::atomic<int>> remaining;
  std::shared_ptr<QImage> composition;
  // The first failure of the request's tiles, kept on the GUI thread.
  std::shared_ptr<QString> failure;
  QString title;
};

// A failed request is asked again this many times, after these pauses, before the view
// gives up: a passing fault of the server or the network is not left as an empty picture.
constexpr int kRetries = 3;
constexpr int kRetryPauseMs[kRetries] = {300, 1000, 3000};

// The request's picture, made at its first tile: the previous picture stays in place,
// resampled, until new tiles cover it.
QImage& composition(const TileJob& job, const CadCanvas::RasterView& view) {
  QImage& comp = *job.composition;
  if (!comp.isNull()) return comp;
  const double s = job.scale;
  const double top = job.target.y() + job.target.height();
  comp = QImage(job.full, QImage::Format_ARGB32_Premultiplied);
  comp.fill(Qt::transparent);
  if (!view.image.isNull() && view.imageScale > 0 && fuzzyEqual(view.imageShift, job.shift)) {
    const QRectF old = view.imageRect;
    QPainter p(&comp);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF((old.x() - job.target.x()) * s, (top - (old.y() + old.height())) * s,
                       old.width() * s, old.height() * s),
                view.image);
  }
  return comp;
}

void showComposition(const TileJob& job, CadCanvas::RasterView& view) {
  view.image = composition(job, view);
  view.imageRect = job.target;
  view.imageScale = job.scale;
  view.imageShift = job.shift;
}

// On the GUI thread, after the last tile of a request: a request with a failed tile is
// asked again a few times (the tiles that came stay shown); after the last try the view
// settles on what it has and the drawing says why.
void finishRequest(const TileJob& job, CadCanvas::RasterView& view) {
  view.pending = false;
  if (job.failure->isEmpty()) {
    view.failedRounds = 0;
    return;
  }
  if (view.failedRounds < kRetries) {
    const int pause = kRetryPauseMs[view.failedRounds++];
    view.dirty = true;
    view.retryWaiting = true;
    QPointer<CadCanvas> canvas = job.canvas;
    std::weak_ptr<CadCanvas::RasterView> weak = job.view;
    QTimer::singleShot(pause, canvas, [canvas, weak] {
      if (std::shared_ptr<CadCanvas::RasterView> v = weak.lock()) v->retryWaiting = false;
      if (canvas) canvas->startRasterRenders();
    });
    return;
  }
  view.failedRounds = 0;
  showComposition(job, view);
  if (job.canvas->textCallback)
    job.canvas->textCallback(
        QStringLiteral("Imagem “%1”: a leitura falhou %2 vezes seguidas (%3) — a parte que "
                       "faltou fica em branco; mova ou aproxime o desenho para tentar de novo")
            .arg(job.title)
            .arg(kRetries + 1)
            .arg(*job.failure));
}

// On the GUI thread: one finished tile joins the request's composition image.
void receiveTile(const TileJob& job, const QImage& tile, bool last, const QString& failure) {
  std::shared_ptr<CadCanvas::RasterView> view = job.view.lock();
  if (!view || job.canvas.isNull() || view->generation.load() != job.generation) return;
  if (!failure.isEmpty()) {
    // A failed tile paints nothing over what is shown.
    if (job.failure->isEmpty()) *job.failure = failure;
    if (last) finishRequest(job, *view);
    job.canvas->update();
    return;
  }
  {
    QPainter p(&composition(job, *view));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(job.offset, tile);
  }
  showComposition(job, *view);
  if (last) finishRequest(job, *view);
  job.canvas->update();
}

void runTile(const TileJob& job) {
  {
    std::shared_ptr<CadCanvas::RasterView> view = job.view.lock();
    if (!view) return;
    // A newer request has superseded this one: nothing to read.
    if (view->generation.load() != job.generation) return;
  }
  QImage tile;
  QString failure;
  // A tile whose read throws is a failed tile: the request still counts it.
  if (!SemExcecao::executar(
          [&] {
            std::shared_ptr<RasterReader> reader = RasterReader::shared(job.path, job.epsg);
            if (!reader->ok) {
              failure = reader->error;
            } else {
              tile = reader->read(job.tileRect.translated(-job.shift), job.tileSize);
              failure = reader->readError;
            }
          },
          &failure))
    tile = QImage();
  if (tile.isNull()) {
    tile = QImage(job.tileSize, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
  }
  const bool last = job.remaining->fetch_sub(1) == 1;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app, [job, tile, last, failure] { receiveTile(job, tile, last, failure); },
      Qt::QueuedConnection);
}

}  // namespace

void CadCanvas::paintRaster(QPainter& p, RasterLayer& r) {
  if (r.recorte.width() <= 0 || r.recorte.height() <= 0) {
    paintRasterInteira(p, r);
    return;
  }
  p.save();
  const QRectF clip(
      toScreen(r.recorte.topLeft()),
      toScreen(QPointF(r.recorte.x() + r.recorte.width(), r.recorte.y() + r.recorte.height())));
  p.setClipRect(clip.normalized(), Qt::IntersectClip);
  paintRasterInteira(p, r);
  p.restore();
}

qint64 CadCanvas::printOnlineReadMs = 60000;

namespace {
// The longest side of a raster read for a sheet's ink judge.
constexpr int kJudgedSide = 1024;
}  // namespace

QSize CadCanvas::rasterPrintReadSize(double sw, double sh) {
  const double longest = std::max(sw, sh);
  const double f = longest > 0 ? std::min(1.0, 4096.0 / longest) : 1.0;
  const auto side = [f](double v) {
    const double t = std::trunc(v * f);
    return t >= 1 ? int(std::min(t, 4096.0)) : 1;
  };
  return QSize(side(sw), side(sh));
}

void CadCanvas::paintRasterInteira(QPainter& p, RasterLayer& r) {
  if (r.missing || r.bounds.width() <= 0 || r.bounds.height() <= 0 || !r.view) return;
  const QRectF visible =
      QRectF(toWorld(QPointF(0, 0)), toWorld(QPointF(width(), height()))).normalized();
  if (!visible.intersects(r.bounds)) return;
  const QPointF shift(r.shiftX, r.shiftY);
  if (printRendering) {
    const QRectF part = visible & r.bounds;
    const QRectF screen =
        QRectF(toScreen(part.topLeft()),
               toScreen(QPointF(part.x() + part.width(), part.y() + part.height())))
            .normalized();
    // A sheet judged for ink is judged by the pixels the picture paints (an all-white image,
    // or an online layer whose server does not answer, paints none), read smaller: a judge
    // asks only whether a pixel is not paper white.
    QSize size = rasterPrintReadSize(screen.width(), screen.height());
    if (InkProbe::judges(p) && std::max(size.width(), size.height()) > kJudgedSide)
      size = size.scaled(kJudgedSide, kJudgedSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage img;
    {
      std::shared_ptr<RasterReader> reader = RasterReader::shared(r.path, r.epsg);
      // Printing runs on the calling thread: an online layer whose server stalls is
      // left out once the limit passes, so the rest of the sheet still prints.
      const qint64 limit = Gdal::isDescriptor(r.path) ? printOnlineReadMs : 0;
      img = reader->read(part.translated(-shift), size, limit);
    }
    p.save();
    p.setOpacity(r.opacity);
    if (!img.isNull()) p.drawImage(screen, img);
    p.restore();
    return;
  }
  RasterView& v = *r.view;
  if (!v.image.isNull() && !fuzzyEqual(v.imageShift, shift)) v.image = QImage();
  if (!v.image.isNull()) {
    const QRectF screen = QRectF(toScreen(v.imageRect.topLeft()),
                                 toScreen(QPointF(v.imageRect.x() + v.imageRect.width(),
                                                  v.imageRect.y() + v.imageRect.height())))
                              .normalized();
    p.save();
    p.setOpacity(r.opacity);
    if (v.imageScale > 0 && std::abs(v.imageScale / viewScale - 1) < 0.001) {
      p.setRenderHint(QPainter::SmoothPixmapTransform, false);
      p.drawImage(screen.topLeft(), v.image);
    } else {
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.drawImage(screen, v.image);
    }
    p.restore();
  }
  // The containers are chunked: the raster's index is found by its address.
  int index = -1;
  const CadList<RasterLayer>& all = rasters;
  for (std::size_t i = 0; i < all.size() && index < 0; ++i)
    if (&all[i] == &r) index = int(i);
  if (index >= 0 && selectedRasters.count(index)) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor blue(QStringLiteral("#3794ff"));
    p.setPen(QPen(QBrush(blue), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF a = toScreen(r.bounds.topLeft());
    const QPointF b =
        toScreen(QPointF(r.bounds.x() + r.bounds.width(), r.bounds.y() + r.bounds.height()));
    p.drawRect(QRectF(a, b).normalized());
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    for (const QPointF& c : {a, b, QPointF(a.x(), b.y()), QPointF(b.x(), a.y())})
      p.drawRect(QRectF(c.x() - 4, c.y() - 4, 9, 9));
    p.restore();
  }
  const QRectF part = visible & r.bounds;
  if (!v.image.isNull() && std::abs(v.imageScale / viewScale - 1) < 0.02 &&
      v.imageRect.contains(part))
    return;
  if (v.pending && std::abs(v.requestedScale / viewScale - 1) < 0.02 &&
      v.requestedRect.contains(part))
    return;
  // A failed request asks again on its own pause.
  if (v.retryWaiting) return;
  v.dirty = true;
  if (!rasterRenderTimer) {
    rasterRenderTimer = new QTimer(this);
    rasterRenderTimer->setSingleShot(true);
    rasterRenderTimer->setInterval(70);
    QObject::connect(rasterRenderTimer, &QTimer::timeout, this, [this] { startRasterRenders(); });
  }
  if (!rasterRenderTimer->isActive()) rasterRenderTimer->start();
}

void CadCanvas::startRasterRenders() {
  const QRectF visible =
      QRectF(toWorld(QPointF(0, 0)), toWorld(QPointF(width(), height()))).normalized();
  const QRectF target = visible.adjusted(-visible.width() / 4, -visible.height() / 4,
                                         visible.width() / 4, visible.height() / 4);
  const double s = viewScale;
  const double fw = std::round(target.width() * s), fh = std::round(target.height() * s);
  if (!(fw <= 12000) || !(fh <= 12000)) return;
  const int W = std::max(1, int(fw)), H = std::max(1, int(fh));
  const double top = target.y() + target.height();
  for (RasterLayer& r : rasters) {
    if (!r.view || !r.view->dirty || r.view->retryWaiting || r.missing ||
        !layerShown(layerVisible, r.layer))
      continue;
    if (!onlineLayersEnabled() && Gdal::isDescriptor(r.path)) continue;
    ensurePools();
    RasterView& v = *r.view;
    v.dirty = false;
    v.pending = true;
    v.requestedScale = s;
    v.requestedRect = target;
    const std::int64_t g = v.generation.fetch_add(1) + 1;
    const bool online = Gdal::isDescriptor(r.path);
    const int n = online ? 2 : 1;
    auto remaining = std::make_shared<std::atomic<int>>(n * n);
    auto composition = std::make_shared<QImage>();
    auto failure = std::make_shared<QString>();
    QThreadPool* pool = online ? gOnlinePool : gLocalPool;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int x0 = i * W / n, x1 = (i + 1) * W / n;
        const int y0 = j * H / n, y1 = (j + 1) * H / n;
        TileJob job;
        job.canvas = this;
        job.view = r.view;
        job.path = r.path;
        job.epsg = r.epsg;
        job.shift = QPointF(r.shiftX, r.shiftY);
        job.scale = s;
        job.generation = g;
        job.target = target;
        job.full = QSize(W, H);
        job.tileRect = QRectF(target.x() + x0 / s, top - y1 / s, (x1 - x0) / s, (y1 - y0) / s);
        job.tileSize = QSize(std::max(1, x1 - x0), std::max(1, y1 - y0));
        job.offset = QPoint(x0, y0);
        job.remaining = remaining;
        job.composition = composition;
        job.failure = failure;
        job.title = r.title.isEmpty() ? r.layer : r.title;
        pool->start(QRunnable::create([job] { SemExcecao::executar([&job] { runTile(job); }); }));
      }
  }
}

bool CadCanvas::waitForRasterPools(int msecs) {
  if (!gLocalPool) return true;
  return gLocalPool->waitForDone(msecs) && gOnlinePool->waitForDone(msecs);
}

bool CadCanvas::rasterRenderSettled() const {
  if (rasterRenderTimer && rasterRenderTimer->isActive()) return false;
  const QRectF visible = visibleWorldRect();
  for (const RasterLayer& r : rasters) {
    if (!r.view || r.missing || r.bounds.width() <= 0 || r.bounds.height() <= 0) continue;
    if (!layerShown(layerVisible, r.layer) || !visible.intersects(r.bounds)) continue;
    const RasterView& v = *r.view;
    if (v.image.isNull() || v.pending || v.dirty ||
        !(std::abs(v.imageScale / viewScale - 1) < 0.02))
      return false;
  }
  return true;
}
