#pragma once
// The neighbours sheet's cell forms and its reader, open to the tests and fuzz targets.
#include <QString>
#include <QStringList>
#include <vector>

namespace ConfrontantesIO {

const QStringList& kHeader();
QString quoted(const QString& cell);
// A sheet program runs a cell beginning "=", "+" or "@": such a cell is written after "'".
QString guarded(const QString& cell);
QString unguarded(const QString& cell);
// One owner part per "|" and back, parts joined by "; ". A ";" typed inside one part would
// split that person in two and shift every later owner's data: it becomes "," and
// `changed` is set.
QString toCell(const QString& field);
QString fromCell(const QString& cell, bool* changed = nullptr);
// The rows of the sheet; cells may refer into `text`, which must outlive them.
std::vector<QStringList> parseCsv(const QString& text);

// Files above this size are refused by the reader.
constexpr qint64 kMaxBytes = 64ll * 1024 * 1024;

}  // namespace ConfrontantesIO
