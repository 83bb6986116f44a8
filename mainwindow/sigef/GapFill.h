#pragma once
// Typing the same text twice in one column of a vertex table fills the empty cells between
// the two entries with it: runs of equal limit types or neighbours entered in two keys.
class QTableWidget;

// Called with the changed cell's column and row. The open entry of a column lives on the
// table as the property "mrvdGapOpen_<column>" for as long as the table does.
void fillMatchingGapInColumn(QTableWidget* table, int column, int row);

// The program's own writes made with signals on (report corrections) are no typing: while a
// table is paused they neither open nor close a gap.
void pauseGapFill(QTableWidget* table, bool paused);
