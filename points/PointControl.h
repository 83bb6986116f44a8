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
  int end = -1;  // negative: open (its end is not fixed yet)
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
QString normalizeSiteName(const QString& name);
int findSiteByName(const QList<Site>& sites, const QString& name);

QString storageFilePath();
// A missing file is an empty register. An existing file that cannot be read or holds no
// JSON array also gives an empty list, and sets `unreadable`: saving over it would lose it.
QList<Site> load(bool* unreadable = nullptr);
// Replaces the file atomically; on failure the old file stays and `error` says why.
bool save(const QList<Site>& sites, QString* error = nullptr);
QString buildJson(const QList<Site>& sites);
QList<Site> parseJson(const QByteArray& bytes, QString* error = nullptr);

// Records the points in the named site (found by name or appended), merging them into
// its ranges; the caller saves the list.
RegisterResult registerPoints(QList<Site>& sites, const QString& siteName, const QList<ParsedPoint>& points,
                              const QString& status);

}  // namespace PointControl
