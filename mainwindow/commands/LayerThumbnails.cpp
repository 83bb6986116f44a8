/*
 * Makes raster thumbnails on worker threads and keeps them in a cache keyed by path. A lookup
 * answers from the cache or marks the path as under way and queues a read; the finished picture
 * returns through the event loop, where the cache and the mark are updated together. Failed reads
 * are cached as empty images, so they are not tried again.
 */
#include "mainwindow/commands/LayerThumbnails.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace LayerThumbnails {
namespace {
// GUI thread only: the workers hand their pictures back through the event loop.
QHash<QString, QImage>& cache() {
  static QHash<QString, QImage> c;
  return c;
}
QSet<QString>& underWay() {
  static QSet<QString> s;
  return s;
}
}  // namespace

QImage make(const QString& path, const QRectF& storedBounds) {
  // Written as !(x > 0) so that NaN sizes are refused along with zero and negative ones.
  if (path.isEmpty() || !(storedBounds.width() > 0) || !(storedBounds.height() > 0) ||
      !Gdal::available())
    return {};
  RasterReader reader(path, 0);
  if (!reader.ok) return {};
  const QRectF area =
      reader.bounds.width() > 0 && reader.bounds.height() > 0 ? reader.bounds : storedBounds;
  const QImage read = reader.read(area, QSize(44, 32));
  if (read.isNull()) return {};
  QImage out(44, 32, QImage::Format_ARGB32);
  out.fill(QColor(0x10, 0x14, 0x0f));
  QPainter p(&out);
  p.drawImage(0, 0, read);
  return out;
}

bool lookup(const QString& path, const QRectF& storedBounds, QObject* receiver,
            std::function<void()> ready, QImage* image) {
  const auto it = cache().constFind(path);
  if (it != cache().constEnd()) {
    if (image) *image = *it;
    return true;
  }
  // A caller arriving during a read is not queued: its `ready` is dropped, and the first caller's
  // is the one that runs.
  if (underWay().contains(path)) return false;
  underWay().insert(path);
  QPointer<QObject> guard(receiver);
  WorkerPool::shared()->start([path, storedBounds, guard, ready] {
    // A picture that cannot be made (memory) is none: the layer is listed without it.
    const QImage picture = SemExcecao::valor([&] { return make(path, storedBounds); });
    SemExcecao::executar([&] {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [path, picture, guard, ready] {
            // Cache first, callback last: a `ready` that looks the path up again then finds it.
            // The picture is stored even if the receiver has gone.
            cache().insert(path, picture);
            underWay().remove(path);
            if (guard && ready) ready();
          },
          Qt::QueuedConnection);
    });
  });
  return false;
}

}  // namespace LayerThumbnails
