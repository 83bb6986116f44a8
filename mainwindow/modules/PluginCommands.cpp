// Commands registered by plug-in modules, looked up after the built-in vocabulary.
#include "mainwindow/MainWindow.h"

bool MainWindow::executarComandoDePlugin(const QString& word) {
  for (const ComandoPlugin& c : comandosPlugin) {
    if (!c.aliases.contains(word)) continue;
    if (!c.aliases.isEmpty()) lastCommand = c.aliases.first();
    if (c.acao) c.acao();
    return true;
  }
  return false;
}
