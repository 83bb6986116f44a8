// The location sketch's picture area: layers, perimeter, labels, zoom and the composition.
#include "mainwindow/imagery/CroquiPreviewWidget.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "mainwindow/MainWindow.h"

namespace {

const QColor kBackground(0x0c, 0x0f, 0x12);
// In screen pixels. drawComposite() also uses it to work out how far the outline reaches beyond
// its vertices.
constexpr double kPerimeterPen = 3.0;

// The translucent fill goes first and the outline over it. The painter's state is saved and
// restored because labels are drawn next with the same painter.
void drawPerimeter(QPainter& p, const QPolygonF& poly, double penWidth) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 30, 30, 90));
  p.drawPolygon(poly, Qt::OddEvenFill);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 0, 0, 220), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.drawPolygon(poly);
  p.restore();
}

// Degrees of longitude per image pixel: the smaller the value, the sharper the layer.
double layerResolution(const CroquiPreviewWidget::Layer& l) {
  return l.bounds.width() / std::max(1, l.image.width());
}

// A layer whose screen size is at most 4096 px a side is drawn from a scaled copy.
QSize screenSize(const QRectF& target) {
  // Rounded to whole pixels and never below 1, so a layer zoomed down to almost nothing still has
  // a valid size to scale to.
  return QSize(std::max(1, int(std::lround(target.width()))),
               std::max(1, int(std::lround(target.height()))));
}

bool scalable(const QRectF& target) {
  const QSize size = screenSize(target);
  return size.width() <= 4096 && size.height() <= 4096;
}

// Keeps one scaled copy per layer, for the last size asked. A pan leaves the size alone and reuses
// it, while a zoom step scales anew. The aspect ratio is ignored because the target already
// follows from the geographic box.
const QPixmap& scaledLayer(CroquiPreviewWidget::Layer& l, const QRectF& target) {
  const QSize size = screenSize(target);
  if (l.scaledCache.isNull() || l.scaledSize != size) {
    l.scaledCache = l.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    l.scaledSize = size;
  }
  return l.scaledCache;
}

// Places equal but for the last bits that adding whole pixels to an offset rounds away: the
// drawing's fixed-point positions are coarser than this by five orders of magnitude.
bool near(double a, double b) {
  return std::abs(a - b) <= 1e-10;
}

// Tells whether two frames would show the same pixels apart from a whole-pixel shift. The area,
// the pixels and the label extent are results of composing and are not compared.
bool samePlaces(const CroquiPreviewWidget::LayerComposite& a,
                const CroquiPreviewWidget::LayerComposite& b) {
  if (a.places.size() != b.places.size() || a.pictures != b.pictures ||
      a.outline.size() != b.outline.size())
    return false;
  // Equal text lists also mean equally many centres, since drawComposite() adds one of each per
  // label; the loop below relies on that for its index.
  if (a.labelTexts != b.labelTexts || a.labelScales != b.labelScales ||
      a.labelTarget != b.labelTarget || a.labelFont != b.labelFont)
    return false;
  for (std::size_t i = 0; i < a.labelCentres.size(); ++i)
    if (!near(a.labelCentres[i].x(), b.labelCentres[i].x()) ||
        !near(a.labelCentres[i].y(), b.labelCentres[i].y()))
      return false;
  for (qsizetype i = 0; i < a.outline.size(); ++i)
    if (!near(a.outline[i].x(), b.outline[i].x()) || !near(a.outline[i].y(), b.outline[i].y()))
      return false;
  for (std::size_t i = 0; i < a.places.size(); ++i) {
    const QRectF &x = a.places[i], &y = b.places[i];
    // The rounded size is compared as well: widths of 100.49999999999 and 100.50000000001 are
    // near, yet scale to 100 and 101 pixels.
    if (!near(x.x(), y.x()) || !near(x.y(), y.y()) || !near(x.width(), y.width()) ||
        !near(x.height(), y.height()) || screenSize(x) != screenSize(y))
      return false;
  }
  return true;
}

}  // namespace

