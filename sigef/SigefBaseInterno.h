#pragma once
// Inner steps of the SIGEF parcel sources, open to their tests and fuzz targets.
#include <QByteArray>
#include <QJsonValue>
#include <QPointF>
#include <QString>

#include "sigef/SigefBase.h"

namespace SigefBase::interno {

// parseGeoJson, also telling how many elements the "features" array had.
Result parseGeoJson(const QByteArray& bytes, int* features);
// Any JSON value as the readers keep it: whole numbers below 10^15 as integers, other
// numbers with four decimals, strings trimmed, everything else empty.
QString valorTexto(const QJsonValue& value);
// An ISO 8601 date-time (in local time) or date as "dd/MM/yyyy"; other texts unchanged.
QString dataTexto(const QString& text);

// The query rectangle of a centre and radius, in degrees.
struct Retangulo {
  double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
};
Retangulo retanguloDaConsulta(const QPointF& center, double radius);

// The area cache file of an answer (compact JSON, keys in order).
QByteArray areaCacheBytes(const Result& result);
// An area cache file read back; its source says the file's date.
Result readCachedArea(const QString& path);
// After a cache write: area cache files (".geojson") of `folder` older than `dias` days go,
// then the oldest others until the rest fit in `limite` bytes; `novo` always stays.
void aparaCache(const QString& folder, const QString& novo, qint64 limite, int dias);

// The note added to an answer that the service cut at its limit, empty when not cut.
QString notaDoLimite(const Result& result);

}  // namespace SigefBase::interno
