// Side dimensions: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activateCotar() { writeNotAvailable(QStringLiteral("Cotar")); }
