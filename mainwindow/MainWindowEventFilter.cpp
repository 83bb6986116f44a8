// The window's event filter (installed on the application, the command line, the document
// area's viewport and every canvas). This source holds its key routing: keys in the
// command line, and printable keys on an idle canvas moved into the command line.
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>

#include "canvas/CadCanvas.h"
#include "mainwindow/CanvasTools.h"
#include "mainwindow/MainWindow.h"

namespace {
bool takesTypedValues(int mode) {
  return mode == 0 || mode == 17 || mode == 18 || mode == 19 || mode == 50 || mode == 52;
}
}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && routeKey(watched, static_cast<QKeyEvent*>(event)))
    return true;
  // A window opened by a command (a dialog) shows the command's lines written so far.
  if (event->type() == QEvent::Show && !pendingHistory.isEmpty() && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow())
    flushHistory();
  // A single drawing keeps filling the document area when the area changes size.
  if (event->type() == QEvent::Resize && documentArea && watched == documentArea->viewport() &&
      visibleDrawingCount() == 1)
    tileDrawings(false);
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::routeKey(QObject* watched, QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (commandLine && watched == commandLine) {
    if (key == Qt::Key_Space) {
      executeCommand();
      return true;
    }
    if (key == Qt::Key_Escape) {
      if (CadCanvas* c = canvas()) CanvasTools::cancelCommand(*c);
      if (apagarAguardando) {
        apagarAguardando = false;
        appendCommand(QStringLiteral("E — cancelado"));
      }
      commandLine->clear();
      commandLine->setFocus(Qt::OtherFocusReason);
      return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
      browseTypedCommands(key == Qt::Key_Up);
      return true;
    }
    if (e->matches(QKeySequence::Undo)) {
      if (CadCanvas* c = canvas())
        if (!CanvasTools::stepBackActiveDrawing(*c)) c->undo();
      return true;
    }
    if (e->matches(QKeySequence::Redo)) {
      if (CadCanvas* c = canvas()) c->redo();
      return true;
    }
    return false;
  }
  auto* c = dynamic_cast<CadCanvas*>(watched);
  if (!c) return false;
  if (apagarAguardando) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      eraseSelectionCommand();
      return true;
    }
    if (key == Qt::Key_Escape) {
      apagarAguardando = false;
      appendCommand(QStringLiteral("E — cancelado"));
      return false;  // the canvas clears its own selection
    }
  }
  if (c->toolMode == 0 && key == Qt::Key_Space) {
    if (commandLine) commandLine->clear();
    executeCommand();
    return true;
  }
  const QString text = e->text();
  if (takesTypedValues(c->toolMode) && !text.isEmpty() && text.at(0).isPrint() &&
      !(mods & (Qt::ControlModifier | Qt::AltModifier)) && commandLine) {
    commandLine->setFocus(Qt::OtherFocusReason);
    commandLine->insert(text);
    return true;
  }
  return false;
}
