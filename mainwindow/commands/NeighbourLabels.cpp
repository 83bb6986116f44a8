// A double-clicked neighbour label belongs to its perimeter's neighbours, so its edit goes
// to them while the perimeter can still be found; otherwise the label is plain text.
#include <cmath>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

bool MainWindow::reopenConfrontantesForLabel(CadCanvas* c, const QString& infoRole) {
  if (!c) return false;
  // "confrontante_<perimeter>[_...]": the number after the first underscore.
  const int underscore = infoRole.indexOf(QLatin1Char('_'));
  if (underscore < 0) return false;
  const QString rest = infoRole.mid(underscore + 1);
  bool ok = false;
  const int index = rest.section(QLatin1Char('_'), 0, 0).toInt(&ok);
  if (!ok || index < 0 || index >= int(c->polylines.size())) return false;
  const CadCanvas::Vertices ring = c->objectGeometry(index);
  if (ring.size() < 4) return false;
  const QPointF gap = ring.front() - ring.back();
  if (std::hypot(gap.x(), gap.y()) > 0.01) return false;
  int stretches = 0;
  for (const CadCanvas::ConfrontanteEntry& e : c->confrontantes)
    if (e.perimeterObjectIndex == index) ++stretches;
  if (stretches < 2) return false;
  appendCommand(QStringLiteral("Inserir Confrontantes — reabrindo a edição dos confrontantes deste perímetro"));
  activateInsertConfrontantes();
  return true;
}