CroquiPreviewWidget::CroquiPreviewWidget() : QWidget(nullptr) {
  setMouseTracking(true);
  // Every frame paints each pixel itself; the window background under it would be wasted.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(640, 447);
}

CroquiPreviewWidget::~CroquiPreviewWidget() = default;

// With bounds starting at -50 and 0.02 wide, on an image of 1000 columns, longitude -49.99 falls
// on column 500. Rows count down from the north edge. Without an image the result is (0, 0), which
// is also a real corner, so callers that care test the image first.
QPointF CroquiPreviewWidget::geoToPixel(const QPointF& geo) const {
  if (baseImage.isNull() || baseBounds.width() <= 0 || baseBounds.height() <= 0) return {};
  return {
      (geo.x() - baseBounds.x()) / baseBounds.width() * baseImage.width(),
      (baseBounds.y() + baseBounds.height() - geo.y()) / baseBounds.height() * baseImage.height()};
}

// The inverse path: screen to image pixel through offset and scale, then to degrees. It is not
// clamped, so a point beside the base image gives a place outside its bounds.
QPointF CroquiPreviewWidget::screenToGeo(const QPointF& screen) const {
  if (baseImage.isNull() || scale <= 0) return {};
  const QPointF px = (screen - offset) / scale;
  return {baseBounds.x() + px.x() / baseImage.width() * baseBounds.width(),
          baseBounds.y() + baseBounds.height() - px.y() / baseImage.height() * baseBounds.height()};
}

QPointF CroquiPreviewWidget::viewCentre() const {
  return screenToGeo(QPointF(width() / 2.0, height() / 2.0));
}

// Unlike viewCentre(), this is clamped to the base image.
QRectF CroquiPreviewWidget::visibleBounds() const {
  return MainWindow::computeVisibleGeographicBounds(QSizeF(baseImage.size()), QSizeF(size()),
                                                    offset, scale, baseBounds);
}

// Degrees of longitude per screen pixel: a base 0.02 wide with 1000 columns at scale 2 gives
// 0.00001. Zero means that there is no picture.
double CroquiPreviewWidget::currentDegreesPerPixel() const {
  if (baseImage.isNull() || scale <= 0) return 0;
  return baseBounds.width() / baseImage.width() / scale;
}

// The smaller ratio shows the whole image, centred: 1400 by 800 in a 700 by 500 widget gets scale
// 0.5 and a top margin of 50. The caller must have checked the image and the widget size. Setting
// fitted stops resizeEvent() from fitting again.
void CroquiPreviewWidget::fitView() {
  const double w = width(), h = height();
  fitted = true;
  scale = fitScale = std::min(w / baseImage.width(), h / baseImage.height());
  offset = QPointF((w - baseImage.width() * scale) / 2, (h - baseImage.height() * scale) / 2);
}

