#pragma once
// The SIGEF table's right-click menu: the averaging entries, the virtual-vertex choices
// and a palette marking rows in one of seven colours, runs kept contiguous.
#include <QColor>
#include <QSet>
#include <functional>
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class QMenu;
class QTableWidget;
class QWidget;

QMenu* buildRowHighlightMenu(QWidget* parent, const std::function<void(const QColor&)>& onColor,
                             const std::function<void()>& onClear);
QSet<int> computeRowsForContextColor(const QSet<int>& selectedRows, int clickedRow);
QColor rowHighlightColor(QTableWidget* table, int row);
void fillRowColorGap(QTableWidget* table, int firstRow, int lastRow, const QColor& color);
// Builds the menu for a point of the table's viewport; null outside any cell.
QMenu* sigefRowMenuAt(QTableWidget* table, const QStringList& headers, const QPoint& viewportPos);
void installRowMenu(const std::shared_ptr<SigefTableParts>& parts);
