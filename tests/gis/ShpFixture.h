#pragma once
// Shapefile and dBASE bytes built record by record, for cases no producer writes on purpose
// (open rings, one-point parts, counts near 2^31, truncated records).
#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstring>
#include <optional>

namespace ShpFixture {

inline void be32(QByteArray& b, qint32 v) {
  const quint32 u = quint32(v);
  b.append(char(u >> 24)).append(char(u >> 16)).append(char(u >> 8)).append(char(u));
}
inline void le32(QByteArray& b, qint32 v) {
  const quint32 u = quint32(v);
  b.append(char(u)).append(char(u >> 8)).append(char(u >> 16)).append(char(u >> 24));
}
inline void le16(QByteArray& b, quint16 v) {
  b.append(char(v)).append(char(v >> 8));
}
inline void f64(QByteArray& b, double v) {
  char c[8];
  std::memcpy(c, &v, 8);
  b.append(c, 8);
}

struct Shp {
  QByteArray records;
  int count = 0;
  // A record whose content is the shape type followed by `body`.
  void add(qint32 type, const QByteArray& body = QByteArray(), std::optional<qint32> length = {}) {
    QByteArray content;
    le32(content, type);
    content += body;
    be32(records, ++count);
    be32(records, length ? *length : qint32(content.size() / 2));
    records += content;
  }
  void point(double x, double y) {
    QByteArray b;
    f64(b, x);
    f64(b, y);
    add(1, b);
  }
  void pointZ(double x, double y, double z) {
    QByteArray b;
    f64(b, x);
    f64(b, y);
    f64(b, z);
    f64(b, 0);  // m
    add(11, b);
  }
  // Parts of a PolyLine (3), Polygon (5) or their Z forms (13, 15, with `z` per point).
  void poly(qint32 type, const QList<QVector<QPointF>>& parts, const QVector<double>& z = {},
            std::optional<qint32> partCount = {}, std::optional<qint32> pointCount = {}) {
    QByteArray b(32, '\0');  // bounding box, unused by the reader
    int n = 0;
    for (const auto& p : parts) n += int(p.size());
    le32(b, partCount ? *partCount : qint32(parts.size()));
    le32(b, pointCount ? *pointCount : n);
    int start = 0;
    for (const auto& p : parts) {
      le32(b, start);
      start += int(p.size());
    }
    for (const auto& p : parts)
      for (const QPointF& q : p) {
        f64(b, q.x());
        f64(b, q.y());
      }
    if (!z.isEmpty()) {
      f64(b, 0);
      f64(b, 0);
      for (double v : z) f64(b, v);
    }
    add(type, b);
  }
  QByteArray bytes() const {
    QByteArray h;
    be32(h, 9994);
    h += QByteArray(20, '\0');
    be32(h, int((100 + records.size()) / 2));
    le32(h, 1000);
    le32(h, 0);
    h += QByteArray(64, '\0');
    return h + records;
  }
};

struct DbfField {
  QString name;
  char type;
  int length;
};

// A dBASE III table; `rows` hold each record's field texts, padded as dBASE does.
inline QByteArray dbf(const QList<DbfField>& fields, const QList<QStringList>& rows) {
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  const int headerLength = 32 + 32 * int(fields.size()) + 1;
  QByteArray b;
  b.append(char(3)).append(char(126)).append(char(1)).append(char(1));
  le32(b, int(rows.size()));
  le16(b, quint16(headerLength));
  le16(b, quint16(recordLength));
  b += QByteArray(20, '\0');
  for (const auto& f : fields) {
    QByteArray d = f.name.toLatin1().left(10);
    while (d.size() < 11) d.append('\0');
    d.append(f.type);
    d += QByteArray(4, '\0');
    d.append(char(f.length)).append(char(0));
    d += QByteArray(14, '\0');
    b += d;
  }
  b.append(char(0x0D));
  for (const auto& r : rows) {
    b.append(' ');
    for (int i = 0; i < fields.size(); ++i) {
      QByteArray v = (i < r.size() ? r[i] : QString()).toLatin1();
      b += v.rightJustified(fields[i].length, ' ', true);
    }
  }
  b.append(char(0x1A));
  return b;
}

}  // namespace ShpFixture
