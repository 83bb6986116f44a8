#pragma once
// The canvas's drawing content (everything but the pointer's overlays) kept as an image
// between frames (ViewFrameCache.h), so that a pan drag shifts it and paints only the
// uncovered strips, and a wheel zoom shows it scaled until the exact frame follows.
//
// The image is reused only when nothing but the pan or the wheel can have run since it
// was painted: the cache watches every event the application delivers and counts as a
// possible change any event other than painting, the canvas's own pan moves and its
// wheel turns (a key, a click, a timer, a queued call, a network or raster result...).
// Anything else paints the whole frame, and so does the end of the pan and the zoom.
#include <QImage>
#include <QObject>
#include <QRegion>

#include <cstdint>

#include "canvas/ViewFrameCache.h"

class CadCanvas;

class SceneFrameCache : public QObject {
 public:
  using Kind = ViewFrameCache::Kind;

  explicit SceneFrameCache(CadCanvas* canvas);
  ~SceneFrameCache() override;

  // Paints the next frame of the canvas into `frame` (widget size and ratio).
  void paintFrame(QImage& frame);
  // The wheel is about to change the view: show the scaled image until it settles.
  void armZoomPreview() { core_.armZoomPreview(); }
  // Forget the image: the next frame is painted whole.
  void invalidate() { core_.invalidate(); }

  // How the last frame was made, and the strips a shift painted (widget pixels).
  Kind lastKind() const { return core_.lastKind(); }
  const QRegion& lastStrips() const { return core_.lastStrips(); }
  // Frames painted whole so far.
  std::uint64_t fullFrames() const { return core_.fullFrames(); }
  // A shift paints a pass per strip; where a whole frame costs less (a close view),
  // the pan paints whole frames. Tests and benchmarks shift whatever it costs.
  void setShiftAlways(bool on) { core_.setShiftAlways(on); }
  // How long after the last wheel turn the exact frame is painted (milliseconds).
  void setSettleMs(int ms) { core_.setSettleMs(ms); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool interleavedStagesIdle() const;

  CadCanvas* canvas_;
  ViewFrameCache core_;
  bool watching_ = false;  // no application, no events seen: nothing is reused
};
