#include "canvas/SceneFrameCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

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

// As a painter on the widget starts.
void startLikeWidget(QPainter& p, const CadCanvas& c) {
  p.setFont(c.font());
  p.setPen(c.palette().color(c.foregroundRole()));
  p.setBackground(c.palette().brush(c.backgroundRole()));
}
}  // namespace

SceneFrameCache::SceneFrameCache(CadCanvas* canvas) : QObject(nullptr), canvas_(canvas) {
  settle_.setSingleShot(true);
  settle_.setInterval(80);
  connect(&settle_, &QTimer::timeout, this, [this] {
    previewArmed_ = false;
    canvas_->update();
  });
  watching_ = QCoreApplication::instance() != nullptr;
  if (watching_) QCoreApplication::instance()->installEventFilter(this);
}

SceneFrameCache::~SceneFrameCache() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool SceneFrameCache::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
      break;  // painting changes nothing the image shows
    case QEvent::MouseMove:
      // The pan's own moves; a window only routes them to a widget, checked there.
      if (!(watched == canvas_ && canvas_->panning && !canvas_->dragging) &&
          !qobject_cast<QWindow*>(watched))
        ++generation_;
      break;
    case QEvent::Wheel:
      if (watched != canvas_ && !qobject_cast<QWindow*>(watched)) ++generation_;
      break;
    default:
      ++generation_;
  }
  return false;
}

void SceneFrameCache::armZoomPreview() {
  if (world_.isNull() || worldGeneration_ != generation_) return;
  previewArmed_ = true;
  settle_.start();
}

// The tool previews painted between the drawing's passes follow the pointer; while one
// of them is on, the drawing's image would hold a stale preview.
bool SceneFrameCache::interleavedStagesIdle() const {
  switch (canvas_->toolMode) {
    case ToolMode::TablePlacement:
    case ToolMode::MoveTarget:
    case ToolMode::CopyTarget:
    case ToolMode::ScaleReference:
    case ToolMode::ScaleTarget:
    case ToolMode::MatchObjectApply:
    case ToolMode::MatchPoint:
    case ToolMode::MatchPointApply:
    case ToolMode::RotateTarget:
    case ToolMode::Paste:
      return false;
    default:
      return !canvas_->roadDrawing;
  }
}

SceneFrameCache::Kind SceneFrameCache::choose(const QImage& frame, int* dx, int* dy) const {
  if (!watching_ || world_.isNull() || world_.size() != frame.size() ||
      world_.devicePixelRatio() != frame.devicePixelRatio() || worldGeneration_ != generation_ ||
      canvas_->printRendering || !interleavedStagesIdle())
    return Kind::Full;
  const CadCanvas& c = *canvas_;
  if (previewArmed_) return worldScale_ > 0 && c.viewScale > 0 ? Kind::ZoomPreview : Kind::Full;
  if (!c.panning || c.dragging || c.viewScale != worldScale_) return Kind::Full;
  // Layer symbols painted under a clip do not match their whole-frame pixels yet.
  if (!c.layerSymbols.isEmpty()) return Kind::Full;
  // Whole device pixels only: anything else would resample the picture.
  const double dpr = frame.devicePixelRatio();
  const double lx = c.panX - worldPanX_, ly = c.panY - worldPanY_;
  if (dpr != std::round(dpr) || lx != std::round(lx) || ly != std::round(ly)) return Kind::Full;
  *dx = int(lx * dpr);
  *dy = int(ly * dpr);
  if (std::abs(*dx) >= frame.width() || std::abs(*dy) >= frame.height()) return Kind::Full;
  if (!shiftAlways_ && shiftMs_ > 0 && shiftMs_ >= fullMs_) return Kind::Full;
  return Kind::Shift;
}

void SceneFrameCache::paintWorld(const QRegion* strips) {
  QPainter w(&world_);
  startLikeWidget(w, *canvas_);
  if (strips) w.setClipRegion(*strips);
  canvas_->paintSceneWorld(w);
}

void SceneFrameCache::paintFrame(QImage& frame) {
  int dx = 0, dy = 0;
  const Kind kind = choose(frame, &dx, &dy);
  lastStrips_ = QRegion();
  CadCanvas& c = *canvas_;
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
    if (c.viewScale != worldScale_) shiftMs_ = 0;  // another view: the shift's cost is unknown
    QElapsedTimer t;
    t.start();
    paintWorld(nullptr);
    fullMs_ = t.nsecsElapsed() / 1e6;
    worldPanX_ = c.panX;
    worldPanY_ = c.panY;
    worldScale_ = c.viewScale;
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
    worldPanX_ = c.panX;
    worldPanY_ = c.panY;
  }
  lastKind_ = kind;

  QPainter f(&frame);
  startLikeWidget(f, c);
  if (kind == Kind::ZoomPreview) {
    // The last drawing's picture mapped from its view to the current one; around it,
    // the background, until the exact frame follows.
    const bool white = c.viewAppearance().whiteBackground;
    f.fillRect(c.rect(), white ? Qt::white : Qt::black);
    const double k = c.viewScale / worldScale_;
    const double hx = c.width() / 2.0, hy = c.height() / 2.0;
    f.save();
    f.translate(hx + c.panX, hy + c.panY);
    f.scale(k, k);
    f.translate(-(hx + worldPanX_), -(hy + worldPanY_));
    f.drawImage(QPointF(0, 0), world_);
    f.restore();
  } else {
    f.setCompositionMode(QPainter::CompositionMode_Source);
    f.drawImage(QPointF(0, 0), world_);
    f.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  c.paintSceneOverlays(f);
}
