// Terrain and coordinate tools: not built yet.
#include "mainwindow/MainWindow.h"

void MainWindow::activateMeasure() { writeNotAvailable(QStringLiteral("Medir")); }
void MainWindow::openCoordinateConverter() { writeNotAvailable(QStringLiteral("Conversor de Coordenadas")); }
void MainWindow::activateMdtCurvas() { writeNotAvailable(QStringLiteral("Curvas de Nível")); }
void MainWindow::activateInsertMalha() { writeNotAvailable(QStringLiteral("Inserir Malha")); }
void MainWindow::contourPoints() { writeNotAvailable(QStringLiteral("Pontos nas Curvas de Nível")); }
void MainWindow::demPoints() { writeNotAvailable(QStringLiteral("Pontos do MDT")); }
