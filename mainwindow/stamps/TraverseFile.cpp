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

bool parse(const QByteArray& latin1, Content* out, QString* error) {
  Content c;
  std::optional<double> x, y;
  // CR LF, LF and CR all end a line: CRs become LFs, the empty lines between are skipped.
  QString text = QString::fromLatin1(latin1);
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (line.isEmpty() || eq < 0) continue;
    const QString key = line.left(eq);
    const QString value = line.mid(eq + 1);
    if (key == QLatin1String("01")) {
      c.mode = value.trimmed().toUpper();
    } else if (key == QLatin1String("03")) {
      c.firstName = value.trimmed();
    } else if (key == QLatin1String("04")) {
      x = coordinate(value);
    } else if (key == QLatin1String("05")) {
      y = coordinate(value);
    } else if (key == QLatin1String("07")) {
      const QStringList f = value.split(QLatin1Char(','));
      bool ok = false;
      const double az = f.size() >= 4 ? MatriculaAngles::parseBearing(f[2].trimmed(), &ok) : 0.0;
      if (!ok) {
        ++c.unreadable;
        continue;
      }
      c.legs.append({f[0].trimmed(), f[1].trimmed(), az, f[3].trimmed().replace(QLatin1Char(','), QLatin1Char('.'))});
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
