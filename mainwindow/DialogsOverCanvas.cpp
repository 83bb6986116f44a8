/*
 * Runs dialogs without modality while an application event filter holds back input meant for the
 * windows behind them. Both entry points register the dialog with one shared guard and show it;
 * one then waits in a local event loop, the other unregisters it when it finishes. The filter is
 * installed only while dialogs are registered and judges events against the latest one still
 * visible.
 */
#include "mainwindow/DialogsOverCanvas.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "canvas/CadCanvas.h"

namespace {

// The one application filter that holds the input for the topmost registered dialog.
class OverlayDialogGuard : public QObject {
 public:
  static OverlayDialogGuard& instance() {
    static OverlayDialogGuard guard;
    return guard;
  }

  void add(QDialog* dialog) {
    if (!dialog || dialogs.contains(dialog)) return;
    if (dialogs.isEmpty() && qApp) qApp->installEventFilter(this);
    dialogs.append(dialog);
    // Covers a dialog deleted without finishing. The pointer serves only as a list key here, as
    // the dialog is already being destroyed.
    connect(dialog, &QObject::destroyed, this, [this, dialog] { remove(dialog); });
  }

  // True when something was removed.
  bool remove(QDialog* dialog) {
    const bool removed = dialogs.removeAll(dialog) > 0;
    if (removed && dialogs.isEmpty() && qApp) qApp->removeEventFilter(this);
    return removed;
  }

  bool eventFilter(QObject* receiver, QEvent* event) override;

  QList<QDialog*> dialogs;
};

bool isExamined(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Close:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

// Returning true swallows the event, false lets it through. The tests run from exemptions to the
// narrow set of canvas input.
bool OverlayDialogGuard::eventFilter(QObject* receiver, QEvent* event) {
  if (dialogs.isEmpty() || !isExamined(event->type()) || !receiver->isWidgetType()) return false;
  QDialog* top = nullptr;
  for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it)
    if ((*it)->isVisible()) {
      top = *it;
      break;
    }
  if (!top) return false;
  auto* w = static_cast<QWidget*>(receiver);
  QWidget* window = w->window();
  if (window) {
    const Qt::WindowFlags f = window->windowFlags();
    // Qt::Popup includes the bit of an ordinary window, so all its bits must match.
    if ((f & Qt::Popup) == Qt::Popup || window->windowType() == Qt::ToolTip) return false;
  }
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p == top) return false;
  if (auto* dlg = qobject_cast<QDialog*>(window); dlg && dlg != top) {
    // An unregistered modal dialog, such as a message box, keeps its input.
    if (!dialogs.contains(dlg) && dlg->isVisible() && dlg->windowModality() != Qt::NonModal)
      return false;
  }
  if (event->type() == QEvent::MouseMove) return false;
  if (!qobject_cast<QMainWindow*>(window)) return true;
  if (event->type() == QEvent::Close) {
    // A close event starts out accepted, so swallowing it alone would still let the window close.
    event->ignore();
    return true;
  }
  CadCanvas* canvas = nullptr;
  // The receiver may be a child of the canvas, so the search climbs its parents.
  for (QWidget* p = w; p && !canvas; p = p->parentWidget()) canvas = dynamic_cast<CadCanvas*>(p);
  if (!canvas) return true;
  const QEvent::Type t = event->type();
  if (t == QEvent::Wheel) return false;
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
      t != QEvent::MouseButtonDblClick)
    return true;
  if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) return true;
  if (t == QEvent::MouseButtonRelease) {
    // A pan may bring the main window forward: put the dialog back on top afterwards.
    QPointer<QDialog> keep(top);
    QTimer::singleShot(0, top, [keep] {
      if (keep && keep->isVisible()) {
        keep->raise();
        keep->activateWindow();
      }
    });
  }
  return false;
}

void makeNonModal(QDialog& d) {
  d.setModal(false);
  d.setWindowModality(Qt::NonModal);
}

}  // namespace

int execOverCanvas(QDialog& dialog) {
  makeNonModal(dialog);
  // Clears the code a previous run may have left.
  dialog.setResult(0);
  OverlayDialogGuard& guard = OverlayDialogGuard::instance();
  guard.add(&dialog);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  // If the dialog finished during show, quit came before the loop started and exec would never
  // return.
  if (dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
  guard.remove(&dialog);
  return dialog.result();
}

void showOverCanvas(QDialog* dialog) {
  if (!dialog) return;
  makeNonModal(*dialog);
  OverlayDialogGuard& guard = OverlayDialogGuard::instance();
  guard.add(dialog);
  QPointer<QDialog> keep(dialog);
  QObject::connect(dialog, &QDialog::finished, dialog, [keep] {
    if (keep) OverlayDialogGuard::instance().remove(keep.data());
  });
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

bool dialogOverCanvasOpen() {
  // Registered but hidden dialogs do not count.
  for (QDialog* d : OverlayDialogGuard::instance().dialogs)
    if (d && d->isVisible()) return true;
  return false;
}
