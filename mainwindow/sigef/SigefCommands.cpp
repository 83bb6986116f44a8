// Browser connector: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::instalarExtensaoNavegador() {
  writeNotAvailable(QStringLiteral("Extensão do Navegador SIGEF"));
}
void MainWindow::startSigefCsvDownload(const QString&, const QString&) {
  writeNotAvailable(QStringLiteral("Carregar SIGEF"));
}
