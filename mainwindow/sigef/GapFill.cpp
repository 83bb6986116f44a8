/*
 * Remembers one open entry per column as a property of the table and, when the same text turns up
 * on another row, copies it into the empty cells between. A different text moves the opening to
 * its own row, a match closes it, and a paused table is left alone.
 */
#include "mainwindow/sigef/GapFill.h"

#include <QTableWidget>

#include "mainwindow/MainWindow.h"

namespace {
QByteArray markerName(int column) {
  return "mrvdGapOpen_" + QByteArray::number(column);
}

QString storedText(QTableWidget* table, int row, int column) {
  const QTableWidgetItem* it = table->item(row, column);
  return it ? it->text() : QString();
}
}  // namespace

void pauseGapFill(QTableWidget* table, bool paused) {
  if (table) table->setProperty("mrvdGapPaused", paused ? QVariant(true) : QVariant());
}

void fillMatchingGapInColumn(QTableWidget* table, int column, int row) {
  if (!table || column < 0 || table->property("mrvdGapPaused").toBool()) return;
  const QByteArray marker = markerName(column);
  const QVariant open = table->property(marker.constData());
  // -1 stands for no open entry.
  const int openRow = open.isValid() ? open.toInt() : -1;
  const QString typed = storedText(table, row, column);
  if (typed.isEmpty()) {
    // Clearing the entry that opened the gap cancels it; other empty cells leave it.
    if (row == openRow) table->setProperty(marker.constData(), QVariant());
    return;
  }
  if (openRow >= 0 && openRow != row && openRow < table->rowCount() &&
      storedText(table, openRow, column) == typed) {
    table->setProperty(marker.constData(), QVariant());
    // Without the block, each write below could come back through the change signal as a typed
    // entry.
    const bool blocked = table->blockSignals(true);
    // Entries on rows 2 and 6 fill rows 3 to 5, skipping cells with text.
    for (int r = std::min(openRow, row) + 1; r < std::max(openRow, row); ++r) {
      QTableWidgetItem* it = table->item(r, column);
      if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignCenter);
        table->setItem(r, column, it);
      }
      if (it->data(Qt::DisplayRole).toString().isEmpty()) it->setText(typed);
    }
    table->blockSignals(blocked);
    return;
  }
  table->setProperty(marker.constData(), row);
}

void MainWindow::fillMatchingGapForTesting(QTableWidget* table, int column, int row) {
  fillMatchingGapInColumn(table, column, row);
}
