#include "mainwindow/stamps/TraverseFile.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include "base/AtomicFile.h"

#include "base/Cp1252.h"
#include "base/MatriculaAngles.h"
#include "base/NumerosColuna.h"

namespace TraverseFile {

// A start coordinate: the writer puts a point decimal ("650123.456"); files from elsewhere
// carry a comma decimal, with or without thousands points ("650.123,456"). The value's own
// marks decide, the point where they cannot ("1.000" is the writer's 1 m).
static std::optional<double> coordinate(const QString& value) {
  NumerosColuna::Juiz juiz;
  juiz.ver(value);
  const NumerosColuna::Convencao c = juiz.convencao() == NumerosColuna::Convencao::Virgula
                                         ? NumerosColuna::Convencao::Virgula
                                         : NumerosColuna::Convencao::Ponto;
  double v = 0;
  if (!NumerosColuna::ler(value, c, &v) || !std::isfinite(v) || std::abs(v) > kMaxCoordinate)
    return std::nullopt;
  return v;
}

namespace {

// QChar::isSpace over the bytes as Windows-1252 reads them, so trimming bytes trims as
// QString::trimmed does on the decoded text (0x85 is an ellipsis there, not a line break).
inline bool isSpace(char ch) {
  const auto c = uchar(ch);
  return c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0xa0;
}

QByteArrayView trimmed(QByteArrayView v) {
  const char* b = v.data();
  const char* e = b + v.size();
  while (b < e && isSpace(*b)) ++b;
  while (e > b && isSpace(e[-1])) --e;
  return QByteArrayView(b, e - b);
}

QString latin1(QByteArrayView v) {
  return Cp1252::decode(v);
}

// Packed angles ("120.3045") are read without a QString; anything else goes to
// MatriculaAngles::parseBearing.
double azimuthOf(QByteArrayView field, bool* ok) {
  return MatriculaAngles::readBearing(field, ok);
}

}  // namespace

static QString fieldsProblem(int line, int fields) {
  return QStringLiteral(
             "linha %1: %2 campo(s) onde vão 4 (De, Para, Ângulo, Distância) — a vírgula separa "
             "os campos, e a distância vai com ponto decimal, como 123.45")
      .arg(line)
      .arg(fields);
}

bool parse(const QByteArray& latin1Bytes, Content* out, QString* error) {
  Content c;
  std::optional<double> x, y;
  const auto problem = [&c](const QString& why) {
    if (c.problems.size() < kProblemsSaid) c.problems << why;
  };
  // CR LF, LF and CR all end a line; the empty lines between are skipped. The bytes are
  // one character each (Windows-1252), so lines and fields are cut without a QString per piece.
  const char* p = latin1Bytes.constData();
  const char* const end = p + latin1Bytes.size();
  int number = 0;
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
    const QByteArrayView line = trimmed(QByteArrayView(p, eol - p));
    p = eol + 1;
    if (eol + 1 < end && eol[0] == '\r' && eol[1] == '\n') ++p;
    ++number;
    const qsizetype eq = line.indexOf('=');
    if (line.isEmpty() || eq < 0) continue;
    const QByteArrayView key = line.first(eq);
    const QByteArrayView value = line.sliced(eq + 1);
    if (key == "01") {
      c.mode = latin1(value).trimmed().toUpper();
    } else if (key == "03") {
      c.firstName = latin1(value).trimmed();
    } else if (key == "04" || key == "05") {
      const QString text = latin1(value).trimmed();
      std::optional<double>& v = key == "04" ? x : y;
      v = coordinate(text);
      if (!v && !text.isEmpty())
        problem(QStringLiteral("linha %1: coordenada inicial “%2” não lida — use ponto decimal, "
                               "como 650123.456")
                    .arg(number)
                    .arg(text));
    } else if (key == "07") {
      // Exactly four comma-separated fields: a comma decimal in the distance ("123,45") makes
      // a fifth, and such a line is unreadable, never read as 123.
      QByteArrayView f[4];
      int count = 0;
      const char* q = value.data();
      const char* const vend = q + value.size();
      for (;;) {
        const char* comma = q;
        while (comma < vend && *comma != ',') ++comma;
        if (count < 4) f[count] = QByteArrayView(q, comma - q);
        ++count;
        if (comma == vend) break;
        q = comma + 1;
      }
      if (count != 4) {
        ++c.unreadable;
        problem(fieldsProblem(number, count));
        continue;
      }
      bool ok = false;
      const double az = azimuthOf(trimmed(f[2]), &ok);
      if (!ok) {
        ++c.unreadable;
        problem(QStringLiteral("linha %1: ângulo “%2” não lido")
                    .arg(number)
                    .arg(latin1(trimmed(f[2]))));
        continue;
      }
      const QString distance = latin1(trimmed(f[3]));
      double metres = 0;
      if (!distance.isEmpty() && !readDistance(distance, &metres)) {
        ++c.unreadable;
        problem(QStringLiteral("linha %1: distância “%2” não lida — em metros, com ponto "
                               "decimal, como 123.45")
                    .arg(number)
                    .arg(distance));
        continue;
      }
      c.legs.append({latin1(trimmed(f[0])), latin1(trimmed(f[1])), az, distance});
    }
  }
  if (c.legs.isEmpty()) {
    if (error)
      *error = QStringLiteral("Nenhuma linha de dados (\"07=\") encontrada nesse arquivo.");
    return false;
  }
  if (!c.mode.isEmpty() && c.mode != QLatin1String("AZIMUTE") && c.mode != QLatin1String("RUMO")) {
    if (error)
      *error = QStringLiteral("Esse arquivo usa o modo \"%1\" — só AZIMUTE e RUMO são suportados.")
                   .arg(c.mode);
    return false;
  }
  if (x && y) c.start = QPointF(*x, *y);
  if (!c.firstName.isEmpty() && c.legs.first().from.isEmpty()) c.legs.first().from = c.firstName;
  if (out) *out = c;
  return true;
}

