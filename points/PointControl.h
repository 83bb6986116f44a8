#pragma once
// The register of vertex codes used per site (PREFIX-L-NUMBER, e.g. ABCD-M-0007), so that
// no code is given to two vertices. No state lives in memory between calls: a caller loads
// the whole list, changes it and saves it whole; the last save wins.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace PointControl {

struct Range {
  QString id;
  QString prefix;
  QString letter;
  int start = 0;
  int end = -1;    // negative: open (its end is not fixed yet)
  QString status;  // "materializado" / "nao-materializado" for M, empty otherwise
};

struct Site {
  QString id;
  QString name;
  QString location;
  QString matricula;
  QString date;
  QList<Range> ranges;
};

struct ParsedPoint {
  QString prefix;
  QString letter;
  int number = 0;
};

// Where a code or a span is already used.
struct Conflict {
  QString siteId;
  QString siteName;
  Range range;
};

// A code of a new numbering held by another site.
struct PointConflict {
  QString code;
  QString siteName;
  Range range;
};

// The next free number of one series; `open` when the highest came from an open range.
struct Suggestion {
  QString prefix;
  QString letter;
  QString status;
  int next = 0;
  bool open = false;
};

struct LastUsed {
  int number = -1;
  QString siteName;
  bool open = false;
};

struct RegisteredRange {
  QString prefix;
  QString letter;
  QString status;
  int start = 0;
  int end = 0;
  bool merged = false;  // widened a range the site already had
};

struct RegisterResult {
  int siteIndex = -1;
  bool siteExisted = false;
  QList<RegisteredRange> ranges;
  int alreadyRegistered = 0;
};

QString newId();
// Trimmed and upper-cased first; absent when the text is no code.
std::optional<ParsedPoint> parsePoint(const QString& text);
QString formatNumber(int number);
QString pointCode(const QString& prefix, const QString& letter, int number);
// "ABCD-M-0001 ao ABCD-M-0040"; an open end reads "?".
QString rangeLabel(const Range& range);
// Numbers a range holds: 1 for an open or reversed range. Wide enough for 0 to 2^31 - 1.
qint64 rangeCount(const Range& range);
// The first six digits, "." before the last three: "Mat. 1.234.567" gives 123.456.
QString formatMatricula(const QString& text);
QString normalizeSiteName(const QString& name);
int findSiteByName(const QList<Site>& sites, const QString& name);

QString storageFilePath();
// A missing file is an empty register. An existing file that cannot be read or holds no
// JSON array also gives an empty list, sets `unreadable` and says why in `error`: saving
// over it would lose it. Ranges whose numbers are no codes are left out and counted.
QList<Site> load(bool* unreadable = nullptr, QString* error = nullptr, int* leftOut = nullptr);
// Replaces the file atomically; on failure the old file stays and `error` says why.
bool save(const QList<Site>& sites, QString* error = nullptr);
QString buildJson(const QList<Site>& sites);
// Sites read from an exported register, every id fresh; ranges whose numbers are no codes
// (a start below 0, a start or end beyond 32 bits) are left out and counted in `leftOut`.
QList<Site> parseJson(const QByteArray& bytes, QString* error = nullptr, int* leftOut = nullptr);
// Reads and parses a register file the user picked; larger than 64 MiB is refused.
QList<Site> importFile(const QString& path, QString* error = nullptr, int* leftOut = nullptr);
// One line per range, every data field quoted; LF line ends.
QString buildCsv(const QList<Site>& sites);
// Writes an export atomically; on failure the old file stays and `error` says why.
bool writeExport(const QString& path, const QString& text, QString* error = nullptr);

// The first range (sites and ranges in order) holding the code; an open range holds its
// start and every number above it.
std::optional<Conflict> checkPoint(const QList<Site>& sites, const ParsedPoint& point);
// A range of the same prefix and letter overlapping [start, end] (an open span or range
// counts its start only), the range `ignoreId` left out.
std::optional<Conflict> findConflict(const QList<Site>& sites, const QString& prefix,
                                     const QString& letter, int start, int end,
                                     const QString& ignoreId = QString());
// Codes of the points that another site holds, one entry per point, first site first.
QList<PointConflict> conflictsWithOtherSites(const QList<Site>& sites, const QString& siteName,
                                             const QList<ParsedPoint>& points);
// One above the highest number of the series, or -1 (no range, or the series is full).
int suggestedStart(const QList<Site>& sites, const QString& prefix, const QString& letter,
                   const QString& status);
LastUsed lastUsed(const QList<Site>& sites, const QString& prefix, const QString& letter,
                  const QString& status);
// One suggestion per series, sorted by prefix + letter + status; a full series gives none.
QList<Suggestion> computeSuggestions(const QList<Site>& sites);

// Records the points in the named site (found by name or appended), merging them into
// its ranges; the caller saves the list.
RegisterResult registerPoints(QList<Site>& sites, const QString& siteName,
                              const QList<ParsedPoint>& points, const QString& status);

}  // namespace PointControl
