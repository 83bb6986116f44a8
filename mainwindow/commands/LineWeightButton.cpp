/*
 * Formats a line weight with a decimal comma and paints the weight box from the button's own text,
 * so changing that text is enough to change what is shown.
 */
#include "mainwindow/commands/LineWeightButton.h"

#include <QStylePainter>

QString lineWeightText(double mm) {
  return QString::number(mm, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

LineWeightButton::LineWeightButton(QWidget* parent) : StyleBoxButton(parent) {}

void LineWeightButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  drawPanelOnly(p);
  // The arrow is taken out of the label because it is drawn apart, at the right edge.
  const QString label = text().remove(QStringLiteral("▾")).trimmed();
  // The theme is read from the style sheet: one that contains #262b31 gets white text.
  QColor c = styleSheet().contains(QLatin1String("#262b31")) ? QColor(0xff, 0xff, 0xff)
                                                             : QColor(0x20, 0x22, 0x25);
  if (!isEnabled()) c = QColor(128, 128, 128);
  p.setPen(c);
  p.drawText(QRect(7, 0, width() - 27, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
  p.drawText(QRect(width() - 19, 0, 17, height()), Qt::AlignCenter, QStringLiteral("▾"));
}
