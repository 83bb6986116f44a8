// "Assinar PDF...": the batch signing window, modeless, its messages in the command history.
#include "mainwindow/MainWindow.h"
#include "mainwindow/signing/AssinarPdfDialog.h"

void MainWindow::activateSignPdf(const QStringList& paths) {
  auto* dlg = new AssinarPdfDialog(this);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  connect(dlg, &AssinarPdfDialog::logMessage, this,
          [this](const QString& line) { appendCommand(line); });
  if (!paths.isEmpty()) dlg->addFiles(paths);
  dlg->show();
}
