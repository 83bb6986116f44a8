#pragma once
// Inner steps of the SNCI base, open to tests and fuzz targets.
#include <QByteArray>
#include <QString>

namespace SnciBase::interno {

// The payload of a file: a 4-byte big-endian size (at most 1 GiB) and a zlib stream that
// must give exactly that many bytes; empty otherwise.
QByteArray descomprimir(const QByteArray& file);
// A decimal text with a point in Brazilian format with four decimals, else unchanged.
QString areaBr(const QString& text);

}  // namespace SnciBase::interno
