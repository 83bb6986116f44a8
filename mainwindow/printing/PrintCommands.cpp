// The print command: "Imprimir..." (Ctrl+P) and the "Imprimir" button open the print dialog
// over the active drawing when it has something to print.
#include <QLineEdit>

#include "mainwindow/MainWindow.h"
#include "mainwindow/printing/PrintDialog.h"
#include "mainwindow/stamps/StampFiguresCheck.h"

void MainWindow::activatePrint() {
  QString reason;
  if (!PrintDialog::canPrint(canvas(), &reason)) {
    appendCommand(reason);
    return;
  }
  // The stamp prints the identification block's figures: they are those of its perimeter now.
  QStringList said;
  if (!StampFiguresCheck::check(*canvas(), this, QStringLiteral("Imprimir"), &said)) {
    appendCommand(
        QStringLiteral("Imprimir — cancelado: o Bloco de Identificação ficou como "
                       "estava."));
    return;
  }
  for (const QString& line : said) appendCommand(line);
  // The dialog opens itself and deletes itself after its close step.
  auto* dialog = new PrintDialog([this] { return canvas(); }, this);
  connect(dialog, &PrintDialog::logMessage, this,
          [this](const QString& line) { appendCommand(line); });
  connect(dialog, &PrintDialog::focusReturnRequested, this, [this] {
    if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
  });
}
