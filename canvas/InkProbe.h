#pragma once
// A paint device that keeps no pixels: it notes whether anything painted on it would put ink
// on white paper inside its page (a stroke, a fill, a text or a picture not all paper white),
// so that a sheet is judged at its output's resolution, by the painting the output gets,
// without rendering it.
#include <QPaintDevice>
#include <QSize>
#include <memory>

class QPainter;
class QRectF;

class InkProbe : public QPaintDevice {
 public:
  InkProbe(const QSize& pixels, int dpi);
  ~InkProbe() override;
  InkProbe(const InkProbe&) = delete;
  InkProbe& operator=(const InkProbe&) = delete;

  QPaintEngine* paintEngine() const override;
  // True once something painted would ink the page.
  bool inked() const;
  // True when `p` paints a probe: a picture painted there may be read smaller, since only
  // whether it has a pixel other than paper white counts.
  static bool judges(QPainter& p);

 protected:
  int metric(PaintDeviceMetric m) const override;

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
  QSize size_;
  int dpi_;
};