// Reset drops labels, layers and view; Replace drops the layers but keeps labels and view; Add
// keeps them all and puts one more layer in.
void CroquiPreviewWidget::setImage(const QPixmap& image, const QRectF& bounds, LoadMode mode) {
  bool remembered = false;
  QPointF c;
  double d = 0;
  // The view is remembered as a place and a ground resolution, and must be read before the base
  // changes: scale and offset have a meaning only relative to the current base image.
  if (!baseImage.isNull() && mode != Reset) {
    c = viewCentre();
    d = currentDegreesPerPixel();
    remembered = true;
  }
  if (mode == Reset) annotations.clear();
  if (mode != Add) layers.clear();
  Layer layer;
  layer.image = image;
  layer.bounds = bounds;
  // Records the age of a layer, which its position no longer tells after the sort by area.
  layer.sequence = ++layerSequence;
  layers.push_back(std::move(layer));
  // Largest first, so the smaller, more detailed layers are painted over it. The sort is stable,
  // so of two equal areas the newer one stays on top.
  std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
    return a.bounds.width() * a.bounds.height() > b.bounds.width() * b.bounds.height();
  });
  // The largest layer stays: it is what the others lie on.
  while (layers.size() > 6) {
    auto oldest =
        std::min_element(layers.begin() + 1, layers.end(),
                         [](const Layer& a, const Layer& b) { return a.sequence < b.sequence; });
    layers.erase(oldest);
  }
  // The largest layer defines the pixel grid on which scale, offset and geoToPixel() rest.
  baseImage = layers.front().image;
  baseBounds = layers.front().bounds;
  const double w = width(), h = height();
  if (remembered && d > 0 && w > 0 && h > 0) {
    fitScale = std::min(w / baseImage.width(), h / baseImage.height());
    // Gives the same ground resolution on the new base: 0.06 degrees over 1000 columns at a
    // remembered 0.00001 per pixel needs scale 6. The offset then puts the remembered place back
    // at the widget's centre, through the base set just above.
    scale = baseBounds.width() / baseImage.width() / d;
    offset = QPointF(w / 2, h / 2) - scale * geoToPixel(c);
  } else if (!baseImage.isNull() && w > 0 && h > 0) {
    fitView();
  }
  update();
}

// Labels keep their size relative to the ground. One made at 0.00002 degrees per pixel and drawn
// at 0.00001 gets factor 2, so size 14 becomes 28 pixels. Hit testing, screen drawing and the
// final sketch all use this box and so agree.
QRectF CroquiPreviewWidget::annotationBox(const Annotation& a, const QPointF& centre, double target,
                                          QFont* font, double* factor) const {
  const double reference = a.degreesPerPixel > 0
                               ? a.degreesPerPixel
                               : baseBounds.width() / std::max(1, baseImage.width());
  const double f = target > 0 ? reference / target : 1.0;
  QFont ft = this->font();
  ft.setBold(true);
  ft.setWeight(QFont::Bold);
  // The floor of 4 keeps the font size valid when zoomed far out: size 14 at factor 0.1 would
  // round to 1.
  ft.setPixelSize(std::max(4, int(std::lround(f * a.size))));
  const QRectF extent = QFontMetricsF(ft).boundingRect(a.text);
  if (font) *font = ft;
  if (factor) *factor = f;
  return QRectF(centre.x() - extent.width() / 2 - 8 * f, centre.y() - extent.height() / 2 - 5 * f,
                extent.width() + 16 * f, extent.height() + 10 * f);
}

int CroquiPreviewWidget::annotationAt(const QPointF& screen) const {
  const double dpp = currentDegreesPerPixel();
  // Runs backwards because later labels are painted over earlier ones, so the click takes the one
  // on top.
  for (int i = int(annotations.size()) - 1; i >= 0; --i)
    if (annotationBox(annotations[i], geoToScreen(annotations[i].position), dpp, nullptr, nullptr)
            .contains(screen))
      return i;
  return -1;
}

void CroquiPreviewWidget::addAnnotation(const QString& text, int size) {
  const QString t = text.trimmed();
  if (baseImage.isNull() || t.isEmpty()) return;
  // The label starts at the centre of the view. Its reference resolution is that of the base image
  // at this moment and is stored with it, so a later change of base does not resize the label.
  annotations.push_back(
      {t, std::max(4, size), viewCentre(), baseBounds.width() / baseImage.width()});
  update();
}

void CroquiPreviewWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (event->button() == Qt::MiddleButton) {
    panning = true;
    lastPanPos = pos;
    setCursor(Qt::ClosedHandCursor);
  } else if (event->button() == Qt::LeftButton) {
    draggedAnnotation = annotationAt(pos);
  } else if (event->button() == Qt::RightButton) {
    const int i = annotationAt(pos);
    if (i >= 0) {
      annotations.erase(annotations.begin() + i);
      update();
    }
  }
}

void CroquiPreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && panning) {
    panning = false;
    setCursor(Qt::ArrowCursor);
    // Told once at the end of the pan rather than at each mouse move.
    if (viewChanged) viewChanged();
  } else if (event->button() == Qt::LeftButton) {
    draggedAnnotation = -1;
  }
}

void CroquiPreviewWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (panning) {
    offset += pos - lastPanPos;
    lastPanPos = pos;
    update();
  } else if (draggedAnnotation >= 0 && draggedAnnotation < int(annotations.size())) {
    // The label's centre goes to the pointer itself, wherever in the box it was grabbed. Its place
    // is stored in degrees, so it stays on the ground through zoom and a change of layers.
    annotations[draggedAnnotation].position = screenToGeo(pos);
    update();
  }
}

void CroquiPreviewWidget::wheelEvent(QWheelEvent* event) {
  if (baseImage.isNull()) {
    event->ignore();
    return;
  }
  const double factor = event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
  const double old = scale;
  // The limits are relative to the fitted scale: from a twentieth of it up to 400 times.
  scale = std::min(400 * fitScale, std::max(0.05 * fitScale, scale * factor));
  const QPointF p = event->position();
  // Keeps the image point under the pointer in place. With the pointer at 300, offset 100 and a
  // step from 1 to 1.15, the offset becomes 70, and (300 - 70) / 1.15 is still pixel 200.
  offset = p - (p - offset) / old * scale;
  update();
  if (viewChanged) viewChanged();
  event->accept();
}

// Works out where each layer and the perimeter lie, tries the composite, and otherwise draws
// background, layers, perimeter and labels in that order.
void CroquiPreviewWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (baseImage.isNull()) {
    p.fillRect(rect(), kBackground);
    p.setPen(QColor(0x8a, 0x95, 0xa1));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, emptyText);
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRectF widgetRect(rect());
  std::vector<QRectF> targets;
  targets.reserve(layers.size());
  bool huge = false;
  for (const Layer& l : layers) {
    const QPointF nw = geoToScreen(QPointF(l.bounds.left(), l.bounds.y() + l.bounds.height()));
    const QPointF se = geoToScreen(QPointF(l.bounds.x() + l.bounds.width(), l.bounds.y()));
    targets.push_back(QRectF(nw, se).normalized());
    // An oversized layer rules the composite out only when part of it is on screen.
    if (targets.back().intersects(widgetRect) && !scalable(targets.back())) huge = true;
  }
  QPolygonF poly;
  if (perimeter.size() >= 2)
    for (const QPointF& g : perimeter) poly << geoToScreen(g);
  // A false result comes before anything was painted on the widget, so the direct drawing below
  // starts from the background.
  composedFrame = !huge && drawComposite(p, targets, poly, widgetRect);
  if (!composedFrame) {
    p.fillRect(rect(), kBackground);
    for (std::size_t i = 0; i < layers.size(); ++i) {
      Layer& l = layers[i];
      const QRectF& target = targets[i];
      if (!target.intersects(widgetRect)) continue;
      if (!scalable(target)) {
        // Never scale a huge layer whole: draw only what is on screen from the source.
        const QRectF part = target.intersected(widgetRect);
        // Image pixels per screen pixel. A layer of 1000 columns spread over 10000 has 0.1, so a
        // visible strip 500 wide that starts 2000 in reads 50 columns from column 200.
        const double sx = l.image.width() / target.width(), sy = l.image.height() / target.height();
        const QRectF source((part.left() - target.left()) * sx, (part.top() - target.top()) * sy,
                            part.width() * sx, part.height() * sy);
        p.drawPixmap(part, l.image, source);
        continue;
      }
      p.drawPixmap(target.topLeft(), scaledLayer(l, target));
    }
    if (!poly.isEmpty()) drawPerimeter(p, poly, kPerimeterPen);
    drawAnnotations(
        p, [this](const QPointF& g) { return geoToScreen(g); }, currentDegreesPerPixel());
  }
}