bool read(const QString& path, Content* out, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível abrir o arquivo selecionado.");
    return false;
  }
  if (f.size() > kMaxBytes) {
    if (error)
      *error =
          QStringLiteral("O arquivo selecionado passa de 16 MiB — não é um arquivo de digitação.");
    return false;
  }
  const QByteArray bytes = f.read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes) {
    if (error)
      *error =
          QStringLiteral("O arquivo selecionado passa de 16 MiB — não é um arquivo de digitação.");
    return false;
  }
  return parse(bytes, out, error);
}

namespace {

void packedParts(double a, int* degrees, int* minutes, int* seconds) {
  // Whole seconds of the angle, rounded once: the degrees as stored hold 15,5" as 15,4999…"
  // or 15,5000…1" by the size of the degrees, so the seconds are settled to a ten-thousandth
  // first and then rounded half up, the same for 45°30'15,5" as for 225°30'15,5".
  const double total = std::floor(std::round(a * 3600.0 * 1e4) / 1e4 + 0.5);
  const double d = std::floor(total / 3600.0);
  const double rest = total - d * 3600.0;
  *degrees = int(d);
  *minutes = int(rest / 60.0);
  *seconds = int(rest - 60.0 * *minutes);
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Plain decimals of at most fifteen digits: the digits make an exact integer and one
// division by an exact power of ten rounds once, as the general conversion does.
bool plainDecimal(QStringView text, double* value) {
  const char16_t* p = text.utf16();
  const char16_t* const e = p + text.size();
  long long m = 0;
  int digits = 0, decimals = -1;
  for (; p < e; ++p) {
    const char16_t c = *p;
    if (c >= u'0' && c <= u'9') {
      if (++digits > 15) return false;
      m = m * 10 + (c - u'0');
      if (decimals >= 0) ++decimals;
    } else if (c == u'.' && decimals < 0 && digits > 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || decimals == 0) return false;
  *value = double(m) / kPowersOfTen[decimals < 0 ? 0 : decimals];
  return true;
}

// The hundredths of value rounded half up on its exact binary value, as the fixed notation
// does; -1 where this shortcut does not apply (negative, zero with its sign, too large).
long long hundredths(double value) {
  if (!(value >= 0.0 && value < 1e13) || std::signbit(value)) return -1;
  const double p = value * 100.0;
  const double err = std::fma(value, 100.0, -p);  // value * 100 is exactly p + err
  const double n = std::floor(p);
  const double over = (p - n) - 0.5;  // exact below 2^52
  return (long long)(n) + (over >= -err ? 1 : 0);
}

// Writes "I.FF" of hundredths into the end of buf; returns its start.
template <typename Char>
Char* twoDecimalsText(long long h, Char* end) {
  Char* p = end;
  *--p = Char('0' + h % 10);
  *--p = Char('0' + h / 10 % 10);
  *--p = Char('.');
  long long i = h / 100;
  do {
    *--p = Char('0' + i % 10);
    i /= 10;
  } while (i > 0);
  return p;
}

// Windows-1252, without a QByteArray per name; '?' where it has no byte (the export checks
// the names with unwritableLeg first, so this is only a last resort).
void appendCp1252(QByteArray& out, const QString& text) {
  for (const QChar c : text) {
    const int b = Cp1252::byteOf(c);
    out += b < 0 ? '?' : char(b);
  }
}

void appendTwoDigits(QByteArray& out, int v) {
  out += char('0' + v / 10);
  out += char('0' + v % 10);
}

}  // namespace

bool readDistance(QStringView text, double* value) {
  double v = 0.0;
  if (!plainDecimal(text, &v) &&
      !NumerosColuna::ler(text.toString(), NumerosColuna::Convencao::Ponto, &v))
    return false;
  *value = v;
  return true;
}

QString twoDecimals(double value) {
  const long long h = hundredths(value);
  if (h < 0) return QString::number(value, 'f', 2);
  char16_t buf[24];
  const char16_t* start = twoDecimalsText(h, buf + 24);
  return QString(reinterpret_cast<const QChar*>(start), buf + 24 - start);
}

QString distanceDigits(double value) {
  // Two decimals read back as the value when they are all its digits.
  const long long h = hundredths(value);
  if (h >= 0 && double(h) / 100.0 == value) return twoDecimals(value);
  if (std::isfinite(value)) {
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && text.size() - point - 1 > 2) return text;
  }
  return QString::number(value, 'f', 2);
}

int distanceDecimals(double value) {
  const QString text = distanceDigits(value);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  return point < 0 ? 0 : int(text.size() - point - 1);
}

QString distanceCell(const QString& text) {
  // "123.45" with no leading zero reads and prints back as itself: kept, not rebuilt.
  const qsizetype n = text.size();
  if (n >= 4 && n <= 16 && text[n - 3] == QLatin1Char('.') &&
      (text[0] != QLatin1Char('0') || n == 4)) {
    bool plain = true;
    for (qsizetype i = 0; i < n && plain; ++i)
      plain = i == n - 3 || (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'));
    if (plain) return text;
  }
  double d = 0.0;
  return readDistance(text, &d) ? distanceDigits(d) : text;
}

QString packedAzimuth(double a) {
  // Beyond nine digits of degrees (or not a number) no integer holds the degrees: the
  // value goes down as it is, which the reader then refuses.
  if (!(a > -1e9 && a < 1e9)) return QString::number(a, 'f', 4);
  int d = 0, m = 0, s = 0;
  packedParts(a, &d, &m, &s);
  return QStringLiteral("%1.%2%3")
      .arg(d)
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(s, 2, 10, QLatin1Char('0'));
}

QString unwritableReason(const QString& name) {
  bool comma = false;
  QStringList missing;
  int count = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar ch = name[i];
    if (ch == QLatin1Char(',')) {
      comma = true;
    } else if (Cp1252::byteOf(ch) < 0) {
      // A character outside the Basic Multilingual Plane is one character, two code units.
      const bool pair = ch.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
      const QString one = pair ? name.mid(i, 2) : QString(ch);
      if (pair) ++i;
      ++count;
      const QString quoted = QStringLiteral("\"%1\"").arg(one);
      if (!missing.contains(quoted)) missing << quoted;
    }
  }
  QString chars;
  if (count > 0)
    chars = QStringLiteral("%1 caractere(s) fora do Windows-1252 (%2)")
                .arg(count)
                .arg(missing.join(QStringLiteral(", ")));
  if (comma && count > 0) return QStringLiteral("tem vírgula e ") + chars;
  if (comma) return QStringLiteral("tem vírgula");
  if (count > 0) return QStringLiteral("tem ") + chars;
  return {};
}

int unwritableLeg(const std::vector<Leg>& legs, QString* name) {
  for (std::size_t i = 0; i < legs.size(); ++i) {
    for (const QString* n : {&legs[i].from, &legs[i].to}) {
      if (!unwritableReason(*n).isEmpty()) {
        if (name) *name = *n;
        return int(i);
      }
    }
  }
  return -1;
}

QByteArray toBytes(const std::vector<Leg>& legs, const std::optional<QPointF>& start) {
  const QPointF s = start.value_or(QPointF(0, 0));
  QString text;
  text += QStringLiteral("01=AZIMUTE\r\n02=2\r\n03=\r\n");
  text += QStringLiteral("04=%1\r\n").arg(s.x(), 0, 'f', 3);
  text += QStringLiteral("05=%1\r\n").arg(s.y(), 0, 'f', 3);
  text += QStringLiteral("06=De,Para,Ângulo,Distância\r\n");
  QByteArray out = text.toLatin1();
  // A leg's line is put down byte by byte: names as they are (a "%1" in a name stays), the
  // packed angle and the two decimals from their integers.
  out.reserve(out.size() + qsizetype(legs.size()) * 40);
  for (const Leg& l : legs) {
    out += "07=";
    appendCp1252(out, l.from);
    out += ',';
    appendCp1252(out, l.to);
    out += ',';
    int d = 0, m = 0, s = 0;
    const bool fits = l.azimuth > -1e9 && l.azimuth < 1e9;
    if (fits) packedParts(l.azimuth, &d, &m, &s);
    if (fits && m >= 0 && m < 100 && s >= 0 && s < 100) {
      out += QByteArray::number(d);
      out += '.';
      appendTwoDigits(out, m);
      appendTwoDigits(out, s);
    } else {
      out += packedAzimuth(l.azimuth).toLatin1();
    }
    out += ',';
    // Two decimals, unless the distance holds more digits: they are written too.
    const long long h = hundredths(l.distance);
    if (h >= 0 && double(h) / 100.0 == l.distance) {
      char buf[24];
      const char* start = twoDecimalsText(h, buf + 24);
      out.append(start, buf + 24 - start);
    } else {
      out += distanceDigits(l.distance).toLatin1();
    }
    out += "\r\n";
  }
  return out;
}

bool write(const QString& path, const std::vector<Leg>& legs, const std::optional<QPointF>& start,
           QString* error) {
  QSaveFile f(path);
  const QByteArray bytes = toBytes(legs, start);
  if (!AtomicFile::open(f, QIODevice::WriteOnly) || !AtomicFile::write(f, bytes) ||
      !AtomicFile::commit(f)) {
    if (error)
      *error = QStringLiteral("Não foi possível criar o arquivo.\n") + AtomicFile::errorText(f);
    return false;
  }
  return true;
}

}  // namespace TraverseFile
