#pragma once
// Reading a file that may not tell its size: a FIFO, a device (/dev/zero), a file that grows
// while it is read. A reader with a size limit counts the bytes it takes and stops at its
// limit, whatever the size the name reported; a FIFO with no writer is opened without waiting
// on one (and reads as empty).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace BoundedRead {

// Opens `path` read-only without waiting on a FIFO; reads then wait for data as usual.
// False with the file's error (f.errorString()) when it does not open.
bool open(QFile& f, const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// Whether the open file is a plain file (not a FIFO, device or socket).
bool isRegular(const QFile& f);

// Up to `limit` bytes from where `f` stands. `*over` is set when more follow the limit (the
// bytes then hold the first `limit`). False on a read error.
bool readAll(QIODevice& f, qint64 limit, QByteArray* bytes, bool* over);

// "1.048.577 bytes": an exact size for a message that tells it from a limit.
QString bytesText(qint64 bytes);

}  // namespace BoundedRead
