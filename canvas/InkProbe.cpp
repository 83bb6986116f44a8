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
    shape(transform.map(path).boundingRect(), lays(brush));
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (inked || count <= 0) return;
    shape(transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect(),
          mode != PolylineMode && lays(brush));
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    if (inked || count <= 0) return;
    shape(transform.map(QPolygonF(QPolygon(QList<QPoint>(points, points + count)))).boundingRect(),
          mode != PolylineMode && lays(brush));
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

  // An area in device pixels, in the painter's opacity and clip.
  void area(const QRectF& device) {
    clipKnown = false;  // asked between painting calls: the painter's clip as it is now
    if (!inked && reaches(device)) inked = true;
  }

 private:
  QRectF page;
  QPen pen;
  QBrush brush;
  QTransform transform;
  bool clipKnown = false;
  bool clipped = false;
  QRectF clip;

  // A stroke of the pen around `bounds` (device pixels) and, when `filled`, its inside.
  void shape(QRectF bounds, bool filled) {
    const bool stroked = pen.style() != Qt::NoPen && lays(pen.brush());
    if (!stroked && !filled) return;
    if (stroked) {
      // A cosmetic pen is a device pixel wide; another, its width through the transform.
      const double k = std::sqrt(std::fabs(transform.determinant()));
      const double w = pen.isCosmetic() || pen.widthF() <= 0 ? 1.0 : pen.widthF() * k;
      bounds.adjust(-w / 2, -w / 2, w / 2, w / 2);
    }
    if (reaches(bounds)) inked = true;
  }

  // True when an area of device pixels meets the page inside the clip, painted opaque enough
  // to show. A line's area has no width: it still covers the pixels it crosses.
  bool reaches(QRectF r) {
    QPainter* p = painter();
    if (p && !(p->opacity() > 0)) return false;
    if (!clipKnown) {
      clipKnown = true;
      clipped = p && p->hasClipping();
      if (clipped) clip = p->combinedTransform().mapRect(p->clipBoundingRect());
    }
    r = r.normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
    const QRectF inside = clipped ? page.intersected(clip) : page;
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

bool InkProbe::markArea(QPainter& p, const QRectF& area) {
  auto* e = dynamic_cast<Engine*>(p.paintEngine());
  if (!e) return false;
  e->area(p.combinedTransform().mapRect(area));
  return true;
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
