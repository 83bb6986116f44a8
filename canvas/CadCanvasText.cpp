// Text labels carry their height as the height of their capitals in metres; painting,
// picking and measuring all take their font and outline from here so that they agree.
#include <QFontMetricsF>
#include <QTransform>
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

QPolygonF CadCanvas::textLabelScreenQuad(int index) const {
  if (index < 0 || index >= int(textLabels.size())) return {};
  const TextLabel& t = textLabels.at(index);
  const double h = t.height * viewScale;
  const QFontMetricsF fm(textLabelFontForScreen(h > 1.0 ? h : 1.0, t.fontFamily));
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
  const QRectF r(dx, dy - fm.ascent(), w, fm.ascent() + extra);
  QTransform tr;
  const QPointF s = toScreen(QPointF(t.x, t.y));
  tr.translate(s.x(), s.y());
  tr.rotate(-t.rotation);
  return tr.map(QPolygonF(r));
}

double CadCanvas::textLabelWidthWorld(const TextLabel& label) const {
  const QFontMetricsF fm(textLabelFontForScreen(100, label.fontFamily));
  double w = 0;
  for (const QString& l : labelLines(label.text)) w = std::max(w, fm.horizontalAdvance(l));
  return w / 100.0 * label.height;
}
