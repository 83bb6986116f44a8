#pragma once
// Marks the program paints into vertex tables: virtual vertices in doubt (amber, with
// their candidates under Qt::UserRole + 41) and rows whose altitude is zero (pink).
#include <QColor>
#include <QList>

#include "sigef/VirtualVertexData.h"

class QTableWidget;
class QTableWidgetItem;

inline constexpr int kVirtualDoubtRole = Qt::UserRole + 41;
inline const QColor kZeroAltitudeRowColor = QColor(255, 150, 165, 95);
inline const QColor kVirtualDoubtColor = QColor(242, 184, 75, 80);

void markVirtualDoubtRow(QTableWidget* table, int row, const QList<int>& columns,
                         const QList<VirtualDataCandidate>& candidates);
bool altitudeCellIsZero(const QTableWidgetItem* item);
void refreshZeroAltitudeRow(QTableWidget* table, int row, int altitudeColumn);
// Refreshes every row, follows later edits of the column; the number of zero rows.
int markZeroAltitudeRows(QTableWidget* table, int altitudeColumn);
