#pragma once
// "Exportar ODS (SIGEF)" of the SIGEF perimeter table window: the identification is checked,
// the spreadsheet written from the table, and what the user kept is learned for next time.
#include <memory>

#include "mainwindow/sigef/SigefTableParts.h"

class MainWindow;
class QPushButton;

void installSigefExportAction(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window,
                              QPushButton* button);
