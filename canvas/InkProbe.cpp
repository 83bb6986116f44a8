#include "canvas/InkProbe.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
bool paperWhite(QRgb c) {
  return (c & 0xffffff) == 0xffffff;
}

// True when a brush lays colour other than paper white.
bool lays(const QBrush& b) {
  switch (b.style()) {
    case Qt::NoBrush:
      return false;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern:
    case Qt::TexturePattern:
      return true;  // judged as ink: their colours vary over the area
    default:
      return b.color().alpha() > 0 && !paperWhite(b.color().rgb());
  }
}

// True when some pixel of `sr` in the picture is neither transparent nor paper white.
bool picturesInk(const QImage& image, const QRectF& sr) {
  const QRect r = sr.toAlignedRect().intersected(image.rect());
  if (r.isEmpty()) return false;
  const QImage part = image.copy(r).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < part.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(part.constScanLine(y));
    for (int x = 0; x < part.width(); ++x)
      if (qAlpha(row[x]) > 0 && !paperWhite(row[x])) return true;
  }
  return false;
}
}  // namespace

class InkProbe::Engine : public QPaintEngine {
 public:
  Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool inked = false;

  bool begin(QPaintDevice* d) override {
    page = QRectF(0, 0, d->width(), d->height());
    return true;
  }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyPen) pen = s.pen();
    if (f & DirtyBrush) brush = s.brush();
    if (f & DirtyTransform) transform = s.transform();
    if (f & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled | DirtyTransform))
      clipKnown = false;
  }

  void drawPath(const QPainterPath& path) override {
    if (inked || path.isEmpty()) return;
    const QPainterPath device = transform.map(path);
    shape(device, device.toSubpathPolygons(), false, lays(brush));
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (inked || count <= 0) return;
    polygon(transform.map(QPolygonF(QList<QPointF>(points, points + count))), mode);
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    if (inked || count <= 0) return;
    polygon(transform.map(QPolygonF(QPolygon(QList<QPoint>(points, points + count)))), mode);
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    if (!inked && reaches(transform.mapRect(r)) && picturesInk(pm.toImage(), sr)) inked = true;
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags) override {
    if (!inked && reaches(transform.mapRect(r)) && picturesInk(image, sr)) inked = true;
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override {
    if (!inked && reaches(transform.mapRect(r)) && picturesInk(pm.toImage(), pm.rect()))
      inked = true;
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    if (inked || !lays(pen.brush()) || pen.style() == Qt::NoPen) return;
    const QString text = item.text();
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); })) return;
    const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    if (reaches(transform.mapRect(box))) inked = true;
  }

 private:
  QRectF page;
  QPen pen;
  QBrush brush;
  QTransform transform;
  bool clipKnown = false;
  bool clipped = false;
  QRectF clip;

  void polygon(const QPolygonF& device, PolygonDrawMode mode) {
    const bool filled = mode != PolylineMode && lays(brush);
    QPainterPath area;
    if (filled) area.addPolygon(device);
    area.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    shape(area, {device}, mode != PolylineMode, filled);
  }

  // A stroke of the pen along the lines (device pixels) and, when `filled`, the inside of
  // `area`: ink where the line or the fill meets the page, not where its bounding box does (the
  // outline of a property larger than the sheet passes all around it).
  void shape(const QPainterPath& area, const QList<QPolygonF>& lines, bool closed, bool filled) {
    const bool stroked = pen.style() != Qt::NoPen && lays(pen.brush());
    if (!stroked && !filled) return;
    // A cosmetic pen is a device pixel wide; another, its width through the transform.
    const double k = std::sqrt(std::fabs(transform.determinant()));
    const double w = !stroked                                ? 0.0
                     : pen.isCosmetic() || pen.widthF() <= 0 ? 1.0
                                                             : pen.widthF() * k;
    QRectF bounds;
    for (const QPolygonF& l : lines) bounds |= l.boundingRect();
    bounds.adjust(-w / 2, -w / 2, w / 2, w / 2);
    if (!reaches(bounds)) return;
    const QRectF inside = insideRect();
    if (filled && area.intersects(inside)) {
      inked = true;
      return;
    }
    if (!stroked) return;
    // A line's pixels lie within half its width (and half a pixel) of it.
    const double m = w / 2 + 0.5;
    const QRectF near = inside.adjusted(-m, -m, m, m);
    for (const QPolygonF& l : lines) {
      for (int i = 0; i + 1 < l.size(); ++i)
        if (segmentMeets(l[i], l[i + 1], near)) {
          inked = true;
          return;
        }
      if (l.size() == 1 && near.contains(l[0])) {
        inked = true;  // a dot
        return;
      }
      if (closed && l.size() > 2 && segmentMeets(l.last(), l.first(), near)) {
        inked = true;
        return;
      }
    }
  }

  // Whether the segment a-b passes through the rectangle (Liang-Barsky).
  static bool segmentMeets(const QPointF& a, const QPointF& b, const QRectF& r) {
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
        !std::isfinite(b.y()))
      return false;
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const auto edge = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    return edge(-dx, a.x() - r.left()) && edge(dx, r.right() - a.x()) &&
           edge(-dy, a.y() - r.top()) && edge(dy, r.bottom() - a.y());
  }

  // The page inside the painter's clip, in device pixels.
  QRectF insideRect() {
    QPainter* p = painter();
    if (!clipKnown) {
      clipKnown = true;
      clipped = p && p->hasClipping();
      if (clipped) clip = p->combinedTransform().mapRect(p->clipBoundingRect());
    }
    return clipped ? page.intersected(clip) : page;
  }

  // True when an area of device pixels meets the page inside the clip, painted opaque enough
  // to show. A line's area has no width: it still covers the pixels it crosses.
  bool reaches(QRectF r) {
    QPainter* p = painter();
    if (p && !(p->opacity() > 0)) return false;
    r = r.normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
    const QRectF inside = insideRect();
    return std::isfinite(r.left()) && std::isfinite(r.right()) && std::isfinite(r.top()) &&
           std::isfinite(r.bottom()) && r.intersects(inside);
  }
};

InkProbe::InkProbe(const QSize& pixels, int dpi)
    : engine_(std::make_unique<Engine>()), size_(pixels), dpi_(std::max(1, dpi)) {}

InkProbe::~InkProbe() = default;

QPaintEngine* InkProbe::paintEngine() const {
  return engine_.get();
}

bool InkProbe::inked() const {
  return engine_->inked;
}

bool InkProbe::judges(QPainter& p) {
  return dynamic_cast<Engine*>(p.paintEngine()) != nullptr;
}

int InkProbe::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      return int(std::lround(size_.width() * 25.4 / dpi_));
    case PdmHeightMM:
      return int(std::lround(size_.height() * 25.4 / dpi_));
    case PdmNumColors:
      return INT_MAX;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return dpi_;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(QPaintDevice::devicePixelRatioFScale());
    default:
      return QPaintDevice::metric(m);
  }
}
