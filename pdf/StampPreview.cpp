/*
 * Searches for a free stamp place from the lower-right corner, rescanning the signatures from the
 * first after each move, until a pass finds no overlap or 20 moves are spent.
 */
#include "pdf/StampPreview.h"

#include <QtGlobal>

QPointF StampPreview::suggestPosition() const {
  const double mx = 24 / qMax(sheetSize.width(), 1.0);
  const double my = 24 / qMax(sheetSize.height(), 1.0);
  const double sw = stampSize.width(), sh = stampSize.height();
  const QPointF start(1 - mx - sw, 1 - my - sh);
  QPointF candidate = start;
  for (int moves = 0; moves < 20;) {
    const QRectF test(candidate.x() - 0.01, candidate.y() - 0.01, sw + 0.02, sh + 0.02);
    bool moved = false;
    for (const QRectF& r : signatureRects) {
      const QRectF overlap = test & r;
      if (!(overlap.width() > 0 && overlap.height() > 0)) continue;
      // The 0.015 gap exceeds the 0.01 test margin, so either move clears this signature.
      const double left = r.x() - 0.015 - sw;
      if (left < mx)
        candidate = QPointF(start.x(), r.y() - 0.015 - sh);
      else
        candidate = QPointF(left, candidate.y());
      ++moves;
      moved = true;
      break;
    }
    if (!moved) break;
  }
  return candidate;
}
