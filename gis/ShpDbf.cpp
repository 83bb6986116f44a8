// The elevation field of a dBASE table: chosen from the header alone, then only that
// field's bytes are converted, from memory or from a file read in blocks.
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <cmath>
#include <limits>

#include "gis/ShpImport.h"
#include "gis/ShpImportInternal.h"

namespace ShpImport {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

quint32 le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
quint16 le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint16(u[0] | u[1] << 8);
}

struct Header {
  qint64 records = 0;
  int headerLength = 0;
  int recordLength = 0;
};

// The three header checks; false when the table cannot hold elevations.
bool readHeader(const QByteArray& bytes, Header* h) {
  if (bytes.size() <= 32) return false;
  const qint32 count = qint32(le32(bytes.constData() + 4));
  h->records = count;
  h->headerLength = le16(bytes.constData() + 8);
  h->recordLength = le16(bytes.constData() + 10);
  return count > 0 && h->headerLength > 32 && h->recordLength != 0;
}

struct Field {
  QString name;
  int offset = 0;  // within the record, after the deletion flag
  int length = 0;
};

// The best-ranked numeric elevation field named in the header; empty name when none.
Field chooseField(const QByteArray& table, const Header& h) {
  Field best;
  int bestRank = std::numeric_limits<int>::max();
  if (h.headerLength < 64) return best;
  const int descriptors = h.headerLength / 32 - 1;
  int offset = 1;
  for (int k = 0; k < descriptors; ++k) {
    const qint64 at = 32 + qint64(k) * 32;
    if (at + 32 > table.size()) break;
    const char* d = table.constData() + at;
    if (uchar(d[0]) == 0x0D) break;
    QByteArray raw(d, 11);
    const int nul = raw.indexOf('\0');
    if (nul >= 0) raw.truncate(nul);
    const QString name = QString::fromLatin1(raw).trimmed().toUpper();
    const char type = d[11];
    const int length = uchar(d[16]);
    const int rank = interno::rankOfField(name);
    if ((type == 'N' || type == 'F') && rank >= 0 && rank < bestRank) {
      bestRank = rank;
      best = {name, offset, length};
    }
    offset += length;
  }
  return best;
}

// Where a named field sits, the first descriptor of that name.
Field findField(const QByteArray& header, const Header& h, const QString& name) {
  const int descriptors = h.headerLength / 32 - 1;
  int offset = 1;
  for (int k = 0; k < descriptors; ++k) {
    const qint64 at = 32 + qint64(k) * 32;
    if (at + 32 > header.size()) break;
    const char* d = header.constData() + at;
    if (uchar(d[0]) == 0x0D) break;
    QByteArray raw(d, 11);
    const int nul = raw.indexOf('\0');
    if (nul >= 0) raw.truncate(nul);
    const int length = uchar(d[16]);
    if (QString::fromLatin1(raw).trimmed().toUpper() == name) return {name, offset, length};
    offset += length;
  }
  return {};
}

}  // namespace

namespace interno {

int rankOfField(const QString& n) {
  static const QStringList nomes = {
      QStringLiteral("COTA"),     QStringLiteral("ELEV"),     QStringLiteral("ELEVATION"),
      QStringLiteral("ELEVACAO"), QStringLiteral("ELEVAÇÃO"), QStringLiteral("ALTITUDE"),
      QStringLiteral("CONTOUR"),  QStringLiteral("CONTOR"),   QStringLiteral("CURVA"),
      QStringLiteral("Z"),        QStringLiteral("ALT"),      QStringLiteral("HEIGHT"),
      QStringLiteral("ELEVATIO"), QStringLiteral("CN")};
  const int i = int(nomes.indexOf(n));
  if (i >= 0) return i;
  if (n.startsWith(QLatin1String("ELEV")) || n.startsWith(QLatin1String("ALTIT")) ||
      n.startsWith(QLatin1String("COTA")))
    return 14;
  return -1;
}

double unitFactor(const QString& n) {
  return n.contains(QLatin1String("FT")) || n.contains(QLatin1String("FEET")) ||
                 n.endsWith(QLatin1String("_F"))
             ? 0.3048
             : 1.0;
}

double strictDecimal(const QByteArray& text) {
  static const QRegularExpression number(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString s = QString::fromLatin1(text);
  if (!number.match(s).hasMatch()) return kNaN;
  bool ok = false;
  const double v = s.toDouble(&ok);
  return ok && std::isfinite(v) ? v : kNaN;
}

}  // namespace interno

QVector<double> cotasDoDbf(const QByteArray& table, QString* fieldName) {
  Header h;
  if (!readHeader(table, &h) || table.size() < h.headerLength) return {};
  const Field f = chooseField(table, h);
  if (f.name.isEmpty()) return {};
  if (fieldName) *fieldName = f.name;
  const double factor = interno::unitFactor(f.name);
  // Only the records the bytes hold can give a value; a missing entry reads as none.
  const qint64 present = (table.size() - h.headerLength) / h.recordLength;
  const qint64 n = std::min(h.records, present);
  QVector<double> out(qsizetype(n), kNaN);
  for (qint64 j = 0; j < n; ++j) {
    const qint64 start = h.headerLength + j * h.recordLength;
    const qint64 from = start + f.offset;
    const qint64 len = std::min<qint64>(f.length, start + h.recordLength - from);
    if (len <= 0) continue;
    QByteArray text = table.mid(qsizetype(from), qsizetype(len)).trimmed();
    text.replace(',', '.');
    const double v = interno::strictDecimal(text);
    if (!std::isnan(v)) out[qsizetype(j)] = v * factor;
  }
  return out;
}

QVector<double> cotasDoDbfArquivo(const QString& path, QString* fieldName) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray first = file.read(32);
  Header h;
  if (first.size() < 32) return {};
  // The check needs more than 32 bytes: one byte more stands for the rest of the file.
  if (!readHeader(first + QByteArray(1, '\0'), &h)) return {};
  file.seek(0);
  const QByteArray header = file.read(h.headerLength);
  if (header.size() < h.headerLength) return {};
  // Chosen exactly as in memory: the header with one blank record.
  QByteArray probe = header + QByteArray(h.recordLength, ' ');
  probe[4] = 1;
  probe[5] = probe[6] = probe[7] = 0;
  Header ph;
  if (!readHeader(probe, &ph)) return {};
  const Field chosen = chooseField(probe, ph);
  if (chosen.name.isEmpty()) return {};
  const Field f = findField(header, h, chosen.name);
  if (f.length == 0) return {};
  if (fieldName) *fieldName = f.name;
  const double factor = interno::unitFactor(f.name);

