#include "mainwindow/commands/LineTypeButton.h"

#include <QPainter>

QPixmap lineTypeSample(Qt::PenStyle style, const QColor& color, int width, int height) {
  QPixmap pm(std::max(1, width), std::max(1, height));
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(color, 1.5, style, Qt::FlatCap));
  p.drawLine(QPointF(0, height / 2.0), QPointF(width, height / 2.0));
  return pm;
}

LineTypeButton::LineTypeButton(QWidget* parent) : QToolButton(parent) {}

void LineTypeButton::setLineType(Qt::PenStyle style, const QColor& color) {
  style_ = style;
  color_ = color;
  setIcon(QIcon(lineTypeSample(style, color, 118, 12)));
  setIconSize(QSize(118, 12));
}
