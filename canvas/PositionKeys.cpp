#include "canvas/PositionKeys.h"

#include <cmath>

namespace PositionKeys {

namespace {
// Millimetres as a plain integer text; std::round rounds halves away from zero. Values too
// large for an integer are written as they round, without an exponent.
QString mm(double v) {
  const double r = std::round(v * 1000.0);
  if (std::fabs(r) < 9.0e18) return QString::number(qint64(r));
  return QString::number(r, 'f', 0);
}
}  // namespace

QString lineKey(qsizetype count, const QPointF& first, const QPointF& last) {
  return QStringLiteral("%1|%2,%3|%4,%5")
      .arg(qulonglong(count))
      .arg(mm(first.x()), mm(first.y()), mm(last.x()), mm(last.y()));
}

}  // namespace PositionKeys
