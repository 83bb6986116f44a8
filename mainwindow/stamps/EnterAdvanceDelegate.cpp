#include "mainwindow/stamps/EnterAdvanceDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "mainwindow/TypedCells.h"

namespace {
const char* const kProposal = "mrvdProposta";
}

EnterAdvanceDelegate::EnterAdvanceDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

EnterAdvanceDelegate::~EnterAdvanceDelegate() = default;

void EnterAdvanceDelegate::propose(QLineEdit* editor, const QString& text) {
  if (!editor) return;
  editor->setText(text);  // not a user's edit: isModified() stays false
  editor->setProperty(kProposal, true);
}

void EnterAdvanceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
  // A proposal nobody typed over nor took with Enter is not the user's text.
  if (auto* edit = qobject_cast<QLineEdit*>(editor);
      edit && edit->property(kProposal).toBool() && !edit->isModified() && !byEnter)
    return;
  // Typed again as the cell shows it, the text is read anew: the number kept for it goes (a
  // different text is read anew anyway). Dropped before the text goes in, which re-reads it.
  if (auto* edit = qobject_cast<QLineEdit*>(editor);
      edit && edit->text() == index.data(Qt::DisplayRole).toString())
    model->setData(index, QVariant(), TypedCells::kKeptRole);
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool EnterAdvanceDelegate::eventFilter(QObject* editor, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* widget = qobject_cast<QWidget*>(editor);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget) {
      byEnter = true;
      emit commitData(widget);
      byEnter = false;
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
