#pragma once
// A plotted vertex table follows its drawing into another zone: its E and N written in the new
// zone, its azimuths and sides recomputed between them, and its area and perimeter where they
// are of the UTM plane, as a table made afresh in that zone writes them.
#include <QPointF>
#include <functional>

#include "canvas/CadCanvas.h"

namespace PlottedTableZone {

// Whether the table holds what its figures come from: the vertex table's E and N columns,
// and for every azimuth or side the next row it runs to.
bool restatable(const CadCanvas::TableEntity& table);
// Rewrites a restatable table with `carry` taking an old position to the new zone; a table
// that is not is left as it is (false).
bool restate(CadCanvas::TableEntity& table, const std::function<QPointF(const QPointF&)>& carry);

}  // namespace PlottedTableZone