  QVector<double> out;
  const qint64 perBlock = std::max<qint64>(1, 8388608 / h.recordLength);
  qint64 due = h.records;
  while (due > 0) {
    const qint64 ask = std::min(perBlock, due);
    const QByteArray block = file.read(ask * h.recordLength);
    const qint64 complete = block.size() / h.recordLength;
    for (qint64 j = 0; j < complete; ++j) {
      const qint64 from = j * h.recordLength + f.offset;
      const qint64 len = std::min<qint64>(f.length, (j + 1) * h.recordLength - from);
      QByteArray text = len > 0 ? block.mid(qsizetype(from), qsizetype(len)) : QByteArray();
      text.replace(' ', QByteArray());
      text.replace(',', '.');
      text.truncate(63);
      const double v = text.isEmpty() ? kNaN : interno::strictDecimal(text);
      out.append(std::isnan(v) ? kNaN : v * factor);
    }
    if (complete < ask) break;
    due -= ask;
  }
  return out;
}

QStringList textosDoDbfArquivo(const QString& path, const QStringList& wanted) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray first = file.read(32);
  Header h;
  if (first.size() < 32 || !readHeader(first + QByteArray(1, '\0'), &h)) return {};
  file.seek(0);
  const QByteArray header = file.read(h.headerLength);
  if (header.size() < h.headerLength) return {};
  // The wanted fields the header has, in the caller's order of preference.
  QVector<Field> fields;
  for (const QString& name : wanted) {
    const int descriptors = h.headerLength / 32 - 1;
    int offset = 1;
    for (int k = 0; k < descriptors; ++k) {
      const qint64 at = 32 + qint64(k) * 32;
      if (at + 32 > header.size()) break;
      const char* d = header.constData() + at;
      if (uchar(d[0]) == 0x0D) break;
      QByteArray raw(d, 11);
      const int nul = raw.indexOf('\0');
      if (nul >= 0) raw.truncate(nul);
      const int length = uchar(d[16]);
      if (QString::fromLatin1(raw).trimmed() == name) {
        if (offset + length <= h.recordLength) fields.append({name, offset, length});
        break;
      }
      offset += length;
    }
  }
  if (fields.isEmpty()) return {};
  QStringList out;
  const qint64 perBlock = std::max<qint64>(1, 8388608 / h.recordLength);
  qint64 due = h.records;
  while (due > 0) {
    const qint64 ask = std::min(perBlock, due);
    const QByteArray block = file.read(ask * h.recordLength);
    const qint64 complete = block.size() / h.recordLength;
    for (qint64 j = 0; j < complete; ++j) {
      QString text;
      for (const Field& f : fields) {
        const QByteArray raw =
            block.mid(qsizetype(j * h.recordLength + f.offset), qsizetype(f.length)).trimmed();
        if (raw.isEmpty()) continue;
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(raw);
        if (utf8.hasError()) text = QString::fromLatin1(raw);
        text = text.trimmed();
        if (!text.isEmpty()) break;
      }
      out.append(text);
    }
    if (complete < ask) break;
    due -= ask;
  }
  return out;
}

}  // namespace ShpImport
