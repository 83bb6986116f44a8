// Text labels carry their height as the height of their capitals in metres; painting,
// picking and measuring all take their font and outline from here so that they agree.
#include <QFontMetricsF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"

namespace {
// Cap height per pixel of a font, measured once at 1000 px.
double measureCapRatio(const QFont& base) {
  QFont f(base);
  f.setPixelSize(1000);
  const double r = QFontMetricsF(f).capHeight() / 1000.0;
  if (!(r >= 0.05)) return 0.05;  // also NaN
  return r > 1.0 ? 1.0 : r;
}

QStringList labelLines(const QString& text) {
  return text.split(QLatin1Char('\n'));
}
}  // namespace

QFont CadCanvas::textLabelFontForScreen(double pixelHeight, const QString& family) const {
  QFont f = font();
  double ratio;
  auto* self = const_cast<CadCanvas*>(this);
  if (!family.isEmpty()) {
    f.setFamily(family);
    auto it = labelFamilyFactors.constFind(family);
    if (it == labelFamilyFactors.constEnd()) {
      ratio = measureCapRatio(f);
      self->labelFamilyFactors.insert(family, ratio);
    } else {
      ratio = it.value();
    }
  } else {
    if (labelFontCacheKey < 0 || f != labelFontCache) {
      self->labelFontCacheKey = measureCapRatio(f);
      self->labelFontCache = f;
    }
    ratio = labelFontCacheKey;
  }
  // std::round rounds halves away from zero; NaN and huge heights end at the limits.
  const double px = pixelHeight / ratio;
  int size = 1;
  if (px >= 4000.0)
    size = 4000;
  else if (px > 1.0)
    size = int(std::round(px));
  f.setPixelSize(std::clamp(size, 1, 4000));
  return f;
}

QFont CadCanvas::textLabelFont(double worldHeight, const QString& family) const {
  const double px = worldHeight * viewScale;
  return textLabelFontForScreen(px > 1.0 ? px : 1.0, family);
}

namespace {
// The label's box around its anchor, in the pixels of the font `fm` (y down), as painted.
QRectF labelBox(const QFontMetricsF& fm, const CadCanvas::TextLabel& t) {
  const QStringList lines = labelLines(t.text);
  double w = 1.0;
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  const double extra = fm.lineSpacing() * std::max<qsizetype>(lines.size() - 1, 0) + fm.descent();
  double dx = 0;
  if (t.horizontalAlign == 1 || t.horizontalAlign == 4)
    dx = -w / 2;
  else if (t.horizontalAlign == 2)
    dx = -w;
  double dy = 0;
  if (t.verticalAlign == 1)
    dy = -extra;
  else if (t.verticalAlign == 2)
    dy = fm.capHeight() * 0.5;
  else if (t.verticalAlign == 3)
    dy = fm.capHeight();
  return QRectF(dx, dy - fm.ascent(), w, fm.ascent() + extra);
}
}  // namespace

QPolygonF CadCanvas::textLabelScreenQuad(int index) const {
  if (index < 0 || index >= int(textLabels.size())) return {};
  const TextLabel& t = textLabels.at(index);
  const double h = t.height * viewScale;
  const QFontMetricsF fm(textLabelFontForScreen(h > 1.0 ? h : 1.0, t.fontFamily));
  const QRectF r = labelBox(fm, t);
  QTransform tr;
  const QPointF s = toScreen(QPointF(t.x, t.y));
  tr.translate(s.x(), s.y());
  tr.rotate(-t.rotation);
  return tr.map(QPolygonF(r));
}

QRectF CadCanvas::textLabelWorldBounds(const TextLabel& t) const {
  // Measured at 100 pixels to the label's height, then scaled to metres: independent of the
  // view, as painted at any zoom.
  const QFontMetricsF fm(textLabelFontForScreen(100, t.fontFamily));
  const QRectF r = labelBox(fm, t);
  const double k = t.height / 100.0;
  const double a = t.rotation * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool first = true;
  for (const QPointF& q : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
    // Screen y grows downwards, the drawing's upwards.
    const double u = q.x() * k, v = -q.y() * k;
    const double wx = t.x + u * c - v * s, wy = t.y + u * s + v * c;
    x0 = first ? wx : std::min(x0, wx);
    x1 = first ? wx : std::max(x1, wx);
    y0 = first ? wy : std::min(y0, wy);
    y1 = first ? wy : std::max(y1, wy);
    first = false;
  }
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}

double CadCanvas::textLabelWidthWorld(const TextLabel& label) const {
  const QFontMetricsF fm(textLabelFontForScreen(100, label.fontFamily));
  double w = 0;
  for (const QString& l : labelLines(label.text)) w = std::max(w, fm.horizontalAdvance(l));
  return w / 100.0 * label.height;
}
