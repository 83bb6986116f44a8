#pragma once
// The rows of the SIGEF perimeter table: the twelve columns of the spreadsheet's perimeter
// sheet, the first seven written from the row points in the confirmed zone, and the marks
// (virtual vertices in doubt, zero altitudes) painted over them.
#include <QStringList>

#include "canvas/CadCanvas.h"
#include "mainwindow/sigef/VertexRows.h"

class QTableWidget;

namespace SigefPerimeterRows {

const QStringList& headers();
// "Vértice" to "Sigma h" of one row point; coordinates in the SIGEF degree notation.
QStringList cellTexts(const CadCanvas::SurveyPoint& point, int zone);
// Every row's twelve cells (the last five empty), centred and editable, signals blocked.
void fill(QTableWidget* table, const VertexTableRows& rows);

struct Marks {
  int doubtRows = 0;
  int zeroRows = 0;
};
// After the cells: rows in doubt get their candidates, zero altitudes go pink and stay
// followed while the table is edited.
Marks mark(QTableWidget* table, const VertexTableRows& rows);

}  // namespace SigefPerimeterRows
