#include "mainwindow/terrain/MeasureResult.h"

#include "base/SigefCalculator.h"
#include "mainwindow/NumberTexts.h"

#include <cmath>

MeasureResult computeMeasureResult(const QPointF& p1, const QPointF& p2) {
  const double dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
  double az = std::atan2(dx, dy) * 180.0 / M_PI;
  if (az < 0) az += 360.0;
  const QString m = QStringLiteral("%1 m");
  return {m.arg(fmtBr(std::hypot(dx, dy), 3)), Sigef::SigefCalculator::formatAzimuthDms(az),
          m.arg(fmtBr(dx, 3)), m.arg(fmtBr(dy, 3))};
}

QString measureClipboardText(const MeasureResult& r) {
  return QStringLiteral("Distância: %1\nAzimute: %2\nΔX: %3\nΔY: %4")
      .arg(r.distance, r.azimuth, r.dx, r.dy);
}
