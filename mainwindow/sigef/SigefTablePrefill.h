#pragma once
// What the SIGEF perimeter table window writes in advance, once, while it is built: the
// method, limit and neighbour columns, the identification tab, and the banner that reports it.
#include <QList>
#include <QPointF>
#include <QStringList>
#include <memory>
#include <vector>

#include "mainwindow/sigef/SigefTableParts.h"

class MainWindow;
class QWidget;

struct SigefPrefillInput {
  QList<QPointF> rowPositions;   // the row points in table order
  std::vector<QPointF> outline;  // the picked outline as handed over (closed: first repeated)
  QStringList editedNeighbours;  // per row, a neighbour typed over the drawing's; empty: none
  QList<int> rowVertex;          // per row, its vertex of the outline (0-based), -1 for a row added
};

namespace SigefTablePrefill {
// The banner, empty until run() composes it; the window puts it first in its layout.
QWidget* createBanner(const std::shared_ptr<SigefTableParts>& parts, QWidget* parent);
void run(MainWindow& window, const std::shared_ptr<SigefTableParts>& parts,
         const SigefPrefillInput& input);
}  // namespace SigefTablePrefill
