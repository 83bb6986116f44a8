#include "mainwindow/sigef/SigefExportAction.h"

void installSigefExportAction(const std::shared_ptr<SigefTableParts>&, MainWindow*, QPushButton*) {}
