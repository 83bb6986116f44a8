#pragma once
// The neighbours typed over the drawing's in the vertex table's "Confrontante" column.
#include <QStringList>

namespace EditedNeighbours {

// Each row's neighbour as the memorial reads the column (a blank cell goes on with the
// neighbour above), where that reading of `now` differs from the one of `atFill`, the column
// as the drawing filled it; empty for a row whose neighbour was not changed.
QStringList changed(const QStringList& now, const QStringList& atFill);

}  // namespace EditedNeighbours
