#include "mainwindow/terrain/MeasureResult.h"

#include "mainwindow/NumberTexts.h"

#include <cmath>

namespace {

// Degrees, minutes and seconds to the tenth, the decimal comma before it: 60°41'27,7". A
// measure is a check: whole minutes would hide up to 59,9" (0,4 m in a kilometre).
QString azimuthText(double degrees) {
  long long tenths = std::isfinite(degrees) ? std::llround(degrees * 36000.0) : 0;
  tenths %= 360LL * 36000;  // 359°59'59,96" rounds to the full turn: 0
  if (tenths < 0) tenths += 360LL * 36000;
  return QStringLiteral("%1°%2'%3,%4\"")
      .arg(tenths / 36000, 2, 10, QLatin1Char('0'))
      .arg(tenths / 600 % 60, 2, 10, QLatin1Char('0'))
      .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
      .arg(tenths % 10);
}

}  // namespace

MeasureResult computeMeasureResult(const QPointF& p1, const QPointF& p2) {
  const double dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
  double az = std::atan2(dx, dy) * 180.0 / M_PI;
  if (az < 0) az += 360.0;
  // The Brazilian form with thousands points, as every length the window writes.
  const QString m = QStringLiteral("%1 m");
  return {m.arg(brGrouped(std::hypot(dx, dy), 3)), azimuthText(az), m.arg(brGrouped(dx, 3)),
          m.arg(brGrouped(dy, 3))};
}

QString measureClipboardText(const MeasureResult& r) {
  return QStringLiteral("Distância: %1\nAzimute: %2\nΔX: %3\nΔY: %4")
      .arg(r.distance, r.azimuth, r.dx, r.dy);
}
