#include "base/MatriculaAngles.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "base/Cp1252.h"

namespace MatriculaAngles {
namespace {

QString dms(double angle) {
  const long long total = std::llround(angle * 3600.0);  // halves away from zero
  const long long deg = total / 3600;
  const long long min = (total % 3600) / 60;
  const long long sec = total % 60;
  if (total < 0)
    return QStringLiteral("%1°%2'%3\"")
        .arg(deg)
        .arg(min, 2, 10, QLatin1Char('0'))
        .arg(sec, 2, 10, QLatin1Char('0'));
  // Tables fill thousands of these: the characters are put down directly.
  char16_t text[32];
  char16_t* end = text + 24;
  char16_t* p = end;
  long long d = deg;
  do {
    *--p = char16_t(u'0' + d % 10);
    d /= 10;
  } while (d > 0);
  const qsizetype digits = end - p;
  std::copy(p, end, text);
  char16_t* q = text + digits;
  *q++ = u'\u00b0';
  *q++ = char16_t(u'0' + min / 10);
  *q++ = char16_t(u'0' + min % 10);
  *q++ = u'\'';
  *q++ = char16_t(u'0' + sec / 10);
  *q++ = char16_t(u'0' + sec % 10);
  *q++ = u'"';
  return QString(reinterpret_cast<const QChar*>(text), q - text);
}

double normalize(double azimuth) {
  double a = std::fmod(azimuth, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

QChar ns(const QString& letter) {
  return letter.toUpper() == QLatin1String("S") ? QLatin1Char('S') : QLatin1Char('N');
}

QChar ew(const QString& letter) {
  const QString u = letter.toUpper();
  return (u == QLatin1String("W") || u == QLatin1String("O")) ? QLatin1Char('W') : QLatin1Char('E');
}

double azimuthOfQuadrant(double angle, QChar northSouth, QChar eastWest) {
  if (northSouth == QLatin1Char('N')) {
    if (eastWest == QLatin1Char('E')) return angle;
    return std::fmod(360.0 - angle, 360.0);  // NW 0 is 0
  }
  return eastWest == QLatin1Char('E') ? 180.0 - angle : 180.0 + angle;
}

double toNumber(QString text, bool* ok) {
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  return text.toDouble(ok);
}

bool parseDms(const QString& text, double* value) {
  // The minute mark may be left out when nothing follows, so "12 30" reads as 12°30'.
  static const QRegularExpression re(QStringLiteral(
      "^\\s*(\\d+(?:[.,]\\d+)?)\\s*(?:°|º|\\s)\\s*(?:(\\d+(?:[.,]\\d+)?)\\s*(?:'|’|′|\\s|$)\\s*"
      "(?:(\\d+(?:[.,]\\d+)?)\\s*(?:\"|''|”|″)?)?)?\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return false;
  bool ok = false;
  const double deg = toNumber(m.captured(1), &ok);
  if (!ok) return false;
  double min = 0, sec = 0;
  if (m.hasCaptured(2) && !m.captured(2).isEmpty()) {
    min = toNumber(m.captured(2), &ok);
    if (!ok || min >= 60.0) return false;
  }
  if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
    sec = toNumber(m.captured(3), &ok);
    if (!ok || sec >= 60.0) return false;
  }
  *value = deg + min / 60.0 + sec / 3600.0;
  return true;
}

bool parsePackedDms(const QString& text, double* value) {
  static const QRegularExpression re(QStringLiteral("^(\\d+)(?:[.,](\\d*))?$"));
  const QRegularExpressionMatch m = re.match(text.trimmed());
  if (!m.hasMatch()) return false;
  bool ok = false;
  int deg = m.captured(1).toInt(&ok);
  if (!ok) deg = 0;
  QString digits = m.captured(2);
  while (digits.size() < 4) digits += QLatin1Char('0');
  const int min = digits.left(2).toInt();
  const double sec =
      (digits.mid(2, 2) + QLatin1Char('.') + digits.mid(4) + QLatin1Char('0')).toDouble();
  if (min >= 60 || sec >= 60.0) return false;
  *value = deg + min / 60.0 + sec / 3600.0;
  return true;
}

bool parseAngleText(const QString& text, double* value) {
  static const QString marks = QStringLiteral("°º'\"’′”″ ");
  for (const QChar c : text)
    if (marks.contains(c)) return parseDms(text, value);
  return parsePackedDms(text, value);
}

double fail(bool* ok) {
  if (ok) *ok = false;
  return 0.0;
}

double succeed(bool* ok, double v) {
  if (ok) *ok = true;
  return v;
}

enum class Written { Other, OutOfRange, Angle };

inline bool digit(unsigned c) {
  return c >= '0' && c <= '9';
}

// The packed and the formatAngle forms, with the very arithmetic of parsePackedDms and
// parseDms. Other for any other text (leading or trailing spaces included); OutOfRange for
// minutes or seconds of 60 and more, which the general readers refuse too.
template <typename Unit>
Written writtenAngle(const Unit* p, const Unit* e, double* value) {
  int deg = 0, n = 0;
  for (; p < e && digit(unsigned(*p)); ++p, ++n) {
    if (n == 9) return Written::Other;
    deg = deg * 10 + int(unsigned(*p) - '0');
  }
  if (n == 0) return Written::Other;
  int min = 0, sec = 0;
  if (p < e) {
    const unsigned mark = unsigned(*p);
    if (mark == '.' || mark == ',') {
      ++p;
      if (e - p > 4) return Written::Other;
      int d[4] = {0, 0, 0, 0};
      for (int i = 0; p < e; ++p, ++i) {
        if (!digit(unsigned(*p))) return Written::Other;
        d[i] = int(unsigned(*p) - '0');
      }
      min = d[0] * 10 + d[1];
      sec = d[2] * 10 + d[3];
    } else if (mark == 0xb0) {
      if (e - p != 7 || unsigned(p[3]) != '\'' || unsigned(p[6]) != '"') return Written::Other;
      for (const int i : {1, 2, 4, 5})
        if (!digit(unsigned(p[i]))) return Written::Other;
      min = int(unsigned(p[1]) - '0') * 10 + int(unsigned(p[2]) - '0');
      sec = int(unsigned(p[4]) - '0') * 10 + int(unsigned(p[5]) - '0');
    } else {
      return Written::Other;
    }
  }
  if (min >= 60 || sec >= 60) return Written::OutOfRange;
  *value = deg + min / 60.0 + double(sec) / 3600.0;
  return Written::Angle;
}

}  // namespace

QString formatAngle(double angle) {
  return dms(angle);
}

QString formatAzimuth(double azimuth) {
  const QString text = dms(normalize(azimuth));
  if (text.startsWith(QStringLiteral("360°"))) return QStringLiteral("0°00'00\"");
  return text;
}

void rumoFromAzimuth(double azimuth, double* rumoAngle, QString* quadrant) {
  const double a = normalize(azimuth);
  double angle;
  QString q;
  if (a <= 90.0) {
    q = QStringLiteral("NE");
    angle = a;
  } else if (a <= 180.0) {
    q = QStringLiteral("SE");
    angle = 180.0 - a;
  } else if (a <= 270.0) {
    q = QStringLiteral("SW");
    angle = a - 180.0;
  } else {
    q = QStringLiteral("NW");
    angle = 360.0 - a;
  }
  if (rumoAngle) *rumoAngle = angle;
  if (quadrant) *quadrant = q;
}

QString formatRumo(double azimuth) {
  double angle = 0;
  QString q;
  rumoFromAzimuth(azimuth, &angle, &q);
  return dms(angle) + QLatin1Char(' ') + q;
}

double azimuthFromRumo(double rumoAngle, const QString& quadrant, bool* ok) {
  static const QRegularExpression re(QStringLiteral("^([NS])\\s*([EWLO])$"));
  QString q = quadrant.trimmed().toUpper();
  if (q == QLatin1String("1"))
    q = QStringLiteral("NE");
  else if (q == QLatin1String("2"))
    q = QStringLiteral("SE");
  else if (q == QLatin1String("3"))
    q = QStringLiteral("SW");
  else if (q == QLatin1String("4"))
    q = QStringLiteral("NW");
  const QRegularExpressionMatch m = re.match(q);
  if (!m.hasMatch() || !(rumoAngle >= 0.0 && rumoAngle <= 90.0)) return fail(ok);
  return succeed(ok, azimuthOfQuadrant(rumoAngle, ns(m.captured(1)), ew(m.captured(2))));
}

double parseAngle(const QString& text, bool* ok) {
  const QString t = text.trimmed();
  double v = 0;
  if (t.isEmpty() || !parseAngleText(t, &v)) return fail(ok);
  return succeed(ok, v);
}

double parseBearing(const QString& text, bool* ok) {
  static const QRegularExpression prefixed(QStringLiteral("^([NnSs])\\s*(.+?)\\s*([EeWwLlOo])$"));
  static const QRegularExpression suffixed(QStringLiteral("^(.+?)\\s*([NnSs])\\s*([EeWwLlOo])$"));
  const QString t = text.trimmed();
  if (t.isEmpty()) return fail(ok);
  QString angleText, nsText, ewText;
  QRegularExpressionMatch m = prefixed.match(t);
  if (m.hasMatch()) {
    angleText = m.captured(2);
    nsText = m.captured(1);
    ewText = m.captured(3);
  } else {
    m = suffixed.match(t);
    if (m.hasMatch()) {
      angleText = m.captured(1);
      nsText = m.captured(2);
      ewText = m.captured(3);
    }
  }
  double v = 0;
  if (m.hasMatch()) {
    if (!parseAngleText(angleText, &v) || !(v <= 90.0)) return fail(ok);
    return succeed(ok, azimuthOfQuadrant(v, ns(nsText), ew(ewText)));
  }
  if (!parseAngleText(t, &v) || !(v >= 0.0 && v <= 360.0)) return fail(ok);
  return succeed(ok, v == 360.0 ? 0.0 : v);
}

namespace {

template <typename Unit, typename General>
double readBearingOf(const Unit* p, qsizetype size, bool* ok, General general) {
  double v = 0;
  switch (writtenAngle(p, p + size, &v)) {
    case Written::Angle:
      if (!(v >= 0.0 && v <= 360.0)) return fail(ok);
      return succeed(ok, v == 360.0 ? 0.0 : v);
    case Written::OutOfRange:
      return fail(ok);
    case Written::Other:
      break;
  }
  return general();
}

}  // namespace

double readAngle(QStringView text, bool* ok) {
  double v = 0;
  switch (writtenAngle(text.utf16(), text.utf16() + text.size(), &v)) {
    case Written::Angle:
      return succeed(ok, v);
    case Written::OutOfRange:
      return fail(ok);
    case Written::Other:
      break;
  }
  return parseAngle(text.toString(), ok);
}

double readBearing(QStringView text, bool* ok) {
  return readBearingOf(text.utf16(), text.size(), ok,
                       [&] { return parseBearing(text.toString(), ok); });
}

double readBearing(QByteArrayView cp1252, bool* ok) {
  // The quick forms are ASCII and the degree sign, the same bytes in both code pages.
  const auto* bytes = reinterpret_cast<const uchar*>(cp1252.data());
  return readBearingOf(bytes, cp1252.size(), ok,
                       [&] { return parseBearing(Cp1252::decode(cp1252), ok); });
}

}  // namespace MatriculaAngles
