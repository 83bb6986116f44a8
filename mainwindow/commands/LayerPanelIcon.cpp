/*
 * Draws a named icon with QPainter strokes on a transparent 32 x 32 pixmap, and wraps it in a
 * QIcon on request. One pen in the caller's colour is set up first, then the name picks the
 * strokes; the eye and padlock shapes each serve two names. Nothing is cached, so each call draws
 * afresh.
 */
#include "mainwindow/commands/LayerPanelIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void eye(QPainter& p) {
  QPainterPath path(QPointF(3, 16));
  path.quadTo(QPointF(16, 4), QPointF(29, 16));
  path.quadTo(QPointF(16, 28), QPointF(3, 16));
  p.drawPath(path);
  p.drawEllipse(QRectF(12, 12, 8, 8));
}

void padlock(QPainter& p, bool closed) {
  p.drawRoundedRect(QRectF(8, 14, 16, 12), 2, 2);
  QPainterPath path(QPointF(11, 14));
  path.lineTo(QPointF(11, 10));
  // Negative sweeps run clockwise in Qt: from 180 degrees at (11, 10) the arc goes over the top to
  // (21, 10). A closed lock then drops to the body's edge at y = 14, while an open one stops 4
  // units above it.
  path.arcTo(QRectF(11, 5, 10, 10), 180, -180);
  if (closed) path.lineTo(QPointF(21, 14));
  p.drawPath(path);
}

}  // namespace

QPixmap layerPanelPixmap(const QString& kind, const QColor& color) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  auto line = [&p](double x1, double y1, double x2, double y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  };
  if (kind == QLatin1String("plus")) {
    line(16, 7, 16, 25);
    line(7, 16, 25, 16);
  } else if (kind == QLatin1String("pencil")) {
    line(8, 24, 22, 10);
    line(19, 7, 25, 13);
    line(8, 24, 7, 26);
    line(22, 10, 19, 7);
    line(25, 13, 11, 27);
  } else if (kind == QLatin1String("trash")) {
    line(7, 9, 25, 9);
    line(13, 9, 13, 6);
    line(13, 6, 19, 6);
    line(19, 6, 19, 9);
    p.drawRoundedRect(QRectF(9, 9, 14, 17), 2, 2);
    line(14, 13, 14, 22);
    line(18, 13, 18, 22);
  } else if (kind == QLatin1String("search")) {
    p.drawEllipse(QRectF(7, 7, 14, 14));
    line(19, 19, 26, 26);
  } else if (kind == QLatin1String("dots")) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (double cx : {8.0, 16.0, 24.0}) p.drawEllipse(QPointF(cx, 16), 2.4, 2.4);
  } else if (kind == QLatin1String("eye")) {
    eye(p);
  } else if (kind == QLatin1String("eyeoff")) {
    // The eye is dimmed, then opacity returns to 1.0 so that the slash stands out at full
    // strength.
    p.setOpacity(0.55);
    eye(p);
    p.setOpacity(1.0);
    line(6, 6, 26, 26);
  } else if (kind == QLatin1String("lock")) {
    padlock(p, true);
  } else if (kind == QLatin1String("unlock")) {
    p.setOpacity(0.5);
    padlock(p, false);
  }
  return pm;
}

QIcon layerPanelIcon(const QString& kind, const QColor& color) {
  return QIcon(layerPanelPixmap(kind, color));
}
