// Labels of ranges and registry numbers, the CSV export, and reading or writing the files
// the user exchanges with the register dialog.
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "base/AtomicFile.h"
#include "points/PointControl.h"

namespace PointControl {

namespace {

constexpr qint64 kImportLimit = qint64(64) * 1024 * 1024;

QString quoted(const QString& field) {
  QString out = field;
  out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

QString rangeLabel(const Range& r) {
  const QString last = r.end < 0 ? QStringLiteral("?") : formatNumber(r.end);
  return QStringLiteral("%1-%2-%3 ao %1-%2-%4").arg(r.prefix, r.letter, formatNumber(r.start), last);
}

qint64 rangeCount(const Range& r) {
  if (r.end < 0) return 1;
  const qint64 n = qint64(r.end) - qint64(r.start) + 1;
  return n <= 0 ? 1 : n;
}

QString formatMatricula(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (digits.size() == 6) break;
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.unicode() > 127 && c.isDigit())) digits += c;
  }
  if (digits.size() > 3) digits.insert(digits.size() - 3, QLatin1Char('.'));
  return digits;
}

QString buildCsv(const QList<Site>& sites) {
  QString out = QStringLiteral("Sitio,Local,Matricula,Data,Prefixo,Letra,Inicio,Fim,Status\n");
  for (const Site& s : sites) {
    for (const Range& r : s.ranges) {
      const QStringList fields{s.name,
                               s.location,
                               s.matricula,
                               s.date,
                               r.prefix,
                               r.letter,
                               QString::number(r.start),
                               r.end < 0 ? QString() : QString::number(r.end),
                               r.status == QLatin1String("materializado") ? QStringLiteral("Inserido em campo")
                                                                          : QStringLiteral("Inserido apenas no mapa")};
      QStringList cells;
      cells.reserve(fields.size());
      for (const QString& f : fields) cells << quoted(f);
      out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
  }
  return out;
}

bool writeExport(const QString& path, const QString& text, QString* error) {
  QSaveFile f(path);
  const QByteArray bytes = text.toUtf8();
  const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && AtomicFile::commit(f);
  if (!written && error) {
    const QString reason = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("gravação incompleta");
    *error = QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(path), reason);
  }
  return written;
}

QList<Site> importFile(const QString& path, QString* error, int* leftOut) {
  if (leftOut) *leftOut = 0;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível abrir %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
    return {};
  }
  // Read one byte past the limit so that a larger file (or a pipe) is told apart.
  const QByteArray bytes = f.read(kImportLimit + 1);
  if (bytes.size() > kImportLimit) {
    if (error) *error = QStringLiteral("O arquivo passa de 64 MiB e não foi importado.");
    return {};
  }
  return parseJson(bytes, error, leftOut);
}

}  // namespace PointControl
