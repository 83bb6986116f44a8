// Identification block, owners, stamp and deed traverse commands of the main window.
#include <QPointer>

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/stamps/InfoBlockEditor.h"
#include "mainwindow/stamps/Proprietarios.h"

void MainWindow::activateInfoBlock() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand.clear();
  c->startInfoBlockPlace();
  appendCommand(QStringLiteral("Bloco de Identificação — clique no desenho para posicionar. ESC encerra."));
  c->setFocus(Qt::OtherFocusReason);
}

void MainWindow::editInfoBlock(CadCanvas* c, int index) {
  if (!c) return;
  auto* editor = new InfoBlockEditor(c, index, this);
  QPointer<MainWindow> self(this);
  editor->log = [self](const QString& line) {
    if (self) self->appendCommand(line);
  };
  editor->openOwners = [self, editor](std::function<void()> done) {
    if (self) self->activateInserirProprietarios(editor, std::move(done));
  };
  connect(editor, &QDialog::finished, this, [this, editor](int result) {
    if (result != QDialog::Accepted) {
      focusCommandLine();
      return;
    }
    // The block may have been deleted, moved or its drawing closed while the editor was open.
    const int i = editor->currentBlockIndex();
    if (i < 0) {
      MrvdMsg::warning(this, QStringLiteral("Bloco de Identificação"),
                       QStringLiteral("O Bloco de Identificação foi apagado ou movido enquanto esta janela estava "
                                      "aberta — nada foi gravado."));
      focusCommandLine();
      return;
    }
    CadCanvas* drawing = editor->canvas;
    if (editor->deleteRequested) {
      drawing->setInfoBlockData(i, CadCanvas::PropertyInfoBlock(), true);
      appendCommand(QStringLiteral("Bloco de Identificação excluído."));
      focusCommandLine();
      return;
    }
    const CadCanvas::PropertyInfoBlock block = editor->blockFromForm(true);
    drawing->setInfoBlockData(i, block, false);
    appendCommand(QStringLiteral("Bloco de Identificação atualizado — textos do carimbo sincronizados."));
    focusCommandLine();
    if (!block.proprietarios.isEmpty()) {
      const auto stored = Requerimento::fromJson(drawing->requerimentoCri).detentores;
      gravarProprietarios(drawing, detentoresDoBloco(block.proprietarios, stored, drawing));
    }
  });
  showOverCanvas(editor);
}

void MainWindow::activateInserirProprietarios(QWidget*, std::function<void()>) {
  if (canvas()) writeNotAvailable(QStringLiteral("Inserir Proprietários"));
}
void MainWindow::activateInsertCarimbo() { writeNotAvailable(QStringLiteral("Inserir Carimbo")); }
void MainWindow::exportTraverseDigitacao() { writeNotAvailable(QStringLiteral("Matrícula")); }
