#pragma once
// What the drawing records about each line, kept at the line's own index beside its colour,
// layer and style (CadCanvas::polylineElevations), so an edit that changes a line in place
// carries it with nothing more to do, and undo and redo take it with the line. Removal and
// reordering call this carrier with the old-to-new mapping; a copy or piece of a line is
// appended with its source's elevation (CadCanvas::appendPolyline). Nothing finds a record
// again by where its line lies. The drawing file keeps contour
// elevations under "cotasCurvas" keyed by each line's point count and ends (PositionKeys):
// they are matched to their lines once on reading and written from the lines on saving.
#include <QJsonObject>

#include <cstddef>
#include <limits>
#include <set>
#include <vector>

class CadCanvas;

namespace LineRecords {

inline constexpr double kNoElevation = std::numeric_limits<double>::quiet_NaN();

// The contour elevation of line `line`, NaN when it has none (or the index is out of range).
double elevation(const CadCanvas& c, std::size_t line);
// Sets it (NaN clears it); a line outside the list is ignored.
void setElevation(CadCanvas& c, std::size_t line, double z);

// The lines at `removed` went away and the later ones moved down: their records with them.
void linesRemoved(CadCanvas& c, const std::set<int>& removed);
// The lines were reordered: `newIndexOfOld[i]` is the new index of old line i.
void linesReordered(CadCanvas& c, const std::vector<int>& newIndexOfOld);

// After a drawing file is read: the lines whose key stands in extraData's "cotasCurvas" take
// their elevation, and the member keeps only the keys no line answers (kept as they stood).
void takeFromFile(CadCanvas& c);
// The extra member as the file is to hold it: the keys no line answered, with every line's key
// set to its own elevation, or taken out for a line without one.
QJsonObject extraForFile(const CadCanvas& c);

}  // namespace LineRecords
