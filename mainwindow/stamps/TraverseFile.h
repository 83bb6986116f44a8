#pragma once
// The deed traverse typing file ("Arquivo de digitação"): 8-bit text of numbered key lines
// (written and read as Windows-1252, which Windows tools write: Latin-1 plus the en dash,
// curly quotes, the euro sign...), "01=" mode to "07=" legs.
// Read and checked into a record before the window changes; written atomically with CR LF endings.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

#include "mainwindow/stamps/TraverseLeg.h"

namespace TraverseFile {

inline constexpr qint64 kMaxBytes = 16LL * 1024 * 1024;
// Coordinates beyond this are no position a drawing can hold.
inline constexpr double kMaxCoordinate = 1e9;

struct ReadLeg {
  QString from;
  QString to;
  double azimuth = 0.0;
  QString distance;  // as in the file: empty, or a number readDistance reads
};

struct Content {
  QString mode;       // trimmed and upper-cased "01=" value
  QString firstName;  // "03="
  std::optional<QPointF> start;
  QList<ReadLeg> legs;
  int unreadable = 0;  // "07=" lines that could not be read
  // Why lines were left out or a start coordinate not read, with the line numbers ("linha 7:
  // 5 campo(s) onde vão 4 …"); the first kProblemsSaid of them.
  QStringList problems;
};
inline constexpr int kProblemsSaid = 20;

// False with the box text when no leg was read or the mode is not AZIMUTE or RUMO.
bool parse(const QByteArray& latin1, Content* out, QString* error);
// Also false for a file that cannot be opened or is over kMaxBytes.
bool read(const QString& path, Content* out, QString* error);

// A distance of the typing file: its writer's point is the decimal mark, a comma cannot be one
// (the comma separates the fields), so "1.234" is 1,234 m; read as NumerosColuna::ler reads
// with the point convention. A distance typed in the window is read by NumeroBr::ler.
bool readDistance(QStringView text, double* value);
// Two decimals, as QString::number(value, 'f', 2) writes them.
QString twoDecimals(double value);
// A distance with every digit it holds and at least two decimals: 12.5 gives "12.50",
// 165.575 gives "165.575" (the shortest text that reads back as the value).
QString distanceDigits(double value);
// The decimals distanceDigits writes for the value.
int distanceDecimals(double value);
// The table cell of a distance read from a file: its digits when it reads as a number, else
// the text itself.
QString distanceCell(const QString& text);

// "120.3045": whole degrees, two digits of minutes, two of seconds, rounded to the second.
QString packedAzimuth(double azimuth);
// Why a name cannot be written so that it reads back the same: "tem vírgula", "tem 2
// caractere(s) fora do Windows-1252 ("Ω", "ж")" or both; empty when it can.
QString unwritableReason(const QString& name);
// The first leg whose "De" or "Para" has an unwritableReason, -1 when none; the name in `name`.
int unwritableLeg(const std::vector<Leg>& legs, QString* name = nullptr);
QByteArray toBytes(const std::vector<Leg>& legs, const std::optional<QPointF>& start);
bool write(const QString& path, const std::vector<Leg>& legs, const std::optional<QPointF>& start,
           QString* error);

}  // namespace TraverseFile
