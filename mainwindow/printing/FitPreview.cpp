/*
 * Draws the picture centred with its proportions kept, or the message when there is no picture.
 * Both are plain fields, so a new value shows only at the next repaint.
 */
#include "mainwindow/printing/FitPreview.h"

#include <QPainter>

FitPreview::FitPreview(QWidget* parent) : QWidget(parent) {}

QSize FitPreview::sizeHint() const {
  return QSize(360, 230);
}

QSize FitPreview::minimumSizeHint() const {
  return QSize(200, 130);
}

void FitPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(QStringLiteral("#1a1e24")));
  p.setPen(QColor(QStringLiteral("#333a42")));
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline is drawn one pixel past the rectangle's width and height, hence the -1.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (image.isNull()) {
    p.setPen(QColor(QStringLiteral("#9aa4ad")));
    p.drawText(rect(), Qt::AlignCenter, message);
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Four pixels stay free on each side: in a 360 × 230 widget a 1000 × 500 picture becomes 352 ×
  // 176 at (4, 27).
  const QSize fitted = image.size().scaled(size() - QSize(8, 8), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                     fitted);
  p.drawPixmap(target, image);
  p.setPen(QPen(QColor(0, 0, 0, 70), 1));
  p.drawRect(target);
}
