// "Checklist Peças Técnicas": the modules' before-checklist actions, then the checklist of
// the active drawing, kept in it when accepted.
#include <QPointer>

#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ChecklistDialog.h"

void MainWindow::abrirChecklistPecas() {
  // A copy: an action may register others while the list runs.
  const auto actions = antesDoChecklist;
  for (const auto& action : actions)
    if (action) action();
  QPointer<CadCanvas> c(canvas());
  if (!c) {
    focusCommandLine();
    return;
  }
  QString title;
  if (!c->infoBlocks.empty()) {
    const CadCanvas::PropertyInfoBlock b = c->infoBlockAt(0);
    QStringList parts;
    if (!b.imovel.trimmed().isEmpty()) parts << b.imovel.trimmed();
    if (!b.matricula.trimmed().isEmpty())
      parts << QStringLiteral("Matrícula ") + b.matricula.trimmed();
    if (!b.municipioComarca.trimmed().isEmpty())
      parts << b.municipioComarca.trimmed() + (b.estado.trimmed().isEmpty()
                                                   ? QString()
                                                   : QLatin1Char('/') + b.estado.trimmed());
    title = parts.join(QStringLiteral(" · "));
  }
  ChecklistDialog dialog(c->checklistPecas, title, darkTheme, this);
  if (execOverCanvas(dialog) == QDialog::Accepted) {
    // The drawing the checklist was opened on; closed meanwhile, there is nothing to keep.
    if (c) {
      // Compared with the list as it was shown: an empty stored list opens as the default
      // one, and accepting it unchanged is no change to the drawing.
      const QJsonArray items = ChecklistDialog::paraJson(dialog.itens);
      if (items != ChecklistDialog::paraJson(ChecklistDialog::deJson(c->checklistPecas))) {
        c->checklistPecas = items;
        c->documentEdited();
      }
      appendCommand(QStringLiteral("Checklist Peças Técnicas salvo no desenho (%1) — salve o "
                                   "arquivo (Ctrl+S) para gravar no .mrvd")
                        .arg(dialog.textoProgresso()));
    }
  }
  focusCommandLine();
}
