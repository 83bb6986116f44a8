// Printing: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activatePrint() {
  writeNotAvailable(QStringLiteral("Imprimir"));
}
