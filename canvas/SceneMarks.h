#pragma once
// The two-step look of every selection mark: a dashed grey outline, then square
// grips in the selection colour.
#include <QColor>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace SceneMarks {

inline void dashedOutline(QPainter& p, const QPolygonF& closed) {
  if (closed.size() < 2) return;
  QPen pen(QBrush(QColor(0x9a, 0xa4, 0xad)), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(closed, Qt::OddEvenFill);
}

inline void grips(QPainter& p, const QColor& selection, const QPointF* pts, qsizetype n) {
  p.setPen(QPen(QBrush(selection), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.setBrush(selection);
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF& s = pts[i];
    if (!std::isfinite(s.x()) || !std::isfinite(s.y())) continue;
    p.drawRect(QRectF(s.x() - 4, s.y() - 4, 8, 8));
  }
  p.setBrush(Qt::NoBrush);
}

inline void grips(QPainter& p, const QColor& selection, const QPolygonF& pts) {
  grips(p, selection, pts.constData(), pts.size());
}

// Dashed outline of a screen rectangle with a grip on each corner.
inline void rectMark(QPainter& p, const QColor& selection, const QRectF& r) {
  const QPolygonF corners{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
  dashedOutline(p, corners);
  grips(p, selection, corners);
}

inline bool finite(const QPointF& s) {
  return std::isfinite(s.x()) && std::isfinite(s.y());
}

}  // namespace SceneMarks
