// SIGEF vertex table commands: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activateCotar() { writeNotAvailable(QStringLiteral("Cotar")); }
void MainWindow::editPlottedTable(CadCanvas*, int) { writeNotAvailable(QStringLiteral("Editar Tabela")); }
