#include "mainwindow/stamps/TraverseFile.h"

#include <QFile>
#include <QSaveFile>

#include "base/AtomicFile.h"
#include <cmath>

#include "base/MatriculaAngles.h"

namespace TraverseFile {

static std::optional<double> coordinate(QString value) {
  bool ok = false;
  const double v = value.replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::abs(v) > kMaxCoordinate) return std::nullopt;
  return v;
}

namespace {

// QChar::isSpace over Latin-1, so trimming bytes trims as QString::trimmed does.
inline bool isSpace(char ch) {
  const auto c = uchar(ch);
  return c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0;
}

QByteArrayView trimmed(QByteArrayView v) {
  const char* b = v.data();
  const char* e = b + v.size();
  while (b < e && isSpace(*b)) ++b;
  while (e > b && isSpace(e[-1])) --e;
  return QByteArrayView(b, e - b);
}

QString latin1(QByteArrayView v) { return QString::fromLatin1(v.data(), v.size()); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The packed angles this file is written with ("120.3045": up to nine digits of degrees, at
// most four after the point) read directly, with the very arithmetic of the general reader.
// Anything else (marks, bearings, longer fractions) is left to MatriculaAngles::parseBearing.
std::optional<double> packedFast(QByteArrayView t, bool* ok) {
  const char* p = t.data();
  const char* e = p + t.size();
  int deg = 0, n = 0;
  for (; p < e && isDigit(*p); ++p, ++n) {
    if (n == 9) return std::nullopt;
    deg = deg * 10 + (*p - '0');
  }
  if (n == 0) return std::nullopt;
  char digits[4] = {'0', '0', '0', '0'};
  if (p < e) {
    if (*p != '.' && *p != ',') return std::nullopt;
    ++p;
    if (e - p > 4) return std::nullopt;
    for (int i = 0; p < e; ++p, ++i) {
      if (!isDigit(*p)) return std::nullopt;
      digits[i] = *p;
    }
  }
  const int min = (digits[0] - '0') * 10 + (digits[1] - '0');
  const double sec = double((digits[2] - '0') * 10 + (digits[3] - '0'));
  if (min >= 60 || sec >= 60.0) {
    *ok = false;
    return 0.0;
  }
  const double v = deg + min / 60.0 + sec / 3600.0;
  if (!(v >= 0.0 && v <= 360.0)) {
    *ok = false;
    return 0.0;
  }
  *ok = true;
  return v == 360.0 ? 0.0 : v;
}

double azimuthOf(QByteArrayView field, bool* ok) {
  if (const std::optional<double> v = packedFast(field, ok)) return *v;
  return MatriculaAngles::parseBearing(latin1(field), ok);
}

}  // namespace

bool parse(const QByteArray& latin1Bytes, Content* out, QString* error) {
  Content c;
  std::optional<double> x, y;
  // CR LF, LF and CR all end a line; the empty lines between are skipped. The bytes are
  // Latin-1, one character each, so lines and fields are cut without a QString per piece.
  const char* p = latin1Bytes.constData();
  const char* const end = p + latin1Bytes.size();
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
    const QByteArrayView line = trimmed(QByteArrayView(p, eol - p));
    p = eol + 1;
    const qsizetype eq = line.indexOf('=');
    if (line.isEmpty() || eq < 0) continue;
    const QByteArrayView key = line.first(eq);
    const QByteArrayView value = line.sliced(eq + 1);
    if (key == "01") {
      c.mode = latin1(value).trimmed().toUpper();
    } else if (key == "03") {
      c.firstName = latin1(value).trimmed();
    } else if (key == "04") {
      x = coordinate(latin1(value));
    } else if (key == "05") {
      y = coordinate(latin1(value));
    } else if (key == "07") {
      // The first four comma-separated fields; a line with fewer is unreadable.
      QByteArrayView f[4];
      int count = 0;
      const char* q = value.data();
      const char* const vend = q + value.size();
      while (count < 4) {
        const char* comma = q;
        while (comma < vend && *comma != ',') ++comma;
        f[count++] = QByteArrayView(q, comma - q);
        if (comma == vend) break;
        q = comma + 1;
      }
      bool ok = false;
      const double az = count == 4 ? azimuthOf(trimmed(f[2]), &ok) : 0.0;
      if (!ok) {
        ++c.unreadable;
        continue;
      }
      // The distance field holds no comma (commas cut the fields), so it is kept as it is.
      c.legs.append({latin1(trimmed(f[0])), latin1(trimmed(f[1])), az, latin1(trimmed(f[3]))});
    }
  }
  if (c.legs.isEmpty()) {
    if (error) *error = QStringLiteral("Nenhuma linha de dados (\"07=\") encontrada nesse arquivo.");
    return false;
  }
  if (!c.mode.isEmpty() && c.mode != QLatin1String("AZIMUTE") && c.mode != QLatin1String("RUMO")) {
    if (error) *error = QStringLiteral("Esse arquivo usa o modo \"%1\" — só AZIMUTE e RUMO são suportados.").arg(c.mode);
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
    if (error) *error = QStringLiteral("O arquivo selecionado passa de 16 MiB — não é um arquivo de digitação.");
    return false;
  }
  const QByteArray bytes = f.read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes) {
    if (error) *error = QStringLiteral("O arquivo selecionado passa de 16 MiB — não é um arquivo de digitação.");
    return false;
  }
  return parse(bytes, out, error);
}

QString packedAzimuth(double a) {
  int d = int(std::floor(a));
  const double minutes = (a - d) * 60.0;
  int m = int(std::floor(minutes));
  int s = int(std::round((minutes - m) * 60.0));  // halves away from zero
  if (s == 60) {
    s = 0;
    ++m;
  }
  if (m == 60) {
    m = 0;
    ++d;
  }
  return QStringLiteral("%1.%2%3").arg(d).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

static bool writable(const QString& name) {
  for (const QChar ch : name)
    if (ch == QLatin1Char(',') || ch.unicode() > 0xFF) return false;
  return true;
}

int unwritableLeg(const std::vector<Leg>& legs, QString* name) {
  for (std::size_t i = 0; i < legs.size(); ++i) {
    for (const QString* n : {&legs[i].from, &legs[i].to}) {
      if (!writable(*n)) {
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
  for (const Leg& l : legs)
    text += QStringLiteral("07=%1,%2,%3,%4\r\n").arg(l.from, l.to, packedAzimuth(l.azimuth)).arg(l.distance, 0, 'f', 2);
  return text.toLatin1();
}

bool write(const QString& path, const std::vector<Leg>& legs, const std::optional<QPointF>& start, QString* error) {
  QSaveFile f(path);
  const QByteArray bytes = toBytes(legs, start);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !AtomicFile::commit(f)) {
    if (error) *error = QStringLiteral("Não foi possível criar o arquivo.\n") + f.errorString();
    return false;
  }
  return true;
}

}  // namespace TraverseFile
