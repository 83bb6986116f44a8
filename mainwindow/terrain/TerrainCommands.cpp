// Terrain and coordinate tools still to come.
#include "mainwindow/MainWindow.h"

void MainWindow::activateMdtCurvas() { writeNotAvailable(QStringLiteral("Curvas de Nível")); }
