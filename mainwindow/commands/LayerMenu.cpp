// The menu of one layer of the panel: make current, rename, colour, style, draw order,
// zoom, nodes, select all, image opacity, delete. Ordinary and image layers get
// different entries; each outcome is one line in the command history.
#include <QMenu>
#include <QTableWidget>

#include <cmath>

#include "base/MrvdInput.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerActions.h"

namespace {

// Every selector carries the object name layerOrderMenu, so the sheet applies only to a menu of
// that name and the setObjectName call in showLayerMenu must match it. The light sheet has the
// same measures and differs in colours alone.
const char* kDarkMenu =
    "QMenu#layerOrderMenu{background:#2c3136;border:1px solid "
    "#454c53;border-radius:8px;padding:4px;color:#e6e9ec;} "
    "QMenu#layerOrderMenu::item{padding:6px 22px 6px 10px;border-radius:5px;} "
    "QMenu#layerOrderMenu::item:selected{background:#344528;color:#ffffff;} "
    "QMenu#layerOrderMenu::separator{height:1px;background:#3a4046;margin:4px 6px;} "
    "QMenu#layerOrderMenu::item:disabled{color:#6b737a;}";
const char* kClassicMenu =
    "QMenu#layerOrderMenu{background:#ffffff;border:1px solid "
    "#c9cdc5;border-radius:8px;padding:4px;color:#23292e;} "
    "QMenu#layerOrderMenu::item{padding:6px 22px 6px 10px;border-radius:5px;} "
    "QMenu#layerOrderMenu::item:selected{background:#eef4e3;color:#23292e;} "
    "QMenu#layerOrderMenu::separator{height:1px;background:#dfe3d8;margin:4px 6px;} "
    "QMenu#layerOrderMenu::item:disabled{color:#9aa19a;}";

// Sends the layer to one end of the draw order. If the canvas reports no move, nothing is written
// or rebuilt.
void moveInOrder(MainWindow& w, const QString& name, bool front) {
  CadCanvas* c = w.canvas();
  if (!c || !c->moveLayer(name, front ? CadCanvas::LayerMove::Front : CadCanvas::LayerMove::Back))
    return;
  w.appendCommand(QStringLiteral("Camada %1: %2")
                      .arg(name, front ? QStringLiteral("trazida para frente")
                                       : QStringLiteral("enviada para trás")));
  // The immediate rebuild is needed, not the deferred one: the row search that follows must see
  // the new order. The row is then found by name, since its number may have changed.
  w.refreshLayersPanelNow();
  const int row = rowOfLayer(w.layersTable, name);
  if (row >= 0) w.layersTable->selectRow(row);
}

}  // namespace

