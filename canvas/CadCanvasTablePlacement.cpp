// A prepared table waits for the click that places a copy of it on the layer "Tabela".
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"

void CadCanvas::startTablePlacement(const QString& title,
                                    const QList<std::pair<QString, int>>& groups,
                                    const QList<QString>& headers,
                                    const QList<QList<QString>>& rows,
                                    const QList<std::pair<QString, QList<QString>>>& footer,
                                    double textHeight) {
  // Must come first: cancelCommand sets the mode to Idle and clears the selections, so calling it
  // after the lines below would end the placement just started.
  cancelCommand();
  pendingTable = buildTableEntity(title, groups, headers, rows, footer, textHeight);
  const QString layer = QStringLiteral("Tabela");
  ensureLayer(layer);
  // buildTableEntity does not set a layer, so it is assigned here.
  pendingTable.layer = layer;
  toolMode = ToolMode::TablePlacement;
  setFocus(Qt::OtherFocusReason);
  update();
}

// Returns a copy, so changing it leaves the drawing alone. An index out of range gives a
// default-constructed table.
CadCanvas::TableEntity CadCanvas::tableAt(int index) const {
  if (index < 0 || std::size_t(index) >= tables.size()) return TableEntity();
  return tables.at(std::size_t(index));
}
