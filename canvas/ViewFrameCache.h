#pragma once
// A widget's drawing content kept as an image between frames, so that a pan drag
// shifts it and paints only the uncovered strips, and a wheel zoom shows it scaled
// until the exact frame follows a moment later. The widget says when the image may be
// reused (only it knows what can change its picture); this keeps the image, the view
// it shows and the timings that choose between a shift and a whole frame.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QTimer>

#include <cstdint>
#include <functional>

class QPainter;

class ViewFrameCache : public QObject {
 public:
  enum class Kind { Full, Shift, ZoomPreview };

  // The world's origin lands at (cx + x, cy + y) on the widget (logical pixels), at
  // `scale` widget pixels per world unit: a change of `x` or `y` alone moves the whole
  // picture by as much; (cx, cy) is the point the view is laid out around.
  struct View {
    double cx = 0, cy = 0, x = 0, y = 0, scale = 0;
  };

  // `paintWorld` paints the world into the kept image through the painter it is given
  // (clipped to one strip of a shift); `settled` asks the widget for the exact frame
  // after a wheel preview.
  ViewFrameCache(std::function<void(QPainter&)> paintWorld, std::function<void()> settled);

  // Paints the world of `view` into `frame` (widget size and ratio), reusing the kept
  // image when `reuse` (nothing but the view can have changed since it was painted) and,
  // for a shift, `mayShift` (the view moves by a pan). `around` fills what a scaled
  // preview leaves uncovered.
  Kind paintFrame(QImage& frame, const View& view, bool reuse, bool mayShift, const QColor& around);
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
  // How far from whole device pixels a pan may land and still shift the image (a view
  // kept in world units rounds its pixel moves).
  void setShiftTolerance(double pixels) { tolerance_ = pixels; }

 private:
  Kind choose(const QImage& frame, const View& view, bool reuse, bool mayShift, int* dx,
              int* dy) const;
  void paintWorld(const QRegion* strips);

  std::function<void(QPainter&)> paint_;
  std::function<void()> settled_;
  std::uint64_t generation_ = 1;
  QImage world_;
  std::uint64_t worldGeneration_ = 0;
  View worldView_;
  bool previewArmed_ = false;
  QTimer settle_;
  Kind lastKind_ = Kind::Full;
  QRegion lastStrips_;
  std::uint64_t fullFrames_ = 0;
  bool shiftAlways_ = false;
  double tolerance_ = 0;
  double fullMs_ = 0, shiftMs_ = 0;  // the last of each, drawing passes only
};
