#include <QtMath>

#include "sigef/SigefExport.h"
#include "sigef/SigefExportInternal.h"

namespace SigefExport {

QString formatDmsSigefOds(double degrees, char positive, char negative) {
  const char letter = degrees >= 0 ? positive : negative;
  const double a = std::fabs(degrees);
  double deg = std::trunc(a);
  const double m = 60.0 * (a - deg);
  double minutes = std::floor(m + 0.000000001);
  double seconds = 60.0 * (m - minutes);
  // A value that would print as 60,000 belongs to the next minute.
  if (seconds >= 59.9995) {
    seconds -= 60.0;
    minutes += 1.0;
    if (minutes >= 60.0) {
      minutes = 0.0;
      deg += 1.0;
    }
  }
  if (seconds < 0.0) seconds = 0.0;
  QString sec = QString::number(seconds, 'f', 3);
  if (sec.indexOf(QLatin1Char('.')) == 1) sec.prepend(QLatin1Char('0'));
  sec.replace(QLatin1Char('.'), QLatin1Char(','));
  return QStringLiteral("%1 %2 %3 %4")
      .arg(QString::number(qint64(deg)))
      .arg(int(minutes), 2, 10, QLatin1Char('0'))
      .arg(sec)
      .arg(QLatin1Char(letter));
}

QString formatSigma(double value) {
  return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatHeight(double metres) {
  return QString::number(metres, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace SigefExport
