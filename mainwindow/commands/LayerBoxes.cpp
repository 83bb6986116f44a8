// The layer box and the three style boxes kept in step with the active drawing: the box
// contents follow the selection, or the drawing's current values when nothing is selected.
#include <QSignalBlocker>
#include <QTimer>

#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/commands/LineTypeButton.h"
#include "mainwindow/commands/LineWeightButton.h"

// Requests a panel rebuild, then refills the layer box from the active drawing. It can also write
// back to the drawing: the name the box ends up showing becomes the current layer.
void MainWindow::refreshLayers() {
  refreshLayersPanel();
  if (imagemFundoBar) {
    // The bar's São Paulo entries follow the active drawing and its content.
    QTimer::singleShot(0, this, [this] { conferirImagensSP(); });
  }
  if (!layerCombo) return;
  CadCanvas* c = canvas();
  const QString keep = c ? c->currentLayer : layerCombo->currentText();
  // Clearing and refilling would otherwise emit index changes that look like choices by the user.
  const bool wasBlocked = layerCombo->blockSignals(true);
  layerCombo->clear();
  if (c) {
    const QStringList names = c->layerNames();
    layerCombo->addItems(names);
    const int at = layerCombo->findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // If the current layer is gone, the first entry is taken and the next line makes it current.
    // With layers "0" and "Muros" and a current layer "Lotes" that no longer exists, both box and
    // drawing end on "0".
    layerCombo->setCurrentIndex(at >= 0 ? at : 0);
    if (!layerCombo->currentText().isEmpty()) c->setCurrentLayer(layerCombo->currentText());
  }
  // Puts back the earlier state instead of plain false, so a caller that had already blocked the
  // box keeps it blocked.
  layerCombo->blockSignals(wasBlocked);
}

// Joins requests: however many arrive before the event loop runs again, the pending flag lets one
// timer through and the panel is rebuilt once. Code that needs the new rows at once must call
// refreshLayersPanelNow.
void MainWindow::refreshLayersPanel() {
  if (!layersDock || !layersTable || layersPanelRebuildPending) return;
  layersPanelRebuildPending = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the rebuild, so that a request made during it queues another one instead of
    // being lost.
    layersPanelRebuildPending = false;
    refreshLayersPanelNow();
  });
}

void MainWindow::refreshLayerComboForSelection() {
  CadCanvas* c = canvas();
  if (!layerCombo || !c) return;
  QString name = c->anySelected() ? c->selectionLayer() : QString();
  // Nothing selected, or a selection that yields no layer name, falls back to the drawing's
  // current layer.
  if (name.isEmpty()) name = c->currentLayer;
  const int at = layerCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A name missing from the box leaves the shown entry as it is, where setting -1 would blank it.
  if (at < 0 || at == layerCombo->currentIndex()) return;
  const QSignalBlocker block(layerCombo);
  layerCombo->setCurrentIndex(at);
}

// The first case that fits wins: mixed colours in the selection, one selected colour, the
// drawing's current colour, then a neutral prompt.
void MainWindow::refreshColorButtonForSelection() {
  if (!colorButton) return;
  const QColor neutral = darkTheme ? QColor(0xaa, 0xb3, 0xbc) : QColor(0x45, 0x4b, 0x52);
  CadCanvas* c = canvas();
  const QColor selected = c && c->anySelected() ? c->selectionColor() : QColor();
  // A valid colour can only have come from an existing canvas, which is why c is used here without
  // a null test.
  if (selected.isValid() && c->selectionColorsMixed()) {
    colorButton->setIcon(icon(QStringLiteral("colorwheel"), neutral));
    colorButton->setText(QStringLiteral("Várias ▾"));
    colorButton->setToolTip(QStringLiteral(
        "A seleção tem objetos de cores diferentes — escolha uma cor para deixar todos iguais"));
  } else if (selected.isValid()) {
    const QString name = colorDisplayName(selected);
    colorButton->setIcon(icon(QStringLiteral("colorswatch"), selected));
    colorButton->setText(name + QStringLiteral(" ▾"));
    colorButton->setToolTip(QStringLiteral("Cor: ") + name);
  } else if (c && c->currentColor.isValid()) {
    const QString name = colorDisplayName(c->currentColor);
    colorButton->setIcon(icon(QStringLiteral("colorswatch"), c->currentColor));
    colorButton->setText(name + QStringLiteral(" ▾"));
    colorButton->setToolTip(
        QStringLiteral("Cor atual (camada \"%1\"): %2 — clique para escolher outra")
            .arg(c->currentLayer, name));
  } else {
    colorButton->setIcon(icon(QStringLiteral("colorwheel"), neutral));
    colorButton->setText(QStringLiteral("Selecionar Cor ▾"));
    colorButton->setToolTip(QStringLiteral("Selecionar cor"));
  }
}

void MainWindow::refreshLineStyleButtonsForSelection() {
  CadCanvas* c = canvas();
  if (!lineTypeButton || !lineWeightButton || !c) return;
  const CadCanvas::LineStyle style = c->selectionLineStyle();
  // Type 0 is shown as 1, which is Qt::SolidLine; as a pen style 0 would be NoPen and the sample
  // would come out blank.
  const int type = style.type == 0 ? 1 : style.type;
  const QColor sample = darkTheme ? QColor(0xe7, 0xed, 0xf3) : QColor(0x20, 0x22, 0x25);
  lineTypeButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  lineTypeButton->setIconSize(QSize(118, 12));
  lineTypeButton->setLineType(type, sample);
  // The sample is drawn from the type the button now holds, so setLineType has to come first.
  lineTypeButton->setIcon(
      QIcon(lineTypeSample(Qt::PenStyle(lineTypeButton->lineType()), sample, 118, 12)));
  lineTypeButton->setText(QStringLiteral("▾"));
  const QString typeName = lineTypeDisplayName(type);
  lineTypeButton->setToolTip(QStringLiteral("Tipo de linha: ") + typeName);
  lineTypeButton->setAccessibleName(typeName);
  lineWeightButton->setText(lineWeightText(style.weightMm) + QStringLiteral(" mm ▾"));
}

// Moves the movable selection to the chosen layer, if there is one, and in either case makes that
// layer current. layerChoiceRunning records which of the two happened.
void MainWindow::activateLayerChoice(const QString& layer) {
  CadCanvas* c = canvas();
  if (!c || layer.isEmpty()) return;
  if (c->hasMovableSelection()) {
    c->setSelectedLayer(layer);
    layerChoiceRunning = true;
    appendCommand(QStringLiteral("Seleção movida para a camada: ") + layer);
  } else {
    layerChoiceRunning = false;
  }
  if (layerCombo) {
    const int at = layerCombo->findText(layer, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) {
      const QSignalBlocker block(layerCombo);
      layerCombo->setCurrentIndex(at);
    }
  }
  // Set before the buttons are refreshed, because with nothing selected they show the drawing's
  // current values, and the colour tooltip names the current layer.
  c->setCurrentLayer(layer);
  refreshColorButtonForSelection();
  refreshLineStyleButtonsForSelection();
  c->setFocus(Qt::OtherFocusReason);
}
