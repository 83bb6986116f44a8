// The drawing and editing commands. Their tools belong to the canvas; until a command's
// tool exists it records its word (so an empty line repeats it) and says that it is not
// available yet.
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

void MainWindow::writeNotAvailable(const QString& name) {
  appendCommand(QStringLiteral("%1 — ainda não disponível nesta versão").arg(name));
}

void MainWindow::startPlaceholderCommand(const QString& word, const QString& name) {
  if (!canvas()) return;
  lastCommand = word;
  writeNotAvailable(name);
}

void MainWindow::activateExtend() { startPlaceholderCommand(QStringLiteral("EX"), QStringLiteral("Estender")); }
void MainWindow::activateLengthen() { startPlaceholderCommand(QStringLiteral("AL"), QStringLiteral("Alongar")); }
void MainWindow::activateTrim() { startPlaceholderCommand(QStringLiteral("TR"), QStringLiteral("Aparar")); }
void MainWindow::activateInsertVertex() { startPlaceholderCommand(QStringLiteral("IV"), QStringLiteral("Inserir Vértice")); }
void MainWindow::activateRemoveVertex() { startPlaceholderCommand(QStringLiteral("RV"), QStringLiteral("Remover Vértice")); }
void MainWindow::activateCutTip() { startPlaceholderCommand(QStringLiteral("RT"), QStringLiteral("Cortar Ponta")); }
void MainWindow::activateBoundary() { startPlaceholderCommand(QStringLiteral("BO"), QStringLiteral("Contorno")); }
void MainWindow::activateOffset() { startPlaceholderCommand(QStringLiteral("O"), QStringLiteral("Offset")); }
void MainWindow::activateExplode() { startPlaceholderCommand(QStringLiteral("X"), QStringLiteral("Explodir")); }

void MainWindow::activateJoin() {
  if (canvas()) writeNotAvailable(QStringLiteral("Juntar"));
}

void MainWindow::performJoin() { if (canvas()) writeNotAvailable(QStringLiteral("Juntar")); }
