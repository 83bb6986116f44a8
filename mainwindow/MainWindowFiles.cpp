// Saving, closing, recent files and dropped files. Saving and the unsaved-changes
// questions are not built yet; closing the window stores the bar layout.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QSettings>

#include "mainwindow/MainWindow.h"

bool MainWindow::saveDrawing(CadCanvas*, bool) {
  writeNotAvailable(QStringLiteral("Salvar"));
  return false;
}

QStringList MainWindow::recentFiles() const {
  const QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                    QStringLiteral("Marvendo"));
  return s.value(QStringLiteral("Recentes/arquivos")).toStringList();
}

void MainWindow::addRecentFile(const QString&) {}
void MainWindow::rebuildRecentMenu() {}

void MainWindow::closeEvent(QCloseEvent* event) {
  saveBarsLayout();
  QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void MainWindow::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void MainWindow::dropEvent(QDropEvent* event) { event->ignore(); }
