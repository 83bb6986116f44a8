#pragma once
// Reading and moving through the cells of the vertex tables: angles typed or pasted by users
// (their numbers are read by TypedCells), stations along the perimeter, the next vertex name, the
// title style, and the Delete and Enter behaviours.
#include <QList>
#include <QString>

class QTableWidget;

// Degrees from up to three numbers (degrees, minutes, seconds); NaN without digits. The
// sign comes from the last word naming a hemisphere, else from a leading "-".
double parseDmsCell(const QString& text);
// "48 41 44,967 W": whole degrees (up to 180), minutes and seconds under 60.
double parseSigefOdsDms(const QString& text, bool* ok);
// Metres along the perimeter for every row (row indices when nothing measures).
QList<double> tableRowStations(QTableWidget* table);
// "P07" -> "P08", "P999" -> "P1000"; empty when the name does not end in digits.
QString nextVertexName(const QString& name);
QString tabelaTituloCss(int fontPx);
void installDeleteClearsCells(QTableWidget* table);
void installEnterMovesDown(QTableWidget* table);
