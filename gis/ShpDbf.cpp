// The elevation field of a dBASE table: chosen from the header alone, then only that
// field's bytes are converted, from memory or from a file read in blocks; and the text of
// the fields a caller names, from a file.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Cp1252.h"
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
  char type = 0;
};

// The header's field descriptors in order, names as written (trimmed): the one walk of the
// elevation readers and of the text reader, up to the terminator or the end of the bytes.
QVector<Field> fieldsOf(const QByteArray& header, const Header& h) {
  QVector<Field> fields;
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
    fields.append({Cp1252::decode(raw).trimmed(), offset, length, d[11]});
    offset += length;
  }
  return fields;
}

// The best-ranked numeric elevation field named in the header, its name in capitals; empty
// name when none. Both elevation readers take this one, so they read the same bytes.
Field chooseField(const QByteArray& header, const Header& h) {
  Field best;
  int bestRank = std::numeric_limits<int>::max();
  for (const Field& f : fieldsOf(header, h)) {
    const QString name = f.name.toUpper();
    const int rank = interno::rankOfField(name);
    if ((f.type == 'N' || f.type == 'F') && rank >= 0 && rank < bestRank) {
      bestRank = rank;
      best = {name, f.offset, f.length, f.type};
    }
  }
  return best;
}

// A table on disk opened and its whole header read; false when it is missing or broken.
bool openTable(QFile& file, Header* h, QByteArray* header) {
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray first = file.read(32);
  // The check needs more than 32 bytes: one byte more stands for the rest of the file.
  if (first.size() < 32 || !readHeader(first + QByteArray(1, '\0'), h)) return false;
  file.seek(0);
  *header = file.read(h->headerLength);
  return header->size() >= h->headerLength;
}

// Every whole record after the header, read in blocks of about 8 MiB: `take` gets the block
// and where the record starts in it. Stops at the declared count or at a short block.
template <class Take>
void eachRecord(QFile& file, const Header& h, Take take) {
  const qint64 perBlock = std::max<qint64>(1, 8388608 / h.recordLength);
  qint64 due = h.records;
  while (due > 0) {
    const qint64 ask = std::min(perBlock, due);
    const QByteArray block = file.read(ask * h.recordLength);
    const qint64 complete = block.size() / h.recordLength;
    for (qint64 j = 0; j < complete; ++j) take(block, j * h.recordLength);
    if (complete < ask) break;
    due -= ask;
  }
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
  Header h;
  QByteArray header;
  if (!openTable(file, &h, &header)) return {};
  const Field f = chooseField(header, h);
  if (f.name.isEmpty() || f.length == 0) return {};
  if (fieldName) *fieldName = f.name;
  const double factor = interno::unitFactor(f.name);

  QVector<double> out;
  eachRecord(file, h, [&](const QByteArray& block, qint64 start) {
    const qint64 from = start + f.offset;
    const qint64 len = std::min<qint64>(f.length, start + h.recordLength - from);
    QByteArray text = len > 0 ? block.mid(qsizetype(from), qsizetype(len)) : QByteArray();
    text.replace(' ', QByteArray());
    text.replace(',', '.');
    text.truncate(63);
    const double v = text.isEmpty() ? kNaN : interno::strictDecimal(text);
    out.append(std::isnan(v) ? kNaN : v * factor);
  });
  return out;
}

QStringList camposDoDbfArquivo(const QString& path) {
  QFile file(path);
  Header h;
  QByteArray header;
  if (!openTable(file, &h, &header)) return {};
  QStringList out;
  for (const Field& f : fieldsOf(header, h))
    if (f.offset + f.length <= h.recordLength) out << f.name;
  return out;
}

QStringList textosDoDbfArquivo(const QString& path, const QStringList& wanted) {
  QFile file(path);
  Header h;
  QByteArray header;
  if (!openTable(file, &h, &header)) return {};
  // The wanted fields the header has, in the caller's order of preference. Names are
  // compared exactly: the callers list each spelling they take (TALHAO and Talhao), and a
  // field "Name" is not the "name" a KML placemark has.
  const QVector<Field> all = fieldsOf(header, h);
  QVector<Field> fields;
  for (const QString& name : wanted) {
    const auto it =
        std::find_if(all.cbegin(), all.cend(), [&](const Field& f) { return f.name == name; });
    if (it != all.cend() && it->offset + it->length <= h.recordLength) fields.append(*it);
  }
  if (fields.isEmpty()) return {};
  QStringList out;
  eachRecord(file, h, [&](const QByteArray& block, qint64 start) {
    QString text;
    for (const Field& f : fields) {
      const QByteArray raw = block.mid(qsizetype(start + f.offset), qsizetype(f.length)).trimmed();
      if (raw.isEmpty()) continue;
      text = Cp1252::decodeUtf8OrCp1252(raw).trimmed();
      if (!text.isEmpty()) break;
    }
    out.append(text);
  });
  return out;
}

}  // namespace ShpImport
