// Identification block, owners, stamp and deed traverse commands: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activateInfoBlock() { writeNotAvailable(QStringLiteral("Bloco de Identificação")); }
void MainWindow::activateInserirProprietarios(QWidget*, std::function<void()>) {
  if (canvas()) writeNotAvailable(QStringLiteral("Inserir Proprietários"));
}
void MainWindow::activateInsertCarimbo() { writeNotAvailable(QStringLiteral("Inserir Carimbo")); }
void MainWindow::editInfoBlock(CadCanvas*, int) { writeNotAvailable(QStringLiteral("Bloco de Identificação")); }
void MainWindow::exportTraverseDigitacao() { writeNotAvailable(QStringLiteral("Matrícula")); }
