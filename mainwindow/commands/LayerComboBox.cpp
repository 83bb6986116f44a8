#include "mainwindow/commands/LayerComboBox.h"

#include <QAbstractItemView>
#include <QPainter>

LayerComboBox::LayerComboBox(QWidget* parent) : QComboBox(parent) {}

void LayerComboBox::showPopup() {
  QComboBox::showPopup();
  if (QWidget* popup = view() ? view()->window() : nullptr)
    popup->move(mapToGlobal(QPoint(0, height())));
}

void LayerComboBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QPainter p(this);
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(rect().adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("▾"));
}
