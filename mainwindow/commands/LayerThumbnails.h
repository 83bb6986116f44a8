#pragma once
// Thumbnails (44 x 32) of the local rasters shown in the layers panel, one per file path
// for the life of the process, empty ones too. A missing one is read on a worker thread:
// the caller gets nothing at first and `ready` runs on the GUI thread once the picture is
// in the cache (unless `receiver` is gone by then).
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>

namespace LayerThumbnails {

// True when the cache holds the path (`image` gets the picture, maybe empty). Otherwise
// starts one read for the path (none when one is under way) and returns false.
bool lookup(const QString& path, const QRectF& storedBounds, QObject* receiver,
            std::function<void()> ready, QImage* image);
// The thumbnail of a raster file, read at once (what the worker runs).
QImage make(const QString& path, const QRectF& storedBounds);

}  // namespace LayerThumbnails
