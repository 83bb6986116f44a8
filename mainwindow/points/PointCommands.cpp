// Survey-point commands whose dialogs are not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::openIndividualPointDialog() { writeNotAvailable(QStringLiteral("Pontuação Individual")); }
void MainWindow::openAutomaticPointDialog() { writeNotAvailable(QStringLiteral("Pontuação Automática")); }
