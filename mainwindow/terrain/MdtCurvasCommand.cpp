// "Curvas de Nível": the drawing's survey points with elevation triangulated and contoured,
// the model and lines recounted in a summary after every change (debounced), and "Gerar"
// writing the lines, labels and triangles into their layers as two undo steps.
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/terrain/MdtCurvasDialog.h"

namespace {

const QString kTitle = QStringLiteral("Curvas de Nível");

}  // namespace

void MainWindow::activateMdtCurvas() {
  lastCommand = QStringLiteral("CN");
  CadCanvas* c = canvas();
  if (!c) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Abra um desenho primeiro."));
    return;
  }
  if (c->surveyPoints.size() <= 2) {
    MrvdMsg::information(
        this, kTitle,
        QStringLiteral(
            "O desenho precisa de pelo menos 3 pontos com cota.\n\nImporte o levantamento "
            "em Ferramentas > Importar Pontos (arquivo com nome, E, N e cota)."));
    return;
  }
  auto* dialog = new MdtCurvasDialog(c, this);
  connect(dialog, &QDialog::rejected, this, [this] {
    activateWindow();  // the dialog had the keys
    focusCommandLine();
  });
  connect(dialog, &MdtCurvasDialog::generated, this, [this](const QString& summary) {
    refreshLayers();
    appendCommand(summary);
  });
  showOverCanvas(dialog);
}
