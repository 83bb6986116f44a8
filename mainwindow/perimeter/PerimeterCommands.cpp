// Smart perimeter: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::perimetroInteligente() {
  writeNotAvailable(QStringLiteral("Perímetro Inteligente"));
}
