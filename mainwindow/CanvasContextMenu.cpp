// The right-click menu of a drawing: the colour row, the brushes from the clicked object,
// vertex editing at the click, the shared clipboard, draw order, alignment, properties,
// table splitting and the style of the layer.
//
// QMenu::exec runs its own event loop, in which the drawing may be closed (a deferred
// close, a timer): the canvas is held through a QPointer everywhere after the menu opens.
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTextDocument>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "symbology/PincelFormatacaoDialog.h"

namespace {

// Style sheet of one colour button. The white/black colour is drawn as two diagonal halves; the
// stops at 0.5 and 0.501 lie so close that the gradient shows a hard edge. The comparison uses
// rgb(), which leaves out the alpha.
QString swatchStyle(const QColor& color, bool dark) {
  if (color.rgb() == kWhiteBlackColor.rgb())
    return QStringLiteral(
        "QToolButton{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #ffffff,stop:0.5 "
        "#ffffff,stop:0.501 "
        "#000000,stop:1 #000000);border:1px solid "
        "#59616a;border-radius:3px;padding:0;margin:0;min-width:18px;"
        "max-width:18px;min-height:18px;max-height:18px;}QToolButton:hover{border:2px solid "
        "#0e639c;}");
  // The minimum and maximum sizes are equal so that hovering, which widens the border, does not
  // change the button's content size.
  return QStringLiteral(
             "QToolButton{background:%1;border:1px solid "
             "#59616a;border-radius:3px;padding:0;margin:0;min-width:18px;"
             "max-width:18px;min-height:18px;max-height:18px;}QToolButton:hover{border:2px solid "
             "%2;}")
      .arg(color.name(), dark ? QStringLiteral("white") : QStringLiteral("#0e639c"));
}

// The layer "Estilo de Camada..." styles: that of the lowest selected polyline, else the
// drawing's current layer.
QString layerToStyle(const CadCanvas& c) {
  // The first index inside the polyline list decides alone. Indices out of range are passed over,
  // but if that polyline has no layer the loop stops and the current layer is used, even when a
  // later selected polyline has one.
  for (const int i : c.selectedObjects) {
    if (i < 0 || std::size_t(i) >= c.polylines.size()) continue;
    // The layer list is checked by its own size because it may be shorter than the list of
    // polylines.
    if (std::size_t(i) < c.polylineLayers.size() && !c.polylineLayers.at(std::size_t(i)).isEmpty())
      return c.polylineLayers.at(std::size_t(i));
    break;
  }
  return c.currentLayer;
}

// Tooltips that look like markup are rendered as rich text: escape such drawing text.
QString plainTooltip(const QString& text) {
  // The wrapper makes the tooltip rich text for certain, so the escaped characters are displayed
  // as themselves and not as entities.
  return Qt::mightBeRichText(text) ? QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped()) : text;
}

}  // namespace

