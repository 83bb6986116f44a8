// The print command: "Imprimir..." (Ctrl+P) and the "Imprimir" button open the print dialog
// over the active drawing when it has something to print.
#include <QLineEdit>

#include "mainwindow/MainWindow.h"
#include "mainwindow/printing/PrintDialog.h"

void MainWindow::activatePrint() {
  QString reason;
  if (!PrintDialog::canPrint(canvas(), &reason)) {
    appendCommand(reason);
    return;
  }
  // The dialog opens itself and deletes itself after its close step.
  auto* dialog = new PrintDialog([this] { return canvas(); }, this);
  connect(dialog, &PrintDialog::logMessage, this,
          [this](const QString& line) { appendCommand(line); });
  connect(dialog, &PrintDialog::focusReturnRequested, this, [this] {
    if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
  });
}
