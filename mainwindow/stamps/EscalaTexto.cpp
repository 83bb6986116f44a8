#include "mainwindow/stamps/EscalaTexto.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// The decimal digits (of any script) after the later of the first "/" and first ":".
QString digitsAfterSeparator(const QString& text) {
  const int slash = text.indexOf(QLatin1Char('/'));
  const int colon = text.indexOf(QLatin1Char(':'));
  const int cut = std::max(slash, colon);
  QString digits;
  for (int i = cut + 1; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isDigit() && c.digitValue() >= 0) digits += QLatin1Char(char('0' + c.digitValue()));
  }
  return digits;
}

}  // namespace

QString escalaDoCarimboTexto(double denominator) {
  if (!(denominator > 0)) return QStringLiteral("1:1000");
  const double rounded = std::floor(denominator + 0.5);
  if (rounded < 9.0e15) return QStringLiteral("1:") + QString::number(qint64(rounded));
  return QStringLiteral("1:") + QString::number(rounded, 'f', 0);
}

QString normalizarEscalaTexto(const QString& text) {
  const QString digits = digitsAfterSeparator(text);
  if (digits.isEmpty()) return text;
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok);
  if (!ok || n <= 0) return text;
  return QStringLiteral("1:") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

double denominadorDaEscalaTexto(const QString& text) {
  const QString digits = digitsAfterSeparator(text);
  if (digits.isEmpty()) return 0;
  bool ok = false;
  const double d = digits.toDouble(&ok);
  return ok && d > 0 && std::isfinite(d) ? d : 0;
}
