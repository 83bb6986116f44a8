// Smart perimeter and area subdivision: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activateDesmembrarArea() {
  writeNotAvailable(QStringLiteral("Desmembrar Área"));
}
void MainWindow::perimetroInteligente() {
  writeNotAvailable(QStringLiteral("Perímetro Inteligente"));
}
