// Labels of ranges and registry numbers, the CSV export, and reading or writing the files
// the user exchanges with the register dialog.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

#include "base/AtomicFile.h"
#include "base/WriteCause.h"
#include "points/PointControl.h"

namespace PointControl {

namespace {

// The message in importFile spells this limit out as 64 MiB, so both have to change together.
constexpr qint64 kImportLimit = qint64(64) * 1024 * 1024;

// The bounds are compared as doubles, which hold every 32-bit integer exactly. The caller picks
// the lower one: 0 for a start, the lowest 32-bit value for an end.
bool whole32(const QJsonValue& v, double low) {
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  return std::isfinite(d) && d == std::floor(d) && d >= low && d <= 2147483647.0;
}

// Why the first range of an imported register cannot be taken as it stands, naming its
// site and its place; empty when every range is sound. A file from elsewhere is taken
// whole or not at all, so that no half of a register slips in.
QString importFault(const QJsonArray& sites) {
  static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
  static const QRegularExpression letter(QStringLiteral("^[A-Z]$"));
  for (const QJsonValue& sv : sites) {
    const QJsonObject site = sv.toObject();
    const QString name = site.value(QLatin1String("name")).toString();
    const QJsonArray ranges = site.value(QLatin1String("ranges")).toArray();
    // The tests form one chain, so a range is reported for its first fault only, and the first
    // faulty range ends the search. An element that is not an object has an empty prefix and fails
    // the first test. The place in the message counts from 1.
    for (qsizetype i = 0; i < ranges.size(); ++i) {
      const QJsonObject r = ranges[i].toObject();
      QString why;
      // Null and absent both stand for an open range. A negative whole number passes as well,
      // because the rest of the code reads any negative end as open.
      const QJsonValue end = r.value(QLatin1String("end"));
      if (!letters.match(r.value(QLatin1String("prefix")).toString()).hasMatch())
        why = QStringLiteral("o prefixo não é feito só de letras");
      else if (!letter.match(r.value(QLatin1String("letter")).toString()).hasMatch())
        why = QStringLiteral("a letra não é uma de A a Z");
      else if (!whole32(r.value(QLatin1String("start")), 0))
        why = QStringLiteral("o início não é um número inteiro de 0 a 2147483647");
      else if (!end.isNull() && !end.isUndefined() && !whole32(end, -2147483648.0))
        why = QStringLiteral("o fim não é vazio nem um número inteiro de 32 bits");
      if (!why.isEmpty())
        return QStringLiteral("Nada foi importado: no sítio \"%1\", faixa %2, %3.")
            .arg(name)
            .arg(i + 1)
            .arg(why);
    }
  }
  return {};
}

// Quotes inside the field are doubled before the outer pair is added, so a"b becomes "a""b".
// Commas and line breaks can then stay inside a cell without splitting it.
QString quoted(const QString& field) {
  QString out = field;
  out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

// A closed range 1 to 12 reads "ABC-M-0001 ao ABC-M-0012"; an open one ends in "ABC-M-?".
QString rangeLabel(const Range& r) {
  const QString last = r.end < 0 ? QStringLiteral("?") : formatNumber(r.end);
  return QStringLiteral("%1-%2-%3 ao %1-%2-%4")
      .arg(r.prefix, r.letter, formatNumber(r.start), last);
}

// Both ends count, so 5 to 7 gives 3. An open range, or one whose end lies before its start,
// counts as 1. The sum is done in 64 bits because 0 to 2147483647 holds 2147483648 numbers, one
// more than an int can carry.
qint64 rangeCount(const Range& r) {
  if (r.end < 0) return 1;
  const qint64 n = qint64(r.end) - qint64(r.start) + 1;
  return n <= 0 ? 1 : n;
}

// Everything but digits is dropped and reading stops at the sixth digit, so "12.345-678" gives
// 123.456. The dot goes before the last three digits once there are more than three: 1234 gives
// 1.234 and 123 stays as it is. Decimal digits of other scripts are kept unconverted.
QString formatMatricula(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (digits.size() == 6) break;
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.unicode() > 127 && c.isDigit()))
      digits += c;
  }
  if (digits.size() > 3) digits.insert(digits.size() - 3, QLatin1Char('.'));
  return digits;
}

QString buildCsv(const QList<Site>& sites) {
  QString out = QStringLiteral("Sitio,Local,Matricula,Data,Prefixo,Letra,Inicio,Fim,Status\n");
  for (const Site& s : sites) {
    for (const Range& r : s.ranges) {
      // The order must match the header line above. An open range leaves the Fim cell empty, and
      // any status other than materializado, including an empty one, gets the second wording. A
      // site without ranges produces no row at all.
      const QStringList fields{s.name,
                               s.location,
                               s.matricula,
                               s.date,
                               r.prefix,
                               r.letter,
                               QString::number(r.start),
                               r.end < 0 ? QString() : QString::number(r.end),
                               r.status == QLatin1String("materializado")
                                   ? QStringLiteral("Inserido em campo")
                                   : QStringLiteral("Inserido apenas no mapa")};
      QStringList cells;
      cells.reserve(fields.size());
      for (const QString& f : fields) cells << quoted(f);
      out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
  }
  return out;
}

// Unlike save, this does not create the folder; the path must lead to an existing one.
bool writeExport(const QString& path, const QString& text, QString* error) {
  QSaveFile f(path);
  const QByteArray bytes = text.toUtf8();
  const bool written = AtomicFile::open(f, QIODevice::WriteOnly) && AtomicFile::write(f, bytes) &&
                       AtomicFile::commit(f);
  if (!written && error) {
    const QString reason = f.error() != QFileDevice::NoError
                               ? AtomicFile::errorText(f)
                               : QStringLiteral("gravação incompleta");
    *error = QStringLiteral("Não foi possível gravar %1: %2")
                 .arg(QDir::toNativeSeparators(path), reason);
  }
  return written;
}

QList<Site> importFile(const QString& path, QString* error, int* leftOut) {
  if (leftOut) *leftOut = 0;
  QFile f(path);
  QString cause;
  if (!WriteCause::openForReading(f, &cause)) {
    if (error)
      *error = QStringLiteral("Não foi possível abrir %1: %2")
                   .arg(QDir::toNativeSeparators(path), cause);
    return {};
  }
  // Read one byte past the limit so that a larger file (or a pipe) is told apart.
  const QByteArray bytes = f.read(kImportLimit + 1);
  if (bytes.size() > kImportLimit) {
    if (error) *error = QStringLiteral("O arquivo passa de 64 MiB e não foi importado.");
    return {};
  }
  // A parse error is not looked at here: the document is then no array, the check is skipped, and
  // parseJson parses the same bytes again and reports the error.
  const QJsonDocument doc = QJsonDocument::fromJson(bytes);
  if (doc.isArray()) {
    // This has to run before parseJson, whose reader would silently drop a bad range or fill in
    // defaults. Since the check refuses whatever siteFromJson would leave out, leftOut stays 0
    // after a successful import.
    const QString fault = importFault(doc.array());
    if (!fault.isEmpty()) {
      if (error) *error = fault;
      return {};
    }
  }
  return parseJson(bytes, error, leftOut);
}

}  // namespace PointControl
