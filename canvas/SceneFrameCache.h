#pragma once
// The canvas's drawing content (everything but the pointer's overlays) kept as an image
// between frames, so that a pan drag shifts it and paints only the uncovered strips,
// and a wheel zoom shows it scaled until the exact frame follows a moment later.
//
// The image is reused only when nothing but the pan or the wheel can have run since it
// was painted: the cache watches every event the application delivers and counts as a
// possible change any event other than painting, the canvas's own pan moves and its
// wheel turns (a key, a click, a timer, a queued call, a network or raster result...).
// Anything else paints the whole frame, and so does the end of the pan and the zoom.
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QTimer>

#include <cstdint>

class CadCanvas;

class SceneFrameCache : public QObject {
 public:
  enum class Kind { Full, Shift, ZoomPreview };

  explicit SceneFrameCache(CadCanvas* canvas);
  ~SceneFrameCache() override;

  // Paints the next frame of the canvas into `frame` (widget size and ratio).
  void paintFrame(QImage& frame);
  // The wheel is about to change the view: show the scaled image until it settles.
  void armZoomPreview();
  // Forget the image: the next frame is painted whole.
  void invalidate() { ++generation_; }

  // How the last frame was made, and the strips a shift painted (widget pixels).
  Kind lastKind() const { return lastKind_; }
  const QRegion& lastStrips() const { return lastStrips_; }
  // Frames painted whole so far.
  std::uint64_t fullFrames() const { return fullFrames_; }
  // A shift paints a pass per strip; where a whole frame costs less (a close view),
  // the pan paints whole frames. Tests and benchmarks shift whatever it costs.
  void setShiftAlways(bool on) { shiftAlways_ = on; }
  // How long after the last wheel turn the exact frame is painted (milliseconds).
  void setSettleMs(int ms) { settle_.setInterval(ms); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Kind choose(const QImage& frame, int* dx, int* dy) const;
  bool interleavedStagesIdle() const;
  void paintWorld(const QRegion* strips);

  CadCanvas* canvas_;
  std::uint64_t generation_ = 1;
  QImage world_;
  std::uint64_t worldGeneration_ = 0;
  double worldPanX_ = 0, worldPanY_ = 0, worldScale_ = 0;
  bool previewArmed_ = false;
  QTimer settle_;
  Kind lastKind_ = Kind::Full;
  QRegion lastStrips_;
  std::uint64_t fullFrames_ = 0;
  bool watching_ = false;  // no application, no events seen: nothing is reused
  bool shiftAlways_ = false;
  double fullMs_ = 0, shiftMs_ = 0;  // the last of each, drawing passes only
};
