#include "mainwindow/stamps/EnterAdvanceDelegate.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

EnterAdvanceDelegate::EnterAdvanceDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

EnterAdvanceDelegate::~EnterAdvanceDelegate() = default;

bool EnterAdvanceDelegate::eventFilter(QObject* editor, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* widget = qobject_cast<QWidget*>(editor);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget) {
      emit commitData(widget);
      emit closeEditor(widget, QAbstractItemDelegate::NoHint);
      if (onAdvance) {
        QPointer<EnterAdvanceDelegate> self(this);
        QTimer::singleShot(0, this, [self] {
          if (self && self->onAdvance) self->onAdvance();
        });
      }
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(editor, event);
}
