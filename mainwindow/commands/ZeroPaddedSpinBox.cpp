/*
 * Formats the spin box's number: 42 becomes 0042, 12345 stays whole.
 */
#include "mainwindow/commands/ZeroPaddedSpinBox.h"

QString ZeroPaddedSpinBox::textFromValue(int value) const {
  if (value < 0) return QString::number(value);
  return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}
