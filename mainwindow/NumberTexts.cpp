/*
 * Writes and reads Brazilian-style numbers, typed measures and angles, and converts positions
 * between degrees and metres. The plain number writers serve the measure and angle writers, so a
 * change to either shows there too. Text that cannot be read is handed back unchanged or reported
 * through a flag, never thrown. The functions share no state beyond constant patterns built on
 * first use.
 */
#include "mainwindow/NumberTexts.h"

#include "base/CoordConvert.h"
#include "base/NumeroBr.h"
#include "base/ZoneCheckUtm.h"

#include <QRegularExpression>

#include <cmath>

QString brGrouped(double value, int decimals) {
  return NumeroBr::texto(value, decimals);
}

QString fmtBr(double value, int decimals) {
  return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString groupBrMeasure(const QString& text) {
  // Captures whole part, decimals and unit. A sign matches nothing, so "-5 m" comes back as typed.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d[\\d.]*)(?:,(\\d+))?\\s*(.*)$"),
                                     QRegularExpression::DotMatchesEverythingOption);
  // Thousands points only between groups of exactly three digits.
  static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(?:\\.\\d{3})+$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return text;
  QString integer = m.captured(1);
  if (integer.contains(QLatin1Char('.'))) {
    // "1.234" passes and becomes 1234; "1234.567" fails, as its first group has four digits, and
    // is returned untouched.
    if (!grouped.match(integer).hasMatch()) return text;
    integer.remove(QLatin1Char('.'));
  }
  const QString decimals = m.captured(2);
  double v = 0;
  if (!NumeroBr::ler(decimals.isEmpty() ? integer : integer + QLatin1Char(',') + decimals, &v))
    return text;
  // The count of typed decimals is the precision, so "1234,50" keeps its final zero: "1.234,50".
  QString out = brGrouped(v, int(decimals.size()));
  const QString unit = m.captured(3).trimmed();
  if (!unit.isEmpty()) out += QLatin1Char(' ') + unit;
  return out;
}

QString degreesMinutesSeconds(double degrees, QChar positive, QChar negative) {
  // The finite test is needed on its own: NaN compares false with 360 and would reach the integer
  // casts.
  if (!std::isfinite(degrees) || std::fabs(degrees) > 360) return QStringLiteral("—");
  const QChar letter = degrees >= 0 ? positive : negative;  // -0.0 >= 0 holds
  const double a = std::fabs(degrees);
  long long d = static_cast<long long>(std::floor(a));
  const double minutesExact = (a - double(d)) * 60;
  long long m = static_cast<long long>(std::floor(minutesExact));
  double s = (minutesExact - double(m)) * 60;
  // From 59.9995 on, three decimals would print as 60,000, so the carry is made first: 29.99999999
  // gives 29, 59 and 59.999964, then 30°00'00,000".
  if (s >= 59.9995) {
    s = 0;
    ++m;
    if (m >= 60) {
      m = 0;
      ++d;
    }
  }
  // Minutes and seconds on two digits, as in the azimuths, seconds with the decimal comma
  // beside the tables' other numbers: 22°36'00,922".
  return QStringLiteral("%1°%2'%3\"%4")
      .arg(d)
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(fmtBr(s, 3).rightJustified(6, QLatin1Char('0')))
      .arg(letter);
}

// Failure returns 0, which is also a valid angle, so callers must test `ok`; it may not be null.
double parseDegreesMinutesSeconds(const QString& text, bool* ok) {
  static const QRegularExpression re(QStringLiteral(
      "^\\s*(\\d+)\\s*°\\s*(\\d+)\\s*'\\s*(\\d+(?:[.,]\\d+)?)\\s*\"?\\s*([NSEWnsew])?\\s*$"));
  *ok = false;
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return 0;
  const double d = m.captured(1).toDouble();
  const double mi = m.captured(2).toDouble();
  const double s = m.captured(3).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  // 60 minutes or 60 seconds is a typing error, not the next degree.
  if (mi >= 60 || s >= 60) return 0;
  // 23°30'15,5"S sums 23 + 0.5 + 0.0043056, then the letter makes it -23.5043056. Without a letter
  // the angle stays positive.
  double v = d + mi / 60.0 + s / 3600.0;
  const QString letter = m.captured(4).toUpper();
  if (letter == QLatin1String("S") || letter == QLatin1String("W")) v = -v;
  *ok = true;
  return v;
}

// The program's one conversion (the exact series of CoordConvert), on the south convention:
// false northing 10,000,000 m on both sides of the equator.
QPointF geographicToUtmSouth(const QPointF& lonLat, int zone) {
  // Latitude goes first here, while the point holds longitude in x; the inverse below swaps them
  // back.
  const CoordConvert::Utm u =
      CoordConvert::geoToUtm({lonLat.y(), lonLat.x()}, CoordConvert::Sirgas2000, zone);
  return QPointF(u.easting, u.northing);
}

QPointF utmSouthToGeographic(const QPointF& utm, int zone) {
  const CoordConvert::Geo g =
      CoordConvert::utmToGeo({utm.x(), utm.y(), zone}, CoordConvert::Sirgas2000);
  return QPointF(g.longitude, g.latitude);
}

bool withinUtmSouthRange(const QPointF& p) {
  return ZoneCheck::withinStripUtm(p);
}
