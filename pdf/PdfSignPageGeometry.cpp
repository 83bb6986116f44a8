// Where a page's sheet stands: its shown size and a rectangle as fractions of it.
#include <QRectF>
#include <QSizeF>

#include "pdf/PdfSignInterno.h"

namespace PdfSign {
namespace interno {

QSizeF shownSize(const Page& page) {
  const QSizeF s = page.cropBox.size();
  return (page.rotate == 90 || page.rotate == 270) ? s.transposed() : s;
}

QRectF shownFractions(const QRectF& r, const Page& pg) {
  const QSizeF shown = shownSize(pg);
  if (shown.isEmpty()) return QRectF();
  const QRectF& b = pg.cropBox;
  // Inverse of toUser for the two corners.
  const auto toShown = [&](QPointF u) {
    switch (pg.rotate) {
      case 90:
        return QPointF(u.y() - b.top(), u.x() - b.left());
      case 180:
        return QPointF(b.right() - u.x(), u.y() - b.top());
      case 270:
        return QPointF(b.bottom() - u.y(), b.right() - u.x());
      default:
        return QPointF(u.x() - b.left(), b.bottom() - u.y());
    }
  };
  const QRectF s = QRectF(toShown(r.topLeft()), toShown(r.bottomRight())).normalized();
  return QRectF(s.left() / shown.width(), s.top() / shown.height(), s.width() / shown.width(),
                s.height() / shown.height());
}

}  // namespace interno
}  // namespace PdfSign
