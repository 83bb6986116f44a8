#include "base/EscalaTexto.h"

#include <QLocale>

#include <cmath>
#include <limits>

QString escalaDoCarimboTexto(double denominator) {
  if (!(denominator > 0)) return QStringLiteral("1:1000");
  const double rounded = std::floor(denominator + 0.5);
  if (rounded < 9.0e15) return QStringLiteral("1:") + QString::number(qint64(rounded));
  return QStringLiteral("1:") + QString::number(rounded, 'f', 0);
}

QString digitosDaEscalaTexto(const QString& text) {
  const int cut =
      int(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char(':'))));
  int i = cut + 1;
  while (i < text.size() && text.at(i).isSpace()) ++i;
  QString digits;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('.')) continue;  // thousands point
    const int v = c.digitValue();
    if (!c.isDigit() || v < 0) break;
    digits += QLatin1Char(char('0' + v));
  }
  return digits;
}

QString normalizarEscalaTexto(const QString& text) {
  const QString digits = digitosDaEscalaTexto(text);
  if (digits.isEmpty()) return text;
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok);
  if (!ok || n <= 0) return text;
  return QStringLiteral("1:") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

double denominadorDaEscalaTexto(const QString& text) {
  const QString digits = digitosDaEscalaTexto(text);
  if (digits.isEmpty()) return 0;
  bool ok = false;
  const double d = digits.toDouble(&ok);
  return ok && d > 0 && std::isfinite(d) ? d : 0;
}
