// Property-document commands (checklist, consent letters, registry request, neighbours,
// memorial, perimeter information): not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::abrirChecklistPecas() { writeNotAvailable(QStringLiteral("Checklist de Peças Técnicas")); }
void MainWindow::activateGerarRequerimento() { writeNotAvailable(QStringLiteral("Requerimento CRI")); }
void MainWindow::generateMemorialStep() { writeNotAvailable(QStringLiteral("Memorial Descritivo")); }
void MainWindow::showPerimeterInfo(CadCanvas*, int) { writeNotAvailable(QStringLiteral("Informações do Perímetro")); }
