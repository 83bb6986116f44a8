#pragma once
// A plotted vertex table follows its drawing into another zone: its E and N written in the new
// zone, its azimuths and sides recomputed between them, and its area and perimeter where they
// are of the UTM plane, as a table made afresh in that zone writes them; one whose numbers
// are declared to be of another zone has its longitudes and latitudes written again.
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

// Whether the table writes longitudes or latitudes of the E and N it shows.
bool placesGeographic(const CadCanvas::TableEntity& table);
// The same E and N declared to be of `zone`: the longitude and latitude cells written again
// from them (false, nothing changed, for a table without them).
bool relocate(CadCanvas::TableEntity& table, int zone);

}  // namespace PlottedTableZone
