#pragma once
// "Simular SIGEF": the vertices of a table on the screen read as SIGEF reads them, run
// through the SIGEF calculator and shown as a memorial's table, plottable on the sheet.
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "base/SigefCalculator.h"

class MainWindow;
class QTableWidget;

namespace SigefSimulation {
struct Reading {
  std::vector<Sigef::GeodeticPoint> vertices;
  QStringList problems;  // one line per skipped row, or the column sentence
  int skipped = 0;
  int unreadableAltitudes = 0;
};
// The vertices of the table, columns found among `headers`.
Reading read(QTableWidget* table, const QStringList& headers);
void showResults(MainWindow* window, const Sigef::SigefResult& result,
                 const std::vector<Sigef::GeodeticPoint>& vertices, double textHeight);
}  // namespace SigefSimulation
