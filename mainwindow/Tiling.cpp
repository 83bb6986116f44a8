/*
 * Computes the tile rectangles by integer division and compares them with where the sub-windows
 * stand. rects() and shown() go by the same index, so creation order decides which drawing gets
 * which tile.
 */
#include "mainwindow/Tiling.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace Tiling {

QList<QRect> rects(int n, const QSize& viewport) {
  const int W = viewport.width(), H = viewport.height();
  const int w2 = W / 2, h2 = H / 2;
  QList<QRect> out;
  if (n <= 0) return out;
  if (n == 1) {
    out << QRect(0, 0, W, H);
  } else if (n == 2) {
    out << QRect(0, 0, w2, H) << QRect(w2, 0, W - w2, H);
  } else if (n == 3) {
    out << QRect(0, 0, w2, H) << QRect(w2, 0, W - w2, h2) << QRect(w2, h2, W - w2, H - h2);
  } else if (n == 4) {
    out << QRect(0, 0, w2, h2) << QRect(w2, 0, W - w2, h2) << QRect(0, h2, w2, H - h2)
        << QRect(w2, h2, W - w2, H - h2);
  } else {
    const int m = W / n;
    // The last column takes the remainder: 1003 pixels for 5 drawings give four columns of 200 and
    // one of 203.
    for (int i = 0; i < n; ++i) out << QRect(i * m, 0, i == n - 1 ? W - (n - 1) * m : m, H);
  }
  return out;
}

QList<QMdiSubWindow*> shown(const QMdiArea& area) {
  QList<QMdiSubWindow*> out;
  for (QMdiSubWindow* s : area.subWindowList(QMdiArea::CreationOrder))
    if (!s->isMinimized() && s->isVisible()) out << s;
  return out;
}

// Exact comparison: one drawing moved by a pixel gives false, and so does an area with none shown.
bool laidOutFor(const QMdiArea& area, const QSize& viewport) {
  const QList<QMdiSubWindow*> subs = shown(area);
  const QList<QRect> want = rects(int(subs.size()), viewport);
  if (subs.isEmpty()) return false;
  for (int i = 0; i < subs.size(); ++i)
    if (subs[i]->geometry() != want[i]) return false;
  return true;
}

}  // namespace Tiling
