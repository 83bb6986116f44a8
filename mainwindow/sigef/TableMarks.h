#pragma once
// Marks the program paints into vertex tables: virtual vertices in doubt (amber, with
// their candidates under Qt::UserRole + 41), cells a virtual vertex took from a point nearby
// (blue, the point's name under Qt::UserRole + 42) and rows whose altitude is zero (pink).
#include <QColor>
#include <QList>

#include "sigef/VirtualVertexData.h"

class QTableWidget;
class QTableWidgetItem;

inline constexpr int kVirtualDoubtRole = Qt::UserRole + 41;
inline const QColor kZeroAltitudeRowColor = QColor(255, 150, 165, 95);
inline const QColor kVirtualDoubtColor = QColor(242, 184, 75, 80);
inline constexpr int kVirtualBorrowRole = Qt::UserRole + 42;
inline const QColor kVirtualBorrowColor = QColor(55, 148, 255, 70);

void markVirtualDoubtRow(QTableWidget* table, int row, const QList<int>& columns,
                         const QList<VirtualDataCandidate>& candidates);
// Columns: the altitude first, then the sigmas x, y and z; negative entries are skipped.
void markVirtualBorrowRow(QTableWidget* table, int row, const QList<int>& columns,
                          const VirtualDataSources& sources);
bool altitudeCellIsZero(const QTableWidgetItem* item);
void refreshZeroAltitudeRow(QTableWidget* table, int row, int altitudeColumn);
// Refreshes every row, follows later edits of the column; the number of zero rows.
int markZeroAltitudeRows(QTableWidget* table, int altitudeColumn);
