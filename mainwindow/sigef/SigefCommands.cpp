// SIGEF parcel import, browser connector and land-registry bases: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::generateSigefWall() {
  if (canvas()) writeNotAvailable(QStringLiteral("Parede SIGEF"));
}
void MainWindow::importSigef() {
  writeNotAvailable(QStringLiteral("Importar SIGEF"));
}
void MainWindow::importSigefReturn(QWidget*) {
  writeNotAvailable(QStringLiteral("Retorno Tabela SIGEF"));
}
void MainWindow::importSigefReturnMap() {
  writeNotAvailable(QStringLiteral("Retorno Mapa SIGEF"));
}
void MainWindow::instalarExtensaoNavegador() {
  writeNotAvailable(QStringLiteral("Extensão do Navegador SIGEF"));
}
void MainWindow::importBaseSigef() {
  writeNotAvailable(QStringLiteral("Importar Bases"));
}
