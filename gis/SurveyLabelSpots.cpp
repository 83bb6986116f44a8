/*
 * Measures a label's text in a font of fixed pixel size and scales the result to the point's text
 * height, giving a box in drawing metres. `centre` sets that box beside the marker, and `nearest`
 * inverts it by trying the eight codes, so both must measure alike.
 */
#include "gis/SurveyLabelSpots.h"

#include "base/NumeroBr.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace SurveyLabelSpots {

namespace {
constexpr double kRefPixels = 100;

QFont labelFont() {
  QFont f(QStringLiteral("Segoe UI"));
  f.setPixelSize(int(kRefPixels));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}
}  // namespace

double capHeightRatio() {
  static const double r = QFontMetricsF(labelFont()).capHeight() / kRefPixels;
  return r;
}

QString elevationText(double elevation) {
  return NumeroBr::texto(elevation, 3);
}

// Result in [0, 360): a textRotation of 90 gives 0, and 135 gives -45, wrapped to 315; a rotation
// that is not finite gives 0.
double labelRotation(const DrawingRecords::SurveyPoint& p) {
  double r = std::fmod(90.0 - p.textRotation, 360.0);
  if (r < 0) r += 360.0;
  return std::isfinite(r) ? r : 0;
}

QPointF centre(const DrawingRecords::SurveyPoint& p, const QString& text, int code) {
  const QFontMetricsF fm(labelFont());
  const double k = std::isfinite(p.textHeight) && p.textHeight > 0 ? p.textHeight / kRefPixels : 0;
  const double w = std::max(1.0, fm.horizontalAdvance(text)) * k;
  const double h = std::max(1.0, fm.height()) * k;
  const double a = (p.textRotation - 90.0) * M_PI / 180.0;
  // Extents of the upright rectangle around the turned box: textRotation 90 leaves w by h, 0 swaps
  // them.
  const double rw = std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a));
  const double rh = std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a));
  const double hp = std::max(0.0, p.markerSize) / 2 + std::max(0.0, p.labelSpacing);
  double x = p.x, y = p.y;
  if (code == 0 || code == 3 || code == 5)
    x -= hp + rw / 2;
  else if (code == 2 || code == 4 || code == 7)
    x += hp + rw / 2;
  if (code == 0 || code == 1 || code == 2)
    y += hp + rh / 2;
  else if (code == 5 || code == 6 || code == 7)
    y -= hp + rh / 2;
  return QPointF(x, y);
}

int nearest(const DrawingRecords::SurveyPoint& p, const QString& text, const QPointF& anchor) {
  int best = 0;
  double bestD = 0;
  for (int code = 0; code < 8; ++code) {
    const QPointF c = centre(p, text, code);
    const double d = std::hypot(c.x() - anchor.x(), c.y() - anchor.y());
    // Strict comparison, so the lowest code wins a tie.
    if (code == 0 || d < bestD) {
      best = code;
      bestD = d;
    }
  }
  return best;
}

}  // namespace SurveyLabelSpots
