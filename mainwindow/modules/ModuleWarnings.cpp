// The module-version warning: modules are not loaded in this version, so there is
// nothing to warn about.
#include "mainwindow/MainWindow.h"

void MainWindow::avisarVersoesDosModulos() {}
