// The main window's entries into the deed traverse window.
#include <QTableWidget>
#include <QTimer>

#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/stamps/TraverseWindow.h"

void MainWindow::openMatriculaWindow(bool openImport) {
  CadCanvas* c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  TraverseWindow dialog(this, c);
  dialog.prefillFromSelection();
  dialog.table->setCurrentCell(0, 0);
  dialog.table->setFocus(Qt::OtherFocusReason);
  // The zero timer holds the import back until an event loop runs, so it cannot start before
  // execOverCanvas is reached. With the dialog as context, the call is dropped if the dialog is
  // destroyed first.
  if (openImport) QTimer::singleShot(0, &dialog, [&dialog] { dialog.importDigitacao(); });
  execOverCanvas(dialog);
  focusCommandLine();
}

void MainWindow::openTraverseWizard() {
  openMatriculaWindow(false);
}

void MainWindow::importTraverseDigitacao() {
  openMatriculaWindow(true);
}

void MainWindow::exportTraverseDigitacao() {
  openMatriculaWindow(false);
}
