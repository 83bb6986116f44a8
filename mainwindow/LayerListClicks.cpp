/*
 * Maps a mouse event in the open layer list to an action by its horizontal position in the row:
 * toggle visibility, toggle the lock, open the colour menu or activate the layer. A false result
 * leaves the event to the caller, and nothing has been changed by then.
 */
#include "mainwindow/LayerListClicks.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerComboBox.h"

bool handleLayerListClick(MainWindow& w, QObject* watched, QMouseEvent* e) {
  if (!w.layerCombo || !w.layerCombo->view() || watched != w.layerCombo->view()->viewport())
    return false;
  QAbstractItemView* view = w.layerCombo->view();
  const QModelIndex row = view->indexAt(e->position().toPoint());
  CadCanvas* c = w.canvas();
  if (!row.isValid() || !c) return false;
  const QString name = row.data(Qt::DisplayRole).toString();
  // Rounding to whole pixels leaves no gap between the zones: 25.4 still toggles visibility, 25.6
  // becomes 26 and toggles the lock.
  const int x = qRound(e->position().x());
  // The press is only consumed; the action waits for the release. Any type other than press and
  // double-click reaches the zones below, so a mouse move must not be passed in.
  if (e->type() == QEvent::MouseButtonPress) return true;
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (x > 67) {
      w.activateLayerChoice(name);
      w.layerCombo->hidePopup();
      if (w.commandLine) w.commandLine->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }
  if (x >= 6 && x <= 25) {
    c->toggleLayer(name);
    w.appendCommand(QStringLiteral("Camada %1: %2")
                        .arg(name, c->isLayerVisible(name) ? QStringLiteral("ligada")
                                                           : QStringLiteral("desligada")));
    view->viewport()->update();
    w.refreshLayersPanel();
  } else if (x >= 26 && x <= 45) {
    c->toggleLayerLock(name);
    w.appendCommand(QStringLiteral("Camada %1: %2")
                        .arg(name, c->isLayerLocked(name) ? QStringLiteral("bloqueada")
                                                          : QStringLiteral("desbloqueada")));
    view->viewport()->update();
    w.refreshLayersPanel();
  } else if (x >= 46 && x <= 67) {
    // popup() returns at once and the colour is picked later, when the window may be gone or
    // another drawing active; hence the guarded pointer, the copied name and the fresh canvas()
    // call.
    QPointer<MainWindow> self(&w);
    QMenu* menu = buildColorPickerMenu(
        &w, c->layerColor(name), c->recentColors,
        [self, name](const QColor& color, const QString&) {
          if (!self) return;
          if (CadCanvas* active = self->canvas()) {
            const int n = active->recolorLayer(name, color);
            self->appendCommand(
                QStringLiteral("Camada \"%1\" — cor %2 aplicada a %3 objeto(s) (Ctrl+Z desfaz)")
                    .arg(name, colorDisplayName(color))
                    .arg(n));
          }
          if (self->layerCombo && self->layerCombo->view())
            self->layerCombo->view()->viewport()->update();
          self->refreshColorButtonForSelection();
          self->refreshLayersPanel();
        });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPosition().toPoint());
  } else {
    w.activateLayerChoice(name);
  }
  return true;
}
