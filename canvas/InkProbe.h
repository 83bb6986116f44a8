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
  // For a painter over a probe: `area` (the painter's coordinates) counts as ink, as a
  // photograph painted there would, without the picture being read. False when `p` does not
  // paint a probe.
  static bool markArea(QPainter& p, const QRectF& area);

 protected:
  int metric(PaintDeviceMetric m) const override;

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
  QSize size_;
  int dpi_;
};
