// Browser connector and land-registry bases: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::instalarExtensaoNavegador() {
  writeNotAvailable(QStringLiteral("Extensão do Navegador SIGEF"));
}
void MainWindow::importBaseSigef() {
  writeNotAvailable(QStringLiteral("Importar Bases"));
}
