// The layer box and the layers panel as far as the shell keeps them in step with the
// active drawing; the panel, the style boxes and their menus come with the layer commands.
#include <QSignalBlocker>
#include <QTimer>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerComboBox.h"

// Refills the box from the active drawing, then requests the panel and image bar updates. Without
// a drawing the box stays empty.
void MainWindow::refreshLayers() {
  if (layerCombo) {
    // Holds back the index signals of the refill until the block ends, so they are not taken for a
    // choice of layer.
    const QSignalBlocker block(layerCombo);
    layerCombo->clear();
    if (CadCanvas* c = canvas()) {
      layerCombo->addItems(c->layerNames());
      // findText gives -1 for a name not in the list, which leaves the box without a selected
      // entry.
      layerCombo->setCurrentIndex(layerCombo->findText(c->currentLayer));
    }
  }
  refreshLayersPanel();
  // Waits for the event loop, and is dropped if the window is destroyed before then.
  QTimer::singleShot(0, this, [this] { atualizarBarraImagemFundo(); });
}

void MainWindow::refreshLayersPanel() {
  // While a timer is pending, further requests return here.
  if (!layersDock || !layersTable || layersPanelRebuildPending) return;
  layersPanelRebuildPending = true;
  QTimer::singleShot(0, this, [this] { layersPanelRebuildPending = false; });
}

void MainWindow::refreshLayerComboForSelection() {
  CadCanvas* c = canvas();
  if (!layerCombo || !c) return;
  const QString selected = c->selectionLayer();
  const QSignalBlocker block(layerCombo);
  // An empty selection layer means the drawing's current layer is shown.
  layerCombo->setCurrentIndex(layerCombo->findText(selected.isEmpty() ? c->currentLayer : selected));
}

void MainWindow::refreshColorButtonForSelection() {
  if (!colorButton) return;
}

void MainWindow::refreshLineStyleButtonsForSelection() {
  if (!lineTypeButton || !lineWeightButton || !canvas()) return;
}

// Makes the layer current and returns the focus to the drawing; no call here moves selected
// objects to it.
void MainWindow::activateLayerChoice(const QString& layer) {
  CadCanvas* c = canvas();
  if (!c || layer.isEmpty()) return;
  layerChoiceRunning = false;
  if (layerCombo) {
    const QSignalBlocker block(layerCombo);
    layerCombo->setCurrentIndex(layerCombo->findText(layer));
  }
  // Comes before the two refreshes, so they run with the new layer in place.
  c->setCurrentLayer(layer);
  refreshColorButtonForSelection();
  refreshLineStyleButtonsForSelection();
  c->setFocus(Qt::OtherFocusReason);
}

void MainWindow::abrirEstiloCamada(const QString&) { writeNotAvailable(QStringLiteral("Estilo da Camada")); }
void MainWindow::applyLayersDockMode() { layersDockModoAplicado = true; }
void MainWindow::buildLayersDock() {}
void MainWindow::openLayersDialog() { writeNotAvailable(QStringLiteral("Camadas")); }
