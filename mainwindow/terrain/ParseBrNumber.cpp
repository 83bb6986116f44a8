#include "mainwindow/terrain/ParseBrNumber.h"

#include <QRegularExpression>
#include <cmath>

bool parseBrNumber(const QString& text, double* value) {
  QString t = text.trimmed();
  t.remove(QRegularExpression(QStringLiteral("\\s")));
  if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.'));
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  if (value) *value = v;
  return true;
}
