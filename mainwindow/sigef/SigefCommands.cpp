// Land-registry bases: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::importBaseSigef() {
  writeNotAvailable(QStringLiteral("Importar Bases"));
}