// Builds the menu anew for each call, with entries chosen by whether the layer holds an image, and
// blocks until it closes. The handlers keep the layer's name, not a row or an object, so they look
// up what they need when clicked.
void MainWindow::showLayerMenu(const QString& layerName, const QPoint& globalPos) {
  CadCanvas* c = canvas();
  if (!c || layerName.isEmpty()) return;
  const QString name = layerName;
  const bool image = isImageLayer(*c, name);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("layerOrderMenu"));
  // Without a frame and with a translucent background, the rounded corners of the style sheet show
  // no square window behind them.
  menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  menu.setAttribute(Qt::WA_TranslucentBackground);
  menu.setStyleSheet(QString::fromUtf8(darkTheme ? kDarkMenu : kClassicMenu));
  QPointer<MainWindow> self(this);
  // Entries whose sign no font of every system has carry the program's own icon instead.
  const QColor ink(darkTheme ? "#d9dee4" : "#202225");
  // Adds one entry and wires its effect. The canvas is looked up when the entry is triggered, not
  // when the menu is built, and without one the effect is skipped. The connected handler copies
  // self and effect; the reference captures serve only while the menu is being filled.
  auto entry = [&](const QString& text, std::function<void(MainWindow&, CadCanvas&)> effect,
                   const char* iconName = nullptr) {
    QAction* a = iconName ? menu.addAction(icon(QString::fromLatin1(iconName), ink), text)
                          : menu.addAction(text);
    connect(a, &QAction::triggered, this, [self, effect] {
      CadCanvas* active = self ? self->canvas() : nullptr;
      if (active) effect(*self, *active);
    });
    return a;
  };

  if (!image)
    entry(QStringLiteral("★ Tornar atual"), [name](MainWindow& w, CadCanvas&) {
      const int row = rowOfLayer(w.layersTable, name);
      // Sends the table's own double-click signal, so the menu takes the same path as a
      // double-click on the row and needs no second way to make a layer current.
      if (row >= 0) emit w.layersTable->cellDoubleClicked(row, 0);
    });
  entry(QStringLiteral("✎ Renomear"),
        [name](MainWindow& w, CadCanvas&) { askRenameLayer(w, name); });
  if (!image) {
    entry(QStringLiteral("◐ Cor…"), [name, globalPos](MainWindow& w, CadCanvas& cv) {
      // popup returns at once, so the colour is picked after this handler has ended. The callback
      // therefore holds a guarded window pointer and a copy of the name, and asks for the canvas
      // again instead of using cv.
      QPointer<MainWindow> keep(&w);
      QMenu* picker = buildColorPickerMenu(
          &w, cv.layerColor(name), cv.recentColors,
          [keep, name](const QColor& colour, const QString&) {
            CadCanvas* now = keep ? keep->canvas() : nullptr;
            if (!now) return;
            const int n = now->recolorLayer(name, colour);
            keep->appendCommand(
                QStringLiteral("Camada \"%1\" — cor %2 aplicada a %3 objeto(s) (Ctrl+Z desfaz)")
                    .arg(name, colorDisplayName(colour))
                    .arg(n));
            keep->refreshLayersPanel();
            keep->refreshColorButtonForSelection();
          });
      // The picker is on the heap and nobody waits for it, so it deletes itself on closing.
      picker->setAttribute(Qt::WA_DeleteOnClose);
      picker->popup(globalPos);
    });
    entry(
        QStringLiteral("Estilo de Camada…"),
        [name](MainWindow& w, CadCanvas&) { w.abrirEstiloCamada(name); }, "colorwheel");
  }
  menu.addSeparator();
  entry(QStringLiteral("⤒ Trazer para frente"),
        [name](MainWindow& w, CadCanvas&) { moveInOrder(w, name, true); });
  entry(QStringLiteral("⤓ Enviar para trás"),
        [name](MainWindow& w, CadCanvas&) { moveInOrder(w, name, false); });
  menu.addSeparator();
  entry(
      QStringLiteral("Zoom na camada"),
      [name](MainWindow& w, CadCanvas& cv) {
        QRectF r = cv.layerBounds(name);
        if (r.width() > 0 && r.height() > 0) {
          // Leaves a margin of 5% on each side: bounds of 200 by 100 grow by 10 and 5 per side and
          // become 220 by 110.
          const double dx = r.width() * 0.05, dy = r.height() * 0.05;
          cv.zoomToWorldRect(r.adjusted(-dx, -dy, dx, dy));
        } else {
          w.appendCommand(QStringLiteral("Camada %1 está vazia").arg(name));
        }
      },
      "zoom");
  if (!image) {
    QAction* nodes = entry(QStringLiteral("◇ Mostrar nós"), [name](MainWindow& w, CadCanvas& cv) {
      // A view aid, neither saved nor undone: the drawing is not marked modified.
      const bool shown = !cv.layerVerticesShown.contains(name);
      if (shown)
        cv.layerVerticesShown.insert(name);
      else
        cv.layerVerticesShown.remove(name);
      cv.update();
      w.appendCommand(
          shown
              ? QStringLiteral("Camada %1: nós visíveis (ficam fixos para orientar a pontuação e a "
                               "polilinha; desligue pelo mesmo menu)")
                    .arg(name)
              : QStringLiteral("Camada %1: nós ocultos").arg(name));
      w.refreshLayersPanelNow();
    });
    nodes->setCheckable(true);
    // The tick is read from the same set as the menu is built, so it is right at each opening
    // without being stored.
    nodes->setChecked(c->layerVerticesShown.contains(name));
    nodes->setToolTip(QStringLiteral("Mostra um quadradinho em cada vértice e ponto desta camada"));
    entry(QStringLiteral("☐ Selecionar tudo dela"), [name](MainWindow& w, CadCanvas& cv) {
      // The number selected decides the message; zero also covers layers that are switched off or
      // locked.
      const int n = cv.selectLayerItems(name);
      if (n > 0)
        w.appendCommand(QStringLiteral("Camada %1: %2 item(ns) selecionado(s)").arg(name).arg(n));
      else
        w.appendCommand(
            QStringLiteral("Camada %1: nada para selecionar (vazia, desligada ou bloqueada)")
                .arg(name));
      cv.setFocus(Qt::OtherFocusReason);
    });
  } else {
    entry(QStringLiteral("Opacidade…"), [name](MainWindow& w, CadCanvas& cv) {
      // The canvas keeps a fraction and the prompt shows a percentage. Rounding matters: 0.29
      // times 100 falls just under 29 in doubles, and plain truncation would offer 28.
      const int current = int(std::lround(cv.rasterOpacityOfLayer(name) * 100));
      bool ok = false;
      const int v = MrvdInput::getInt(&w, QStringLiteral("Opacidade da imagem"),
                                      QStringLiteral("Opacidade de \"%1\" (%):").arg(name), current,
                                      5, 100, 5, &ok);
      // Fetched again because the drawing may have been closed during the prompt; cv must not be
      // used after it.
      CadCanvas* now = w.canvas();
      if (!ok || !now) return;
      // Back to a fraction, with a floating divisor: 85 becomes 0.85, where an integer division
      // would give 0.
      now->setRasterOpacityOfLayer(name, v / 100.0);
      w.appendCommand(QStringLiteral("Camada %1: opacidade %2%").arg(name).arg(v));
      w.refreshLayersPanel();
    });
  }
  menu.addSeparator();
  // Both entries only open a question, and the layer kind decides which one. An ordinary layer may
  // be refused if it has objects, while an image layer goes with all that lies on it.
  if (!image)
    entry(
        QStringLiteral("Deletar camada"),
        [name](MainWindow& w, CadCanvas&) { askDeleteDrawingLayer(w, name); }, "lixeira")
        ->setObjectName(QStringLiteral("layerDeleteLayer"));
  else
    entry(
        QStringLiteral("Deletar imagem"),
        [name](MainWindow& w, CadCanvas&) { askDeleteImageLayer(w, name); }, "lixeira")
        ->setObjectName(QStringLiteral("layerDeleteImage"));
  // The menu lives on the stack, so it must be run with the blocking exec; popup would return and
  // destroy it at once.
  menu.exec(globalPos);
}
