// Property-document commands (checklist, consent letters, registry request, neighbours,
// memorial, perimeter information): not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activateGerarAnuencias() { writeNotAvailable(QStringLiteral("Gerar Anuências")); }
void MainWindow::activateInsertConfrontantes() { writeNotAvailable(QStringLiteral("Inserir Confrontantes")); }
