#include <QLocale>
#include <QtMath>

#include "sigef/SigefExport.h"
#include "sigef/SigefExportInternal.h"

namespace SigefExport {

namespace {

// The shortest decimal text that reads back as |value|, split at the point: "0.015" is
// what a surveyor typed and reads, although the double lies a hair below it.
void shortestDigits(double value, QString* whole, QString* fraction) {
  const QString s = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
  const qsizetype dot = s.indexOf(QLatin1Char('.'));
  *whole = dot < 0 ? s : s.left(dot);
  *fraction = dot < 0 ? QString() : s.mid(dot + 1);
}

// Adds one to a string of decimal digits: "0999" gives "1000", "99" gives "100".
QString incremented(QString digits) {
  for (qsizetype i = digits.size(); i-- > 0;) {
    if (digits[i] == QLatin1Char('9')) {
      digits[i] = QLatin1Char('0');
    } else {
      digits[i] = QChar(digits[i].unicode() + 1);
      return digits;
    }
  }
  return QLatin1Char('1') + digits;
}

}  // namespace

QString decimalText(double value, int decimals) {
  if (!std::isfinite(value)) return QString();
  QString whole, fraction;
  shortestDigits(value, &whole, &fraction);
  QString digits = whole + fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
  // Half away from zero on the decimal text: the first dropped digit decides.
  if (fraction.size() > decimals && fraction[decimals] >= QLatin1Char('5'))
    digits = incremented(digits);
  const qsizetype split = digits.size() - decimals;
  QString out = digits.left(split);
  if (decimals > 0) out += QLatin1Char(',') + digits.mid(split);
  bool zero = true;
  for (const QChar c : digits) zero = zero && c == QLatin1Char('0');
  if (value < 0 && !zero) out.prepend(QLatin1Char('-'));
  return out;
}

QString formatDmsSigefOds(double degrees, char positive, char negative) {
  // No angle text for what is no angle (the export refuses such vertices before).
  if (!(std::fabs(degrees) <= 1e6)) return QString();
  const char letter = degrees >= 0 ? positive : negative;
  // The angle in thousandths of a second, rounded once, half away from zero, on its
  // shortest decimal text; degrees, minutes and seconds all come from that one integer,
  // so a carry runs through all three.
  QString whole, fraction;
  shortestDigits(degrees, &whole, &fraction);
  qint64 thousandths = 0;
  if (fraction.size() <= 30) {
    using Big = __int128;
    Big mantissa = 0;
    for (const QChar c : whole + fraction) mantissa = mantissa * 10 + (c.unicode() - '0');
    Big scale = 1;
    for (qsizetype i = 0; i < fraction.size(); ++i) scale *= 10;
    const Big scaled = mantissa * 3600000;
    thousandths = qint64((scaled + scale / 2) / scale);
  }
  const qint64 deg = thousandths / 3600000;
  const qint64 minutes = thousandths % 3600000 / 60000;
  const qint64 milli = thousandths % 60000;
  const QString sec = QStringLiteral("%1,%2")
                          .arg(milli / 1000, 2, 10, QLatin1Char('0'))
                          .arg(milli % 1000, 3, 10, QLatin1Char('0'));
  return QStringLiteral("%1 %2 %3 %4")
      .arg(QString::number(deg))
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(sec)
      .arg(QLatin1Char(letter));
}

QString formatSigma(double value) {
  return decimalText(value, 2);
}

QString formatHeight(double metres) {
  return decimalText(metres, 3);
}

}  // namespace SigefExport
