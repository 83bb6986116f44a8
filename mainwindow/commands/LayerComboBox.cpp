/*
 * Lets Qt open the list and paint the box first, then moves the popup to the box's lower left
 * corner and draws the arrow on top.
 */
#include "mainwindow/commands/LayerComboBox.h"

#include <QAbstractItemView>
#include <QPainter>

LayerComboBox::LayerComboBox(QWidget* parent) : QComboBox(parent) {}

void LayerComboBox::showPopup() {
  QComboBox::showPopup();
  // Must follow the base call, which chooses a position of its own.
  if (QWidget* popup = view() ? view()->window() : nullptr)
    popup->move(mapToGlobal(QPoint(0, height())));
}

void LayerComboBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QPainter p(this);
  QFont f = font();
  f.setWeight(QFont::Bold);
  p.setFont(f);
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(QRect(width() - 24, 0, 17, height()), Qt::AlignCenter, QStringLiteral("▾"));
}
