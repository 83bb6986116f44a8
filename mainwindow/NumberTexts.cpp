#include "mainwindow/NumberTexts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString brGrouped(double value, int decimals) {
  static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  return br.toString(value, 'f', decimals);
}

QString fmtBr(double value, int decimals) {
  return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString groupBrMeasure(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d[\\d.]*)(?:,(\\d+))?\\s*(.*)$"),
                                     QRegularExpression::DotMatchesEverythingOption);
  // Thousands points only between groups of exactly three digits.
  static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(?:\\.\\d{3})+$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return text;
  QString integer = m.captured(1);
  if (integer.contains(QLatin1Char('.'))) {
    if (!grouped.match(integer).hasMatch()) return text;
    integer.remove(QLatin1Char('.'));
  }
  const QString decimals = m.captured(2);
  bool ok = false;
  const double v =
      (integer + QLatin1Char('.') + (decimals.isEmpty() ? QStringLiteral("0") : decimals))
          .toDouble(&ok);
  if (!ok || !std::isfinite(v)) return text;
  QString out = brGrouped(v, int(decimals.size()));
  const QString unit = m.captured(3).trimmed();
  if (!unit.isEmpty()) out += QLatin1Char(' ') + unit;
  return out;
}

QString degreesMinutesSeconds(double degrees, QChar positive, QChar negative) {
  if (!std::isfinite(degrees) || std::fabs(degrees) > 360) return QStringLiteral("—");
  const QChar letter = degrees >= 0 ? positive : negative;  // -0.0 >= 0 holds
  const double a = std::fabs(degrees);
  long long d = static_cast<long long>(std::floor(a));
  const double minutesExact = (a - double(d)) * 60;
  long long m = static_cast<long long>(std::floor(minutesExact));
  double s = (minutesExact - double(m)) * 60;
  if (s >= 59.9995) {
    s = 0;
    ++m;
    if (m >= 60) {
      m = 0;
      ++d;
    }
  }
  // Minutes and seconds on two digits, as in the azimuths: 22°36'00.922".
  return QStringLiteral("%1°%2'%3\"%4")
      .arg(d)
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(s, 6, 'f', 3, QLatin1Char('0'))
      .arg(letter);
}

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
  double v = d + mi / 60.0 + s / 3600.0;
  const QString letter = m.captured(4).toUpper();
  if (letter == QLatin1String("S") || letter == QLatin1String("W")) v = -v;
  *ok = true;
  return v;
}

namespace {
constexpr double kA = 6378137.0;
constexpr double kE2 = 0.006694380022900787;
constexpr double kEp2 = 0.006739496775478957;
constexpr double kK0 = 0.9996;
constexpr double kDeg = M_PI / 180.0;
double centralMeridian(int zone) {
  return (6.0 * zone - 183.0) * kDeg;
}
}  // namespace

QPointF geographicToUtmSouth(const QPointF& lonLat, int zone) {
  const double phi = lonLat.y() * kDeg;
  const double lambda = lonLat.x() * kDeg;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), tanPhi = std::tan(phi);
  const double A = (lambda - centralMeridian(zone)) * cosPhi;
  const double N = kA / std::sqrt(1 - kE2 * sinPhi * sinPhi);
  const double T = tanPhi * tanPhi;
  const double C = kEp2 * cosPhi * cosPhi;
  const double M =
      kA * (0.9983242984445848 * phi - 0.0025146070728448195 * std::sin(2 * phi) +
            2.6390466202308984e-6 * std::sin(4 * phi) - 3.418046136775213e-9 * std::sin(6 * phi));
  const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
  const double easting = kK0 * N *
                             (A + (1 - T + C) * A3 / 6 +
                              (5 - 18 * T + T * T + 72 * C - 0.3908908129777795) * A5 / 120) +
                         500000.0;
  const double northing =
      kK0 * (M + N * tanPhi *
                     (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                      (61 - 58 * T + T * T + 600 * C - 2.224033935908056) * A6 / 720)) +
      10000000.0;
  return QPointF(easting, northing);
}

QPointF utmSouthToGeographic(const QPointF& utm, int zone) {
  const double mu = (utm.y() - 10000000.0) / kK0 / 6367449.145908449;
  const double phi1 =
      mu + 0.0025188265967581876 * std::sin(2 * mu) + 3.700949071964013e-6 * std::sin(4 * mu) +
      7.447813877211132e-9 * std::sin(6 * mu) + 1.7035993573185927e-11 * std::sin(8 * mu);
  const double s1 = std::sin(phi1), c1 = std::cos(phi1), t1 = std::tan(phi1);
  const double w = 1 - kE2 * s1 * s1;
  const double N1 = kA / std::sqrt(w);
  const double R1 = 6335439.327083875 / std::pow(w, 1.5);
  const double T1 = t1 * t1;
  const double C1 = kEp2 * c1 * c1;
  const double D = (utm.x() - 500000.0) / (kK0 * N1);
  const double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
  const double phi =
      phi1 - (N1 * t1 / R1) *
                 (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * kEp2) * D4 / 24 +
                  (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * kEp2 - 3 * C1 * C1) * D6 / 720);
  const double lambda =
      centralMeridian(zone) +
      (D - (1 + 2 * T1 + C1) * D3 / 6 +
       (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * kEp2 + 24 * T1 * T1) * D5 / 120) /
          c1;
  return QPointF(lambda / kDeg, phi / kDeg);
}

bool readTypedNumber(const QString& text, double* value) {
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}
