#include "canvas/ViewFrameCache.h"

#include <QElapsedTimer>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
// Moves the image's pixels by (dx, dy) device pixels; what moves out is lost and the
// uncovered strips keep old pixels, to be painted over.
void shiftPixels(QImage& img, int dx, int dy) {
  const int W = img.width(), H = img.height();
  const int w = W - std::abs(dx), rows = H - std::abs(dy);
  if (w <= 0 || rows <= 0) return;
  const qsizetype bpl = img.bytesPerLine();
  uchar* bits = img.bits();
  const int from = dx > 0 ? 0 : -dx, to = dx > 0 ? dx : 0;
  const std::size_t bytes = std::size_t(w) * 4;
  auto row = [&](int y) {
    std::memmove(bits + (y + dy) * bpl + to * 4, bits + y * bpl + from * 4, bytes);
  };
  if (dy > 0) {
    for (int y = H - 1 - dy; y >= 0; --y) row(y);
  } else {
    for (int y = -dy; y < H; ++y) row(y);
  }
}
}  // namespace

ViewFrameCache::ViewFrameCache(std::function<void(QPainter&)> paintWorld,
                               std::function<void()> settled)
    : QObject(nullptr), paint_(std::move(paintWorld)), settled_(std::move(settled)) {
  settle_.setSingleShot(true);
  settle_.setInterval(80);
  connect(&settle_, &QTimer::timeout, this, [this] {
    previewArmed_ = false;
    if (settled_) settled_();
  });
}

void ViewFrameCache::armZoomPreview() {
  if (world_.isNull() || worldGeneration_ != generation_) return;
  previewArmed_ = true;
  settle_.start();
}

ViewFrameCache::Kind ViewFrameCache::choose(const QImage& frame, const View& v, bool reuse,
                                            bool mayShift, int* dx, int* dy) const {
  if (!reuse || world_.isNull() || world_.size() != frame.size() ||
      world_.devicePixelRatio() != frame.devicePixelRatio() || worldGeneration_ != generation_)
    return Kind::Full;
  if (previewArmed_) return worldView_.scale > 0 && v.scale > 0 ? Kind::ZoomPreview : Kind::Full;
  if (!mayShift || v.scale != worldView_.scale || v.cx != worldView_.cx || v.cy != worldView_.cy)
    return Kind::Full;
  // Whole device pixels only: anything else would resample the picture.
  const double dpr = frame.devicePixelRatio();
  const double lx = v.x - worldView_.x, ly = v.y - worldView_.y;
  const double rx = std::round(lx), ry = std::round(ly);
  if (dpr != std::round(dpr) || !(std::abs(lx - rx) <= tolerance_) ||
      !(std::abs(ly - ry) <= tolerance_))
    return Kind::Full;
  *dx = int(rx * dpr);
  *dy = int(ry * dpr);
  if (std::abs(*dx) >= frame.width() || std::abs(*dy) >= frame.height()) return Kind::Full;
  if (!shiftAlways_ && shiftMs_ > 0 && shiftMs_ >= fullMs_) return Kind::Full;
  return Kind::Shift;
}

void ViewFrameCache::paintWorld(const QRegion* strips) {
  QPainter w(&world_);
  if (strips) w.setClipRegion(*strips);
  paint_(w);
}

ViewFrameCache::Kind ViewFrameCache::paintFrame(QImage& frame, const View& v, bool reuse,
                                                bool mayShift, const QColor& around) {
  int dx = 0, dy = 0;
  const Kind kind = choose(frame, v, reuse, mayShift, &dx, &dy);
  lastStrips_ = QRegion();
  if (kind == Kind::Full) {
    if (world_.size() != frame.size() || world_.devicePixelRatio() != frame.devicePixelRatio()) {
      world_ = QImage(frame.size(), QImage::Format_ARGB32_Premultiplied);
      world_.setDevicePixelRatio(frame.devicePixelRatio());
    }
    ++fullFrames_;
    previewArmed_ = false;
    settle_.stop();
    // Read before painting: whatever the painting itself sets off counts as a change.
    worldGeneration_ = generation_;
    if (v.scale != worldView_.scale) shiftMs_ = 0;  // another view: the shift's cost is unknown
    QElapsedTimer t;
    t.start();
    paintWorld(nullptr);
    fullMs_ = t.nsecsElapsed() / 1e6;
    worldView_ = v;
  } else if (kind == Kind::Shift) {
    QElapsedTimer t;
    t.start();
    shiftPixels(world_, dx, dy);
    const double dpr = frame.devicePixelRatio();
    const int W = int(std::lround(frame.width() / dpr)), H = int(std::lround(frame.height() / dpr));
    const int lx = int(dx / dpr), ly = int(dy / dpr);
    if (lx > 0)
      lastStrips_ += QRect(0, 0, lx, H);
    else if (lx < 0)
      lastStrips_ += QRect(W + lx, 0, -lx, H);
    if (ly > 0)
      lastStrips_ += QRect(0, 0, W, ly);
    else if (ly < 0)
      lastStrips_ += QRect(0, H + ly, W, -ly);
    // One rectangle at a time: the passes skip what cannot reach its bounds.
    for (const QRect& r : lastStrips_) {
      const QRegion one(r);
      paintWorld(&one);
    }
    shiftMs_ = t.nsecsElapsed() / 1e6;
    // Where the shifted picture now lies: the view's own place but for the rounding the
    // tolerance lets through, which then counts in the next move instead of adding up.
    if (tolerance_ > 0) {
      worldView_.x += std::round(v.x - worldView_.x);
      worldView_.y += std::round(v.y - worldView_.y);
    } else {
      worldView_.x = v.x;
      worldView_.y = v.y;
    }
  }
  lastKind_ = kind;

  QPainter f(&frame);
  if (kind == Kind::ZoomPreview) {
    // The last picture mapped from its view to the current one; around it the
    // background, until the exact frame follows.
    const double W = frame.width() / frame.devicePixelRatio();
    const double H = frame.height() / frame.devicePixelRatio();
    f.fillRect(QRectF(0, 0, W, H), around);
    const double k = v.scale / worldView_.scale;
    f.translate(v.cx + v.x, v.cy + v.y);
    f.scale(k, k);
    f.translate(-(worldView_.cx + worldView_.x), -(worldView_.cy + worldView_.y));
    f.drawImage(QPointF(0, 0), world_);
  } else {
    f.setCompositionMode(QPainter::CompositionMode_Source);
    f.drawImage(QPointF(0, 0), world_);
  }
  f.end();
  return kind;
}
