/*
 * Measures how well one colour reads on another and shifts a colour's lightness until it reads
 * well enough. ratio compares two luminances, legible steps the lightness until ratio is
 * satisfied, and hint picks the background by theme; the rest wrap hint for the theme in force.
 */
#include "base/TextContrast.h"

#include "base/MrvdMsg.h"

#include <algorithm>
#include <cmath>

namespace {
// Undoes the sRGB curve for one channel of 0 to 255: 0 gives 0.0, 255 gives 1.0.
double channel(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const QColor& c) {
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
}  // namespace

namespace TextContrast {

double ratio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legible(const QColor& wanted, const QColor& background, double minimum) {
  if (ratio(wanted, background) >= minimum) return wanted;
  const QColor hsl = wanted.toHsl();
  // At 0.18 black and white contrast almost alike, 0.23 / 0.05 = 4.6 and 1.05 / 0.23 = 4.57, so
  // the side chosen can reach the default 4.5.
  const bool darker = luminance(background) > 0.18;
  // Lightness steps of 1 in 255 away from the background: the first that reaches the ratio
  // is the nearest.
  for (int step = 1; step <= 255; ++step) {
    const int l = hsl.lightness() + (darker ? -step : step);
    if (l < 0 || l > 255) break;
    const QColor c = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l).toRgb();
    if (ratio(c, background) >= minimum) return c;
  }
  return darker ? QColor(Qt::black) : QColor(Qt::white);
}

QString hint(const QColor& wanted, bool dark) {
  return legible(wanted, QColor(dark ? "#34393e" : "#c3c3c3")).name();
}

QString hintStyle(const char* wanted) {
  return QStringLiteral("color:%1;").arg(hint(QColor(QLatin1String(wanted)), MrvdMsg::darkTheme()));
}

QColor hintColour(const char* wanted) {
  return QColor(hintName(wanted));
}

QString hintName(const char* wanted) {
  return hint(QColor(QLatin1String(wanted)), MrvdMsg::darkTheme());
}

}  // namespace TextContrast
