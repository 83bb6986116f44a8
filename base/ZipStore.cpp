/*
 * Lays out an archive in one buffer, front to back. Each member's local header and bytes are
 * appended while its checksum, size, offset and stamp are kept in a list; the central directory is
 * then written from that list, and the end record gives the directory's size and start. Numbers go
 * out low byte first whatever the host's byte order. Sizes and offsets are cut to 32 bits
 * untested, so the limit check must come before building.
 */
#include "base/ZipStore.h"

#include <QDate>
#include <QTime>
#include <array>

namespace ZipStore {
namespace {

const std::array<quint32, 256>& crc32Table() {
  // Filled once; C++ guarantees one thread-safe initialisation.
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void put16(QByteArray& b, quint32 v) {
  b.append(char(v & 0xff));
  b.append(char((v >> 8) & 0xff));
}
void put32(QByteArray& b, quint32 v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

constexpr qint64 kMax32 = 0xffffffffLL;

}  // namespace

// Inverting on entry and on return lets a checksum continue over blocks: crc32(b, nb, crc32(a,
// na)) equals one call over a followed by b. A size of 0 returns crc unchanged.
quint32 crc32(const char* data, qint64 size, quint32 crc) {
  const auto& t = crc32Table();
  crc = ~crc;
  for (qint64 i = 0; i < size; ++i) crc = t[(crc ^ quint8(data[i])) & 0xff] ^ (crc >> 8);
  return ~crc;
}

quint32 crc32(const QByteArray& data) {
  return crc32(data.constData(), data.size());
}

quint16 dosTime(const QDateTime& when) {
  const QTime t = when.time();
  // Seconds are kept in steps of two: 13:45:31 gives 26624 + 1440 + 15 = 28079, which reads back
  // as 13:45:30.
  return quint16(t.hour() * 2048 + t.minute() * 32 + t.second() / 2);
}

quint16 dosDate(const QDateTime& when) {
  const QDate d = when.date();
  return quint16((d.year() - 1980) * 512 + d.month() * 32 + d.day());
}

bool fitsLimits(const Members& members) {
  if (members.size() > 65535) return false;
  qint64 offset = 0;
  qint64 central = 0;
  for (const auto& m : members) {
    const qint64 name = m.first.toUtf8().size();
    if (name > 65535 || m.second.size() > kMax32) return false;
    if (offset > kMax32) return false;  // this member's local header offset
    // The sum is 64-bit and was at most kMax32 before this addition, so it cannot wrap.
    offset += 30 + name + m.second.size();
    central += 46 + name;
  }
  // The central directory's offset and size must fit as well.
  return offset <= kMax32 && central <= kMax32;
}

QByteArray build(const Members& members, const QDateTime& when,
                 const std::vector<quint32>& stamps) {
  const quint32 now = quint32(dosTime(when)) | (quint32(dosDate(when)) << 16);
  qint64 total = 22;
  // Upper bound for one allocation: both fixed headers, and the name twice at no more than 3 UTF-8
  // bytes per UTF-16 unit. The starting 22 is the end record.
  for (const auto& m : members) total += 30 + 46 + 2 * m.first.size() * 3 + m.second.size();
  QByteArray out;
  out.reserve(qsizetype(total));
  struct Entry {
    QByteArray name;
    quint32 crc, size, offset, flags;
    quint16 time, date;
  };
  std::vector<Entry> entries;
  entries.reserve(members.size());
  for (const auto& m : members) {
    const size_t index = entries.size();
    // The list of stamps may be shorter than the members; those past its end get the common stamp.
    const quint32 stamp = index < stamps.size() && stamps[index] != 0 ? stamps[index] : now;
    // The offset is out.size() before any header byte is appended, so it points at this member's
    // local header.
    Entry e{m.first.toUtf8(),
            crc32(m.second),
            quint32(m.second.size()),
            quint32(out.size()),
            0,
            quint16(stamp & 0xFFFF),
            quint16(stamp >> 16)};
    // Bit 11 tells other tools the name is UTF-8; plain ASCII names keep flags 0.
    for (char c : e.name)
      if (uchar(c) >= 0x80) e.flags = 0x800;
    put32(out, 0x04034b50);
    put16(out, 20);  // version needed
    put16(out, e.flags);
    put16(out, 0);  // stored
    put16(out, e.time);
    put16(out, e.date);
    put32(out, e.crc);
    put32(out, e.size);
    put32(out, e.size);
    put16(out, quint32(e.name.size()));
    put16(out, 0);
    out.append(e.name);
    out.append(m.second);
    entries.push_back(std::move(e));
  }
  const quint32 centralStart = quint32(out.size());
  for (const Entry& e : entries) {
    put32(out, 0x02014b50);
    put16(out, 20);  // version made by
    put16(out, 20);  // version needed
    put16(out, e.flags);
    put16(out, 0);
    put16(out, e.time);
    put16(out, e.date);
    put32(out, e.crc);
    put32(out, e.size);
    put32(out, e.size);
    put16(out, quint32(e.name.size()));
    put16(out, 0);  // extra
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, e.offset);
    out.append(e.name);
  }
  // Taken before the end record is appended, so it counts directory entries alone.
  const quint32 centralSize = quint32(out.size()) - centralStart;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, quint32(entries.size()));
  put16(out, quint32(entries.size()));
  put32(out, centralSize);
  put32(out, centralStart);
  put16(out, 0);
  return out;
}

QString limitsText() {
  return QStringLiteral(
      "O arquivo zip passaria dos limites do formato (65.535 arquivos ou 4 GiB); nada foi "
      "gravado.");
}

}  // namespace ZipStore