// A pan moves every layer, the perimeter and the labels by the same whole pixels, so what
// was composed once is the frame: the composite is blitted when each of them lies where it
// lay relative to a whole-pixel corner and what the screen shows of them falls inside it.
// Anything else (zoom, new layers, a sub-pixel move, a dragged label, a pan beyond the
// composite) draws piece by piece; a second frame at the same sub-pixel places (a pan begun)
// composes the screen and half a screen around.
bool CroquiPreviewWidget::drawComposite(QPainter& p, const std::vector<QRectF>& targets,
                                        const QPolygonF& poly, const QRectF& widgetRect) {
  // Only where a device pixel is a widget pixel (no scaling for high-density screens) is a
  // whole-pixel copy the same picture.
  const QTransform device = p.deviceTransform();
  if (targets.empty() || device.type() > QTransform::TxTranslate ||
      device.dx() != std::floor(device.dx()) || device.dy() != std::floor(device.dy()))
    return false;
  const QRectF& first = targets.front();
  // Keeps the conversion to int below in range and, being negated, also turns NaN away.
  if (!(std::abs(first.x()) < 1e9 && std::abs(first.y()) < 1e9)) return false;
  // Splits the first layer's place into a whole-pixel corner and a remainder: -120.25 gives corner
  // -121 and 0.75. After a pan of 40 pixels it is -80.25, with corner -81 and again 0.75, so the
  // recorded places match.
  const QPoint corner(int(std::floor(first.x())), int(std::floor(first.y())));
  LayerComposite now;
  QRectF onScreen, all;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const QRectF& t = targets[i];
    now.places.emplace_back(t.x() - corner.x(), t.y() - corner.y(), t.width(), t.height());
    // Identifies the picture itself, so another image at the same place does not pass for the old
    // one.
    now.pictures.push_back(layers[i].image.cacheKey());
    if (t.intersects(widgetRect)) onScreen |= t.intersected(widgetRect);
    all |= t;
  }
  if (!poly.isEmpty()) {
    // The pen and its antialiasing stay within a few pixels of the vertices; far outlines are
    // left to the direct drawing.
    const QRectF outline = poly.boundingRect().adjusted(-kPerimeterPen - 2, -kPerimeterPen - 2,
                                                        kPerimeterPen + 2, kPerimeterPen + 2);
    if (!widgetRect.adjusted(-4096, -4096, 4096, 4096).contains(outline)) return false;
    now.outline = poly.translated(-corner);
    if (outline.intersects(widgetRect)) onScreen |= outline.intersected(widgetRect);
    all |= outline;
  }
  const double dpp = currentDegreesPerPixel();
  const QPointF shift(corner);
  const auto relative = [this, shift](const QPointF& g) { return geoToScreen(g) - shift; };
  for (const Annotation& a : annotations) {
    now.labelCentres.push_back(relative(a.position));
    now.labelTexts << a.text;
    now.labelScales.push_back(a.size);
    now.labelScales.push_back(a.degreesPerPixel);
  }
  // The resolution and the font matter just for labels; without any, both stay at their defaults
  // and cannot spoil the comparison.
  if (!annotations.empty()) {
    now.labelTarget = dpp;
    now.labelFont = font().key();
  }
  const bool same = samePlaces(composite, now);
  // The reach of the labels is measured while composing, so it is known here only when the places
  // match the stored composite.
  if (same && composite.labelExtent.translated(shift).intersects(widgetRect))
    onScreen |= composite.labelExtent.translated(shift).intersected(widgetRect);
  if (onScreen.isEmpty()) return false;
  const QRect needed = onScreen.translated(-corner).toAlignedRect();
  if (!same || !composite.area.contains(needed)) {
    // The first frame at new places is just noted and drawn directly. A wheel zoom, with new
    // places at each step, thus never pays for a composite that the next step would discard.
    if (!samePlaces(lastExact, now)) {
      lastExact = std::move(now);
      return false;
    }
    for (const Annotation& a : annotations) {
      QFont labelFont;
      const QRectF box = annotationBox(a, relative(a.position), dpp, &labelFont, nullptr);
      // Widens each box by the font size and 2 pixels, so that strokes passing the box still fall
      // inside the composed area.
      const double room = labelFont.pixelSize() + 2;
      now.labelExtent |= box.adjusted(-room, -room, room, room);
    }
    all |= now.labelExtent.translated(shift);
    const double mw = widgetRect.width() / 2, mh = widgetRect.height() / 2;
    // Half a screen on each side: a widget of 800 by 560 composes at most about 1600 by 1120
    // pixels.
    const QRectF around = widgetRect.adjusted(-mw, -mh, mw, mh);
    const QRect area = all.intersected(around).translated(-corner).toAlignedRect();
    if (area.isEmpty()) return false;
    // paintEvent() tested only the layers on screen; the wider zone can reach an oversized one
    // that was still outside.
    for (const QRectF& t : targets)
      if (t.intersects(around) && !scalable(t)) return false;
    QPixmap pixels(area.size());
    pixels.fill(kBackground);
    QPainter c(&pixels);
    c.setRenderHint(QPainter::SmoothPixmapTransform, true);
    c.translate(-area.topLeft());
    for (std::size_t i = 0; i < targets.size(); ++i)
      if (targets[i].intersects(around))
        c.drawPixmap(now.places[i].topLeft(), scaledLayer(layers[i], targets[i]));
    if (!now.outline.isEmpty()) drawPerimeter(c, now.outline, kPerimeterPen);
    drawAnnotations(c, relative, dpp);
    // The painter must be finished before the pixmap is shared with the stored composite.
    c.end();
    now.area = area;
    now.pixels = pixels;
    composite = std::move(now);
  }
  // The composite is opaque: only the screen outside it needs the background.
  const QRect blit(corner + composite.area.topLeft(), composite.area.size());
  // The right() and bottom() of a QRect are the last pixel inside, hence the + 1 where the
  // neighbouring strips begin.
  const QRect w = widgetRect.toRect(), b = blit.intersected(w);
  // The strips above, below, left and right of the composite. With a widget of columns 0 to 799
  // and a composite showing on 100 to 599, the side strips are 100 and 200 wide. Strips without
  // area are skipped.
  for (const QRect& r : {QRect(w.left(), w.top(), w.width(), b.top() - w.top()),
                         QRect(w.left(), b.bottom() + 1, w.width(), w.bottom() - b.bottom()),
                         QRect(w.left(), b.top(), b.left() - w.left(), b.height()),
                         QRect(b.right() + 1, b.top(), w.right() - b.right(), b.height())})
    if (r.width() > 0 && r.height() > 0) p.fillRect(r, kBackground);
  p.drawPixmap(blit.topLeft(), composite.pixels);
  return true;
}