// Builds the menu from the state of the canvas at the click, runs it and compares the returned
// action with the pointers kept here. The colour buttons are the exception: they act in their own
// handlers while the menu is open and then close it.
void MainWindow::showCanvasContextMenu(CadCanvas* target, const QPoint& globalPos) {
  if (!target) return;
  QPointer<CadCanvas> c(target);
  canvasOverride = c;
  // Mapped once, before the menu opens. The hit tests and the later commands share this position,
  // so they work on the spot that was clicked and not on where the mouse went to choose an item.
  const QPointF at = QPointF(c->mapFromGlobal(globalPos));
  // A snapshot for the tooltips and enabled states; the colour handler asks the canvas again.
  const bool selection = c->hasMovableSelection();
  const QColor iconColor(darkTheme ? QStringLiteral("#aab3bc") : QStringLiteral("#454b52"));

  // Lives on the stack and owns the palette and the actions, so the action pointers below are good
  // only within this call.
  QMenu menu(this);
  auto* palette = new QWidget(&menu);
  palette->setObjectName(QStringLiteral("ctxColorPalette"));
  auto* row = new QHBoxLayout(palette);
  row->setContentsMargins(10, 6, 10, 6);
  row->setSpacing(4);
  const QList<QColor> colors{kWhiteBlackColor, aciColor(1), QColor(QStringLiteral("#ff8000")),
                             aciColor(2),      aciColor(3), aciColor(4),
                             aciColor(5),      aciColor(6), QColor(QStringLiteral("#808080"))};
  for (const QColor& color : colors) {
    auto* b = new QToolButton(palette);
    b->setFixedSize(18, 18);
    // The name ends in the hex digits: "#ff8000" gives "ctxColor_ff8000".
    b->setObjectName(QStringLiteral("ctxColor_") + color.name().mid(1));
    b->setToolTip(colorDisplayName(color) + (selection
                                                 ? QStringLiteral(" — aplica na seleção")
                                                 : QStringLiteral(" — cor do próximo desenho")));
    b->setStyleSheet(swatchStyle(color, darkTheme));
    // With the menu as context object the connection ends with it, which the captured reference to
    // the menu relies on.
    connect(b, &QToolButton::clicked, &menu, [this, c, color, &menu] {
      // If the drawing was closed meanwhile, the click only closes the menu.
      if (c) {
        canvasOverride = c;
        const QString name = colorDisplayName(color);
        // With a selection the colour goes to the selected objects and the drawing colour stays.
        // Without one, the window's drawingColor and the canvas's currentColor are set together so
        // that they agree.
        if (c->hasMovableSelection()) {
          c->setSelectedColor(color);
          appendCommand(QStringLiteral("Cor — ") + name +
                        QStringLiteral(" aplicada na seleção (Ctrl+Z desfaz)"));
        } else {
          drawingColor = color;
          c->currentColor = color;
          c->addRecentColor(color);
          appendCommand(QStringLiteral("Cor — ") + name +
                        QStringLiteral(" para o próximo desenho"));
        }
        refreshColorButtonForSelection();
        refreshLineStyleButtonsForSelection();
      }
      menu.close();
    });
    row->addWidget(b);
  }
  auto* paletteAction = new QWidgetAction(&menu);
  paletteAction->setObjectName(QStringLiteral("ctxColorPaletteAction"));
  // The action takes ownership of the palette widget.
  paletteAction->setDefaultWidget(palette);
  menu.addAction(paletteAction);

  auto named = [&](const QString& text, const QString& iconName, const QString& objectName) {
    QAction* a = menu.addAction(text);
    if (!iconName.isEmpty()) a->setIcon(icon(iconName, iconColor));
    if (!objectName.isEmpty()) a->setObjectName(objectName);
    return a;
  };
  QAction* matchPoint = named(QStringLiteral("Pincel Pontos"), QStringLiteral("matchpoint"),
                              QStringLiteral("ctxMatchPoint"));
  QAction* matchObject = named(QStringLiteral("Pincel Objetos"), QStringLiteral("matchobject"),
                               QStringLiteral("ctxMatchObject"));
  menu.addSeparator();

  // These stay null when not offered. A vertex under the click offers its removal and the insert
  // mode; only when there is no vertex does a line offer insertion at the click, so the two
  // entries labelled "Inserir Vértice" are never shown together.
  QAction* removeVertex = nullptr;
  QAction* insertVertexMode = nullptr;
  QAction* insertVertexHere = nullptr;
  if (c->vertexUnderScreen(at)) {
    removeVertex = named(QStringLiteral("Remover Vértice"), QStringLiteral("vertexdel"),
                         QStringLiteral("ctxRemoveVertex"));
    insertVertexMode = named(QStringLiteral("Inserir Vértice"), QStringLiteral("vertexadd"),
                             QStringLiteral("ctxInsertVertexMode"));
  } else if (c->lineUnderScreen(at)) {
    insertVertexHere = named(QStringLiteral("Inserir Vértice"), QStringLiteral("vertexadd"),
                             QStringLiteral("ctxInsertVertexHere"));
  }
  // insertVertexMode needs no test of its own, as it is created together with removeVertex.
  if (removeVertex || insertVertexHere) menu.addSeparator();

  QAction* copy = menu.addAction(QStringLiteral("Copiar"));
  copy->setEnabled(selection);
  QAction* paste = menu.addAction(QStringLiteral("Colar"));
  // The flag belongs to the class and not to one canvas, so content copied in one drawing can
  // enable pasting in another.
  paste->setEnabled(CadCanvas::clipboardHasContent_);
  menu.addSeparator();
  QAction* front = menu.addAction(QStringLiteral("Enviar para Frente"));
  front->setEnabled(selection);
  QAction* back = menu.addAction(QStringLiteral("Enviar para Trás"));
  back->setEnabled(selection);
  menu.addSeparator();
  QAction* align = menu.addAction(QStringLiteral("Alinhar..."));
  // Needs exactly one entry in selectedObjects plus at least one text, survey point, table or
  // image. One object with three texts enables it; two objects, or texts alone, do not.
  align->setEnabled(c->selectedObjects.size() == 1 &&
                    (!c->selectedTextLabels.empty() || !c->selectedSurveyPoints.empty() ||
                     !c->selectedTables.empty() || !c->selectedImages.empty()));
  menu.addSeparator();
  QAction* properties = menu.addAction(QStringLiteral("Propriedades..."));
  QAction* split = nullptr;
  if (c->canSplitSelectedTable()) {
    menu.addSeparator();
    split = named(QStringLiteral("Dividir tabela"), QString(), QStringLiteral("splitTableAction"));
  }
  menu.addSeparator();
  // Fixed before the menu opens, so the command styles the layer its tooltip named even if the
  // selection changes meanwhile.
  const QString layer = layerToStyle(*c);
  QAction* layerStyle =
      named(QStringLiteral("Estilo de Camada..."), QString(), QStringLiteral("ctxEstiloCamada"));
  layerStyle->setToolTip(
      plainTooltip(QStringLiteral("Hachura e tipo de linha da camada \"%1\"").arg(layer)));
  // QMenu does not show the tooltips of its actions unless told to.
  menu.setToolTipsVisible(true);

  // A copy: the canvas, and the callback with it, may be gone when it returns.
  const std::function<QAction*(QMenu*)> serve = c->execMenuCallback;
  // A callback, when set, replaces exec altogether: it receives the finished menu and returns the
  // chosen action, or null for none.
  QAction* chosen = serve ? serve(&menu) : menu.exec(globalPos);
  // From here on the canvas existed when the menu returned, and the branches may use it directly.
  if (!chosen || !c) return;

  // Tests the pointer again because it runs after a command, which may have closed the drawing.
  const auto focusCanvas = [c] {
    if (c) c->setFocus(Qt::OtherFocusReason);
  };
  // The count is used only on success and the message only on failure.
  const auto vertexReport = [&](const QString& entry, bool ok, const QString& message, int count) {
    appendCommand(ok ? QStringLiteral("%1 — feito: a linha agora tem %2 vértice(s) (Ctrl+Z desfaz)")
                           .arg(entry)
                           .arg(count)
                     : QStringLiteral("%1 — %2").arg(entry, message));
    focusCanvas();
  };
  // Tolerances in metres from the pick radius in pixels.
  const double metresPerPixel = 1.0 / std::max(c->viewScale, 1e-12);

  if (chosen == matchPoint) {
    canvasOverride = c;
    // An empty result means that the click gave no model point, so the text asks for one as the
    // first click; otherwise the user goes straight to the points to change.
    const QString model = c->startMatchPointAt(at);
    lastCommand = QStringLiteral("MA");
    appendCommand(
        !model.isEmpty()
            ? QStringLiteral(
                  "Pincel — modelo: %1 (ponto do clique direito); clique em cada ponto que deve "
                  "ficar igual a ele (nome/numeração, cota e posição não mudam); Esc ou Enter "
                  "termina")
                  .arg(model)
            : QStringLiteral(
                  "Pincel — 1º clique: o ponto MODELO (que já está com o estilo certo); depois "
                  "clique em cada ponto que deve ficar igual a ele (nome/numeração, cota e posição "
                  "não mudam); Esc ou Enter termina"));
    focusCanvas();
  } else if (chosen == matchObject) {
    canvasOverride = c;
    // The choice remembered by the brush dialog decides which properties are copied; each field
    // must be carried over to its flag here.
    const PincelFormatacaoDialog::Escolha e = PincelFormatacaoDialog::lembrada();
    CadCanvas::MatchObjectFlags flags;
    flags.color = e.cor;
    flags.weight = e.espessura;
    flags.layer = e.camada;
    flags.lineType = e.tipoLinha;
    flags.textHeight = e.texto;
    const QString model = c->startMatchObjectAt(at, flags);
    appendCommand(
        !model.isEmpty()
            ? QStringLiteral(
                  "Pincel Objetos — modelo: %1 (clique direito); clique nos objetos que devem "
                  "ficar iguais; Enter/Esc termina")
                  .arg(model)
            : QStringLiteral(
                  "Pincel Objetos — clique no objeto MODELO; depois nos que devem ficar iguais; "
                  "Enter/Esc termina"));
    focusCanvas();
  } else if (removeVertex && chosen == removeVertex) {
    QString message;
    int count = 0;
    const bool ok =
        c->removeVertexAt(c->toWorld(at), 8 * metresPerPixel, &message, nullptr, &count);
    vertexReport(QStringLiteral("Remover Vértice"), ok, message, count);
  } else if (insertVertexHere && chosen == insertVertexHere) {
    QString message;
    int count = 0;
    // With the wide snap on, the reach grows from 8 to 75 pixels: at 4 pixels per metre, 18.75 m
    // instead of 2 m.
    const bool ok = c->insertVertexAt(c->toWorld(at), (c->wideSnap ? 75 : 8) * metresPerPixel,
                                      &message, nullptr, &count);
    vertexReport(QStringLiteral("Inserir Vértice"), ok, message, count);
  } else if (insertVertexMode && chosen == insertVertexMode) {
    // Unlike the insertion above, this changes no vertex here: it only starts the insert tool,
    // with the clicked canvas set again as canvasOverride.
    canvasOverride = c;
    activateInsertVertex();
  } else if (chosen == copy) {
    // This call and those down to the properties take no canvas, so they depend on the window's
    // own state and not on the local pointer.
    copySelectionToClipboard();
  } else if (chosen == paste) {
    pasteClipboard();
  } else if (chosen == front) {
    bringSelectionToFront();
  } else if (chosen == back) {
    sendSelectionToBack();
  } else if (chosen == align) {
    activateAlign();
  } else if (chosen == properties) {
    activateFeatureProperties();
  } else if (split && chosen == split) {
    // Only a split that took place is reported; the focus goes back to the canvas either way.
    if (c->splitSelectedTable())
      appendCommand(QStringLiteral(
          "Dividir tabela — tabela dividida ao meio; a 2ª parte foi colocada à direita (as "
          "duas ficam selecionadas, pode mover)."));
    focusCanvas();
  } else if (chosen == layerStyle) {
    abrirEstiloCamada(layer);
  }
}
