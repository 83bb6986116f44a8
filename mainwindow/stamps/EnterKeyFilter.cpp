#include "mainwindow/stamps/EnterKeyFilter.h"

#include <QKeyEvent>

EnterKeyFilter::EnterKeyFilter(QObject* parent) : QObject(parent) {}

EnterKeyFilter::~EnterKeyFilter() = default;

bool EnterKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && onEnter) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && onEnter()) return true;
  }
  return QObject::eventFilter(watched, event);
}
