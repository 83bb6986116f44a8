#pragma once
// The per-state local copy of the SIGEF certified parcels: its binary file (one record per
// parcel ring), the background job that downloads it page by page from the GeoNode WFS and
// keeps it current, the progress notices of that job, and the query of the parcels whose
// box meets a rectangle.
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

#include "sigef/SigefBase.h"

class QNetworkAccessManager;

namespace SigefStateBase {

// The header of a state's file.
struct Info {
  bool exists = false;   // the file opened and its header is valid
  QDateTime downloaded;  // last full download; invalid when none
  QDateTime updated;     // last update; invalid when none
  qint32 count = 0;      // the header's record count
  qint64 size = 0;       // bytes, whenever the file opened
};

// One notice of a download job to the listener.
struct Progress {
  QString uf;
  bool incremental = false;  // an update, not a full download
  qint32 received = 0;       // parcels taken so far
  qint32 total = -1;         // features the service announced; -1 while unknown
  bool finished = false;     // the job's last notice
  bool ok = true;            // false only on the finished notice of a failed job
  QString message;           // empty on the notice after each page
};

// The bases folder, "/sigef_", the code trimmed, lower-cased and cut to two letters, ".mvsb".
QString filePath(const QString& uf);
// A whole file at once (atomic replacement); both dates `time`.
bool writeFile(const QString& path, const QString& uf,
               const std::vector<SigefBase::Parcel>& parcels, const QDateTime& time);
// The base with the parcels' records after the ones its header counts, `time` its update
// date: a new file renamed over the old once whole (a failure leaves the old one as it was).
// False, writing nothing, when there is no base.
bool appendToFile(const QString& path, const std::vector<SigefBase::Parcel>& parcels,
                  const QDateTime& time);
Info info(const QString& uf);

// Starts the state's job when one is due (or a full download with `force`); no result.
void ensure(QNetworkAccessManager* net, const QString& uf, bool force);
// 0 nothing due, 1 an update, 2 a full download.
int need(const Info& info, const QDateTime& now);
bool isRunning(const QString& uf);
// The single listener of every job's notices (GUI thread).
void setListener(std::function<void(const Progress&)> listener);
// Whether due jobs start by themselves; on when the program starts.
void setAutoDownload(bool on);
bool autoDownload();

// The parcels of the state's file whose box meets `rect` (degrees: x west, y south), with
// the natureza filter of a theme ("", "natureza='Particular'" or "natureza<>'Particular'").
SigefBase::Result query(const QString& uf, const QRectF& rect, const QString& filter);
SigefBase::Result queryFile(const QString& path, const QRectF& rect, const QString& filter);
// The IBGE code of a federal unit, 0 for anything else.
int ibgeCode(const QString& uf);

}  // namespace SigefStateBase
