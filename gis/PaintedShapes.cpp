/*
 * Runs the canvas's table painter on a device that has no pixels and records what it draws as
 * polylines and texts in drawing metres. ofTable() sets up a canvas view and a painter; the
 * painter's calls land in the engine, which maps each point through the painter's transform and
 * then back through the same view. The view, the scale and the mapping must therefore be set
 * before painting starts and stay unchanged until it ends.
 */
#include "gis/PaintedShapes.h"

#include "canvas/CadCanvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace PaintedShapes {

namespace {

class Engine : public QPaintEngine {
 public:
  // Claiming all features makes the painter hand over coordinates untransformed, which is why w()
  // applies the transform. `out` is not owned and must outlive the engine.
  explicit Engine(Shapes* out) : QPaintEngine(QPaintEngine::AllFeatures), out_(out) {}
  // Must be set before the first draw call: calling an empty std::function throws.
  std::function<QPointF(const QPointF&)> toWorld;
  double pxPerMetre = 1;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  // Draw calls carry no pen or transform, so the latest ones are kept here; only the parts flagged
  // dirty are taken.
  void updateState(const QPaintEngineState& s) override {
    if (s.state() & DirtyTransform) xf_ = s.transform();
    if (s.state() & DirtyPen) pen_ = s.pen();
    if (s.state() & DirtyFont) font_ = s.font();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawLines(const QLineF* lines, int n) override {
    // Only strokes are recorded: a shape that is filled without a pen leaves nothing.
    if (pen_.style() == Qt::NoPen) return;
    for (int i = 0; i < n; ++i) out_->lines.push_back({w(lines[i].p1()), w(lines[i].p2())});
  }
  void drawRects(const QRectF* rects, int n) override {
    if (pen_.style() == Qt::NoPen) return;
    for (int i = 0; i < n; ++i) {
      const QRectF& r = rects[i];
      // Each corner is mapped by itself, so a rotated rectangle keeps its shape.
      out_->lines.push_back(
          {w(r.topLeft()), w(r.topRight()), w(r.bottomRight()), w(r.bottomLeft()), w(r.topLeft())});
    }
  }
  void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override {
    if (pen_.style() == Qt::NoPen || n < 2) return;
    std::vector<QPointF> v;
    for (int i = 0; i < n; ++i) v.push_back(w(pts[i]));
    // A triangle becomes four points, while an open polyline of three stays at three.
    if (mode != PolylineMode) v.push_back(v.front());
    out_->lines.push_back(v);
  }
  void drawTextItem(const QPointF& p, const QTextItem& ti) override {
    const QString text = ti.text();
    if (text.trimmed().isEmpty()) return;
    Text t;
    t.baseline = w(p);
    t.text = text;
    // Pixels back to metres: capitals 300 px high at 200 px per metre give 1.5.
    t.height = QFontMetricsF(ti.font()).capHeight() / pxPerMetre;
    t.color = pen_.color();
    out_->texts.push_back(t);
  }

 private:
  QPointF w(const QPointF& p) const { return toWorld(xf_.map(p)); }
  Shapes* out_;
  QTransform xf_;
  QPen pen_;
  QFont font_;
};

// A paint device as large as a table can be at the scale used.
class Device : public QPaintDevice {
 public:
  explicit Device(Engine* e) : engine_(e) {}
  QPaintEngine* paintEngine() const override { return engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
        return 1 << 26;
      case PdmWidthMM:
      case PdmHeightMM:
        // The product is a double, since in int it would overflow; the result, 17755886 mm, agrees
        // with the 96 dpi below.
        return int((1 << 26) * 25.4 / 96);
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  Engine* engine_;
};

}  // namespace

Shapes ofTable(const CadCanvas::TableEntity& table) {
  Shapes out;
  // A scale that keeps the fonts inside the painter's limits and the pixel rounding small.
  const double th = std::isfinite(table.textHeight) && table.textHeight > 0 ? table.textHeight : 1;
  // Text height 8 gives 50 px per metre; 2 would give 200 and is held at 100, as is a zero or
  // non-finite height, read as 1.
  const double scale = std::clamp(400.0 / th, 1e-3, 100.0);
  CadCanvas c;
  c.resize(1000, 1000);
  c.viewScale = scale;
  // The table's corner at the device's origin, so that its rows are all on the device.
  c.panX = -500.0 - table.originX * scale;
  // 500 is half the canvas side set above, so the two change together. The sign differs from panX
  // because northing grows upwards and device y downwards.
  c.panY = -500.0 + table.originY * scale;
  Engine engine(&out);
  engine.pxPerMetre = scale;
  // Holds the canvas by reference, so `c` has to live until painting is over.
  engine.toWorld = [&c](const QPointF& s) { return c.toWorld(s); };
  Device dev(&engine);
  QPainter p(&dev);
  c.drawTable(p, table);
  p.end();
  return out;
}

}  // namespace PaintedShapes
