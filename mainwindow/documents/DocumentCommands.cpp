// Property-document commands (checklist, consent letters, registry request, neighbours,
// memorial, perimeter information): not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::abrirChecklistPecas() { writeNotAvailable(QStringLiteral("Checklist de Peças Técnicas")); }
void MainWindow::activateGerarAnuencias() { writeNotAvailable(QStringLiteral("Gerar Anuências")); }
void MainWindow::activateInsertConfrontantes() { writeNotAvailable(QStringLiteral("Inserir Confrontantes")); }
void MainWindow::showPerimeterInfo(CadCanvas*, int) { writeNotAvailable(QStringLiteral("Informações do Perímetro")); }
