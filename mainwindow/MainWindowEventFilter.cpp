// The window's event filter (installed on the application, the command line, the document
// area's viewport and every canvas), its steps in the order that decides which behaviour
// wins, and the key routing: keys in the command line, and printable keys on an idle canvas
// moved into the command line.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSettings>
#include <QVariant>

#include "base/MrvdFile.h"
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "mainwindow/CursorPosition.h"
#include "mainwindow/LayerListClicks.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SaveChanges.h"
#include "mainwindow/Tiling.h"
#include "mainwindow/commands/LayerComboBox.h"

namespace {
bool takesTypedValues(int mode) {
  return mode == ToolMode::Idle || mode == ToolMode::ScaleBase ||
         mode == ToolMode::ScaleReference || mode == ToolMode::ScaleTarget ||
         mode == ToolMode::LengthenInfo || mode == ToolMode::LengthenDynamic;
}
}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // 0. The cursor's position in the message area while it is over a drawing.
  if (type == QEvent::MouseMove || type == QEvent::Leave) {
    if (auto* c = dynamic_cast<CadCanvas*>(watched)) {
      const QPointF at =
          type == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->position() : QPointF();
      showCursorPosition(*this, *c, type == QEvent::MouseMove ? &at : nullptr);
    }
  }
  // 1. Clicks on line-type menu rows and on the CRS cell of the status bar.
  if (type == QEvent::MouseButtonRelease) {
    const QVariant rowAction = watched->property("lineTypeAction");
    if (auto* action = qobject_cast<QAction*>(rowAction.value<QObject*>())) {
      QMenu* menu = nullptr;
      if (watched->isWidgetType())
        for (QWidget* w = static_cast<QWidget*>(watched); w && !menu; w = w->parentWidget())
          menu = qobject_cast<QMenu*>(w);
      action->trigger();
      if (menu) menu->close();
      return true;
    }
    if (crsLabel && watched == static_cast<QObject*>(static_cast<QWidget*>(crsLabel))) {
      chooseUtmZone();
      return true;
    }
  }
  // 2. The command dock's height, remembered only while it is shown.
  if (type == QEvent::Resize && watched->objectName() == QLatin1String("commandDock")) {
    if (auto* dock = qobject_cast<QDockWidget*>(watched); dock && dock->isVisible())
      MrvdFile::settings()->setValue(QStringLiteral("Layout/commandDockHeight"), dock->height());
  }
  // 3. Ctrl+T copies the drawing from anywhere in the program.
  if (type == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_T && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
      if (CadCanvas* c = canvas()) {
        QApplication::clipboard()->setImage(c->grab().toImage());
        appendCommand(
            QStringLiteral("Ctrl+T — mesa de desenho copiada para a área de transferência."));
      }
      return true;
    }
    // 4. Keys in the command line.
    // Esc goes on: it first clears the pending states of step 11.
    if (commandLine && watched == commandLine && k->key() != Qt::Key_Escape && routeKey(watched, k))
      return true;
  }
  // 5. Dialogs take the theme's title bar; a window opened by a command (a dialog) shows the
  //    command's lines written so far.
  if (type == QEvent::Show && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    if (auto* dialog = qobject_cast<QDialog*>(watched)) applyNativeTitleBarColor(dialog);
    if (!pendingHistory.isEmpty()) flushHistory();
  }
  // 6. A modified drawing asks before its sub-window closes.
  if (type == QEvent::Close) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
      if (!askBeforeClosingSubWindow(*this, sub)) {
        event->ignore();
        return true;
      }
      return QMainWindow::eventFilter(watched, event);
    }
  }
  // 7. Sub-windows never stay maximised: they keep their frame and fill the area instead.
  if (type == QEvent::WindowStateChange) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        sub && sub->isMaximized() && documentArea) {
      sub->showNormal();
      const QSize vp = documentArea->viewport()->size();
      if (!vp.isEmpty()) sub->setGeometry(0, 0, vp.width(), vp.height());
    }
  }
  // 8. A single drawing keeps filling the document area, never below 400 x 300; two to four
  //    drawings still where tiling put them (the command area settling its height, the window
  //    resized) are tiled again for the new size.
  if (type == QEvent::Resize && documentArea && watched == documentArea->viewport()) {
    const QList<QMdiSubWindow*> subs = documentArea->subWindowList();
    if (subs.size() == 1) {
      const QSize vp = documentArea->viewport()->size();
      subs.first()->setGeometry(0, 0, std::max(vp.width(), 400), std::max(vp.height(), 300));
    } else {
      const int n = visibleDrawingCount();
      const QSize was = static_cast<QResizeEvent*>(event)->oldSize();
      if (n >= 2 && n <= 4 && was.isValid() && Tiling::laidOutFor(*documentArea, was))
        tileDrawings(false);
    }
  }
  // 9. Clicks in the layer box's list.
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
       type == QEvent::MouseButtonDblClick) &&
      handleLayerListClick(*this, watched, static_cast<QMouseEvent*>(event)))
    return true;
  // 10. Nothing else but key presses is handled below.
  if (type != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  // 11. Esc clears the pending states first, then the key routing.
  auto* k = static_cast<QKeyEvent*>(event);
  if (k->key() == Qt::Key_Escape) {
    if (layerChoiceRunning) {
      layerChoiceRunning = false;
      CadCanvas* c = canvas();
      if (c && c->currentLayer != QLatin1String("0")) {
        c->setCurrentLayer(QStringLiteral("0"));
        if (layerCombo) {
          const QSignalBlocker block(layerCombo);
          const int zero = layerCombo->findText(QStringLiteral("0"), Qt::MatchExactly);
          if (zero >= 0) layerCombo->setCurrentIndex(zero);
        }
        refreshLayers();
        appendCommand(QStringLiteral("Camada atual: 0 (restaurada depois de mover a seleção)"));
      }
    }
    if (apagarAguardando) {
      apagarAguardando = false;
      appendCommand(QStringLiteral("E — cancelado"));
    }
  }
  if (routeKey(watched, k)) return true;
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
      if (CadCanvas* c = canvas()) c->cancelCommand();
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
        if (!c->stepBackActiveDrawing()) c->undo();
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
  }
  if (c->toolMode == ToolMode::Idle && key == Qt::Key_Space) {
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
