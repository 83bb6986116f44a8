#include "mainwindow/stamps/DenominadorDeEscala.h"

#include <cmath>

double denominadorDeEscala(const QString& text) {
  const qsizetype cut = std::max(text.lastIndexOf(QLatin1Char(':')), text.lastIndexOf(QLatin1Char('/')));
  if (cut < 0) return 0;
  qsizetype i = cut + 1;
  while (i < text.size() && text.at(i).isSpace()) ++i;
  double value = 0;
  bool any = false;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('.')) continue;  // thousands point
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = value * 10 + (c.unicode() - '0');
    any = true;
  }
  return any && value > 0 && std::isfinite(value) ? value : 0;
}
