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
