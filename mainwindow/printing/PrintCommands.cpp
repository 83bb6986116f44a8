// Printing and PDF signing dialogs: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activatePrint() {
  writeNotAvailable(QStringLiteral("Imprimir"));
}
void MainWindow::activateSignPdf(const QStringList&) {
  writeNotAvailable(QStringLiteral("Assinar PDF"));
}
