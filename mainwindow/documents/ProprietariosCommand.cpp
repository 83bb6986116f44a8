// "Inserir Proprietários" (also "Editar proprietários..." of the identification block): the
// request window in owners mode over the drawing's owner list, stored as the drawing's
// owners when it is saved.
#include <QPointer>

#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/RequerimentoDialog.h"
#include "mainwindow/stamps/Proprietarios.h"

void MainWindow::activateInserirProprietarios(QWidget* parent, std::function<void()> done,
                                              CadCanvas* target) {
  CadCanvas* c = target ? target : canvas();
  if (!c) return;
  QPointer<CadCanvas> drawing(c);
  Requerimento::Data d = Requerimento::fromJson(c->requerimentoCri);
  d.detentores = proprietariosDoDesenho(c);
  // The stored request does not keep the property's name: the window's title and the owners
  // file take it from the first identification block that names one.
  d.imovel.clear();
  for (const CadCanvas::PropertyInfoBlock& b : c->infoBlocks)
    if (!b.imovel.trimmed().isEmpty()) {
      d.imovel = b.imovel.trimmed();
      break;
    }
  QStringList pessoas;
  for (const CadCanvas::PropertyInfoOwner& o : donosDosDetentores(d.detentores))
    pessoas << o.nome + QLatin1Char('|') + o.cpfCnpj;
  auto* dialog = new RequerimentoDialog(d, pessoas, darkTheme, parent ? parent : this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->modoProprietarios();
  instalarBotoesModulo(dialog);
  connect(dialog, &QDialog::accepted, this, [this, dialog, drawing, done] {
    // Stored into the drawing the window was opened on, never the one active now.
    if (!drawing) {
      appendCommand(
          QStringLiteral("Inserir Proprietários — o desenho foi fechado; nada foi salvo."));
      return;
    }
    gravarProprietarios(drawing, dialog->data().detentores);
    appendCommand(
        QStringLiteral(
            "Inserir Proprietários — %1 proprietário(s) gravado(s) no desenho (carimbo, memorial, "
            "Planilha SIGEF, anuências e Requerimento CRI)")
            .arg(dialog->data().detentores.size()));
    if (done) done();
  });
  connect(dialog, &QDialog::rejected, this, [this] { focusCommandLine(); });
  dialog->setWindowModality(Qt::WindowModal);
  dialog->show();
}
