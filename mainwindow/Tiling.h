#pragma once
// Where tiling puts the shown drawings in a document area of a given size: one fills it, two
// side by side, three with the first on the left and two stacked on the right, four in a 2×2
// grid, more in columns.
#include <QList>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

namespace Tiling {

QList<QRect> rects(int count, const QSize& viewport);
// The shown drawings (neither hidden nor minimised), oldest first.
QList<QMdiSubWindow*> shown(const QMdiArea& area);
// Whether the shown drawings stand exactly where tiling a viewport of that size put them.
bool laidOutFor(const QMdiArea& area, const QSize& viewport);

}  // namespace Tiling
