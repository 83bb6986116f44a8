#pragma once
// Inner steps of the state base file and its job, open to tests and fuzz targets.
#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QRectF>
#include <QString>

#include <map>
#include <vector>

#include "sigef/SigefStateBase.h"

namespace SigefStateBase::interno {

inline constexpr char kMagic[] = "MVSIGEF1";
inline constexpr int kHeaderSize = 64;

// The 64 header bytes; an invalid date is written as 0.
QByteArray header(const QString& uf, const QDateTime& downloaded, const QDateTime& updated,
                  qint32 count);
// Reads 64 bytes from the device's position; false when short or without the magic.
bool lerCabecalho(QIODevice& file, QString* uf = nullptr, QDateTime* downloaded = nullptr,
                  QDateTime* updated = nullptr, qint32* count = nullptr);
// The records of the parcels with at least three points, in order; `written` gets their count.
QByteArray registros(const std::vector<SigefBase::Parcel>& parcels, int* written = nullptr);

// Scans the records of a whole file's bytes (header included) into `found`, by record key,
// keeping those whose box meets the rectangle (widened by 0.0001 degree): as many records as
// the header counts, no more.
void varrer(const char* data, qint64 size, const QRectF& rect,
            std::map<QString, SigefBase::Parcel>& found);

// Hands a notice to the listener, as a job does.
void report(const Progress& progress);

}  // namespace SigefStateBase::interno
