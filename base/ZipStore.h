#pragma once
// Building ZIP archives of stored (uncompressed) members in memory: the record layout
// shared by the general ZIP writer and the backup archive.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

namespace ZipStore {

using Members = std::vector<std::pair<QString, QByteArray>>;

// CRC-32 as the ZIP format defines it (empty data gives 0). Thread-safe.
quint32 crc32(const QByteArray& data);
quint32 crc32(const char* data, qint64 size, quint32 crc = 0);

// DOS time (hour*2048 + minute*32 + second/2) and date ((year-1980)*512 + month*32 + day).
quint16 dosTime(const QDateTime& when);
quint16 dosDate(const QDateTime& when);

// False when the members do not fit the format without ZIP64 records: more than 65,535
// members, or a size or offset past 32 bits.
bool fitsLimits(const Members& members);

// The whole archive: local headers with names and bytes, the central directory and the
// end record, members in the given order, stamped with `when` except where `stamps` gives a
// member's own (DOS date << 16 | time, 0 for none). Check fitsLimits first.
QByteArray build(const Members& members, const QDateTime& when,
                 const std::vector<quint32>& stamps = {});

// A Portuguese sentence for an archive that would not fit (see fitsLimits).
QString limitsText();

}  // namespace ZipStore