// The map turns degrees into the painter's coordinates, and target is that surface's degrees per
// pixel. The two must describe the same surface, or the labels get the wrong size for their
// places.
void CroquiPreviewWidget::drawAnnotations(QPainter& p,
                                          const std::function<QPointF(const QPointF&)>& map,
                                          double target) const {
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const Annotation& a : annotations) {
    QFont font;
    double f = 1;
    const QRectF box = annotationBox(a, map(a.position), target, &font, &f);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 170, 170, 180));
    p.drawRoundedRect(box, 4 * f, 4 * f);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, a.text);
  }
}

void CroquiPreviewWidget::resizeEvent(QResizeEvent*) {
  // Covers a picture that arrived while the widget had no size. Once a fit was made, a resize
  // leaves scale and offset alone.
  if (!fitted && !baseImage.isNull() && width() > 0 && height() > 0) fitView();
  update();
}

// Composes the sketch from the layers' own pixels instead of the screen, so it can be sharper than
// the view. The area is the whole base, or its visible part once the user has zoomed in.
QPixmap CroquiPreviewWidget::flattenedImage() const {
  if (baseImage.isNull()) return {};
  QRectF area = baseBounds;
  const QRect crop = MainWindow::computeCroquiCropPixelRect(
      QSizeF(baseImage.size()), QSizeF(size()), offset, scale, fitScale);
  if (!crop.isNull()) {
    const double bw = baseImage.width(), bh = baseImage.height();
    const double west = crop.x() / bw * baseBounds.width() + baseBounds.x();
    const double east = (crop.x() + crop.width()) / bw * baseBounds.width() + baseBounds.x();
    const double north = baseBounds.y() + baseBounds.height() - crop.y() / bh * baseBounds.height();
    const double south = baseBounds.y() + baseBounds.height() -
                         (crop.y() + crop.height()) / bh * baseBounds.height();
    area = QRectF(west, south, east - west, north - south);
  }
  if (!(area.width() > 0) || !(area.height() > 0)) return {};
  // Starts at the base's resolution and takes a sharper one only from layers that cover at least a
  // quarter of the area, so a small detailed patch does not blow up the whole output.
  double j = baseBounds.width() / baseImage.width();
  for (const Layer& l : layers) {
    const QRectF common = l.bounds.intersected(area);
    if (common.width() * common.height() >= 0.25 * area.width() * area.height())
      j = std::min(j, layerResolution(l));
  }
  double ow = area.width() / j;
  // Keeps the pixel proportions of the base image, as a degree of latitude and one of longitude
  // differ in length. A base of 1000 by 700 drawn whole at half its degrees per pixel gives 2000
  // by 1400.
  double oh = area.height() * (baseImage.height() / baseBounds.height()) *
              (baseBounds.width() / baseImage.width()) / j;
  const double larger = std::max(ow, oh);
  // Both sides shrink by the same factor, so the proportions hold: 8192 by 5724 becomes 4096 by
  // 2862.
  if (larger > 4096) {
    ow *= 4096 / larger;
    oh *= 4096 / larger;
  }
  const int outW = std::max(1, int(std::lround(ow))), outH = std::max(1, int(std::lround(oh)));
  QPixmap out(outW, outH);
  out.fill(kBackground);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Taken again from the final width, because the limit and the rounding may have changed the
  // resolution that labels and outline are scaled by.
  const double jOut = area.width() / outW;
  const double north = area.y() + area.height();
  auto toOut = [&](const QPointF& g) {
    return QPointF((g.x() - area.x()) / area.width() * outW,
                   (north - g.y()) / area.height() * outH);
  };
  const QRectF outRect(0, 0, outW, outH);
  for (const Layer& l : layers) {
    const QRectF target = QRectF(toOut(QPointF(l.bounds.x(), l.bounds.y() + l.bounds.height())),
                                 toOut(QPointF(l.bounds.x() + l.bounds.width(), l.bounds.y())))
                              .normalized();
    // Layers reach beyond a cropped area; only the part inside the output is read from the source,
    // at the matching fraction of its pixels.
    const QRectF clip = target.intersected(outRect);
    if (clip.isEmpty() || target.isEmpty()) continue;
    const double sx = l.image.width() / target.width(), sy = l.image.height() / target.height();
    p.drawPixmap(clip, l.image,
                 QRectF((clip.left() - target.left()) * sx, (clip.top() - target.top()) * sy,
                        clip.width() * sx, clip.height() * sy));
  }
  if (perimeter.size() >= 2) {
    QPolygonF poly;
    for (const QPointF& g : perimeter) poly << toOut(g);
    // Keeps the outline as wide on the ground as it looks on screen: a view at 0.00001 and an
    // output at 0.000005 degrees per pixel give 6 pixels. It never gets thinner than 2.
    drawPerimeter(p, poly, std::max(3 * currentDegreesPerPixel() / jOut, 2.0));
  }
  drawAnnotations(p, toOut, jOut);
  p.end();
  return out;
}
